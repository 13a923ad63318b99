// Accessibility interfaces nobody listens to. Qt makes a widget's interface to
// report that it was shown or hidden, took the focus, became the active window
// or moved its text cursor, whether or not an assistive technology listens,
// and keeps it while the widget lives: with a thousand notes its tables grow
// for good. While nothing listens (QAccessible::isActive() is false) those
// interfaces are dropped again; a listener that comes later gets new ones as
// it asks.
#pragma once
#include <QObject>
#include <QPointer>
#include <vector>

class QEvent;
class QWidget;

namespace tk::qt {

// Drops the object's interface now, unless something listens.
void DropUnheardAccessibility(QObject* object);
// The same for a widget and those inside it that are not hidden: the ones Qt
// reports shown or hidden with it. Called right after a showing or hiding, so
// that a thousand windows shown or hidden in one handler never have their
// interfaces all at once.
void DropUnheardAccessibilityOfTree(QWidget* widget);

// Watches the application: the widgets shown, given the focus, or activated or
// deactivated as windows lose their interfaces once the handler that did it is
// done (Qt makes them around the events that tell the widget).
class UnheardAccessibility final : public QObject {
 public:
  explicit UnheardAccessibility(QObject* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DropNoticed();

  std::vector<QPointer<QObject>> noticed_;
  bool queued_ = false;
};

}  // namespace tk::qt
