/*
 * Drops the accessibility interfaces of widgets while nothing listens, either at once for a given
 * object or tree, or later for widgets seen by an application-wide event filter. The filter only
 * collects widgets and queues one call; that call runs from the event loop and drops the whole
 * batch. Whether something listens is asked again at the drop, so a listener that came in between
 * keeps its interfaces.
 */
#include "toolkit/qt/QtUnheardAccessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace tk::qt {

void DropUnheardAccessibility(QObject* object) {
#if QT_CONFIG(accessibility)
  if (!object || QAccessible::isActive()) return;
  // Called after Qt made it: the query finds it in Qt's cache.
  if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
#else
  (void)object;
#endif
}

void DropUnheardAccessibilityOfTree(QWidget* widget) {
#if QT_CONFIG(accessibility)
  if (!widget || QAccessible::isActive()) return;
  DropUnheardAccessibility(widget);
  for (QWidget* inside : widget->findChildren<QWidget*>())
    if (!inside->isHidden()) DropUnheardAccessibility(inside);
#else
  (void)widget;
#endif
}

UnheardAccessibility::UnheardAccessibility(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool UnheardAccessibility::eventFilter(QObject* watched, QEvent* event) {
#if QT_CONFIG(accessibility)
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:  // the window's new state is reported before
    case QEvent::WindowDeactivate:
      break;
    default:
      return QObject::eventFilter(watched, event);
  }
  if (watched->isWidgetType() && !QAccessible::isActive()) {
    // A widget may be destroyed before the queued call runs; its QPointer then reads null, which
    // the drop ignores.
    noticed_.emplace_back(watched);
    if (!queued_) {
      queued_ = true;
      QMetaObject::invokeMethod(this, [this] { DropNoticed(); }, Qt::QueuedConnection);
    }
  }
#endif
  return QObject::eventFilter(watched, event);
}

void UnheardAccessibility::DropNoticed() {
  // Flag and list are reset before the drops, so an event arriving during them queues a fresh call
  // instead of changing the list being walked.
  queued_ = false;
  std::vector<QPointer<QObject>> noticed;
  noticed.swap(noticed_);
  for (const QPointer<QObject>& object : noticed) DropUnheardAccessibility(object.data());
}

}  // namespace tk::qt
