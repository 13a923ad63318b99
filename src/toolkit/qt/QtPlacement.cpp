#include "toolkit/qt/QtPlacement.h"

#include <QWindow>
#include <cstdint>

#include "toolkit/qt/QtX11.h"

namespace tk::qt {

void ConfirmPlacementAfterShow(QWidget* window) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = window && window->isVisible() ? X11Connection() : nullptr;
  QWindow* handle = c ? window->windowHandle() : nullptr;
  if (!handle) return;
  const QRect g = window->geometry();
  const std::int32_t values[] = {g.x(), g.y()};
  xcb_configure_window(c, static_cast<xcb_window_t>(handle->winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                       reinterpret_cast<const std::uint32_t*>(values));
  xcb_flush(c);
#else
  (void)window;
#endif
}

}  // namespace tk::qt
