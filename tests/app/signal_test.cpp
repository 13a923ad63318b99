// The end of the user's work by a signal runs the same shut-down as "Exit".
#include "PinletFixture.h"

#include <csignal>
#include <thread>
#include <utility>

#include <unistd.h>

#include "toolkit/Backend.h"
#include "toolkit/Timer.h"

namespace {

// Each test runs the loop to its end, which happens once per process.
constexpr const char* kLoopEnded = "the loop already ended in this process: run one test per process";

// What the loop saw when the signal's notice arrived.
bool gSignalled = false;
bool gSplashUpAtSignal = false;

class SignalTest : public PinletTest, public ::testing::WithParamInterface<int> {
 protected:
  // Sends the signal to the whole process from inside the loop, then runs the
  // loop as the entry does; true when the loop ended by itself.
  bool RunLoopAndSignal(int signal, int afterMs) {
    gSignalled = false;
    tk::WatchTermination([] {
      gSignalled = true;
      gSplashUpAtSignal = about::AboutBox != nullptr;
      tk::Application->Terminate();
    });
    tk::TTimer sender(nullptr);
    sender.SetInterval(afterMs);
    sender.OnTimer = [&](tk::TObject*) {
      sender.SetEnabled(false);
      kill(getpid(), signal);
    };
    tk::TTimer watchdog(nullptr);  // a loop that ignores the signal fails, not hangs
    bool timedOut = false;
    watchdog.SetInterval(5000);
    watchdog.OnTimer = [&](tk::TObject*) {
      timedOut = true;
      tk::Application->Terminate();
    };
    tk::Application->Run();
    return gSignalled && !timedOut;
  }
};

TEST_P(SignalTest, AfterStartUpTheStoreIsWrittenAsForExit) {
  ASSERT_FALSE(tk::Application->Terminated()) << kLoopEnded;
  StartAndLoad();
  pinlet->New1Click(nullptr);
  pinlet->Head()->Note->AddLine("kept");
  ASSERT_TRUE(RunLoopAndSignal(GetParam(), 20));
  Exit();
  const std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("file=1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("0=kept\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ShowAllWhenAdd=1"), std::string::npos) << ini;
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_P(SignalTest, DuringTheSplashTheStoredNotesSurvive) {
  ASSERT_FALSE(tk::Application->Terminated()) << kLoopEnded;
  home.WriteStore(StoreWith(2, "OnStart=1\n"));
  ASSERT_NE(Start(), nullptr);
  ASSERT_NE(about::AboutBox, nullptr) << "the splash is still up";
  ASSERT_TRUE(RunLoopAndSignal(GetParam(), 1));
  EXPECT_TRUE(gSplashUpAtSignal);
  EXPECT_FALSE(pinlet->StoredNotesLoaded());
  Exit();
  const std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("file=2\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("0=n1\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("0=n2\n"), std::string::npos) << ini;
}

// Every catchable signal whose default would end the program.
const std::pair<int, const char*> kEndingSignals[] = {
    {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
    {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGPWR, "SIGPWR"},
    {SIGXCPU, "SIGXCPU"}, {SIGVTALRM, "SIGVTALRM"}};

std::string SignalName(int signal) {
  for (const auto& [number, name] : kEndingSignals)
    if (number == signal) return name;
  return std::to_string(signal);
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                                           SIGPWR, SIGXCPU, SIGVTALRM),
                         [](const auto& paramInfo) { return SignalName(paramInfo.param); });

// A signal while the stored notes are being shown is taken between two of
// them: the rest are loaded for the save but not shown, and nothing is lost.
class StartUpSignalTest : public PinletTest {};

TEST_F(StartUpSignalTest, ASignalDuringTheLoadIsTakenBeforeEveryNoteIsShown) {
  ASSERT_FALSE(tk::Application->Terminated()) << kLoopEnded;
  constexpr int kNotes = 400;
  home.WriteStore(StoreWith(kNotes, "OnStart=1\n"));
  int shownAtSignal = -1;
  tk::WatchTermination([&] {
    if (shownAtSignal < 0) {
      shownAtSignal = 0;
      for (tk::TForm* form : tk::TForm::Forms())
        if (form->Visible() && form->Caption() == "Pinlet") ++shownAtSignal;
    }
    tk::Application->Terminate();
  });
  ASSERT_NE(Start(), nullptr);
  // The signal comes from outside the loop, as soon as the first note is made.
  std::thread sender([&] {
    while (tk::TForm::Forms().size() < 4) std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(getpid(), SIGTERM);
  });
  tk::TTimer watchdog(nullptr);
  watchdog.SetInterval(20000);
  watchdog.OnTimer = [&](tk::TObject*) { tk::Application->Terminate(); };
  tk::Application->Run();
  sender.join();
  ASSERT_GE(shownAtSignal, 0) << "the signal was not taken";
  EXPECT_LT(shownAtSignal, kNotes / 2) << "taken only after the notes were shown";
  EXPECT_EQ(static_cast<int>(LiveNotes().size()), kNotes);
  Exit();
  const std::string ini = home.ReadStoreText();
  EXPECT_NE(ini.find("file=" + std::to_string(kNotes) + "\n"), std::string::npos);
  EXPECT_NE(ini.find("0=n" + std::to_string(kNotes) + "\n"), std::string::npos);
  EXPECT_NE(ini.find("Visible=1"), std::string::npos);
}

}  // namespace
