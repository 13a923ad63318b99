// The folders Windows names for a program's files, and whether a folder takes
// new files: what the store's place on Windows is chosen from.
#pragma once
#include <string>

namespace tk {

class ISystemPaths {
 public:
  virtual ~ISystemPaths() = default;
  // Each without a trailing separator; empty when the system names none.
  virtual std::string WindowsDirectory() const = 0;
  virtual std::string RoamingAppData() const = 0;  // %APPDATA%
  virtual std::string LocalAppData() const = 0;    // %LOCALAPPDATA%, home of the VirtualStore
  // True when a new file can be made in `folder` now: tried by making a file of
  // a unique name there, which goes again at once. Asking the folder's rights
  // instead would miss shares, read-only media and policies.
  virtual bool CanCreateFilesIn(const std::string& folder) const = 0;
};

#ifdef _WIN32
// The system's own answers. Provided by the Windows backend.
const ISystemPaths& SystemPaths();
#endif

}  // namespace tk
