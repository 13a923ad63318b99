// Which kinds of tray host are there now, asked of the X server and the bus
// directly, without Qt's tray code (which decides once which kind to use).
#pragma once

namespace tk::qt {

// The bus name, object path and interface of the StatusNotifierWatcher.
inline constexpr const char* kStatusNotifierWatcher = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kStatusNotifierWatcherPath = "/StatusNotifierWatcher";

// The screen's _NET_SYSTEM_TRAY_S<n> selection (an atom), 0 off X11.
unsigned long XEmbedTraySelection();
// An XEmbed tray owns that selection. False off X11.
bool XEmbedTrayPresent();
// The window that owns it (the tray's manager window), 0 when there is none.
unsigned long XEmbedTrayWindow();
// The X window is there (not destroyed). False off X11.
bool XWindowExists(unsigned long window);
// The session bus answers (false when there is none).
bool SessionBusConnected();
// A StatusNotifierWatcher is on the session bus and has a host registered.
bool StatusNotifierHostPresent();
// Whether the answers above mean anything here: running on X11.
bool CanLookForTrayHosts();

}  // namespace tk::qt
