// What the backend's files share: the program's hidden owner window, the
// native icons, fonts and colours behind the toolkit's values.
#pragma once
#include <functional>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/Types.h"
#include "toolkit/win32/Win32.h"

namespace tk::win32 {

HINSTANCE Instance();

// A hidden top-level window that owns the popup menus and hears the system's
// broadcasts. Made on first use.
::HWND OwnerWindow();
void DestroyOwnerWindow();
// Posted to the owner window: the C runtime's heap gives its free pages back
// (_heapmin), behind the forms' own posted freeing.
constexpr UINT kGiveBackMemoryMessage = WM_APP + 2;
// Components that want the broadcasts the owner window hears (Explorer's
// restart, the session's end), called in the order added.
using BroadcastListener = std::function<void(UINT msg, ::WPARAM wParam, ::LPARAM lParam)>;
int AddBroadcastListener(BroadcastListener listener);
void RemoveBroadcastListener(int id);

// The message Explorer broadcasts when its taskbar is (re)created.
UINT TaskbarCreatedMessage();

// The native icon for a toolkit icon handle, made from its image the first
// time and kept while the image lives; nullptr for an empty or unknown handle.
::HICON NativeIcon(tk::HICON handle);

COLORREF ColorRef(TColor color);
::HFONT CreateNativeFont(const TFont& font);

// Registers one of the backend's window classes once.
void RegisterClassOnce(const char* name, WNDPROC proc, ::HICON icon = nullptr);

}  // namespace tk::win32
