// TForm::Release on Qt: the freeing is queued to the application object, and
// the form is found again through its window, which Qt nulls if the form went
// before.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "toolkit/qt/QtForm.h"

namespace tk {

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
      },
      Qt::QueuedConnection);
}

}  // namespace tk
