// What the X11 connection need not carry once the program is ending.
#pragma once
#include <QWidget>

namespace tk::qt {

// Called before a window is hidden while the program ends: it will not be
// shown again, so the X server is asked to send it no more events. Under a
// window manager, letting go of each hidden window changes a series of its
// properties, and with a thousand notes the connection could not close
// before Qt had read every one of those notices.
void StopEventsOfAnEndingWindow(QWidget* window);

}  // namespace tk::qt
