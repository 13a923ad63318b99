/*
 * Keeps a list of start-up windows not yet exposed and restarts the running registered timers when
 * the last of them appears. WatchStartupArrival adds an entry and puts an event filter on the
 * native window; that filter drops the entry at the first exposure. StartupWindowOnItsWay prunes
 * the list before it answers, so entries that ran out of time need no event to leave it.
 */
#include "toolkit/qt/QtArrival.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace tk::qt {
namespace {

constexpr qint64 kLongestWaitMs = 3000;

struct OnItsWay {
  QPointer<QWindow> window;
  QElapsedTimer since;
};
std::vector<OnItsWay> onItsWay;
std::vector<QTimer*> timers;

// The QPointer turns null when its window is destroyed, so such an entry stops counting without
// being dereferenced.
bool Pending(const OnItsWay& w) {
  return w.window && w.window->isVisible() && !w.window->isExposed() &&
         w.since.elapsed() < kLongestWaitMs;
}

void DropArrived() {
  onItsWay.erase(std::remove_if(onItsWay.begin(), onItsWay.end(),
                                [](const OnItsWay& w) { return !Pending(w); }),
                 onItsWay.end());
}

// Sees a watched window's first exposure.
class ArrivalFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    auto* window = static_cast<QWindow*>(watched);
    if (!window->isExposed()) return false;
    window->removeEventFilter(this);
    // Asked before DropArrived, which removes this window's entry because it is exposed by now. A
    // window that took longer than 3000 ms restarts nothing.
    const bool waitedFor = std::any_of(onItsWay.begin(), onItsWay.end(), [window](const OnItsWay& w) {
      return w.window == window && w.since.elapsed() < kLongestWaitMs;
    });
    DropArrived();
    if (waitedFor && onItsWay.empty())
      for (QTimer* t : timers)
        if (t->isActive()) t->start();
    return false;
  }
};

ArrivalFilter* Filter() {
  static QPointer<ArrivalFilter> filter;
  // The application owns the filter and deletes it; the QPointer is then null, and a later
  // application gets a new one.
  if (!filter && QCoreApplication::instance())
    filter = new ArrivalFilter(QCoreApplication::instance());
  return filter;
}

}  // namespace

void WatchStartupArrival(QWidget* window) {
  QWindow* handle = window ? window->windowHandle() : nullptr;
  ArrivalFilter* filter = Filter();
  if (!handle || !filter || handle->isExposed()) return;
  OnItsWay entry{handle, {}};
  entry.since.start();
  onItsWay.push_back(entry);
  handle->installEventFilter(filter);
}

bool StartupWindowOnItsWay() {
  DropArrived();
  return !onItsWay.empty();
}

void RegisterTimer(QTimer* timer) { timers.push_back(timer); }

void ForgetTimer(QTimer* timer) { timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end()); }

}  // namespace tk::qt
