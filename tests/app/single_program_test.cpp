// One program per store, with a recording guard: what a start does with the
// guard's answers, and when the running program acts on a later start's request.
#include <memory>

#include "PinletFixture.h"
#include "app/SingleProgram.h"
#include "support/FakeInstanceGuard.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace {

using tk::TInstanceRequest;

// One scripted start: the answers the guard gives to each claim and send, then the result, the
// calls in order and the number of waits they must lead to. A list shorter than the calls made
// keeps giving its last answer, so a lone `false` in `claims` refuses all four claims of the last
// case.
struct StartCase {
  const char* what;
  std::deque<bool> claims;
  std::deque<bool> sends;
  app::TStart result;
  std::vector<std::string> calls;
  int waits;
};

TEST(ClaimOrHandOver, TakesTheGuardOrHandsTheRequestOverAndTriesAgainMeanwhile) {
  const std::vector<StartCase> cases = {
      {"the first start", {true}, {true}, app::TStart::First, {"Claim"}, 0},
      {"a later start", {false}, {true}, app::TStart::HandedOver, {"Claim", "Send NewNote"}, 0},
      {"the holder opens its channel late",
       {false},
       {false, false, true},
       app::TStart::HandedOver,
       {"Claim", "Send NewNote", "Claim", "Send NewNote", "Claim", "Send NewNote"},
       2},
      {"the holder ends meanwhile",
       {false, false, true},
       {false},
       app::TStart::First,
       {"Claim", "Send NewNote", "Claim", "Send NewNote", "Claim"},
       2},
      {"the holder never answers",
       {false},
       {false},
       app::TStart::NoAnswer,
       {"Claim", "Send NewNote", "Claim", "Send NewNote", "Claim", "Send NewNote", "Claim", "Send NewNote"},
       3},
  };
  // A fresh guard for each case, so neither the recorded calls nor the unused answers carry over
  // into the next one.
  for (const StartCase& c : cases) {
    fakes::FakeInstanceGuard guard;
    guard.claims = c.claims;
    guard.sends = c.sends;
    int waits = 0;
    // The wait is only counted, so no time passes. The 4 limits the rounds of claim and send, with
    // a wait between two rounds but none after the last: a holder that never answers costs 4
    // claims, 4 sends and 3 waits. Each round claims again first, which is how a start becomes the
    // first one when the holder has ended.
    EXPECT_EQ(app::ClaimOrHandOver(guard, TInstanceRequest::NewNote, [&] { ++waits; }, 4), c.result) << c.what;
    EXPECT_EQ(guard.calls, c.calls) << c.what;
    EXPECT_EQ(waits, c.waits) << c.what;
  }
}

TEST(ClaimOrHandOver, TheLineOnStandardErrorNamesWhatWasAsked) {
  EXPECT_EQ(app::HandedOverText(TInstanceRequest::ShowAll),
            "vimo-pinlet: already running for this store; it was asked to show all notes\n");
  EXPECT_EQ(app::HandedOverText(TInstanceRequest::NewNote),
            "vimo-pinlet: already running for this store; it was asked for a new note\n");
}

class PendingRequestsTest : public PinletTest {
 protected:
  // The program's wiring of the guard to the requests, as the entry makes it.
  void Listen() {
    // Built on `*pinlet`, so a test calls this only after the main window has been started.
    requests = std::make_unique<app::TPendingRequests>(*pinlet);
    guard.Listen([this](TInstanceRequest r) { requests->Add(r); });
  }
  void TearDown() override {
    // The guard's callback reaches through `requests`, so listening stops before that is reset;
    // the reset comes before the base teardown because the object was built on the main window.
    guard.StopListening();
    requests.reset();
    PinletTest::TearDown();
  }
  int Shown() const {
    int n = 0;
    for (notes::INote* note : LiveNotes()) n += note->Visible() ? 1 : 0;
    return n;
  }

  fakes::FakeInstanceGuard guard;
  std::unique_ptr<app::TPendingRequests> requests;
};

TEST_F(PendingRequestsTest, ShowAllShowsTheHiddenNotesAsTheMenuCommandDoes) {
  home.WriteStore(StoreWith(3, "OnStart=0\n"));
  StartAndLoad();
  Listen();
  ASSERT_EQ(Shown(), 0);
  // No loop runs between the delivery and the checks: with the notes loaded and nothing modal
  // open, the request is acted on at once.
  guard.Deliver(TInstanceRequest::ShowAll);
  EXPECT_EQ(Shown(), 3);
  EXPECT_TRUE(pinlet->ShowNotes());
  EXPECT_EQ(requests->Waiting(), 0u);
}

