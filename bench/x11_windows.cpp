// Counts a program's mapped top-level windows quickly enough to time the start
// of a program with a thousand windows (xdotool takes half a second per look),
// and lightly enough not to slow the X server it is watching.
// Under a window manager a mapped top-level window is one in the manager's
// client list (_NET_CLIENT_LIST, one request per look); without one it is a
// mapped child of the root, known from the root's notices. Classes and titles
// are asked once per window.
//
//   x11_windows count CLASS [NAME]            the number mapped now
//   x11_windows wait CLASS N SECONDS [NAME]   milliseconds until at least N are mapped
//   x11_windows gone CLASS SECONDS NAME       milliseconds until none titled NAME is mapped
//   x11_windows floor N SECONDS               what a bare client costs the X server (and the
//       window manager): makes N windows of a note's size, placed by position hints where
//       the bench places its notes, maps them and prints "mapped MS" once all are mapped;
//       then ends its connection and prints "gone MS" once none is left
// CLASS is the instance part of WM_CLASS ("vimo-pinlet", "xpad"). Polls every
// 10 ms (X11_WINDOWS_POLL_MS); status 1 and "timeout N" when time runs out.
// Built by bench/desktop_bench.sh: c++ -O2 x11_windows.cpp -lxcb
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Names {
  std::string instance, title;
};

class Watcher {
 public:
  explicit Watcher(xcb_connection_t* c)
      : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {
    clientList_ = Atom("_NET_CLIENT_LIST");
  }

  int Count(const std::string& instance, const char* title) {
    std::vector<xcb_window_t> mapped = Mapped();
    Learn(mapped);
    int n = 0;
    for (xcb_window_t w : mapped) {
      const Names& names = known_[w];
      if (names.instance == instance && (!title || names.title == title)) ++n;
    }
    return n;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
    xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return atom;
  }

  std::vector<xcb_window_t> Mapped() {
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 1 << 20), nullptr);
    if (list && list->type == XCB_ATOM_WINDOW) {
      auto* ids = static_cast<xcb_window_t*>(xcb_get_property_value(list));
      std::vector<xcb_window_t> out(ids, ids + xcb_get_property_value_length(list) / 4);
      std::free(list);
      return out;
    }
    std::free(list);
    // No window manager: the root's children that are mapped, followed
    // through the root's notices after one look at them all (a look at every
    // window each time would load the server as much as the program watched).
    if (!following_) Follow();
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      switch (e->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
          const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
          if (m->event == root_ && !m->override_redirect) mapped_.insert(m->window);
          break;
        }
        case XCB_UNMAP_NOTIFY:
          mapped_.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window);
          break;
        case XCB_DESTROY_NOTIFY:
          mapped_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
          known_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window);
          break;
        case XCB_REPARENT_NOTIFY: {
          const auto* r = reinterpret_cast<xcb_reparent_notify_event_t*>(e);
          if (r->parent != root_) mapped_.erase(r->window);
          break;
        }
      }
      std::free(e);
    }
    return {mapped_.begin(), mapped_.end()};
  }

  void Follow() {
    following_ = true;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    std::vector<xcb_window_t> children;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)) {
      xcb_window_t* kids = xcb_query_tree_children(tree);
      children.assign(kids, kids + xcb_query_tree_children_length(tree));
      std::free(tree);
    }
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (xcb_window_t w : children) cookies.push_back(xcb_get_window_attributes(c_, w));
    for (std::size_t i = 0; i < children.size(); ++i) {
      xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(c_, cookies[i], nullptr);
      if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect)
        mapped_.insert(children[i]);
      std::free(a);
    }
  }

  static std::string Text(xcb_get_property_reply_t* r) {
    if (!r) return {};
    std::string s(static_cast<const char*>(xcb_get_property_value(r)),
                  static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return s;
  }

  // Class and title of the windows not seen before, asked all at once.
  void Learn(const std::vector<xcb_window_t>& windows) {
    std::vector<xcb_window_t> fresh;
    for (xcb_window_t w : windows)
      if (!known_.count(w)) fresh.push_back(w);
    std::vector<xcb_get_property_cookie_t> classes, titles;
    for (xcb_window_t w : fresh) {
      classes.push_back(xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64));
      titles.push_back(xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    }
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      std::string cls = Text(xcb_get_property_reply(c_, classes[i], nullptr));
      std::string title = Text(xcb_get_property_reply(c_, titles[i], nullptr));
      // A window not yet named is asked again next time.
      if (cls.empty()) continue;
      known_[fresh[i]] = {cls.substr(0, cls.find('\0')), title};
    }
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  xcb_atom_t clientList_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, Names> known_;
  bool following_ = false;
  std::set<xcb_window_t> mapped_;
};

