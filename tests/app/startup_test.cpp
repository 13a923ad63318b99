// Start-up and shut-down of the main window.
#include "PinletFixture.h"

#include <algorithm>
#include <sstream>
#include <thread>

#include "support/ToolkitProbe.h"
#include "support/qt/HidingOrder.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace {

// Section names of an INI text, in file order.
std::vector<std::string> Sections(const std::string& ini) {
  std::vector<std::string> out;
  std::istringstream lines(ini);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') out.push_back(line.substr(1, line.size() - 2));
  }
  return out;
}

TEST_F(PinletTest, NoStoreChecksTheOptionsAndExitCreatesTheStore) {
  StartAndLoad();
  EXPECT_TRUE(pinlet->Alwaysontop1->Checked());
  EXPECT_TRUE(pinlet->ShowonStartUp1->Checked());
  EXPECT_TRUE(pinlet->Showallwhenadd1->Checked());
  EXPECT_TRUE(NotesOldestFirst().empty());
  EXPECT_EQ(pinlet->NextLeft(), 21);
  EXPECT_EQ(pinlet->NextTop(), 21);
  EXPECT_FALSE(home.StoreExists()) << "nothing is written before the end";
  pinlet->New1Click(nullptr);
  pinlet->New1Click(nullptr);
  Exit();
  std::string ini = home.ReadStoreText();
  EXPECT_EQ(Sections(ini), (std::vector<std::string>{"boot", "1", "2", "Screen"}));
  EXPECT_NE(ini.find("file=2"), std::string::npos);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PinletTest, TheIconIsAddedWithTheTitleAndTheApplicationWindowIsHidden) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(shell.Of(tk::NIM_ADD).size(), 1u);
  EXPECT_STREQ(shell.Of(tk::NIM_ADD)[0].data.szTip, "Vimo Pinlet");
  EXPECT_FALSE(tk::IsWindowVisible(tk::Application->Handle()));
  EXPECT_FALSE(pinlet->Visible());
}

TEST_F(PinletTest, OneSplashDuringStartUpAndNoneAfterProva) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_NE(about::AboutBox, nullptr);
  EXPECT_TRUE(about::AboutBox->Visible());
  EXPECT_TRUE(pinlet->Timer1->Enabled());
  auto splashes = [] {
    int n = 0;
    for (tk::TForm* f : tk::TForm::Forms()) n += dynamic_cast<about::TAboutBox*>(f) != nullptr;
    return n;
  };
  EXPECT_EQ(splashes(), 1);
  ASSERT_TRUE(RunUntil([&] { return about::AboutBox == nullptr; }));
  EXPECT_EQ(splashes(), 0);
  EXPECT_FALSE(pinlet->Timer1->Enabled());
}

TEST_F(PinletTest, ProvaLoadsOnceAndALaterMinimizeShowsNoSplash) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  StartAndLoad();
  ASSERT_EQ(NotesOldestFirst().size(), 2u);
  tk::Application->Minimize();
  EXPECT_EQ(about::AboutBox, nullptr);
  EXPECT_FALSE(pinlet->Timer1->Enabled());
  RunFor(700);
  EXPECT_EQ(NotesOldestFirst().size(), 2u) << "the stored notes are never loaded twice";
}

TEST_F(PinletTest, OnStartZeroLoadsNotesHiddenAndShowAllShowsThem) {
  home.WriteStore(StoreWith(2, "OnStart=0\n"));
  StartAndLoad();
  EXPECT_FALSE(pinlet->ShowNotes());
  EXPECT_FALSE(pinlet->ShowonStartUp1->Checked());
  auto notes = NotesOldestFirst();
  ASSERT_EQ(notes.size(), 2u);
  for (auto* n : notes) EXPECT_FALSE(n->Visible());
  pinlet->OpenAll1->Click();
  for (auto* n : notes) EXPECT_TRUE(n->Visible());
}

TEST_F(PinletTest, VisibleZeroWithOnStartOneShowsTheNotes) {
  home.WriteStore(StoreWith(2, "Visible=0\nOnStart=1\n"));
  StartAndLoad();
  EXPECT_TRUE(pinlet->ShowNotes());
  for (auto* n : NotesOldestFirst()) EXPECT_TRUE(n->Visible());
}

