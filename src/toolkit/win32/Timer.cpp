// TTimer on the thread's timers: WM_TIMER comes through the message loop (and
// through every modal loop, the system's included) to TimerProc.
#include "toolkit/Timer.h"

#include <map>

#include "toolkit/Application.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Win32.h"

namespace tk {

struct TTimer::Impl {
  TTimer* self = nullptr;
  int interval = 1000;
  bool enabled = true;
  UINT_PTR id = 0;

  void Update();
  void Stop();
};

namespace {
std::map<UINT_PTR, TTimer::Impl*>& Running() {
  static std::map<UINT_PTR, TTimer::Impl*> running;
  return running;
}

void CALLBACK TimerProc(::HWND, UINT, UINT_PTR id, ::DWORD) {
  auto it = Running().find(id);
  if (it == Running().end()) return;
  TTimer* timer = it->second->self;
  win32::Guarded([&] {
    if (timer->OnTimer) Dispatch([&] { timer->OnTimer(timer); });
  });
}
}  // namespace

void TTimer::Impl::Stop() {
  if (!id) return;
  KillTimer(nullptr, id);
  Running().erase(id);
  id = 0;
}

// Starts the count again from now, or stops the timer.
void TTimer::Impl::Update() {
  Stop();
  if (!enabled || interval <= 0) return;
  id = SetTimer(nullptr, 0, static_cast<UINT>(interval), TimerProc);
  if (id) Running()[id] = this;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  impl_->Update();
}

TTimer::~TTimer() { impl_->Stop(); }

int TTimer::Interval() const { return impl_->interval; }

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == impl_->interval) return;
  impl_->interval = milliseconds;
  impl_->Update();
}

bool TTimer::Enabled() const { return impl_->enabled; }

void TTimer::SetEnabled(bool enabled) {
  if (enabled == impl_->enabled) return;
  impl_->enabled = enabled;
  impl_->Update();
}

}  // namespace tk
