// Keeps the prefix's desktop (Wine's explorer.exe) running for a whole test
// pass. Started with its output going nowhere, it makes the desktop inherit
// that output: a desktop started by a test program would inherit the test's
// output pipe, and CTest would wait for that pipe until the desktop ends.
#include "toolkit/win32/Win32.h"

int main() {
  GetDesktopWindow();  // connects to the desktop, which starts it
  for (;;) Sleep(60 * 1000);
}
