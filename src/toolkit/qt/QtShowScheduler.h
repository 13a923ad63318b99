// When the program's windows are mapped, and which of them is activated.
//
// What the forms count on:
// - Shown before the message loop runs (start-up), a window is mapped at once;
//   until it reaches the screen, timers hold their events (QtArrival.h).
// - Shown while the loop runs (by a handler), a window is mapped once, after
//   that handler is done, as the handler left it (place, size, flags). The
//   windows of a turn end stacked in the order they were shown, the last on
//   top: they are mapped the other way round, the last one on top of the
//   others, each one after it directly below the one mapped before it. Windows
//   that are on the screen already (iconified) come back before them, in the
//   order shown, each on top (the map hook is given no window above). Until
//   then it is pending: TForm::Visible() answers true for it, as for a mapped
//   window.
// - Hidden or destroyed before it is mapped, a pending window is never mapped.
// - An end of the program asked for while pending windows are mapped is taken
//   between two of them: the rest (the ones shown earlier) are never mapped.
// - Of the windows asked to be activated in one turn of the loop (a form asks
//   it for its window when mapped), only the last one is activated, once, at
//   the end of the turn, and only if it is still shown then.
//
// What is only for speed and may change: the mapping waits one turn more than
// the handler, behind the events the handler's new widgets posted; many
// windows are mapped a hundred a turn; the calls queued for the end of the
// turn go to an object of their own.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tk::qt {

class ShowScheduler {
 public:
  struct Hooks {
    // Maps `window` now: directly below `above`, the window mapped just before
    // it, or on top of every window when `above` is null.
    std::function<void(QWidget* window, QWidget* above)> map;
    // Whether an end of the program was asked for; asked between two mappings.
    std::function<bool()> ending;
  };
  explicit ShowScheduler(Hooks hooks);
  ~ShowScheduler();
  ShowScheduler(const ShowScheduler&) = delete;
  ShowScheduler& operator=(const ShowScheduler&) = delete;

  // Maps `window` at once before the loop runs, else makes it pending.
  void Show(QWidget* window);
  bool Pending(const QWidget* window) const;
  // Hidden: a pending window is not mapped.
  void Cancel(const QWidget* window);
  // A pending window is mapped now (a modal window is up before its loop runs).
  void MapNow(QWidget* window);
  // Activates `window` at the end of the turn, unless another comes after it.
  void Activate(QWidget* window);

 private:
  QObject* Host();
  // Queues `call` for the end of the turn unless it is queued already; true
  // when it was queued now. `queuedOn` goes null with the host, and the call with it.
  bool QueueOnce(QPointer<QObject>& queuedOn, void (ShowScheduler::*call)());
  void MapPending();
  void ActivateLast();
  void Map(QWidget* window, QWidget* above);

  Hooks hooks_;
  QPointer<QObject> host_;
  // The windows shown in this turn, in order, and which of them are still pending.
  std::vector<QPointer<QWidget>> toShow_;
  // The windows of an earlier turn being mapped, the next one last, and the
  // one mapped last.
  std::vector<QPointer<QWidget>> mapping_;
  QPointer<QWidget> mappedLast_;
  std::unordered_map<const QWidget*, QPointer<QWidget>> pending_;
  QPointer<QObject> showsQueuedOn_;
  bool showsWaitedATurn_ = false;
  QPointer<QWidget> toActivate_;
  QPointer<QObject> activationQueuedOn_;
};

}  // namespace tk::qt
