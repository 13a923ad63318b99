// Forms as Windows sees them: the frame styles, the owner that keeps them off
// the taskbar, the topmost flag and the stacking it gives, and closing by the
// window system.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "NativeWindows.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/win32/Native.h"

namespace {

using win32test::ExStyle;
using win32test::Hwnd;
using win32test::IsAbove;
using win32test::Style;

TEST(NativeFormTest, TheNoteFrameIsAToolWindowWithATitleBarAndNoButtons) {
  tk::TForm form(nullptr);
  form.SetBounds(50, 60, 122, 92);
  form.SetBorderStyle(tk::bsSizeToolWin);
  EXPECT_EQ(Style(form) & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(Style(form) & WS_THICKFRAME);
  EXPECT_FALSE(Style(form) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(ExStyle(form) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(ExStyle(form) & WS_EX_APPWINDOW);
  // The frame changed around the window: the outer size stayed.
  EXPECT_EQ(form.Width(), 122);
  EXPECT_EQ(form.Height(), 92);

  form.SetBorderStyle(tk::bsNone);
  EXPECT_TRUE(Style(form) & WS_POPUP);
  EXPECT_FALSE(Style(form) & (WS_CAPTION | WS_THICKFRAME));
  EXPECT_EQ(form.Width(), 122);
  EXPECT_EQ(form.ClientWidth(), 122);
}

TEST(NativeFormTest, NoFormGetsATaskbarButton) {
  tk::TForm plain(nullptr);
  tk::TForm note(nullptr);
  note.SetBorderStyle(tk::bsSizeToolWin);
  note.Show();
  plain.Show();
  for (tk::TForm* form : {&plain, &note}) {
    // Tool windows have none; an owned window would keep its topmost flag under Wine.
    EXPECT_TRUE(ExStyle(*form) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(ExStyle(*form) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindow(Hwnd(*form), GW_OWNER), nullptr);
    EXPECT_FALSE(Style(*form) & WS_CHILD);
  }
}

TEST(NativeFormTest, StayOnTopIsTheTopmostFlagAndKeepsTheWindowAboveNormalOnes) {
  tk::TForm onTop(nullptr);
  tk::TForm normal(nullptr);
  onTop.SetBounds(100, 100, 150, 100);
  normal.SetBounds(120, 120, 150, 100);
  onTop.SetFormStyle(tk::fsStayOnTop);  // while hidden
  EXPECT_TRUE(ExStyle(onTop) & WS_EX_TOPMOST);
  onTop.Show();
  normal.Show();  // activated and raised: still below the stay-on-top one
  probe::ProcessEvents(10);
  EXPECT_TRUE(probe::IsActive(normal));
  EXPECT_TRUE(IsAbove(Hwnd(onTop), Hwnd(normal)));

  onTop.SetFormStyle(tk::fsNormal);
  EXPECT_FALSE(ExStyle(onTop) & WS_EX_TOPMOST);
  normal.Hide();
  normal.Show();
  probe::ProcessEvents(10);
  EXPECT_TRUE(IsAbove(Hwnd(normal), Hwnd(onTop)));
  EXPECT_TRUE(onTop.Visible());
}

TEST(NativeFormTest, ClosingByTheWindowSystemHidesTheFormAndKeepsItsWindow) {
  tk::TForm form(nullptr);
  form.SetBorderStyle(tk::bsSizeToolWin);
  form.Show();
  ASSERT_TRUE(form.Visible());
  SendMessageA(Hwnd(form), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(IsWindow(Hwnd(form)));
  // A shown form gets its window again, unchanged.
  form.Show();
  EXPECT_TRUE(form.Visible());
}

// The user's frame settings: wider borders and a taller tool-window caption,
// put back at the end whatever the test finds. Windows then makes every
// window's frame anew around the same outer size; Wine leaves that to the
// next change of frame, which the test makes as Windows would.
struct WiderFrames {
  NONCLIENTMETRICSA before{};
  WiderFrames() {
    before.cbSize = sizeof before;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof before, &before, 0);
    NONCLIENTMETRICSA wider = before;
    wider.iBorderWidth += 4;
    wider.iSmCaptionHeight += 6;
    SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof wider, &wider, 0);
  }
  ~WiderFrames() { SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof before, &before, 0); }
  WiderFrames(const WiderFrames&) = delete;
  WiderFrames& operator=(const WiderFrames&) = delete;
};
void FramesMadeAnew(std::initializer_list<tk::TForm*> forms) {
  for (tk::TForm* form : forms) {
    SetWindowPos(Hwnd(*form), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// New frame settings keep a note's outer size and shrink its client area:
// the note hears of that size, shown or hidden, so its editor covers the
// client area again and wraps its text anew; the settings put back give it all back.
TEST(NativeFormTest, AFrameMadeAnewAroundTheSameSizeTellsOfTheNewClientArea) {
  tk::TForm shown(nullptr), hidden(nullptr);
  int resized = 0;
  std::vector<tk::TMemo*> memos;
  for (tk::TForm* form : {&shown, &hidden}) {
    form->SetBorderStyle(tk::bsSizeToolWin);
    form->SetBounds(100, 100, 122, 92);
    auto* memo = new tk::TMemo(form, form);
    memo->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    memo->Lines().Add("The quick brown fox jumps over the lazy dog");
    memos.push_back(memo);
    form->OnResize = [&resized, form, memo](tk::TObject*) {
      ++resized;
      memo->SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    };
  }
  shown.Show();
  probe::ProcessEvents(20);
  const int clientWidth = shown.ClientWidth(), clientHeight = shown.ClientHeight();
  const int lines = memos[0]->Lines().Count();
  ASSERT_EQ(memos[1]->Lines().Count(), lines);
  resized = 0;
  {
    WiderFrames wider;
    FramesMadeAnew({&shown, &hidden});
    probe::ProcessEvents(20);
    EXPECT_EQ(resized, 2);
    for (tk::TForm* form : {&shown, &hidden}) {
      EXPECT_EQ(form->Width(), 122);
      EXPECT_EQ(form->Height(), 92);
      EXPECT_EQ(form->ClientWidth(), clientWidth - 8);
      EXPECT_LE(form->ClientHeight(), clientHeight - 8 - 6);
    }
    for (tk::TMemo* memo : memos) {
      EXPECT_EQ(memo->Width(), clientWidth - 8);
      EXPECT_GT(memo->Lines().Count(), lines) << "the text wraps at the narrower editor";
    }
  }
  FramesMadeAnew({&shown, &hidden});
  probe::ProcessEvents(20);
  EXPECT_EQ(resized, 4);
  EXPECT_EQ(hidden.ClientWidth(), clientWidth);
  EXPECT_EQ(shown.ClientHeight(), clientHeight);
  EXPECT_EQ(memos[0]->Lines().Count(), lines);
}

TEST(NativeFormTest, FormsLetTheSessionEnd) {
  tk::TForm form(nullptr);
  form.Show();
  EXPECT_NE(SendMessageA(Hwnd(form), WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_NE(SendMessageA(tk::win32::OwnerWindow(), WM_QUERYENDSESSION, 0, 0), 0);
}

}  // namespace
