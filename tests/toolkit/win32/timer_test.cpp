// TTimer on the thread's timers: ticks come only through the loop, a change of
// the interval starts the count again, enabling a running timer does not.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ErrorBoxes.h"
#include "support/BackendMain.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Timer.h"
#include "toolkit/win32/Win32.h"

namespace {

// Runs a real tk::TTimer against the Win32 message loop. Each test makes a timer, changes it
// through SetInterval or SetEnabled, then lets ProcessEvents or ProcessUntil deliver the ticks to
// OnTimer. Times are checked against bounds, not exact values. The initializer hands over the
// recording message boxes by way of BeforeBackend, so the last test can read from ErrorBoxes()
// what a throwing handler caused.
const bool kBoxes = testsupport::BeforeBackend([] { tk::SetMessageBoxes(&ErrorBoxes()); });

TEST(Win32TimerTest, TicksThroughTheLoopOnlyUntilDisabled) {
  tk::TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  int ticks = 0;
  tk::TObject* sender = nullptr;
  timer.OnTimer = [&](tk::TObject* s) {
    ++ticks;
    sender = s;
  };
  timer.SetInterval(10);
  // Sleep blocks the thread without pumping messages: five intervals pass and no handler may run.
  Sleep(50);
  EXPECT_EQ(ticks, 0);  // nothing without the loop
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(sender, &timer);
  timer.SetEnabled(false);
  const int stopped = ticks;
  probe::ProcessEvents(80);
  EXPECT_EQ(ticks, stopped);
}

TEST(Win32TimerTest, AnIntervalOfZeroStopsIt) {
  tk::TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) { ++ticks; };
  timer.SetInterval(0);
  probe::ProcessEvents(60);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(timer.Enabled());
}

// When the first tick comes, after a change made 150 ms into a 200 ms count.
DWORD FirstTickAfter(void (*change)(tk::TTimer&)) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(200);
  const DWORD start = GetTickCount();
  DWORD at = 0;
  bool ticked = false;
  timer.OnTimer = [&](tk::TObject*) {
    // Only the first tick is timed; a later one must not overwrite it.
    if (!ticked) at = GetTickCount() - start, ticked = true;
  };
  probe::ProcessEvents(150);
  change(timer);
  probe::ProcessUntil([&] { return ticked; }, 2000);
  // Zero stands for no tick within 2000 ms and fails the lower bound of every caller.
  return ticked ? at : 0;
}

TEST(Win32TimerTest, ChangingTheIntervalStartsTheCountAgain) {
  // 201 and not 200, since setting the same interval again keeps the count.
  EXPECT_GE(FirstTickAfter([](tk::TTimer& t) { t.SetInterval(201); }), 330u);  // 150 + 201
}

TEST(Win32TimerTest, EnablingARunningTimerOrSettingItsIntervalAgainKeepsTheCount) {
  const DWORD enabled = FirstTickAfter([](tk::TTimer& t) { t.SetEnabled(true); });
  EXPECT_GE(enabled, 190u);
  EXPECT_LT(enabled, 320u);  // about 200, not 350
  const DWORD same = FirstTickAfter([](tk::TTimer& t) { t.SetInterval(200); });
  EXPECT_GE(same, 190u);
  EXPECT_LT(same, 320u);
}

TEST(Win32TimerTest, ATimerFreedByItsOwnHandlerStops) {
  auto* timer = new tk::TTimer(nullptr);
  timer->SetInterval(5);
  int ticks = 0;
  timer->OnTimer = [&](tk::TObject* s) {
    ++ticks;
    // The timer is freed while it is still calling the handler; 80 ms would otherwise hold many 5
    // ms ticks.
    delete static_cast<tk::TTimer*>(s);
  };
  probe::ProcessEvents(80);
  EXPECT_EQ(ticks, 1);
}

TEST(Win32TimerTest, AFailingHandlerEndsInTheErrorBoxAndTheTimerGoesOn) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) {
    ++ticks;
    throw std::runtime_error("errore in carica");
  };
  ErrorBoxes().shown.clear();
  // A second tick proves that the first exception did not stop the timer.
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  ASSERT_GE(ErrorBoxes().shown.size(), 2u);
  EXPECT_EQ(ErrorBoxes().shown[0].text, "errore in carica.");
  EXPECT_EQ(ErrorBoxes().shown[0].kind, tk::TMessageKind::Stop);
}

}  // namespace
