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

std::vector<TRect> QtScreen::Displays() {
  std::vector<TRect> displays;
  QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect g = s->geometry();
    const TRect r{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    if (s == primary)
      displays.insert(displays.begin(), r);
    else
      displays.push_back(r);
  }
  return displays;
}

}  // namespace tk::qt
