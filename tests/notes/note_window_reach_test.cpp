// A note whose stored place lies out of reach of every display (an arrangement
// made on a bigger or a second display) is shown where it can be reached, and
// keeps its place for the store until it is moved.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "notes/UFoglio.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Platform.h"

using notes::TTFoglio;

namespace {

// One display of 1024 x 768, or the ones a test gives.
struct FakeScreen : tk::IScreen {
  std::vector<tk::TRect> displays{{0, 0, 1024, 768}};
  int Width() override { return displays[0].Right; }
  int Height() override { return displays[0].Bottom; }
  std::vector<tk::TRect> Displays() override { return displays; }
};

class NoteReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = &tk::Screen();
    tk::SetScreen(&screen);
    owner = std::make_unique<tk::TComponent>(nullptr);
  }
  void TearDown() override {
    owner.reset();
    tk::SetScreen(saved);
  }
  // A note placed as the store's loading places it, then shown.
  TTFoglio* Shown(int left, int top) {
    auto* note = new TTFoglio(owner.get());
    notes::INote& n = *note;
    n.SetHeight(92);
    n.SetWidth(122);
    n.SetTop(top);
    n.SetLeft(left);
    n.SetVisible(true);
    probe::ProcessEvents();
    return note;
  }
  // Where the window stands, as against what the note gives the store.
  static tk::TPoint Window(TTFoglio& note) { return {note.tk::TForm::Left(), note.tk::TForm::Top()}; }

  FakeScreen screen;
  tk::IScreen* saved = nullptr;
  std::unique_ptr<tk::TComponent> owner;
};

TEST_F(NoteReachTest, AnUnreachablePlaceIsShownOnTheDisplayAndKeptForTheStore) {
  TTFoglio* note = Shown(3000, 300);
  EXPECT_EQ(Window(*note).X, 1024 - 122);
  EXPECT_EQ(Window(*note).Y, 300);
  const notes::INote& n = *note;
  EXPECT_EQ(n.Left(), 3000);
  EXPECT_EQ(n.Top(), 300);
  // Hidden and shown again (Close All, Show All): still the stored place.
  note->SetVisible(false);
  note->SetVisible(true);
  probe::ProcessEvents();
  EXPECT_EQ(Window(*note).X, 1024 - 122);
  EXPECT_EQ(n.Left(), 3000);
}

// The tray's new note and the store's loading show a note first and place it
// afterwards, the top before the left.
TEST_F(NoteReachTest, ANoteShownFirstAndPlacedAfterwardsIsBroughtWithinReach) {
  auto* note = new TTFoglio(owner.get());
  notes::INote& n = *note;
  n.SetVisible(true);
  n.SetHeight(92);
  n.SetWidth(122);
  n.SetTop(2000);
  n.SetLeft(500);
  probe::ProcessEvents();
  EXPECT_EQ(Window(*note).X, 500);
  EXPECT_EQ(Window(*note).Y, 768 - 92);
  EXPECT_EQ(n.Left(), 500);
  EXPECT_EQ(n.Top(), 2000);
}

TEST_F(NoteReachTest, MovingItFromWhereItWasShownMakesTheNewPlaceItsOwn) {
  TTFoglio* note = Shown(3000, 2000);
  EXPECT_EQ(Window(*note).X, 902);
  EXPECT_EQ(Window(*note).Y, 676);
  // The user's move reaches the window, not the note's own setters.
  note->tk::TForm::SetBounds(500, 200, 122, 92);
  const notes::INote& n = *note;
  EXPECT_EQ(n.Left(), 500);
  EXPECT_EQ(n.Top(), 200);
  note->SetVisible(false);
  note->SetVisible(true);
  EXPECT_EQ(n.Left(), 500);
}

TEST_F(NoteReachTest, ANewPlaceGivenByTheProgramIsTheNotesOwn) {
  TTFoglio* note = Shown(3000, 300);
  notes::INote& n = *note;
  n.SetLeft(40);
  EXPECT_EQ(n.Left(), 40);
  EXPECT_EQ(n.Top(), 300);
  EXPECT_EQ(Window(*note).X, 40);
}

TEST_F(NoteReachTest, AReachablePlaceIsLeftAsItIs) {
  for (const tk::TPoint at : {tk::TPoint{-40, 100}, tk::TPoint{100, -40}, tk::TPoint{400, 300}}) {
    TTFoglio* note = Shown(at.X, at.Y);
    EXPECT_EQ(Window(*note).X, at.X);
    EXPECT_EQ(Window(*note).Y, at.Y);
    EXPECT_EQ(static_cast<notes::INote&>(*note).Left(), at.X);
  }
}

TEST_F(NoteReachTest, APlaceOnASecondDisplayIsReachableThere) {
  screen.displays.push_back({1024, 0, 2944, 1080});
  TTFoglio* onSecond = Shown(2500, 900);
  EXPECT_EQ(Window(*onSecond).X, 2500);
  EXPECT_EQ(Window(*onSecond).Y, 900);
  TTFoglio* beyond = Shown(4000, 900);
  EXPECT_EQ(Window(*beyond).X, 2944 - 122);
  EXPECT_EQ(Window(*beyond).Y, 900);
  EXPECT_EQ(static_cast<notes::INote&>(*beyond).Left(), 4000);
}

}  // namespace
