// The splash window as the backend puts it on the screen: its settings, its
// components, and what it draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <cstdio>

#include "AboutFixture.h"
#include "QtProbe.h"
#include "about/Pictures.h"
#include "about/SplashWindow.h"
#include "toolkit/Forms.h"

namespace about_tests {
namespace {

using about::TAboutBox;

struct Box {
  int left, top, width, height;
};
void ExpectBounds(const tk::TControl& c, Box b, const char* name) {
  EXPECT_EQ(c.Left(), b.left) << name;
  EXPECT_EQ(c.Top(), b.top) << name;
  EXPECT_EQ(c.Width(), b.width) << name;
  EXPECT_EQ(c.Height(), b.height) << name;
}

// Colours as 0xRRGGBB, which a failure prints readably.
unsigned At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

class SplashWindowTest : public WindowTest {
 protected:
  // Plays the main window, which owns the splash window.
  tk::TForm owner{nullptr};
};

TEST_F(SplashWindowTest, FormSettings) {
  auto* box = new TAboutBox(&owner);
  EXPECT_EQ(box->Owner(), &owner);
  EXPECT_FALSE(box->Visible()) << "made hidden";
  EXPECT_EQ(box->Caption(), "Vimo Pinlet");
  EXPECT_EQ(box->ClientWidth(), 298);
  EXPECT_EQ(box->ClientHeight(), 177);
  EXPECT_EQ(box->Width(), 298) << "no frame: the client area is the window";
  EXPECT_EQ(box->Height(), 177);
  EXPECT_EQ(box->BorderStyle(), tk::bsNone);
  EXPECT_EQ(box->FormStyle(), tk::fsStayOnTop);
  EXPECT_EQ(box->Color(), tk::clTeal);
  EXPECT_EQ(box->Font().Name, "MS Sans Serif");
  EXPECT_EQ(box->Font().Height, -11);
  EXPECT_EQ(box->Font().Color, tk::clWindowText);

  QWidget* w = WidgetOf(*box);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  // Its window icon is the program icon, not some other picture.
  ASSERT_TRUE(w->testAttribute(Qt::WA_SetWindowIcon));
  QImage expected;
  ASSERT_TRUE(expected.loadFromData(about::ProgramIconFile().data(),
                                    static_cast<int>(about::ProgramIconFile().size()), "ICO"));
  const QImage shown = w->windowIcon().pixmap(32, 32).toImage();
  ASSERT_EQ(shown.size(), QSize(32, 32));
  EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), expected.convertToFormat(QImage::Format_ARGB32));
  delete box;
}

TEST_F(SplashWindowTest, ComponentsInDeclaredOrderWithTheirLayout) {
  auto* box = new TAboutBox(&owner);
  const auto& owned = box->Components();
  ASSERT_EQ(owned.size(), 4u);
  EXPECT_EQ(owned[0], box->Panel1);
  EXPECT_EQ(owned[1], box->ProgramIcon);
  EXPECT_EQ(owned[2], box->ProductName);
  EXPECT_EQ(owned[3], box->Version);

  EXPECT_EQ(box->Panel1->Parent(), box);
  ExpectBounds(*box->Panel1, {8, 8, 281, 161}, "Panel1");
  EXPECT_EQ(box->Panel1->Color(), tk::clWhite);
  EXPECT_EQ(box->Panel1->BevelOuter(), tk::bvLowered);
  EXPECT_EQ(box->Panel1->BevelInner(), tk::bvRaised);
  EXPECT_EQ(WidgetOf(*box->Panel1)->focusPolicy(), Qt::NoFocus) << "not a tab stop";

  EXPECT_EQ(box->ProgramIcon->Parent(), box->Panel1);
  ExpectBounds(*box->ProgramIcon, {8, 8, 65, 57}, "ProgramIcon");
  EXPECT_TRUE(box->ProgramIcon->Stretch());

  EXPECT_EQ(box->ProductName->Parent(), box->Panel1);
  EXPECT_EQ(box->ProductName->Caption(), "Vimo Pinlet");
  EXPECT_EQ(box->ProductName->Left(), 104);
  EXPECT_EQ(box->ProductName->Top(), 16);
  EXPECT_EQ(box->ProductName->Font().Name, "MS Sans Serif");
  EXPECT_EQ(box->ProductName->Font().Height, -24);

  EXPECT_EQ(box->Version->Parent(), box->Panel1);
  EXPECT_EQ(box->Version->Caption(), "Version 1.1.2");
  EXPECT_EQ(box->Version->Left(), 144);
  EXPECT_EQ(box->Version->Top(), 48);
  EXPECT_EQ(box->Version->Font().Height, -11) << "the form's font";
  delete box;
}

