#include "store/KeptDocument.h"

#include <algorithm>
#include <utility>

namespace store {
namespace {

// Every value a save changed stays in the document, up to this or its text.
constexpr std::size_t kMinKeptChanges = 1 << 20;
// The document is parsed afresh once at least this many of the sections
// that saves wrote, and one in kStaleShare of them, are stale: deleting a few
// notes never costs a parse, and one parse is paid for by the many saves
// that wrote those sections.
constexpr std::size_t kMinStale = 32;
constexpr std::size_t kStaleShare = 4;

bool ManyLeftStale(const TSaved& saved) {
  const std::size_t stale = saved.mostNotes - saved.stamps.size();
  return stale >= kMinStale && stale * kStaleShare >= saved.mostNotes;
}

}  // namespace

TSaved TKeptDocument::Take(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (path != path_) kept_ = {};
  return std::move(kept_);
}

void TKeptDocument::Keep(const std::string& path, TSaved saved) {
  if (saved.document->AddedSize() > std::max(saved.document->TextSize(), kMinKeptChanges)) return;
  saved.mostNotes = std::max(saved.mostNotes, saved.stamps.size());
  if (ManyLeftStale(saved)) {
    // The old document goes before the new one is made, so that the new one
    // can take its place in memory.
    std::string text = saved.document->Text();
    saved.document.reset();
    saved.document = std::make_unique<TIniDocument>(std::move(text));
    saved.mostNotes = saved.stamps.size();
  }
  std::lock_guard<std::mutex> hold(lock_);
  path_ = path;
  kept_ = std::move(saved);
}

}  // namespace store
