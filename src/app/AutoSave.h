// Saving while the program runs. After a change that Exit would store, the
// same full save that Exit runs is made when the schedule says it is due. The
// copy of what is to be stored is taken on the loop's thread (a few
// milliseconds for a thousand notes); the writing and the flush to disk run on
// a worker thread, so typing never waits for the disk.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/SaveSchedule.h"
#include "store/StoreHost.h"
#include "store/StoreSnapshot.h"
#include "toolkit/Timer.h"
#include "toolkit/Worker.h"

namespace app {

class TAutoSave {
 public:
  using TClock = std::function<TSaveSchedule::TMillis()>;
  // How long after a failed save it is tried again though nothing changed.
  static constexpr TSaveSchedule::TMillis kRetryMs = 10000;
  // A monotonic clock in milliseconds.
  static TSaveSchedule::TMillis SteadyClock();

  explicit TAutoSave(const store::IStoreHost& host, TClock clock = &SteadyClock);
  ~TAutoSave();
  TAutoSave(const TAutoSave&) = delete;
  TAutoSave& operator=(const TAutoSave&) = delete;

  // The stored notes are in the register: from now on changes are saved. What
  // the host holds now counts as saved, unless it changed before.
  void Start();
  // A change that Exit would store.
  void Changed();
  // For the end: waits until a save that is running has reached the disk, and
  // saves nothing more (the end's own save follows).
  void Finish();

  // The timer's work, public for tests that bring their own clock.
  void SaveIfDue();
  // Takes the worker's outcome once it is done: the error box for the first
  // failure in a row. A failed save is tried again kRetryMs later, or at the
  // next change if that is sooner.
  void CollectOutcome();
  bool Saving() const { return worker_->Busy(); }
  // After a save reached the disk, once the copy it replaced is freed.
  std::function<void()> OnWritten;
  int SavesBegun() const { return savesBegun_; }

 private:
  struct Outcome {
    bool failed = false;
    std::string message;
  };
  void Arm(TSaveSchedule::TMillis delay);

  const store::IStoreHost& host_;
  TClock clock_;
  TSaveSchedule schedule_;
  std::unique_ptr<tk::TTimer> due_;      // the schedule's next moment
  std::unique_ptr<tk::TTimer> collect_;  // watches a save on the worker
  std::unique_ptr<tk::TWorker> worker_;
  // What the file holds as far as is known (null: not known).
  std::shared_ptr<const store::TStoreSnapshot> saved_;
  std::shared_ptr<const store::TStoreSnapshot> writing_;
  std::shared_ptr<Outcome> outcome_;
  bool started_ = false;
  bool changedBeforeStart_ = false;
  bool failureShown_ = false;
  // The last save failed: it is due again at retryAt_ though nothing changes.
  bool retry_ = false;
  TSaveSchedule::TMillis retryAt_ = 0;
  int savesBegun_ = 0;
};

}  // namespace app
