// The note, the splash window and the About box keep their own colours and
// black text on them whatever palette or style the desktop gives Qt: a dark
// palette (as qt6ct sets it) or a dark style (Adwaita-Dark) must not put light
// text on the yellow note or on the white panel. The OK button, which has no
// colours of its own in the layout, is drawn in the user's theme, readable too.
// Screenshots: artifacts/look-<look>-<window>.png.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "AboutFixture.h"
#include "QtProbe.h"
#include "about/AboutDialog.h"
#include "about/SplashWindow.h"
#include "notes/UFoglio.h"
#include "toolkit/qt/QtForm.h"
#include "toolkit/qt/QtMemo.h"

namespace about_tests {
namespace {

// What qt6ct's "darker" scheme and the like give the application.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
  for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
    p.setColor(role, window);
  p.setColor(QPalette::Base, base);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
    p.setColor(role, text);
  p.setColor(QPalette::Light, QColor(80, 80, 80));
  p.setColor(QPalette::Midlight, QColor(66, 66, 66));
  p.setColor(QPalette::Dark, QColor(25, 25, 25));
  p.setColor(QPalette::Mid, QColor(40, 40, 40));
  p.setColor(QPalette::Shadow, QColor(10, 10, 10));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
  return p;
}

struct Look {
  const char* name;
  // The style to use, empty for the one in force; the palette after it.
  const char* style;
  std::function<QPalette(const QStyle&)> palette;
};

const Look kLooks[] = {
    {"light", "Fusion", [](const QStyle& s) { return s.standardPalette(); }},
    {"dark-palette", "Fusion", [](const QStyle&) { return DarkPalette(); }},
    // Debian's adwaita-qt6; QT_STYLE_OVERRIDE=Adwaita-Dark does the same.
    {"adwaita-dark", "Adwaita-Dark", [](const QStyle& s) { return s.standardPalette(); }},
};

unsigned Lightness(QRgb rgb) { return static_cast<unsigned>(QColor(rgb).lightness()); }

class DesktopLookTest : public WindowTest, public ::testing::WithParamInterface<Look> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    originalStyle_ = QApplication::style()->name();
    originalPalette_ = QApplication::palette();
    const Look& look = GetParam();
    QStyle* style = QStyleFactory::create(QString::fromLatin1(look.style));
    ASSERT_NE(style, nullptr) << "no Qt style " << look.style << " (Debian: adwaita-qt6)";
    QApplication::setStyle(style);
    QApplication::setPalette(look.palette(*style));
    Pump();
  }
  void TearDown() override {
    QApplication::setStyle(QStyleFactory::create(originalStyle_));
    QApplication::setPalette(originalPalette_);
    Pump();
  }
  std::string Shot(const tk::TControl& window, const char* what) {
    return SaveScreenshot(window, std::string("look-") + GetParam().name + "-" + what);
  }

  tk::TForm owner{nullptr};

 private:
  QString originalStyle_;
  QPalette originalPalette_;
};

// The text of a note's client area: dark letters on yellow, and nothing light
// (yellow mixed with black keeps no blue; light text would bring it). The
// caret inverts the yellow under it, to pure blue.
void ExpectBlackOnYellow(const QImage& shot, const char* path) {
  using tk::qt::kFrameWidth;
  using tk::qt::kTitleHeight;
  int dark = 0, light = 0, yellow = 0;
  for (int y = kFrameWidth + kTitleHeight; y < shot.height() - kFrameWidth; ++y)
    for (int x = kFrameWidth; x < shot.width() - kFrameWidth; ++x) {
      const QRgb c = shot.pixel(x, y);
      if ((c & 0xFFFFFFu) == 0xFFFF00u) ++yellow;
      if (Lightness(c) < 60) ++dark;
      if (qBlue(c) > 160 && (c & 0xFFFFFFu) != 0x0000FFu) ++light;
    }
  EXPECT_GT(yellow, 4000) << path;
  EXPECT_GT(dark, 60) << "dark letters: " << path;
  EXPECT_EQ(light, 0) << "light pixels on the yellow note: " << path;
}

