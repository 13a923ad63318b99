#include "toolkit/qt/QtTaskbar.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VIMO_HAVE_XCB
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <xcb/xcb.h>

#include "toolkit/qt/QtApplicationFilter.h"
#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtX11.h"

#include <unordered_set>
#include <vector>
#endif

namespace tk::qt {

#ifdef VIMO_HAVE_XCB
namespace {

// The three atoms of a window's state that keep it off the taskbar and the pager.
struct Atoms {
  xcb_atom_t state, skipTaskbar, skipPager;
};

Atoms AtomsOf(xcb_connection_t* c) {
  return {AtomOf(c, OwnAtom::WmState), AtomOf(c, OwnAtom::SkipTaskbar), AtomOf(c, OwnAtom::SkipPager)};
}

// The server tells every change of a window's state to Qt, and Qt asks the
// server for the whole state each time, a wait per notice. The changes made
// to a window not yet shown tell Qt nothing it needs: the state written below,
// and the ones Qt writes as it shows the window (it merges its own states into
// ours and writes them back; how many times depends on Qt's version). Their
// notices are dropped before Qt sees them, up to the window's first mapping or
// its reparenting into a frame, whichever comes first: the window manager
// changes a state only once it manages the window, and what it changes from
// then on still arrives.
class OwnStateEchoes final : public QAbstractNativeEventFilter {
 public:
  explicit OwnStateEchoes(xcb_atom_t state) : state_(state) {}
  void Expect(xcb_window_t window) { unmanaged_.insert(window); }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (unmanaged_.empty() || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        return notice->atom == state_ && unmanaged_.count(notice->window) != 0;
      }
      case XCB_MAP_NOTIFY:
        unmanaged_.erase(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
        return false;
      case XCB_REPARENT_NOTIFY:
        unmanaged_.erase(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window);
        return false;
      case XCB_DESTROY_NOTIFY:
        unmanaged_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return false;
      default:
        return false;
    }
  }

 private:
  const xcb_atom_t state_;
  std::unordered_set<xcb_window_t> unmanaged_;
};

// One per application, removed with it.
ApplicationFilter<OwnStateEchoes> echoes;

}  // namespace

bool KeepOffTaskbarBeforeShow(QWidget* window) {
  xcb_connection_t* c = window && !window->isVisible() ? X11Connection() : nullptr;
  if (!c) return false;
  const bool made = !window->testAttribute(Qt::WA_WState_Created);
  const auto id = static_cast<xcb_window_t>(window->winId());  // makes the native window, unmapped
  const Atoms a = AtomsOf(c);
  if (a.state == XCB_ATOM_NONE) return false;
  // Written whole, not merged: on an unmapped window nothing but Qt keeps a
  // state there, and Qt merges its own into this one as it maps the window.
  std::vector<xcb_atom_t> atoms;
  for (xcb_atom_t atom : {a.skipTaskbar, a.skipPager})
    if (atom != XCB_ATOM_NONE) atoms.push_back(atom);
  // Ours, and those Qt writes as it shows the window right after.
  if (OwnStateEchoes* filter = echoes.Get(a.state)) filter->Expect(id);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, a.state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  // No flush: Qt's showing reads the property right after, which sends this first.
  return made;
}
void KeepOffTaskbarAfterShow(QWidget* window, bool madeBeforeShow) {
  xcb_connection_t* c = window && window->isVisible() && !madeBeforeShow ? X11Connection() : nullptr;
  if (!c) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  // What the window manager hints (EWMH) ask of a client for a mapped window:
  // add (1) two states, asked by a normal application (1).
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  // The window's own handle: Qt may have made a new native window while showing
  // it (a change of stacking style does), and the widget learns of it later.
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  event.window = static_cast<xcb_window_t>(handle->winId());
  const Atoms a = AtomsOf(c);
  event.type = a.state;
  event.data.data32[0] = 1;
  event.data.data32[1] = a.skipTaskbar;
  event.data.data32[2] = a.skipPager;
  event.data.data32[3] = 1;
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}
#else
bool KeepOffTaskbarBeforeShow(QWidget*) { return false; }
void KeepOffTaskbarAfterShow(QWidget*, bool) {}
#endif

}  // namespace tk::qt
