#include "toolkit/qt/QtShowScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <utility>

#include "toolkit/qt/QtArrival.h"
#include "toolkit/qt/QtDesktopMode.h"

namespace tk::qt {
namespace {

bool LoopRuns() { return QThread::currentThread()->loopLevel() > 0; }

// Qt scans its whole queue of X events for each exposure and each move it
// reads: a thousand windows mapped in one go fill that queue, and a turn of
// the loop between a hundred and the next empties it.
constexpr std::size_t kMappedPerTurn = 100;

}  // namespace

ShowScheduler::ShowScheduler(Hooks hooks) : hooks_(std::move(hooks)) {}

ShowScheduler::~ShowScheduler() { delete host_.data(); }

// Calls queued for the end of a turn go to an object of their own, not to the
// application: Qt scans every posted event on each window shown while the
// application has one pending, which with a thousand notes is a quadratic pass.
// It is the application's child, so its queued calls go with the application.
QObject* ShowScheduler::Host() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return nullptr;
  if (!host_) host_ = new QObject(app);
  return host_;
}

bool ShowScheduler::QueueOnce(QPointer<QObject>& queuedOn, void (ShowScheduler::*call)()) {
  QObject* host = Host();
  if (!host || queuedOn == host) return false;
  queuedOn = host;
  QMetaObject::invokeMethod(host, [this, call] { (this->*call)(); }, Qt::QueuedConnection);
  return true;
}

// A window shown by a handler is mapped when the handler is done, once, where
// the handler left it: the loading of stored notes shows each note and then
// places it, and every change to a mapped window costs the X server a pass
// over all windows and repaints of the windows it uncovers.
void ShowScheduler::Show(QWidget* window) {
  if (!window) return;
  if (!LoopRuns()) {
    Map(window, nullptr);
    return;
  }
  toShow_.push_back(window);
  pending_[window] = window;
  if (QueueOnce(showsQueuedOn_, &ShowScheduler::MapPending)) showsWaitedATurn_ = false;
}

bool ShowScheduler::Pending(const QWidget* window) const {
  const auto it = pending_.find(window);
  return it != pending_.end() && it->second == window;
}

void ShowScheduler::Cancel(const QWidget* window) { pending_.erase(window); }

void ShowScheduler::MapNow(QWidget* window) {
  if (!Pending(window)) return;
  pending_.erase(window);
  LeaveShowingDesktop();
  Map(window, nullptr);
}

// The mapping waits one turn more, behind the events that the handler's new
// widgets posted (their polish requests): while a window still has one of
// those pending, Qt scans the whole queue for every repaint it posts to it.
void ShowScheduler::MapPending() {
  if (!showsWaitedATurn_) {
    showsWaitedATurn_ = true;
    QMetaObject::invokeMethod(showsQueuedOn_.data(), [this] { MapPending(); }, Qt::QueuedConnection);
    return;
  }
  showsQueuedOn_ = nullptr;
  // A window mapped above others has the X server work out again what is
  // seen of every window it covers: the top one first, and each next one
  // below, cost it little.
  // Windows on the screen already (iconified ones) come back first, in the
  // order shown, each raised; the rest follow, the last shown first.
  if (mapping_.empty()) {
    std::vector<QPointer<QWidget>> back;
    for (const QPointer<QWidget>& window : toShow_)
      (window && window->isVisible() ? back : mapping_).push_back(window);
    mapping_.insert(mapping_.end(), back.rbegin(), back.rend());
    toShow_.clear();
    mappedLast_ = nullptr;
    LeaveShowingDesktop();
  }
  for (std::size_t n = 0; n < kMappedPerTurn && !mapping_.empty();) {
    const QPointer<QWidget> window = mapping_.back();
    mapping_.pop_back();
    if (!window || !Pending(window)) continue;  // destroyed or hidden again meanwhile
    pending_.erase(window.data());
    const bool onTheScreen = window->isVisible();
    Map(window, onTheScreen ? nullptr : mappedLast_.data());
    if (!onTheScreen) mappedLast_ = window;
    ++n;
    // Mapping a thousand notes takes seconds: an end asked for meanwhile is
    // taken between two windows, and the rest are never mapped.
    if (hooks_.ending && hooks_.ending()) {
      mapping_.clear();
      toShow_.clear();
      return;
    }
  }
  // What is left are windows destroyed while pending.
  if (mapping_.empty())
    std::erase_if(pending_, [](const auto& entry) { return entry.second.isNull(); });
  if ((!mapping_.empty() || !toShow_.empty()) && QueueOnce(showsQueuedOn_, &ShowScheduler::MapPending))
    showsWaitedATurn_ = true;
}

void ShowScheduler::Map(QWidget* window, QWidget* above) {
  const QPointer<QWidget> mapped = window;
  const bool wasHidden = !window->isVisible();
  hooks_.map(window, above);
  // Before the loop runs, a window is on its way to the screen until the
  // window manager has taken it on.
  if (mapped && wasHidden && mapped->isVisible() && !LoopRuns()) WatchStartupArrival(mapped);
}

// Showing activates the window, but only the last one shown in a turn of the
// loop: a walk that shows a thousand notes would otherwise have each of them
// activated in turn, and every change of the active window costs the window
// manager a focus change and Qt a pass over all widgets.
void ShowScheduler::Activate(QWidget* window) {
  toActivate_ = window;
  QueueOnce(activationQueuedOn_, &ShowScheduler::ActivateLast);
}

void ShowScheduler::ActivateLast() {
  activationQueuedOn_ = nullptr;
  QWidget* window = toActivate_;
  toActivate_ = nullptr;
  if (window && window->isVisible()) window->activateWindow();
}

}  // namespace tk::qt
