// Where the store lives. Every access to the store goes through StorePath(),
// so a run reads and writes one file.
#pragma once
#include <string>
#include <vector>

namespace tk {
class ISystemPaths;
}

namespace store {

// The name the store has for the user, in messages too.
inline constexpr const char* kStoreName = "vimo.ini";

// Linux and other POSIX systems: $XDG_CONFIG_HOME/vimo-pinlet/vimo.ini, where
// an unset, empty or relative XDG_CONFIG_HOME means ~/.config.
// Windows: the place WindowsStorePlace() chooses, settled by SettleStorePlace()
// once, at the first call of a run; every later call gives the same file.
std::string StorePath();
// The folder StorePath() names the store in, without a trailing separator.
std::string StoreFolder();

// The store's place on Windows, and where an earlier store may be found.
struct TStorePlace {
  std::string path;                  // the store, read and written
  std::vector<std::string> earlier;  // taken over when `path` has no file yet, the first found
};

// "vimo.ini" in the Windows directory when new files can be made there (its
// first home; Wine's Windows directory, and a real one for an administrator).
// Otherwise "Vimo Pinlet\vimo.ini" in the user's %APPDATA%, with two earlier
// stores to take over: the user's VirtualStore copy of the Windows directory's
// store first (a run without a manifest was redirected there and saw that copy
// in place of the real file), then the Windows directory's store itself.
// With no %APPDATA% known, the Windows directory's store stays the place.
TStorePlace WindowsStorePlace(const tk::ISystemPaths& system);

// The file a run uses. When `place.path` has no file, the first earlier store
// that reads is copied to it byte for byte (its folder made as needed); the
// earlier stores are only ever read. When that copy cannot be made, the
// earlier store itself is the run's file, so its notes are still shown; a save
// into a folder that refuses files then fails with the usual message.
std::string SettleStorePlace(const TStorePlace& place);

}  // namespace store
