/*
 * Keeps the tree of menu items and reports its changes to the popup menu at the top. Setters, Add
 * and the freeing of an item that has a parent go through Changed, which climbs the parent links
 * to the root and calls the menu's OnChange. Showing is left to the one presenter installed for
 * the process.
 */
#include "toolkit/Menus.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/Application.h"

namespace tk {
namespace {
IPopupPresenter* gPresenter = nullptr;
}

TMenuItem::TMenuItem(TComponent* owner, std::string caption)
    : TComponent(owner), caption_(std::move(caption)) {}

TMenuItem::~TMenuItem() {
  // A sub-item may outlive this one; without the reset its own destructor would follow a dangling
  // parent.
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Told only after the erase, so a handler that reads the tree no longer finds this item.
    parent_->Changed();
  }
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  Changed();
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  Changed();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Changed();
}

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  items_.push_back(item);
  Changed();
}

void TMenuItem::Changed() {
  TMenuItem* top = this;
  while (top->parent_) top = top->parent_;
  if (top->menu_ && top->menu_->OnChange) top->menu_->OnChange();
}

void TMenuItem::Click() {
  if (OnClick) Dispatch([this] { OnClick(this); });
}

void SetPopupPresenter(IPopupPresenter* presenter) { gPresenter = presenter; }
bool HasPopupPresenter() { return gPresenter != nullptr; }

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {
  root_->menu_ = this;
}

// The root item goes with the owned components, after this; nothing of it may
// reach the menu any more.
TPopupMenu::~TPopupMenu() { root_->menu_ = nullptr; }

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
  if (!gPresenter) throw std::logic_error("no popup presenter installed");
  gPresenter->Popup(*this, TPoint{X, Y});
}

}  // namespace tk
