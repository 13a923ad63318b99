// The window manager's show-desktop mode (EWMH _NET_SHOWING_DESKTOP): while it
// is on, a window mapped by the program stays hidden and the keyboard goes
// nowhere. A window the program shows answers a user's action (a tray click,
// a menu command), so it ends the mode, as activating a window does on Windows.
#pragma once

namespace tk::qt {

// Asks the window manager to leave show-desktop mode when it is on; nothing
// without X11 or a manager that keeps the mode. Each call reads the mode (a
// round trip): called once for the windows a turn shows, not for each.
void LeaveShowingDesktop();

}  // namespace tk::qt
