// The colours of the program's own windows. Their backgrounds are fixed (the
// yellow note, the teal splash, the white About box) and were chosen against
// the classic desktop scheme: black window text, grey button faces. A dark
// desktop palette would put its light text on them, so the system colours of
// these windows come from that scheme, never from the user's palette or style.
// Menus and message boxes are Qt's own windows and keep the user's theme.
#include <QColor>
#include <QPalette>

#include "toolkit/qt/QtImpl.h"

namespace tk::qt {
namespace {

// The classic scheme, by the index of a system colour.
QColor ClassicColor(unsigned index) {
  switch (index) {
    case 5: return QColor(255, 255, 255);   // window background
    case 8: return QColor(0, 0, 0);         // window text
    case 13: return QColor(10, 36, 106);    // selection
    case 14: return QColor(255, 255, 255);  // selected text
    case 15: return QColor(212, 208, 200);  // button face
    case 16: return QColor(128, 128, 128);  // button shadow
    case 17: return QColor(128, 128, 128);  // grey text
    case 18: return QColor(0, 0, 0);        // button text
    case 20: return QColor(255, 255, 255);  // button highlight
    case 21: return QColor(64, 64, 64);     // dark shadow
    default: return QColor(0, 0, 0);
  }
}

}  // namespace

QColor ToQColor(TColor color) {
  if (color & clSystemColor) return ClassicColor(color & 0xFF);
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QPalette ClassicPalette() {
  const QColor text = ClassicColor(8), face = ClassicColor(15), white = ClassicColor(5);
  QPalette p;
  // Every role set, so nothing of the application's palette shows through.
  for (int role = 0; role < QPalette::NColorRoles; ++role)
    p.setColor(static_cast<QPalette::ColorRole>(role), text);
  p.setColor(QPalette::Window, face);
  p.setColor(QPalette::Button, face);
  p.setColor(QPalette::Midlight, face);
  p.setColor(QPalette::Light, ClassicColor(20));
  p.setColor(QPalette::Dark, ClassicColor(16));
  p.setColor(QPalette::Mid, QColor(160, 160, 160));
  p.setColor(QPalette::Shadow, ClassicColor(21));
  p.setColor(QPalette::Base, white);
  p.setColor(QPalette::AlternateBase, white);
  p.setColor(QPalette::BrightText, white);
  p.setColor(QPalette::Highlight, ClassicColor(13));
  p.setColor(QPalette::HighlightedText, ClassicColor(14));
  p.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  p.setColor(QPalette::Link, QColor(0, 0, 255));
  p.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
  p.setColor(QPalette::PlaceholderText, ClassicColor(17));
  // A window disabled while a modal dialog is up looks as before: on the
  // desktops this look comes from, only its input stops.
  return p;
}

}  // namespace tk::qt
