// The editor on the EDIT control: its lines are the control's own displayed
// lines, it has no frame, scroll bars or length limit, Tab moves the focus on,
// and only the control's own context menu ever opens.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "NativeWindows.h"
#include "support/FakePopupPresenter.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/win32/MemoDrop.h"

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
  memo->Lines().Add("first");
  memo->Lines().Add("second");
  form.SetActiveControl(memo);
  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return memo->Focused(); }));
  // From the keyboard (Shift+F10, the menu key) it opens where the user types,
  // at the caret (here after "sec"), wherever the pointer is.
  SetCursorPos(700, 600);
  const int caret = 7 + 3;
  SendMessageA(Hwnd(*memo), EM_SETSEL, caret, caret);
  const LRESULT place = SendMessageA(Hwnd(*memo), EM_POSFROMCHAR, caret, 0);
  const tk::TPoint at = probe::ScreenPoint(*memo, static_cast<short>(LOWORD(place)), static_cast<short>(HIWORD(place)));
  tk::TPopupMenu menu(nullptr);
  memo->SetPopupMenu(&menu);
  SendMessageA(Hwnd(*memo), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd(*memo)), -1);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].menu, &menu);
  EXPECT_EQ(presenter.shown[0].at.X, at.X);
  EXPECT_GT(presenter.shown[0].at.Y, at.Y) << "inside the caret's line";
  EXPECT_LT(presenter.shown[0].at.Y, at.Y + 13);
  // With the focus elsewhere there is no caret to go by: the control's centre.
  ::SetFocus(nullptr);
  SendMessageA(Hwnd(*memo), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd(*memo)), -1);
  ASSERT_EQ(presenter.shown.size(), 2u);
  const tk::TPoint centre = probe::ScreenPoint(*memo, 60, 60);
  EXPECT_EQ(presenter.shown[1].at.X, centre.X);
  EXPECT_EQ(presenter.shown[1].at.Y, centre.Y);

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
  EXPECT_EQ(presenter.shown.size(), 2u);
}

// What another program offers in a drag: the bytes in one clipboard format.
::IDataObject* Offered(UINT format, const std::string& bytes) {
  if (!OpenClipboard(nullptr)) return nullptr;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  SetClipboardData(format, memory);
  CloseClipboard();
  ::IDataObject* data = nullptr;
  if (OleGetClipboard(&data) != S_OK) return nullptr;
  return data;
}

std::string Utf16(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
}

// Text dragged onto a note from another program goes in where it is let go,
// as typed there (Undo takes it back); what is no text, and a note disabled
// by a modal dialog, take nothing.
TEST_F(MemoOnAForm, TextDroppedOnItGoesInWhereItIsLetGo) {
  struct Case {
    const char* what;
    UINT format;
    std::string bytes;
    int x, y;  // where it is let go, in the control
    bool disabled;
    std::vector<std::string> after;
  };
  const UINT noText = RegisterClipboardFormatA("application/octet-stream");
  const Case cases[] = {
      {"text at the start", CF_TEXT, std::string("dropped ", 9), 1, 3, false, {"dropped stored"}},
      {"text below the end", CF_TEXT, std::string("more", 5), 60, 100, false, {"stored", "more"}},
      {"lines ended by LF alone", CF_TEXT, std::string("one\ntwo\n", 9), 1, 3, false, {"one", "two", "stored"}},
      {"Unicode text, in the program's code page", CF_UNICODETEXT, Utf16(L"caf\u00e9 "), 1, 3, false,
       {"caf\xe9 stored"}},
      {"no text", noText, std::string("\x01\x02", 2), 1, 3, false, {"stored"}},
      {"a note disabled by a modal dialog", CF_TEXT, std::string("dropped ", 9), 1, 3, true, {"stored"}},
  };
  form.Show();
  probe::ProcessEvents(20);
  ::IDropTarget* target = tk::win32::DropTargetOf(*memo);
  ASSERT_NE(target, nullptr);
  int changes = 0;
  memo->OnChange = [&changes](tk::TObject*) { ++changes; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memo->Lines().Clear();
    memo->Lines().Add("stored");
    changes = 0;
    form.SetEnabled(!c.disabled);
    ::IDataObject* data = Offered(c.format, c.bytes);
    ASSERT_NE(data, nullptr);
    const tk::TPoint at = probe::ScreenPoint(*memo, c.x, c.y);
    const POINTL point{at.X, at.Y};
    const bool takes = c.after != std::vector<std::string>{"stored"};
    const DWORD wanted = takes ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, point, &effect), S_OK);
    EXPECT_EQ(effect, wanted) << "copied, never moved";
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, point, &effect), S_OK);
    EXPECT_EQ(effect, wanted);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, 0, point, &effect), S_OK);
    EXPECT_EQ(effect, wanted);
    data->Release();
    EXPECT_EQ(Lines(*memo), c.after);
    EXPECT_EQ(changes, takes ? 1 : 0);
    if (takes) {
      SendMessageA(Hwnd(*memo), EM_UNDO, 0, 0);
      EXPECT_EQ(Lines(*memo), std::vector<std::string>{"stored"});
    }
  }
  form.SetEnabled(true);
  memo->OnChange = nullptr;
}

// A drag the window system runs (DoDragDrop), from a point outside the note
// to its text, where the button is let go: the text goes in.
TEST_F(MemoOnAForm, TextDraggedOntoItByTheWindowSystemGoesIn) {
  struct Source final : ::IDropSource {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
      if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropSource)) {
        *object = static_cast<::IDropSource*>(this);
        return S_OK;
      }
      *object = nullptr;
      return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
      dragging = true;
      if (escape) return DRAGDROP_S_CANCEL;
      return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    std::atomic<bool> dragging{false};  // the drag's loop has begun
  } source;
  memo->Lines().Add("stored");
  form.Show();
  probe::ProcessEvents(20);
  ::IDataObject* data = Offered(CF_TEXT, std::string("dragged ", 9));
  ASSERT_NE(data, nullptr);
  // The press is on a window of the program's (a plain one: no system move
  // starts), so that the drag's loop sees the button down.
  tk::TForm from(nullptr);
  from.SetBounds(400, 400, 100, 100);
  from.Show();
  probe::ProcessEvents(20);
  const tk::TPoint to = probe::ScreenPoint(*memo, 1, 3);
  SetCursorPos(450, 450);
  INPUT press{};
  press.type = INPUT_MOUSE;
  press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &press, sizeof press);
  probe::ProcessEvents(30);
  // The hand moves and lets go while this thread runs the drag's loop.
  std::thread hand([to, &source] {
    for (int waited = 0; !source.dragging && waited < 5000; waited += 10) Sleep(10);
    const auto move = [](int x, int y) {
      INPUT in{};
      in.type = INPUT_MOUSE;
      in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
      in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
      in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &in, sizeof in);
    };
    for (int step = 4; step >= 0; --step) {
      Sleep(60);
      move(to.X + step * (450 - to.X) / 5, to.Y + step * (450 - to.Y) / 5);
    }
    Sleep(100);
    INPUT release{};
    release.type = INPUT_MOUSE;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &release, sizeof release);
  });
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  hand.join();
  data->Release();
  EXPECT_EQ(result, DRAGDROP_S_DROP);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Lines(*memo), std::vector<std::string>{"dragged stored"});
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
