// Counts a program's round trips to the X server as it runs: preloaded into
// the program, it keeps the count in an 8-byte file that anyone can read at
// any moment (od -An -t u8 FILE), and on request which requests and callers
// they were.
//
//   LD_PRELOAD=x11_round_trips.so X11_ROUND_TRIPS_FILE=FILE program...
//   X11_ROUND_TRIPS_WAITED=FILE3 as well: FILE3, 8 bytes like FILE, holds the
//       nanoseconds the program stood in those trips, until each answer came
//   X11_ROUND_TRIPS_CALLERS=FILE2 as well: FILE2 is written anew once the
//       program has made no trip for 100 ms, and as it ends: "total N", then one line a
//       request and caller, most trips first:
//       "COUNT REQUEST <- frame <- frame ..." (frames as library:symbol+offset,
//       C++ names mangled: pipe it through c++filt; the program's own frames as
//       program+offset, for addr2line -e program)
//
// Every reply of libxcb goes through xcb_wait_for_reply or
// xcb_wait_for_reply64 (the generated xcb_*_reply calls and Xlib's _XReply
// call them through the library's own symbol table, so these are called
// instead); xcb_request_check waits for a checked request's answer. A wait is
// a trip only when its answer is not in yet: asked first without blocking
// (xcb_poll_for_reply64 reads what the socket holds), an answer that is there
// is handed back at once and not counted. That leaves out the second and later
// replies of a batch asked at once (Qt's atoms, xkbcommon's keymap), and the
// walk of Xlib's _XReply over every earlier Xlib request it has not yet seen
// answered (under Qt, the WM_NAME written with each window title, walked once
// Xlib's sequence numbers need a sync, every 61,439 requests), which would
// count thousands of waits that never wait.
// Built by bench/desktop_bench.sh: cc -O2 -shared -fPIC x11_round_trips.c -ldl -lpthread
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

static _Atomic uint64_t fallback, waitedFallback;
static _Atomic uint64_t* counter = &fallback;
static _Atomic uint64_t* waitedNs = &waitedFallback;

// ---- which request each sequence number was (the last 4096 sent)

enum { kRing = 4096 };
static uint32_t sentSequence[kRing];
static const char* sent[kRing];
static unsigned char sentMinor[kRing];

static const char* CoreName(unsigned opcode) {
  switch (opcode) {
    case 3: return "GetWindowAttributes";
    case 14: return "GetGeometry";
    case 15: return "QueryTree";
    case 16: return "InternAtom";
    case 17: return "GetAtomName";
    case 20: return "GetProperty";
    case 21: return "ListProperties";
    case 23: return "GetSelectionOwner";
    case 26: return "GrabPointer";
    case 31: return "GrabKeyboard";
    case 38: return "QueryPointer";
    case 40: return "TranslateCoordinates";
    case 43: return "GetInputFocus";
    case 73: return "GetImage";
    case 84: return "AllocColor";
    case 97: return "QueryBestSize";
    case 98: return "QueryExtension";
    case 99: return "ListExtensions";
    case 101: return "GetKeyboardMapping";
    case 119: return "GetModifierMapping";
    default: return "core";
  }
}

static void Remember(uint64_t sequence, const xcb_protocol_request_t* request) {
  if (!sequence || !request) return;
  sentSequence[sequence % kRing] = (uint32_t)sequence;
  sent[sequence % kRing] = request->ext ? request->ext->name : CoreName(request->opcode);
  sentMinor[sequence % kRing] = request->ext ? request->opcode : 0;
}

// ---- callers of the trips, kept only when asked for

enum { kDepth = 8, kSlots = 4096 };
struct Caller {
  void* frames[kDepth];
  int depth;
  const char* request;
  unsigned minor;
  unsigned long count;
};
static struct Caller callers[kSlots];
static pthread_mutex_t callersLock = PTHREAD_MUTEX_INITIALIZER;
static const char* callersPath;

