// Starting and ending the Windows side of the toolkit: the real platform
// objects in every slot still empty, the owner window, the loop, and the watch
// for the end of the user's session.
#include "toolkit/Backend.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/Platform.h"
#include "toolkit/PlatformObjects.h"
#include "toolkit/win32/EventLoop.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/PopupPresenter.h"
#include "toolkit/win32/Shell.h"
#include "toolkit/win32/SystemServices.h"
#include "toolkit/win32/Win32.h"

#include <commctrl.h>

namespace tk {
namespace {

struct BackendState {
  TPlatformObjects platform;
  std::function<void()> onEnd;
  bool sessionEnded = false;
  int listener = 0;
};

BackendState* gState = nullptr;

// Every top-level window hears that the user's work ends; the program answers
// once. With wParam 0 the session goes on after all.
void SessionEnds(UINT msg, ::WPARAM wParam, ::LPARAM) {
  if (!gState || msg != WM_ENDSESSION || wParam == 0 || gState->sessionEnded) return;
  gState->sessionEnded = true;
  if (gState->onEnd) {
    const std::function<void()> onEnd = gState->onEnd;
    win32::Guarded([&] { Dispatch(onEnd); });
  }
  // The loop was told to end: the code after it (the save) runs now, before
  // this message is answered.
  win32::TheLoop().SessionEnding();
}

}  // namespace

IEventLoop* BackendLoop() { return gState ? &win32::TheLoop() : nullptr; }

TBackend::TBackend(int& /*argc*/, char** /*argv*/) {
  if (gState) throw std::logic_error("a toolkit backend exists already");
  auto state = std::make_unique<BackendState>();
  // With the manifest's common controls 6, the buttons come from that library
  // in the system's look; it is loaded before the first window is made.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  state->platform.InstallIfEmpty<win32::Pointer, win32::Keyboard, win32::MessageBoxes,
                                 win32::Screen, win32::PopupPresenter, win32::Memory>(
      [] { return std::make_unique<win32::Shell>(); });
  // The owner window hears the session's end and Explorer's restart.
  win32::OwnerWindow();
  state->listener = win32::AddBroadcastListener(SessionEnds);
  gState = state.release();
  // An application made later gets the loop when it makes its first form.
  if (Application && !Application->EventLoop()) Application->SetEventLoop(&win32::TheLoop());
}

TBackend::~TBackend() {
  BackendState* s = std::exchange(gState, nullptr);
  win32::RemoveBroadcastListener(s->listener);
  if (Application && Application->EventLoop() == &win32::TheLoop()) Application->SetEventLoop(nullptr);
  s->platform.Uninstall();
  delete s;
  // Kept while forms still exist: they are owned by it.
  if (TForm::Forms().empty()) win32::DestroyOwnerWindow();
}

// A program without a console gets no signals; the session's end comes as a
// message to the owner window.
void BlockTerminationSignals() {}

void WatchTermination(std::function<void()> onEnd) {
  if (!gState) throw std::logic_error("WatchTermination needs a toolkit backend");
  gState->onEnd = std::move(onEnd);
}

// The session's end is a message sent to the owner window, and answering it
// runs the end's save at once (EventLoop::SessionEnding): taken in the middle
// of long work it would save that work half done. It waits for the loop.
void CheckTermination() {}

}  // namespace tk
