// The file calls of the store's Windows file operations, on the system's own.
#include "toolkit/NativeFiles.h"

#include <utility>

#include "toolkit/win32/Win32.h"

// RtlGenRandom: in every Windows since XP.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);

namespace tk::files {
namespace {

// The attributes a replacement takes over from the file it replaces.
constexpr ::DWORD kCarried = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// TFile marks "not open" with nullptr, while CreateFile reports failure as INVALID_HANDLE_VALUE;
// these two translate between them.
HANDLE Native(void* handle) { return handle ? static_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE; }
void* Ours(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

// FILETIME counts steps of 100 ns since 1601, so 25000000 steps give 2 seconds, rounded down. Do
// not mix the result with Unix times.
std::uint64_t Seconds(const FILETIME& t) {
  return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000u;
}

}  // namespace

// Call it straight after the call that failed, since another system call may overwrite the code.
// The raw code goes along with the fault.
TError LastError() {
  const ::DWORD code = GetLastError();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return {TFault::Missing, code};
    case ERROR_ACCESS_DENIED: return {TFault::Denied, code};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return {TFault::Exists, code};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return {TFault::InUse, code};
    default: return {TFault::Other, code};
  }
}

TFile::~TFile() {
  if (handle_) CloseHandle(Native(handle_));
}

// The source is left with nullptr, so only one of the two closes the handle.
TFile::TFile(TFile&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

TFile& TFile::operator=(TFile&& other) noexcept {
  // Without this test a self-move would close the handle and then keep it.
  if (this != &other) {
    if (handle_) CloseHandle(Native(handle_));
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

TFile TFile::OpenToRead(const std::string& path) {
  TFile file;
  // Sharing all three ways lets others write, rename or delete the file while it is read. On
  // failure the returned file is not open, and LastError has the reason.
  file.handle_ = Ours(CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file;
}

TFile TFile::CreateNew(const std::string& path) {
  TFile file;
  // CREATE_NEW fails when the name is taken, which LastError reports as TFault::Exists. Share mode
  // 0 keeps others from opening the file until it is closed.
  file.handle_ = Ours(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  return file;
}

bool TFile::IsOpen() const { return handle_ != nullptr; }

bool TFile::OnDisk() const { return GetFileType(Native(handle_)) == FILE_TYPE_DISK; }

bool TFile::Size(std::uint64_t& size) const {
  LARGE_INTEGER got;
  if (!GetFileSizeEx(Native(handle_), &got)) return false;
  size = static_cast<std::uint64_t>(got.QuadPart);
  return true;
}

bool TFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  ::DWORD read = 0;
  // One call may bring fewer bytes than asked for; at the end of a file it succeeds with got at 0.
  // The size must fit in 32 bits.
  if (!ReadFile(Native(handle_), buffer, static_cast<::DWORD>(size), &read, nullptr)) return false;
  got = read;
  return true;
}

bool TFile::WriteAll(std::string_view content) {
  while (!content.empty()) {
    // Pieces of at most 1 MiB keep the count within a DWORD: 2.5 MiB goes out as 1, 1 and 0.5.
    const ::DWORD chunk =
        content.size() > (1u << 20) ? (1u << 20) : static_cast<::DWORD>(content.size());
    ::DWORD written = 0;
    // A write that succeeds with 0 bytes would otherwise loop forever.
    if (!WriteFile(Native(handle_), content.data(), chunk, &written, nullptr) || written == 0)
      return false;
    // Moves on by what was written, not by the chunk, so a short write continues where it stopped.
    content.remove_prefix(written);
  }
  return true;
}

bool TFile::Flush() { return FlushFileBuffers(Native(handle_)) != 0; }

bool TFile::Close() {
  // Cleared before closing, so the destructor does not close the handle a second time even when
  // CloseHandle fails.
  HANDLE h = Native(std::exchange(handle_, nullptr));
  return CloseHandle(h) != 0;
}

std::optional<TAttributes> AttributesOf(const std::string& path) {
  const ::DWORD a = GetFileAttributesA(path.c_str());
  // Any failure ends here, not only a missing file; LastError tells them apart.
  if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return TAttributes{(a & FILE_ATTRIBUTE_DIRECTORY) != 0, (a & FILE_ATTRIBUTE_READONLY) != 0,
                     static_cast<std::uint32_t>(a & kCarried)};
}

bool SetCarried(const std::string& path, std::uint32_t carried) {
  // Sets the attributes as a whole instead of adding to them; the mask keeps bits outside kCarried
  // out.
  return SetFileAttributesA(path.c_str(), carried & kCarried) != 0;
}

bool MoveOver(const std::string& from, const std::string& to) {
  // Write-through returns only once the move is on the disk. Copying is not allowed, so a move to
  // another volume fails.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

// Makes the last folder of the path only: its parent must exist, and a folder already there gives
// false.
bool MakeOneFolder(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool RandomBytes(unsigned char* bytes, std::size_t count) {
  return SystemFunction036(bytes, static_cast<ULONG>(count)) != 0;
}

std::vector<TFound> Find(const std::string& pattern) {
  std::vector<TFound> found;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  // No match and a failed search both give an empty list.
  if (search == INVALID_HANDLE_VALUE) return found;
  // FindFirstFileA has already filled the first entry, so it is stored before the next is asked
  // for. A pattern such as * also brings "." and "..".
  do {
    found.push_back({entry.cFileName, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                     Seconds(entry.ftLastWriteTime)});
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

std::uint64_t NowSeconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // On the same scale as the times from Find, so the two can be subtracted to get an age.
  return Seconds(now);
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace tk::files
