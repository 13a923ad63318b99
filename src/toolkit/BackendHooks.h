// What the members defined once for every backend (ControlShared.cpp,
// FormLifetime.cpp, FormModal.cpp) ask of the backend that defines the rest
// of their classes. Each backend defines these.
#pragma once
#include <functional>

#include "toolkit/Forms.h"

namespace tk::backend {

// The font the control was given itself, or null when it follows its parent's.
const TFont* OwnFont(const ControlImpl& control);

// After a form being destroyed has left the list of forms: what its window
// still needs before the backend's part of the form goes.
void FormLeaving(TForm& form);

// Puts the form, shown modally just now, on the screen at once and handles the
// loop's messages until `done` holds.
void RunModal(TForm& form, const std::function<bool()>& done);

}  // namespace tk::backend
