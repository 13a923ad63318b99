// A private store for one test: XDG_CONFIG_HOME points into a fresh folder
// that is removed afterwards.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/StoreRefusal.h"

namespace fakes {

class TempStore {
 public:
  TempStore() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimo-store-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
    store::ForgetStoreRefusal();  // a fresh store is a fresh run
  }
  ~TempStore() {
    store::ForgetStoreRefusal();
    std::error_code ignored;
    // Undo what a test may have done to make the folder unwritable.
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  const std::string& Root() const { return root_; }
  std::string Folder() const { return root_ + "/vimo-pinlet"; }
  std::string Path() const { return Folder() + "/vimo.ini"; }

  bool Exists() const { return std::filesystem::exists(std::filesystem::symlink_status(Path())); }

  // The bytes of the store, "<missing>" or "<folder>".
  std::string Read() const { return ReadFile(Path()); }
  void Write(const std::string& bytes) const {
    std::filesystem::create_directories(Folder());
    WriteFile(Path(), bytes);
  }

  static std::string ReadFile(const std::string& path) {
    if (std::filesystem::is_directory(path)) return "<folder>";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
  }

  // Every name in the store's folder; a temporary file left behind shows here.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(Folder(), ignored))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string root_;
};

}  // namespace fakes
