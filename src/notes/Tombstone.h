#pragma once
#include <string>

#include "notes/Note.h"
#include "notes/RecordBlocks.h"

namespace notes {

// A deleted note keeps its link and is known by this exact caption.
inline constexpr const char* kDeletedCaption = "<deleted>";

inline bool IsTombstone(const INote& note) { return note.Caption() == kDeletedCaption; }

// What is left of a deleted note once its window and editor are given back:
// the caption "<deleted>", a hidden window holding the single line
// "<deleted>", and the place, size and style the note had last. A tombstone
// never changes again, so every setter leaves it as it is.
class TTombstone final : public INote {
 public:
  explicit TTombstone(const INote& deleted)
      : left_(deleted.Left()),
        top_(deleted.Top()),
        width_(deleted.Width()),
        height_(deleted.Height()),
        onTop_(deleted.StayOnTop()) {}

  static void* operator new(std::size_t size) { return TakeRecord(size); }
  static void operator delete(void* record) noexcept { GiveRecord(record); }

  std::string Caption() const override { return kDeletedCaption; }
  void SetCaption(const std::string&) override {}
  bool Visible() const override { return false; }
  void SetVisible(bool) override {}
  bool StayOnTop() const override { return onTop_; }
  void SetStayOnTop(bool) override {}
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int) override {}
  void SetTop(int) override {}
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  int LineCount() const override { return 1; }
  std::string Line(int) const override { return kDeletedCaption; }
  void AddLine(const std::string&) override {}

 private:
  int left_, top_, width_, height_;
  bool onTop_;
};
static_assert(sizeof(TTombstone) <= kRecordSize);

// The note is such a record: its window was given back already.
inline bool IsBuried(const INote& note) { return dynamic_cast<const TTombstone*>(&note) != nullptr; }

}  // namespace notes
