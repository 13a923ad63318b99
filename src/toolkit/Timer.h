#pragma once
#include <memory>

#include "toolkit/Events.h"
#include "toolkit/Object.h"

namespace tk {

// A timer whose event arrives through the message loop. Enabled from its making;
// changing the interval restarts the count; enabling a running timer does not.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  int Interval() const;
  void SetInterval(int milliseconds);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  TNotifyEvent OnTimer;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
