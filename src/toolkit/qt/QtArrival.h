// Windows shown during start-up reach the screen only once the loop runs: the
// X server maps them when the window manager has taken them on, a quarter of a
// second later on a busy machine. TTimer counts from their arrival (its
// contract in toolkit/Timer.h); what it needs to know is kept here.
#pragma once
#include <QTimer>
#include <QWidget>

namespace tk::qt {

// Called right after `window` was shown, before the message loop runs: it is
// on its way until Qt reports it exposed, or it is hidden or destroyed.
void WatchStartupArrival(QWidget* window);

// Some window shown during start-up is still on its way. A window is waited for
// at most a few seconds after its showing, so one that never arrives holds
// nothing up for long.
bool StartupWindowOnItsWay();

// A registered timer that runs when the last window on its way arrives is
// started again, with its interval.
void RegisterTimer(QTimer* timer);
void ForgetTimer(QTimer* timer);

}  // namespace tk::qt
