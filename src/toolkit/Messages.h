// Hidden message windows: a handle whose messages go to a method of an object,
// and the window calls the components make on handles. Defined in Messages.cpp,
// and on Windows in win32/MessageWindows.cpp instead.
#pragma once
#include <functional>
#include <vector>

#include "toolkit/Types.h"

namespace tk {

struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;  // 0 on entry; what the window answers
};
static_assert(sizeof(TMessage) == 16, "four 32-bit fields");

using TWndMethod = std::function<void(TMessage&)>;

// A never-shown top-level window whose messages reach `method`.
HWND AllocateHWnd(TWndMethod method);
// After this nothing reaches the method; unknown handles are ignored.
void DeallocateHWnd(HWND window);
// Delivers a message to a message window at once; 0 for an unknown handle.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Every live message window, oldest first (the system's session messages go to all).
std::vector<HWND> MessageWindows();

// Windows that ShowWindow and IsWindowVisible act on (the application window).
struct TWindowOps {
  std::function<bool()> isVisible;
  std::function<void(int command)> show;
};
HWND RegisterWindow(TWindowOps ops);
void UnregisterWindow(HWND window);
BOOL ShowWindow(HWND window, int command);  // returns whether it was visible before
BOOL IsWindowVisible(HWND window);

}  // namespace tk
