// The window procedures of the backend's windows.
#pragma once
#include "toolkit/win32/ControlImpl.h"
#include "toolkit/win32/Win32.h"

namespace tk::win32 {

// The backend's own classes: forms, panels, images.
constexpr const char* kFormClass = "VimoForm";
constexpr const char* kPanelClass = "VimoPanel";
constexpr const char* kImageClass = "VimoImage";
bool IsBackendClass(const char* name);
// Registers the backend's own classes (once).
void RegisterBackendClasses();

// The native parent for a control: its parent's window, or for a control made
// without a parent the hidden owner window, where it waits unseen.
::HWND ParentWindowOf(TWinControl* parent);

// A fresh id for a child control: the parent tells its children apart by it.
UINT_PTR NextControlId();

// For the backend's own classes.
::LRESULT CALLBACK ControlProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam);
// Put in front of a system class's procedure (EDIT, BUTTON, STATIC).
::LRESULT CALLBACK SubclassProc(::HWND hwnd, UINT msg, ::WPARAM wParam, ::LPARAM lParam);

// What a window that holds controls answers for them: button clicks, the
// children's colours, its own background.
bool HandleContainer(ControlImpl& self, UINT msg, ::WPARAM wParam, ::LPARAM lParam, ::LRESULT& result);

}  // namespace tk::win32
