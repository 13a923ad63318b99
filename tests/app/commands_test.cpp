// The tray's clicks and the tray menu's commands.
#include "PinletFixture.h"
#include "app/AutoSave.h"
#include "notes/UFoglio.h"
#include "store/StoreOps.h"

namespace {

// The note number counts from 1 over the notes made in the test; the loaded ones are not counted.
struct CascadeRow {
  int note;
  int left;
  int top;
};

// Left and top each grow by 10 a note and wrap to 50 on their own, left once past 600 and top once
// past 400. Note 37 is at 31 + 36 * 10 = 391 both ways; note 38 would be at 401, which left may
// use but top may not, so it lands at (401, 50). Note 58 would have left 601 and gets 50, while
// its top goes on to 250. The two stored notes do not shift the start.
TEST_F(PinletTest, TheCascadeStartsAt31WhateverWasLoadedAndWraps) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  StartAndLoad();
  const std::vector<CascadeRow> rows = {{1, 31, 31},   {2, 41, 41},   {37, 391, 391}, {38, 401, 50},
                                        {39, 411, 60}, {57, 591, 240}, {58, 50, 250},  {59, 60, 260},
                                        // 400 and 600 themselves are still used; one past them wraps.
                                        {73, 200, 400}, {74, 210, 50}, {113, 600, 80}, {114, 50, 90}};
  std::vector<notes::INote*> made;
  for (int i = 1; i <= 114; ++i) {
    pinlet->New1Click(nullptr);
    // The newest note is at the head of the register, so it is picked up there after each command.
    made.push_back(pinlet->Head()->Note);
  }
  for (const CascadeRow& r : rows) {
    EXPECT_EQ(made[r.note - 1]->Left(), r.left) << "note " << r.note;
    EXPECT_EQ(made[r.note - 1]->Top(), r.top) << "note " << r.note;
  }
}

TEST_F(PinletTest, ALeftClickMakesAShownNoteOnTop) {
  StartAndLoad();
  LeftClick();
  ASSERT_EQ(NotesOldestFirst().size(), 1u);
  notes::INote* n = pinlet->Head()->Note;
  EXPECT_TRUE(n->Visible());
  EXPECT_TRUE(n->StayOnTop());
  EXPECT_EQ(n->Caption(), "Pinlet");
  EXPECT_EQ(n->Width(), 122);
  EXPECT_EQ(n->Height(), 92);
}

TEST_F(PinletTest, RightAndMiddlePressesMakeNoNoteAndADoubleClickMakesOne) {
  StartAndLoad();
  // Stands in for the real popup, so that the right press records which menu was asked for.
  fakes::FakePopupPresenter presenter;
  tk::SetPopupPresenter(&presenter);
  for (tk::LPARAM m : {tk::WM_RBUTTONDOWN, tk::WM_RBUTTONUP, tk::WM_MBUTTONDOWN, tk::WM_MBUTTONUP})
    Tray(m);
  EXPECT_TRUE(NotesOldestFirst().empty());
  ASSERT_EQ(presenter.shown.size(), 1u) << "the right press opens the tray menu";
  EXPECT_EQ(presenter.shown[0].menu, pinlet->PopupMenu1);
  // The four messages of one double click: the second press arrives as WM_LBUTTONDBLCLK and must
  // not make a second note.
  for (tk::LPARAM m : {tk::WM_LBUTTONDOWN, tk::WM_LBUTTONUP, tk::WM_LBUTTONDBLCLK, tk::WM_LBUTTONUP})
    Tray(m);
  EXPECT_EQ(NotesOldestFirst().size(), 1u);
  // The presenter is a local of this test, so it has to be unset before it goes out of scope.
  tk::SetPopupPresenter(nullptr);
}

TEST_F(PinletTest, TheTrayMenuHasItsItemsInOrder) {
  // Start without waiting for the load is enough: the menu is complete before the stored notes are
  // in.
  ASSERT_NE(Start(), nullptr);
  auto captions = [](tk::TMenuItem& parent) {
    std::vector<std::string> out;
    for (int i = 0; i < parent.Count(); ++i) out.push_back(parent.Items(i)->Caption());
    return out;
  };
  EXPECT_EQ(captions(pinlet->PopupMenu1->Items()),
            (std::vector<std::string>{"New", "Show All", "Close All", "About", "Options", "-", "Exit"}));
  EXPECT_EQ(captions(*pinlet->Options1), (std::vector<std::string>{"Always on top", "Show on StartUp",
                                                                   "Show all when add", "Delete All Pinlet"}));
}

