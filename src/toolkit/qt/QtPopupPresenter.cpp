#include "toolkit/qt/QtPopupPresenter.h"

#include <QMenu>

#include "toolkit/qt/QtMenuBuilder.h"

namespace tk::qt {

void QtPopupPresenter::Popup(TPopupMenu& menu, TPoint at) {
  QMenu shown;
  BuildMenu(menu.Items(), shown);
  QAction* chosen = shown.exec(QPoint(at.X, at.Y));
  TMenuItem* item = ItemOf(chosen);
  // Handlers run inside the menu's loop may have freed items meanwhile.
  if (item && Contains(menu.Items(), item)) item->Click();
}

}  // namespace tk::qt
