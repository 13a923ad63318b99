// TLabel on a STATIC control drawn on its parent's background; it sizes itself
// to its text, keeping its left edge.
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

struct LabelImpl final : ControlImpl {
  explicit LabelImpl(TWinControl* parent)
      : ControlImpl(Kind::Label, win32::ParentWindowOf(parent)) {
    Create("STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 65, 17,
           win32::ParentWindowOf(parent));
    FontChanged();
  }

  void FontChanged() override {
    if (!hwnd) return;
    // An empty caption keeps the height of one line.
    const std::string text = caption.empty() ? std::string(" ") : caption;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, hfont);
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  std::string caption;
};

LabelImpl& ImplOf(const TLabel& label) { return static_cast<LabelImpl&>(label.Impl()); }

}  // namespace

TLabel::TLabel(TComponent* owner, TWinControl* parent)
    : TControl(owner, parent, std::make_unique<LabelImpl>(parent)) {}

const std::string& TLabel::Caption() const { return ImplOf(*this).caption; }

void TLabel::SetCaption(const std::string& caption) {
  LabelImpl& impl = ImplOf(*this);
  impl.caption = caption;
  if (impl.hwnd) SetWindowTextA(impl.hwnd, caption.c_str());
  impl.FontChanged();
}

}  // namespace tk
