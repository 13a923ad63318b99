#include "toolkit/qt/QtScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace tk::qt {

int QtScreen::Width() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 0;
}

int QtScreen::Height() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

}  // namespace tk::qt