static void Note(uint64_t sequence) {
  ++*counter;
  if (!callersPath) return;
  void* frames[kDepth + 2];
  // Frames 0 and 1 are this file's.
  int n = backtrace(frames, kDepth + 2) - 2;
  if (n < 0) n = 0;
  // Xlib's own requests do not pass xcb_send_request.
  const int known = sentSequence[sequence % kRing] == (uint32_t)sequence;
  const char* request = known ? sent[sequence % kRing] : NULL;
  unsigned minor = known ? sentMinor[sequence % kRing] : 0;
  uintptr_t hash = (uintptr_t)request;
  for (int i = 0; i < n; ++i) hash = hash * 31 + (uintptr_t)frames[i + 2];
  pthread_mutex_lock(&callersLock);
  for (unsigned slot = hash % kSlots, k = 0; k < kSlots; ++k, slot = (slot + 1) % kSlots) {
    struct Caller* c = &callers[slot];
    if (c->count == 0) {
      memcpy(c->frames, frames + 2, sizeof(void*) * n);
      c->depth = n;
      c->request = request;
      c->minor = minor;
      c->count = 1;
      break;
    }
    if (c->depth == n && c->request == request && c->minor == minor &&
        memcmp(c->frames, frames + 2, sizeof(void*) * n) == 0) {
      ++c->count;
      break;
    }
  }
  pthread_mutex_unlock(&callersLock);
}

static int ByCount(const void* a, const void* b) {
  unsigned long x = ((const struct Caller*)a)->count, y = ((const struct Caller*)b)->count;
  return x < y ? 1 : x > y ? -1 : 0;
}

static void WriteCallers(uint64_t total) {
  static struct Caller copy[kSlots];
  pthread_mutex_lock(&callersLock);
  memcpy(copy, callers, sizeof copy);
  pthread_mutex_unlock(&callersLock);
  qsort(copy, kSlots, sizeof copy[0], ByCount);
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.new", callersPath);
  FILE* out = fopen(temporary, "w");
  if (!out) return;
  fprintf(out, "total %llu\n", (unsigned long long)total);
  for (int i = 0; i < kSlots && copy[i].count; ++i) {
    const struct Caller* c = &copy[i];
    if (!c->request) fprintf(out, "%lu (Xlib or unknown)", c->count);
    else if (c->minor) fprintf(out, "%lu %s:%u", c->count, c->request, c->minor);
    else fprintf(out, "%lu %s", c->count, c->request);
    for (int f = 0; f < c->depth; ++f) {
      Dl_info info;
      const char* module = "?";
      if (dladdr(c->frames[f], &info) && info.dli_fname) {
        module = strrchr(info.dli_fname, '/') ? strrchr(info.dli_fname, '/') + 1 : info.dli_fname;
        if (info.dli_sname)
          fprintf(out, " <- %s:%s+0x%lx", module, info.dli_sname,
                  (unsigned long)((char*)c->frames[f] - (char*)info.dli_saddr));
        else
          fprintf(out, " <- %s+0x%lx", module,
                  (unsigned long)((char*)c->frames[f] - (char*)info.dli_fbase));
      } else {
        fprintf(out, " <- %p", c->frames[f]);
      }
    }
    fputc('\n', out);
  }
  fclose(out);
  rename(temporary, callersPath);
}

// The callers as of COUNT trips, unless already written for that many.
static void WriteCallersOnce(uint64_t count) {
  static pthread_mutex_t writing = PTHREAD_MUTEX_INITIALIZER;
  static uint64_t written;
  pthread_mutex_lock(&writing);
  if (count != written) {
    WriteCallers(count);
    written = count;
  }
  pthread_mutex_unlock(&writing);
}

// Writes the callers once the count has stood still for 100 ms.
static void* CallersWriter(void* unused) {
  (void)unused;
  uint64_t seen = 0;
  for (;;) {
    struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
    uint64_t now = *counter;
    if (now == seen) WriteCallersOnce(now);
    seen = now;
  }
  return NULL;
}

// And as the program ends.
__attribute__((destructor)) static void WriteLastCallers(void) {
  if (callersPath) WriteCallersOnce(*counter);
}

// An 8-byte file that others read as the program runs, or NULL.
static _Atomic uint64_t* SharedCount(const char* variable) {
  const char* path = getenv(variable);
  if (!path) return NULL;
  void* shared = MAP_FAILED;
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (ftruncate(fd, sizeof(uint64_t)) == 0)
      shared = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
  }
  return shared == MAP_FAILED ? NULL : shared;
}

