// The editor on the EDIT control: its lines are the control's own displayed
// lines, it has no frame, scroll bars or length limit, Tab moves the focus on,
// and only the control's own context menu ever opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "NativeWindows.h"
#include "support/FakePopupPresenter.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"

namespace {

using win32test::ExStyle;
using win32test::Hwnd;
using win32test::Style;

// The lines as EM_GETLINECOUNT and EM_GETLINE give them, every one.
std::vector<std::string> EditLines(const tk::TMemo& memo) {
  std::vector<std::string> out;
  const int count = static_cast<int>(SendMessageA(Hwnd(memo), EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char buffer[512] = {};
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer - 1;
    const LRESULT n = SendMessageA(Hwnd(memo), EM_GETLINE, i, reinterpret_cast<LPARAM>(buffer));
    out.emplace_back(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::vector<std::string> Lines(const tk::TMemo& memo) {
  std::vector<std::string> out;
  for (int i = 0; i < memo.Lines().Count(); ++i) out.push_back(memo.Lines().Get(i));
  return out;
}

// What the control shows on the screen, as rows of 0x00BBGGRR, with the caret
// hidden: it blinks.
std::vector<std::uint32_t> Shown(const tk::TMemo& memo) {
  ::HWND edit = Hwnd(memo);
  HideCaret(edit);
  RECT r;
  GetClientRect(edit, &r);
  HDC dc = GetDC(edit);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  const auto* first = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(first, first + static_cast<std::size_t>(r.right) * r.bottom);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(edit, dc);
  ShowCaret(edit);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

struct MemoOnAForm : ::testing::Test {
  tk::TForm form{nullptr};
  tk::TMemo* memo = new tk::TMemo(&form, &form);
  MemoOnAForm() {
    form.SetBounds(40, 40, 160, 140);
    memo->SetBounds(0, 0, 120, 120);
  }
};

TEST_F(MemoOnAForm, LinesAreTheControlsDisplayedLinesWithoutTheEmptyLastOne) {
  memo->Lines().Add("a paragraph long enough for the control to wrap it more than once");
  memo->Lines().Add("");
  memo->Lines().Add("end");
  const std::vector<std::string> edit = EditLines(*memo);
  // The control counts the empty line after the final line break; the lines do not.
  ASSERT_GE(edit.size(), 5u);
  EXPECT_EQ(edit.back(), "");
  EXPECT_EQ(Lines(*memo), std::vector<std::string>(edit.begin(), edit.end() - 1));
  // A wrapped line keeps the blank where the control broke it.
  EXPECT_EQ(Lines(*memo)[0].back(), ' ');
  EXPECT_EQ(memo->Text().substr(memo->Text().size() - 5), "end\r\n");
}

// Lines the program adds (a stored note's, at the start) go in at the end
// without moving the caret, the selection or the view: a note taller than its
// window shows its first lines, with the caret at its start, as before.
TEST_F(MemoOnAForm, AddedLinesLeaveTheCaretTheSelectionAndTheViewWhereTheyWere) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // lines already there
    DWORD selStart, selEnd;           // the selection then
    int scrolledTo;                   // the first line in view then
  };
  const std::vector<std::string> many(20, "a line of the note");  // 20 characters a line
  const Case cases[] = {
      {"a new memo", {}, 0, 0, 0},
      {"text selected in the middle", many, 22, 30, 0},
      {"the caret at the end, the view scrolled there", many, 20 * 20, 20 * 20, 10},
      {"scrolled by the user, the caret at the start", many, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo->Lines().Clear();
    for (const std::string& line : c.before) memo->Lines().Add(line);
    SendMessageA(Hwnd(*memo), EM_SETSEL, c.selStart, c.selEnd);
    const LRESULT first = SendMessageA(Hwnd(*memo), EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageA(Hwnd(*memo), EM_LINESCROLL, 0, c.scrolledTo - first);
    ASSERT_EQ(SendMessageA(Hwnd(*memo), EM_GETFIRSTVISIBLELINE, 0, 0), c.scrolledTo);

    for (int i = 0; i < 10; ++i) memo->Lines().Add("an added line " + std::to_string(i));
    DWORD start = 0, end = 0;
    SendMessageA(Hwnd(*memo), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.selStart);
    EXPECT_EQ(end, c.selEnd);
    EXPECT_EQ(SendMessageA(Hwnd(*memo), EM_GETFIRSTVISIBLELINE, 0, 0), c.scrolledTo);
    EXPECT_EQ(Lines(*memo).back(), "an added line 9");
  }
}

TEST_F(MemoOnAForm, WrapsWordsWithoutFrameScrollBarsOrLengthLimit) {
  EXPECT_TRUE(Style(*memo) & ES_MULTILINE);
  EXPECT_FALSE(Style(*memo) & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | WS_BORDER));
  EXPECT_FALSE(ExStyle(*memo) & WS_EX_CLIENTEDGE);
  // Far beyond the control's default limit of 30000 characters.
  const std::string line(990, 'x');
  for (int i = 0; i < 40; ++i) memo->Lines().Add(line);
  EXPECT_EQ(memo->Text().size(), 40u * (line.size() + 2));
}

TEST_F(MemoOnAForm, TabMovesTheFocusOnAndTypesNoTab) {
  auto* next = new tk::TButton(&form, &form);
  next->SetBounds(0, 120, 75, 20);
  form.SetActiveControl(memo);
  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return memo->Focused(); }));
  probe::Type(*memo, "ab");
  probe::PressKey(*memo, probe::Key::Tab);
  EXPECT_TRUE(next->Focused());
  EXPECT_EQ(memo->Text(), "ab");
}

TEST_F(MemoOnAForm, TheContextMenuIsTheControlsOwnAndNeverTheEditors) {
  fakes::FakePopupPresenter presenter;
  win32test::PresenterSwap swap(presenter);
  form.Show();
  probe::ProcessEvents(10);
  // From the keyboard (Shift+F10, the menu key) the position is the pointer's.
  SetCursorPos(70, 80);
  tk::TPopupMenu menu(nullptr);
  memo->SetPopupMenu(&menu);
  SendMessageA(Hwnd(*memo), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd(*memo)), -1);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].menu, &menu);
  EXPECT_EQ(presenter.shown[0].at.X, 70);
  EXPECT_EQ(presenter.shown[0].at.Y, 80);

  // Without a menu of its own, no menu opens at all (the system's editor
  // menu would run a loop of its own until closed).
  memo->SetPopupMenu(nullptr);
  bool systemMenuOpened = false;
  probe::Later(100, [&] {
    ::HWND menuWindow = FindWindowA("#32768", nullptr);
    systemMenuOpened = menuWindow && IsWindowVisible(menuWindow);
    EndMenu();
  });
  probe::RightClick(*memo, 10, 10);
  probe::ProcessEvents(150);
  EXPECT_FALSE(systemMenuOpened);
  EXPECT_EQ(presenter.shown.size(), 1u);
}

