// The store's file operations on POSIX systems.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "store/FileSystem.h"
#include "store/ReadFailure.h"

namespace store::fs {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameTries = 16;
// A temporary file this old is left from a save that was killed: a save
// names its file only for the moment before the rename.
constexpr std::time_t kOrphanSeconds = 10 * 60;

// Closes on every path out.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now, reporting the failure that a write-back at close may bring.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links to the file that is to be written; a missing file is its own target.
bool ResolveLinks(const std::string& path, std::string& target) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      target = p;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = p;
      return true;
    }
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(p.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;  // gone or changed meanwhile
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    p = link[0] == '/' ? link : FolderOf(p) + "/" + link;
  }
  return false;
}

bool RandomSuffix(std::string& out) {
  std::uint8_t bytes[8];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  for (std::uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return true;
}

std::string TempName(const std::string& name) {
  std::string suffix;
  if (!RandomSuffix(suffix)) return {};
  return "." + name + "." + suffix + ".tmp";
}

// A name nobody can guess, made exclusively, so nothing planted in the folder
// can be written through.
bool CreateNamed(int dir, const std::string& name, Fd& file, std::string& temp) {
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    temp = TempName(name);
    if (temp.empty()) return false;
    int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      file.Reset(fd);
      return true;
    }
    if (errno != EEXIST) break;
  }
  temp.clear();
  return false;
}

// A file of the folder that has no name yet; -1 where the file system or the
// system cannot make one, or could not name it later (no /proc).
int OpenUnnamed(int dir) {
#ifdef O_TMPFILE
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
#else
  (void)dir;
  return -1;
#endif
}

// Links the complete unnamed file under a fresh name nobody can guess; the
// link fails rather than replace anything already there.
bool GiveName(int dir, int fd, const std::string& name, std::string& temp) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    temp = TempName(name);
    if (temp.empty()) return false;
    if (::linkat(AT_FDCWD, self.c_str(), dir, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) break;
  }
  temp.clear();
  return false;
}

// True for the names TempName makes for `name`.
bool IsTempName(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (entry.size() != prefix.size() + 16 + 4 || entry.compare(0, prefix.size(), prefix) != 0) return false;
  if (entry.compare(entry.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = prefix.size(); i < prefix.size() + 16; ++i)
    if (!((entry[i] >= '0' && entry[i] <= '9') || (entry[i] >= 'a' && entry[i] <= 'f'))) return false;
  return true;
}

// Removes what saves killed long ago left in the folder.
void RemoveOrphans(int dir, const std::string& name) {
  int listed = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* entries = ::fdopendir(listed);
  if (!entries) {
    ::close(listed);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTempName(entry->d_name, name)) continue;
    struct stat st {};
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid == ::geteuid() && now - st.st_mtime > kOrphanSeconds) ::unlinkat(dir, entry->d_name, 0);
  }
  ::closedir(entries);
}

// FAT and exFAT give every file and folder the rights the file system was
// mounted with and refuse any change of them; there, what a file was made
// with is as near as it gets. Anywhere rights are kept, the owner of a file
// just made may change them.
bool RightsAreTheFileSystems(int error) { return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP; }

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string* why) {
  content.clear();
  const auto fail = [why](const std::string& reason) { return Failed(why, reason); };
  // Non-blocking, so that a pipe planted under the store's name cannot hang the open.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    return fail(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
  const std::string tooLarge = TooLargeReason();
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) return fail(tooLarge);
  // Read straight into the text; the file may grow or shrink meanwhile.
  std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t size = 0;
  for (;;) {
    if (size == data.size()) {
      if (data.size() > kMaxFileBytes) return fail(tooLarge);
      data.resize(data.size() * 2);
    }
    ssize_t n = ::read(fd.get(), data.data() + size, data.size() - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  if (size > kMaxFileBytes) return fail(tooLarge);
  data.resize(size);
  content = std::move(data);
  return ReadResult::Read;
}

bool FileHolds(const std::string& path, const Content& content) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::vector<char> buffer(64 * 1024);
  std::size_t at = 0, held = 0;  // what was read and not yet compared
  bool failed = false;
  // Reads on; false at the file's end or on a failure.
  const auto fill = [&] {
    for (;;) {
      const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      failed = n < 0;
      if (n <= 0) return false;
      at = 0;
      held = static_cast<std::size_t>(n);
      return true;
    }
  };
  const bool same = content([&](std::string_view piece) {
    while (!piece.empty()) {
      if (held == 0 && !fill()) return false;
      const std::size_t n = std::min(held, piece.size());
      if (std::memcmp(buffer.data() + at, piece.data(), n) != 0) return false;
      at += n;
      held -= n;
      piece.remove_prefix(n);
    }
    return true;
  });
  // Nothing may follow.
  return same && held == 0 && !fill() && !failed;
}

bool ReplaceFile(const std::string& path, const Content& content) {
  std::string target;
  if (!ResolveLinks(path, target)) return false;
  const std::string folder = FolderOf(target);
  const std::string name = NameOf(target);

  mode_t mode = S_IRUSR | S_IWUSR;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    if (!S_ISREG(old.st_mode)) return false;
    // A store its owner made read-only is not written behind their back.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    mode = old.st_mode & (S_IRUSR | S_IWUSR);
  } else if (errno != ENOENT) {
    return false;
  }

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return false;

  // The new content goes into a file with no name while it is written, so a
  // save killed half-way leaves nothing behind; it gets a name only when it
  // is complete. Where the system cannot do that, it is made under its name.
  std::string temp;
  Fd file(OpenUnnamed(dir.get()));
  const bool unnamed = file.get() >= 0;
  if (!unnamed && !CreateNamed(dir.get(), name, file, temp)) return false;

  // Exact, whatever the umask.
  bool ok = ::fchmod(file.get(), mode) == 0 || RightsAreTheFileSystems(errno);
  if (ok && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
    // Only root can give the file back to its owner; anyone else owns what they write.
    if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 && ::geteuid() == 0) ok = false;
  }
  ok = ok && content([&](std::string_view piece) { return WriteAll(file.get(), piece); });
  ok = ok && ::fsync(file.get()) == 0;
  if (ok && unnamed) ok = GiveName(dir.get(), file.get(), name, temp);
  ok = file.Close() && ok;
  ok = ok && ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) == 0;
  if (!ok) {
    if (!temp.empty()) ::unlinkat(dir.get(), temp.c_str(), 0);
    return false;
  }
  // The new file is in place; syncing the folder makes the rename itself
  // durable. Its failure cannot be undone and changes nothing visible.
  ::fsync(dir.get());
  RemoveOrphans(dir.get(), name);
  return true;
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return true;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT) return false;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string parent = FolderOf(trimmed);
  if (parent != trimmed && parent != "." && !MakeFolder(parent)) return false;
  if (::mkdir(trimmed.c_str(), S_IRWXU) != 0) {
    if (errno != EEXIST) return false;
    return ::stat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // Exact, whatever the umask.
  return ::chmod(trimmed.c_str(), S_IRWXU) == 0 || RightsAreTheFileSystems(errno);
}

}  // namespace store::fs
#endif
