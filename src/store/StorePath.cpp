#include "store/StorePath.h"

#include "store/FileSystem.h"
#include "toolkit/SystemPaths.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace store {

namespace {

// "Vimo Pinlet" is the program's name as the user sees it in %APPDATA%.
constexpr const char* kUserFolder = "Vimo Pinlet";

#ifdef _WIN32
constexpr const char* kSeparators = "\\/";
#else
constexpr const char* kSeparators = "/";
#endif

std::string FolderOf(const std::string& path) {
  const std::size_t at = path.find_last_of(kSeparators);
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

// "C:\Windows" as the VirtualStore mirrors it, "Windows"; a folder not on a
// drive letter has no such copy.
std::string WithoutDrive(const std::string& folder) {
  if (folder.size() < 4 || folder[1] != ':' || folder[2] != '\\') return {};
  return folder.substr(3);
}

}  // namespace

TStorePlace WindowsStorePlace(const tk::ISystemPaths& system) {
  const std::string windows = system.WindowsDirectory();
  const std::string inWindows = windows + "\\" + kStoreName;
  if (system.CanCreateFilesIn(windows)) return {inWindows, {}};
  const std::string roaming = system.RoamingAppData();
  if (roaming.empty()) return {inWindows, {}};

  TStorePlace place{roaming + "\\" + kUserFolder + "\\" + kStoreName, {}};
  const std::string local = system.LocalAppData();
  const std::string mirrored = WithoutDrive(windows);
  if (!local.empty() && !mirrored.empty()) {
    place.earlier.push_back(local + "\\VirtualStore\\" + mirrored + "\\" + kStoreName);
  }
  if (!windows.empty()) place.earlier.push_back(inWindows);
  return place;
}

std::string SettleStorePlace(const TStorePlace& place) {
  std::string content;
  if (place.earlier.empty() || fs::ReadWholeFile(place.path, content) != fs::ReadResult::Missing) {
    return place.path;
  }
  for (const std::string& earlier : place.earlier) {
    if (fs::ReadWholeFile(earlier, content) != fs::ReadResult::Read) continue;
    const std::string folder = FolderOf(place.path);
    if ((folder.empty() || fs::MakeFolder(folder)) && fs::ReplaceFile(place.path, content)) return place.path;
    return earlier;
  }
  return place.path;
}

#ifdef _WIN32

std::string StorePath() {
  // Decided once: the probe of the Windows directory makes a file there.
  static const std::string path = SettleStorePlace(WindowsStorePlace(tk::SystemPaths()));
  return path;
}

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

std::string StoreFolder() {
  const std::string path = StorePath();
  return path.substr(0, path.size() - std::char_traits<char>::length(kStoreName) - 1);
}

}  // namespace store
