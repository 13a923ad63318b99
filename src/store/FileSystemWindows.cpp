// The store's file operations on Windows. The new content goes into a file made
// exclusively beside the store, is flushed to the disk, and then replaces the
// store in one move; a failure removes the new file again. The system's calls
// come through the toolkit (toolkit/NativeFiles.h).
#ifdef _WIN32
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/FileSystem.h"
#include "store/ReadFailure.h"
#include "toolkit/NativeFiles.h"

namespace store::fs {
namespace {

using tk::files::TFault;
using tk::files::TFile;

constexpr int kMaxNameTries = 16;
// A program that has the store open keeps Windows from replacing it: a virus
// scanner, an indexer or a backup reads a file just written for a moment. The
// replacement is tried for about a second before it fails.
constexpr int kMoveTries = 20;
constexpr unsigned kMoveWaitMs = 50;
// A temporary file this old is left from a save that was killed: a save
// keeps its file only for the moment before the replacement.
constexpr std::uint64_t kOrphanSeconds = 10 * 60;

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
  if (!tk::files::RandomBytes(bytes, sizeof bytes)) return false;
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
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

// Puts the new file in the store's place, once nothing holds the store open.
bool MoveOverWhenLetGo(const std::string& from, const std::string& to) {
  for (int attempt = 1;; ++attempt) {
    if (tk::files::MoveOver(from, to)) return true;
    const TFault fault = tk::files::LastError().fault;
    // Windows says "denied" for a file that is open, as for one that is refused.
    if (attempt == kMoveTries || (fault != TFault::InUse && fault != TFault::Denied)) return false;
    tk::files::Pause(kMoveWaitMs);
  }
}

// Removes the new files of saves that were killed before their replacement.
// One that another running copy is writing is open and cannot be deleted.
void RemoveOrphans(const std::string& folder, const std::string& name) {
  const std::uint64_t now = tk::files::NowSeconds();
  for (const tk::files::TFound& found : tk::files::Find(folder + "\\." + name + ".*.tmp")) {
    if (found.folder || !IsTempName(found.name, name)) continue;
    if (now > found.writtenSeconds && now - found.writtenSeconds > kOrphanSeconds)
      tk::files::Remove(folder + "\\" + found.name);
  }
}

}  // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string* why) {
  content.clear();
  const auto fail = [why](const std::string& reason) { return Failed(why, reason); };
  const auto failWithError = [&fail](const tk::files::TError& error) {
    return fail(error.fault == TFault::Denied ? "access is denied"
                                              : "error " + std::to_string(error.code) + " reading it");
  };
  const std::string tooLarge = TooLargeReason();
  TFile file = TFile::OpenToRead(path);
  if (!file.IsOpen()) {
    const tk::files::TError error = tk::files::LastError();
    return error.fault == TFault::Missing ? ReadResult::Missing : failWithError(error);
  }
  if (!file.OnDisk()) return fail("it is not a regular file");
  std::uint64_t size = 0;
  if (!file.Size(size)) return failWithError(tk::files::LastError());
  if (size > kMaxFileBytes) return fail(tooLarge);
  std::string data;
  data.reserve(static_cast<std::size_t>(size));
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    std::size_t got = 0;
    if (!file.Read(chunk.data(), chunk.size(), got)) return failWithError(tk::files::LastError());
    if (got == 0) break;
    if (data.size() + got > kMaxFileBytes) return fail(tooLarge);
    data.append(chunk.data(), got);
  }
  content = std::move(data);
  return ReadResult::Read;
}

bool FileHolds(const std::string& path, const Content& content) {
  std::string bytes;
  if (ReadWholeFile(path, bytes) != ReadResult::Read) return false;
  std::string_view rest = bytes;
  const bool same = content([&rest](std::string_view piece) {
    if (rest.substr(0, piece.size()) != piece) return false;
    rest.remove_prefix(piece.size());
    return true;
  });
  return same && rest.empty();
}

bool ReplaceFile(const std::string& path, const Content& content) {
  const std::optional<tk::files::TAttributes> old = tk::files::AttributesOf(path);
  if (old) {
    // Not a folder, and not a store its owner made read-only.
    if (old->folder || old->readOnly) return false;
  } else if (tk::files::LastError().fault != TFault::Missing) {
    return false;
  }

  const std::string folder = FolderOf(path);
  const std::string name = NameOf(path);
  // A name nobody can guess, made exclusively, so nothing planted in the folder
  // can be written through.
  std::string temp;
  TFile file;
  for (int attempt = 0; attempt < kMaxNameTries && !file.IsOpen(); ++attempt) {
    std::string suffix;
    if (!RandomSuffix(suffix)) return false;
    temp = folder + "\\." + name + "." + suffix + ".tmp";
    file = TFile::CreateNew(temp);
    if (!file.IsOpen() && tk::files::LastError().fault != TFault::Exists) return false;
  }
  if (!file.IsOpen()) return false;

  bool ok = content([&file](std::string_view piece) { return file.WriteAll(piece); });
  ok = ok && file.Flush();
  ok = file.Close() && ok;
  // The store's own attributes (hidden, say) go over to the new file.
  if (ok && old) ok = tk::files::SetCarried(temp, old->carried) || old->carried == 0;
  ok = ok && MoveOverWhenLetGo(temp, path);
  if (!ok) {
    tk::files::Remove(temp);
    return false;
  }
  RemoveOrphans(folder, name);
  return true;
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return true;
  if (const auto attributes = tk::files::AttributesOf(path)) return attributes->folder;
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  const std::string parent = FolderOf(trimmed);
  // A drive ("C:") or the path itself needs no making.
  if (parent != trimmed && parent != "." && !(parent.size() == 2 && parent[1] == ':') &&
      !MakeFolder(parent)) {
    return false;
  }
  if (tk::files::MakeOneFolder(trimmed)) return true;
  const auto now = tk::files::AttributesOf(trimmed);
  return now && now->folder;
}

}  // namespace store::fs
#endif
