#include "store/StorePath.h"

#ifdef _WIN32
#include "toolkit/SystemPaths.h"
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace store {

#ifdef _WIN32

std::string StorePath() { return tk::WindowsDirectory() + "\\" + kStoreName; }

#else

namespace {

// Only an absolute path names a folder; anything else is ignored.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return {};
}

std::string HomeFolder() {
  std::string home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
    return entry->pw_dir;
  return {};
}

}  // namespace

std::string StorePath() {
  std::string base = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = HomeFolder();
    // With no home at all, the folder is taken from where the program runs.
    base = home.empty() ? std::string(".config") : home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base + "/vimo-pinlet/" + kStoreName;
}

#endif

}  // namespace store
