#include "toolkit/qt/QtSessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace tk::qt {
namespace {

// As libdbus takes it: a socket of our own user at $XDG_RUNTIME_DIR/bus.
bool RuntimeBusSocket() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return false;
  struct stat st {};
  const std::string path = std::string(dir) + "/bus";
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid();
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool OnlyAnAutolaunchedBus(const char* address, bool runtimeBusSocket) {
  if (!address || !*address) return !runtimeBusSocket;
  // An address is a list of entries separated by ';', tried in order.
  std::istringstream entries(address);
  std::string entry;
  bool any = false;
  while (std::getline(entries, entry, ';')) {
    entry = Trimmed(entry);
    if (entry.empty()) continue;
    if (entry.rfind("autolaunch:", 0) != 0) return false;
    any = true;
  }
  return any || !runtimeBusSocket;
}

void KeepDBusFromStartingABus() {
  if (OnlyAnAutolaunchedBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), RuntimeBusSocket()))
    setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
}

}  // namespace tk::qt
