#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QTest>

namespace probe {

// A click on an item of an open Qt menu as a hand makes it: the pointer first
// travels over the item. From Qt 6.8 on, QMenu ignores a release until the
// pointer has moved since the menu opened (it takes it for the release of the
// press that opened the menu).
inline void ClickMenuItem(QMenu* menu, QAction* item) {
  const QPoint at = menu->actionGeometry(item).center();
  for (int step = -4; step <= 4; ++step) QTest::mouseMove(menu, at + QPoint(step, 0));
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
}

}  // namespace probe
