#pragma once
#include <memory>

#include "toolkit/Events.h"
#include "toolkit/Object.h"

namespace tk {

// A timer whose event arrives through the message loop. Enabled from its making;
// changing the interval restarts the count; enabling a running timer does not.
// Windows shown before the loop runs can reach the screen only once it runs
// (X11): until the last of them is there (a few seconds at most) timers hold
// their events, and at its arrival every running timer starts its count anew,
// so a window shown at start-up is seen for a timer's whole interval, as where
// a shown window is on the screen at once.
// The rules of Interval and Enabled are defined once (Timer.cpp); the backend
// (qt/QtTimer.cpp, win32/Timer.cpp) defines the rest and Restart.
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
  // Runs the timer while it is enabled with an interval above zero, its count
  // starting anew from now; otherwise stops it.
  void Restart();

  int interval_ = 1000;
  bool enabled_ = true;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk
