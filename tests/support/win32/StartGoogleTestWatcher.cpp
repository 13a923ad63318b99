// Compiled into every test program of the Windows build (cmake/Win32GoogleTest.cmake).
//
// The first time a thread uses one of GoogleTest's thread-local values (a
// SCOPED_TRACE, a failed check), GoogleTest starts a watcher thread that frees
// them when that thread ends. Under Wine, a process that ends while one of its
// threads is still being started dies of SIGSEGV in Wine's signal handling, so
// a test of a millisecond with a SCOPED_TRACE could pass and then crash on the
// way out. The main thread's watcher is started here, before main, and waited
// for until it runs its own code.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

namespace {

std::atomic<HANDLE> gThreadStarted{nullptr};

// Windows calls it on each new thread, before the thread's own function.
void NTAPI OnThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_ATTACH) return;
  if (HANDLE event = gThreadStarted.load()) SetEvent(event);
}
__attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK kOnThreadEvent = OnThreadEvent;

const bool kWatcherStarted = [] {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  gThreadStarted = event;
  { const ::testing::ScopedTrace trace(__FILE__, __LINE__, "starts the main thread's watcher"); }
  // Bounded so that a GoogleTest that starts no watcher costs a pause, not a hang.
  const bool started = WaitForSingleObject(event, 10000) == WAIT_OBJECT_0;
  gThreadStarted = nullptr;
  CloseHandle(event);
  return started;
}();

}  // namespace