TEST_F(PinletTest, ShowAllWhenAddShowsHiddenNotesFirstOnlyWhenOn) {
  for (bool showAllWhenAdd : {true, false}) {
    SCOPED_TRACE(showAllWhenAdd);
    // to_string turns the bool into "1" or "0", the form the store uses. OnStart=0 brings the
    // loaded notes in hidden, so a Show All run by the new note can be seen.
    home.WriteStore(StoreWith(2, "OnStart=0\nShowAllWhenAdd=" + std::to_string(showAllWhenAdd) + "\n"));
    StartAndLoad();
    auto loaded = NotesOldestFirst();
    pinlet->New1Click(nullptr);
    EXPECT_TRUE(pinlet->Head()->Note->Visible()) << "the new note is shown whatever the flags";
    for (auto* n : loaded) EXPECT_EQ(n->Visible(), showAllWhenAdd);
    // A Show All also turns the ShowNotes flag on; with the option off, the flag stays as
    // OnStart=0 left it.
    EXPECT_EQ(pinlet->ShowNotes(), showAllWhenAdd);
    if (!showAllWhenAdd) {
      // The display rules then apply the flag again: the new note hides.
      pinlet->Alwaysontop1->Click();
      EXPECT_FALSE(pinlet->Head()->Note->Visible());
    }
    // Each round ends its program here, since the next one writes a new store and starts again.
    Exit();
  }
}

TEST_F(PinletTest, CloseAllThenShowAllLeavesTombstonesHidden) {
  StartAndLoad();
  for (int i = 0; i < 3; ++i) pinlet->New1Click(nullptr);
  auto notes = NotesOldestFirst();
  // Setting the caption alone makes the middle note a tombstone while its window still exists, so
  // Show All has a window it could wrongly bring back.
  notes[1]->SetCaption(notes::kDeletedCaption);
  pinlet->CloseAll1->Click();
  EXPECT_FALSE(pinlet->ShowNotes());
  for (auto* n : notes) EXPECT_FALSE(n->Visible());
  for (auto* n : notes) EXPECT_TRUE(n->StayOnTop()) << "Close All leaves styles alone";
  pinlet->OpenAll1->Click();
  EXPECT_TRUE(notes[0]->Visible());
  EXPECT_FALSE(notes[1]->Visible());
  EXPECT_TRUE(notes[2]->Visible());
}

TEST_F(PinletTest, DeleteAllThenALeftPressRunsNoShowAll) {
  home.WriteStore(StoreWith(2, "OnStart=0\n"));
  StartAndLoad();
  pinlet->DeleteAllPinlet1->Click();
  // Still walks both notes: a deleted note stays in the register, hidden and with the deleted
  // caption, and only LiveNotes leaves it out.
  for (auto* n : NotesOldestFirst()) {
    EXPECT_EQ(n->Caption(), notes::kDeletedCaption);
    EXPECT_FALSE(n->Visible());
  }
  LeftClick();
  EXPECT_FALSE(pinlet->ShowNotes()) << "no live note was hidden, so no Show All ran";
  EXPECT_EQ(LiveNotes().size(), 1u);
  Exit();
  // Two stored notes deleted and one made leave a count of 1, as tombstones are not written.
  EXPECT_NE(home.ReadStoreText().find("file=1"), std::string::npos);
}

