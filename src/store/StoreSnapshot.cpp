/*
 * Copies a host's live notes and flags into objects the snapshot owns, and compares two such
 * copies by content. Take hands each copied note to Append, which links it in as the newest, so
 * notes_ and the chain behind Head() keep one order. Nothing here locks, so the host must stay
 * unchanged until Take returns.
 */
#include "store/StoreSnapshot.h"

#include "notes/Tombstone.h"

namespace store {

TNoteCopy::TNoteCopy(const notes::INote& note)
    : caption_(note.Caption()),
      left_(note.Left()),
      top_(note.Top()),
      width_(note.Width()),
      height_(note.Height()),
      stamp_(note.Stamp()) {
  const int count = note.LineCount();
  lines_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) lines_.push_back(note.Line(i));
}

// stamp_ is left out, so two copies with the same content are equal even when their stamps differ.
bool TNoteCopy::operator==(const TNoteCopy& other) const {
  return caption_ == other.caption_ && left_ == other.left_ && top_ == other.top_ &&
         width_ == other.width_ && height_ == other.height_ && lines_ == other.lines_;
}

std::unique_ptr<TStoreSnapshot> TStoreSnapshot::Take(const IStoreHost& host) {
  auto copy = std::make_unique<TStoreSnapshot>();
  notes::WalkOldestFirst(host.Head(), [&](notes::PNoteLink link) {
    if (link->Note && !notes::IsTombstone(*link->Note))
      copy->Append(std::make_unique<TNoteCopy>(*link->Note));
  });
  copy->showNotes_ = host.ShowNotes();
  copy->onTop_ = host.OnTop();
  copy->onStart_ = host.OnStart();
  copy->showAllWhenAdd_ = host.ShowAllWhenAdd();
  return copy;
}

void TStoreSnapshot::Append(std::unique_ptr<TNoteCopy> note) {
  // The raw pointer is taken before the move below empties `note`; the object itself stays where
  // it is on the heap.
  links_.push_back({nullptr, head_, note.get()});
  notes::PNoteLink link = &links_.back();
  if (head_) head_->Newer = link;
  head_ = link;
  notes_.push_back(std::move(note));
}

void TStoreSnapshot::NewPost() { Append(std::make_unique<TNoteCopy>()); }

bool TStoreSnapshot::operator==(const TStoreSnapshot& other) const {
  if (showNotes_ != other.showNotes_ || onTop_ != other.onTop_ || onStart_ != other.onStart_ ||
      showAllWhenAdd_ != other.showAllWhenAdd_ || notes_.size() != other.notes_.size())
    return false;
  for (std::size_t i = 0; i < notes_.size(); ++i)
    if (!(*notes_[i] == *other.notes_[i])) return false;
  return true;
}

}  // namespace store
