// Popup menus on TrackPopupMenu: the HMENU is built from the TMenuItem tree
// each time, with check marks, separators and submenus.
#pragma once
#include <vector>

#include "toolkit/Menus.h"
#include "toolkit/win32/Win32.h"

namespace tk::win32 {

// The native menu for the items under `root`; `commands` gets every item that
// can be chosen, its command id being its place in that list plus one.
HMENU BuildMenu(const TMenuItem& root, std::vector<TMenuItem*>& commands);

class PopupPresenter final : public IPopupPresenter {
 public:
  void Popup(TPopupMenu& menu, TPoint at) override;
};

}  // namespace tk::win32
