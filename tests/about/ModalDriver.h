// Acting from inside a modal showing: a one-shot toolkit timer, and a watchdog
// that ends a showing a test failed to end, so that a fault shows as a failure
// rather than a hang.
#pragma once
#include <functional>
#include <utility>

#include "toolkit/Forms.h"
#include "toolkit/Timer.h"

namespace about_tests {

// Runs `act` once, from inside whatever loop is running when it fires.
class Later {
 public:
  Later(int milliseconds, std::function<void()> act) : timer_(nullptr), act_(std::move(act)) {
    timer_.SetInterval(milliseconds);
    timer_.OnTimer = [this](tk::TObject*) {
      timer_.SetEnabled(false);
      act_();
    };
  }

 private:
  tk::TTimer timer_;
  std::function<void()> act_;
};

class Watchdog {
 public:
  // A result no button gives, so that the test can tell.
  static constexpr int kGaveUp = 7;
  explicit Watchdog(tk::TForm& form, int milliseconds = 5000)
      : later_(milliseconds, [this, &form] {
          fired_ = true;
          form.SetModalResult(kGaveUp);
        }) {}
  bool Fired() const { return fired_; }

 private:
  bool fired_ = false;
  Later later_;
};

}  // namespace about_tests
