// Where a window stands among the others on the screen.
#pragma once
#include <QWidget>
#include <vector>

namespace tk::qt {

// Puts `window` directly below `above`, before `window` is mapped (both have
// their native windows). A batch of windows mapped top first, each below the
// one before, costs the X server little: a window mapped above others makes
// it work out again what is seen of every window it covers, and repaint them.
void StackDirectlyBelow(QWidget* window, QWidget* above);

// The windows of the screen from the bottom up: the root window's children as
// the X server stacks them, then the window manager's own list of its clients
// in stacking order (a manager that puts each window into a frame of its own
// stacks the frames). A window may be in both lists; its first place is the
// one that counts. Empty when the program is not on X11.
std::vector<WId> StackedBottomFirst();

}  // namespace tk::qt
