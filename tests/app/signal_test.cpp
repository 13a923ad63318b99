// The end of the user's work by a signal runs the same shut-down as "Exit".
#include "PinletFixture.h"

#include <csignal>

#include <unistd.h>

#include "toolkit/Backend.h"
#include "toolkit/Timer.h"

namespace {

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
  if (tk::Application->Terminated()) GTEST_SKIP() << "the loop already ended in this process; run one test per process (ctest does)";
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
  if (tk::Application->Terminated()) GTEST_SKIP() << "the loop already ended in this process; run one test per process (ctest does)";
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

INSTANTIATE_TEST_SUITE_P(TermIntHup, SignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP");
                         });

}  // namespace
