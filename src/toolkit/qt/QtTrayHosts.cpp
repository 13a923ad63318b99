#include "toolkit/qt/QtTrayHosts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusReply>
#include <QVariant>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "toolkit/qt/QtX11.h"

namespace tk::qt {
namespace {

const QString kWatcher = QString::fromLatin1(kStatusNotifierWatcher);

#ifdef VIMO_HAVE_XCB
// The screen number of DISPLAY (":0.1" is screen 1); Qt's windows are on it.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  const char* dot = display ? std::strrchr(display, '.') : nullptr;
  const char* colon = display ? std::strrchr(display, ':') : nullptr;
  return dot && colon && dot > colon ? std::atoi(dot + 1) : 0;
}
#endif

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
  xcb_connection_t* c = X11Connection();
  if (!c) return 0;
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()),
                            nullptr),
      &std::free);
  return atom ? atom->atom : 0;
#else
  return 0;
#endif
}

unsigned long XEmbedTrayWindow() {
#ifdef VIMO_HAVE_XCB
  xcb_connection_t* c = X11Connection();
  const auto selection = static_cast<xcb_atom_t>(XEmbedTraySelection());
  if (!c || !selection) return 0;
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
  return owner ? owner->owner : 0;
#else
  return 0;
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
  const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, 1000);
  return reply.isValid() && reply.value().variant().toBool();
}

}  // namespace tk::qt
