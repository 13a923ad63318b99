// What tests must control comes in through these: the shell's notification
// area, the pointer, the key state, the message boxes, the primary display and
// the heap's giving back of memory.
// The backend installs the real ones; a test installs a recording fake.
#pragma once
#include <string>
#include <vector>

#include "toolkit/Types.h"

namespace tk {

class TForm;
class TPopupMenu;

class IShell {
 public:
  virtual ~IShell() = default;
  // NIM_ADD, NIM_MODIFY or NIM_DELETE on the record; zero means failure.
  virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) = 0;
  // The icon's menu, for a notification area that draws icon menus itself (a
  // tray host over D-Bus): it shows the menu as the items are, and a choice
  // runs the item's Click later from the message loop, never inside the
  // host's request. nullptr takes the menu away; NIM_DELETE forgets it. The
  // menu must live until then. A shell that leaves menus to the program (the
  // right press opens them) ignores this.
  virtual void SetIconMenu(HWND window, UINT id, TPopupMenu* menu) {
    (void)window, (void)id, (void)menu;
  }
};

class IPointer {
 public:
  virtual ~IPointer() = default;
  virtual TPoint CursorPos() = 0;  // screen coordinates
};

class IKeyboard {
 public:
  virtual ~IKeyboard() = default;
  // Negative (high bit set) while the key is down.
  virtual SHORT KeyState(int virtualKey) = 0;
};

enum class TMessageKind { Plain, Stop };

class IMessageBoxes {
 public:
  virtual ~IMessageBoxes() = default;
  // A modal box with one "OK" button; returns when it is closed.
  virtual void Show(const std::string& text, const std::string& caption, TMessageKind kind) = 0;
};

// A rectangle of the screen; Right and Bottom lie just outside it.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class IScreen {
 public:
  virtual ~IScreen() = default;
  virtual int Width() = 0;  // the primary display, in pixels
  virtual int Height() = 0;
  // Every display, in the pixels of window places. By default the primary one
  // alone, at 0,0.
  virtual std::vector<TRect> Displays();
  // The forms in the order their windows are stacked on the screen, the
  // lowest first; those whose window is not on the screen come before them
  // all, as given. By default the order given.
  virtual std::vector<TForm*> BottomFirst(const std::vector<TForm*>& forms);
};

class IMemory {
 public:
  virtual ~IMemory() = default;
  // The heap's free pages go back to the system once the windows released so
  // far (TForm::Release) are freed; until then calls count as one. Freed
  // memory that lies between blocks still in use stays the program's otherwise.
  virtual void GiveBack() = 0;
};

// Installing nullptr leaves the slot empty; using an empty slot throws std::logic_error.
void SetShell(IShell* shell);
void SetPointer(IPointer* pointer);
void SetKeyboard(IKeyboard* keyboard);
void SetMessageBoxes(IMessageBoxes* boxes);
void SetScreen(IScreen* screen);
void SetMemory(IMemory* memory);
IShell& Shell();
IPointer& Pointer();
IKeyboard& Keyboard();
IMessageBoxes& MessageBoxes();
IScreen& Screen();
IMemory& Memory();
bool HasShell();
bool HasPointer();
bool HasKeyboard();
bool HasMessageBoxes();
bool HasScreen();
bool HasMemory();

// The calls as the components make them.
inline BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  return Shell().NotifyIcon(message, *data);
}
inline BOOL GetCursorPos(TPoint* point) {
  *point = Pointer().CursorPos();
  return 1;
}
inline SHORT GetKeyState(int virtualKey) { return Keyboard().KeyState(virtualKey); }

}  // namespace tk