// The labels fit their text, whatever font stands in for "MS Sans Serif":
// the 18-point name is about 24 pixels of character height, the version about 11.
TEST_F(SplashWindowTest, LabelsSizeThemselvesToTheirTextKeepingTheLeftEdge) {
  auto* box = new TAboutBox(&owner);
  tk::TLabel& name = *box->ProductName;
  tk::TLabel& version = *box->Version;
  // The character heights asked for, in whichever family stands in.
  EXPECT_EQ(QFontInfo(WidgetOf(name)->font()).pixelSize(), 24);
  EXPECT_EQ(QFontInfo(WidgetOf(version)->font()).pixelSize(), 11);
  EXPECT_TRUE(QFontInfo(WidgetOf(name)->font()).family() != "") << "some font was found";
  EXPECT_GE(name.Height(), 24);
  EXPECT_LE(name.Height(), 36);
  EXPECT_GE(version.Height(), 11);
  EXPECT_LE(version.Height(), 18);
  EXPECT_GT(name.Width(), 80);
  EXPECT_LT(name.Width(), 281 - 104) << "the name fits on the panel";
  EXPECT_GT(version.Width(), 40);
  EXPECT_LT(version.Width(), 110);

  const int nameWidth = name.Width();
  name.SetCaption("Vimo Pinlet Vimo Pinlet");
  EXPECT_GT(name.Width(), nameWidth * 3 / 2);
  EXPECT_EQ(name.Left(), 104);
  EXPECT_EQ(name.Top(), 16);
  name.SetCaption("V");
  EXPECT_LT(name.Width(), nameWidth / 4);
  EXPECT_EQ(name.Left(), 104);
  name.SetCaption("Vimo Pinlet");
  EXPECT_EQ(name.Width(), nameWidth);
  // Setting a width by hand does not stick: the text decides.
  version.SetWidth(5);
  EXPECT_GT(version.Width(), 40);
  EXPECT_EQ(version.Left(), 144);
  delete box;
}

TEST_F(SplashWindowTest, VisibleShowsAtOnceCentredAndHiddenAgainOnRequest) {
  auto* box = new TAboutBox(&owner);
  box->SetVisible(true);  // returns without waiting
  EXPECT_TRUE(box->Visible());
  EXPECT_TRUE(WidgetOf(*box)->isVisible());
  EXPECT_EQ(box->Left(), (1024 - 298) / 2);
  EXPECT_EQ(box->Top(), (768 - 177) / 2);
  box->SetVisible(false);
  EXPECT_FALSE(WidgetOf(*box)->isVisible());
  delete box;
}

TEST_F(SplashWindowTest, OwnerDestroysASplashWindowLeftBehind) {
  auto* owner2 = new tk::TForm(nullptr);
  about::AboutBox = new TAboutBox(owner2);
  about::AboutBox->SetVisible(true);
  QPointer<QWidget> window = WidgetOf(*about::AboutBox);
  delete owner2;
  EXPECT_TRUE(window.isNull()) << "its window went with it";
  EXPECT_EQ(about::AboutBox, nullptr) << "and no reference to it is left";
}

