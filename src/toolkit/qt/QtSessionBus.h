// The program never has a session bus started for it. libdbus looks for the
// bus in DBUS_SESSION_BUS_ADDRESS, then at $XDG_RUNTIME_DIR/bus, and with
// neither it "autolaunches" one: dbus-launch and a dbus-daemon that stay as
// long as the X display, long after the program, and that keep the program's
// blocked termination signals (libdbus forks them with its caller's mask), so
// SIGTERM does not end them. Without a bus the tray is looked for over X11 only.
#pragma once
#include <string>

namespace tk::qt {

// The address given to libdbus when there is no bus: one it fails to reach at
// once, starting nothing.
inline constexpr const char* kNoSessionBus = "unix:path=/dev/null";

// Whether the session bus could only be had by starting one: no address (or
// only "autolaunch:" entries) and no bus socket in the runtime folder.
bool OnlyAnAutolaunchedBus(const char* address, bool runtimeBusSocket);

// Points DBUS_SESSION_BUS_ADDRESS at kNoSessionBus in that case. Before
// anything connects to D-Bus (before the QApplication exists).
void KeepDBusFromStartingABus();

}  // namespace tk::qt
