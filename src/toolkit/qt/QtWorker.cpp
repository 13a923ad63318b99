// TWorker on a standard thread.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "toolkit/Worker.h"

namespace tk {

struct TWorker::Impl {
  mutable std::mutex lock;
  std::condition_variable wake;  // a job waits, or the thread is to end
  std::condition_variable idle;  // the running job ended
  std::function<void()> waiting;
  bool running = false;
  bool ending = false;
  std::thread thread;

  void Loop() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      wake.wait(hold, [this] { return ending || waiting; });
      if (ending) return;
      std::function<void()> job = std::move(waiting);
      waiting = nullptr;
      running = true;
      hold.unlock();
      try {
        job();
      } catch (...) {
        // A job reports its own failures; nothing may leave the thread.
      }
      hold.lock();
      running = false;
      idle.notify_all();
    }
  }
};

// The thread is started by the loop's thread, whose blocked signals it keeps.
TWorker::TWorker() : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->Loop(); });
}

TWorker::~TWorker() {
  Finish();
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->ending = true;
  }
  impl_->wake.notify_all();
  impl_->thread.join();
}

void TWorker::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->waiting = std::move(job);
  }
  impl_->wake.notify_all();
}

bool TWorker::Busy() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->running || impl_->waiting;
}

void TWorker::Finish() {
  std::unique_lock<std::mutex> hold(impl_->lock);
  impl_->waiting = nullptr;
  impl_->idle.wait(hold, [this] { return !impl_->running; });
}

}  // namespace tk
