#include "toolkit/qt/QtScaleChange.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace tk::qt {

ScaleFollower::ScaleFollower(QObject* parent) : QObject(parent) {
  for (QScreen* screen : QGuiApplication::screens()) Follow(screen);
  if (qApp) connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) { Follow(s); });
}

void ScaleFollower::Follow(QScreen* screen) {
  ratios_.emplace_back(screen, screen->devicePixelRatio());
  // Qt says a new scale with the screen's new dots per inch and geometry;
  // the windows are placed once it has taken all of it in.
  auto check = [this, screen] {
    QMetaObject::invokeMethod(
        this, [this, s = QPointer<QScreen>(screen)] { if (s) Check(s); }, Qt::QueuedConnection);
  };
  connect(screen, &QScreen::logicalDotsPerInchChanged, this, check);
  connect(screen, &QScreen::geometryChanged, this, check);
}

void ScaleFollower::Check(QScreen* screen) {
  ratios_.erase(std::remove_if(ratios_.begin(), ratios_.end(), [](const auto& r) { return !r.first; }),
                ratios_.end());
  for (auto& [known, ratio] : ratios_) {
    if (known != screen) continue;
    const qreal now = screen->devicePixelRatio();
    if (qFuzzyCompare(ratio, now)) return;
    ratio = now;
    Rescale(screen);
    return;
  }
}

void ScaleFollower::Rescale(QScreen* screen) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    QWindow* handle = w->testAttribute(Qt::WA_WState_Created) ? w->windowHandle() : nullptr;
    if (!handle || handle->screen() != screen) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip) continue;
    // The native window's geometry, read in the new scale: where the window
    // stands on the screen and, for a docked one, the size its tray gave it.
    const QRect native = handle->geometry();
    if (w->windowFlags() & Qt::BypassWindowManagerHint)
      w->setGeometry(native);
    else
      handle->setGeometry(QRect(native.topLeft(), w->size()));
    if (w->isVisible())
      Repaint(w);
    else
      w->installEventFilter(this);  // repainted when it is shown again
  }
}

void ScaleFollower::Repaint(QWidget* window) {
  // With its size in Qt's pixels the same, Qt keeps the pixels it painted
  // into at the old scale's size, and repaints nothing.
  if (QBackingStore* store = window->backingStore()) store->resize(window->size());
  window->update();
  for (QWidget* child : window->findChildren<QWidget*>()) child->update();
}

bool ScaleFollower::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    watched->removeEventFilter(this);
    Repaint(static_cast<QWidget*>(watched));
  }
  return false;
}

}  // namespace tk::qt
