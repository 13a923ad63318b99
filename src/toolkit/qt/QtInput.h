// The pointer position and the modifier keys, read from Qt.
#pragma once
#include "toolkit/Platform.h"

namespace tk::qt {

class QtPointer final : public IPointer {
 public:
  TPoint CursorPos() override;
};

// Shift, Ctrl and Alt (VK_SHIFT, VK_CONTROL, VK_MENU) and the mouse buttons
// (1, 2, 4); every other key reads as up.
class QtKeyboard final : public IKeyboard {
 public:
  SHORT KeyState(int virtualKey) override;
};

}  // namespace tk::qt
