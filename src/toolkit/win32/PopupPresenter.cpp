#include "toolkit/win32/PopupPresenter.h"

#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"

namespace tk::win32 {
namespace {
void CollectCommands(const TMenuItem& root, std::vector<TMenuItem*>& commands) {
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* item = root.Items(i);
    if (item->IsSeparator()) continue;
    if (item->Count() > 0) {
      CollectCommands(*item, commands);
    } else {
      commands.push_back(item);
    }
  }
}

bool ProgramInForeground() {
  ::HWND foreground = GetForegroundWindow();
  return foreground && GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}
}  // namespace

HMENU BuildMenu(const TMenuItem& root, std::vector<TMenuItem*>& commands) {
  HMENU menu = CreatePopupMenu();
  for (int i = 0; i < root.Count(); ++i) {
    TMenuItem* item = root.Items(i);
    if (item->IsSeparator()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (item->Checked()) flags |= MF_CHECKED;
    if (!item->Enabled()) flags |= MF_GRAYED;
    if (item->Count() > 0) {
      HMENU sub = BuildMenu(*item, commands);
      AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item->Caption().c_str());
    } else {
      commands.push_back(item);
      AppendMenuA(menu, flags, commands.size(), item->Caption().c_str());
    }
  }
  return menu;
}

void PopupPresenter::Popup(TPopupMenu& menu, TPoint at) {
  std::vector<TMenuItem*> commands;
  HMENU native = BuildMenu(menu.Items(), commands);
  ::HWND owner = OwnerWindow();
  // A menu opened while the program is not in the foreground (from the tray
  // icon) would not close when the user clicks elsewhere. One opened in a
  // window of the program's (a note's editor) leaves that window active, with
  // the keyboard where it was, for after the menu.
  if (!ProgramInForeground()) SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(native, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.X,
                     at.Y, 0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  DestroyMenu(native);
  RethrowKept();
  if (chosen == 0 || chosen > commands.size()) return;
  // The items may have changed while the menu was open (a timer's event):
  // only an item still in its place is chosen.
  std::vector<TMenuItem*> now;
  CollectCommands(menu.Items(), now);
  if (now.size() < chosen || now[chosen - 1] != commands[chosen - 1]) return;
  commands[chosen - 1]->Click();
}

}  // namespace tk::win32
