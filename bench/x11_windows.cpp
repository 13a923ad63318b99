// Counts a program's mapped top-level windows quickly enough to time the start
// of a program with a thousand windows (xdotool takes half a second per look),
// and lightly enough not to slow the X server it is watching.
// Under a window manager a mapped top-level window is one in the manager's
// client list (_NET_CLIENT_LIST, one request per look); without one it is a
// mapped child of the root. Classes and titles are asked once per window.
//
//   x11_windows count CLASS [NAME]            the number mapped now
//   x11_windows wait CLASS N SECONDS [NAME]   milliseconds until at least N are mapped
//   x11_windows gone CLASS SECONDS NAME       milliseconds until none titled NAME is mapped
// CLASS is the instance part of WM_CLASS ("vimo-pinlet", "xpad"). Polls every
// 10 ms (X11_WINDOWS_POLL_MS); status 1 and "timeout N" when time runs out.
// Built by bench/desktop_bench.sh: c++ -O2 x11_windows.cpp -lxcb
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
    // No window manager: the root's children that are mapped.
    std::vector<xcb_window_t> children, out;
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
        out.push_back(children[i]);
      std::free(a);
    }
    return out;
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
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s count CLASS [NAME] | wait CLASS N SECONDS [NAME] | gone CLASS SECONDS NAME\n",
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
  } else {
    std::fprintf(stderr, "x11_windows: bad arguments\n");
    status = 2;
  }
  xcb_disconnect(c);
  return status;
}
