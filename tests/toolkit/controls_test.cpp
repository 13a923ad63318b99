// Panel, label, image and button on the Qt backend, and the colours and the
// font they are drawn with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFontInfo>
#include <QImage>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"

namespace {

// Builds small forms and checks the geometry, the drawn pixels and the clicks of their controls.
// Pixels are compared as TColor values, and Of packs a QColor into that same form so that expected
// and drawn colours can be matched. BitmapFile encodes a QImage as BMP in memory, which gives the
// image test its input without a file on disk. The palette belongs to the whole application, so
// the test that changes it puts it back.
tk::ImageBytes BitmapFile(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return tk::ImageBytes(bytes.begin(), bytes.end());
}

// Red goes in the lowest byte and blue in the third, the reverse of Qt's QRgb, and alpha is
// dropped. The button face (212, 208, 200) becomes 0xC8D0D4.
tk::TColor Of(const QColor& c) {
  return static_cast<tk::TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

TEST(ColourTest, FixedColoursAsTheyAreAndSystemColoursFromTheClassicScheme) {
  EXPECT_EQ(tk::qt::ToQColor(tk::clYellow), QColor(255, 255, 0));
  EXPECT_EQ(tk::qt::ToQColor(tk::clTeal), QColor(0, 128, 128));
  // The desktop's palette, light or dark, is not where they come from.
  const QPalette original = QApplication::palette();
  QPalette dark = original;
  dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
  dark.setColor(QPalette::Button, QColor(50, 50, 50));
  dark.setColor(QPalette::Dark, QColor(20, 20, 20));
  dark.setColor(QPalette::Light, QColor(90, 90, 90));
  // The second pass is the one that tells: a button face read from the palette would come out as
  // (50, 50, 50) there and not as (212, 208, 200).
  for (const QPalette& desktop : {original, dark}) {
    QApplication::setPalette(desktop);
    EXPECT_EQ(tk::qt::ToQColor(tk::clWindowText), QColor(0, 0, 0));
    EXPECT_EQ(tk::qt::ToQColor(tk::clBtnFace), QColor(212, 208, 200));
    EXPECT_EQ(tk::qt::ToQColor(tk::clBtnShadow), QColor(128, 128, 128));
    EXPECT_EQ(tk::qt::ToQColor(tk::clBtnHighlight), QColor(255, 255, 255));
  }
  // The checks in the loop are EXPECTs, which do not leave the test on failure, so this line is
  // still reached and later tests get their palette back.
  QApplication::setPalette(original);
}

TEST(FontTest, TheWindowFontIsASubstituteOfElevenPixels) {
  // The negative size is a height in pixels: -11 asks for 11.
  const QFont font = tk::qt::ToQFont(tk::TFont{"MS Sans Serif", -11, tk::clWindowText});
  EXPECT_EQ(font.pixelSize(), 11);
  // QFont repeats what was asked for, while QFontInfo tells which font was really matched, so the
  // substitution shows only here.
  const QFontInfo info(font);
  EXPECT_NE(info.family(), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(info.pixelSize(), 11);
  EXPECT_FALSE(info.italic());
  EXPECT_FALSE(info.bold());
}

TEST(PanelTest, DrawsALoweredOuterAndARaisedInnerBevelAroundItsFill) {
  tk::TForm form(nullptr);
  auto* panel = new tk::TPanel(&form, &form);
  panel->SetBounds(8, 8, 60, 40);
  panel->SetColor(tk::clWhite);
  panel->SetBevels(tk::bvLowered, tk::bvRaised);
  EXPECT_EQ(panel->BevelOuter(), tk::bvLowered);
  EXPECT_EQ(panel->BevelInner(), tk::bvRaised);
  // Taken through the same conversion the colour test pins down, so this test is about where the
  // lines are and not about their shades.
  const tk::TColor shadow = Of(tk::qt::ToQColor(tk::clBtnShadow));
  const tk::TColor highlight = Of(tk::qt::ToQColor(tk::clBtnHighlight));
  // Outer ring: shadow above and left, highlight below and right.
  EXPECT_EQ(probe::PixelAt(*panel, 10, 0), shadow);
  EXPECT_EQ(probe::PixelAt(*panel, 0, 10), shadow);
  // The panel is 60 by 40, so the outer ring's last row is 39 and its last column 59. The probes
  // sit 10 pixels along each edge, clear of the corners where two colours meet.
  EXPECT_EQ(probe::PixelAt(*panel, 10, 39), highlight);
  EXPECT_EQ(probe::PixelAt(*panel, 59, 10), highlight);
  // Inner ring, just inside: the other way round.
  EXPECT_EQ(probe::PixelAt(*panel, 10, 1), highlight);
  EXPECT_EQ(probe::PixelAt(*panel, 1, 10), highlight);
  // One pixel further in, the last row is 38 and the last column 58.
  EXPECT_EQ(probe::PixelAt(*panel, 10, 38), shadow);
  EXPECT_EQ(probe::PixelAt(*panel, 58, 10), shadow);
  // The rest is the panel's colour.
  EXPECT_EQ(probe::PixelAt(*panel, 2, 2), tk::clWhite);
  EXPECT_EQ(probe::PixelAt(*panel, 30, 20), tk::clWhite);
}

TEST(LabelTest, SizesItselfToItsTextKeepingItsLeftEdge) {
  tk::TForm form(nullptr);
  auto* label = new tk::TLabel(&form, &form);
  label->SetBounds(104, 16, 136, 29);
  label->SetFont(tk::TFont{"MS Sans Serif", -24, tk::clWindowText});
  label->SetCaption("Vimo Pinlet");
  EXPECT_EQ(label->Left(), 104);
  EXPECT_EQ(label->Top(), 16);
  // Kept for comparison, since the exact width depends on the font found on the machine; the
  // checks use bounds and relations instead.
  const int wide = label->Width();
  EXPECT_GT(wide, 60);
  // The bounds leave room for one line of a 24 pixel font with its spacing, but not for two.
  EXPECT_GE(label->Height(), 24);
  EXPECT_LT(label->Height(), 40);
  label->SetCaption("Vimo");
  EXPECT_LT(label->Width(), wide);
  EXPECT_EQ(label->Left(), 104);
  // A smaller font, a smaller label; a size set from outside gives way to the text.
  label->SetFont(tk::TFont{"MS Sans Serif", -11, tk::clWindowText});
  EXPECT_LT(label->Height(), 20);
  const int small = label->Width();
  // Asks for 500 by 90, but the width must stay what the text needs.
  label->SetBounds(104, 16, 500, 90);
  EXPECT_EQ(label->Width(), small);
  EXPECT_EQ(label->Caption(), "Vimo");
}

TEST(LabelTest, IsTransparentAndTakesNoInput) {
  tk::TForm form(nullptr);
  form.SetColor(tk::clTeal);
  form.SetBounds(0, 0, 100, 40);
  auto* label = new tk::TLabel(&form, &form);
  label->SetCaption("   ");  // blanks: nothing drawn but the background
  // A point inside the label's own rectangle, read from the form: teal there means that the label
  // painted no background of its own.
  EXPECT_EQ(probe::PixelAt(form, label->Left() + 1, label->Top() + 1), tk::clTeal);
  // With this attribute Qt passes mouse events to whatever lies under the label.
  EXPECT_TRUE(label->Impl().widget->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(label->Impl().widget->focusPolicy(), Qt::NoFocus);
}

TEST(ImageTest, StretchFillsTheWholeBoxIgnoringProportions) {
  // Four pixels of four different colours, so that a flipped or mirrored picture would fail as
  // well.
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixelColor(0, 0, Qt::red);
  picture.setPixelColor(1, 0, Qt::green);
  picture.setPixelColor(0, 1, Qt::blue);
  picture.setPixelColor(1, 1, Qt::white);
  tk::TForm form(nullptr);
  form.SetColor(tk::clBlack);
  auto* image = new tk::TImage(&form, &form);
  // Stretched to 40 by 10, each source pixel covers a block 20 wide and 5 high. Keeping the
  // proportions would give only a 10 by 10 square.
  image->SetBounds(0, 0, 40, 10);
  image->SetPicture(BitmapFile(picture));
  image->SetStretch(true);
  EXPECT_TRUE(image->Stretch());
  // Probes stay near the corners, away from the middle, where scaling may blend neighbouring
  // colours. The constants have red in the low byte, so 0x0000FF is red.
  EXPECT_EQ(probe::PixelAt(*image, 2, 1), 0x0000FFu);    // red
  EXPECT_EQ(probe::PixelAt(*image, 37, 1), 0x00FF00u);   // green
  EXPECT_EQ(probe::PixelAt(*image, 2, 8), 0xFF0000u);    // blue
  EXPECT_EQ(probe::PixelAt(*image, 37, 8), 0xFFFFFFu);   // white
  // Unstretched the picture keeps its size at the top-left corner.
  image->SetStretch(false);
  // The image sits at the form's origin, so (1, 0) is the picture's own second pixel, green. (20,
  // 5) lies in the image's box but outside the 2 by 2 picture, and the form's black shows through.
  EXPECT_EQ(probe::PixelAt(form, 1, 0), 0x00FF00u);
  EXPECT_EQ(probe::PixelAt(form, 20, 5), tk::clBlack);
}

TEST(ImageTest, BytesThatAreNoBitmapAreRefused) {
  tk::TForm form(nullptr);
  auto* image = new tk::TImage(&form, &form);
  EXPECT_THROW(image->SetPicture(tk::ImageBytes{'n', 'o', 't', ' ', 'B', 'M', 'P'}), tk::Exception);
  // Empty input is accepted, unlike bytes that cannot be decoded.
  EXPECT_NO_THROW(image->SetPicture({}));
}

TEST(ButtonTest, AClickAndTheKeysOfTheFocusedButtonRunOnClick) {
  tk::TForm form(nullptr);
  auto* button = new tk::TButton(&form, &form);
  button->SetCaption("OK");
  button->SetBounds(112, 176, 75, 25);
  EXPECT_EQ(button->Caption(), "OK");
  int clicks = 0;
  button->OnClick = [&](tk::TObject* s) {
    EXPECT_EQ(s, button);
    ++clicks;
  };
  // Works before the form is shown: Click needs neither a window nor the focus.
  button->Click();
  EXPECT_EQ(clicks, 1);
  form.Show();
  // Nothing sets the focus here; the form's only control must get it by itself, and the keys below
  // depend on it.
  ASSERT_TRUE(probe::ProcessUntil([&] { return button->Focused(); }));
  probe::PressKey(*button, probe::Key::Enter);
  EXPECT_EQ(clicks, 2);
  probe::PressKey(*button, probe::Key::Space);
  EXPECT_EQ(clicks, 3);
  // Escape must neither count as a click nor close the form.
  probe::PressKey(*button, probe::Key::Escape);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(form.Visible());
}

}  // namespace
