// Text dragged onto a memo (from another program, or from another note) goes
// in where the pointer lets it go, as if typed there: the EDIT control is
// made an OLE drop target, which it is not by itself. What is no text, and a
// window disabled by a modal dialog, take nothing.
#pragma once
#include "toolkit/win32/Win32.h"

#include <ole2.h>

namespace tk {
class TMemo;
}

namespace tk::win32 {

class MemoDrop {
 public:
  // Registers the control's window; nothing where OLE cannot be had.
  explicit MemoDrop(::HWND edit);
  // Revokes it: before the window goes.
  ~MemoDrop();
  MemoDrop(const MemoDrop&) = delete;
  MemoDrop& operator=(const MemoDrop&) = delete;

  // What OLE calls while text is dragged over the control and dropped.
  ::IDropTarget* Target() const { return registered_ ? target_ : nullptr; }

 private:
  ::HWND edit_;
  ::IDropTarget* target_ = nullptr;
  bool registered_ = false;
};

// The drop target of a memo's control, as OLE finds it; nullptr when it has none.
::IDropTarget* DropTargetOf(const TMemo& memo);

}  // namespace tk::win32
