// The few file operations the store needs of the system: defined in
// FileSystemPosix.cpp everywhere but Windows, in FileSystemWindows.cpp there.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace store::fs {

enum class ReadResult {
  Read,     // the content is the whole file
  Missing,  // no such file: reads as an empty file
  Failed,   // it exists but cannot be read (not a file, no access, too large)
};

// A store this large is no store of ours: it is left alone rather than read.
inline constexpr unsigned long long kMaxFileBytes = 256ull << 20;

// The whole file. On anything but Read, `content` is left empty; on Failed,
// `why` (when given) gets the reason in a few words, for the user.
ReadResult ReadWholeFile(const std::string& path, std::string& content, std::string* why = nullptr);

// Replaces the file's content at one stroke: at every moment the file is the
// old content or the new, never a mixture, and after a failure it is exactly
// as it was, with nothing left beside it. A link is followed and its target
// replaced; the link stays. An existing file keeps its owner and no more than
// its owner's read and write rights; a new one is readable and writable by its
// owner only.
//
// `content` hands the new content to its argument piece by piece, in order,
// and returns false as soon as a piece could not be written, so that a large
// file never needs to be held whole.
using Sink = std::function<bool(std::string_view piece)>;
using Content = std::function<bool(const Sink& write)>;
bool ReplaceFile(const std::string& path, const Content& content);

inline bool ReplaceFile(const std::string& path, std::string_view content) {
  return ReplaceFile(path, [content](const Sink& write) { return write(content); });
}

// True when the file is there, can be read and holds exactly the bytes that
// `content` gives, compared piece by piece as it is read, so that a large
// file never needs to be held whole; false on anything else.
bool FileHolds(const std::string& path, const Content& content);

// Makes the folder and any missing folders above it, each readable only by
// its owner. True when the folder exists afterwards.
bool MakeFolder(const std::string& path);

}  // namespace store::fs
