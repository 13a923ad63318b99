// Each icon of the record (window, id) is one QSystemTrayIcon. Qt reports whole
// clicks, not presses and releases, so each report becomes the pair of mouse
// messages the shell's callback would carry for it.
//
// Qt hosts the icon in one of two ways, chosen once per process when a tray is
// first looked for: docked into an XEmbed tray (trayer, tint2), or as a
// StatusNotifierItem over D-Bus when a StatusNotifierWatcher with a host is on
// the session bus (Plasma, Xfce, LXQt, GNOME's AppIndicator). An XEmbed icon
// gets the program's own popup from the right press, as on Windows. A D-Bus
// host draws the menu itself from the one exported for the icon
// (com.canonical.dbusmenu, which Qt makes of the context menu), so there the
// program's menu is copied into a QMenu kept equal to it. Everything a D-Bus
// request starts runs on the next turn of the loop, so that no reply waits for
// a menu, a dialog or an error box opened by a handler.
//
// Qt's choice holds for the life of the process: when the D-Bus host goes and
// an XEmbed tray is there instead, the program docks an icon of its own into
// it (XEmbedIcon), and lets it go when a D-Bus host is back.
//
// Qt's own XEmbed icon follows the tray's window, not its selection: it looks
// for the selection's owner again only once that window is destroyed. A tray
// that gives up the selection and keeps its window would keep Qt's icon asking
// it to dock for good, so then Qt's icon is taken away and the program docks
// its own into whatever tray owns the selection, now or later.
#include "toolkit/qt/QtShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "toolkit/Application.h"
#include "toolkit/Icon.h"
#include "toolkit/Menus.h"
#include "toolkit/Messages.h"
#include "toolkit/qt/QtMenuBuilder.h"
#include "toolkit/qt/QtTrayHostWatch.h"
#include "toolkit/qt/QtTrayHosts.h"
#include "toolkit/qt/QtXEmbedIcon.h"

namespace tk::qt {
namespace {

QIcon IconOf(HICON handle) {
  std::shared_ptr<const ImageBytes> bytes = TIcon::ImageOf(handle);
  QImage image;
  if (bytes && !bytes->empty()) {
    image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "ICO");
  }
  if (image.isNull()) {
    // An icon the shell cannot read still takes its place and gets clicks.
    image = QImage(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  }
  return QIcon(QPixmap::fromImage(image));
}

QString TipOf(const NOTIFYICONDATAA& data) {
  return QString::fromLatin1(data.szTip, static_cast<int>(strnlen(data.szTip, sizeof data.szTip)));
}

// One mouse message to the icon's window, handled the way the loop handles
// any message: an exception from a handler ends in the error box.
void Deliver(HWND window, UINT message, UINT id, LPARAM mouseMessage) {
  try {
    Dispatch([&] { SendMessage(window, message, id, mouseMessage); });
  } catch (const std::exception& e) {
    // No error box installed: nothing may leave a Qt slot.
    std::fprintf(stderr, "vimo: tray message %d failed: %s\n", static_cast<int>(mouseMessage),
                 e.what());
  } catch (...) {
    std::fprintf(stderr, "vimo: tray message %d failed\n", static_cast<int>(mouseMessage));
  }
}

// The windows Qt docks into an XEmbed tray, one for each icon hosted that way.
int XEmbedIconWindows() {
  int count = 0;
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (qstrcmp(w->metaObject()->className(), "QSystemTrayIconSys") == 0) ++count;
  }
  return count;
}

class QtShell final : public IShell {
 public:
  explicit QtShell(std::chrono::milliseconds trayWait) : trayWait_(trayWait) {}
  ~QtShell() override {
    // Not inside a signal of theirs: free the icons now, while Qt still runs;
    // each icon before the menu it exports.
    takeover_.reset();
    hostWatch_.reset();
    for (auto& [key, entry] : icons_) {
      if (entry.docked) entry.docked->FreeNow();
      delete entry.icon.release();
      delete entry.exported.release();
    }
  }

