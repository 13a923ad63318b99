/*
 * Reads the show-desktop property from the first screen's root window and, when it is on, sends
 * the window manager a message to end the mode. Without XCB the function is empty.
 */
#include "toolkit/qt/QtDesktopMode.h"

#ifdef VIMO_HAVE_XCB
#include <cstdlib>

#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtX11.h"
#endif

namespace tk::qt {

#ifdef VIMO_HAVE_XCB
namespace {

bool ShowingDesktop(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  // An absent property comes back with format 0 and no data, so format and length are checked
  // before the value is read; it then counts as off.
  const bool on = reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4 &&
                  *static_cast<const uint32_t*>(xcb_get_property_value(reply)) != 0;
  std::free(reply);
  return on;
}

}  // namespace

void LeaveShowingDesktop() {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t atom = AtomOf(c, OwnAtom::ShowingDesktop);
  if (!screen || atom == XCB_ATOM_NONE || !ShowingDesktop(c, screen->root, atom)) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = screen->root;
  event.type = atom;
  event.data.data32[0] = 0;  // leave the mode
  // Window managers listen on the root window with these two masks, which is how the message
  // reaches them.
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  // XCB buffers requests; the flush sends this one now.
  xcb_flush(c);
}
#else
void LeaveShowingDesktop() {}
#endif

}  // namespace tk::qt
