/*
 * Empties the slots that still hold this object's own platform objects, then frees those objects.
 */
#include "toolkit/PlatformObjects.h"

namespace tk {

void TPlatformObjects::Uninstall() {
  // HasShell is asked first because Shell throws on an empty slot.
  if (shell_ && HasShell() && &Shell() == shell_.get()) SetShell(nullptr);
  if (pointer_ && HasPointer() && &Pointer() == pointer_.get()) SetPointer(nullptr);
  if (keyboard_ && HasKeyboard() && &Keyboard() == keyboard_.get()) SetKeyboard(nullptr);
  if (boxes_ && HasMessageBoxes() && &MessageBoxes() == boxes_.get()) SetMessageBoxes(nullptr);
  if (screen_ && HasScreen() && &Screen() == screen_.get()) SetScreen(nullptr);
  if (memory_ && HasMemory() && &Memory() == memory_.get()) SetMemory(nullptr);
  // The presenter's slot cannot be read back: ours leaves it.
  if (presenter_) SetPopupPresenter(nullptr);
  // Freed only once the slots are cleared, so none points at a dead object; the null pointers make
  // a second call harmless to later installs.
  shell_.reset();
  pointer_.reset();
  keyboard_.reset();
  boxes_.reset();
  screen_.reset();
  memory_.reset();
  presenter_.reset();
}

}  // namespace tk
