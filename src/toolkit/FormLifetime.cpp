// What making and destroying a form does besides its window, the same on every
// backend.
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/BackendHooks.h"
#include "toolkit/FormList.h"

namespace tk {

namespace forms {

void Made(TForm* form) {
  Register(form);
  // An application made after the backend gets its loop here, before it can run.
  if (Application && !Application->EventLoop() && BackendLoop())
    Application->SetEventLoop(BackendLoop());
}

}  // namespace forms

TForm::~TForm() {
  // Owned controls go while the window that holds them still exists.
  DestroyComponents();
  forms::Unregister(this);
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  backend::FormLeaving(*this);
}

}  // namespace tk