  void SetIconMenu(HWND window, UINT id, TPopupMenu* menu) override {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return;
    Entry& entry = it->second;
    entry.menu = menu;
    // A notice from a menu given before finds its token expired.
    entry.menuToken = std::make_shared<char>();
    if (menu) {
      const std::weak_ptr<char> token = entry.menuToken;
      menu->OnChange = [this, key = it->first, token] {
        if (!token.expired()) QueueMenuSync(key);
      };
    }
    if (entry.overDBus) SyncExported(it->first, entry);
  }

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override {
    const Key key{data.hWnd, data.uID};
    switch (message) {
      case NIM_ADD: return Add(key, data);
      case NIM_MODIFY: return Modify(key, data);
      case NIM_DELETE: return icons_.erase(key) ? 1 : 0;
      default: return 0;
    }
  }

  std::optional<std::string> Tip(HWND window, UINT id) const {
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return std::nullopt;
    return it->second.icon->toolTip().toLatin1().toStdString();
  }

 private:
  using Key = std::pair<HWND, UINT>;
  // A handler may delete the icon while its own signal is being emitted, so an
  // icon taken away is hidden at once and freed by the event loop.
  struct LaterDelete {
    void operator()(QSystemTrayIcon* icon) const {
      icon->hide();
      QObject::disconnect(icon, nullptr, nullptr, nullptr);
      icon->deleteLater();
    }
  };
  struct LaterDeleteMenu {
    void operator()(QMenu* menu) const { menu->deleteLater(); }
  };
  struct Entry {
    // Declared before the icon, so freed after it.
    std::unique_ptr<QMenu, LaterDeleteMenu> exported;  // the copy a D-Bus host shows
    std::unique_ptr<QSystemTrayIcon, LaterDelete> icon;
    UINT callback = 0;  // 0: the record asked for no callback messages
    bool overDBus = false;         // hosted as a StatusNotifierItem
    std::unique_ptr<XEmbedIcon> docked;  // stands in while only an XEmbed tray is there
    unsigned long qtTray = 0;      // the tray window Qt's own XEmbed icon follows (0: none yet)
    bool qtGaveWay = false;        // Qt's XEmbed icon is hidden: the program docks its own
    TPopupMenu* menu = nullptr;    // the program's menu for the icon
    std::shared_ptr<char> menuToken;
    bool syncQueued = false;
  };

