/*
 * Looks up the Qt widget behind a toolkit control and works on that widget directly. Pictures are
 * rendered from it, and input is delivered with sendEvent, so the handlers have run by the time a
 * helper returns. Pump is for what was posted instead of sent.
 */
#include "QtProbe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include "toolkit/qt/QtImpl.h"

namespace about_tests {

QWidget* WidgetOf(const tk::TControl& control) { return control.Impl().widget; }

QImage Grab(const tk::TControl& control) {
  QWidget* w = WidgetOf(control);
  // Without a widget the image is null; saving it fails, and SaveScreenshot then returns an empty
  // path.
  return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

std::string SaveScreenshot(const tk::TControl& control, const std::string& name) {
  QDir().mkpath(QStringLiteral(VIMO_ARTIFACTS_DIR));
  const QString path = QStringLiteral(VIMO_ARTIFACTS_DIR) + "/" + QString::fromStdString(name) + ".png";
  return Grab(control).save(path) ? path.toStdString() : std::string();
}

bool PressKeyAtFocus(int qtKey) {
  QWidget* target = QApplication::focusWidget();
  if (!target) return false;
  const QString text = qtKey == Qt::Key_Space    ? QStringLiteral(" ")
                       : qtKey == Qt::Key_Escape ? QString(QChar(27))
                       : qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter ? QStringLiteral("\r")
                                                                           : QString();
  // Only Key_Enter gets the keypad modifier; both Enter keys carry the same "\r" text.
  const Qt::KeyboardModifiers mods = qtKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
  QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
  QCoreApplication::sendEvent(target, &press);
  // The press may have closed the window and freed the widget.
  if (QWidget* still = QApplication::focusWidget(); still == target) {
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QCoreApplication::sendEvent(target, &release);
  }
  // True says that the press was sent, not that the widget acted on it.
  return true;
}

void ClickLeft(QWidget* widget) {
  const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  // The buttons still held are none by now, unlike in the press.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

void Pump(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // The body runs before the time is tested, so Pump(0) still makes one pass.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (clock.elapsed() < milliseconds);
}

}  // namespace about_tests