TEST_F(PinletTest, LoadedNotesKeepTheirTextPlaceAndOrder) {
  home.WriteStore(StoreWith(3, ""));
  StartAndLoad();
  auto notes = NotesOldestFirst();
  ASSERT_EQ(notes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(notes[i]->LineCount(), 1);
    EXPECT_EQ(notes[i]->Line(0), "n" + std::to_string(i + 1));
    EXPECT_EQ(notes[i]->Left(), 201 + i);
    EXPECT_EQ(notes[i]->Top(), 101 + i);
    EXPECT_EQ(notes[i]->Width(), 120);
    EXPECT_EQ(notes[i]->Height(), 90);
  }
}

// The main window with the display rules' calls recorded, by each note's first line.
class VisualizzaRecorder : public app::TPinlet {
 public:
  using TPinlet::TPinlet;
  void Visualizza(notes::INote* note) override {
    order.push_back(note->LineCount() > 0 ? note->Line(0) : "");
    TPinlet::Visualizza(note);
  }
  std::vector<std::string> order;
};

TEST_F(PinletTest, ProvaAppliesTheDisplayRulesToEachNoteAsItLoadsThenNewestFirst) {
  home.WriteStore(StoreWith(3, "OnStart=1\n"));
  auto* recorder = new VisualizzaRecorder(tk::Application);
  pinlet = recorder;
  ASSERT_TRUE(RunUntil([&] { return pinlet->StoredNotesLoaded() && !about::AboutBox; }));
  EXPECT_EQ(recorder->order, (std::vector<std::string>{"n1", "n2", "n3", "n3", "n2", "n1"}));
}

TEST_F(PinletTest, ExitStoresOnlyLiveNotesOldestFirstAndTheOptions) {
  StartAndLoad();
  for (int i = 0; i < 3; ++i) pinlet->New1Click(nullptr);
  auto notes = NotesOldestFirst();
  notes[0]->AddLine("first");
  notes[1]->SetCaption(notes::kDeletedCaption);  // as its own "Exit" leaves it
  notes[2]->AddLine("third");
  pinlet->Showallwhenadd1->Click();
  pinlet->CloseAll1->Click();
  Exit();
  std::string ini = home.ReadStoreText();
  EXPECT_EQ(Sections(ini), (std::vector<std::string>{"boot", "1", "2", "Screen"}));
  EXPECT_NE(ini.find("file=2"), std::string::npos);
  EXPECT_NE(ini.find("0=first"), std::string::npos);
  EXPECT_NE(ini.find("0=third"), std::string::npos);
  EXPECT_LT(ini.find("0=first"), ini.find("0=third"));
  EXPECT_NE(ini.find("Visible=0"), std::string::npos);
  EXPECT_NE(ini.find("OnStart=1"), std::string::npos);
  EXPECT_NE(ini.find("OnTop=1"), std::string::npos);
  EXPECT_NE(ini.find("ShowAllWhenAdd=0"), std::string::npos);
}

TEST_F(PinletTest, ExitDuringTheSplashKeepsTheStoredNotesAndTheNewOnes) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  ASSERT_NE(Start(), nullptr);
  ASSERT_NE(about::AboutBox, nullptr);
  LeftClick();  // a note made during the splash
  NotesOldestFirst().front()->AddLine("splash");
  Exit();
  std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("file=3"), std::string::npos) << ini;
  // The note made during the splash is older than every loaded note.
  EXPECT_LT(ini.find("0=splash"), ini.find("0=n1"));
  EXPECT_LT(ini.find("0=n1"), ini.find("0=n2"));
}