TEST_P(DesktopLookTest, NoteTextIsBlackOnYellowDrawnByTheMemoAndByItsEditor) {
  notes::TTFoglio note(&owner);
  note.AddLine("Milk, eggs");
  note.AddLine("call Anna at five");
  auto& memo = static_cast<tk::MemoImpl&>(note.Memo1->Impl());
  // Hidden and never used, the memo draws its text itself.
  ASSERT_EQ(memo.Editor(), nullptr);
  const std::string drawn = Shot(note, "note-drawn");
  ExpectBlackOnYellow(Grab(note), drawn.c_str());
  ASSERT_EQ(memo.Editor(), nullptr);

  note.Show();
  Pump(30);
  memo.MakeEditor();
  Pump(30);
  ASSERT_NE(memo.Editor(), nullptr);
  const std::string edited = Shot(note, "note");
  ExpectBlackOnYellow(Grab(note), edited.c_str());

  // Disabled by a modal dialog elsewhere, it looks the same: only its input stops.
  note.SetEnabled(false);
  Pump();
  const std::string disabled = Shot(note, "note-disabled");
  ExpectBlackOnYellow(Grab(note), disabled.c_str());
  note.SetEnabled(true);
  note.Hide();
}

// Dark pixels inside a label's box on the white panel, nothing but the panel's
// white beside them.
void ExpectDarkLabel(const QImage& shot, const tk::TLabel& label, const std::string& path) {
  int dark = 0;
  const int x0 = 8 + label.Left(), y0 = 8 + label.Top();
  for (int y = y0; y < y0 + label.Height(); ++y)
    for (int x = x0; x < x0 + label.Width(); ++x) dark += Lightness(shot.pixel(x, y)) < 90;
  EXPECT_GT(dark, 25) << label.Caption() << " is drawn dark: " << path;
  EXPECT_EQ(shot.pixel(x0 + label.Width() + 4, y0 + 2) & 0xFFFFFFu, 0xFFFFFFu) << path;
}

TEST_P(DesktopLookTest, SplashKeepsTealAndWhiteWithDarkLabels) {
  std::unique_ptr<about::TAboutBox> box(new about::TAboutBox(&owner));
  box->Show();
  Pump(30);
  const QImage shot = Grab(*box);
  const std::string path = Shot(*box, "splash-window");
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFFu, 0x008080u) << path;
  EXPECT_EQ(shot.pixel(200, 150) & 0xFFFFFFu, 0xFFFFFFu) << path;
  ExpectDarkLabel(shot, *box->ProductName, path);
  ExpectDarkLabel(shot, *box->Version, path);
  box->Hide();
}

TEST_P(DesktopLookTest, AboutKeepsWhiteWithDarkLabelsAndAReadableButton) {
  std::unique_ptr<about::TAboutBox1> box(new about::TAboutBox1(&owner));
  box->Show();
  Pump(30);
  const QImage shot = Grab(*box);
  const std::string path = Shot(*box, "about-dialog");
  EXPECT_EQ(shot.pixel(2, 2) & 0xFFFFFFu, 0xFFFFFFu) << path;
  EXPECT_EQ(shot.pixel(200, 150) & 0xFFFFFFu, 0xFFFFFFu) << path;
  ExpectDarkLabel(shot, *box->ProductName, path);
  ExpectDarkLabel(shot, *box->Version, path);

  // "OK": the face is the commonest colour in the middle of the button, and
  // the letters there stand well apart from it.
  const QImage button = Grab(*box->Button1);
  const QRect middle(button.width() / 2 - 12, button.height() / 2 - 6, 24, 12);
  const unsigned face = Lightness(button.pixel(middle.left() + 1, middle.top()));
  unsigned contrast = 0;
  for (int y = middle.top(); y <= middle.bottom(); ++y)
    for (int x = middle.left(); x <= middle.right(); ++x) {
      const unsigned l = Lightness(button.pixel(x, y));
      contrast = std::max(contrast, l > face ? l - face : face - l);
    }
  EXPECT_GT(contrast, 120u) << "the button's caption against its face: " << path;
  box->Hide();
}

INSTANTIATE_TEST_SUITE_P(Looks, DesktopLookTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& paramInfo) {
                           std::string name = paramInfo.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace about_tests
