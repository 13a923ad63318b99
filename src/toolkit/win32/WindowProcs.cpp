/*
 * Brings window messages to the ControlImpl attached to each window, and passes on what it leaves
 * unanswered. ControlProc attaches the object while the window is being created, while
 * SubclassProc expects it to be attached already and falls back on the system class's own
 * procedure. Both detach it at WM_NCDESTROY. HandleContainer serves windows that hold controls: it
 * finds the child behind a notification or colour request and answers with that child's settings
 * or the container's brush.
 */
#include "toolkit/win32/WindowProcs.h"

#include <cstring>

#include "toolkit/Controls.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"

namespace tk::win32 {

bool IsBackendClass(const char* name) {
  return std::strcmp(name, kFormClass) == 0 || std::strcmp(name, kPanelClass) == 0 ||
         std::strcmp(name, kImageClass) == 0;
}

void RegisterBackendClasses() {
  // Windows without an icon of their own show the program's.
  ::HICON programIcon = LoadIconA(Instance(), "MAINICON");
  RegisterClassOnce(kFormClass, ControlProc, programIcon);
  RegisterClassOnce(kPanelClass, ControlProc);
  RegisterClassOnce(kImageClass, ControlProc);
}

::HWND ParentWindowOf(TWinControl* parent) {
  if (parent && parent->Impl().hwnd) return parent->Impl().hwnd;
  return OwnerWindow();
}

UINT_PTR NextControlId() {
  // Above IDOK, IDCANCEL and the other ids the dialog manager sends by itself.
  static UINT_PTR next = 1000;
  return next++;
}

::LRESULT CALLBACK ControlProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    // WM_NCCREATE carries the pointer given at creation. Attaching before the lookup below lets
    // the object handle this message too; earlier messages find no object and get the default
    // answer.
    if (auto* impl = static_cast<ControlImpl*>(create->lpCreateParams)) impl->Attach(hwnd);
  }
  ControlImpl* impl = ControlImpl::Of(hwnd);
  if (impl) {
    ::LRESULT result = 0;
    // A Handle that returns true for WM_NCDESTROY would skip the Detach below, so it has to leave
    // that message unanswered.
    if (impl->Handle(msg, wParam, lParam, result)) return result;
    if (msg == WM_NCDESTROY) impl->Detach();
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

::LRESULT CALLBACK SubclassProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  ControlImpl* impl = ControlImpl::Of(hwnd);
  if (!impl) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ::LRESULT result = 0;
  if (impl->Handle(msg, wParam, lParam, result)) return result;
  // Read before Detach, so the last call needs nothing more from impl.
  WNDPROC base = impl->baseProc;
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    impl->Detach();
  }
  return CallWindowProcA(base, hwnd, msg, wParam, lParam);
}

bool HandleContainer(ControlImpl& self, UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) {
  switch (msg) {
    case WM_COMMAND: {
      // The child is found by the window handle in lParam; the control id in the low word of
      // wParam is not used.
      ControlImpl* child = ControlImpl::Of(reinterpret_cast<::HWND>(lParam));
      if (!child || !child->control) return false;
      if (child->kind == ControlImpl::Kind::Button && HIWORD(wParam) == BN_CLICKED) {
        Guarded([&] { static_cast<TButton*>(child->control)->Click(); });
        result = 0;
        return true;
      }
      if (child->Notified(HIWORD(wParam))) {
        result = 0;
        return true;
      }
      return false;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      ControlImpl* child = ControlImpl::Of(reinterpret_cast<::HWND>(lParam));
      if (!child) return false;
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, ColorRef(child->font.Color));
      if (child->kind == ControlImpl::Kind::Label || child->kind == ControlImpl::Kind::Button) {
        // Drawn on the parent's background.
        SetBkMode(dc, TRANSPARENT);
        // The system paints with the returned brush but does not free it, so the brush must
        // outlive the call. Labels and buttons get the container's, other controls their own.
        result = reinterpret_cast<::LRESULT>(self.brush);
      } else {
        SetBkColor(dc, ColorRef(child->color));
        result = reinterpret_cast<::LRESULT>(child->brush);
      }
      return true;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(self.hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, self.brush);
      // Nonzero says the background is done; with zero, BeginPaint would report it as still to be
      // erased.
      result = 1;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tk::win32
