// The one-pixel edges of the classic look: a frame's or a bevel's ring.
#pragma once
#include <QColor>
#include <QRect>

class QPainter;

namespace tk::qt {

// Fills the ring one of Qt's pixels wide just inside `r`, its top and left
// edges in `topLeft` and its bottom and right ones over them in
// `bottomRight`, and moves `r` in by that pixel. Filled, not stroked: a line
// of one pixel is centred on its coordinates, and at a scale of 2 it would
// cover half of its pixel and half of the next one out.
void FillEdgeRing(QPainter& painter, QRect& r, const QColor& topLeft, const QColor& bottomRight);

}  // namespace tk::qt
