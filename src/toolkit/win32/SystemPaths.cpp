#include "toolkit/SystemPaths.h"

#include <vector>

#include "toolkit/win32/Win32.h"

namespace tk {

std::string WindowsDirectory() {
  std::vector<char> buffer(MAX_PATH + 1, '\0');
  UINT length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  if (length >= buffer.size()) {
    buffer.assign(length + 1, '\0');
    length = GetWindowsDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  std::string folder(buffer.data(), length < buffer.size() ? length : 0);
  // "C:\" names its root with the separator; callers add their own.
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace tk
