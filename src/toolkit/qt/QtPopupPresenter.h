#pragma once
#include "toolkit/Menus.h"

namespace tk::qt {

// A QMenu built from the items when it is shown, run at the point; the chosen
// item's Click runs before Popup returns.
class QtPopupPresenter final : public IPopupPresenter {
 public:
  void Popup(TPopupMenu& menu, TPoint at) override;
};

}  // namespace tk::qt
