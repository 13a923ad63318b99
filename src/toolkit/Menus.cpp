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
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  items_.push_back(item);
}

void TMenuItem::Click() {
  if (OnClick) Dispatch([this] { OnClick(this); });
}

void SetPopupPresenter(IPopupPresenter* presenter) { gPresenter = presenter; }
bool HasPopupPresenter() { return gPresenter != nullptr; }

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
  if (!gPresenter) throw std::logic_error("no popup presenter installed");
  gPresenter->Popup(*this, TPoint{X, Y});
}

}  // namespace tk
