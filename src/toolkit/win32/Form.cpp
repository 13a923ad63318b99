// TForm on a top-level window of the class VimoForm. Every form is a tool
// window, so none gets a taskbar button. None is owned by another window: Wine
// keeps an owned window topmost once it was, whatever it is told after.
#include "toolkit/Forms.h"

#include <algorithm>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/BackendHooks.h"
#include "toolkit/FormList.h"
#include "toolkit/Platform.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/EventLoop.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

::DWORD StyleOf(TFormBorderStyle border) {
  // No WS_SYSMENU: no title-bar buttons.
  return border == bsSizeToolWin ? (WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN)
                                 : (WS_POPUP | WS_CLIPCHILDREN);
}
::DWORD ExStyleOf(TFormBorderStyle) { return WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT; }

// Posted by Release: the form frees itself when its window gets it. A form
// freed before took its window, and the message, with it.
constexpr UINT kReleaseMessage = WM_APP + 1;

struct FormImpl final : ControlImpl {
  FormImpl() : ControlImpl(Kind::Form, nullptr) {
    Create(win32::kFormClass, StyleOf(bsNone), ExStyleOf(bsNone), 0, 0, 320, 240, nullptr);
  }

  TForm* Form() const { return static_cast<TForm*>(control); }
  bool Handle(UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) override;
  void FocusActiveControl();

  std::string caption;
  TFormBorderStyle border = bsNone;
  TFormStyle style = fsNormal;
  TPosition position = poDesigned;
  bool shownOnce = false;
  POINT lastPosition{0, 0};
  SIZE lastWindow{0, 0};
  SIZE lastClient{0, 0};
  TIcon icon;  // keeps the image of the window's icon alive
};

FormImpl& ImplOf(const TForm& form) { return static_cast<FormImpl&>(form.Impl()); }

void FormImpl::FocusActiveControl() {
  TForm* form = Form();
  ::HWND target = nullptr;
  if (TWinControl* active = form ? form->ActiveControl() : nullptr) target = active->Impl().hwnd;
  if (!target || !IsWindowVisible(target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  }
  if (target && IsChild(hwnd, target)) ::SetFocus(target);
}

bool FormImpl::Handle(UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) {
  if (win32::HandleContainer(*this, msg, wParam, lParam, result)) return true;
  TForm* form = Form();
  switch (msg) {
    case WM_SIZE: {
      // Only a real change of the window's or the client area's size.
      RECT w, c;
      GetWindowRect(hwnd, &w);
      GetClientRect(hwnd, &c);
      const SIZE window{w.right - w.left, w.bottom - w.top}, client{c.right, c.bottom};
      if (window.cx == lastWindow.cx && window.cy == lastWindow.cy && client.cx == lastClient.cx &&
          client.cy == lastClient.cy) {
        return false;
      }
      lastWindow = window;
      lastClient = client;
      if (form && form->OnResize) {
        win32::Guarded([&] { Dispatch([&] { form->OnResize(form); }); });
      }
      return false;
    }
    case WM_MOVE: {
      // Only a real change of the window's place.
      RECT w;
      GetWindowRect(hwnd, &w);
      if (w.left == lastPosition.x && w.top == lastPosition.y) return false;
      lastPosition = {w.left, w.top};
      if (form && form->OnMove) {
        win32::Guarded([&] { Dispatch([&] { form->OnMove(form); }); });
      }
      return false;
    }
    case WM_GETMINMAXINFO: {
      // The program sets any size it likes; the frame is the only limit.
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {1, 1};
      result = 0;
      return true;
    }
    case WM_CLOSE:
      // Never DefWindowProc's DestroyWindow: closing a form hides it.
      if (form) win32::Guarded([&] { Dispatch([&] { form->Close(); }); });
      result = 0;
      return true;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        FocusActiveControl();
        result = 0;
        return true;
      }
      return false;
    case WM_SETFOCUS:
      FocusActiveControl();
      result = 0;
      return true;
    case kReleaseMessage:
      // Nothing of this object is touched after the delete.
      result = 0;
      if (form) delete form;
      return true;
    default:
      return false;
  }
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, nullptr, std::make_unique<FormImpl>()) {
  forms::Made(this);
}

// The window goes with the backend's part of the form (DestroyWindow).
void backend::FormLeaving(TForm&) {}

const std::string& TForm::Caption() const { return ImplOf(*this).caption; }

void TForm::SetCaption(const std::string& caption) {
  FormImpl& impl = ImplOf(*this);
  impl.caption = caption;
  if (impl.hwnd) SetWindowTextA(impl.hwnd, caption.c_str());
}

