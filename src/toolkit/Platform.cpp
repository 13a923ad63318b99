/*
 * Holds one process-wide slot for each interface of Platform.h. The setters only store the pointer
 * and free nothing, so whoever installs an object keeps it alive until the slot is changed. The
 * getters go through Need, which throws on an empty slot; the Has functions let a caller ask
 * first.
 */
#include "toolkit/Platform.h"

#include <stdexcept>

namespace tk {
namespace {
IShell* gShell = nullptr;
IPointer* gPointer = nullptr;
IKeyboard* gKeyboard = nullptr;
IMessageBoxes* gBoxes = nullptr;
IScreen* gScreen = nullptr;
IMemory* gMemory = nullptr;

// The second argument serves the error text alone: an empty shell slot gives "no shell installed".
template <class T>
T& Need(T* p, const char* what) {
  if (!p) throw std::logic_error(std::string("no ") + what + " installed");
  return *p;
}
}  // namespace

// A primary display of 1920 by 1080 gives the one rectangle 0, 0, 1920, 1080.
std::vector<TRect> IScreen::Displays() { return {TRect{0, 0, Width(), Height()}}; }

std::vector<TForm*> IScreen::BottomFirst(const std::vector<TForm*>& forms) { return forms; }

void SetShell(IShell* shell) { gShell = shell; }
void SetPointer(IPointer* pointer) { gPointer = pointer; }
void SetKeyboard(IKeyboard* keyboard) { gKeyboard = keyboard; }
void SetMessageBoxes(IMessageBoxes* boxes) { gBoxes = boxes; }
void SetScreen(IScreen* screen) { gScreen = screen; }
void SetMemory(IMemory* memory) { gMemory = memory; }
IShell& Shell() { return Need(gShell, "shell"); }
IPointer& Pointer() { return Need(gPointer, "pointer"); }
IKeyboard& Keyboard() { return Need(gKeyboard, "keyboard"); }
IMessageBoxes& MessageBoxes() { return Need(gBoxes, "message boxes"); }
IScreen& Screen() { return Need(gScreen, "screen"); }
IMemory& Memory() { return Need(gMemory, "memory"); }
bool HasShell() { return gShell != nullptr; }
bool HasPointer() { return gPointer != nullptr; }
bool HasKeyboard() { return gKeyboard != nullptr; }
bool HasMessageBoxes() { return gBoxes != nullptr; }
bool HasScreen() { return gScreen != nullptr; }
bool HasMemory() { return gMemory != nullptr; }

}  // namespace tk
