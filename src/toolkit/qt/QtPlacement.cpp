/*
 * Converts logical points to device pixels, and with them asks the X server again for a shown
 * window's place.
 */
#include "toolkit/qt/QtPlacement.h"

#include <QScreen>
#include <QWindow>
#include <cstdint>

#include "toolkit/qt/QtX11.h"

namespace tk::qt {

QPoint ToDevicePixels(QPoint logical, const QScreen* screen, qreal ratio) {
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  // At ratio 2 on a screen whose corner is (1920,0), (2020,50) is (100,50) from it and becomes
  // (2120,100).
  const QPointF offset = QPointF(logical - origin) * ratio;
  return origin + QPoint(qRound(offset.x()), qRound(offset.y()));
}

void ConfirmPlacementAfterShow(QWidget* window) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = window && window->isVisible() ? X11Connection() : nullptr;
  QWindow* handle = c ? window->windowHandle() : nullptr;
  if (!handle) return;
  const QPoint place = ToDevicePixels(window->geometry().topLeft(), handle->screen(),
                                      handle->devicePixelRatio());
  // The server reads the values in the order of the mask's bits: x, then y.
  const std::int32_t values[] = {place.x(), place.y()};
  xcb_configure_window(c, static_cast<xcb_window_t>(handle->winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                       reinterpret_cast<const std::uint32_t*>(values));
  // xcb buffers requests; this sends it now.
  xcb_flush(c);
#else
  (void)window;
#endif
}

}  // namespace tk::qt
