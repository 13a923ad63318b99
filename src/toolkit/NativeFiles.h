// The Windows file calls that the store's file operations make
// (store/FileSystemWindows.cpp), in plain types. The Windows backend defines
// them (win32/NativeFiles.cpp); the logic of a save stays with the store.
#pragma once
#ifdef _WIN32
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tk::files {

// Why the last call that failed on this thread failed.
// InUse: another program has the file open in a way that keeps this call out.
enum class TFault { Missing, Denied, Exists, InUse, Other };
struct TError {
  TFault fault;
  std::uint32_t code;  // the system's own number
};
TError LastError();

// An open file, closed with the object.
class TFile {
 public:
  TFile() = default;
  ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;

  // An existing file, to read; others may still read, write or remove it.
  static TFile OpenToRead(const std::string& path);
  // A new file, to write, that nobody else may open meanwhile; fails when the
  // name is taken.
  static TFile CreateNew(const std::string& path);

  bool IsOpen() const;
  bool OnDisk() const;  // a file on a disk, not a pipe or a device
  bool Size(std::uint64_t& size) const;
  // Up to `size` bytes; `got` is 0 at the end of the file.
  bool Read(char* buffer, std::size_t size, std::size_t& got);
  bool WriteAll(std::string_view content);
  bool Flush();  // through to the disk
  bool Close();  // false when closing failed

 private:
  void* handle_ = nullptr;  // null: not open
};

// A file's attributes, or nothing when they cannot be read (LastError says why).
struct TAttributes {
  bool folder;
  bool readOnly;
  std::uint32_t carried;  // hidden, system and archive: what a replacement takes over
};
std::optional<TAttributes> AttributesOf(const std::string& path);
// Gives the file exactly the `carried` attributes of another.
bool SetCarried(const std::string& path, std::uint32_t carried);

// Puts `from` in the place of `to`, replacing it, written through to the disk.
bool MoveOver(const std::string& from, const std::string& to);
bool Remove(const std::string& path);
// One folder; its parent must exist.
bool MakeOneFolder(const std::string& path);

bool RandomBytes(unsigned char* bytes, std::size_t count);

// The entries that match a pattern with wildcards ("C:\dir\.a.*.tmp").
struct TFound {
  std::string name;
  bool folder;
  std::uint64_t writtenSeconds;  // when last written, on the clock of NowSeconds
};
std::vector<TFound> Find(const std::string& pattern);
std::uint64_t NowSeconds();
// Lets the calling thread stand for a while.
void Pause(unsigned milliseconds);

}  // namespace tk::files
#endif
