// Where a window stands among the others on the screen.
#pragma once
#include <QWidget>

namespace tk::qt {

// Puts `window` directly below `above`, before `window` is mapped (both have
// their native windows). A batch of windows mapped top first, each below the
// one before, costs the X server little: a window mapped above others makes
// it work out again what is seen of every window it covers, and repaint them.
void StackDirectlyBelow(QWidget* window, QWidget* above);

}  // namespace tk::qt
