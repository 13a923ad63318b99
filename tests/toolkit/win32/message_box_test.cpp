// The real message boxes: MessageBoxA with the caption, the text and one "OK"
// button, a stop icon for the error box; the program's windows take no input
// meanwhile, while its message windows go on getting their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeWindows.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Messages.h"
#include "toolkit/win32/SystemServices.h"
#include "toolkit/win32/Win32.h"

namespace {

std::string ClassOf(::HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string TextOf(::HWND w) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

struct SeenBox {
  bool found = false;
  std::string caption;
  std::vector<std::string> texts;    // the visible static texts
  std::vector<std::string> buttons;  // the visible buttons
  bool icon = false;
  bool formEnabled = true;
  bool aboveForm = false;  // stacked above the form, which stays on top or not
};

BOOL CALLBACK FindBox(::HWND w, LPARAM out) {
  if (ClassOf(w) == "#32770" && IsWindowVisible(w)) {
    *reinterpret_cast<::HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK ReadChild(::HWND c, LPARAM out) {
  auto* seen = reinterpret_cast<SeenBox*>(out);
  if (!IsWindowVisible(c)) return TRUE;
  const std::string cls = ClassOf(c);
  if (cls == "Button") seen->buttons.push_back(TextOf(c));
  if (cls == "Static") {
    if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      seen->icon = seen->icon || SendMessageA(c, STM_GETICON, 0, 0) != 0;
    } else if (!TextOf(c).empty()) {
      seen->texts.push_back(TextOf(c));
    }
  }
  return TRUE;
}

// Shows a box and reads it while it is up; Return presses its button.
SeenBox ShowAndRead(const std::string& text, tk::TMessageKind kind, tk::TForm& form,
                    tk::HWND messageWindow) {
  SeenBox seen;
  probe::Later(200, [&] {
    ::HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    seen.found = box != nullptr;
    if (box) {
      seen.caption = TextOf(box);
      EnumChildWindows(box, ReadChild, reinterpret_cast<LPARAM>(&seen));
      seen.aboveForm = win32test::IsAbove(box, win32test::Hwnd(form));
    }
    seen.formEnabled = form.Enabled();
    PostMessageA(tk::win32::Native(messageWindow), WM_USER + 1, 0, 513);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_RETURN;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof in[0]);
  });
  tk::win32::MessageBoxes boxes;
  boxes.Show(text, "Vimo Pinlet", kind);
  return seen;
}

TEST(MessageBoxTest, TheErrorBoxHasTheStopIconTheCaptionTheTextAndOneOkButton) {
  tk::TForm note(nullptr);
  note.Show();
  int trayMessages = 0;
  const tk::HWND tray = tk::AllocateHWnd([&](tk::TMessage& m) {
    if (m.Msg == WM_USER + 1) ++trayMessages;
  });
  for (tk::TMessageKind kind : {tk::TMessageKind::Stop, tk::TMessageKind::Plain}) {
    SCOPED_TRACE(kind == tk::TMessageKind::Stop ? "stop" : "plain");
    const SeenBox seen = ShowAndRead("errore in carica", kind, note, tray);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, "Vimo Pinlet");
    EXPECT_EQ(seen.texts, std::vector<std::string>{"errore in carica"});
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(seen.icon, kind == tk::TMessageKind::Stop);
    // The program's windows took no input; its message windows were reached.
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_TRUE(note.Enabled());
  }
  EXPECT_EQ(trayMessages, 2);
  tk::DeallocateHWnd(tray);
}

// A note that stays on top, standing where the box comes (the screen's
// centre), hides no part of it: the box is stacked above the program's
// windows, stay-on-top ones too, and keeps the keyboard.
TEST(MessageBoxTest, TheBoxStandsAboveTheNotesThatStayOnTop) {
  const tk::HWND tray = tk::AllocateHWnd([](tk::TMessage&) {});
  for (tk::TFormStyle style : {tk::fsStayOnTop, tk::fsNormal}) {
    SCOPED_TRACE(style == tk::fsStayOnTop ? "a note that stays on top" : "a normal note");
    tk::TForm note(nullptr);
    note.SetBorderStyle(tk::bsSizeToolWin);
    note.SetFormStyle(style);
    note.SetBounds(200, 150, 600, 450);
    note.Show();
    probe::ProcessEvents(20);
    const SeenBox seen = ShowAndRead("Unable to write to vimo.ini.", tk::TMessageKind::Stop, note, tray);
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(seen.aboveForm);
  }
  tk::DeallocateHWnd(tray);
}

}  // namespace
