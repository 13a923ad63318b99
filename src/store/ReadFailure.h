// What ReadWholeFile tells of a file it could not read, the same on every
// system (FileSystemPosix.cpp, FileSystemWindows.cpp).
#pragma once
#include <string>

#include "store/FileSystem.h"

namespace store::fs {

// ReadResult::Failed, with `reason` in `why` when given.
ReadResult Failed(std::string* why, const std::string& reason);
// The reason for a file larger than kMaxFileBytes.
std::string TooLargeReason();

}  // namespace store::fs
