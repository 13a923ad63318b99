// Portable message windows: they need no display.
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

}  // namespace tk
