// Forms as Windows sees them: the frame styles, the owner that keeps them off
// the taskbar, the topmost flag and the stacking it gives, and closing by the
// window system.
#include <gtest/gtest.h>

#include "NativeWindows.h"
#include "support/ToolkitProbe.h"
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

TEST(NativeFormTest, FormsLetTheSessionEnd) {
  tk::TForm form(nullptr);
  form.Show();
  EXPECT_NE(SendMessageA(Hwnd(form), WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_NE(SendMessageA(tk::win32::OwnerWindow(), WM_QUERYENDSESSION, 0, 0), 0);
}

}  // namespace
