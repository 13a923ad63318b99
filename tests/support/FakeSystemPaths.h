// System folders as a test names them, and a writability answer per folder;
// every folder asked about is recorded.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "toolkit/SystemPaths.h"

namespace fakes {

struct FakeSystemPaths : tk::ISystemPaths {
  std::string windows = "C:\\Windows";
  std::string roaming = "C:\\Users\\anna\\AppData\\Roaming";
  std::string local = "C:\\Users\\anna\\AppData\\Local";
  std::set<std::string> writable;  // the folders that take new files
  mutable std::vector<std::string> asked;

  std::string WindowsDirectory() const override { return windows; }
  std::string RoamingAppData() const override { return roaming; }
  std::string LocalAppData() const override { return local; }
  bool CanCreateFilesIn(const std::string& folder) const override {
    asked.push_back(folder);
    return writable.count(folder) != 0;
  }
};

}  // namespace fakes
