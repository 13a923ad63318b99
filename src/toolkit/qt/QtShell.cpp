// Each icon of the record (window, id) is one QSystemTrayIcon. Qt reports whole
// clicks, not presses and releases, so each report becomes the pair of mouse
// messages the shell's callback would carry for it.
#include "toolkit/qt/QtShell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "toolkit/Application.h"
#include "toolkit/Icon.h"
#include "toolkit/Messages.h"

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

class QtShell final : public IShell {
 public:
  explicit QtShell(std::chrono::milliseconds trayWait) : trayWait_(trayWait) {}
  ~QtShell() override {
    // Not inside a signal of theirs: free the icons now, while Qt still runs.
    for (auto& [key, entry] : icons_) delete entry.icon.release();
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
  struct Entry {
    std::unique_ptr<QSystemTrayIcon, LaterDelete> icon;
    UINT callback = 0;  // 0: the record asked for no callback messages
  };

  bool WaitForTray() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
    QElapsedTimer clock;
    clock.start();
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
    icons_.emplace(key, std::move(entry));
    raw->show();
    return 1;
  }

  BOOL Modify(const Key& key, const NOTIFYICONDATAA& data) {
    auto it = icons_.find(key);
    if (it == icons_.end()) return 0;
    Entry& entry = it->second;
    if (data.uFlags & NIF_MESSAGE) entry.callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) entry.icon->setIcon(IconOf(data.hIcon));
    // Without NIF_TIP the tip shown stays.
    if (data.uFlags & NIF_TIP) entry.icon->setToolTip(TipOf(data));
    return 1;
  }

  void Activated(Key key, QSystemTrayIcon::ActivationReason reason) {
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
};

}  // namespace

IShell* CreateShell() { return CreateShell(kDefaultTrayWait); }
IShell* CreateShell(std::chrono::milliseconds trayWait) { return new QtShell(trayWait); }

std::optional<std::string> ShownTip(IShell& shell, HWND window, UINT id) {
  const auto* ours = dynamic_cast<const QtShell*>(&shell);
  return ours ? ours->Tip(window, id) : std::nullopt;
}

}  // namespace tk::qt
