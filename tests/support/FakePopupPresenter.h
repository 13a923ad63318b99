// Records which menu was shown where; can pick an item as the user would.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Menus.h"

namespace fakes {

struct FakePopupPresenter : tk::IPopupPresenter {
  struct Shown {
    tk::TPopupMenu* menu;
    tk::TPoint at;
  };
  std::vector<Shown> shown;
  std::vector<std::string>* journal = nullptr;
  // Runs while the menu is "open", e.g. to click one of its items.
  std::function<void(tk::TPopupMenu&)> choose;

  void Popup(tk::TPopupMenu& menu, tk::TPoint at) override {
    shown.push_back({&menu, at});
    if (journal) journal->push_back("popup");
    if (choose) choose(menu);
  }
};

}  // namespace fakes
