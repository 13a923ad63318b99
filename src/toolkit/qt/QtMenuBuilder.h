// Turns a tree of TMenuItem into a QMenu at the moment it is shown.
#pragma once
#include <QAction>
#include <QMenu>

#include "toolkit/Menus.h"

namespace tk::qt {

// One action per item, in order: "-" is a separator, an item with sub-items a
// submenu; enabled as the item is; checkable and checked exactly when the
// item is checked. Each action carries its item (ItemOf).
void BuildMenu(const TMenuItem& items, QMenu& into);
TMenuItem* ItemOf(const QAction* action);
// Brings a menu made by BuildMenu to the items as they are now: its actions are
// kept and updated when the tree has the same items in the same places, and
// the menu is built again otherwise. True when it was built again (new actions).
bool SyncMenu(const TMenuItem& items, QMenu& menu);
// Whether `item` is still somewhere in the tree under `root`.
bool Contains(const TMenuItem& root, const TMenuItem* item);

}  // namespace tk::qt
