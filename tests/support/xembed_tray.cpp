// A small XEmbed tray for the desktop tests, that can lose its selection and
// keep its window, as trayer cannot (it destroys the selection's window).
// Usage: xembed_tray [--silent] [--keep-mapped] [--at X]
//   A grey bar along the bottom of the screen from X (default 300), named
//   "xembed-tray", that takes _NET_SYSTEM_TRAY_S<n> from whoever holds it,
//   says so with a MANAGER message (not with --silent) and docks the icons
//   that ask, 22x22 side by side. It prints "ready 0x<window>" once it owns
//   the selection.
//   SIGUSR1: it gives the selection up (owner None). Then, or when another
//   client takes the selection, it hands its icons back to the root window,
//   unmapped, as GTK's trays do with the windows they hold (mapped, with
//   --keep-mapped, as the X server does with the windows of a tray that
//   dies), and keeps its own window.
//   SIGUSR2: it takes the selection again, with the same window.
//   SIGHUP: both at once, the selection given up and taken back.
//   SIGTERM ends it.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRequestDock = 0;     // SYSTEM_TRAY_REQUEST_DOCK
constexpr uint32_t kEmbeddedNotify = 0;  // XEMBED_EMBEDDED_NOTIFY
constexpr int kIcon = 22, kGap = 2, kBarHeight = 32, kBarWidth = 200;

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

class Tray {
 public:
  Tray(xcb_connection_t* c, xcb_screen_t* screen, xcb_atom_t selection, bool silent, bool keepMapped, int16_t x)
      : c_(c), screen_(screen), selection_(selection), silent_(silent), keepMapped_(keepMapped) {
    opcode_ = Atom(c, "_NET_SYSTEM_TRAY_OPCODE");
    xembed_ = Atom(c, "_XEMBED");
    manager_ = Atom(c, "MANAGER");
    window_ = xcb_generate_id(c);
    const uint32_t values[] = {0x808080, 1,
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, x,
                      static_cast<int16_t>(screen->height_in_pixels - kBarHeight), kBarWidth, kBarHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const std::string name = "xembed-tray";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(name.size()), name.data());
    xcb_map_window(c, window_);
    Take();
  }

  xcb_window_t Window() const { return window_; }

  void Take() {
    xcb_set_selection_owner(c_, window_, selection_, XCB_CURRENT_TIME);
    owner_ = true;
    std::fprintf(stderr, "xembed_tray: the tray\n");
    if (silent_) return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = screen_->root;
    event.type = manager_;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = selection_;
    event.data.data32[2] = window_;
    xcb_send_event(c_, 0, screen_->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
  }

  void GiveUp() {
    xcb_set_selection_owner(c_, XCB_NONE, selection_, XCB_CURRENT_TIME);
    Lost();
  }

  // The icons go; the bar stays.
  void Lost() {
    owner_ = false;
    for (xcb_window_t icon : icons_) {
      if (!keepMapped_) xcb_unmap_window(c_, icon);
      xcb_reparent_window(c_, icon, screen_->root, 0, 0);
      xcb_change_save_set(c_, XCB_SET_MODE_DELETE, icon);
    }
    icons_.clear();
    xcb_flush(c_);
    std::fprintf(stderr, "xembed_tray: no longer the tray\n");
  }

  void Handle(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (owner_ && message->type == opcode_ && message->window == window_ &&
            message->data.data32[1] == kRequestDock)
          Dock(message->data.data32[2]);
        break;
      }
      case XCB_SELECTION_CLEAR:
        // Giving the selection up tells this tray too, maybe after it took it back.
        if (reinterpret_cast<const xcb_selection_clear_event_t*>(event)->selection == selection_ && owner_ &&
            Owner() != window_)
          Lost();
        break;
      case XCB_DESTROY_NOTIFY:
        Forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        break;
      case XCB_REPARENT_NOTIFY: {
        const auto* moved = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (moved->parent != window_) Forget(moved->window);
        break;
      }
      default: break;
    }
  }

 private:
  void Dock(xcb_window_t icon) {
    if (std::find(icons_.begin(), icons_.end(), icon) != icons_.end()) return;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* error =
        xcb_request_check(c_, xcb_change_window_attributes_checked(c_, icon, XCB_CW_EVENT_MASK, &mask));
    if (error) {
      std::free(error);
      return;
    }
    icons_.push_back(icon);
    xcb_change_save_set(c_, XCB_SET_MODE_INSERT, icon);
    const int16_t x = static_cast<int16_t>(kGap + (icons_.size() - 1) * (kIcon + kGap));
    xcb_reparent_window(c_, icon, window_, x, (kBarHeight - kIcon) / 2);
    const uint32_t size[] = {kIcon, kIcon};
    xcb_configure_window(c_, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_client_message_event_t notify{};
    notify.response_type = XCB_CLIENT_MESSAGE;
    notify.format = 32;
    notify.window = icon;
    notify.type = xembed_;
    notify.data.data32[0] = XCB_CURRENT_TIME;
    notify.data.data32[1] = kEmbeddedNotify;
    notify.data.data32[3] = window_;
    xcb_send_event(c_, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_map_window(c_, icon);
    xcb_flush(c_);
    std::fprintf(stderr, "xembed_tray: docked 0x%x\n", icon);
  }

  xcb_window_t Owner() {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection_), nullptr), &std::free);
    return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
  }

  void Forget(xcb_window_t icon) {
    icons_.erase(std::remove(icons_.begin(), icons_.end(), icon), icons_.end());
  }

  xcb_connection_t* c_;
  xcb_screen_t* screen_;
  xcb_atom_t selection_, opcode_ = XCB_ATOM_NONE, xembed_ = XCB_ATOM_NONE, manager_ = XCB_ATOM_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  bool silent_, keepMapped_;
  bool owner_ = false;
  std::vector<xcb_window_t> icons_;
};

}  // namespace

int main(int argc, char** argv) {
  bool silent = false, keepMapped = false;
  int x = 300;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--silent") == 0) {
      silent = true;
    } else if (std::strcmp(argv[i], "--keep-mapped") == 0) {
      keepMapped = true;
    } else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
      x = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--silent] [--keep-mapped] [--at X]\n", argv[0]);
      return 2;
    }
  }
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "xembed_tray: cannot open the display\n");
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  const xcb_atom_t selection = Atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGUSR1);
  sigaddset(&signals, SIGUSR2);
  sigaddset(&signals, SIGHUP);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  Tray tray(c, it.data, selection, silent, keepMapped, static_cast<int16_t>(x));
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // all done once answered
  std::printf("ready 0x%x\n", tray.Window());
  std::fflush(stdout);

  pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {signalFd, POLLIN, 0}};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      tray.Handle(event);
      std::free(event);
    }
    xcb_flush(c);
    if (xcb_connection_has_error(c)) return 1;
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      signalfd_siginfo info{};
      if (read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
      if (info.ssi_signo == SIGUSR1) {
        tray.GiveUp();
      } else if (info.ssi_signo == SIGUSR2) {
        tray.Take();
      } else if (info.ssi_signo == SIGHUP) {
        tray.GiveUp();
        tray.Take();
      } else {
        break;
      }
    }
  }
  xcb_disconnect(c);
  return 0;
}
