// What a test on the real backend does as the user or the window system would,
// and what it reads back that the toolkit does not offer. One implementation
// per backend (support/qt/ToolkitProbe.cpp).
#pragma once
#include <functional>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

namespace probe {

// Handles pending events for at least `ms` milliseconds.
void ProcessEvents(int ms = 0);
// Handles events until `done` holds; false after `timeoutMs`.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 3000);
// Runs `action` from the message loop once the current handler has returned
// (for example while a modal showing waits).
void Later(int ms, std::function<void()> action);

// A press and release of the secondary button at a point of the control, as
// the window system delivers it. The control's window must be shown.
void RightClick(tk::TControl& control, int x, int y);
// The same point in screen coordinates.
tk::TPoint ScreenPoint(const tk::TControl& control, int x, int y);
// A left press at a point of a window, a move by (dx, dy) and the release.
void LeftDrag(tk::TForm& form, int x, int y, int dx, int dy);

// Undo is the editing shortcut Ctrl+Z.
enum class Key { Enter, Space, Escape, Tab, Undo };
// A key pressed and released on the control that has the focus in its window.
void PressKey(tk::TControl& control, Key key);
void Type(tk::TControl& control, const std::string& text);

// Whether the form's window is the active one.
bool IsActive(const tk::TForm& form);
// Whether the window system keeps the form's window above normal windows.
bool StaysOnTopNatively(const tk::TForm& form);
// Writes what the control shows as a PNG; false when that fails.
bool SavePicture(const tk::TControl& control, const std::string& path);
// The colour of one pixel of what the control shows, as 0x00BBGGRR.
tk::TColor PixelAt(const tk::TControl& control, int x, int y);

// Settings of the desktop that reach every window of the program at once.
enum class Desktop {
  SpacedFont,        // the application's font with its letters spaced wider
  StyleSheetFont,    // a style sheet that gives every widget a larger font
  StyleSheetMargins, // a style sheet that puts wide margins around the editors
  RightToLeft,       // the layout direction
};
// Makes the change as the desktop would; false where this backend's windows
// do not follow that setting (their font and margins are their own).
bool ChangeDesktop(Desktop change);
// Every setting changed by ChangeDesktop back as it was.
void RestoreDesktop();

}  // namespace probe
