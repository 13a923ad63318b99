// TButton on a BUTTON control. The focused button is drawn as the default one,
// and Enter presses it through the dialog manager (see HandleMessage).
#include <string>

#include "toolkit/Application.h"
#include "toolkit/Controls.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

struct ButtonImpl final : ControlImpl {
  explicit ButtonImpl(TWinControl* parent)
      : ControlImpl(Kind::Button, win32::ParentWindowOf(parent)) {
    Create("BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 75, 25,
           win32::ParentWindowOf(parent));
  }

  bool Handle(UINT msg, ::WPARAM, ::LPARAM, ::LRESULT&) override {
    if (msg == WM_SETFOCUS) SendMessageA(hwnd, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (msg == WM_KILLFOCUS) SendMessageA(hwnd, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return false;  // the class's own handling follows
  }

  std::string caption;
};

ButtonImpl& ImplOf(const TButton& button) { return static_cast<ButtonImpl&>(button.Impl()); }

}  // namespace

TButton::TButton(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<ButtonImpl>(parent)) {}

const std::string& TButton::Caption() const { return ImplOf(*this).caption; }

void TButton::SetCaption(const std::string& caption) {
  ButtonImpl& impl = ImplOf(*this);
  impl.caption = caption;
  if (impl.hwnd) SetWindowTextA(impl.hwnd, caption.c_str());
}

void TButton::Click() {
  if (OnClick) Dispatch([this] { OnClick(this); });
}

}  // namespace tk
