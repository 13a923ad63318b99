// Popup menus on TrackPopupMenu: the native menu built from the item tree, and
// a real menu opened at a point, chosen from by keys, closed by Escape.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ErrorBoxes.h"
#include "NativeWindows.h"
#include "support/BackendMain.h"
#include "support/FreshApplication.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/win32/PopupPresenter.h"

namespace {

using win32test::Hwnd;

const bool kBoxes = testsupport::BeforeBackend([] { tk::SetMessageBoxes(&ErrorBoxes()); });

std::string TextOf(HMENU menu, UINT position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The tray menu's shape: commands, a submenu with check marks, a separator.
struct TrayLikeMenu {
  tk::TPopupMenu menu{nullptr};
  tk::TMenuItem* New1 = new tk::TMenuItem(&menu, "New");
  tk::TMenuItem* Options1 = new tk::TMenuItem(&menu, "Options");
  tk::TMenuItem* OnTop1 = new tk::TMenuItem(&menu, "Always on top");
  tk::TMenuItem* OnStart1 = new tk::TMenuItem(&menu, "Show on StartUp");
  tk::TMenuItem* Off1 = new tk::TMenuItem(&menu, "Not now");
  tk::TMenuItem* N1 = new tk::TMenuItem(&menu, "-");
  tk::TMenuItem* Exit1 = new tk::TMenuItem(&menu, "Exit");
  std::vector<std::string> clicked;
  TrayLikeMenu() {
    for (tk::TMenuItem* i : {New1, Options1, N1, Exit1}) menu.Items().Add(i);
    for (tk::TMenuItem* i : {OnTop1, OnStart1, Off1}) Options1->Add(i);
    OnTop1->SetChecked(true);
    Off1->SetEnabled(false);
    for (tk::TMenuItem* i : {New1, OnTop1, OnStart1, Off1, Exit1}) {
      i->OnClick = [this, i](tk::TObject*) { clicked.push_back(i->Caption()); };
    }
  }
};

TEST(MenuTest, TheNativeMenuHasTheItemsCheckMarksSeparatorsAndSubmenus) {
  TrayLikeMenu tray;
  std::vector<tk::TMenuItem*> commands;
  HMENU native = tk::win32::BuildMenu(tray.menu.Items(), commands);
  ASSERT_EQ(GetMenuItemCount(native), 4);
  EXPECT_EQ(TextOf(native, 0), "New");
  EXPECT_EQ(TextOf(native, 1), "Options");
  EXPECT_TRUE(GetMenuState(native, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(TextOf(native, 3), "Exit");

  HMENU options = GetSubMenu(native, 1);
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(GetMenuItemCount(options), 3);
  EXPECT_EQ(TextOf(options, 0), "Always on top");
  EXPECT_TRUE(GetMenuState(options, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(options, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(options, 2, MF_BYPOSITION) & MF_GRAYED);

  // A command's id is its place among the items that can be chosen, plus one.
  EXPECT_EQ(commands, (std::vector<tk::TMenuItem*>{tray.New1, tray.OnTop1, tray.OnStart1,
                                                   tray.Off1, tray.Exit1}));
  for (UINT id = 1; id <= commands.size(); ++id) {
    EXPECT_NE(GetMenuState(native, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
  }
  DestroyMenu(native);
}

// Opens the menu at a point; `keys` are pressed once it is open.
struct OpenedAt {
  RECT rect{};
  bool open = false;
  ::HWND active = nullptr;  // the thread's active window while it was open
};
OpenedAt PopupAndPress(tk::TPopupMenu& menu, int x, int y, std::vector<WORD> keys) {
  OpenedAt seen;
  probe::Later(150, [&seen, keys] {
    ::HWND window = FindWindowA("#32768", nullptr);
    seen.open = window && IsWindowVisible(window);
    seen.active = GetActiveWindow();
    if (seen.open) GetWindowRect(window, &seen.rect);
    for (WORD vk : keys) {
      INPUT in[2] = {};
      in[0].type = in[1].type = INPUT_KEYBOARD;
      in[0].ki.wVk = in[1].ki.wVk = vk;
      in[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, in, sizeof in[0]);
    }
  });
  tk::win32::PopupPresenter presenter;
  presenter.Popup(menu, tk::TPoint{x, y});
  return seen;
}

TEST(MenuTest, OpensAtThePointAndRunsTheItemChosenByKeys) {
  TrayLikeMenu tray;
  // Down, Down, Right into "Options", Down to "Show on StartUp", Return.
  const OpenedAt seen = PopupAndPress(tray.menu, 200, 150,
                                      {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.rect.left, 200);
  EXPECT_EQ(seen.rect.top, 150);
  EXPECT_EQ(tray.clicked, std::vector<std::string>{"Show on StartUp"});
}

TEST(MenuTest, EscapeClosesTheMenuAndRunsNothing) {
  TrayLikeMenu tray;
  const OpenedAt seen = PopupAndPress(tray.menu, 300, 200, {VK_ESCAPE});
  EXPECT_TRUE(seen.open);
  EXPECT_TRUE(tray.clicked.empty());
  EXPECT_EQ(FindWindowA("#32768", nullptr) && IsWindowVisible(FindWindowA("#32768", nullptr)),
            false);
}

TEST(MenuTest, AFailingItemEndsInTheErrorBox) {
  TrayLikeMenu tray;
  tray.Exit1->OnClick = [](tk::TObject*) { throw std::runtime_error("Unable to write to vimo.ini"); };
  ErrorBoxes().shown.clear();
  PopupAndPress(tray.menu, 100, 100, {VK_UP, VK_RETURN});  // the last item: Exit
  ASSERT_EQ(ErrorBoxes().shown.size(), 1u);
  EXPECT_EQ(ErrorBoxes().shown[0].text, "Unable to write to vimo.ini.");
  EXPECT_EQ(ErrorBoxes().shown[0].kind, tk::TMessageKind::Stop);
}

// A note's context menu, opened in the window the user works in, leaves that
// window active with the keyboard in its editor: what is typed after Escape
// lands there, and an item that hides the window hands the keyboard on to the
// window the program picks.
TEST(MenuTest, AMenuOpenedFromTheActiveWindowLeavesItTheKeyboard) {
  struct Case {
    const char* what;
    std::vector<WORD> keys;
    bool hides;
  };
  const Case cases[] = {
      {"closed by Escape", {VK_ESCAPE}, false},
      {"an item that hides the window", {VK_DOWN, VK_RETURN}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshApplication fresh;
    struct Note {
      tk::TForm form{nullptr};
      tk::TMemo* memo = new tk::TMemo(&form, &form);
      explicit Note(int left) {
        form.SetBorderStyle(tk::bsSizeToolWin);
        form.SetBounds(left, 120, 160, 120);
        memo->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
        form.SetActiveControl(memo);
      }
    } older(100), note(400);
    fresh.app->NextActiveForm = [&] { return &older.form; };
    older.form.Show();
    note.form.Show();
    ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(note.form) && note.memo->Focused(); }));

    tk::TPopupMenu menu(nullptr);
    auto* exit = new tk::TMenuItem(&menu, "Exit");
    menu.Items().Add(exit);
    exit->OnClick = [&](tk::TObject*) { note.form.Hide(); };
    const OpenedAt seen = PopupAndPress(menu, 450, 160, c.keys);
    ASSERT_TRUE(seen.open);
    EXPECT_EQ(seen.active, Hwnd(note.form)) << "the menu took the activation from the window";
    probe::ProcessEvents(30);

    EXPECT_EQ(note.form.Visible(), !c.hides);
    const auto& kept = c.hides ? older : note;
    EXPECT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(kept.form) && kept.memo->Focused(); }));
    EXPECT_EQ(GetForegroundWindow(), Hwnd(kept.form));
    // Typed as the keyboard types, to whatever has the focus.
    for (wchar_t ch : {L'o', L'k'}) {
      INPUT in[2] = {};
      in[0].type = in[1].type = INPUT_KEYBOARD;
      in[0].ki.wScan = in[1].ki.wScan = static_cast<WORD>(ch);
      in[0].ki.dwFlags = KEYEVENTF_UNICODE;
      in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
      SendInput(2, in, sizeof in[0]);
    }
    probe::ProcessUntil([&] { return kept.memo->Text() == "ok"; }, 1000);
    EXPECT_EQ(kept.memo->Text(), "ok");
    fresh.app->NextActiveForm = nullptr;
  }
}

}  // namespace
