// TTimer on the Qt backend, where a window shown before the loop runs reaches
// the screen only once the loop runs (X11).
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace {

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

}  // namespace
