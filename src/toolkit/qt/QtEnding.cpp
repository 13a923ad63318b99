#include "toolkit/qt/QtEnding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <cstdlib>

#ifdef VIMO_HAVE_XCB
#include <sys/socket.h>
#endif

#include "toolkit/Application.h"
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

void ShieldThePointer() {
#ifdef VIMO_HAVE_XCB
  static xcb_connection_t* shieldedOn = nullptr;
  xcb_connection_t* c = X11Connection();
  if (!c || c == shieldedOn) return;
  shieldedOn = c;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  xcb_query_pointer_reply_t* pointer =
      xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
  if (!pointer) return;
  const std::uint32_t overrideRedirect = 1;
  const xcb_window_t shield = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, shield, screen->root, pointer->root_x, pointer->root_y, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &overrideRedirect);
  xcb_map_window(c, shield);
  std::free(pointer);
#endif
}

namespace {
class PointerSilence final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    return (type == QEvent::Enter || type == QEvent::Leave) && Application && Application->Terminated();
  }
};
}  // namespace

void IgnoreThePointer() {
  QCoreApplication* app = QCoreApplication::instance();
  // Freed with the application; a later application (the tests') gets its own.
  static QPointer<QObject> silence;
  if (!app || silence) return;
  silence = new PointerSilence(app);
  app->installEventFilter(silence);
}

void RoomForTheEndsRequests() {
#ifdef VIMO_HAVE_XCB
  static xcb_connection_t* widened = nullptr;
  xcb_connection_t* c = X11Connection();
  if (!c || c == widened || xcb_connection_has_error(c)) return;
  widened = c;
  // About 50 bytes a window; the system may grant less than asked (its
  // net.core.wmem_max), and the rest of the requests then wait as before.
  const int bytes = 8 << 20;
  setsockopt(xcb_get_file_descriptor(c), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
#endif
}

void WaitForTheEndsRequests() {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  if (!c || xcb_connection_has_error(c)) return;
  // A request with a reply comes back once everything sent before it is done.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

}  // namespace tk::qt
