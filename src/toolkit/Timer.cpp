// What a change of the interval or of Enabled does, the same on every backend.
#include "toolkit/Timer.h"

namespace tk {

int TTimer::Interval() const { return interval_; }

// A new interval starts the count again; the same one keeps it.
void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

bool TTimer::Enabled() const { return enabled_; }

// Enabling a running timer keeps its count.
void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

}  // namespace tk
