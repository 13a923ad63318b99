/*
 * Plays the user against the Qt widgets behind the toolkit's controls and reads back what they
 * show. Every helper that takes a control reaches its QWidget through Impl(). Clicks and drags
 * enter at the native window, so that Qt routes them to the child under the point, while keys are
 * sent to a widget directly. The desktop changes share one snapshot, which the first ChangeDesktop
 * fills and RestoreDesktop empties.
 */
#include "support/ToolkitProbe.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "toolkit/qt/QtImpl.h"

namespace probe {
namespace {

QWidget* WidgetOf(const tk::TControl& control) { return control.Impl().widget; }

// Mouse events of a scroll area go to its viewport.
QWidget* MouseTarget(QWidget* w) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
  return w;
}

Qt::Key QtKey(Key key) {
  switch (key) {
    case Key::Enter: return Qt::Key_Return;
    case Key::Space: return Qt::Key_Space;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Tab: return Qt::Key_Tab;
    case Key::Undo: return Qt::Key_Z;
  }
  // Reached only by a value outside the enum.
  return Qt::Key_unknown;
}

}  // namespace

void ProcessEvents(int ms) {
  QElapsedTimer clock;
  clock.start();
  // The body runs before the clock is read, so 0 ms still gives one full pass.
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents();
    if (ms > 0) QThread::msleep(1);
  } while (clock.elapsed() < ms);
}

bool ProcessUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before the time, so one that already holds gives true with no event
  // handled, even with a timeout of 0.
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void Later(int ms, std::function<void()> action) {
  // The timer fires from the event loop even for 0 ms, never inside this call. With qApp as its
  // context, the action is dropped if the application object goes first.
  QTimer::singleShot(ms, qApp, [action = std::move(action)] { action(); });
}

void RightClick(tk::TControl& control, int x, int y) {
  QWidget* w = WidgetOf(control);
  QWidget* top = w->window();
  QWindow* window = top->windowHandle();
  const QPoint inWindow = w->mapTo(top, QPoint(x, y));
  if (window) {
    // Qt itself derives the context menu event from the press or the release, whichever the
    // platform uses.
    QTest::mousePress(window, Qt::RightButton, {}, inWindow);
    QTest::mouseRelease(window, Qt::RightButton, {}, inWindow);
  } else {
    // With no native window that derivation cannot happen, so the event is made here and sent
    // straight to the widget.
    QWidget* target = MouseTarget(w);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(x, y), w->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(target, &e);
  }
}

tk::TPoint ScreenPoint(const tk::TControl& control, int x, int y) {
  const QPoint g = WidgetOf(control)->mapToGlobal(QPoint(x, y));
  return tk::TPoint{g.x(), g.y()};
}

void LeftDrag(tk::TForm& form, int x, int y, int dx, int dy) {
  QWindow* window = WidgetOf(form)->windowHandle();
  if (!window) return;
  // The pointer moves on the screen; the window may move under it.
  const QPoint start = window->mapToGlobal(QPoint(x, y));
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(x, y));
  // Mapped afresh for each step, because a handler may have moved the window. With the window at
  // 100, a press at x 5 and dx 20, the end is 125 on the screen: local 25, or local 15 if the
  // window has followed to 110.
  QTest::mouseMove(window, window->mapFromGlobal(start + QPoint(dx / 2, dy / 2)));
  QTest::mouseMove(window, window->mapFromGlobal(start + QPoint(dx, dy)));
  QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(start + QPoint(dx, dy)));
}

void PressKey(tk::TControl& control, Key key) {
  QWidget* w = WidgetOf(control);
  // The window remembers its focus child even while it is inactive; without one the key goes to
  // the control itself.
  QWidget* focus = w->window()->focusWidget();
  QTest::keyClick(focus ? focus : w, QtKey(key), key == Key::Undo ? Qt::ControlModifier : Qt::NoModifier);
}

void Type(tk::TControl& control, const std::string& text) {
  QTest::keyClicks(WidgetOf(control), QString::fromStdString(text));
}

bool IsActive(const tk::TForm& form) { return WidgetOf(form)->isActiveWindow(); }

bool StaysOnTopNatively(const tk::TForm& form) {
  QWidget* w = WidgetOf(form);
  // The widget's flag alone is only a wish: once a native window exists, it must carry the flag
  // too.
  const bool widgetSays = w->windowFlags() & Qt::WindowStaysOnTopHint;
  QWindow* window = w->windowHandle();
  return widgetSays && (!window || (window->flags() & Qt::WindowStaysOnTopHint));
}

bool SavePicture(const tk::TControl& control, const std::string& path) {
  return WidgetOf(control)->grab().save(QString::fromStdString(path), "PNG");
}

tk::TColor PixelAt(const tk::TControl& control, int x, int y) {
  const QImage image = WidgetOf(control)->grab().toImage();
  const QColor c = image.pixelColor(x, y);
  // Red goes in the lowest byte: red 255, green 128, blue 0 give 0x000080FF.
  return static_cast<tk::TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

namespace {

// The settings as they were before the first change.
struct DesktopBefore {
  bool kept = false;
  QFont font;
  QString styleSheet;
  Qt::LayoutDirection direction = Qt::LeftToRight;
};
// Built on first use, because a QFont needs the application object to exist.
DesktopBefore& Before() {
  static DesktopBefore before;
  return before;
}

}  // namespace

bool ChangeDesktop(Desktop change) {
  DesktopBefore& before = Before();
  // Only the first change takes the snapshot; a second one would otherwise save the already
  // changed settings as the original.
  if (!before.kept) {
    before = {true, QApplication::font(), qApp->styleSheet(), QApplication::layoutDirection()};
  }
  switch (change) {
    case Desktop::SpacedFont: {
      QFont font = QApplication::font();
      font.setLetterSpacing(QFont::PercentageSpacing, 150);
      QApplication::setFont(font);
      break;
    }
    // Replaces the whole application style sheet, so this change and StyleSheetMargins do not add
    // up: the later one wins.
    case Desktop::StyleSheetFont: qApp->setStyleSheet(QStringLiteral("* { font-size: 20px; }")); break;
    case Desktop::StyleSheetMargins:
      qApp->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 12px; }"));
      break;
    case Desktop::RightToLeft: QApplication::setLayoutDirection(Qt::RightToLeft); break;
  }
  ProcessEvents();
  return true;
}

void RestoreDesktop() {
  DesktopBefore& before = Before();
  if (!before.kept) return;
  qApp->setStyleSheet(before.styleSheet);
  QApplication::setFont(before.font);
  QApplication::setLayoutDirection(before.direction);
  // Clears kept as well, so a second restore does nothing and the next change takes a new
  // snapshot.
  before = {};
  ProcessEvents();
}

}  // namespace probe
