#include "toolkit/qt/QtMemory.h"

#include <QCoreApplication>
#include <QMetaObject>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tk::qt {
namespace {
// One for the process: the queued call may outlive the object that asked.
bool gQueued = false;
}  // namespace

void QtMemory::GiveBack() {
  if (gQueued || !qApp) return;
  gQueued = true;
  QMetaObject::invokeMethod(
      qApp,
      [] {
        gQueued = false;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
      },
      Qt::QueuedConnection);
}

}  // namespace tk::qt
