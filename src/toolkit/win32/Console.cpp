// A Windows program of the GUI subsystem has no console of its own: its text
// goes to the standard handles it was given (a pipe or a file), else to the
// console of the program that started it (a command prompt), else to a box.
#include "toolkit/Console.h"
#include "toolkit/win32/Win32.h"

namespace tk {
namespace {

bool Usable(::HANDLE handle) {
  return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

::HANDLE ParentConsole() {
  static const ::HANDLE console = [] {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }();
  return console;
}

}  // namespace

void WriteOut(TConsoleStream stream, const std::string& text, bool boxWithoutConsole) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  ::HANDLE handle = GetStdHandle(stream == TConsoleStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (!Usable(handle)) handle = ParentConsole();
  ::DWORD written = 0;
  if (Usable(handle) && WriteFile(handle, lines.data(), static_cast<::DWORD>(lines.size()), &written, nullptr))
    return;
  if (boxWithoutConsole)
    MessageBoxA(nullptr, text.c_str(), "Vimo Pinlet",
                MB_OK | (stream == TConsoleStream::Error ? MB_ICONERROR : MB_ICONINFORMATION));
}

const std::vector<std::string>& ToolkitOptions() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace tk
