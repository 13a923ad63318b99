// Where the store lives. Every access to the store goes through StorePath(),
// so a run reads and writes one file.
#pragma once
#include <string>

namespace store {

// The name the store has for the user, in messages too.
inline constexpr const char* kStoreName = "vimo.ini";

// Linux and other POSIX systems: $XDG_CONFIG_HOME/vimo-pinlet/vimo.ini, where
// an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
// Windows: "vimo.ini" in the Windows directory.
std::string StorePath();

}  // namespace store
