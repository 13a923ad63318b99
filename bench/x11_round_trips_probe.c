// A client whose round trips are known, for the test of the round-trip
// counter (bench/x11_round_trips_test.sh): each case makes its requests and
// waits in one known way, and the test compares the counter with what the
// case must cost.
//   x11_round_trips_probe CASE    (DISPLAY from the environment)
// Status 0 once the case ran and every answer was the one expected; prints
// "from N": the counter's count (X11_ROUND_TRIPS_FILE) as the case's own
// requests begin, after the connection's setup.
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

static xcb_connection_t* c;
static xcb_window_t root;

static void From(void) {
  uint64_t count = 0;
  const char* path = getenv("X11_ROUND_TRIPS_FILE");
  FILE* file = path ? fopen(path, "rb") : NULL;
  if (file) {
    if (fread(&count, sizeof count, 1, file) != 1) count = 0;
    fclose(file);
  }
  printf("from %llu\n", (unsigned long long)count);
  fflush(stdout);
}

static int Sync(void) {
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL);
  free(reply);
  return reply != NULL;
}

// One wait: 1 trip.
static int OneSync(void) { return Sync(); }

// Five atoms, each asked and waited for before the next: 5 trips.
static int AtomsOneByOne(void) {
  for (int i = 0; i < 5; ++i) {
    char name[32];
    snprintf(name, sizeof name, "PROBE_ONE_BY_ONE_%d", i);
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    if (!reply) return 0;
    free(reply);
  }
  return 1;
}

// Sixteen atoms asked at once, then a sync asked and waited for: its answer
// comes after theirs, so waiting for them costs nothing more: 1 trip.
static int AtomsAtOnce(void) {
  xcb_intern_atom_cookie_t cookies[16];
  for (int i = 0; i < 16; ++i) {
    char name[32];
    snprintf(name, sizeof name, "PROBE_AT_ONCE_%d", i);
    cookies[i] = xcb_intern_atom(c, 0, (uint16_t)strlen(name), name);
  }
  if (!Sync()) return 0;
  for (int i = 0; i < 16; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], NULL);
    if (!reply || reply->atom == XCB_ATOM_NONE) return 0;
    free(reply);
  }
  return 1;
}

// Two checked requests, one that succeeds and one that fails (no such
// window), then a sync: checking them afterwards costs nothing, and the
// failure is still told: 1 trip.
static int CheckedAfterSync(void) {
  const char value[] = "probe";
  xcb_void_cookie_t good = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_WM_NAME,
                                                       XCB_ATOM_STRING, 8, sizeof value - 1, value);
  xcb_void_cookie_t bad = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, 1, XCB_ATOM_WM_NAME,
                                                      XCB_ATOM_STRING, 8, sizeof value - 1, value);
  if (!Sync()) return 0;
  xcb_generic_error_t* none = xcb_request_check(c, good);
  xcb_generic_error_t* error = xcb_request_check(c, bad);
  const int told = !none && error && error->error_code == XCB_WINDOW;
  free(none);
  free(error);
  return told;
}

// Xlib beside xcb as Qt has it (xcb owns the events): 40 rounds of 2,000 xcb
// requests without answers, a property written through Xlib and a sync. Past
// Xlib's limit of requests it has not seen answered (about 61,000) its next
// request first syncs and then walks every earlier Xlib request: the walk
// waits for nothing, the sync at most once: 40 or 41 trips.
typedef void* (*OpenDisplayFn)(const char*);
typedef xcb_connection_t* (*GetConnectionFn)(void*);
typedef void (*SetOwnerFn)(void*, int);
typedef int (*ChangePropertyFn)(void*, unsigned long, unsigned long, unsigned long, int, int,
                                const unsigned char*, int);
typedef int (*FlushFn)(void*);

static int XlibBeside(void) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  void* x11xcb = x11 ? dlopen("libX11-xcb.so.1", RTLD_NOW) : NULL;
  if (!x11xcb) return 77;
  OpenDisplayFn open = (OpenDisplayFn)dlsym(x11, "XOpenDisplay");
  GetConnectionFn connection = (GetConnectionFn)dlsym(x11xcb, "XGetXCBConnection");
  SetOwnerFn owner = (SetOwnerFn)dlsym(x11xcb, "XSetEventQueueOwner");
  ChangePropertyFn change = (ChangePropertyFn)dlsym(x11, "XChangeProperty");
  FlushFn flush = (FlushFn)dlsym(x11, "XFlush");
  if (!open || !connection || !owner || !change || !flush) return 77;
  void* display = open(NULL);
  if (!display) return 0;
  xcb_disconnect(c);
  c = connection(display);
  owner(display, 1);  // XCBOwnsEventQueue
  From();
  const unsigned char value[] = "probe";
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 2000; ++i) xcb_no_operation(c);
    change(display, root, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, value, (int)sizeof value - 1);
    flush(display);
    if (!Sync()) return 0;
  }
  c = NULL;  // Xlib's
  return 1;
}

int main(int argc, char** argv) {
  static const struct {
    const char* name;
    int (*run)(void);
  } cases[] = {{"one-sync", OneSync},
               {"atoms-one-by-one", AtomsOneByOne},
               {"atoms-at-once", AtomsAtOnce},
               {"checked-after-sync", CheckedAfterSync},
               {"xlib-beside", XlibBeside}};
  if (argc != 2) return 2;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    if (strcmp(argv[1], cases[i].name) != 0) continue;
    c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 3;
    root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (cases[i].run != XlibBeside) From();
    const int result = cases[i].run();
    if (c) xcb_disconnect(c);
    return result == 77 ? 77 : result ? 0 : 1;
  }
  fprintf(stderr, "x11_round_trips_probe: no case %s\n", argv[1]);
  return 2;
}