TEST_F(PinletTest, DeletedNotesGiveBackTheirWindowsAndKeepTheirPlaceInTheRegister) {
  home.WriteStore(StoreWith(4, "OnStart=1\n"));
  StartAndLoad();
  // Taken after the load, so that the later counts differ only by the windows of deleted notes.
  const auto windows = tk::TForm::Forms().size();
  auto notes = NotesOldestFirst();
  ASSERT_EQ(notes.size(), 4u);
  // The second note by its own Exit, then the rest by Delete All but one
  // made again first.
  auto* second = dynamic_cast<notes::TTFoglio*>(notes[1]);
  ASSERT_NE(second, nullptr);
  second->Exit1->Click();
  // The window goes only while the loop runs, not within the click, so the count has to be waited
  // for.
  ASSERT_TRUE(RunUntil([&] { return tk::TForm::Forms().size() == windows - 1; }));
  // The register is read again and the old pointer to the second note is not used any more,
  // because its window is gone. The other three entries must still be the very same objects.
  auto after = NotesOldestFirst();
  ASSERT_EQ(after.size(), 4u) << "the link stays";
  EXPECT_TRUE(notes::IsBuried(*after[1]));
  for (int i : {0, 2, 3}) EXPECT_EQ(after[static_cast<size_t>(i)], notes[static_cast<size_t>(i)]);
  Exit();
  const std::string stored = home.ReadStoreText();
  EXPECT_NE(stored.find("file=3"), std::string::npos);
  // Sections are numbered over the notes written: with the second of four gone, the text n3 moves
  // from section 3 to section 2.
  EXPECT_NE(stored.find("[2]\nline=1\n0=n3\n"), std::string::npos) << stored;

  // A second run on the store just written, now with three notes, checks the same for Delete All.
  StartAndLoad();
  const auto shown = tk::TForm::Forms().size();
  pinlet->DeleteAllPinlet1->Click();
  ASSERT_TRUE(RunUntil([&] { return tk::TForm::Forms().size() == shown - 3; }));
  for (notes::INote* n : NotesOldestFirst()) EXPECT_TRUE(notes::IsBuried(*n));
  EXPECT_EQ(NotesOldestFirst().size(), 3u);
  pinlet->New1->Click();
  EXPECT_EQ(LiveNotes().size(), 1u);
  Exit();
  EXPECT_NE(home.ReadStoreText().find("file=1"), std::string::npos);
}

// No note is made beyond what a store can be read back with, whether the
// stored notes are in already or still to come after the press; the user is
// told, and once a note is deleted there is room for one again.
TEST_F(PinletTest, NoNoteIsMadeBeyondTheNotesAStoreHolds) {
  const int limit = store::kMaxNotes;
  // Both orders are needed: a press before the load must already allow for the stored notes still
  // to come, or the total would end above the limit.
  for (const bool pressBeforeLoad : {false, true}) {
    SCOPED_TRACE(pressBeforeLoad ? "pressed before the load" : "pressed after the load");
    boxes.shown.clear();
    shell.requests.clear();  // the tray icon is this run's
    home.WriteStore(StoreWith(limit, "OnStart=0\nShowAllWhenAdd=0\n"));
    ASSERT_NE(Start(), nullptr);
    if (pressBeforeLoad) {
      ASSERT_FALSE(pinlet->StoredNotesLoaded());
    } else {
      // The long timeout is for loading a store filled to the limit.
      ASSERT_TRUE(RunUntil([&] { return pinlet->StoredNotesLoaded(); }, 60000));
    }
    // Two ways to ask for a note, the tray and the menu command. Both are refused with a box of
    // their own, hence the two boxes expected below.
    LeftClick();
    pinlet->New1Click(nullptr);
    ASSERT_TRUE(RunUntil([&] { return pinlet->StoredNotesLoaded() && !about::AboutBox; }, 60000));
    ASSERT_EQ(LiveNotes().size(), static_cast<std::size_t>(limit));
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& box : boxes.shown) EXPECT_EQ(box.text, store::NoRoomText());

    // Deleting the first note frees one place; the click after it must then succeed without a
    // third box.
    static_cast<notes::TTFoglio*>(LiveNotes().front())->Exit1->Click();
    LeftClick();
    EXPECT_EQ(LiveNotes().size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(boxes.shown.size(), 2u) << "a note is made once there is room";
    pinlet->Head()->Note->AddLine("the last one");
    Exit();
    const std::string stored = home.ReadStoreText();
    EXPECT_EQ(stored.rfind("[boot]\nfile=" + std::to_string(limit) + "\n", 0), 0u) << stored.substr(0, 40);
    // The notes after the deleted one move up a section, so the note made last takes the section
    // numbered with the limit itself.
    EXPECT_NE(stored.find("[" + std::to_string(limit) + "]\nline=1\n0=the last one\n"), std::string::npos);
  }
}

