// Message windows on Windows: each handle is a real hidden top-level window, so
// the shell can address it and the system's broadcasts (the session's end,
// Explorer's restart) reach it. The application window stays a record of its
// own visibility, as in the portable core.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Messages.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Win32.h"

namespace tk {
namespace win32 {
namespace {
std::exception_ptr& Kept() {
  static std::exception_ptr kept;
  return kept;
}
}  // namespace

void KeepException(std::exception_ptr error) {
  // The first failure is the one that matters; later ones follow from it.
  if (!Kept()) Kept() = std::move(error);
}

void RethrowKept() {
  if (std::exception_ptr e = std::exchange(Kept(), nullptr)) std::rethrow_exception(e);
}

}  // namespace win32

namespace {
using win32::Native;
using win32::Portable;

constexpr const char* kMessageWindowClass = "VimoMessageWindow";

struct MessageWindow {
  HWND handle;
  // Held by shared_ptr so a window freed from inside its own method finishes
  // the call safely.
  std::shared_ptr<TWndMethod> method;
};

// Oldest first.
std::vector<MessageWindow>& MessageTable() {
  static std::vector<MessageWindow> table;
  return table;
}

std::shared_ptr<TWndMethod> MethodOf(HWND handle) {
  for (const MessageWindow& w : MessageTable()) {
    if (w.handle == handle) return w.method;
  }
  return nullptr;
}

// A message that tk::SendMessage is delivering: its failures go back to that
// caller. Every other message comes from the system and is handled like any
// event, through the error box.
struct DirectSend {
  HWND window = 0;
  UINT msg = 0;
  bool pending = false;
};
DirectSend gDirect;

::LRESULT CALLBACK MessageWindowProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  std::shared_ptr<TWndMethod> method = MethodOf(Portable(hwnd));
  if (!method) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const bool direct = gDirect.pending && gDirect.window == Portable(hwnd) && gDirect.msg == msg;
  if (direct) gDirect.pending = false;
  TMessage m{msg, static_cast<tk::WPARAM>(wParam), static_cast<tk::LPARAM>(lParam), 0};
  win32::Guarded([&] {
    if (direct) {
      (*method)(m);
    } else {
      Dispatch([&] { (*method)(m); });
    }
  });
  return m.Result;
}

void RegisterMessageWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MessageWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kMessageWindowClass;
  if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw EOutOfResources("Cannot register the message window class");
  }
  registered = true;
}

}  // namespace

HWND AllocateHWnd(TWndMethod method) {
  RegisterMessageWindowClass();
  // A top-level window (not a message-only one): only those hear broadcasts.
  ::HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, kMessageWindowClass, "", WS_POPUP, 0, 0, 0, 0,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd) throw EOutOfResources("Cannot create a message window");
  MessageTable().push_back({Portable(hwnd), std::make_shared<TWndMethod>(std::move(method))});
  return Portable(hwnd);
}

void DeallocateHWnd(HWND window) {
  auto& table = MessageTable();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->handle == window) {
      table.erase(it);
      DestroyWindow(Native(window));
      return;
    }
  }
}

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MethodOf(window)) return 0;
  const DirectSend outer = gDirect;
  gDirect = {window, msg, true};
  LRESULT result = static_cast<LRESULT>(SendMessageA(Native(window), msg, wParam, lParam));
  gDirect = outer;
  win32::RethrowKept();
  return result;
}

std::vector<HWND> MessageWindows() {
  std::vector<HWND> out;
  for (const MessageWindow& w : MessageTable()) out.push_back(w.handle);
  return out;
}

}  // namespace tk
