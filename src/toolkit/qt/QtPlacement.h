// Keeps Qt's idea of where a newly shown window is in line with the screen.
#pragma once
#include <QPoint>
#include <QWidget>

class QScreen;

namespace tk::qt {

// Called right after a window is shown. Under a window manager (seen with
// openbox, now and then, when a note was shown at a place it had before its
// first showing) Qt can end up believing the window stands at 0,0 while it
// stands where it was shown, and the note would be stored at 0,0. Asking
// again for the place it was shown at has the manager answer with where the
// window is, after everything it said while taking the window on. Without a
// window manager the request changes nothing.
void ConfirmPlacementAfterShow(QWidget* window);

// A point of Qt's (logical) pixels in the X server's (device) pixels, on a
// screen scaled by `ratio`. Qt keeps a screen's top-left corner in device
// pixels and scales only the distance from it; X calls take device pixels.
QPoint ToDevicePixels(QPoint logical, const QScreen* screen, qreal ratio);

}  // namespace tk::qt
