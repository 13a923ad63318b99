// The pointer, the key state, the message boxes, the primary display and the
// heap, as the system gives them.
#pragma once
#include "toolkit/Platform.h"

namespace tk::win32 {

class Pointer final : public IPointer {
 public:
  TPoint CursorPos() override;
};

class Keyboard final : public IKeyboard {
 public:
  SHORT KeyState(int virtualKey) override;
};

class MessageBoxes final : public IMessageBoxes {
 public:
  void Show(const std::string& text, const std::string& caption, TMessageKind kind) override;
};

class Screen final : public IScreen {
 public:
  int Width() override;
  int Height() override;
  std::vector<TRect> Displays() override;
};

// Posts the owner window its kGiveBackMemoryMessage.
class Memory final : public IMemory {
 public:
  void GiveBack() override;
};

}  // namespace tk::win32
