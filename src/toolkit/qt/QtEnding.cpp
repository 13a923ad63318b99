#include "toolkit/qt/QtEnding.h"

#include <cstdint>

#include "toolkit/qt/QtX11.h"

namespace tk::qt {

void StopEventsOfAnEndingWindow(QWidget* window) {
#ifdef VIMO_HAVE_XCB
  // Only a window that has its native window already; none is made for this.
  const WId id = window ? window->internalWinId() : 0;
  xcb_connection_t* c = id ? X11Connection() : nullptr;
  if (!c) return;
  const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
  xcb_change_window_attributes(c, static_cast<xcb_window_t>(id), XCB_CW_EVENT_MASK, &none);
#else
  (void)window;
#endif
}

}  // namespace tk::qt
