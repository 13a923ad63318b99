// The Qt backend's show scheduler on plain widgets: when a shown window is
// mapped, what is pending until then, and which window is activated.
#include <gtest/gtest.h>

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "support/ToolkitProbe.h"
#include "toolkit/qt/QtShowScheduler.h"

namespace {

// The scheduler with a mapping that records which window it mapped, where the
// window was then and which window it was to go directly below; the program's
// end is asked for after `endAfter` mappings.
struct Recorded {
  struct Mapping {
    QWidget* window;
    QRect geometry;
    QWidget* above = nullptr;
    bool operator==(const Mapping&) const = default;
  };
  std::vector<Mapping> mapped;
  size_t endAfter = SIZE_MAX;
  tk::qt::ShowScheduler shows{{
      [this](QWidget* w, QWidget* above) {
        mapped.push_back({w, w->geometry(), above});
        w->show();
      },
      [this] { return mapped.size() >= endAfter; },
  }};
};

// A window placed where the mappings can tell it.
struct Window : QWidget {
  explicit Window(int left) { setGeometry(left, 40, 120, 90); }
};

// Runs `handler` from a running loop, then the loop on until `done` holds.
void RunInTheLoop(const std::function<void()>& handler, const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, handler);
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(1);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);  // a mapping that never comes
  loop.exec();
}

TEST(ShowSchedulerTest, BeforeTheLoopRunsAShownWindowIsMappedAtOnce) {
  Recorded r;
  Window window(10);
  r.shows.Show(&window);
  EXPECT_EQ(r.mapped, (std::vector<Recorded::Mapping>{{&window, QRect(10, 40, 120, 90)}}));
  EXPECT_FALSE(r.shows.Pending(&window));
  EXPECT_TRUE(window.isVisible());
}

TEST(ShowSchedulerTest, AWindowShownByAHandlerIsPendingUntilTheHandlerIsDoneThenMappedOnce) {
  Recorded r;
  Window placed(10), second(20), hiddenAgain(30), shownTwice(40), modal(50);
  auto destroyed = std::make_unique<Window>(60);
  size_t mappedInTheHandler = SIZE_MAX;
  bool pendingInTheHandler = false, hiddenAgainPending = true, modalPending = true;
  RunInTheLoop(
      [&] {
        r.shows.Show(&placed);
        pendingInTheHandler = r.shows.Pending(&placed) && !placed.isVisible();
        placed.setGeometry(200, 150, 130, 90);
        r.shows.Show(&second);
        r.shows.Show(&hiddenAgain);
        r.shows.Cancel(&hiddenAgain);
        hiddenAgainPending = r.shows.Pending(&hiddenAgain);
        r.shows.Show(destroyed.get());
        destroyed.reset();
        r.shows.Show(&shownTwice);
        r.shows.Show(&shownTwice);
        mappedInTheHandler = r.mapped.size();
        // Mapped now, and not again at the end of the turn.
        r.shows.Show(&modal);
        r.shows.MapNow(&modal);
        modalPending = r.shows.Pending(&modal);
      },
      [&] { return r.mapped.size() >= 4; });
  probe::ProcessEvents(10);
  EXPECT_TRUE(pendingInTheHandler);
  EXPECT_FALSE(hiddenAgainPending);
  EXPECT_FALSE(modalPending);
  EXPECT_EQ(mappedInTheHandler, 0u);
  // The turn's windows top first, each below the one before: stacked as shown.
  EXPECT_EQ(r.mapped, (std::vector<Recorded::Mapping>{{&modal, QRect(50, 40, 120, 90)},
                                                      {&shownTwice, QRect(40, 40, 120, 90)},
                                                      {&second, QRect(20, 40, 120, 90), &shownTwice},
                                                      {&placed, QRect(200, 150, 130, 90), &second}}));
  for (const QWidget* w : std::vector<const QWidget*>{&placed, &second, &hiddenAgain, &shownTwice, &modal})
    EXPECT_FALSE(r.shows.Pending(w));
  EXPECT_FALSE(hiddenAgain.isVisible());
}

