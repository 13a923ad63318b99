// What a note looks like: a small yellow window with a thin title bar that
// reads "Pinlet" and has no buttons. The picture is kept in the build tree
// (artifacts/note.png) for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <string>

#include "notes/UFoglio.h"
#include "support/ToolkitProbe.h"
#include "toolkit/qt/QtForm.h"

namespace {

TEST(NotePictureTest, YellowClientAreaBelowAThinTitleBar) {
  notes::TTFoglio note(nullptr);
  note.AddLine("Milk, eggs");
  note.AddLine("call Anna at five");
  note.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(note); }));
  const std::string path = std::string(VIMO_ARTIFACTS) + "/note.png";
  ASSERT_TRUE(probe::SavePicture(note, path));
  const QImage shot(QString::fromStdString(path));
  ASSERT_EQ(shot.width(), 122);
  ASSERT_EQ(shot.height(), 92);

  using tk::qt::kFrameWidth;
  using tk::qt::kTitleHeight;
  const int clientTop = kFrameWidth + kTitleHeight;
  // The editor's yellow below the text, up to the frame.
  EXPECT_EQ(probe::PixelAt(note, 122 - kFrameWidth - 2, 92 - kFrameWidth - 2), tk::clYellow);
  EXPECT_EQ(probe::PixelAt(note, kFrameWidth + 1, 92 - kFrameWidth - 1), tk::clYellow);
  // The frame is not yellow.
  EXPECT_NE(probe::PixelAt(note, 1, clientTop + 10), tk::clYellow);
  // The title bar of an active window: one colour along its right end,
  // where buttons would be.
  const tk::TColor bar = probe::PixelAt(note, 122 - kFrameWidth - 1, kFrameWidth + 1);
  EXPECT_NE(bar, tk::clYellow);
  for (int x = 122 - kFrameWidth - 30; x < 122 - kFrameWidth; ++x)
    for (int y = kFrameWidth; y < clientTop; ++y) ASSERT_EQ(probe::PixelAt(note, x, y), bar) << x << "," << y;
  // The caption's letters at its left end.
  int lettering = 0;
  for (int x = kFrameWidth; x < kFrameWidth + 40; ++x)
    for (int y = kFrameWidth; y < clientTop; ++y) lettering += probe::PixelAt(note, x, y) != bar;
  EXPECT_GT(lettering, 20);
}

}  // namespace
