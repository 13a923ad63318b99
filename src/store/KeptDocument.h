// The document of the last full save, kept between saves so that the next
// one parses the file only when something else changed it (StoreOps.h).
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "store/IniDocument.h"
#include "store/StoreOps.h"

namespace store {

// A save's document, the stamps of the notes it holds and the most notes the
// saves into it wrote since it was parsed.
struct TSaved {
  std::unique_ptr<TIniDocument> document;
  TSectionStamps stamps;
  std::size_t mostNotes = 0;
};

// Saves come from the loop's thread and from the worker, one at a time: each
// takes the document while it runs and leaves it here once the file has it.
class TKeptDocument {
 public:
  // What was left for the file at `path`; nothing for another file.
  TSaved Take(const std::string& path);
  // Leaves the document that the file at `path` now holds. One whose changes
  // outgrew its text is not kept: the next save parses the file. One that a
  // save left with many stale sections that earlier saves wrote, after many
  // notes were deleted, is kept as a fresh parse of its own text, which reads
  // and writes as the same document without the records those sections were
  // written through; the stamps stay true, as the text is the same.
  void Keep(const std::string& path, TSaved saved);

 private:
  std::mutex lock_;
  std::string path_;
  TSaved kept_;
};

}  // namespace store
