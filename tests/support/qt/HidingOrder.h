#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <vector>

#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"

namespace probe {

// Records the forms whose windows are hidden while it exists, in the order
// they are hidden (Qt sends the window its hide event as it goes).
class HidingOrder final : public QObject {
 public:
  HidingOrder() { qApp->installEventFilter(this); }
  ~HidingOrder() override { qApp->removeEventFilter(this); }

  std::vector<const tk::TForm*> forms;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Hide)
      for (const tk::TForm* form : tk::TForm::Forms())
        if (form->Impl().widget == object) forms.push_back(form);
    return false;
  }
};

}  // namespace probe
