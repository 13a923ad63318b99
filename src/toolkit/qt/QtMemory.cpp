#include "toolkit/qt/QtMemory.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "toolkit/qt/QtHeapCache.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#ifdef VIMO_HAVE_XLIB
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
// After Qt's headers: Xlib defines names (Bool, None) that they use.
#include <X11/Xlib.h>
#endif

namespace tk::qt {
namespace {
// One for the process: the queued call may outlive the object that asked.
bool gQueued = false;

// Qt flushes Xlib's side of the X connection at each pass over the events;
// Xlib then keeps a record of 24 bytes for every request Qt sends after it,
// which it drops only when it next waits for a reply of its own (Qt has it wait
// when it makes a window). After a delete those records lie among the freed
// windows' memory and hold its pages: a round trip through Xlib drops them.
void DropXlibRecords() {
#ifdef VIMO_HAVE_XLIB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (Display* display = x11 ? x11->display() : nullptr) XSync(display, False);
#endif
}

}  // namespace

void QtMemory::GiveBack() {
  if (gQueued || !qApp) return;
  gQueued = true;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        gQueued = false;
        DropXlibRecords();
        // The last blocks the deletes freed, kept for this thread, would
        // hold the pages of the freed windows they lie among.
        EmptyHeapCache();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
      },
      Qt::QueuedConnection);
}

}  // namespace tk::qt
