#include "app/SaveSchedule.h"

#include <algorithm>

namespace app {

void TSaveSchedule::Change(TMillis now) {
  if (!pending_) first_ = now;
  pending_ = true;
  last_ = now;
}

TSaveSchedule::TMillis TSaveSchedule::DueAt() const { return std::min(last_ + kQuiet, first_ + kLatest); }

}  // namespace app
