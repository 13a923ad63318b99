// The windows ShowWindow and IsWindowVisible act on (the application window):
// plain records, the same on every backend.
#include <map>

#include "toolkit/Messages.h"

namespace tk {
namespace {
std::map<HWND, TWindowOps>& WindowTable() {
  static std::map<HWND, TWindowOps> table;
  return table;
}
// Apart from the message windows' handles, and far below any the system gives out.
HWND nextHandle = 0x10000;
}  // namespace

HWND RegisterWindow(TWindowOps ops) {
  HWND h = nextHandle++;
  WindowTable()[h] = std::move(ops);
  return h;
}

void UnregisterWindow(HWND window) { WindowTable().erase(window); }

BOOL ShowWindow(HWND window, int command) {
  auto it = WindowTable().find(window);
  if (it == WindowTable().end()) return 0;
  bool was = it->second.isVisible();
  it->second.show(command);
  return was ? 1 : 0;
}

BOOL IsWindowVisible(HWND window) {
  auto it = WindowTable().find(window);
  return (it != WindowTable().end() && it->second.isVisible()) ? 1 : 0;
}

}  // namespace tk
