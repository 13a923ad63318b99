// The notification area behind tk::IShell, on QSystemTrayIcon.
#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "toolkit/Platform.h"

namespace tk::qt {

// How long NIM_ADD waits, processing events, for a tray host to appear.
inline constexpr std::chrono::milliseconds kDefaultTrayWait{30000};
// How long a tray host that appears while the program waits may take to
// register on the session bus after it took the XEmbed selection.
inline constexpr std::chrono::milliseconds kHostGrace{1500};
// How long an XEmbed tray must stand with no D-Bus host beside it before the
// program docks an icon of its own into it: longer than a panel that hosts
// both kinds takes to register on the bus, on a loaded machine too.
inline constexpr std::chrono::milliseconds kXEmbedTakeover{3000};

// The caller owns the object. Needs a QApplication for as long as it lives.
tk::IShell* CreateShell();
tk::IShell* CreateShell(std::chrono::milliseconds trayWait);

// The tip shown over the icon (window, id), or nothing when `shell` is not one
// of these or holds no such icon. For the desktop tests.
std::optional<std::string> ShownTip(tk::IShell& shell, tk::HWND window, tk::UINT id);

}  // namespace tk::qt
