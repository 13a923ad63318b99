// TControl and TWinControl on native windows, and what every native window of
// the backend shares: the lookup from window to control, colours and fonts.
#include <utility>

#include "toolkit/BackendHooks.h"
#include "toolkit/Controls.h"
#include "toolkit/Exceptions.h"
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/KeptException.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/WindowProcs.h"

namespace tk {
namespace {
// The window property that holds the ControlImpl pointer; Of finds a control through it, so it
// must be set and removed under this one name.
constexpr const char* kControlProp = "VimoControl";
}

// Starts with the parent's font, when the parent window belongs to a control. SetColor runs before
// any window exists, so that the brush is there from the start.
ControlImpl::ControlImpl(Kind k, ::HWND parent) : kind(k) {
  if (ControlImpl* p = parent ? Of(parent) : nullptr) font = p->font;
  SetColor(color);
}

ControlImpl::~ControlImpl() {
  // Cleared first, because DestroyWindow sends messages before it returns and they must not reach
  // the control. Font and brush go after the window that uses them.
  control = nullptr;
  if (hwnd) DestroyWindow(hwnd);  // children go with it
  if (hfont) DeleteObject(hfont);
  if (brush) DeleteObject(brush);
}

void ControlImpl::Create(const char* className, ::DWORD style, ::DWORD exStyle, int x, int y, int w,
                         int h, ::HWND parent) {
  const bool ours = win32::IsBackendClass(className);
  if (ours) win32::RegisterBackendClasses();
  // Our own classes attach the control while the window is made (WM_NCCREATE),
  // so that the messages of its making already find it.
  hwnd = CreateWindowExA(exStyle, className, "", style, x, y, w, h, parent,
                         (style & WS_CHILD) ? reinterpret_cast<HMENU>(win32::NextControlId())
                                            : nullptr,
                         win32::Instance(), ours ? this : nullptr);
  // Thrown from a derived constructor, this still runs the base destructor, which frees the brush.
  if (!hwnd) throw EOutOfResources(std::string("Cannot create a ") + className + " window");
  if (!ours) {
    // The property is set before the procedure is replaced, so that a message arriving through
    // SubclassProc can already be matched to this object. The replaced procedure is kept in
    // baseProc.
    SetPropA(hwnd, kControlProp, this);
    baseProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(win32::SubclassProc)));
  }
  hfont = win32::CreateNativeFont(font);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<::WPARAM>(hfont), FALSE);
}

void ControlImpl::Attach(::HWND window) {
  hwnd = window;
  SetPropA(window, kControlProp, this);
}

// With hwnd null, the destructor does not destroy the window again and later calls leave it alone.
void ControlImpl::Detach() {
  if (!hwnd) return;
  RemovePropA(hwnd, kControlProp);
  hwnd = nullptr;
}

ControlImpl* ControlImpl::Of(::HWND window) {
  if (!window) return nullptr;
  return static_cast<ControlImpl*>(GetPropA(window, kControlProp));
}

void ControlImpl::SetColor(TColor c) {
  color = c;
  ::HBRUSH old = brush;
  brush = CreateSolidBrush(win32::ColorRef(c));
  // Deleted only once brush holds the new handle, so the field never names a deleted one.
  if (old) DeleteObject(old);
  if (hwnd) InvalidateRect(hwnd, nullptr, TRUE);
}

// Without a window the font is only remembered, and Create makes the native one from it.
void ControlImpl::ApplyFont(const TFont& f) {
  font = f;
  if (hwnd) {
    ::HFONT old = hfont;
    hfont = win32::CreateNativeFont(font);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<::WPARAM>(hfont), TRUE);
    // The window keeps using the handle it was given, so the old font is deleted only after
    // WM_SETFONT has replaced it.
    if (old) DeleteObject(old);
    for (::HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      ControlImpl* c = Of(child);
      // A child with its own font is passed over along with everything inside it: a button in such
      // a panel keeps the panel's font.
      if (c && !c->ownFont) c->ApplyFont(f);
    }
  }
  FontChanged();
}

bool ControlImpl::Handle(UINT, ::WPARAM, ::LPARAM, ::LRESULT&) { return false; }

// ---- TControl ----

TControl::TControl(TComponent* owner, TWinControl* parent, std::unique_ptr<ControlImpl> impl)
    : TComponent(owner), parent_(parent), impl_(std::move(impl)) {
  impl_->control = this;
}

TControl::~TControl() {
  // From here on the window's messages reach no part of this control.
  impl_->control = nullptr;
}

namespace {
// Gives a child's place in its parent's client area and a top-level window's place on the screen.
// With the parent's client area at screen (100, 50), a child at (110, 70) yields left 10 and top
// 20. Without a window all sides are 0.
RECT BoundsOf(const ControlImpl& impl) {
  RECT r{};
  if (!impl.hwnd) return r;
  GetWindowRect(impl.hwnd, &r);
  if (GetWindowLongA(impl.hwnd, GWL_STYLE) & WS_CHILD) {
    MapWindowPoints(nullptr, GetParent(impl.hwnd), reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}
}  // namespace

int TControl::Left() const { return BoundsOf(*impl_).left; }
int TControl::Top() const { return BoundsOf(*impl_).top; }
int TControl::Width() const {
  RECT r = BoundsOf(*impl_);
  return r.right - r.left;
}
int TControl::Height() const {
  RECT r = BoundsOf(*impl_);
  return r.bottom - r.top;
}
void TControl::SetBounds(int left, int top, int width, int height) {
  if (!impl_->hwnd) return;
  RECT r = BoundsOf(*impl_);
  // Unchanged parts are masked out, and a call that changes nothing ends early: going from 75 by
  // 25 to 80 by 25 at the same place sets only SWP_NOMOVE.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  if (r.left == left && r.top == top) flags |= SWP_NOMOVE;
  if (r.right - r.left == width && r.bottom - r.top == height) flags |= SWP_NOSIZE;
  if ((flags & SWP_NOMOVE) && (flags & SWP_NOSIZE)) return;
  SetWindowPos(impl_->hwnd, nullptr, left, top, width < 0 ? 0 : width, height < 0 ? 0 : height,
               flags);
}

void TControl::SetColor(TColor color) { impl_->SetColor(color); }
TColor TControl::Color() const { return impl_->color; }

void TControl::SetFont(const TFont& font) {
  // Marks the font as chosen here, so that a later font change of the parent no longer overwrites
  // it.
  impl_->ownFont = true;
  impl_->ApplyFont(font);
}
const TFont* backend::OwnFont(const ControlImpl& control) {
  return control.ownFont ? &control.font : nullptr;
}

// ---- TWinControl ----

void TWinControl::SetFocus() {
  ::HWND hwnd = Impl().hwnd;
  if (!hwnd) return;
  ::HWND top = GetAncestor(hwnd, GA_ROOT);
  // Does nothing while the top-level window is hidden or the control is disabled; the request is
  // not remembered for later.
  if (IsWindowVisible(top) && IsWindowEnabled(hwnd)) ::SetFocus(hwnd);
}

bool TWinControl::Focused() const { return Impl().hwnd && GetFocus() == Impl().hwnd; }

}  // namespace tk
