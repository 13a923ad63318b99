/*
 * Turns the program's own atoms into the numbers one X connection gives them. AtomOf answers from
 * a single cached table and calls Ask when the connection differs from the one the table was
 * filled for. Ask fills the table completely or leaves it as it was, and empties it when the
 * application is destroyed.
 */
#include "toolkit/qt/QtAtoms.h"

#ifdef VIMO_HAVE_XCB
#include <QCoreApplication>
#include <QObject>

#include <cstdlib>
#include <cstring>
#include <string>

namespace tk::qt {
namespace {

constexpr int kCount = static_cast<int>(OwnAtom::Count);

// The screen number of DISPLAY (":0.1" is screen 1); Qt's windows are on it.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  const char* dot = display ? std::strrchr(display, '.') : nullptr;
  const char* colon = display ? std::strrchr(display, ':') : nullptr;
  // The dot counts only after the last colon: ":0.1" gives 1, while in "my.host:0" the dot belongs
  // to the host name and the result is 0.
  return dot && colon && dot > colon ? std::atoi(dot + 1) : 0;
}

std::string NameOf(OwnAtom atom) {
  switch (atom) {
    case OwnAtom::TraySelection: return "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
    case OwnAtom::Manager: return "MANAGER";
    case OwnAtom::XEmbed: return "_XEMBED";
    case OwnAtom::TrayOpcode: return "_NET_SYSTEM_TRAY_OPCODE";
    case OwnAtom::ShowingDesktop: return "_NET_SHOWING_DESKTOP";
    case OwnAtom::WmState: return "_NET_WM_STATE";
    case OwnAtom::SkipTaskbar: return "_NET_WM_STATE_SKIP_TASKBAR";
    case OwnAtom::SkipPager: return "_NET_WM_STATE_SKIP_PAGER";
    case OwnAtom::ClientStacking: return "_NET_CLIENT_LIST_STACKING";
    case OwnAtom::Count: break;
  }
  return {};
}

// A connection's address may be taken again by a later application's: the
// numbers go with the application that asked for them.
struct Known {
  xcb_connection_t* connection = nullptr;
  xcb_atom_t atoms[kCount] = {};
};
Known known;

bool Ask(xcb_connection_t* c) {
  xcb_intern_atom_cookie_t asked[kCount];
  for (int i = 0; i < kCount; ++i) {
    const std::string name = NameOf(static_cast<OwnAtom>(i));
    // The requests all go out before the first reply is awaited, which keeps this to one round
    // trip. The 0 lets the server create an atom that does not exist yet.
    asked[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str());
  }
  Known answered;
  bool all = true;
  for (int i = 0; i < kCount; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, asked[i], nullptr);
    answered.atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // A missing reply does not end the loop, so the remaining replies are still collected and
    // freed.
    all = all && reply;
    std::free(reply);
  }
  if (!all) return false;
  // Only a complete answer gets a connection and replaces the table; after a failure the next
  // AtomOf call asks again.
  answered.connection = c;
  known = answered;
  if (QCoreApplication* app = QCoreApplication::instance())
    QObject::connect(app, &QObject::destroyed, [] { known = Known{}; });
  return true;
}

}  // namespace

xcb_atom_t AtomOf(xcb_connection_t* c, OwnAtom atom) {
  // Count is the table's size, not an entry, and would index one past its end.
  if (!c || atom == OwnAtom::Count) return XCB_ATOM_NONE;
  if (known.connection != c && !Ask(c)) return XCB_ATOM_NONE;
  return known.atoms[static_cast<int>(atom)];
}

}  // namespace tk::qt
#endif
