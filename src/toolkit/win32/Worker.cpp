// TWorker on a Windows thread (this compiler's standard library has none).
#include "toolkit/Worker.h"

#include <stdexcept>

#include "toolkit/win32/Win32.h"

namespace tk {

// The lock guards waiting, running and ending. There is one slot for a waiting job, not a queue.
struct TWorker::Impl {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;  // a job waits, or the thread is to end
  CONDITION_VARIABLE idle = CONDITION_VARIABLE_INIT;  // the running job ended
  std::function<void()> waiting;
  bool running = false;
  bool ending = false;
  HANDLE thread = nullptr;

  static ::DWORD WINAPI Main(LPVOID self) {
    static_cast<Impl*>(self)->Loop();
    return 0;
  }

  void Loop() {
    AcquireSRWLockExclusive(&lock);
    for (;;) {
      while (!ending && !waiting) SleepConditionVariableSRW(&wake, &lock, INFINITE, 0);
      // Checked before the slot is emptied, so a job still waiting at the end is not run.
      if (ending) break;
      std::function<void()> job = std::move(waiting);
      // A moved-from std::function may still hold something, and the job could then run twice.
      waiting = nullptr;
      // Set under the same lock that emptied the slot, so Busy sees no gap between waiting and
      // running.
      running = true;
      // Released during the job so that Post and Busy need not wait for it.
      ReleaseSRWLockExclusive(&lock);
      try {
        job();
      } catch (...) {
        // A job reports its own failures; nothing may leave the thread.
      }
      AcquireSRWLockExclusive(&lock);
      running = false;
      WakeAllConditionVariable(&idle);
    }
    ReleaseSRWLockExclusive(&lock);
  }
};

TWorker::TWorker() : impl_(std::make_unique<Impl>()) {
  impl_->thread = CreateThread(nullptr, 0, &Impl::Main, impl_.get(), 0, nullptr);
  if (!impl_->thread) throw std::runtime_error("CreateThread failed");
}

TWorker::~TWorker() {
  Finish();
  AcquireSRWLockExclusive(&impl_->lock);
  impl_->ending = true;
  ReleaseSRWLockExclusive(&impl_->lock);
  WakeAllConditionVariable(&impl_->wake);
  // The thread uses impl_ through a raw pointer, so it must have ended before the members go.
  WaitForSingleObject(impl_->thread, INFINITE);
  CloseHandle(impl_->thread);
}

void TWorker::Post(std::function<void()> job) {
  AcquireSRWLockExclusive(&impl_->lock);
  // Replaces a job not yet started: with A running and B waiting, posting C means B never runs.
  impl_->waiting = std::move(job);
  ReleaseSRWLockExclusive(&impl_->lock);
  WakeAllConditionVariable(&impl_->wake);
}

bool TWorker::Busy() const {
  AcquireSRWLockExclusive(&impl_->lock);
  const bool busy = impl_->running || impl_->waiting;
  ReleaseSRWLockExclusive(&impl_->lock);
  return busy;
}

void TWorker::Finish() {
  AcquireSRWLockExclusive(&impl_->lock);
  // Drops the waiting job, then waits for the running one. Called from inside a job it would wait
  // forever, since running stays true until that job returns.
  impl_->waiting = nullptr;
  while (impl_->running) SleepConditionVariableSRW(&impl_->idle, &impl_->lock, INFINITE, 0);
  ReleaseSRWLockExclusive(&impl_->lock);
}

}  // namespace tk
