// A fresh XDG_CONFIG_HOME for one test, removed afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fakes {

// Holds the environment for its lifetime: the constructor makes the folder and points the variable
// at it, the destructor puts the variable back and then deletes the folder. Instances may nest if
// they end in reverse order.
class TempConfigHome {
 public:
  TempConfigHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vimo-test-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    // Copied into old_ before setenv, which may invalidate the pointer getenv gave. hadOld_ keeps
    // a variable that was set but empty apart from one that was not set.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) old_ = old, hadOld_ = true;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  ~TempConfigHome() {
    if (hadOld_) setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // The error_code form reports a failure instead of throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  TempConfigHome(const TempConfigHome&) = delete;
  TempConfigHome& operator=(const TempConfigHome&) = delete;

  std::filesystem::path Dir() const { return std::filesystem::path(dir_); }
  std::filesystem::path Store() const { return Dir() / "vimo-pinlet" / "vimo.ini"; }
  bool StoreExists() const { return std::filesystem::exists(Store()); }
  std::string ReadStore() const {
    std::ifstream in(Store(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The store with its line ends as "\n", for comparing with text.
  std::string ReadStoreText() const {
    std::string raw = ReadStore(), out;
    // Drops a "\r" only when "\n" follows: "a\r\nb\rc" becomes "a\nb\rc".
    for (std::size_t i = 0; i < raw.size(); ++i)
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
    return out;
  }
  void WriteStore(const std::string& content) const {
    std::filesystem::create_directories(Store().parent_path());
    std::ofstream(Store(), std::ios::binary) << content;
  }

 private:
  std::string dir_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace fakes
