/*
 * Decides whether enough of a window shows on one display and, if not, finds a corner that brings
 * it back. WithinReach asks Reachable first, then picks the display with the smallest gap to the
 * window and clamps the corner into it.
 */
#include "toolkit/ScreenReach.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tk {
namespace {

int Overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

// How far apart two spans are; 0 when they meet.
std::int64_t Gap(int a0, int a1, int b0, int b1) {
  if (a1 <= b0) return std::int64_t{b0} - a1;
  if (b1 <= a0) return std::int64_t{a0} - b1;
  return 0;
}

// A corner coordinate that keeps the span [at, at + size) inside [lo, hi), or at lo when it is wider.
int Clamp(int at, int size, int lo, int hi) { return std::max(lo, std::min(at, hi - size)); }

}  // namespace

bool Reachable(const TRect& w, const std::vector<TRect>& displays) {
  if (displays.empty()) return true;
  const int width = std::max(1, w.Right - w.Left), height = std::max(1, w.Bottom - w.Top);
  // The quarter is rounded up: a width of 10 needs (10 + 3) / 4 = 3 pixels. The minimum size of 1
  // above keeps the need from falling to 0, which any display would meet.
  const int needX = (width + 3) / 4, needY = (height + 3) / 4;
  return std::any_of(displays.begin(), displays.end(), [&](const TRect& d) {
    return Overlap(w.Left, w.Left + width, d.Left, d.Right) >= needX &&
           Overlap(w.Top, w.Top + height, d.Top, d.Bottom) >= needY;
  });
}

TPoint WithinReach(const TRect& w, const std::vector<TRect>& displays) {
  if (Reachable(w, displays)) return TPoint{w.Left, w.Top};
  const TRect* nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const TRect& d : displays) {
    const std::int64_t dx = Gap(w.Left, w.Right, d.Left, d.Right);
    const std::int64_t dy = Gap(w.Top, w.Bottom, d.Top, d.Bottom);
    // Squared distance is enough to compare; 64 bits hold it where int would overflow, as with a
    // gap of 50000.
    const std::int64_t distance = dx * dx + dy * dy;
    if (distance < best) {
      best = distance;
      nearest = &d;
    }
  }
  const int width = w.Right - w.Left, height = w.Bottom - w.Top;
  // nearest is set here, since an empty list counts as reachable and has returned above. A window
  // 300 wide at 2500 beside a display from 0 to 1920 lands at min(2500, 1620) = 1620.
  return TPoint{Clamp(w.Left, width, nearest->Left, nearest->Right),
                Clamp(w.Top, height, nearest->Top, nearest->Bottom)};
}

}  // namespace tk
