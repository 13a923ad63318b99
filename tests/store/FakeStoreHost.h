// The main window as the store sees it: the real register of fake notes and
// the four flags, with the messages it was asked to show.
#pragma once
#include <string>
#include <vector>

#include "notes/Register.h"
#include "store/StoreHost.h"
#include "support/FakeNote.h"

namespace fakes {

class FakeStoreHost : public store::IStoreHost {
 public:
  bool showNotes = true;
  bool onTop = true;
  bool onStart = true;
  bool showAllWhenAdd = true;
  // When set, NewPost adds nothing, as a broken register would.
  bool refuseNotes = false;
  std::vector<std::string> messages;
  int visualized = 0;

  FakeStoreHost() = default;
  FakeStoreHost(const FakeStoreHost&) = delete;
  FakeStoreHost& operator=(const FakeStoreHost&) = delete;
  ~FakeStoreHost() override {
    notes::WalkOldestFirst(head_, [](notes::PNoteLink link) { delete link->Note; });
    notes::FreeLinks(head_);
  }

  notes::PNoteLink Head() const override { return head_; }
  void NewPost() override {
    if (refuseNotes) return;
    notes::NewPost(head_, [] { return new FakeNote; }, onTop, showNotes);
  }
  void Visualizza(notes::INote* note) override {
    ++visualized;
    notes::Visualizza(note, onTop, showNotes);
  }
  bool ShowNotes() const override { return showNotes; }
  bool OnTop() const override { return onTop; }
  bool OnStart() const override { return onStart; }
  bool ShowAllWhenAdd() const override { return showAllWhenAdd; }
  void SetOnTop(bool value) override { onTop = value; }
  void SetOnStart(bool value) override { onStart = value; }
  void SetShowAllWhenAdd(bool value) override { showAllWhenAdd = value; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  // A note made as the tray makes one, with the given text and place.
  FakeNote& Add(std::vector<std::string> lines, int left = 31, int top = 31, int width = 122, int height = 92) {
    notes::AddNoteLink(head_, [] { return new FakeNote; });
    auto& note = static_cast<FakeNote&>(*head_->Note);
    note.lines = std::move(lines);
    note.left = left;
    note.top = top;
    note.width = width;
    note.height = height;
    return note;
  }

  // A note of the test's own kind, taken in as the tray takes a new one.
  FakeNote& Adopt(FakeNote* note) {
    notes::AddNoteLink(head_, [note] { return note; });
    return *note;
  }

  std::vector<FakeNote*> OldestFirst() const {
    std::vector<FakeNote*> out;
    notes::WalkOldestFirst(head_, [&](notes::PNoteLink link) { out.push_back(static_cast<FakeNote*>(link->Note)); });
    return out;
  }

 private:
  notes::PNoteLink head_ = nullptr;
};

}  // namespace fakes