TFormBorderStyle TForm::BorderStyle() const { return ImplOf(*this).border; }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  FormImpl& impl = ImplOf(*this);
  if (style == impl.border || !impl.hwnd) return;
  impl.border = style;
  const ::DWORD visible = GetWindowLongA(impl.hwnd, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
  const ::DWORD topmost = GetWindowLongA(impl.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
  SetWindowLongA(impl.hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(style) | visible));
  SetWindowLongA(impl.hwnd, GWL_EXSTYLE, static_cast<LONG>(ExStyleOf(style) | topmost));
  // The outer size stays; the client area follows the new frame.
  SetWindowPos(impl.hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                   SWP_NOOWNERZORDER);
}

TFormStyle TForm::FormStyle() const { return ImplOf(*this).style; }

void TForm::SetFormStyle(TFormStyle style) {
  FormImpl& impl = ImplOf(*this);
  impl.style = style;
  if (!impl.hwnd) return;
  // Only the stacking changes: position, size, text and visibility stay.
  SetWindowPos(impl.hwnd, style == fsStayOnTop ? win32::kTopmost() : win32::kNoTopmost(), 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TForm::SetPosition(TPosition position) { ImplOf(*this).position = position; }

void TForm::SetIcon(const TIcon& icon) {
  FormImpl& impl = ImplOf(*this);
  impl.icon.Assign(icon);
  ::HICON native = win32::NativeIcon(icon.Handle());
  if (!impl.hwnd) return;
  SendMessageA(impl.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<::LPARAM>(native));
  SendMessageA(impl.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<::LPARAM>(native));
}

int TForm::ClientWidth() const {
  RECT r{};
  if (Impl().hwnd) GetClientRect(Impl().hwnd, &r);
  return r.right;
}

int TForm::ClientHeight() const {
  RECT r{};
  if (Impl().hwnd) GetClientRect(Impl().hwnd, &r);
  return r.bottom;
}

void TForm::SetClientWidth(int value) { SetWidth(Width() - ClientWidth() + value); }
void TForm::SetClientHeight(int value) { SetHeight(Height() - ClientHeight() + value); }

namespace {
bool Mapped(::HWND hwnd) { return hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }
}  // namespace

bool TForm::Visible() const { return Mapped(Impl().hwnd) && !IsIconic(Impl().hwnd); }

void TForm::SetVisible(bool visible) {
  FormImpl& impl = ImplOf(*this);
  if (!impl.hwnd) return;
  if (!visible) {
    if (!Mapped(impl.hwnd)) return;
    const bool wasActive = GetActiveWindow() == impl.hwnd;
    ShowWindow(impl.hwnd, SW_HIDE);
    if (wasActive && !(Application && Application->Terminated())) forms::ActivateNext(this);
    return;
  }
  if (Visible()) return;
  if (!impl.shownOnce && impl.position == poScreenCenter && HasScreen()) {
    const int left = (Screen().Width() - Width()) / 2;
    const int top = (Screen().Height() - Height()) / 2;
    SetBounds(std::max(left, 0), std::max(top, 0), Width(), Height());
  }
  impl.shownOnce = true;
  // Showing activates the window and raises it in front of its style's windows.
  ShowWindow(impl.hwnd, IsIconic(impl.hwnd) ? SW_RESTORE : SW_SHOW);
  SetWindowPos(impl.hwnd, win32::kTop(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The keyboard too: the shell lets the program take the foreground while it
  // handles a click on its icon, which is when notes are made.
  SetForegroundWindow(impl.hwnd);
}

void TForm::Release() {
  Hide();
  if (ImplOf(*this).hwnd) PostMessageA(ImplOf(*this).hwnd, kReleaseMessage, 0, 0);
}

void TForm::Activate() {
  ::HWND hwnd = Impl().hwnd;
  if (!Visible()) return;
  SetWindowPos(hwnd, win32::kTop(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd);
}

bool TForm::Enabled() const { return Impl().hwnd && IsWindowEnabled(Impl().hwnd); }

void TForm::SetEnabled(bool enabled) {
  if (Impl().hwnd) EnableWindow(Impl().hwnd, enabled ? TRUE : FALSE);
}

void TForm::SetActiveControl(TWinControl* control) {
  active_ = control;
  ::HWND hwnd = Impl().hwnd;
  if (control && hwnd && GetActiveWindow() == hwnd) control->SetFocus();
}

void backend::RunModal(TForm&, const std::function<bool()>& done) {
  // Shown at once: the window is up already.
  win32::TheLoop().RunModal(done);
}

}  // namespace tk
