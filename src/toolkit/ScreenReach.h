// Whether a window can be reached by the user on the displays there are, and
// where to show one that cannot (a place kept from a bigger or a second display).
#pragma once
#include <vector>

#include "toolkit/Platform.h"

namespace tk {

// Reachable when at least a quarter of its width and of its height lie on one
// display: a window pushed partly off an edge stays where it is. Stricter than
// window managers that pull in a window with a tenth of it showing, so they
// never move a window this calls reachable. With no display known, everything is.
bool Reachable(const TRect& window, const std::vector<TRect>& displays);

// The top-left corner that brings the window, whole when it fits, onto the
// display nearest to it; its own corner when it is reachable.
TPoint WithinReach(const TRect& window, const std::vector<TRect>& displays);

}  // namespace tk
