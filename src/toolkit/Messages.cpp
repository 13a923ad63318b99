// Portable message windows and window handles: they need no display.
#include "toolkit/Messages.h"

#include <map>
#include <memory>

namespace tk {
namespace {
HWND nextHandle = 0x100;

// Methods are held by shared_ptr so a window freed from inside its own method
// finishes the call safely.
std::map<HWND, std::shared_ptr<TWndMethod>>& MessageTable() {
  static std::map<HWND, std::shared_ptr<TWndMethod>> table;
  return table;
}
std::map<HWND, TWindowOps>& WindowTable() {
  static std::map<HWND, TWindowOps> table;
  return table;
}
}  // namespace

HWND AllocateHWnd(TWndMethod method) {
  HWND h = nextHandle++;
  MessageTable()[h] = std::make_shared<TWndMethod>(std::move(method));
  return h;
}

void DeallocateHWnd(HWND window) { MessageTable().erase(window); }

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = MessageTable().find(window);
  if (it == MessageTable().end()) return 0;
  std::shared_ptr<TWndMethod> method = it->second;
  TMessage m{msg, wParam, lParam, 0};
  (*method)(m);
  return m.Result;
}

std::vector<HWND> MessageWindows() {
  std::vector<HWND> out;
  for (auto& [h, _] : MessageTable()) out.push_back(h);
  return out;
}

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
