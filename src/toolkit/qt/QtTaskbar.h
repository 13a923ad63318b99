// Keeps a top-level window out of the taskbar and the pager. Qt has no flag
// for it; on X11 the window's _NET_WM_STATE gets SKIP_TASKBAR and SKIP_PAGER.
#pragma once
#include <QWidget>

namespace tk::qt {

// Around each showing, since a window manager drops the state of a hidden
// window: before it the state is written on the unmapped window (Qt keeps it
// when it maps the window); after it the window manager is asked, which
// covers a window Qt made anew or whose unmapping the manager had not seen yet.
// BeforeShow tells whether it made the window's native window just now: the
// manager then reads the state when it first maps the window, and AfterShow
// need not ask again (each request costs the manager work on every window).
bool KeepOffTaskbarBeforeShow(QWidget* window);
void KeepOffTaskbarAfterShow(QWidget* window, bool madeBeforeShow);

}  // namespace tk::qt
