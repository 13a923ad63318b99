// The Windows API for the backend's own files. Nothing outside src/toolkit/win32
// includes it; the toolkit's names stay free of the API's macros.
#pragma once
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The toolkit's own names first: windows.h defines macros of the same names.
#include "toolkit/Types.h"

#include <windows.h>

#include <cstdint>

// The toolkit and the store have functions of these names (tk::SendMessage,
// store::fs::ReplaceFile); the API's macros would rename them. The API's own
// are called by their A names.
#undef SendMessage
#undef ReplaceFile

// The API's special window handles are casts to its HWND; inside namespace tk
// that name is the toolkit's own, so they are taken here, outside it.
namespace vimo_win32_handles {
inline ::HWND Topmost() { return HWND_TOPMOST; }
inline ::HWND NoTopmost() { return HWND_NOTOPMOST; }
inline ::HWND Top() { return HWND_TOP; }
}  // namespace vimo_win32_handles

namespace tk::win32 {

inline ::HWND kTopmost() { return vimo_win32_handles::Topmost(); }
inline ::HWND kNoTopmost() { return vimo_win32_handles::NoTopmost(); }
inline ::HWND kTop() { return vimo_win32_handles::Top(); }

// A toolkit handle (32 bits everywhere) and the native one it stands for. On
// 32-bit Windows a window handle fits exactly.
inline ::HWND Native(std::uint32_t handle) {
  return reinterpret_cast<::HWND>(static_cast<std::uintptr_t>(handle));
}
inline std::uint32_t Portable(::HWND handle) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
}

}  // namespace tk::win32
