#include "toolkit/qt/QtTrayHostWatch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QString>
#include <cstdlib>
#include <utility>

#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtTrayHosts.h"
#include "toolkit/qt/QtX11.h"
#ifdef VIMO_HAVE_XCB_XFIXES
#include <xcb/xfixes.h>
#endif

namespace tk::qt {

// Sees the X events that tell of XEmbed trays. Qt's xcb plugin already asks
// for StructureNotify on the root window, where a tray's MANAGER message is
// sent; the followed tray's DestroyNotify needs it asked on the tray's window.
// A tray may also give up its selection and keep its window, or another client
// take the selection without a MANAGER message: only the XFixes extension
// tells of those, so with it every change of the selection's owner is heard.
class TrayHostWatch::Filter final : public QAbstractNativeEventFilter {
 public:
  explicit Filter(QTimer& soon) : soon_(soon) {
#ifdef VIMO_HAVE_XCB
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    selection_ = AtomOf(c, OwnAtom::TraySelection);
    manager_ = AtomOf(c, OwnAtom::Manager);
#ifdef VIMO_HAVE_XCB_XFIXES
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!xfixes || !xfixes->present || !screen || selection_ == XCB_ATOM_NONE) return;
    // Qt's plugin has agreed on a version already; asking again costs no wait.
    xcb_discard_reply(c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION).sequence);
    xcb_xfixes_select_selection_input(c, screen->root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(c);
    ownerChange_ = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
#endif
#endif
  }

  bool Follow(unsigned long tray) {
#ifdef VIMO_HAVE_XCB
    const bool again = left_ && tray_ != XCB_WINDOW_NONE && tray == tray_;
    left_ = false;
    xcb_connection_t* c = X11Connection();
    if (!c || tray == tray_) return again;
    tray_ = static_cast<xcb_window_t>(tray);
    if (!tray_) return false;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // A tray already gone by now sends no DestroyNotify: its error tells instead.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_change_window_attributes_checked(c, tray_, XCB_CW_EVENT_MASK, &mask));
    if (error) {
      std::free(error);
      tray_ = XCB_WINDOW_NONE;
      soon_.start();
    }
#else
    (void)tray;
#endif
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
#ifdef VIMO_HAVE_XCB
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
#ifdef VIMO_HAVE_XCB_XFIXES
    if (ownerChange_ != 0 && (event->response_type & 0x7f) == ownerChange_) {
      const auto* change = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
      if (change->selection != selection_) return false;
      if (change->owner != tray_) left_ = true;
      soon_.start();
      return false;
    }
#endif
    switch (event->response_type & 0x7f) {
      case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->format == 32 && client->type == manager_ && manager_ != XCB_ATOM_NONE &&
            client->data.data32[1] == selection_)
          soon_.start();
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (tray_ != XCB_WINDOW_NONE && destroyed->window == tray_) {
          tray_ = XCB_WINDOW_NONE;
          soon_.start();
        }
        break;
      }
      default: break;
    }
#else
    (void)type;
    (void)message;
#endif
    return false;
  }

 private:
  QTimer& soon_;
#ifdef VIMO_HAVE_XCB
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  xcb_atom_t manager_ = XCB_ATOM_NONE;
  xcb_window_t tray_ = XCB_WINDOW_NONE;
  uint8_t ownerChange_ = 0;  // the XFixes SelectionNotify event's code, 0 without the extension
  bool left_ = false;        // the selection had another owner, or none, since the last Follow
#endif
};

TrayHostWatch::TrayHostWatch(std::function<void()> onChange) {
  soon_.setSingleShot(true);
  soon_.setInterval(0);
  QObject::connect(&soon_, &QTimer::timeout, &soon_, std::move(onChange));
  filter_.reset(new Filter(soon_));
  QCoreApplication::instance()->installNativeEventFilter(filter_.get());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  const QString watcher = QString::fromLatin1(kStatusNotifierWatcher);
  auto* owner = new QDBusServiceWatcher(watcher, bus, QDBusServiceWatcher::WatchForOwnerChange);
  busWatch_.reset(owner);
  QObject::connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, &soon_, [this] { soon_.start(); });
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
    bus.connect(watcher, QString::fromLatin1(kStatusNotifierWatcherPath), watcher, QString::fromLatin1(signal),
                &soon_, SLOT(start()));
  }
}

// Qt drops the bus's calls into the timer as the timer goes.
TrayHostWatch::~TrayHostWatch() = default;

bool TrayHostWatch::Follow(unsigned long tray) { return filter_->Follow(tray); }

}  // namespace tk::qt
