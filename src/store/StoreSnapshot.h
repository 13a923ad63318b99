// What a save stores of the main window, copied at one moment: every live note
// (its displayed lines and its place) oldest first, and the four flags. The
// copy is a store host of its own, so the same save runs on it on another
// thread while the user goes on typing.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "notes/Note.h"
#include "notes/NoteLink.h"
#include "store/StoreHost.h"

namespace store {

// A note as a save reads it; it has no window.
class TNoteCopy final : public notes::INote {
 public:
  TNoteCopy() = default;
  explicit TNoteCopy(const notes::INote& note);

  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override {
    caption_ = caption;
    Touch();
  }
  bool Visible() const override { return false; }
  void SetVisible(bool) override {}
  bool StayOnTop() const override { return false; }
  void SetStayOnTop(bool) override {}
  int Left() const override { return left_; }
  int Top() const override { return top_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetLeft(int value) override {
    left_ = value;
    Touch();
  }
  void SetTop(int value) override {
    top_ = value;
    Touch();
  }
  void SetWidth(int value) override {
    width_ = value;
    Touch();
  }
  void SetHeight(int value) override {
    height_ = value;
    Touch();
  }
  int LineCount() const override { return static_cast<int>(lines_.size()); }
  std::string Line(int index) const override { return lines_.at(static_cast<std::size_t>(index)); }
  void AppendLine(int index, std::string& out) const override { out += lines_.at(static_cast<std::size_t>(index)); }
  void AddLine(const std::string& line) override {
    lines_.push_back(line);
    Touch();
  }
  // The note's own while the copy is as it was taken.
  std::uint64_t Stamp() const override { return stamp_; }

  bool operator==(const TNoteCopy& other) const;

 private:
  std::string caption_ = "Pinlet";
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::vector<std::string> lines_;
  std::uint64_t stamp_ = notes::NewStamp();
  void Touch() { stamp_ = notes::NewStamp(); }
};

class TStoreSnapshot final : public IStoreHost {
 public:
  // The live notes of `host`, oldest first (tombstones are not copied), and its flags.
  static std::unique_ptr<TStoreSnapshot> Take(const IStoreHost& host);

  TStoreSnapshot() = default;
  TStoreSnapshot(const TStoreSnapshot&) = delete;
  TStoreSnapshot& operator=(const TStoreSnapshot&) = delete;

  // The same notes and flags: a save of either writes the same file.
  bool operator==(const TStoreSnapshot& other) const;
  std::size_t NoteCount() const { return notes_.size(); }

  notes::PNoteLink Head() const override { return links_.empty() ? nullptr : head_; }
  // A new note of defaults, the newest (a load into the copy adds its notes after).
  void NewPost() override;
  void Visualizza(notes::INote*) override {}
  bool ShowNotes() const override { return showNotes_; }
  bool OnTop() const override { return onTop_; }
  bool OnStart() const override { return onStart_; }
  bool ShowAllWhenAdd() const override { return showAllWhenAdd_; }
  void SetOnTop(bool value) override { onTop_ = value; }
  void SetOnStart(bool value) override { onStart_ = value; }
  void SetShowAllWhenAdd(bool value) override { showAllWhenAdd_ = value; }
  // No one sees a copy's messages.
  void ShowMessage(const std::string&) override {}

 private:
  void Append(std::unique_ptr<TNoteCopy> note);

  std::vector<std::unique_ptr<TNoteCopy>> notes_;  // oldest first
  std::deque<notes::TNoteLink> links_;             // a deque keeps the links in place
  notes::PNoteLink head_ = nullptr;
  bool showNotes_ = true;
  bool onTop_ = true;
  bool onStart_ = true;
  bool showAllWhenAdd_ = true;
};

}  // namespace store
