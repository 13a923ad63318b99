// Starting and ending the platform's side of the toolkit.
#pragma once
#include <functional>

namespace tk {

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

// SIGTERM, SIGINT and SIGHUP, and the desktop session's end, run `onEnd` from the
// message loop. Call before the toolkit starts any thread (before TBackend).
void BlockTerminationSignals();
void WatchTermination(std::function<void()> onEnd);

}  // namespace tk