// The tray menu's options restack a note, hide it and show it again: its
// control shows the same wrapped lines, drawn as before, every time.
TEST(MemoRedrawTest, ANotesTextIsDrawnAsBeforeAfterEveryWayTheOptionsActOnIt) {
  struct Way {
    const char* what;
    std::function<void(tk::TForm&)> act;
  };
  const std::vector<Way> ways = {
      {"made normal", [](tk::TForm& f) { f.SetFormStyle(tk::fsNormal); }},
      {"made stay-on-top", [](tk::TForm& f) { f.SetFormStyle(tk::fsStayOnTop); }},
      {"hidden and shown", [](tk::TForm& f) { f.Hide(); f.Show(); }},
      {"hidden, made normal, shown", [](tk::TForm& f) {
         f.Hide();
         probe::ProcessEvents(20);
         f.SetFormStyle(tk::fsNormal);
         f.Show();
       }},
      {"normal, hidden and shown at once", [](tk::TForm& f) {
         f.SetFormStyle(tk::fsNormal);
         f.Hide();
         f.Show();
       }},
      {"hidden, made stay-on-top, shown", [](tk::TForm& f) {
         f.Hide();
         probe::ProcessEvents(20);
         f.SetFormStyle(tk::fsStayOnTop);
         f.Show();
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    tk::TForm note(nullptr);
    note.SetBorderStyle(tk::bsSizeToolWin);
    note.SetFormStyle(tk::fsStayOnTop);
    note.SetColor(tk::clYellow);
    note.SetFont(tk::TFont{"MS Sans Serif", -11, tk::clWindowText});
    note.SetBounds(200, 150, 122, 92);
    auto* memo = new tk::TMemo(&note, &note);
    memo->SetColor(tk::clYellow);
    memo->SetBounds(0, 0, note.ClientWidth(), note.ClientHeight());
    memo->Lines().Add("The quick brown fox jumps over the lazy dog");
    memo->Lines().Add("end");
    note.SetActiveControl(memo);
    note.Show();
    probe::ProcessEvents(50);
    const std::vector<std::string> lines = Lines(*memo);
    const std::vector<std::uint32_t> before = Shown(*memo);
    ASSERT_GT(lines.size(), 2u);
    // Text is drawn: dark pixels on the yellow.
    const auto dark = [](const std::vector<std::uint32_t>& p) {
      int n = 0;
      for (std::uint32_t c : p) n += ((c >> 16) & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 ? 1 : 0;
      return n;
    };
    ASSERT_GT(dark(before), 100);

    way.act(note);
    probe::ProcessEvents(50);
    EXPECT_TRUE(note.Visible());
    EXPECT_EQ(Lines(*memo), lines);
    const std::vector<std::uint32_t> after = Shown(*memo);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(dark(after), dark(before));
    EXPECT_TRUE(after == before) << "the text is not drawn as it was";
  }
}

}  // namespace
