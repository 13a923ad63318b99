// The message loop: GetMessage and DispatchMessage, with modal loops nested
// inside handlers.
#pragma once
#include <exception>
#include <functional>

#include "toolkit/Application.h"
#include "toolkit/win32/Win32.h"

namespace tk::win32 {

class EventLoop final : public IEventLoop {
 public:
  void Run() override;
  void Quit() override;
  void ProcessMessages() override;

  // A nested loop that runs until `done` says so. WM_QUIT ends it too and is
  // posted again for the loop outside.
  void RunModal(const std::function<bool()>& done);

  // The user's session is really ending. When the loop has been asked to end
  // (the program's own answer to that), the thread goes at once to the code
  // after the outermost Run, so the program saves before this message is
  // answered: once it is, the system may end the process at any moment.
  void SessionEnding();

  bool QuitRequested() const { return quit_; }
  bool Running() const { return running_; }

 private:
  void RunPlain();
  static void CALLBACK LoopFiber(void* self);

  bool quit_ = false;
  bool running_ = false;
  // The outermost loop runs on a fiber of its own; the code that called Run
  // waits on the thread's main fiber.
  void* mainFiber_ = nullptr;
  void* loopFiber_ = nullptr;
  bool abandoned_ = false;
  std::exception_ptr error_;
};

// The backend's one loop (tk::BackendLoop while a TBackend exists).
EventLoop& TheLoop();

// One message, as every loop of ours handles it (Enter and Escape reach a
// focused button as in a dialog).
void HandleMessage(MSG& msg);

}  // namespace tk::win32
