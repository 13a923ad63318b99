// The backend's displays, on both backends: the primary one first, of the
// size the screen reports, each a rectangle with room in it.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/Platform.h"

namespace {

TEST(ScreenTest, ThePrimaryDisplayComesFirstWithTheScreensSize) {
  ASSERT_TRUE(tk::HasScreen());
  const std::vector<tk::TRect> displays = tk::Screen().Displays();
  ASSERT_FALSE(displays.empty());
  EXPECT_EQ(displays[0].Right - displays[0].Left, tk::Screen().Width());
  EXPECT_EQ(displays[0].Bottom - displays[0].Top, tk::Screen().Height());
  for (const tk::TRect& d : displays) {
    EXPECT_GT(d.Right, d.Left);
    EXPECT_GT(d.Bottom, d.Top);
  }
}

}  // namespace
