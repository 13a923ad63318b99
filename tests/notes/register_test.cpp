/*
 * Checks the chain of notes, the display rules, record storage and the burial of deleted notes
 * without real windows, by putting FakeNote objects behind the note interface. Board holds the
 * head of one chain and hands its maker to the code under test, so a new note lands both in the
 * chain and in the board's own list. Tests set fields of the fakes directly, call one function,
 * then read back links, fields or the journal of calls. Notes still in the chain are freed by the
 * board, but a window that a burial took out of its link must be freed by the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "notes/RecordBlocks.h"
#include "notes/Register.h"
#include "notes/Tombstone.h"
#include "support/FakeNote.h"

using fakes::FakeNote;
using notes::PNoteLink;

namespace {

// A register of fake notes; frees what it made.
struct Board {
  PNoteLink head = nullptr;
  std::vector<std::string> journal;
  // In the order made, and without ownership: the destructor frees through the chain, so a test
  // that deletes a note taken out of its link also erases it here.
  std::vector<FakeNote*> made;

  // The maker keeps a pointer to this board and its own copy of the name, so it must not outlive
  // the board. The note it returns belongs to the chain from then on.
  notes::NoteMaker Maker(const std::string& name) {
    return [this, name]() -> notes::INote* {
      auto* n = new FakeNote;
      n->name = name;
      n->journal = &journal;
      made.push_back(n);
      return n;
    };
  }
  // Relies on the maker having run inside AddNoteLink, which makes the last entry of made the note
  // just added.
  FakeNote* Add(const std::string& name) {
    notes::AddNoteLink(head, Maker(name));
    return made.back();
  }
  // The cast holds only while the links hold fakes; after a burial a link holds a record instead,
  // so the names must not be read this way then.
  std::vector<std::string> Oldest() {
    std::vector<std::string> out;
    notes::WalkOldestFirst(head, [&](PNoteLink l) { out.push_back(static_cast<FakeNote*>(l->Note)->name); });
    return out;
  }
  std::vector<std::string> Newest() {
    std::vector<std::string> out;
    notes::WalkNewestFirst(head, [&](PNoteLink l) { out.push_back(static_cast<FakeNote*>(l->Note)->name); });
    return out;
  }
  // The notes go first because they are reached through the links. Whatever a link holds at this
  // point is deleted, a burial's record included.
  ~Board() {
    notes::WalkOldestFirst(head, [](PNoteLink l) { delete l->Note; });
    notes::FreeLinks(head);
  }
};

TEST(Register, EmptyRegisterVisitsNothingAndIsAllVisible) {
  Board b;
  EXPECT_TRUE(b.Oldest().empty());
  EXPECT_TRUE(b.Newest().empty());
  EXPECT_TRUE(notes::TuttiVisibili(b.head));
}

TEST(Register, ThreeNotesAreChainedNewestAtTheHead) {
  Board b;
  FakeNote* a = b.Add("A");
  FakeNote* bb = b.Add("B");
  FakeNote* c = b.Add("C");
  // With A, B and C added in that order, the head is C's link and two steps along Older lead to
  // A's. Both directions are then checked, since a walk from one end alone would miss a wrong
  // pointer in the other.
  PNoteLink lc = b.head, lb = lc->Older, la = lb->Older;
  EXPECT_EQ(lc->Note, c);
  EXPECT_EQ(lb->Note, bb);
  EXPECT_EQ(la->Note, a);
  EXPECT_EQ(la->Older, nullptr);
  EXPECT_EQ(la->Newer, lb);
  EXPECT_EQ(lb->Newer, lc);
  EXPECT_EQ(lc->Newer, nullptr);
  EXPECT_EQ(b.Oldest(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(b.Newest(), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(b.head, lc) << "a walk never moves the head";
}

TEST(Register, FailedNoteLeavesTheChainAsItWas) {
  Board b;
  b.Add("A");
  PNoteLink before = b.head;
  notes::NoteMaker failing = []() -> notes::INote* { throw std::runtime_error("no window"); };
  // The maker throws before there is a note to hold. The head and its Newer pointer must both be
  // untouched, or a later walk would meet a link without a note.
  EXPECT_THROW(notes::NewPost(b.head, failing, true, true), std::runtime_error);
  EXPECT_EQ(b.head, before);
  EXPECT_EQ(b.head->Newer, nullptr);
  EXPECT_EQ(b.Oldest(), (std::vector<std::string>{"A"}));
}

TEST(Register, WalkMayFreeTheNoteItVisits) {
  Board b;
  b.Add("A");
  b.Add("B");
  int freed = 0;
  notes::WalkOldestFirst(b.head, [&](PNoteLink l) {
    static_cast<FakeNote*>(l->Note)->freed = &freed;
    delete l->Note;
    l->Note = new FakeNote;  // keep the board's destructor simple
  });
  EXPECT_EQ(freed, 2);
}

TEST(TuttiVisibili, Cases) {
  {  // tombstones only
    Board b;
    b.Add("A")->caption = notes::kDeletedCaption;
    b.Add("B")->caption = notes::kDeletedCaption;
    EXPECT_TRUE(notes::TuttiVisibili(b.head));
  }
  {  // a hidden tombstone among shown live notes
    Board b;
    b.Add("A")->visible = true;
    b.Add("B")->caption = notes::kDeletedCaption;
    b.Add("C")->visible = true;
    EXPECT_TRUE(notes::TuttiVisibili(b.head));
  }
  {  // a hidden live note
    Board b;
    b.Add("A")->visible = true;
    b.Add("B")->visible = false;
    EXPECT_FALSE(notes::TuttiVisibili(b.head));
  }
}

// The note that takes the keyboard when the active window goes: the newest
// live one on the screen. Each case: the notes oldest first as
// "name:state" (shown, hidden, deleted-but-shown), and the one expected.
TEST(NewestShown, Cases) {
  struct Case {
    std::vector<std::string> notes;
    std::string expected;  // empty: none
  };
  const Case cases[] = {
      {{}, ""},
      {{"A:hidden", "B:hidden"}, ""},
      {{"A:shown", "B:shown", "C:shown"}, "C"},
      {{"A:shown", "B:shown", "C:hidden"}, "B"},
      {{"A:shown", "B:hidden", "C:hidden"}, "A"},
      // A tombstone never takes it, even one still on the screen.
      {{"A:shown", "B:deleted-but-shown"}, "A"},
      {{"A:deleted-but-shown"}, ""},
  };
  for (const Case& c : cases) {
    Board b;
    for (const std::string& given : c.notes) {
      // "B:deleted-but-shown" splits at the colon into the name "B" and the state
      // "deleted-but-shown"; any state other than "hidden" leaves the note visible.
      const std::string name = given.substr(0, given.find(':')), state = given.substr(given.find(':') + 1);
      FakeNote* note = b.Add(name.c_str());
      note->visible = state != "hidden";
      if (state == "deleted-but-shown") note->caption = notes::kDeletedCaption;
    }
    // A null result stays null through the cast and is compared as an empty name, which is how a
    // case says that no note is expected.
    const auto* found = static_cast<const FakeNote*>(notes::NewestShown(b.head));
    EXPECT_EQ(found ? found->name : std::string(), c.expected) << ::testing::PrintToString(c.notes);
  }
}

// A note that counts how often its visibility is read.
struct CountingNote : FakeNote {
  // Mutable because Visible() is const and still has to count.
  mutable int reads = 0;
  bool Visible() const override {
    ++reads;
    return visible;
  }
};

TEST(TuttiVisibili, StopsAtTheFirstHiddenLiveNote) {
  PNoteLink head = nullptr;
  auto* a = new CountingNote;
  auto* b = new CountingNote;
  a->visible = false;
  b->visible = true;
  // These notes are made beforehand and no board owns them, so the test deletes both and then
  // frees the links itself.
  notes::AddNoteLink(head, [&] { return a; });
  notes::AddNoteLink(head, [&] { return b; });
  EXPECT_FALSE(notes::TuttiVisibili(head));
  EXPECT_EQ(a->reads, 1);
  EXPECT_EQ(b->reads, 0) << "B is newer than the hidden A and is not looked at";
  delete a;
  delete b;
  notes::FreeLinks(head);
}

// The state before, the two flags handed to Visualizza, the calls expected in their order, and the
// state after.
struct RuleCase {
  const char* name;
  bool onTopBefore;
  bool visibleBefore;
  bool flagOnTop;
  bool flagShow;
  std::vector<std::string> journal;
  bool onTopAfter;
  bool visibleAfter;
};

class DisplayRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DisplayRules, StyleAndVisibilityFollowTheFlags) {
  const RuleCase& c = GetParam();
  std::vector<std::string> journal;
  FakeNote n;
  n.name = "n";
  n.onTop = c.onTopBefore;
  n.visible = c.visibleBefore;
  n.journal = &journal;
  notes::Visualizza(&n, c.flagOnTop, c.flagShow);
  EXPECT_EQ(journal, c.journal);
  EXPECT_EQ(n.onTop, c.onTopAfter);
  EXPECT_EQ(n.visible, c.visibleAfter);
}

// The journal shows calls, not just changes. A normal note that stays normal is hidden first, then
// shown or hidden by the show flag, so the last case records "n:hide" twice although the note was
// hidden from the start. A note that stays on top skips the first step and gets a single call.
INSTANTIATE_TEST_SUITE_P(
    FourStyles, DisplayRules,
    ::testing::Values(
        // a shown normal note is hidden and shown again, which raises it
        RuleCase{"NormalStaysNormalRaised", false, true, false, true, {"n:hide", "n:show"}, false, true},
        RuleCase{"NormalBecomesOnTop", false, true, true, true, {"n:top", "n:show"}, true, true},
        RuleCase{"OnTopBecomesNormal", true, true, false, true, {"n:normal", "n:show"}, false, true},
        RuleCase{"OnTopUnchanged", true, true, true, true, {"n:show"}, true, true},
        RuleCase{"ShowNotesFalseHidesAShownNote", true, true, true, false, {"n:hide"}, true, false},
        RuleCase{"NormalHiddenStaysHidden", false, false, false, false, {"n:hide", "n:hide"}, false, false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(DisplayRules, NilAndTombstonesAreLeftAlone) {
  notes::Visualizza(nullptr, true, true);  // must not crash
  std::vector<std::string> journal;
  FakeNote n;
  n.journal = &journal;
  n.caption = "<deleted>";
  n.visible = false;
  n.onTop = false;
  notes::Visualizza(&n, true, true);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(n.visible);
}

// Case, surrounding blanks and missing brackets all make a caption differ, and a note with such a
// caption is shown like any live one.
TEST(DisplayRules, OnlyTheExactCaptionIsATombstone) {
  for (const char* caption : {"<Deleted>", "<deleted> ", " <deleted>", "deleted", ""}) {
    FakeNote n;
    n.caption = caption;
    n.visible = false;
    notes::Visualizza(&n, true, true);
    EXPECT_TRUE(n.visible) << '"' << caption << "\" is a live note";
  }
}

TEST(NewPost, ShownOnlyWhenShowNotesAndKeepsTheMadePlace) {
  for (bool show : {false, true}) {
    Board b;
    notes::NewPost(b.head, b.Maker("A"), true, show);
    FakeNote* a = b.made.back();
    EXPECT_EQ(a->visible, show);
    EXPECT_TRUE(a->onTop);
    EXPECT_EQ(a->left, 21);
    EXPECT_EQ(a->top, 52);
    EXPECT_EQ(b.head->Note, a);
  }
}

TEST(RecordBlocks, RecordsAreDistinctWhileTakenAndTooLargeOnesAreRefused) {
  // More than one block's worth, given back in another order than taken.
  std::vector<unsigned char*> taken;
  for (int i = 0; i < 5000; ++i) {
    auto* slot = static_cast<unsigned char*>(notes::TakeRecord(notes::kRecordSize));
    slot[0] = static_cast<unsigned char>(i);
    // The number is spread over both ends of the record: 4999 leaves 135 in the first byte and 19
    // in the last. Neighbours that overlapped would overwrite one of these, which the second loop
    // would find.
    slot[notes::kRecordSize - 1] = static_cast<unsigned char>(i >> 8);
    taken.push_back(slot);
  }
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(taken[static_cast<size_t>(i)][0], static_cast<unsigned char>(i)) << "no two records overlap";
    ASSERT_EQ(taken[static_cast<size_t>(i)][notes::kRecordSize - 1], static_cast<unsigned char>(i >> 8));
  }
  // Even positions go back first, then the odd ones, so records are returned with taken ones still
  // between them.
  for (size_t i = 0; i < taken.size(); i += 2) notes::GiveRecord(taken[i]);
  for (size_t i = 1; i < taken.size(); i += 2) notes::GiveRecord(taken[i]);
  // One byte over the record size is already refused.
  EXPECT_THROW(notes::TakeRecord(notes::kRecordSize + 1), std::bad_alloc);
}

TEST(Bury, ADeletedNotesLinkKeepsItsPlaceWithARecordAndTheWindowGoesToRelease) {
  struct Case {
    const char* what;
    const char* caption;
    bool buriedBefore;
    bool released;
  };
  const std::vector<Case> cases = {
      {"a deleted note", "<deleted>", false, true},
      {"a live note", "Pinlet", false, false},
      {"a caption that is not exactly the tombstone's", "<Deleted>", false, false},
      {"a link buried before", "<deleted>", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    b.Add("A");
    FakeNote* middle = b.Add("B");
    b.Add("C");
    middle->caption = c.caption;
    // Values unlike those a fake starts with (21, 52, 122, 92, on top), so a record that failed to
    // copy one of them would be noticed.
    middle->left = 5, middle->top = 6, middle->width = 70, middle->height = 80, middle->onTop = false;
    // The chain runs C, B, A from the head, so this is B's link.
    PNoteLink link = b.head->Older;
    if (c.buriedBefore) {
      // This first burial's release does nothing, leaving the window to the test. The link now
      // holds the record, which the board's destructor will delete.
      notes::Bury(*link, [](notes::INote*) {});
      b.made.erase(b.made.begin() + 1);
      delete middle;  // the window the first burial handed over
    }
    // Taken after the optional first burial, so for a link buried before this is its record, and
    // the later comparison proves that no second record replaced it.
    notes::INote* before = link->Note;
    std::vector<notes::INote*> released;
    notes::Bury(*link, [&](notes::INote* window) { released.push_back(window); });
    if (c.released) {
      ASSERT_EQ(released, std::vector<notes::INote*>{middle});
      ASSERT_NE(link->Note, middle);
      EXPECT_TRUE(notes::IsBuried(*link->Note));
      EXPECT_TRUE(notes::IsTombstone(*link->Note));
      EXPECT_FALSE(link->Note->Visible());
      EXPECT_EQ(link->Note->LineCount(), 1);
      EXPECT_EQ(link->Note->Line(0), "<deleted>");
      EXPECT_EQ(link->Note->Left(), 5);
      EXPECT_EQ(link->Note->Top(), 6);
      EXPECT_EQ(link->Note->Width(), 70);
      EXPECT_EQ(link->Note->Height(), 80);
      EXPECT_FALSE(link->Note->StayOnTop());
      // Erased before the window is deleted, so that made holds just A and C for the checks of the
      // neighbours below.
      b.made.erase(b.made.begin() + 1);
      delete middle;
    } else {
      EXPECT_TRUE(released.empty());
      EXPECT_EQ(link->Note, before);
    }
    // The chain is as it was: same links, same order, same head.
    EXPECT_EQ(b.head->Older, link);
    EXPECT_EQ(link->Newer, b.head);
    EXPECT_EQ(link->Older->Older, nullptr);
    EXPECT_EQ(b.made.front()->name, "A");
    EXPECT_EQ(link->Older->Note, b.made.front());
    EXPECT_EQ(b.head->Note, b.made.back());
  }
}

TEST(Bury, ARecordNeverChangesAndTheRulesPassItOver) {
  FakeNote deleted;
  deleted.caption = "<deleted>";
  deleted.visible = true;  // even one that is still shown is never shown again
  notes::TTombstone record(deleted);
  record.SetCaption("Pinlet");
  record.SetVisible(true);
  // Each setter is given something other than what the record holds, so one that took effect would
  // show in the checks below.
  record.SetStayOnTop(false);
  record.SetLeft(1);
  record.SetTop(2);
  record.SetWidth(3);
  record.SetHeight(4);
  record.AddLine("more");
  notes::Visualizza(&record, false, true);
  EXPECT_EQ(record.Caption(), "<deleted>");
  EXPECT_FALSE(record.Visible());
  EXPECT_TRUE(record.StayOnTop());
  EXPECT_EQ(record.Left(), 21);
  EXPECT_EQ(record.Top(), 52);
  EXPECT_EQ(record.Width(), 122);
  EXPECT_EQ(record.Height(), 92);
  EXPECT_EQ(record.LineCount(), 1);
  // The caption alone makes a tombstone, but only the record that replaces the window counts as
  // buried; this window was never replaced.
  EXPECT_FALSE(notes::IsBuried(deleted));
}

TEST(Bury, LinkOfFindsTheLinkHoldingANote) {
  Board b;
  EXPECT_EQ(notes::LinkOf(b.head, nullptr), nullptr);
  FakeNote* a = b.Add("A");
  FakeNote* bb = b.Add("B");
  EXPECT_EQ(notes::LinkOf(b.head, a), b.head->Older);
  EXPECT_EQ(notes::LinkOf(b.head, bb), b.head);
  FakeNote stranger;
  // A note outside the chain gives null, as the empty register did above.
  EXPECT_EQ(notes::LinkOf(b.head, &stranger), nullptr);
}

TEST(Bury, ARegisterOfRecordsIsAllVisibleAndShowsNothing) {
  Board b;
  for (const char* name : {"A", "B"}) {
    FakeNote* n = b.Add(name);
    n->caption = "<deleted>";
  }
  // Burying during the walk works because only the note in the visited link is exchanged; the link
  // and its neighbours stay where they are.
  notes::WalkOldestFirst(b.head, [&](PNoteLink l) {
    notes::Bury(*l, [&](notes::INote* window) {
      // Looked up by pointer, since each erase shifts the positions of the notes that remain.
      b.made.erase(std::find(b.made.begin(), b.made.end(), window));
      delete window;
    });
  });
  EXPECT_TRUE(b.made.empty());
  // The records report themselves as not visible, yet they do not count as hidden notes, because
  // only live notes matter here.
  EXPECT_TRUE(notes::TuttiVisibili(b.head));
  EXPECT_EQ(notes::NewestShown(b.head), nullptr);
}

}  // namespace
