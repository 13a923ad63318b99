// Saving while the program runs: after a change the store is written once the
// user pauses, and at the latest three seconds after the first change while
// the typing goes on; nothing is written when nothing changed; the file is the
// one Exit would write; a failing save shows one box and keeps the old store.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "PinletFixture.h"
#include "app/AutoSave.h"
#include "app/SaveSchedule.h"
#include "notes/UFoglio.h"
#include "store/FakeStoreHost.h"
#include "store/IniDocument.h"
#include "store/StoreOps.h"
#include "store/StoreSnapshot.h"
#include "store/StoreRefusal.h"
#include "support/ToolkitProbe.h"

namespace {

using TMillis = app::TSaveSchedule::TMillis;

// ---- the rule alone, on a clock of the test's

// Drives the schedule as the timer does, a step at a time; the moments the
// saves began.
std::vector<TMillis> SavesWhileTyping(TMillis typingUntil, TMillis keyEvery, TMillis runUntil) {
  app::TSaveSchedule schedule;
  std::vector<TMillis> saves;
  for (TMillis now = 0; now <= runUntil; now += 10) {
    if (now <= typingUntil && now % keyEvery == 0) schedule.Change(now);
    if (schedule.Due(now)) {
      saves.push_back(now);
      schedule.Taken(now);
    }
  }
  return saves;
}

TEST(SaveScheduleTest, ASecondOfQuietAfterAChangeMakesTheSaveDue) {
  app::TSaveSchedule schedule;
  EXPECT_FALSE(schedule.Pending());
  schedule.Change(5000);
  EXPECT_FALSE(schedule.Due(5999));
  EXPECT_TRUE(schedule.Due(6000));
  schedule.Change(5500);  // a later key moves the moment on
  EXPECT_FALSE(schedule.Due(6400));
  EXPECT_TRUE(schedule.Due(6500));
  schedule.Taken(6500);
  EXPECT_FALSE(schedule.Pending());
  EXPECT_FALSE(schedule.Due(100000));
}

TEST(SaveScheduleTest, TenSecondsOfTypingSaveAtLeastEveryThreeSecondsAndOnceAfter) {
  // A key every 100 ms for ten seconds, then quiet.
  const std::vector<TMillis> saves = SavesWhileTyping(10000, 100, 15000);
  ASSERT_GE(saves.size(), 4u);
  EXPECT_LE(saves.front(), 3000);
  for (std::size_t i = 1; i < saves.size(); ++i) EXPECT_LE(saves[i] - saves[i - 1], 3000) << i;
  // The last key's change is saved a second after it.
  EXPECT_EQ(saves.back(), 11000);
  EXPECT_EQ(SavesWhileTyping(-1, 100, 15000).size(), 0u) << "no change, no save";
}

// ---- the saver on the real timer and worker, with the clock of the test

class AutoSaveClockTest : public PinletTest {};

TEST_F(AutoSaveClockTest, TypingForTenSecondsWritesTheStoreAtLeastEveryThreeSeconds) {
  fakes::FakeStoreHost host;
  fakes::FakeNote& note = host.Add({"start"});
  TMillis now = 0;
  app::TAutoSave saver(host, [&] { return now; });
  saver.Start();
  std::vector<TMillis> written;
  std::string last = "start";
  for (now = 0; now <= 12000; now += 100) {
    if (now < 10000) {
      note.lines = {"typed " + std::to_string(now)};
      saver.Changed();
    }
    saver.SaveIfDue();
    ASSERT_TRUE(RunUntil([&] { return !saver.Saving(); }));
    saver.CollectOutcome();
    const std::string ini = home.ReadStoreText();
    const auto at = ini.find("0=typed ");
    if (at != std::string::npos) {
      const std::string seen = ini.substr(at + 2, ini.find('\n', at) - at - 2);
      if (seen != last) written.push_back(now), last = seen;
    }
  }
  ASSERT_GE(written.size(), 4u);
  EXPECT_LE(written.front(), 3000);
  for (std::size_t i = 1; i < written.size(); ++i) EXPECT_LE(written[i] - written[i - 1], 3000) << i;
  EXPECT_EQ(last, "typed 9900") << "the last change reached the disk";
  EXPECT_TRUE(boxes.shown.empty());
}

// Room may be made on a full disk without the user typing again: the notes
// that failed to be saved are tried again after a while, without a new box,
// and not at every turn of the loop while the disk stays full.
TEST_F(AutoSaveClockTest, AFailedSaveIsTriedAgainAfterAWhileThoughNothingChanges) {
  constexpr TMillis kNever = -1;
  constexpr TMillis kRetryMs = app::TAutoSave::kRetryMs;
  const struct {
    const char* what;
    TMillis roomAfter;  // after the failure, when room is made
  } cases[] = {
      {"room made at once", 100},
      {"room made later", 2 * kRetryMs + 500},
      {"the disk stays full", kNever},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stored = "[boot]\r\nfile=0\r\n";
    home.WriteStore(stored);
    boxes.shown.clear();
    fakes::FakeStoreHost host;
    fakes::FakeNote& note = host.Add({"start"});
    TMillis now = 0;
    app::TAutoSave saver(host, [&] { return now; });
    saver.Start();
    auto limit = std::make_unique<FileSizeLimit>(stored.size());
    note.lines = {"typed while the disk was full"};
    saver.Changed();
    TMillis failedAt = kNever, writtenAt = kNever;
    std::vector<TMillis> begun;
    for (now = 0; now <= 4 * kRetryMs && writtenAt == kNever; now += 100) {
      if (failedAt != kNever && c.roomAfter != kNever && now >= failedAt + c.roomAfter) limit.reset();
      const int before = saver.SavesBegun();
      saver.SaveIfDue();
      if (saver.SavesBegun() > before) begun.push_back(now);
      ASSERT_TRUE(RunUntil([&] { return !saver.Saving(); }));
      saver.CollectOutcome();
      if (failedAt == kNever && !boxes.shown.empty()) failedAt = now;
      if (home.ReadStoreText().find("0=typed while the disk was full\n") != std::string::npos) writtenAt = now;
    }
    limit.reset();
    ASSERT_NE(failedAt, kNever) << "the first save did not fail";
    EXPECT_EQ(boxes.shown.size(), 1u);
    for (std::size_t i = 1; i < begun.size(); ++i)
      EXPECT_GE(begun[i] - begun[i - 1], kRetryMs) << "tried again too soon, try " << i;
    if (c.roomAfter == kNever) {
      EXPECT_EQ(writtenAt, kNever);
      EXPECT_EQ(home.ReadStore(), stored);
      EXPECT_GE(begun.size(), 3u) << "not tried again while the disk stayed full";
    } else {
      ASSERT_NE(writtenAt, kNever) << "the notes never reached the disk";
      EXPECT_LE(writtenAt, failedAt + c.roomAfter + kRetryMs + 100);
    }
  }
}

// ---- the program

struct FileStamp {
  ino_t inode = 0;
  long long modifiedNs = -1;
  bool operator==(const FileStamp& o) const { return inode == o.inode && modifiedNs == o.modifiedNs; }
};
FileStamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

class AutoSaveTest : public PinletTest {
 protected:
  // A new note from the tray, shown, with `text` typed into it.
  notes::TTFoglio* NewNoteWithTyping(const std::string& text) {
    LeftClick();
    auto* note = dynamic_cast<notes::TTFoglio*>(pinlet->Head()->Note);
    EXPECT_NE(note, nullptr);
    if (!note) return nullptr;
    probe::ProcessEvents(10);
    probe::Type(*note->Memo1, text);
    return note;
  }
  bool StoreHas(const std::string& text, int timeoutMs) {
    return RunUntil([&] { return home.ReadStoreText().find(text) != std::string::npos; }, timeoutMs);
  }
};

TEST_F(AutoSaveTest, AChangeFollowedByASecondOfQuietWritesWhatExitWrites) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  StartAndLoad();
  ASSERT_TRUE(NewNoteWithTyping("typed"));
  const auto typed = std::chrono::steady_clock::now();
  RunFor(700);
  EXPECT_EQ(home.ReadStoreText().find("typed"), std::string::npos) << "saved before the pause";
  ASSERT_TRUE(StoreHas("0=typed\n", 2000));
  EXPECT_GE(std::chrono::steady_clock::now() - typed, std::chrono::milliseconds(950));
  const std::string whileRunning = home.ReadStore();
  Exit();
  EXPECT_EQ(home.ReadStore(), whileRunning) << "the file differs from what Exit writes";
  EXPECT_NE(whileRunning.find("file=3"), std::string::npos) << whileRunning;
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AutoSaveTest, EveryKindOfChangeIsSavedAndTombstonesAreNot) {
  home.WriteStore(StoreWith(3, "OnStart=1\n"));
  StartAndLoad();
  const std::vector<notes::INote*> live = LiveNotes();
  ASSERT_EQ(live.size(), 3u);
  // A move, a resize, a note's own Exit, an option: one save of them all.
  live[0]->SetLeft(333);
  live[1]->SetWidth(177);
  dynamic_cast<notes::TTFoglio&>(*live[2]).Exit1Click(nullptr);
  pinlet->ShowonStartUp1Click(nullptr);
  ASSERT_TRUE(StoreHas("OnStart=0", 2500));
  const std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("file=2\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("left=333\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("width=177\n"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("<deleted>"), std::string::npos) << ini;
  // Close All changes the stored visibility.
  pinlet->CloseAll1Click(nullptr);
  ASSERT_TRUE(StoreHas("Visible=0", 2500));
  const std::string whileRunning = home.ReadStore();
  Exit();
  EXPECT_EQ(home.ReadStore(), whileRunning);
}

// From the second save of a run on, a save passes over the notes whose
// stamps it wrote: one save after another, each kind of change must still
// give the file that a save reading every note writes over it.
TEST_F(AutoSaveTest, SavesInARowWriteEachKindOfChangeAsASaveThatReadsEveryNote) {
  home.WriteStore(StoreWith(4, "OnStart=1\n"));
  StartAndLoad();
  const std::vector<notes::INote*> live = LiveNotes();
  ASSERT_EQ(live.size(), 4u);
  auto& first = dynamic_cast<notes::TTFoglio&>(*live[0]);
  auto& second = dynamic_cast<notes::TTFoglio&>(*live[1]);
  const auto byOtherEditor = [](std::string bytes) {
    // The third note's line, rewritten in the file by hand.
    bytes.replace(bytes.find("0=n3"), 4, "0=by hand");
    return bytes;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<std::string(std::string)> fileEdit;  // another editor's, before the change
  };
  const Step steps[] = {
      {"a note moved", [&] { live[3]->SetTop(77); }, nullptr},
      {"text typed", [&] { probe::Type(*first.Memo1, "typed "); }, nullptr},
      {"a note moved again", [&] { live[1]->SetLeft(333); }, nullptr},
      {"a note resized", [&] { live[2]->SetWidth(177); }, nullptr},
      {"a note made taller", [&] { live[2]->SetHeight(133); }, nullptr},
      {"all hidden", [&] { pinlet->CloseAll1Click(nullptr); }, nullptr},
      {"all shown", [&] { pinlet->OpenAll1Click(nullptr); }, nullptr},
      {"an option", [&] { pinlet->ShowonStartUp1Click(nullptr); }, nullptr},
      {"a note deleted: the ones after it move up a section", [&] { second.Exit1Click(nullptr); }, nullptr},
      {"the file changed by another editor, then a note moved", [&] { live[3]->SetTop(88); }, byOtherEditor},
      {"a line typed into another note",
       [&] {
         auto& third = dynamic_cast<notes::TTFoglio&>(*live[2]);
         probe::PressKey(*third.Memo1, probe::Key::Enter);
         probe::Type(*third.Memo1, "a new line");
       },
       nullptr},
      {"a paragraph typed, wrapped at the note's width",
       [&] { probe::Type(*first.Memo1, " and a paragraph long enough to be wrapped over several lines"); },
       nullptr},
      {"the desktop's font: the paragraph wraps anew", [] { probe::ChangeDesktop(probe::Desktop::SpacedFont); },
       nullptr},
      {"the desktop's font as it was", [] { probe::RestoreDesktop(); }, nullptr},
  };
  struct DesktopAsItWas {
    ~DesktopAsItWas() { probe::RestoreDesktop(); }
  } restore;
  for (const Step& step : steps) {
    if (step.fileEdit) home.WriteStore(step.fileEdit(home.ReadStore()));
    const std::string before = home.ReadStore();
    step.change();
    ASSERT_TRUE(RunUntil([&] { return home.ReadStore() != before && !pinlet->AutoSave().Saving(); }, 4000))
        << "the file stayed as it was after: " << step.what;
    store::TIniDocument full(before);
    store::SaveAllTo(full, *store::TStoreSnapshot::Take(*pinlet));
    EXPECT_EQ(home.ReadStore(), full.Text()) << step.what;
  }
  EXPECT_EQ(home.ReadStoreText().find("by hand"), std::string::npos) << "the note's own text was not written back";
  EXPECT_NE(home.ReadStoreText().find("typed "), std::string::npos) << home.ReadStoreText();
}

TEST_F(AutoSaveTest, NoChangeNoWrite) {
  home.WriteStore(StoreWith(3, "OnStart=1\n"));
  const FileStamp before = StampOf(home.Store());
  ASSERT_GE(before.modifiedNs, 0);
  StartAndLoad();
  RunFor(1600);
  EXPECT_EQ(StampOf(home.Store()), before) << "written with nothing changed";
  EXPECT_EQ(pinlet->AutoSave().SavesBegun(), 0);
  // A change undone before the save: nothing to write either.
  notes::INote* note = LiveNotes().front();
  const int left = note->Left();
  note->SetLeft(left + 5);
  note->SetLeft(left);
  RunFor(1300);
  EXPECT_EQ(StampOf(home.Store()), before);
}

TEST_F(AutoSaveTest, AFailedSaveShowsOneBoxKeepsTheStoreAndIsTriedAgainAtTheNextChange) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  StartAndLoad();
  const std::string stored = home.ReadStore();
  notes::TTFoglio* note = nullptr;
  {
    FileSizeLimit limit(stored.size() + 8);
    note = NewNoteWithTyping("first attempt with enough text to pass the limit");
    ASSERT_TRUE(note);
    ASSERT_TRUE(RunUntil([&] { return !boxes.shown.empty(); }, 2500)) << "no box for the failed save";
    EXPECT_EQ(boxes.shown[0].text, "Unable to write to vimo.ini.");
    EXPECT_EQ(home.ReadStore(), stored);
    // The next change tries again and fails again: no second box.
    probe::Type(*note->Memo1, " more");
    const int begun = pinlet->AutoSave().SavesBegun();
    ASSERT_TRUE(RunUntil([&] { return pinlet->AutoSave().SavesBegun() > begun && !pinlet->AutoSave().Saving(); }, 2500));
    RunFor(100);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(home.ReadStore(), stored);
    // Without a change nothing is tried again at once.
    const int after = pinlet->AutoSave().SavesBegun();
    RunFor(1200);
    EXPECT_EQ(pinlet->AutoSave().SavesBegun(), after);
  }
  probe::Type(*note->Memo1, "!");
  ASSERT_TRUE(StoreHas("more!", 2500));
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(AutoSaveTest, NotesMadeDuringTheSplashAreSavedAfterTheLoad) {
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  ASSERT_NE(Start(), nullptr);
  ASSERT_FALSE(pinlet->StoredNotesLoaded());
  LeftClick();
  ASSERT_TRUE(RunUntil([&] { return pinlet->StoredNotesLoaded() && !about::AboutBox; }));
  ASSERT_TRUE(StoreHas("file=3", 2500));
  const std::string whileRunning = home.ReadStore();
  Exit();
  EXPECT_EQ(home.ReadStore(), whileRunning);
}

// A signal writes the store at once and the loop winds down after it: the
// save after the loop writes again only what changed meanwhile.
TEST_F(AutoSaveTest, TheEndsSaveWritesAgainOnlyWhatChangedSince) {
  StartAndLoad();
  LeftClick();
  notes::INote* note = pinlet->Head()->Note;
  note->AddLine("first");
  pinlet->SaveBeforeEnd();
  ASSERT_NE(home.ReadStoreText().find("0=first\n"), std::string::npos);
  const FileStamp once = StampOf(home.Store());
  pinlet->SaveBeforeEnd();
  EXPECT_EQ(StampOf(home.Store()), once) << "written again with nothing changed";
  auto* window = dynamic_cast<notes::TTFoglio*>(note);
  ASSERT_NE(window, nullptr);
  probe::ProcessEvents(10);
  probe::Type(*window->Memo1, "second");
  RunFor(1300);
  EXPECT_EQ(StampOf(home.Store()), once) << "no save runs while the program ends";
  Exit();
  EXPECT_NE(home.ReadStoreText().find("second"), std::string::npos) << home.ReadStoreText();
}

TEST_F(AutoSaveTest, TheEndWritesTheStoreBeforeTheIconGoes) {
  StartAndLoad();
  ASSERT_TRUE(NewNoteWithTyping("at the end"));
  std::string atIconRemoval;
  // The store as it is when the icon leaves the tray.
  struct Watch : tk::IShell {
    fakes::FakeShell* inner;
    fakes::TempConfigHome* home;
    std::string* seen;
    tk::BOOL NotifyIcon(tk::DWORD message, const tk::NOTIFYICONDATAA& data) override {
      if (message == tk::NIM_DELETE) *seen = home->ReadStoreText();
      return inner->NotifyIcon(message, data);
    }
  } watch;
  watch.inner = &shell;
  watch.home = &home;
  watch.seen = &atIconRemoval;
  tk::SetShell(&watch);
  Exit();
  tk::SetShell(&shell);
  EXPECT_NE(atIconRemoval.find("0=at the end\n"), std::string::npos) << atIconRemoval;
}

}  // namespace

namespace {

TEST_F(AutoSaveTest, ASaveWhileRunningOfAStoreThatCannotBeUsedGoesBesideIt) {
  // More notes than the program can show: the store is refused at start.
  std::string stored = "[boot]\r\nfile=10001\r\n[1]\r\nline=1\r\n0=kept\r\n";
  home.WriteStore(stored);
  StartAndLoad();
  ASSERT_EQ(boxes.shown.size(), 1u);
  ASSERT_NE(store::StoreRefusal(), nullptr);
  const std::string newFile = store::StoreRefusal()->newFile;
  ASSERT_TRUE(NewNoteWithTyping("typed beside"));
  const auto newText = [&] {
    std::ifstream in(newFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  ASSERT_TRUE(RunUntil([&] { return newText().find("0=typed beside") != std::string::npos; }, 3000))
      << "no save while running went to " << newFile;
  EXPECT_EQ(home.ReadStore(), stored);
  Exit();
  EXPECT_EQ(home.ReadStore(), stored);
}

}  // namespace
