// A thread of its own for work that must not hold up the message loop (the
// store's writes). The backend brings the thread.
#pragma once
#include <functional>
#include <memory>

namespace tk {

// Runs the jobs handed to it one after another, never two at once, each to
// its end. A job must not touch windows: it runs off the loop's thread.
class TWorker {
 public:
  TWorker();
  // Waits for the job that is running, drops those not begun, ends the thread.
  ~TWorker();
  TWorker(const TWorker&) = delete;
  TWorker& operator=(const TWorker&) = delete;

  // Queues the job; a job queued earlier and not begun yet is dropped, since
  // this one supersedes it.
  void Post(std::function<void()> job);
  // True while a job runs or waits. What a finished job wrote is visible to
  // the caller once this is false.
  bool Busy() const;
  // Returns once no job runs; one waiting is dropped.
  void Finish();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
