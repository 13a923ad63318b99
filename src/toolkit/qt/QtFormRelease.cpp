// TForm::Release on Qt: the freeing is queued to the application object, and
// the form is found again through its window, which Qt nulls if the form went
// before. After a run of freed forms the allocator gives their pages back.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "toolkit/qt/QtForm.h"

namespace tk {
namespace {

// The heap's free pages back to the system, once the forms released together
// are all freed: glibc keeps freed memory below live blocks for the process
// otherwise, and a thousand deleted notes would go on weighing 100 MB.
bool gTrimQueued = false;

void TrimOnceFreed() {
  if (gTrimQueued) return;
  gTrimQueued = true;
  // Queued behind the freeing of every form released so far.
  QMetaObject::invokeMethod(
      qApp,
      [] {
        gTrimQueued = false;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
      },
      Qt::QueuedConnection);
}

}  // namespace

void TForm::Release() {
  Hide();
  QPointer<QWidget> window = Impl().widget;
  if (!window || !qApp) return;
  QMetaObject::invokeMethod(
      qApp,
      [window] {
        auto* form = static_cast<qt::FormWidget*>(window.data());
        if (!form || !form->impl || !form->impl->control) return;
        delete form->impl->Form();
        TrimOnceFreed();
      },
      Qt::QueuedConnection);
}

}  // namespace tk
