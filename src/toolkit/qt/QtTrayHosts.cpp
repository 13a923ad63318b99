/*
 * Answers which tray hosts exist at the moment of the call, by asking the X server and the session
 * bus again each time. On the X side the selection's atom leads to its owner window, with 0 for
 * none at either step, and the presence test rests on that window. On the bus side the daemon is
 * asked for the watcher's name before the watcher itself is asked for a host. The queries wait for
 * their replies, so they hold up the calling thread.
 */
#include "toolkit/qt/QtTrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusReply>
#include <QVariant>
#include <cstdlib>
#include <memory>

#include "toolkit/qt/QtAtoms.h"
#include "toolkit/qt/QtX11.h"

namespace tk::qt {
namespace {

const QString kWatcher = QString::fromLatin1(kStatusNotifierWatcher);

}  // namespace

bool CanLookForTrayHosts() {
#ifdef VIMO_HAVE_XCB
  return X11Connection() != nullptr;
#else
  return false;
#endif
}

bool XEmbedTrayPresent() { return XEmbedTrayWindow() != 0; }

unsigned long XEmbedTraySelection() {
#ifdef VIMO_HAVE_XCB
  return AtomOf(X11Connection(), OwnAtom::TraySelection);
#else
  return 0;
#endif
}

unsigned long XEmbedTrayWindow() {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  const auto selection = static_cast<xcb_atom_t>(XEmbedTraySelection());
  if (!c || !selection) return 0;
  // xcb hands out replies from malloc, so free releases this one; a failed request gives null,
  // which is answered as 0.
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
  return owner ? owner->owner : 0;
#else
  return 0;
#endif
}

bool XWindowExists(unsigned long window) {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  if (!c || !window) return false;
  xcb_generic_error_t* error = nullptr;
  // The geometry itself is thrown away: the server answers the id of a destroyed window with an
  // error, and that decides.
  std::free(xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window)), &error));
  const bool exists = error == nullptr;
  std::free(error);
  return exists;
#else
  (void)window;
  return false;
#endif
}

bool SessionBusConnected() { return QDBusConnection::sessionBus().isConnected(); }

bool StatusNotifierHostPresent() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(kWatcher);
  if (!registered.isValid() || !registered.value()) return false;
  // A plain Get: an interface object would first ask the watcher to describe itself.
  QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, QString::fromLatin1(kStatusNotifierWatcherPath),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  // Waits at most 1000 ms: a watcher that hangs or answers with an error counts as having no host.
  const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 1000);
  return reply.isValid() && reply.value().variant().toBool();
}

}  // namespace tk::qt