// A bare X client's windows: made, hinted and mapped in one go, their events
// read as they come (a client that reads nothing would have the server queue
// them); the server paints their background itself.
class BareClient {
 public:
  explicit BareClient(xcb_connection_t* c) : c_(c), screen_(xcb_setup_roots_iterator(xcb_get_setup(c)).data) {}

  void MapWindows(int n) {
    static const char kClass[] = "x11-floor\0X11-floor";
    static const char kTitle[] = "floor";
    for (int i = 1; i <= n; ++i) {
      const int16_t left = static_cast<int16_t>(20 + (i * 37) % 850);
      const int16_t top = static_cast<int16_t>(20 + (i * 23) % 600);
      const xcb_window_t w = xcb_generate_id(c_);
      const uint32_t values[] = {screen_->white_pixel,
                                 XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
      xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, left, top, kWidth, kHeight, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                          sizeof kClass, kClass);
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                          sizeof kTitle - 1, kTitle);
      // WM_NORMAL_HINTS: the place and size asked by the user and the program.
      const uint32_t usPosition = 1, pPosition = 4, pSize = 8;
      uint32_t hints[18] = {usPosition | pPosition | pSize, static_cast<uint32_t>(left),
                            static_cast<uint32_t>(top), kWidth, kHeight};
      xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS,
                          XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
      xcb_map_window(c_, w);
      Drain();
    }
    xcb_flush(c_);
  }

  void Drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
  }

 private:
  static constexpr uint16_t kWidth = 122, kHeight = 92;
  xcb_connection_t* c_;
  xcb_screen_t* screen_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s count CLASS [NAME] | wait CLASS N SECONDS [NAME] | gone CLASS SECONDS NAME | floor N SECONDS\n",
                 argv[0]);
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "x11_windows: cannot open the display\n");
    return 2;
  }
  Watcher watcher(c);
  const std::string mode = argv[1], instance = argv[2];
  const char* pollEnv = std::getenv("X11_WINDOWS_POLL_MS");
  const long pollMs = pollEnv ? std::atol(pollEnv) : 10;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
  };
  int status = 0;
  if (mode == "count") {
    std::printf("%d\n", watcher.Count(instance, argc > 3 ? argv[3] : nullptr));
  } else if ((mode == "wait" && (argc == 5 || argc == 6)) || (mode == "gone" && argc == 5)) {
    const bool waiting = mode == "wait";
    const long limit = std::atol(argv[waiting ? 4 : 3]) * 1000;
    const int want = waiting ? std::atoi(argv[3]) : 0;
    const char* title = waiting ? (argc == 6 ? argv[5] : nullptr) : argv[4];
    for (;;) {
      const int n = watcher.Count(instance, title);
      if (waiting ? n >= want : n == 0) {
        std::printf("%ld\n", elapsed());
        break;
      }
      if (elapsed() > limit) {
        std::printf("timeout %d\n", n);
        status = 1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
  } else if (mode == "floor" && argc == 4) {
    const int n = std::atoi(argv[2]);
    const long limit = std::atol(argv[3]) * 1000;
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    BareClient client(own);
    client.MapWindows(n);
    for (;;) {
      client.Drain();
      const int mapped = watcher.Count("x11-floor", nullptr);
      if (mapped >= n) {
        std::printf("mapped %ld\n", elapsed());
        break;
      }
      if (elapsed() > limit) {
        std::printf("timeout %d\n", mapped);
        status = 1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    std::fflush(stdout);
    const auto mappedAt = std::chrono::steady_clock::now();
    xcb_disconnect(own);
    for (;;) {
      const int left = watcher.Count("x11-floor", nullptr);
      const long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - mappedAt)
                                            .count());
      if (left == 0) {
        std::printf("gone %ld\n", ms);
        break;
      }
      if (ms > limit) {
        std::printf("timeout %d\n", left);
        status = 1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
  } else {
    std::fprintf(stderr, "x11_windows: bad arguments\n");
    status = 2;
  }
  xcb_disconnect(c);
  return status;
}