  // Qt's first look for a tray fixes the kind of host for the process. With
  // no tray yet, it waits for one of either kind before that look; a panel that
  // hosts both kinds may take the XEmbed selection a moment before its
  // StatusNotifierWatcher is up, so then it also gives the bus a moment.
  static void WaitBeforeQtLooks(const QElapsedTimer& clock, std::chrono::milliseconds wait) {
    static bool looked = false;
    if (looked) return;
    looked = true;
    if (!CanLookForTrayHosts()) return;
    const bool bus = SessionBusConnected();
    auto present = [bus] { return XEmbedTrayPresent() || (bus && StatusNotifierHostPresent()); };
    if (present()) return;
    while (clock.elapsed() < wait.count() && !present()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
    if (!bus) return;
    QElapsedTimer grace;
    grace.start();
    while (grace.elapsed() < kHostGrace.count() && clock.elapsed() < wait.count() &&
           !StatusNotifierHostPresent()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(20);
    }
  }

  bool WaitForTray() {
    QElapsedTimer clock;
    clock.start();
    WaitBeforeQtLooks(clock, trayWait_);
    if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
    while (clock.elapsed() < trayWait_.count()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
      QThread::msleep(20);
    }
    return QSystemTrayIcon::isSystemTrayAvailable();
  }

  BOOL Add(const Key& key, const NOTIFYICONDATAA& data) {
    if (icons_.count(key)) return 0;  // the id is taken
    if (!WaitForTray()) return 0;
    Entry entry;
    entry.icon.reset(new QSystemTrayIcon);
    entry.callback = (data.uFlags & NIF_MESSAGE) ? data.uCallbackMessage : 0;
    entry.icon->setIcon(IconOf((data.uFlags & NIF_ICON) ? data.hIcon : 0));
    if (data.uFlags & NIF_TIP) entry.icon->setToolTip(TipOf(data));
    QSystemTrayIcon* raw = entry.icon.get();
    QObject::connect(raw, &QSystemTrayIcon::activated, raw,
                     [this, key](QSystemTrayIcon::ActivationReason reason) {
                       Activated(key, reason);
                     });
    Entry& added = icons_.emplace(key, std::move(entry)).first->second;
    const int docked = XEmbedIconWindows();
    raw->show();
    // Qt makes its XEmbed window as the icon is shown; over D-Bus there is none.
    added.overDBus = XEmbedIconWindows() == docked;
    if (!added.overDBus) added.qtTray = XEmbedTrayWindow();
    WatchHosts();
    return 1;
  }

  // While there are icons, the hosts are looked at whenever the X server or
  // the bus tells of one that comes or goes.
  void WatchHosts() {
    if (hostWatch_) return;
    hostWatch_.reset(new TrayHostWatch([this] { LookAtHosts(); }));
    takeover_.reset(new QTimer);
    takeover_->setSingleShot(true);
    takeover_->setTimerType(Qt::PreciseTimer);
    QObject::connect(takeover_.get(), &QTimer::timeout, takeover_.get(), [this] { LookAtHosts(); });
    LookAtHosts();
  }

  // An XEmbed tray with no D-Bus host beside it for longer than a panel that
  // hosts both takes to register: the icons Qt keeps over D-Bus go to it. A
  // D-Bus host back: they leave it, Qt's item is shown there again. An icon Qt
  // docked itself is left to Qt for as long as Qt follows the selection.
  void LookAtHosts() {
    const unsigned long tray = XEmbedTrayWindow();
    const bool heldAgain = hostWatch_->Follow(tray);
    // Only icons Qt keeps over D-Bus ask the bus, and wait for its host.
    const bool overDBus = std::any_of(icons_.begin(), icons_.end(), [](const auto& e) { return e.second.overDBus; });
    const bool xembedOnly = overDBus && tray != 0 && !StatusNotifierHostPresent();
    if (!xembedOnly || tray != xembedOnlyTray_) {
      xembedOnlyTray_ = xembedOnly ? tray : 0;
      xembedOnlyFor_.start();
    }
    const qint64 left = kXEmbedTakeover.count() - xembedOnlyFor_.elapsed();
    const bool dock = xembedOnly && left <= 0;
    // Nothing tells of a host that did not come: the tray is looked at again then.
    if (xembedOnly && !dock) {
      takeover_->start(static_cast<int>(left));
    } else {
      takeover_->stop();
    }
    for (auto& [key, entry] : icons_) {
      if (!entry.overDBus && !entry.qtGaveWay) {
        if (!heldAgain && QtFollows(entry, tray)) continue;
        // Qt's icon is left asking a window that is no tray now.
        entry.qtGaveWay = true;
        entry.icon->hide();
      }
      // An icon Qt keeps over D-Bus waits for a D-Bus host beside the tray;
      // one Qt docked itself can only be docked.
      const bool here = entry.overDBus ? xembedOnly : tray != 0;
      // An icon whose tray went (or gave way to another) goes with it.
      if (entry.docked && (!here || entry.docked->Tray() != tray || heldAgain)) entry.docked.reset();
      if (!(entry.overDBus ? dock : here) || entry.docked) continue;
      const Key k = key;
      entry.docked.reset(new XEmbedIcon(
          tray, [this, k](QSystemTrayIcon::ActivationReason reason) { Report(k, reason); }));
      entry.docked->SetIcon(entry.icon->icon());
      entry.docked->SetToolTip(entry.icon->toolTip());
    }
  }

  // Whether Qt's own XEmbed icon still follows the tray that owns the
  // selection (`tray`, 0 for none). Qt forgets the window it follows when that
  // window is destroyed, and then takes the selection's owner of that moment.
  static bool QtFollows(Entry& entry, unsigned long tray) {
    if (entry.qtTray != 0 && !XWindowExists(entry.qtTray)) entry.qtTray = 0;
    if (entry.qtTray == 0) entry.qtTray = tray;
    return entry.qtTray == tray;
  }

  // The exported menu made equal to the program's, and the icon's context menu.
  void SyncExported(const Key& key, Entry& entry) {
    if (!entry.exported) entry.exported.reset(new QMenu);
    QMenu& exported = *entry.exported;
    if (!entry.menu) {
      exported.clear();
    } else if (SyncMenu(entry.menu->Items(), exported)) {
      QMenu* owner = &exported;
      for (QAction* action : LeafActions(exported)) {
        QObject::connect(action, &QAction::triggered, owner, [this, key, owner, action] {
          // The choice runs on a later turn, so the host's Event has its reply
          // first (Qt 6.4 already triggers the action queued; this keeps it so).
          TMenuItem* item = ItemOf(action);
          QMetaObject::invokeMethod(
              owner, [this, key, item] { ExportedChoice(key, item); }, Qt::QueuedConnection);
        });
      }
    }
    if (entry.icon->contextMenu() != &exported) entry.icon->setContextMenu(&exported);
  }

  static QList<QAction*> LeafActions(const QMenu& menu) {
    QList<QAction*> out;
    for (QAction* action : menu.actions()) {
      if (action->isSeparator()) continue;
      if (action->menu()) {
        out += LeafActions(*action->menu());
      } else {
        out.push_back(action);
      }
    }
    return out;
  }

  // As the program's own popup does with the chosen item, if the item is still
  // in the icon's menu.
  void ExportedChoice(const Key& key, TMenuItem* item) {
    auto it = icons_.find(key);
    if (it == icons_.end() || !it->second.menu || !item) return;
    Entry& entry = it->second;
    TPopupMenu* menu = entry.menu;
    // Qt flipped the check mark it shows; the handler decides what it is.
    QueueMenuSync(key);
    if (Contains(menu->Items(), item)) item->Click();
  }

  // Changes come in runs (the options read at start-up, a command's several
  // items): the copy follows once, at the end of the turn.
  void QueueMenuSync(const Key& key) {
    auto it = icons_.find(key);
    if (it == icons_.end() || !it->second.overDBus || it->second.syncQueued) return;
    it->second.syncQueued = true;
    QMetaObject::invokeMethod(
        it->second.icon.get(),
        [this, key] {
          auto found = icons_.find(key);
          if (found == icons_.end()) return;
          found->second.syncQueued = false;
          SyncExported(key, found->second);
        },
        Qt::QueuedConnection);
  }

  BOOL Modify(const Key& key, const NOTIFYICONDATAA& data) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return 0;
    Entry& entry = it->second;
    if (data.uFlags & NIF_MESSAGE) entry.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) entry.icon->setIcon(IconOf(data.hIcon));
    // Without NIF_TIP the tip shown stays.
    if (data.uFlags & NIF_TIP) entry.icon->setToolTip(TipOf(data));
    if (entry.docked) {
      entry.docked->SetIcon(entry.icon->icon());
      entry.docked->SetToolTip(entry.icon->toolTip());
    }
    return 1;
  }

