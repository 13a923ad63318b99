// What the Win32 suites read of the native windows behind the controls.
#pragma once
#include "toolkit/Controls.h"
#include "toolkit/Menus.h"
#include "toolkit/win32/PopupPresenter.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/Win32.h"

namespace win32test {

inline ::HWND Hwnd(const tk::TControl& control) { return control.Impl().hwnd; }
inline LONG Style(const tk::TControl& control) { return GetWindowLongA(Hwnd(control), GWL_STYLE); }
inline LONG ExStyle(const tk::TControl& control) { return GetWindowLongA(Hwnd(control), GWL_EXSTYLE); }

// True when `upper` comes before `lower` in the system's stacking order.
inline bool IsAbove(::HWND upper, ::HWND lower) {
  for (::HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == upper) return true;
    if (w == lower) return false;
  }
  return false;
}

// A recording presenter for one test; the backend's own comes back after it.
struct PresenterSwap {
  explicit PresenterSwap(tk::IPopupPresenter& p) { tk::SetPopupPresenter(&p); }
  ~PresenterSwap() {
    static tk::win32::PopupPresenter real;
    tk::SetPopupPresenter(&real);
  }
  PresenterSwap(const PresenterSwap&) = delete;
  PresenterSwap& operator=(const PresenterSwap&) = delete;
};

}  // namespace win32test
