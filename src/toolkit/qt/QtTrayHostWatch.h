// Tells when the tray hosts may have changed, from what the X server and the
// session bus announce, so that nothing needs to look at them now and then.
#pragma once
#include <QTimer>
#include <functional>
#include <memory>

namespace tk::qt {

class TrayHostWatch {
 public:
  // `onChange` runs on a later turn of the loop, once for a run of news: an
  // XEmbed tray that comes (its MANAGER message) or goes (the followed one),
  // any new owner of the tray's selection or none (where X has XFixes),
  // the StatusNotifierWatcher that comes or goes, a host that registers with
  // it or leaves it.
  explicit TrayHostWatch(std::function<void()> onChange);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  // The XEmbed tray's manager window now there (0: none), whose going is told.
  // True when it is the window followed until now and it gave the selection
  // up meanwhile (where X has XFixes) and took it back: the icons it held are
  // let go all the same.
  bool Follow(unsigned long tray);

 private:
  class Filter;
  QTimer soon_;
  std::unique_ptr<QObject> busWatch_;
  std::unique_ptr<Filter> filter_;
};

}  // namespace tk::qt