TEST_F(PendingRequestsTest, ANewNoteIsMadeAsALeftClickMakesItShowingHiddenNotesFirst) {
  home.WriteStore(StoreWith(2, "OnStart=0\nShowAllWhenAdd=1\n"));
  StartAndLoad();
  Listen();
  guard.Deliver(TInstanceRequest::NewNote);
  guard.Deliver(TInstanceRequest::NewNote);
  ASSERT_EQ(LiveNotes().size(), 4u);
  EXPECT_EQ(Shown(), 4) << "with ShowAllWhenAdd the hidden notes come first";
  const std::vector<notes::INote*> notes = LiveNotes();
  // The two stored notes are the oldest, at 0 and 1, so the new ones are 2 and 3. Each new note is
  // placed 10 further right and down than the one before: 31, then 41.
  EXPECT_EQ(notes[2]->Left(), 31);
  EXPECT_EQ(notes[2]->Top(), 31);
  EXPECT_EQ(notes[3]->Left(), 41);
  EXPECT_EQ(notes[3]->Top(), 41);
  EXPECT_EQ(notes[3]->Caption(), "Pinlet");
}

TEST_F(PendingRequestsTest, ARequestBeforeTheStoredNotesAreLoadedWaitsForThem) {
  home.WriteStore(StoreWith(2, "OnStart=0\n"));
  ASSERT_NE(Start(), nullptr);
  Listen();
  ASSERT_FALSE(pinlet->StoredNotesLoaded());
  guard.Deliver(TInstanceRequest::NewNote);
  EXPECT_TRUE(NotesOldestFirst().empty()) << "nothing is made before the load";
  EXPECT_EQ(requests->Waiting(), 1u);
  ASSERT_TRUE(RunUntil([&] { return LiveNotes().size() == 3; }));
  // The new note is the newest: made after the stored ones were loaded.
  EXPECT_EQ(LiveNotes()[2]->Left(), 31);
  // Each stored note has a line of text, so an empty one at the end is the requested note.
  EXPECT_EQ(LiveNotes()[2]->LineCount(), 0);
}

TEST_F(PendingRequestsTest, ARequestWhileAMessageBoxIsOpenRunsAfterItCloses) {
  home.WriteStore(StoreWith(2, "OnStart=0\n"));
  StartAndLoad();
  Listen();
  // Calls `whileOpen` from within `Show`, so the code there runs while the caller is still held by
  // the box.
  struct BoxThatWaits : fakes::FakeMessageBoxes {
    std::function<void()> whileOpen;
    void Show(const std::string& text, const std::string& caption, tk::TMessageKind kind) override {
      FakeMessageBoxes::Show(text, caption, kind);
      if (whileOpen) whileOpen();
    }
  } box;
  tk::SetMessageBoxes(&box);
  int shownInside = -1;
  std::size_t waitingInside = 0;
  box.whileOpen = [&] {
    guard.Deliver(TInstanceRequest::ShowAll);
    RunFor(300);  // the box's own loop, with the retry timer running in it
    shownInside = Shown();
    waitingInside = requests->Waiting();
  };
  tk::Application->ShowMessage("a box");
  // `box` is local to this test, so the fixture's own boxes are put back before it goes.
  tk::SetMessageBoxes(&boxes);
  EXPECT_EQ(shownInside, 0) << "Show All ran inside the box";
  EXPECT_EQ(waitingInside, 1u);
  // The request is left to the loop once the box has closed, so the result has to be waited for.
  EXPECT_TRUE(RunUntil([&] { return Shown() == 2; }));
  EXPECT_EQ(requests->Waiting(), 0u);
}

TEST_F(PendingRequestsTest, ARequestWhileAModalWindowIsOpenRunsAfterItCloses) {
  home.WriteStore(StoreWith(2, "OnStart=0\n"));
  StartAndLoad();
  Listen();
  auto dialog = std::make_unique<tk::TForm>(pinlet);
  tk::TTimer inside(nullptr);
  inside.SetInterval(20);
  int shownInside = -1;
  int ticks = 0;
  inside.OnTimer = [&](tk::TObject*) {
    // Only the first tick delivers; the later ones give the request time to be acted on too early,
    // and the fifteenth counts the notes and closes the dialog.
    if (++ticks == 1) guard.Deliver(TInstanceRequest::NewNote);
    if (ticks < 15) return;  // 300 ms of the modal loop
    inside.SetEnabled(false);
    shownInside = static_cast<int>(LiveNotes().size());
    dialog->SetModalResult(tk::mrCancel);
  };
  // Holds the test here until the timer sets the modal result. `shownInside` starts at -1, so a
  // dialog closed any other way fails the check below.
  dialog->ShowModal();
  EXPECT_EQ(shownInside, 2) << "the new note was made inside the modal showing";
  ASSERT_TRUE(RunUntil([&] { return LiveNotes().size() == 3; }));
  EXPECT_TRUE(LiveNotes()[2]->Visible());
}

}  // namespace
