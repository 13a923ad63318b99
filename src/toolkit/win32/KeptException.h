// A window procedure must not let an exception run into the system's code that
// called it. What no error box could take is kept here and thrown again once
// the system's call has returned to us (the message loop, tk::SendMessage).
#pragma once
#include <exception>

namespace tk::win32 {

void KeepException(std::exception_ptr error);
// Throws the kept exception, if any, and forgets it.
void RethrowKept();

// Runs code called from a window procedure: nothing leaves it.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    KeepException(std::current_exception());
  }
}

}  // namespace tk::win32
