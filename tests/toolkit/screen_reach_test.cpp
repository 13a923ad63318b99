// Which window places the user can reach on the displays there are, and where
// one out of reach is brought.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/ScreenReach.h"

namespace {

using tk::TRect;

const std::vector<TRect> kSmall{{0, 0, 1024, 768}};
// A second display to the right of the first, taller, a little lower.
const std::vector<TRect> kTwo{{0, 0, 1024, 768}, {1024, 100, 2944, 1300}};

// A window 122 wide and 92 high: a quarter of it is 30.5 across and 23 down, and the rows near an
// edge are chosen around that.
TRect Note(int left, int top) { return {left, top, left + 122, top + 92}; }

struct ReachCase {
  const char* what;
  std::vector<TRect> displays;
  TRect window;
  bool reachable;
  int left, top;  // where it is shown
};

TEST(ScreenReachTest, PlacesAndWhereTheyAreShown) {
  // With 31 of 122 columns showing (left 993) a window is reachable, with 30 (left 994) it is not.
  // One out of reach moves only as far as it must: left 3000 becomes 1024 - 122 = 902, top 2000
  // becomes 768 - 92 = 676, and a coordinate that already fits stays. One wider than the display
  // goes to its left edge, 0, not to 1024 - 1500 = -476. With no displays the window stays put.
  const ReachCase cases[] = {
      {"on the display", kSmall, Note(400, 300), true, 400, 300},
      {"pushed partly off the left edge", kSmall, Note(-40, 100), true, -40, 100},
      {"pushed partly off the top edge", kSmall, Note(100, -40), true, 100, -40},
      {"a quarter showing at the right", kSmall, Note(1024 - 31, 100), true, 993, 100},
      {"less than a quarter showing at the right", kSmall, Note(1024 - 30, 100), false, 902, 100},
      {"made on a bigger display", kSmall, Note(3000, 300), false, 902, 300},
      {"far below and right", kSmall, Note(3000, 2000), false, 902, 676},
      {"far up and left", kSmall, Note(-3000, -2000), false, 0, 0},
      {"below the display, otherwise on it", kSmall, Note(500, 760), false, 500, 676},
      {"on the second display", kTwo, Note(2000, 1100), true, 2000, 1100},
      {"across both displays", kTwo, Note(980, 300), true, 980, 300},
      {"right of the second display", kTwo, Note(5000, 500), false, 2822, 500},
      {"partly above the second display", kTwo, Note(2000, 80), true, 2000, 80},
      {"out of reach above the second display", kTwo, Note(2000, -80), false, 2000, 100},
      {"no display known", {}, Note(3000, 300), true, 3000, 300},
      {"wider than the display", kSmall, {3000, 10, 4500, 100}, false, 0, 10},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tk::Reachable(c.window, c.displays), c.reachable);
    const tk::TPoint at = tk::WithinReach(c.window, c.displays);
    EXPECT_EQ(at.X, c.left);
    EXPECT_EQ(at.Y, c.top);
    // WithinReach gives only a corner, so the window's size is added back. The new place must
    // itself pass Reachable, or a window just brought back would count as lost again.
    if (!c.displays.empty()) {
      const TRect shown{at.X, at.Y, at.X + c.window.Right - c.window.Left, at.Y + c.window.Bottom - c.window.Top};
      EXPECT_TRUE(tk::Reachable(shown, c.displays));
    }
  }
}

TEST(ScreenReachTest, TheDefaultDisplayIsThePrimaryAtTheOrigin) {
  struct Primary : tk::IScreen {
    int Width() override { return 800; }
    int Height() override { return 600; }
  } screen;
  // The struct overrides the size alone, so this list comes from IScreen's own Displays().
  const std::vector<TRect> displays = screen.Displays();
  ASSERT_EQ(displays.size(), 1u);
  EXPECT_EQ(displays[0].Left, 0);
  EXPECT_EQ(displays[0].Top, 0);
  EXPECT_EQ(displays[0].Right, 800);
  EXPECT_EQ(displays[0].Bottom, 600);
}

}  // namespace
