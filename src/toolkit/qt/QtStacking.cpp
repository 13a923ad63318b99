#include "toolkit/qt/QtStacking.h"

#include <QWindow>
#include <cstdint>

#include "toolkit/qt/QtX11.h"

namespace tk::qt {

void StackDirectlyBelow(QWidget* window, QWidget* above) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = window && above ? X11Connection() : nullptr;
  QWindow* handle = c ? window->windowHandle() : nullptr;
  QWindow* aboveHandle = c ? above->windowHandle() : nullptr;
  if (!handle || !aboveHandle) return;
  const std::uint32_t values[] = {static_cast<std::uint32_t>(aboveHandle->winId()), XCB_STACK_MODE_BELOW};
  xcb_configure_window(c, static_cast<xcb_window_t>(handle->winId()),
                       XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
#else
  (void)window;
  (void)above;
#endif
}

}  // namespace tk::qt
