// TTimer on the Qt backend.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "ErrorBoxes.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace {

TEST(TimerTest, RunsFromItsMakingThroughTheLoop) {
  tk::TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  int ticks = 0;
  tk::TObject* sender = nullptr;
  timer.OnTimer = [&](tk::TObject* s) {
    ++ticks;
    sender = s;
  };
  timer.SetInterval(10);
  EXPECT_EQ(ticks, 0);  // only through the loop
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(sender, &timer);
  timer.SetEnabled(false);
  probe::ProcessEvents(5);
  const int stopped = ticks;
  probe::ProcessEvents(60);
  EXPECT_EQ(ticks, stopped);
}

TEST(TimerTest, AnIntervalOfZeroStopsIt) {
  tk::TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) { ++ticks; };
  timer.SetInterval(0);
  probe::ProcessEvents(50);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(timer.Enabled());
}

// When the first tick comes, after a change made 150 ms into a 200 ms count.
qint64 FirstTickAfter(void (*change)(tk::TTimer&)) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(200);
  QElapsedTimer clock;
  clock.start();
  qint64 at = -1;
  timer.OnTimer = [&](tk::TObject*) {
    if (at < 0) at = clock.elapsed();
  };
  probe::ProcessEvents(150);
  change(timer);
  probe::ProcessUntil([&] { return at >= 0; }, 2000);
  return at;
}

TEST(TimerTest, ChangingTheIntervalRestartsTheCount) {
  const qint64 at = FirstTickAfter([](tk::TTimer& t) { t.SetInterval(201); });
  EXPECT_GE(at, 340);  // about 150 + 201, not 200
}

TEST(TimerTest, EnablingARunningTimerDoesNotRestartIt) {
  const qint64 at = FirstTickAfter([](tk::TTimer& t) { t.SetEnabled(true); });
  EXPECT_GE(at, 195);
  EXPECT_LT(at, 330);  // about 200, not 350
}

TEST(TimerTest, SettingTheSameIntervalDoesNotRestartIt) {
  const qint64 at = FirstTickAfter([](tk::TTimer& t) { t.SetInterval(200); });
  EXPECT_LT(at, 330);
}

// A window shown before the loop runs reaches the screen late (the loop is
// kept from running for 150 ms here, as a busy window manager delays the map):
// a running timer counts its interval again from the window's arrival.
TEST(TimerTest, ATimerCountsFromTheArrivalOfAWindowShownBeforeTheLoop) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(100);
  QElapsedTimer clock;
  clock.start();
  qint64 at = -1;
  timer.OnTimer = [&](tk::TObject*) {
    if (at < 0) at = clock.elapsed();
  };
  tk::TForm splash(nullptr);
  splash.Show();
  while (clock.elapsed() < 150) {
  }
  ASSERT_TRUE(probe::ProcessUntil([&] { return at >= 0; }, 2000));
  EXPECT_GE(at, 245);  // 150 + 100 from the arrival, not the overdue tick at 150
  EXPECT_LT(at, 600);
}

TEST(TimerTest, ATimerFreedByItsOwnHandlerStops) {
  auto* timer = new tk::TTimer(nullptr);
  timer->SetInterval(5);
  int ticks = 0;
  timer->OnTimer = [&](tk::TObject* s) {
    ++ticks;
    delete static_cast<tk::TTimer*>(s);
  };
  ASSERT_TRUE(probe::ProcessUntil([&] { return ticks == 1; }));
  probe::ProcessEvents(40);
  EXPECT_EQ(ticks, 1);
}

TEST(TimerTest, AFailingHandlerKeepsTheTimerRunning) {
  tk::TTimer timer(nullptr);
  timer.SetInterval(5);
  int ticks = 0;
  timer.OnTimer = [&](tk::TObject*) {
    ++ticks;
    throw std::runtime_error("tick failed");
  };
  ErrorBoxes().shown.clear();
  EXPECT_TRUE(probe::ProcessUntil([&] { return ticks >= 2; }));
  ASSERT_GE(ErrorBoxes().shown.size(), 2u);
  EXPECT_EQ(ErrorBoxes().shown[0].text, "tick failed.");
}

}  // namespace
