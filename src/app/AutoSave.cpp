#include "app/AutoSave.h"

#include <algorithm>
#include <chrono>

#include "store/StoreOps.h"
#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"

namespace app {
namespace {
// How often a save on the worker is looked at, and how soon a save that is
// due while another is still being written is tried again.
constexpr int kCollectMs = 20;
}  // namespace

TSaveSchedule::TMillis TAutoSave::SteadyClock() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TAutoSave::TAutoSave(const store::IStoreHost& host, TClock clock)
    : host_(host),
      clock_(std::move(clock)),
      due_(std::make_unique<tk::TTimer>(nullptr)),
      collect_(std::make_unique<tk::TTimer>(nullptr)),
      worker_(std::make_unique<tk::TWorker>()) {
  due_->SetEnabled(false);
  due_->OnTimer = [this](tk::TObject*) { SaveIfDue(); };
  collect_->SetEnabled(false);
  collect_->SetInterval(kCollectMs);
  collect_->OnTimer = [this](tk::TObject*) { CollectOutcome(); };
}

TAutoSave::~TAutoSave() { Finish(); }

void TAutoSave::Start() {
  if (started_) return;
  started_ = true;
  if (changedBeforeStart_) {
    Changed();
  } else {
    saved_ = store::TStoreSnapshot::Take(host_);
  }
}

void TAutoSave::Changed() {
  if (!started_) {
    changedBeforeStart_ = true;
    return;
  }
  const auto now = clock_();
  schedule_.Change(now);
  Arm(schedule_.DueAt() - now);
}

void TAutoSave::Arm(TSaveSchedule::TMillis delay) {
  // Off and on again: a new count even when the interval stays the same.
  due_->SetEnabled(false);
  due_->SetInterval(static_cast<int>(std::clamp<TSaveSchedule::TMillis>(delay, 1, TSaveSchedule::kLatest)));
  due_->SetEnabled(true);
}

void TAutoSave::SaveIfDue() {
  due_->SetEnabled(false);
  if (!started_ || (!schedule_.Pending() && !retry_)) return;
  const auto now = clock_();
  // The changes' schedule, or the retry of a save that failed, whichever is sooner.
  TSaveSchedule::TMillis dueAt = schedule_.Pending() ? schedule_.DueAt() : retryAt_;
  if (retry_) dueAt = std::min(dueAt, retryAt_);
  if (now < dueAt) return Arm(dueAt - now);
  // One save at a time, each of everything: the next one starts when the
  // disk has the last.
  if (worker_->Busy()) return Arm(kCollectMs);
  schedule_.Taken(now);
  retry_ = false;
  std::shared_ptr<const store::TStoreSnapshot> copy = store::TStoreSnapshot::Take(host_);
  if (saved_ && *copy == *saved_) return;  // nothing Exit would write differently
  writing_ = copy;
  outcome_ = std::make_shared<Outcome>();
  ++savesBegun_;
  worker_->Post([copy, outcome = outcome_] {
    try {
      store::SaveAll(*copy);
    } catch (const std::exception& e) {
      outcome->failed = true;
      outcome->message = e.what();
    }
  });
  collect_->SetEnabled(true);
}

void TAutoSave::CollectOutcome() {
  if (!outcome_ || worker_->Busy()) return;
  collect_->SetEnabled(false);
  const std::shared_ptr<Outcome> outcome = std::move(outcome_);
  std::shared_ptr<const store::TStoreSnapshot> written = std::move(writing_);
  if (!outcome->failed) {
    saved_ = std::move(written);
    failureShown_ = false;
    if (OnWritten) OnWritten();
    return;
  }
  // The file is as it was: the notes are tried again, without a new box, at
  // the next change or after a while, as room may be made meanwhile.
  retry_ = true;
  retryAt_ = clock_() + kRetryMs;
  if (!schedule_.Pending()) Arm(kRetryMs);
  if (failureShown_) return;
  failureShown_ = true;
  if (tk::Application) tk::Application->ShowException(tk::EIniFileException(outcome->message));
}

void TAutoSave::Finish() {
  started_ = false;
  due_->SetEnabled(false);
  collect_->SetEnabled(false);
  worker_->Finish();
}

}  // namespace app
