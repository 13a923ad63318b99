// The notification area behind tk::IShell, on QSystemTrayIcon.
#pragma once
#include <chrono>

#include "toolkit/Platform.h"

namespace tk::qt {

// How long NIM_ADD waits, processing events, for a tray host to appear.
inline constexpr std::chrono::milliseconds kDefaultTrayWait{30000};

// The caller owns the object. Needs a QApplication for as long as it lives.
tk::IShell* CreateShell();
tk::IShell* CreateShell(std::chrono::milliseconds trayWait);

}  // namespace tk::qt