// The heap gives back a deleted window's memory after the command, and again
// once the save after it is written (which frees the copy it replaced); a
// save with nothing deleted before it asks nothing.
TEST_F(PinletTest, ADeleteGivesMemoryBackAndOnceMoreAfterTheSaveThatFollows) {
  home.WriteStore(StoreWith(3, "OnStart=1\n"));
  StartAndLoad();
  app::TAutoSave& save = pinlet->AutoSave();
  // Call it right after a command: it notes how many saves have begun and waits for a further one
  // to begin and finish. The outcome is then collected here, so that the count of give-backs is
  // read after it was dealt with.
  auto written = [&] {
    const int begun = save.SavesBegun();
    if (!RunUntil([&] { return save.SavesBegun() > begun && !save.Saving(); })) return false;
    save.CollectOutcome();
    return true;
  };
  // An ASSERT in a lambda leaves only the lambda; the test itself goes on to the checks in the
  // loop.
  auto deleteOne = [&] {
    auto* note = dynamic_cast<notes::TTFoglio*>(LiveNotes().front());
    ASSERT_NE(note, nullptr);
    note->Exit1->Click();
  };
  struct Step {
    const char* what;
    std::function<void()> command;
    // Running totals since the start of the test, not amounts per step. The first delete takes the
    // count from 0 to 1 and its save to 2; the new note after it leaves it at 2. Delete All then
    // removes four notes but adds just one, giving 3, and its save makes it 4.
    int afterCommand, afterSave;
  };
  const Step steps[] = {
      {"a new note", [&] { pinlet->New1->Click(); }, 0, 0},
      {"a note's own delete", deleteOne, 1, 2},
      {"another new note", [&] { pinlet->New1->Click(); }, 2, 2},
      {"Delete All", [&] { pinlet->DeleteAllPinlet1->Click(); }, 3, 4},
  };
  // The steps build on each other's notes and totals, so they cannot be reordered without new
  // numbers.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.command();
    EXPECT_EQ(memory.giveBacks, step.afterCommand);
    ASSERT_TRUE(written());
    EXPECT_EQ(memory.giveBacks, step.afterSave);
  }
  Exit();
}

TEST_F(PinletTest, AlwaysOnTopTwiceRestoresFlagCheckAndStyles) {
  StartAndLoad();
  pinlet->New1Click(nullptr);
  pinlet->New1Click(nullptr);
  pinlet->Alwaysontop1->Click();
  EXPECT_FALSE(pinlet->OnTop());
  EXPECT_FALSE(pinlet->Alwaysontop1->Checked());
  // Changing the style must not hide a note on the way, so visibility is checked after both
  // clicks.
  for (auto* n : LiveNotes()) {
    EXPECT_FALSE(n->StayOnTop());
    EXPECT_TRUE(n->Visible());
  }
  pinlet->Alwaysontop1->Click();
  EXPECT_TRUE(pinlet->OnTop());
  EXPECT_TRUE(pinlet->Alwaysontop1->Checked());
  for (auto* n : LiveNotes()) {
    EXPECT_TRUE(n->StayOnTop());
    EXPECT_TRUE(n->Visible());
  }
}

TEST_F(PinletTest, TheTwoStartUpOptionsChangeNothingOnTheScreen) {
  StartAndLoad();
  pinlet->New1Click(nullptr);
  notes::INote* n = pinlet->Head()->Note;
  // Both options are on without a store, so one click on each turns it off. The flag and the check
  // mark have to change together, while the note that is already shown keeps its visibility and
  // style.
  pinlet->ShowonStartUp1->Click();
  pinlet->Showallwhenadd1->Click();
  EXPECT_FALSE(pinlet->OnStart());
  EXPECT_FALSE(pinlet->ShowonStartUp1->Checked());
  EXPECT_FALSE(pinlet->ShowAllWhenAdd());
  EXPECT_FALSE(pinlet->Showallwhenadd1->Checked());
  EXPECT_TRUE(n->Visible());
  EXPECT_TRUE(n->StayOnTop());
}

}  // namespace