  void Activated(Key key, QSystemTrayIcon::ActivationReason reason) {
    auto it = icons_.find(key);
    if (it != icons_.end() && it->second.overDBus) {
      QMetaObject::invokeMethod(
          it->second.icon.get(), [this, key, reason] { Report(key, reason); },
          Qt::QueuedConnection);
      return;
    }
    Report(key, reason);
  }

  void Report(Key key, QSystemTrayIcon::ActivationReason reason) {
    LPARAM first = 0, second = 0;
    switch (reason) {
      case QSystemTrayIcon::Trigger: first = WM_LBUTTONDOWN, second = WM_LBUTTONUP; break;
      case QSystemTrayIcon::DoubleClick: first = WM_LBUTTONDBLCLK, second = WM_LBUTTONUP; break;
      case QSystemTrayIcon::Context: first = WM_RBUTTONDOWN, second = WM_RBUTTONUP; break;
      case QSystemTrayIcon::MiddleClick: first = WM_MBUTTONDOWN, second = WM_MBUTTONUP; break;
      default: return;
    }
    for (LPARAM m : {first, second}) {
      // A handler may have removed the icon (or this shell's record of it).
      auto it = icons_.find(key);
      if (it == icons_.end() || it->second.callback == 0) return;
      Deliver(key.first, it->second.callback, key.second, m);
    }
  }

  std::chrono::milliseconds trayWait_;
  std::map<Key, Entry> icons_;
  std::unique_ptr<TrayHostWatch> hostWatch_;
  std::unique_ptr<QTimer> takeover_;  // the end of an XEmbed tray's wait for a D-Bus host
  unsigned long xembedOnlyTray_ = 0;  // the XEmbed tray seen with no D-Bus host beside it
  QElapsedTimer xembedOnlyFor_;
};

}  // namespace

IShell* CreateShell() { return CreateShell(kDefaultTrayWait); }
IShell* CreateShell(std::chrono::milliseconds trayWait) { return new QtShell(trayWait); }

std::optional<std::string> ShownTip(IShell& shell, HWND window, UINT id) {
  const auto* ours = dynamic_cast<const QtShell*>(&shell);
  return ours ? ours->Tip(window, id) : std::nullopt;
}

}  // namespace tk::qt
