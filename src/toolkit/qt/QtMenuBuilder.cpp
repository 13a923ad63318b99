/*
 * Mirrors a tree of TMenuItem in a QMenu and keeps the copy in step with it. BuildMenu stores each
 * item's address in its action; SyncMenu compares the two trees first, then either refreshes the
 * actions in place or clears the menu and fills it again. A caller holding an item from ItemOf can
 * ask Contains whether it is still in the tree before using it.
 */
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
    // A bare pointer, not ownership: it dangles once the item is freed. Separators carry none.
    action->setData(QVariant::fromValue(static_cast<void*>(item)));
  }
}

namespace {

// The actions stand for the items one for one: the same items, separators and
// submenus in the same order, at every level.
bool SameShape(const TMenuItem& items, const QMenu& menu) {
  const QList<QAction*> actions = menu.actions();
  if (actions.size() != items.Count()) return false;
  for (int i = 0; i < items.Count(); ++i) {
    const TMenuItem* item = items.Items(i);
    const QAction* action = actions[i];
    if (item->IsSeparator() != action->isSeparator()) return false;
    if (item->IsSeparator()) continue;
    // Only the addresses are compared; the stored item may be gone, so it is not read.
    if (ItemOf(action) != item) return false;
    if ((item->Count() > 0) != (action->menu() != nullptr)) return false;
    if (action->menu() && !SameShape(*item, *action->menu())) return false;
  }
  return true;
}

// Needs a true answer from SameShape just before: actions[i] is taken with no check of its own.
void Update(const TMenuItem& items, QMenu& menu) {
  const QList<QAction*> actions = menu.actions();
  for (int i = 0; i < items.Count(); ++i) {
    const TMenuItem* item = items.Items(i);
    QAction* action = actions[i];
    if (item->IsSeparator()) continue;
    const QString text = ToQt(item->Caption());
    if (action->text() != text) action->setText(text);
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checked());
    action->setChecked(item->Checked());
    if (action->menu()) Update(*item, *action->menu());
  }
}

}  // namespace

bool SyncMenu(const TMenuItem& items, QMenu& menu) {
  if (SameShape(items, menu)) {
    Update(items, menu);
    return false;
  }
  // Submenus made by addMenu are children of the menu: clear() leaves them.
  for (QAction* action : menu.actions()) {
    // Freed on a later turn of the loop, so a submenu still handling an event is not destroyed
    // under it.
    if (QMenu* sub = action->menu()) sub->deleteLater();
  }
  menu.clear();
  BuildMenu(items, menu);
  return true;
}

TMenuItem* ItemOf(const QAction* action) {
  return action ? static_cast<TMenuItem*>(action->data().value<void*>()) : nullptr;
}

// Searches depth first and only compares `item`, so it may point to a freed item. The root itself
// does not count.
bool Contains(const TMenuItem& root, const TMenuItem* item) {
  for (int i = 0; i < root.Count(); ++i) {
    const TMenuItem* child = root.Items(i);
    if (child == item || Contains(*child, item)) return true;
  }
  return false;
}

}  // namespace tk::qt
