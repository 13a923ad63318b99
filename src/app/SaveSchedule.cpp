#include "app/SaveSchedule.h"

#include <algorithm>

namespace app {

void TSaveSchedule::Change(TMillis now) {
  // Typing that went on through the last save counts from that save, so that
  // the saves of a long run of typing are never more than kLatest apart.
  if (!pending_) first_ = now - taken_ < kQuiet ? taken_ : now;
  pending_ = true;
  last_ = now;
}

TSaveSchedule::TMillis TSaveSchedule::DueAt() const { return std::min(last_ + kQuiet, first_ + kLatest); }

}  // namespace app
