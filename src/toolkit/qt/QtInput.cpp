/*
 * Answers each query from Qt's application-wide state and keeps nothing between calls.
 */
#include "toolkit/qt/QtInput.h"

#include <QCursor>
#include <QGuiApplication>

namespace tk::qt {

TPoint QtPointer::CursorPos() {
  const QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

SHORT QtKeyboard::KeyState(int virtualKey) {
  // The sign bit of a SHORT: a held key reads as a negative number (-32768), one that is up as 0.
  constexpr SHORT kDown = static_cast<SHORT>(0x8000);
  bool down = false;
  switch (virtualKey) {
    // Asks the window system for the modifiers held now; the mouse buttons below are as of the
    // events Qt has processed.
    case VK_SHIFT: down = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; break;
    case VK_CONTROL: down = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier; break;
    case VK_MENU: down = QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier; break;
    case 1: down = QGuiApplication::mouseButtons() & Qt::LeftButton; break;
    case 2: down = QGuiApplication::mouseButtons() & Qt::RightButton; break;
    case 4: down = QGuiApplication::mouseButtons() & Qt::MiddleButton; break;
    default: break;
  }
  return down ? kDown : SHORT{0};
}

}  // namespace tk::qt
