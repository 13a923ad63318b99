// Popup menus: a tree of items kept here, shown by the backend at a screen point.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "toolkit/Events.h"
#include "toolkit/Object.h"
#include "toolkit/Types.h"

namespace tk {

class TPopupMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner, std::string caption = {});
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool IsSeparator() const { return caption_ == "-"; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Sub-items, in order; an item with sub-items opens a submenu.
  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  TMenuItem* Parent() const { return parent_; }

  TNotifyEvent OnClick;
  // What choosing the item does: its handler, through the error box.
  void Click();

 private:
  friend class TPopupMenu;
  // Tells the popup menu at the top of the tree, if any.
  void Changed();

  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TPopupMenu* menu_ = nullptr;  // set on a popup menu's root item only
};

// Shows a menu and runs the chosen item's Click before returning.
class IPopupPresenter {
 public:
  virtual ~IPopupPresenter() = default;
  virtual void Popup(TPopupMenu& menu, TPoint at) = 0;
};
void SetPopupPresenter(IPopupPresenter* presenter);
bool HasPopupPresenter();

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  TMenuItem& Items() { return *root_; }
  // Shows the menu with its top-left corner at the screen point.
  void Popup(std::int32_t X, std::int32_t Y);

  // Called after an item of the tree changed its caption, check mark or
  // enabling, or an item was added to the tree or freed from it: for a copy of
  // the menu kept elsewhere (a tray host that draws the menu itself). Each
  // setter calls it, even when the value stays the same.
  std::function<void()> OnChange;

 private:
  TMenuItem* root_;
};

}  // namespace tk
