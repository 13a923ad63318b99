#include "toolkit/qt/QtCaretRest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace tk::qt {
namespace {
CaretRest* gCaretRest = nullptr;
}  // namespace

CaretRest::CaretRest(QObject* parent)
    : QObject(parent), flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  rest_.setSingleShot(true);
  rest_.setInterval(kRestAfterMs);
  connect(&rest_, &QTimer::timeout, this, [this] { Rest(); });
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  rest_.start();  // the start-up counts as input
  gCaretRest = this;
}

CaretRest::~CaretRest() {
  if (gCaretRest == this) gCaretRest = nullptr;
  if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

void CaretRest::SetRestAfter(int ms) {
  rest_.setInterval(ms);
  Wake();
}

bool CaretRest::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // What the user does to a window of the program, and a window taking the keyboard.
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
      Wake();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CaretRest::Wake() {
  // Text controls follow the flash time as it changes: they blink again at once.
  if (resting_) {
    resting_ = false;
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
  }
  rest_.start();
}

void CaretRest::Rest() {
  resting_ = true;
  // A flash time of 0 shows the caret without blinking.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

CaretRest* TheCaretRest() { return gCaretRest; }

}  // namespace tk::qt
