/*
 * Paints a bevel ring as four one-pixel fills and shrinks the caller's rectangle, so that repeated
 * calls nest.
 */
#include "toolkit/qt/QtEdges.h"

#include <QPainter>

namespace tk::qt {

void FillEdgeRing(QPainter& painter, QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  if (r.isEmpty()) return;
  painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
  painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
  painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  // A 10 by 6 rectangle leaves here as 8 by 4.
  r.adjust(1, 1, -1, -1);
}

}  // namespace tk::qt