TEST(ShowSchedulerTest, AnEndAskedForWhileMappingLeavesTheRestUnmapped) {
  Recorded r;
  r.endAfter = 1;
  Window rest(10), last(20);
  RunInTheLoop(
      [&] {
        r.shows.Show(&rest);
        r.shows.Show(&last);
      },
      [&] { return !r.mapped.empty(); });
  probe::ProcessEvents(10);
  EXPECT_EQ(r.mapped, (std::vector<Recorded::Mapping>{{&last, QRect(20, 40, 120, 90)}}));
  EXPECT_FALSE(rest.isVisible());
  EXPECT_TRUE(r.shows.Pending(&rest)) << "it was shown and never hidden";
}

TEST(ShowSchedulerTest, WindowsOnTheScreenAlreadyComeBackFirstInTheOrderShownThenTheNewOnesOnTop) {
  Recorded r;
  Window onScreen(10), hiddenFirst(20), onScreenToo(30), hiddenLast(40);
  onScreen.show();
  onScreenToo.show();
  RunInTheLoop(
      [&] {
        for (QWidget* w : std::vector<QWidget*>{&onScreen, &hiddenFirst, &onScreenToo, &hiddenLast})
          r.shows.Show(w);
      },
      [&] { return r.mapped.size() >= 4; });
  EXPECT_EQ(r.mapped, (std::vector<Recorded::Mapping>{{&onScreen, QRect(10, 40, 120, 90)},
                                                      {&onScreenToo, QRect(30, 40, 120, 90)},
                                                      {&hiddenLast, QRect(40, 40, 120, 90)},
                                                      {&hiddenFirst, QRect(20, 40, 120, 90), &hiddenLast}}));
}

TEST(ShowSchedulerTest, ManyWindowsShownInATurnAreAllMappedEachBelowTheOneMappedBefore) {
  Recorded r;
  std::vector<std::unique_ptr<Window>> windows;
  for (int i = 0; i < 250; ++i) windows.push_back(std::make_unique<Window>(i));
  RunInTheLoop(
      [&] {
        for (auto& w : windows) r.shows.Show(w.get());
      },
      [&] { return r.mapped.size() >= windows.size(); });
  ASSERT_EQ(r.mapped.size(), windows.size());
  for (size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    const Window* expected = windows[windows.size() - 1 - i].get();
    EXPECT_EQ(r.mapped[i].window, expected);
    EXPECT_EQ(r.mapped[i].above, i == 0 ? nullptr : r.mapped[i - 1].window);
    EXPECT_TRUE(expected->isVisible());
    EXPECT_FALSE(r.shows.Pending(expected));
  }
}

// How often a window was activated.
struct ActivationCount : QObject {
  explicit ActivationCount(QWidget& w) { w.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++count;
    return false;
  }
  int count = 0;
};

TEST(ShowSchedulerTest, OfTheWindowsActivatedInATurnOnlyTheLastIsActivatedIfStillShown) {
  Recorded r;
  QWidget first, last, hidden, before;
  for (QWidget* w : {&first, &last, &hidden, &before}) r.shows.Show(w);
  hidden.hide();
  before.activateWindow();
  ASSERT_TRUE(probe::ProcessUntil([&] { return before.isActiveWindow(); }));
  ActivationCount firstActivations(first), lastActivations(last), hiddenActivations(hidden);

  // The last one is hidden: none is activated, not the one before it either.
  RunInTheLoop(
      [&] {
        r.shows.Activate(&first);
        r.shows.Activate(&hidden);
      },
      [] { return true; });
  // The last one is shown: it alone is activated.
  RunInTheLoop(
      [&] {
        r.shows.Activate(&first);
        r.shows.Activate(&last);
      },
      [&] { return last.isActiveWindow(); });
  EXPECT_TRUE(last.isActiveWindow());
  EXPECT_EQ(lastActivations.count, 1);
  EXPECT_EQ(firstActivations.count, 0);
  EXPECT_EQ(hiddenActivations.count, 0);
}

}  // namespace