__attribute__((constructor)) static void OpenCounter(void) {
  _Atomic uint64_t* shared = SharedCount("X11_ROUND_TRIPS_FILE");
  if (shared) counter = shared;
  shared = SharedCount("X11_ROUND_TRIPS_WAITED");
  if (shared) waitedNs = shared;
  callersPath = getenv("X11_ROUND_TRIPS_CALLERS");
  if (callersPath) {
    // The program blocks the signals it handles in every thread it starts;
    // this one is started before, so it blocks them all itself.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t writer;
    if (pthread_create(&writer, NULL, CallersWriter, NULL) == 0) pthread_detach(writer);
    pthread_sigmask(SIG_SETMASK, &before, NULL);
  }
  // Children (a helper the program starts) count in their own process only.
  unsetenv("LD_PRELOAD");
}

// ---- the waits

typedef unsigned (*SendFn)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*);
typedef uint64_t (*Send64Fn)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*);
typedef unsigned (*SendFdsFn)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*,
                              unsigned, int*);
typedef uint64_t (*SendFds64Fn)(xcb_connection_t*, int, struct iovec*, const xcb_protocol_request_t*,
                                unsigned, int*);
typedef void* (*WaitFn)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
typedef void* (*Wait64Fn)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
typedef xcb_generic_error_t* (*CheckFn)(xcb_connection_t*, xcb_void_cookie_t);

#define REAL(type, name) \
  static type real; \
  if (!real) real = (type)dlsym(RTLD_NEXT, name)

unsigned int xcb_send_request(xcb_connection_t* c, int flags, struct iovec* vector,
                              const xcb_protocol_request_t* request) {
  REAL(SendFn, "xcb_send_request");
  unsigned sequence = real(c, flags, vector, request);
  Remember(sequence, request);
  return sequence;
}

uint64_t xcb_send_request64(xcb_connection_t* c, int flags, struct iovec* vector,
                            const xcb_protocol_request_t* request) {
  REAL(Send64Fn, "xcb_send_request64");
  uint64_t sequence = real(c, flags, vector, request);
  Remember(sequence, request);
  return sequence;
}

unsigned int xcb_send_request_with_fds(xcb_connection_t* c, int flags, struct iovec* vector,
                                       const xcb_protocol_request_t* request, unsigned num_fds,
                                       int* fds) {
  REAL(SendFdsFn, "xcb_send_request_with_fds");
  unsigned sequence = real(c, flags, vector, request, num_fds, fds);
  Remember(sequence, request);
  return sequence;
}

uint64_t xcb_send_request_with_fds64(xcb_connection_t* c, int flags, struct iovec* vector,
                                     const xcb_protocol_request_t* request, unsigned num_fds,
                                     int* fds) {
  REAL(SendFds64Fn, "xcb_send_request_with_fds64");
  uint64_t sequence = real(c, flags, vector, request, num_fds, fds);
  Remember(sequence, request);
  return sequence;
}

static uint64_t NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

// Hands back an answer that is in already (1), else leaves the wait to libxcb (0).
static int Took(int polled, xcb_generic_error_t* error, xcb_generic_error_t** e) {
  if (!polled) return 0;
  if (e) *e = error;
  else free(error);
  return 1;
}
static int Arrived(xcb_connection_t* c, unsigned request, void** reply, xcb_generic_error_t** e) {
  xcb_generic_error_t* error = NULL;
  const int polled = xcb_poll_for_reply(c, request, reply, &error);
  return Took(polled, error, e);
}
static int Arrived64(xcb_connection_t* c, uint64_t request, void** reply, xcb_generic_error_t** e) {
  xcb_generic_error_t* error = NULL;
  const int polled = xcb_poll_for_reply64(c, request, reply, &error);
  return Took(polled, error, e);
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
  REAL(WaitFn, "xcb_wait_for_reply");
  void* reply;
  if (Arrived(c, request, &reply, e)) return reply;
  Note(request);
  const uint64_t from = NowNs();
  reply = real(c, request, e);
  *waitedNs += NowNs() - from;
  return reply;
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
  REAL(Wait64Fn, "xcb_wait_for_reply64");
  void* reply;
  if (Arrived64(c, request, &reply, e)) return reply;
  Note(request);
  const uint64_t from = NowNs();
  reply = real(c, request, e);
  *waitedNs += NowNs() - from;
  return reply;
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  REAL(CheckFn, "xcb_request_check");
  void* reply;
  xcb_generic_error_t* error;
  if (Arrived(c, cookie.sequence, &reply, &error)) return error;
  Note(cookie.sequence);
  const uint64_t from = NowNs();
  error = real(c, cookie);
  *waitedNs += NowNs() - from;
  return error;
}
