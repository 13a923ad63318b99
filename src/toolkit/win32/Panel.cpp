// TPanel: a window of the class VimoPanel that fills itself with its colour and
// draws its two one-pixel bevels, the outer outside the inner.
#include "toolkit/Controls.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {

struct PanelImpl final : ControlImpl {
  explicit PanelImpl(TWinControl* parent)
      : ControlImpl(Kind::Panel, win32::ParentWindowOf(parent)) {
    Create(win32::kPanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, 0, 0,
           185, 41, win32::ParentWindowOf(parent));
  }

  bool Handle(UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result) override {
    // The container's answers come first: WM_ERASEBKGND ends there with the fill in the panel's
    // brush, so the paint case only adds the bevels.
    if (win32::HandleContainer(*this, msg, wParam, lParam, result)) return true;
    switch (msg) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // The order counts, since the first call shrinks r for the second: a 185 by 41 client area
        // leaves 183 by 39 for the inner bevel. With outer at bvNone, r stays whole and the inner
        // bevel takes the edge.
        DrawBevel(dc, r, outer);
        DrawBevel(dc, r, inner);
        EndPaint(hwnd, &ps);
        result = 0;
        return true;
      }
      case WM_SIZE:
        // The bevels hang on the size, so the whole panel is repainted; otherwise the old right
        // and bottom lines would stay inside a grown panel.
        InvalidateRect(hwnd, nullptr, TRUE);
        return false;
      default:
        return false;
    }
  }

  // One pixel around r, then r shrinks by that pixel.
  static void DrawBevel(HDC dc, RECT& r, TBevelCut cut) {
    if (cut == bvNone) return;
    const TColor shadow = clBtnShadow, highlight = clBtnHighlight;
    const COLORREF topLeft = win32::ColorRef(cut == bvLowered ? shadow : highlight);
    const COLORREF bottomRight = win32::ColorRef(cut == bvLowered ? highlight : shadow);
    auto line = [dc](int x, int y, int w, int h, COLORREF c) {
      RECT edge{x, y, x + w, y + h};
      ::HBRUSH b = CreateSolidBrush(c);
      FillRect(dc, &edge, b);
      DeleteObject(b);
    };
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Shrinking a one-pixel-wide r gives a width of -1, so a second bevel stops here.
    if (w <= 0 || h <= 0) return;
    line(r.left, r.top, w, 1, topLeft);
    line(r.left, r.top, 1, h, topLeft);
    // Drawn after the top and left lines, these two take the shared top-right and bottom-left
    // corner pixels.
    line(r.left, r.bottom - 1, w, 1, bottomRight);
    line(r.right - 1, r.top, 1, h, bottomRight);
    InflateRect(&r, -1, -1);
  }

  TBevelCut outer = bvRaised;
  TBevelCut inner = bvNone;
};

// The cast holds because the constructor below gives every TPanel a PanelImpl.
PanelImpl& ImplOf(const TPanel& panel) { return static_cast<PanelImpl&>(panel.Impl()); }

}  // namespace

TPanel::TPanel(TComponent* owner, TWinControl* parent)
    : TWinControl(owner, parent, std::make_unique<PanelImpl>(parent)) {}

void TPanel::SetBevels(TBevelCut outer, TBevelCut inner) {
  PanelImpl& impl = ImplOf(*this);
  impl.outer = outer;
  impl.inner = inner;
  if (impl.hwnd) InvalidateRect(impl.hwnd, nullptr, TRUE);
}

TBevelCut TPanel::BevelOuter() const { return ImplOf(*this).outer; }
TBevelCut TPanel::BevelInner() const { return ImplOf(*this).inner; }

}  // namespace tk
