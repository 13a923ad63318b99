// Counts a program's waits for X replies, its round trips to the X server,
// as it runs: preloaded into the program, it keeps the count in an 8-byte
// file that anyone can read at any moment (od -An -t u8 FILE).
//
//   LD_PRELOAD=x11_round_trips.so X11_ROUND_TRIPS_FILE=FILE program...
//
// Every reply of libxcb goes through xcb_wait_for_reply (the generated
// xcb_*_reply calls it through the library's own symbol table, so this one is
// called instead); xcb_request_check waits for a checked request's answer.
// A wait for a reply that has come already is counted too: the programs
// watched here ask and wait at once, so every wait is a trip.
// Built by bench/desktop_bench.sh: cc -O2 -shared -fPIC x11_round_trips.c -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

static _Atomic uint64_t fallback;
static _Atomic uint64_t* counter = &fallback;

__attribute__((constructor)) static void OpenCounter(void) {
  const char* path = getenv("X11_ROUND_TRIPS_FILE");
  if (!path) return;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, sizeof(uint64_t)) == 0) {
    void* shared = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared != MAP_FAILED) counter = shared;
  }
  close(fd);
  // Children (a helper the program starts) count in their own process only.
  unsetenv("LD_PRELOAD");
}

typedef void* (*WaitFn)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
typedef void* (*Wait64Fn)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
typedef xcb_generic_error_t* (*CheckFn)(xcb_connection_t*, xcb_void_cookie_t);

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
  static WaitFn real;
  if (!real) real = (WaitFn)dlsym(RTLD_NEXT, "xcb_wait_for_reply");
  ++*counter;
  return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
  static Wait64Fn real;
  if (!real) real = (Wait64Fn)dlsym(RTLD_NEXT, "xcb_wait_for_reply64");
  ++*counter;
  return real(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  static CheckFn real;
  if (!real) real = (CheckFn)dlsym(RTLD_NEXT, "xcb_request_check");
  ++*counter;
  return real(c, cookie);
}
