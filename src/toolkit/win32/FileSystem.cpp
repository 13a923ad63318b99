// The store's file operations on Windows. The new content goes into a file made
// exclusively beside the store, is flushed to the disk, and then replaces the
// store in one MoveFileExA; a failure removes the new file again.
#include <cstdint>
#include <string>
#include <vector>

#include "store/FileSystem.h"
#include "toolkit/win32/Win32.h"

// RtlGenRandom: in every Windows since XP.
extern "C" BOOLEAN NTAPI SystemFunction036(PVOID buffer, ULONG length);

namespace store::fs {
namespace {

constexpr int kMaxNameTries = 16;
// A temporary file this old is left from a save that was killed: a save
// keeps its file only for the moment before the replacement.
constexpr std::uint64_t kOrphanSeconds = 10 * 60;

class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool Close() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

std::size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string FolderOf(const std::string& path) {
  const std::size_t at = LastSeparator(path);
  if (at == std::string::npos) return ".";
  return path.substr(0, at);
}

std::string NameOf(const std::string& path) {
  const std::size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

bool RandomSuffix(std::string& out) {
  unsigned char bytes[8];
  if (!SystemFunction036(bytes, sizeof bytes)) return false;
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return true;
}

bool WriteAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const ::DWORD chunk = content.size() > (1u << 20) ? (1u << 20) : static_cast<::DWORD>(content.size());
    ::DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

// ".vimo.ini.<16 hex digits>.tmp", as the replacement names its new file.
bool IsTempName(const std::string& entry, const std::string& name) {
  const std::string head = "." + name + ".";
  if (entry.size() != head.size() + 16 + 4 || entry.compare(0, head.size(), head) != 0) return false;
  if (entry.compare(entry.size() - 4, 4, ".tmp") != 0) return false;
  for (std::size_t i = head.size(); i < head.size() + 16; ++i) {
    const char c = entry[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::uint64_t Seconds(const FILETIME& t) {
  return ((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000000u;
}

// Removes the new files of saves that were killed before their replacement.
// One that another running copy is writing is open and cannot be deleted.
void RemoveOrphans(const std::string& folder, const std::string& name) {
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const std::uint64_t now = Seconds(nowTime);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\." + name + ".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!IsTempName(found.cFileName, name)) continue;
    const std::uint64_t written = Seconds(found.ftLastWriteTime);
    if (now > written && now - written > kOrphanSeconds) {
      DeleteFileA((folder + "\\" + found.cFileName).c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool IsMissing(::DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string* why) {
  content.clear();
  const auto fail = [why](const std::string& reason) {
    if (why) *why = reason;
    return ReadResult::Failed;
  };
  const auto failWithError = [&fail](::DWORD error) {
    return fail(error == ERROR_ACCESS_DENIED ? "access is denied" : "error " + std::to_string(error) + " reading it");
  };
  const std::string tooLarge = "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, the most the program reads";
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    const ::DWORD error = GetLastError();
    return IsMissing(error) ? ReadResult::Missing : failWithError(error);
  }
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return fail("it is not a regular file");
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) return failWithError(GetLastError());
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxFileBytes) return fail(tooLarge);
  std::string data;
  data.reserve(static_cast<std::size_t>(size.QuadPart));
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    ::DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), static_cast<::DWORD>(chunk.size()), &got, nullptr)) {
      return failWithError(GetLastError());
    }
    if (got == 0) break;
    if (data.size() + got > kMaxFileBytes) return fail(tooLarge);
    data.append(chunk.data(), got);
  }
  content = std::move(data);
  return ReadResult::Read;
}

bool ReplaceFile(const std::string& path, const Content& content) {
  const ::DWORD old = GetFileAttributesA(path.c_str());
  const bool exists = old != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Not a folder, and not a store its owner made read-only.
    if (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
  } else if (!IsMissing(GetLastError())) {
    return false;
  }

  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  // A name nobody can guess, made exclusively, so nothing planted in the folder
  // can be written through.
  std::string temp;
  HANDLE made = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < kMaxNameTries && made == INVALID_HANDLE_VALUE; ++attempt) {
    std::string suffix;
    if (!RandomSuffix(suffix)) return false;
    temp = folder + "\\." + name + "." + suffix + ".tmp";
    made = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (made == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
  if (made == INVALID_HANDLE_VALUE) return false;
  Handle file(made);

  bool ok = content([&file](std::string_view piece) { return WriteAll(file.get(), piece); });
  ok = ok && FlushFileBuffers(file.get());
  ok = file.Close() && ok;
  // The store's own attributes (hidden, say) go over to the new file.
  if (ok && exists) {
    ok = SetFileAttributesA(temp.c_str(), old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                 FILE_ATTRIBUTE_ARCHIVE)) ||
         (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE)) == 0;
  }
  ok = ok && MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileA(temp.c_str());
    return false;
  }
  RemoveOrphans(folder, name);
  return true;
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return true;
  const ::DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  const std::string parent = FolderOf(trimmed);
  // A drive ("C:") or the path itself needs no making.
  if (parent != trimmed && parent != "." && !(parent.size() == 2 && parent[1] == ':') &&
      !MakeFolder(parent)) {
    return false;
  }
  if (CreateDirectoryA(trimmed.c_str(), nullptr)) return true;
  const ::DWORD now = GetFileAttributesA(trimmed.c_str());
  return now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace store::fs
