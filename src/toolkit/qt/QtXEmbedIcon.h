// A tray icon the program docks into an XEmbed tray itself. Qt picks the kind
// of tray host once per process: one that began on a StatusNotifierItem host
// never docks over XEmbed, so when the session's tray becomes an XEmbed one
// (the panel replaced by trayer or tint2) the icon would be gone. This window
// stands in for it there, reporting clicks as Qt's own docked icon does.
#pragma once
#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>

namespace tk::qt {

class XEmbedIcon {
 public:
  using OnActivated = std::function<void(QSystemTrayIcon::ActivationReason)>;
  // Asks the tray whose manager window is `tray` to dock a new icon window,
  // which shows once the tray has taken it. Nothing happens off X11.
  XEmbedIcon(unsigned long tray, OnActivated onActivated);
  ~XEmbedIcon();
  XEmbedIcon(const XEmbedIcon&) = delete;
  XEmbedIcon& operator=(const XEmbedIcon&) = delete;

  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& tip);
  unsigned long Tray() const { return tray_; }
  // Frees the window now, where none of its own events is being handled; the
  // destructor leaves that to the event loop.
  void FreeNow();

 private:
  class Window;
  std::unique_ptr<Window> window_;
  unsigned long tray_;
};

}  // namespace tk::qt
