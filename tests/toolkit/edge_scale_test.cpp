// The classic edges at the desktop's scales: a note's frame and a panel's
// bevels drawn at Qt's ratios of 1 to 3, each ring one of Qt's pixels wide in
// its place, out to the window's or the panel's last pixel.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtForm.h"
#include "toolkit/qt/QtImpl.h"

namespace {

// The widget drawn into an image of the X server's pixels at `ratio`, of the
// size Qt gives a window there (rounded to the nearest pixel).
QImage DrawnAt(const tk::TControl& control, qreal ratio) {
  QWidget* w = control.Impl().widget;
  QImage image(qRound(w->width() * ratio), qRound(w->height() * ratio), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(255, 0, 255));
  w->render(&image);
  return image;
}

// The colour at the middle of one of Qt's pixels.
QColor At(const QImage& image, qreal ratio, double x, double y) {
  return image.pixelColor(static_cast<int>((x + 0.5) * ratio), static_cast<int>((y + 0.5) * ratio));
}

// An edge in Qt's pixels: a ring's index from outside and the colours of its
// top and left sides and of its bottom and right ones.
struct Ring {
  int index;
  QColor topLeft, bottomRight;
};

// Every ring at the middle of each side, and the outermost row and column of
// the image in the bottom-right colour (drawn over the top-left one there).
void ExpectRings(const QImage& image, qreal ratio, int width, int height, const std::vector<Ring>& rings) {
  const double midX = width / 2.0, midY = height / 2.0;
  for (const Ring& r : rings) {
    EXPECT_EQ(At(image, ratio, midX, r.index), r.topLeft) << "top, ring " << r.index;
    EXPECT_EQ(At(image, ratio, r.index, midY), r.topLeft) << "left, ring " << r.index;
    EXPECT_EQ(At(image, ratio, midX, height - 1 - r.index), r.bottomRight) << "bottom, ring " << r.index;
    EXPECT_EQ(At(image, ratio, width - 1 - r.index, midY), r.bottomRight) << "right, ring " << r.index;
  }
  const QColor outer = rings.front().bottomRight;
  for (int x = 0; x < image.width(); ++x)
    ASSERT_EQ(image.pixelColor(x, image.height() - 1), outer) << "last row, x " << x;
  for (int y = 0; y < image.height(); ++y)
    ASSERT_EQ(image.pixelColor(image.width() - 1, y), outer) << "last column, y " << y;
}

class EdgeScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(EdgeScaleTest, NoteFrameHasItsDarkEdgeOutsideAndItsLightOneInside) {
  const qreal ratio = GetParam();
  tk::TForm form(nullptr);
  form.SetBorderStyle(tk::bsSizeToolWin);
  form.SetBounds(21, 52, 122, 92);
  const QImage image = DrawnAt(form, ratio);
  const QColor face = tk::qt::ToQColor(tk::clBtnFace), light = tk::qt::ToQColor(tk::clBtnHighlight);
  const QColor shadow = tk::qt::ToQColor(tk::clBtnShadow), dark = shadow.darker(160);
  // Three of Qt's pixels: a dark and a light ring, then the face.
  ASSERT_EQ(tk::qt::kFrameWidth, 3);
  ExpectRings(image, ratio, 122, 92, {{0, face, dark}, {1, light, shadow}, {2, face, face}});
}

TEST_P(EdgeScaleTest, PanelHasALoweredOuterAndARaisedInnerBevel) {
  const qreal ratio = GetParam();
  tk::TForm form(nullptr);
  auto* panel = new tk::TPanel(&form, &form);
  panel->SetBounds(8, 8, 281, 161);
  panel->SetColor(tk::clWhite);
  panel->SetBevels(tk::bvLowered, tk::bvRaised);
  const QColor shadow = tk::qt::ToQColor(tk::clBtnShadow), highlight = tk::qt::ToQColor(tk::clBtnHighlight);
  const QColor white = tk::qt::ToQColor(tk::clWhite);
  ExpectRings(DrawnAt(*panel, ratio), ratio, 281, 161,
              {{0, shadow, highlight}, {1, highlight, shadow}, {2, white, white}});
}

INSTANTIATE_TEST_SUITE_P(Ratios, EdgeScaleTest, ::testing::Values(1.0, 1.25, 1.5, 2.0, 3.0),
                         [](const ::testing::TestParamInfo<double>& ratio) {
                           return "Ratio" + std::to_string(static_cast<int>(ratio.param * 100));
                         });

}  // namespace
