// Where the two windows appear: centred on the primary display at the first
// showing, (display - window) div 2 truncated, a negative result raised to 0,
// the size kept.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

#include "AboutFixture.h"
#include "ModalDriver.h"
#include "QtProbe.h"
#include "about/AboutDialog.h"
#include "about/SplashWindow.h"

namespace about_tests {
namespace {

struct Placement {
  const char* what;
  int displayWidth, displayHeight;
  int splashLeft, splashTop;  // the splash window is 298 x 177
  int dialogLeft, dialogTop;  // the About dialog is 296 x 213
};

const Placement kPlacements[] = {
    {"common display", 1024, 768, 363, 295, 364, 277},
    {"odd sizes round down", 1025, 769, 363, 296, 364, 278},
    {"wide display", 1920, 1080, 811, 451, 812, 433},
    {"display exactly the splash's size", 298, 177, 0, 0, 1, 0},
    {"one pixel narrower than the splash", 297, 1000, 0, 411, 0, 393},
    {"narrower than both windows", 100, 800, 0, 311, 0, 293},
    {"lower than both windows", 1920, 150, 811, 0, 812, 0},
    {"smaller than both windows", 200, 100, 0, 0, 0, 0},
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.what; }

class PlacementTest : public WindowTest, public ::testing::WithParamInterface<Placement> {
 protected:
  tk::TForm owner{nullptr};
};

TEST_P(PlacementTest, SplashWindowIsCentredAndKeepsItsSize) {
  const Placement& p = GetParam();
  Display().width = p.displayWidth;
  Display().height = p.displayHeight;
  std::unique_ptr<about::TAboutBox> box(new about::TAboutBox(&owner));
  box->SetVisible(true);
  EXPECT_EQ(box->Left(), p.splashLeft);
  EXPECT_EQ(box->Top(), p.splashTop);
  EXPECT_EQ(box->Width(), 298);
  EXPECT_EQ(box->Height(), 177);
  // The window system was told the same place.
  EXPECT_EQ(WidgetOf(*box)->geometry(), QRect(p.splashLeft, p.splashTop, 298, 177));
}

TEST_P(PlacementTest, AboutDialogIsCentredWhileShownModally) {
  const Placement& p = GetParam();
  Display().width = p.displayWidth;
  Display().height = p.displayHeight;
  std::unique_ptr<about::TAboutBox1> dialog(new about::TAboutBox1(&owner));
  QRect seen;
  Later look(1, [&] {
    seen = WidgetOf(*dialog)->geometry();
    dialog->Button1->Click();
  });
  Watchdog dog(*dialog);
  EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
  EXPECT_EQ(seen, QRect(p.dialogLeft, p.dialogTop, 296, 213));
  EXPECT_EQ(dialog->Width(), 296);
  EXPECT_EQ(dialog->Height(), 213);
}

INSTANTIATE_TEST_SUITE_P(Displays, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const ::testing::TestParamInfo<Placement>& paramInfo) {
                           std::string name;
                           for (const char* c = paramInfo.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

class FirstShowingTest : public WindowTest {
 protected:
  tk::TForm owner{nullptr};
};

// Only the first showing centres; a window moved after it stays where it was put.
TEST_F(FirstShowingTest, SplashWindowShownAgainStaysWhereItWasMoved) {
  std::unique_ptr<about::TAboutBox> box(new about::TAboutBox(&owner));
  box->SetVisible(true);
  ASSERT_EQ(box->Left(), 363);
  box->SetLeft(10);
  box->SetTop(20);
  box->SetVisible(false);
  Display().width = 1600;
  box->SetVisible(true);
  EXPECT_EQ(box->Left(), 10);
  EXPECT_EQ(box->Top(), 20);
}

// Each About command makes a new dialog, so each one is centred again, on the
// display as it is then, wherever the last one was moved to.
TEST_F(FirstShowingTest, EveryNewAboutDialogIsCentred) {
  struct Round {
    int displayWidth, displayHeight, left, top;
  };
  const Round rounds[] = {{1024, 768, 364, 277}, {1024, 768, 364, 277}, {640, 480, 172, 133}};
  for (const Round& r : rounds) {
    Display().width = r.displayWidth;
    Display().height = r.displayHeight;
    about::AboutBox1 = new about::TAboutBox1(&owner);
    about::TAboutBox1* dialog = about::AboutBox1;
    QRect seen;
    Later act(1, [&] {
      seen = WidgetOf(*dialog)->geometry();
      dialog->SetBounds(5, 6, dialog->Width(), dialog->Height());  // the user moves it
      dialog->Button1->Click();
    });
    Watchdog dog(*dialog);
    EXPECT_EQ(dialog->ShowModal(), tk::mrCancel);
    EXPECT_EQ(seen, QRect(r.left, r.top, 296, 213));
    EXPECT_FALSE(dialog->Visible());
    delete dialog;
    EXPECT_EQ(about::AboutBox1, nullptr);
  }
}

}  // namespace
}  // namespace about_tests
