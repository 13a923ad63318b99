// The backend's part of a control: its native window and what drawing it needs.
#pragma once
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/win32/Win32.h"

namespace tk {

struct ControlImpl {
  enum class Kind { Form, Memo, Panel, Label, Image, Button };

  ControlImpl(Kind kind, ::HWND parent);
  virtual ~ControlImpl();
  ControlImpl(const ControlImpl&) = delete;
  ControlImpl& operator=(const ControlImpl&) = delete;

  // Creates the native window; for a system class (EDIT, BUTTON, STATIC) the
  // backend's procedure is put in front of the class's own.
  void Create(const char* className, ::DWORD style, ::DWORD exStyle, int x, int y, int w, int h,
              ::HWND parent);

  // The control whose part this is, once its constructor has run; nullptr while
  // it is being made or destroyed.
  TControl* control = nullptr;
  Kind kind;
  ::HWND hwnd = nullptr;
  WNDPROC baseProc = nullptr;  // the system class's procedure, when subclassed

  TColor color = clBtnFace;
  ::HBRUSH brush = nullptr;
  TFont font;
  bool ownFont = false;  // false: follows its parent's font
  ::HFONT hfont = nullptr;

  // Our own window classes attach their control while the window is made.
  void Attach(::HWND window);
  void Detach();  // the window is going

  // A message for this control's window, before the class's own procedure
  // (or DefWindowProc) sees it; true when answered, with the result.
  virtual bool Handle(UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result);
  // A notification this control sent its parent (WM_COMMAND's code); true when handled.
  virtual bool Notified(WORD /*code*/) { return false; }

  void SetColor(TColor c);
  void ApplyFont(const TFont& f);  // and to the children that follow this one
  // After the font or the text changed (labels size themselves to their text).
  virtual void FontChanged() {}

  // The control behind a native window of ours; nullptr for any other.
  static ControlImpl* Of(::HWND hwnd);
};

}  // namespace tk
