#include "toolkit/SystemPaths.h"

#include <string>
#include <vector>

#include "toolkit/win32/Win32.h"

#include <shlobj.h>

// RtlGenRandom: in every Windows since XP.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);

namespace tk {
namespace {

// "C:\" names its root with the separator; callers add their own.
std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

std::string KnownFolder(int csidl) {
  char buffer[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK) return {};
  return WithoutTrailingSeparator(buffer);
}

class WindowsPaths final : public ISystemPaths {
 public:
  std::string WindowsDirectory() const override {
    std::vector<char> buffer(MAX_PATH + 1, '\0');
    UINT length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length >= buffer.size()) {
      buffer.assign(length + 1, '\0');
      length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
    }
    return WithoutTrailingSeparator(std::string(buffer.data(), length < buffer.size() ? length : 0));
  }

  std::string RoamingAppData() const override { return KnownFolder(CSIDL_APPDATA); }
  std::string LocalAppData() const override { return KnownFolder(CSIDL_LOCAL_APPDATA); }

  // A program with a manifest that asks for no elevation is not redirected to
  // the VirtualStore, so a refused file here is refused in the folder itself.
  bool CanCreateFilesIn(const std::string& folder) const override {
    if (folder.empty()) return false;
    unsigned char bytes[8];
    if (!SystemFunction036(bytes, sizeof bytes)) return false;
    static const char kHex[] = "0123456789abcdef";
    std::string name = folder + "\\.vimo-pinlet-probe.";
    for (unsigned char b : bytes) {
      name += kHex[b >> 4];
      name += kHex[b & 15];
    }
    name += ".tmp";
    // Deleted as its handle closes, even when the program is killed first.
    HANDLE probe = CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                               nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    return true;
  }
};

}  // namespace

const ISystemPaths& SystemPaths() {
  static const WindowsPaths paths;
  return paths;
}

}  // namespace tk