TEST_F(PinletTest, TrayRefusedShowsTheErrorAndLeavesTheStoreAlone) {
  const std::string stored = StoreWith(1, "OnStart=1\n");
  home.WriteStore(stored);
  shell.addResult = 0;
  EXPECT_EQ(Start(), nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Cannot create shell notification icon.");
  EXPECT_EQ(boxes.shown[0].caption, "Vimo Pinlet");
  EXPECT_EQ(boxes.shown[0].kind, tk::TMessageKind::Stop);
  EXPECT_EQ(home.ReadStore(), stored);
  EXPECT_EQ(app::Pinlet, nullptr);
}

TEST_F(PinletTest, AFailedSaveShowsTheErrorBoxAndKeepsThePreviousStore) {
  const std::string stored = StoreWith(1, "OnStart=1\n");
  home.WriteStore(stored);
  StartAndLoad();
  pinlet->New1Click(nullptr);
  {
    // The new store, with one note more, is larger than the old one.
    FileSizeLimit limit(stored.size());
    Exit();
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Unable to write to vimo.ini.");
  EXPECT_EQ(boxes.shown[0].kind, tk::TMessageKind::Stop);
  EXPECT_EQ(home.ReadStore(), stored);
}

TEST_F(PinletTest, AFailedSaveOverAFolderShowsTheErrorBoxAndLeavesTheFolder) {
  const std::string stored = StoreWith(1, "OnStart=1\n");
  home.WriteStore(stored);
  StartAndLoad();
  pinlet->New1Click(nullptr);
  // A folder where the store's temporary file would go makes every write fail,
  // even for root: replace the folder's file by a directory of the same name.
  std::filesystem::remove(home.Store());
  std::filesystem::create_directory(home.Store());
  Exit();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Unable to write to vimo.ini.");
  EXPECT_EQ(boxes.shown[0].kind, tk::TMessageKind::Stop);
  EXPECT_TRUE(std::filesystem::is_directory(home.Store()));
}

// The end's save fails, and while its error box is up the user makes room
// or moves what was in the way: the save that follows the box writes the
// notes; a failure that stays is said once.
TEST_F(PinletTest, AnEndsSaveThatFailedIsTriedAgainOnceItsBoxIsClosed) {
  struct Case {
    const char* what;
    bool signal;   // the end comes from a signal, which saves before the loop ends
    bool mended;   // the user mends the cause while the box is up
  };
  const Case cases[] = {
      {"a full disk, room made while the box is up (Exit)", false, true},
      {"a full disk, room made while the box is up (signal)", true, true},
      {"a full disk that stays full (Exit)", false, false},
      {"a full disk that stays full (signal)", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = StoreWith(1, "OnStart=1\n");
    home.WriteStore(stored);
    boxes.shown.clear();
    StartAndLoad();
    pinlet->New1Click(nullptr);
    pinlet->Head()->Note->AddLine("typed");
    RunFor(100);  // the new note's window settles on the screen
    // The new store, with one note more, is larger than the old one.
    auto limit = std::make_unique<FileSizeLimit>(stored.size());
    boxes.whileShown = [&](const fakes::FakeMessageBoxes::Box&) {
      if (c.mended) limit.reset();
    };
    if (c.signal) tk::Dispatch([this] { pinlet->SaveBeforeEnd(); });
    Exit();
    limit.reset();
    boxes.whileShown = nullptr;
    ASSERT_EQ(boxes.shown.size(), 1u) << "the failure was not said, or said again";
    EXPECT_EQ(boxes.shown[0].text, "Unable to write to vimo.ini.");
    if (c.mended) {
      EXPECT_NE(home.ReadStoreText().find("0=typed\n"), std::string::npos)
          << "the notes were lost though the disk had room again:\n" << home.ReadStoreText();
    } else {
      EXPECT_EQ(home.ReadStore(), stored);
    }
  }
}

// Hiding a window may run the program's code (the pick of the next active
// window), which may free other windows: every window left is hidden still.
TEST_F(PinletTest, ExitHidesEveryWindowThoughHidingOneFreesAnother) {
  auto* older = new tk::TForm(nullptr);
  older->Show();
  StartAndLoad();
  auto* active = new tk::TForm(nullptr);
  auto* newer = new tk::TForm(nullptr);
  auto* newest = new tk::TForm(nullptr);
  newer->Show();
  newest->Show();
  active->Show();
  ASSERT_TRUE(RunUntil([&] { return probe::IsActive(*active); }));
  int picks = 0;
  tk::Application->NextActiveForm = [&]() -> tk::TForm* {
    ++picks;
    delete older;  // before `active` in the list of forms
    older = nullptr;
    return nullptr;
  };
  Exit();
  EXPECT_EQ(picks, 1) << "the active window was hidden without a pick";
  EXPECT_FALSE(active->Visible());
  EXPECT_FALSE(newer->Visible()) << "passed over when a window before it went";
  EXPECT_FALSE(newest->Visible());
  delete newest;
  delete newer;
  delete active;
  delete older;
}

// A desktop whose windows are stacked, from the bottom up, in the order a test
// gives; the windows it is not told of are off the screen, below them all.
struct StackedDesktop : tk::IScreen {
  int Width() override { return 1024; }
  int Height() override { return 768; }
  std::vector<tk::TForm*> BottomFirst(const std::vector<tk::TForm*>& forms) override {
    ++asked;
    std::vector<tk::TForm*> out;
    for (tk::TForm* form : forms)
      if (std::find(stack.begin(), stack.end(), form) == stack.end()) out.push_back(form);
    for (tk::TForm* form : stack)
      if (std::find(forms.begin(), forms.end(), form) != forms.end()) out.push_back(form);
    return out;
  }
  std::vector<tk::TForm*> stack;
  int asked = 0;
};

// The end takes the windows down from the bottom of the stack up, whatever
// order the notes were made or raised in: each window taken away costs the X
// server a look at the windows below it.
TEST_F(PinletTest, ExitHidesTheWindowsFromTheBottomOfTheStackUp) {
  // Neither the order the notes were made in nor its reverse, read either way.
  const struct {
    const char* what;
    std::vector<std::size_t> bottomFirst;  // the notes, oldest 0
  } stackings[] = {
      {"the second oldest lowest", {1, 3, 0, 2}},
      {"the newest lowest", {3, 0, 2, 1}},
  };
  for (const auto& stacking : stackings) {
    SCOPED_TRACE(stacking.what);
    home.WriteStore(StoreWith(4, "OnStart=1\nOnTop=1\n"));
    StartAndLoad();
    std::vector<tk::TForm*> notes;
    for (notes::INote* note : LiveNotes()) notes.push_back(dynamic_cast<tk::TForm*>(note));
    ASSERT_EQ(notes.size(), 4u);
    StackedDesktop desktop;
    for (std::size_t i : stacking.bottomFirst) {
      ASSERT_NE(notes[i], nullptr);
      ASSERT_TRUE(notes[i]->Visible());
      desktop.stack.push_back(notes[i]);
    }
    const std::vector<const tk::TForm*> expected(desktop.stack.begin(), desktop.stack.end());
    tk::IScreen& real = tk::Screen();
    tk::SetScreen(&desktop);
    {
      probe::HidingOrder hidden;
      Exit();
      EXPECT_EQ(hidden.forms, expected);
    }
    tk::SetScreen(&real);
    EXPECT_EQ(desktop.asked, 1);
    const std::string ini = home.ReadStoreText();
    EXPECT_NE(ini.find("file=4"), std::string::npos) << ini;
    for (const char* text : {"0=n1\n", "0=n2\n", "0=n3\n", "0=n4\n"})
      EXPECT_NE(ini.find(text), std::string::npos) << text << " is not kept:\n" << ini;
  }
}

// The end stops the start-up timer and the tray icon before its save: what
// the toolkit still delivers while the windows are taken down runs neither
// Prova nor a tray command.
TEST_F(PinletTest, TheEndRunsNoTrayClickAndNoStartUpTimer) {
  {
    StartAndLoad();
    probe::Later(0, [&] { LeftClick(); });
    Exit();
    const std::string ini = home.ReadStoreText();
    EXPECT_NE(ini.find("file=0"), std::string::npos) << "a tray click made a note during the end:\n" << ini;
  }
  {
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(pinlet->Timer1->Enabled());
    int fired = 0;
    pinlet->Timer1->OnTimer = [&, prova = pinlet->Timer1->OnTimer](tk::TObject* sender) {
      ++fired;
      prova(sender);
    };
    // Due by the time the end lets the toolkit run.
    std::this_thread::sleep_for(std::chrono::milliseconds(pinlet->Timer1->Interval() + 100));
    Exit();
    EXPECT_EQ(fired, 0) << "Prova ran during the end";
  }
}

TEST_F(PinletTest, ExitFromTheMenuEndsTheLoop) {
  StartAndLoad();
  EXPECT_FALSE(tk::Application->Terminated());
  pinlet->Exit1->Click();
  EXPECT_TRUE(tk::Application->Terminated());
}

}  // namespace
