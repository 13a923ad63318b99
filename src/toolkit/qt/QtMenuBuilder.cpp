#include "toolkit/qt/QtMenuBuilder.h"

#include <QVariant>

#include "toolkit/qt/QtImpl.h"

namespace tk::qt {

void BuildMenu(const TMenuItem& items, QMenu& into) {
  for (int i = 0; i < items.Count(); ++i) {
    TMenuItem* item = items.Items(i);
    if (item->IsSeparator()) {
      into.addSeparator();
      continue;
    }
    QAction* action = nullptr;
    if (item->Count() > 0) {
      QMenu* sub = into.addMenu(ToQt(item->Caption()));
      BuildMenu(*item, *sub);
      action = sub->menuAction();
    } else {
      action = into.addAction(ToQt(item->Caption()));
    }
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
  }
}

TMenuItem* ItemOf(const QAction* action) {
  return action ? static_cast<TMenuItem*>(action->data().value<void*>()) : nullptr;
}

bool Contains(const TMenuItem& root, const TMenuItem* item) {
  for (int i = 0; i < root.Count(); ++i) {
    const TMenuItem* child = root.Items(i);
    if (child == item || Contains(*child, item)) return true;
  }
  return false;
}

}  // namespace tk::qt