// Teal around a white panel; the panel's lowered outer bevel has the shadow
// above and left and the highlight below and right, the raised inner one the
// other way round; the picture fills its whole 65 x 57 box.
TEST_F(SplashWindowTest, DrawsPanelBevelsPictureAndText) {
  auto* box = new TAboutBox(&owner);
  box->SetVisible(true);
  Pump();
  const QImage shot = Grab(*box);
  ASSERT_EQ(shot.size(), QSize(298, 177));
  const std::string path = SaveScreenshot(*box, "splash-window");
  EXPECT_FALSE(path.empty());
  std::printf("splash window screenshot: %s\n", path.c_str());

  const unsigned teal = 0x008080, white = 0xFFFFFF;
  for (QPoint p : {QPoint(0, 0), QPoint(7, 7), QPoint(297, 176), QPoint(289, 169), QPoint(150, 3)})
    EXPECT_EQ(At(shot, p.x(), p.y()), teal) << p.x() << "," << p.y();
  // The button-shadow and button-highlight colours of the classic scheme the
  // window is drawn in, whatever the desktop's palette.
  const unsigned shadow = 0x808080, highlight = 0xFFFFFF;
  ASSERT_NE(shadow, highlight);
  // Panel1 covers 8..288 across and 8..168 down.
  EXPECT_EQ(At(shot, 100, 8), shadow) << "outer top";
  EXPECT_EQ(At(shot, 8, 100), shadow) << "outer left";
  EXPECT_EQ(At(shot, 100, 168), highlight) << "outer bottom";
  EXPECT_EQ(At(shot, 288, 100), highlight) << "outer right";
  EXPECT_EQ(At(shot, 100, 9), highlight) << "inner top";
  EXPECT_EQ(At(shot, 9, 100), highlight) << "inner left";
  EXPECT_EQ(At(shot, 100, 167), shadow) << "inner bottom";
  EXPECT_EQ(At(shot, 287, 100), shadow) << "inner right";
  EXPECT_EQ(At(shot, 100, 10), white) << "inside";
  EXPECT_EQ(At(shot, 200, 150), white);

  // The picture at 16,16 (panel 8 + image 8) stretched to 65 x 57: the pin in
  // the top middle, and paper at 80% across, which at the bitmap's own
  // 56 x 56 would lie right of the note.
  auto isRed = [](unsigned rgb) {
    const QColor c(QRgb(rgb | 0xFF000000u));
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
  };
  auto isYellow = [](unsigned rgb) {
    const QColor c(QRgb(rgb | 0xFF000000u));
    return c.red() > 200 && c.green() > 180 && c.blue() < 140;
  };
  EXPECT_TRUE(isRed(At(shot, 16 + 32, 16 + 11)));
  EXPECT_TRUE(isYellow(At(shot, 16 + 52, 16 + 28)));
  EXPECT_TRUE(isYellow(At(shot, 16 + 20, 16 + 49))) << "paper near the bottom of the box";

  // Dark text inside each label's box and nothing dark right of it.
  auto darkColumns = [&](const tk::TLabel& label, int& first, int& last) {
    first = -1;
    last = -1;
    const int x0 = 8 + label.Left(), y0 = 8 + label.Top();
    for (int x = x0 - 4; x < x0 + label.Width() + 12; ++x)
      for (int y = y0; y < y0 + label.Height(); ++y)
        if (QColor(QRgb(At(shot, x, y) | 0xFF000000u)).lightness() < 100) {
          if (first < 0) first = x;
          last = x;
        }
  };
  int first = 0, last = 0;
  darkColumns(*box->ProductName, first, last);
  ASSERT_GE(first, 0) << "the product name is drawn";
  EXPECT_GE(first, 8 + 104);
  EXPECT_LT(last, 8 + 104 + box->ProductName->Width());
  EXPECT_GT(last, 8 + 104 + box->ProductName->Width() - 8) << "the box ends with the text";
  darkColumns(*box->Version, first, last);
  ASSERT_GE(first, 0) << "the version is drawn";
  EXPECT_GE(first, 8 + 144);
  EXPECT_LT(last, 8 + 144 + box->Version->Width());
  delete box;
}

}  // namespace
}  // namespace about_tests
