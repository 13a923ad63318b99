// The X atoms this program names itself (Qt's own it keeps to itself), asked
// of the X server once per connection, all of them together in one round
// trip: an atom's number stays the same for as long as the connection lives.
#pragma once
#ifdef VIMO_HAVE_XCB
#include <xcb/xcb.h>

namespace tk::qt {

enum class OwnAtom {
  TraySelection,   // _NET_SYSTEM_TRAY_S<n>, n the screen of DISPLAY
  Manager,         // MANAGER: a selection's new owner tells of itself
  XEmbed,          // _XEMBED
  TrayOpcode,      // _NET_SYSTEM_TRAY_OPCODE
  ShowingDesktop,  // _NET_SHOWING_DESKTOP
  WmState,         // _NET_WM_STATE
  SkipTaskbar,     // _NET_WM_STATE_SKIP_TASKBAR
  SkipPager,       // _NET_WM_STATE_SKIP_PAGER
  ClientStacking,  // _NET_CLIENT_LIST_STACKING: a window manager's clients, bottom first
  Count
};

// The atom's number on `c`, XCB_ATOM_NONE when the server gave none (a broken
// connection; asked again next time). The numbers are kept until the
// connection changes or the application goes.
xcb_atom_t AtomOf(xcb_connection_t* c, OwnAtom atom);

}  // namespace tk::qt
#endif
