#include "toolkit/win32/SystemServices.h"

#include <cstring>

#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/Win32.h"

namespace tk::win32 {

TPoint Pointer::CursorPos() {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  return TPoint{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

SHORT Keyboard::KeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

namespace {
// While a box is up: the boxes this thread makes stand above every window
// that is not topmost and above the topmost ones shown before them. Wine
// makes a box of MB_TOPMOST a plain window; this is its own way round.
HHOOK gBoxHook = nullptr;
int gBoxesUp = 0;

::LRESULT CALLBACK BoxHook(int code, ::WPARAM wParam, ::LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    auto* box = reinterpret_cast<::HWND>(wParam);
    char name[16] = {};
    GetClassNameA(box, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && !(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
      SetWindowPos(box, win32::kTopmost(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return CallNextHookEx(gBoxHook, code, wParam, lParam);
}

class BoxesOnTop {
 public:
  BoxesOnTop() {
    if (gBoxesUp++ == 0) gBoxHook = SetWindowsHookExA(WH_CBT, BoxHook, nullptr, GetCurrentThreadId());
  }
  ~BoxesOnTop() {
    if (--gBoxesUp == 0 && gBoxHook) {
      UnhookWindowsHookEx(gBoxHook);
      gBoxHook = nullptr;
    }
  }
  BoxesOnTop(const BoxesOnTop&) = delete;
  BoxesOnTop& operator=(const BoxesOnTop&) = delete;
};
}  // namespace

void MessageBoxes::Show(const std::string& text, const std::string& caption, TMessageKind kind) {
  // Task-modal: the program's windows take no input until it is closed; the
  // hidden windows still get their messages, so the tray goes on working.
  // Topmost: no note that stays on top hides any of it.
  UINT type = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  if (kind == TMessageKind::Stop) type |= MB_ICONSTOP;
  {
    BoxesOnTop onTop;
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
  }
  // The box's own loop ran our handlers; what they could not report goes on.
  RethrowKept();
}

int Screen::Width() { return GetSystemMetrics(SM_CXSCREEN); }
int Screen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

namespace {
::BOOL CALLBACK AddDisplay(HMONITOR monitor, HDC, LPRECT, ::LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) {
    auto& list = *reinterpret_cast<std::vector<TRect>*>(data);
    const RECT& r = info.rcMonitor;
    const TRect d{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
                  static_cast<int>(r.bottom)};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
      list.insert(list.begin(), d);
    else
      list.push_back(d);
  }
  return TRUE;
}
}  // namespace

std::vector<TRect> Screen::Displays() {
  std::vector<TRect> displays;
  EnumDisplayMonitors(nullptr, nullptr, &AddDisplay, reinterpret_cast<::LPARAM>(&displays));
  if (displays.empty()) return IScreen::Displays();
  return displays;
}

void Memory::GiveBack() { PostMessageA(OwnerWindow(), kGiveBackMemoryMessage, 0, 0); }

}  // namespace tk::win32
