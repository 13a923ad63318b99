#include "toolkit/qt/QtTaskbar.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef VIMO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace tk::qt {

#ifdef VIMO_HAVE_XCB
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply) atom = reply->atom;
  std::free(reply);
  return atom;
}

xcb_connection_t* Connection() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void KeepOffTaskbarBeforeShow(QWidget* window) {
  xcb_connection_t* c = window && !window->isVisible() ? Connection() : nullptr;
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window->winId());  // makes the native window, unmapped
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t wanted[] = {Atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(c, "_NET_WM_STATE_SKIP_PAGER")};
  if (state == XCB_ATOM_NONE) return;

  std::vector<xcb_atom_t> atoms;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  for (xcb_atom_t a : wanted)
    if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(atoms.size()), atoms.data());
  xcb_flush(c);
}
void KeepOffTaskbarAfterShow(QWidget* window) {
  xcb_connection_t* c = window && window->isVisible() ? Connection() : nullptr;
  if (!c) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  // The request of the window manager specification for a mapped window:
  // add (1) two states, asked by a normal application (1).
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  // The window's own handle: Qt may have made a new native window while showing
  // it (a change of stacking style does), and the widget learns of it later.
  QWindow* handle = window->windowHandle();
  if (!handle) return;
  event.window = static_cast<xcb_window_t>(handle->winId());
  event.type = Atom(c, "_NET_WM_STATE");
  event.data.data32[0] = 1;
  event.data.data32[1] = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  event.data.data32[2] = Atom(c, "_NET_WM_STATE_SKIP_PAGER");
  event.data.data32[3] = 1;
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}
#else
void KeepOffTaskbarBeforeShow(QWidget*) {}
void KeepOffTaskbarAfterShow(QWidget*) {}
#endif

}  // namespace tk::qt
