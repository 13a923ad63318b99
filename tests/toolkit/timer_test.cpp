// TTimer on both backends: ticks come only through the loop, a change of the
// interval starts the count again, enabling a running timer does not.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "ErrorBoxes.h"
#include "support/BackendMain.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Timer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Initialised ahead of the tests for the sake of the call: message boxes then go to ErrorBoxes(),
// where the last test reads them.
const bool kBoxes = testsupport::BeforeBackend([] { tk::SetMessageBoxes(&ErrorBoxes()); });

// Whole milliseconds, the fraction cut off; the steady clock does not jump when the system time is
// set.
long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(TimerTest, RunsFromItsMakingThroughTheLoopOnlyUntilDisabled) {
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
  // Five intervals pass with the thread asleep, so a tick that did not need the loop would show
  // here.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ticks, 0);  // nothing without the loop
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(sender, &timer);
  timer.SetEnabled(false);
  // Counted after the disabling; the 80 ms that follow would hold about eight more ticks.
  const int stopped = ticks;
  probe::ProcessEvents(80);
  EXPECT_EQ(ticks, stopped);
}

TEST(TimerTest, AnIntervalOfZeroStopsIt) {
  tk::TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) { ++ticks; };
  timer.SetInterval(0);
  // Were zero taken as "tick at every turn", ticks would come well within this time. Enabled()
  // stays true: the interval stops the timer, not the flag.
  probe::ProcessEvents(60);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(timer.Enabled());
}

// When the first tick comes, in ms, after a change made 150 ms into a 200 ms
// count; -1 when none came within two seconds.
long long FirstTickAfter(void (*change)(tk::TTimer&)) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(200);
  const Clock::time_point start = Clock::now();
  long long at = -1;
  timer.OnTimer = [&](tk::TObject*) {
    // Only the first tick is noted; later ones must not overwrite it.
    if (at < 0) at = MillisecondsSince(start);
  };
  probe::ProcessEvents(150);
  change(timer);
  // The result is not needed: without a tick `at` stays -1, which fails every lower bound in the
  // table.
  probe::ProcessUntil([&] { return at >= 0; }, 2000);
  return at;
}

TEST(TimerTest, ANewIntervalRestartsTheCountAndNothingElseDoes) {
  struct Case {
    const char* change;
    void (*apply)(tk::TTimer&);
    long long atLeast, below;
  };
  // The bounds part the two outcomes: a restarted count ends near 351, above 340, and one left
  // alone near 200, below 320. The new interval is 201 because setting 200 again does not restart
  // the count.
  const Case cases[] = {
      // about 150 + 201, not 200
      {"a new interval", [](tk::TTimer& t) { t.SetInterval(201); }, 340, 2000},
      // about 200, not 350
      {"enabling it again", [](tk::TTimer& t) { t.SetEnabled(true); }, 195, 320},
      {"the same interval", [](tk::TTimer& t) { t.SetInterval(200); }, 195, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const long long at = FirstTickAfter(c.apply);
    EXPECT_GE(at, c.atLeast);
    EXPECT_LT(at, c.below);
  }
}

TEST(TimerTest, ATimerFreedByItsOwnHandlerStops) {
  auto* timer = new tk::TTimer(nullptr);
  timer->SetInterval(5);
  int ticks = 0;
  timer->OnTimer = [&](tk::TObject* s) {
    ++ticks;
    // The timer dies inside its own tick, so the count is raised first and nothing of the timer or
    // the handler's captures is used afterwards.
    delete static_cast<tk::TTimer*>(s);
  };
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks == 1; }));
  probe::ProcessEvents(80);
  EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, AFailingHandlerEndsInTheErrorBoxAndTheTimerGoesOn) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(5);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) {
    ++ticks;
    throw std::runtime_error("tick failed");
  };
  // The recorder outlives a single test, so it is emptied for shown[0] to be this test's box.
  ErrorBoxes().shown.clear();
  // A second tick shows that the first exception did not stop the timer.
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  ASSERT_GE(ErrorBoxes().shown.size(), 2u);
  // The box shows the exception's text with a full stop added.
  EXPECT_EQ(ErrorBoxes().shown[0].text, "tick failed.");
  EXPECT_EQ(ErrorBoxes().shown[0].kind, tk::TMessageKind::Stop);
}

}  // namespace
