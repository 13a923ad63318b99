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
  UINT_PTR id = 0;

  void Start(int interval);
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

void TTimer::Impl::Start(int interval) {
  id = SetTimer(nullptr, 0, static_cast<UINT>(interval), TimerProc);
  if (id) Running()[id] = this;
}

TTimer::TTimer(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  Restart();
}

TTimer::~TTimer() { impl_->Stop(); }

// A new thread timer counts from now.
void TTimer::Restart() {
  impl_->Stop();
  if (enabled_ && interval_ > 0) impl_->Start(interval_);
}

}  // namespace tk
