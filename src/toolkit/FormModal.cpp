// A modal showing, the same on every backend; the backend runs its loop.
#include "toolkit/Application.h"
#include "toolkit/BackendHooks.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FormList.h"

namespace tk {

int TForm::ShowModal() {
  if (Visible() || modal_) throw Exception("Cannot make a visible window modal");
  // Only forms are disabled: the tray's messages still arrive.
  struct Restore {
    TForm* form;
    std::vector<TForm*> disabled;
    ~Restore() {
      form->modal_ = false;
      // The others first, so that the activation can go back to one of them.
      forms::Reenable(disabled);
      form->Hide();
    }
  } restore{this, forms::DisableOthers(this)};
  modal_ = true;
  modalResult_ = mrNone;
  Show();
  // The loop sees the result after the message whose handler set it; tray
  // events, timers and nested modal showings are handled inside it.
  backend::RunModal(
      *this, [this] { return modalResult_ != mrNone || (Application && Application->Terminated()); });
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

}  // namespace tk
