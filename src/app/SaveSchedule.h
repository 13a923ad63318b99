// When the save after the user's changes is due: once the user has paused for
// a second, and at the latest three seconds after the first change not yet
// saved, however long the typing goes on. Time comes in from outside, so the
// rule is the same on a real clock and on a test's.
#pragma once
#include <cstdint>

namespace app {

class TSaveSchedule {
 public:
  using TMillis = std::int64_t;
  static constexpr TMillis kQuiet = 1000;
  static constexpr TMillis kLatest = 3000;

  // A change that the store is to get.
  void Change(TMillis now);
  // Changes wait for a save.
  bool Pending() const { return pending_; }
  // When their save is due; meaningful while Pending.
  TMillis DueAt() const;
  bool Due(TMillis now) const { return pending_ && now >= DueAt(); }
  // The save of every change so far has begun.
  void Taken(TMillis now) {
    pending_ = false;
    taken_ = now;
  }

 private:
  bool pending_ = false;
  TMillis taken_ = -kQuiet - 1;  // when the last save began
  TMillis first_ = 0;  // the first change not yet saved
  TMillis last_ = 0;   // the latest change
};

}  // namespace app
