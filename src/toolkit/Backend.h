// Starting and ending the platform's side of the toolkit. Defined by the backend
// (qt/Backend.cpp, win32/Backend.cpp).
#pragma once
#include <functional>

namespace tk {

class IEventLoop;

// Made once by the entry or a test, before any window. It installs the real
// shell, pointer, keyboard, message boxes, screen, popup presenter and event
// loop into every slot that is still empty, so a test's fakes stay in place.
class TBackend {
 public:
  TBackend(int& argc, char** argv);
  ~TBackend();
  TBackend(const TBackend&) = delete;
  TBackend& operator=(const TBackend&) = delete;
};

// The backend's message loop while a TBackend exists; null otherwise.
IEventLoop* BackendLoop();

// Every catchable signal whose default ends the program (SIGTERM, SIGINT,
// SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR, SIGXCPU, SIGVTALRM), and
// the desktop session's end, run `onEnd` from the message loop. Call before
// the toolkit starts any thread (before TBackend).
void BlockTerminationSignals();
void WatchTermination(std::function<void()> onEnd);
// Runs `onEnd` now when a signal is already waiting: for long work on the
// loop's thread, between its steps, so that an end is not kept waiting. Where
// taking the end runs the end's save at once (Windows), it waits for the loop.
void CheckTermination();

}  // namespace tk
