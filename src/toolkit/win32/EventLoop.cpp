#include "toolkit/win32/EventLoop.h"

#include <utility>

#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/KeptException.h"

namespace tk::win32 {
namespace {

// The running fiber, as GetCurrentFiber reads it (the TIB's fiber data); the
// header's version trips the compiler's bounds check.
void* CurrentFiber() {
  void* fiber;
  __asm__ volatile("movl %%fs:0x10, %0" : "=r"(fiber));
  return fiber;
}

bool IsKeyMessage(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// Keys for a focused push button go through the dialog manager: Enter presses
// it and Escape asks for a cancel no control answers. Text editors keep every
// key to themselves (the dialog manager would close a window on Escape).
bool ForDialogManager(const MSG& msg) {
  if (!msg.hwnd || !IsKeyMessage(msg.message)) return false;
  ControlImpl* impl = ControlImpl::Of(msg.hwnd);
  return impl && impl->kind == ControlImpl::Kind::Button;
}

}  // namespace

EventLoop& TheLoop() {
  static EventLoop loop;
  return loop;
}

void HandleMessage(MSG& msg) {
  if (ForDialogManager(msg) && IsDialogMessageA(GetAncestor(msg.hwnd, GA_ROOT), &msg)) {
    RethrowKept();
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  RethrowKept();
}

void EventLoop::RunPlain() {
  MSG msg;
  while (!quit_) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      if (quit_) break;
      continue;  // a quit left over from an earlier loop
    }
    HandleMessage(msg);
  }
}

void CALLBACK EventLoop::LoopFiber(void* param) {
  auto* self = static_cast<EventLoop*>(param);
  try {
    self->RunPlain();
  } catch (...) {
    self->error_ = std::current_exception();
  }
  // A fiber's procedure must never return: that would end the thread.
  SwitchToFiber(self->mainFiber_);
}

void EventLoop::Run() {
  quit_ = false;
  if (running_) {
    RunPlain();
    return;
  }
  running_ = true;
  abandoned_ = false;
  error_ = nullptr;

  bool converted = false;
  mainFiber_ = ConvertThreadToFiber(nullptr);
  if (mainFiber_) {
    converted = true;
  } else if (GetLastError() == ERROR_ALREADY_FIBER) {
    mainFiber_ = CurrentFiber();
  }
  loopFiber_ = mainFiber_ ? CreateFiber(0, &EventLoop::LoopFiber, this) : nullptr;
  if (!loopFiber_) {
    // No fibers to be had: the loop runs here, and the session's end is
    // handled when its message has been answered.
    if (converted) ConvertFiberToThread();
    mainFiber_ = nullptr;
    try {
      RunPlain();
    } catch (...) {
      running_ = false;
      throw;
    }
    running_ = false;
    return;
  }

  SwitchToFiber(loopFiber_);
  // Here when the loop has ended, or when the session ends inside it.
  if (!abandoned_) {
    DeleteFiber(loopFiber_);
    if (converted) ConvertFiberToThread();
  }
  // An abandoned loop fiber keeps its stack: the system may still refer to the
  // message it was handling until the process ends. The quit meant for it
  // would stop every later loop before its timers.
  if (abandoned_) {
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  loopFiber_ = nullptr;
  mainFiber_ = nullptr;
  running_ = false;
  if (std::exception_ptr e = std::exchange(error_, nullptr)) std::rethrow_exception(e);
}

void EventLoop::Quit() {
  quit_ = true;
  if (running_) {
    PostQuitMessage(0);
  } else {
    // No loop to end, and a quit left behind would end the next one at once;
    // a modal loop waiting for a message wakes and sees the application end.
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
}

void EventLoop::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    HandleMessage(msg);
  }
}

void EventLoop::RunModal(const std::function<bool()>& done) {
  MSG msg;
  while (!done()) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) return;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    HandleMessage(msg);
  }
}

void EventLoop::SessionEnding() {
  if (!quit_ || !loopFiber_ || CurrentFiber() != loopFiber_) return;
  abandoned_ = true;
  SwitchToFiber(mainFiber_);
}

}  // namespace tk::win32
