// What closing a form means is the same on every backend.
#include "toolkit/Application.h"
#include "toolkit/Forms.h"

namespace tk {

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;  // the modal loop ends after the message it is handling
    return;
  }
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  Hide();
}

}  // namespace tk
