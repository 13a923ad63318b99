// The list of existing forms behind TForm::Forms(), and the disabling of the
// other windows around a modal showing. Portable: every backend uses it.
#pragma once
#include <vector>

#include "toolkit/Forms.h"

namespace tk::forms {

void Register(TForm* form);  // at the end: the list is oldest first
// Called by the backend's constructor of a form (FormLifetime.cpp): registers
// it, and an application made after the backend gets the backend's loop.
void Made(TForm* form);
void Unregister(TForm* form);
bool Exists(const TForm* form);

// Disables every other form that is visible and enabled now; returns them.
std::vector<TForm*> DisableOthers(const TForm* except);
// Enables those again, skipping any freed in the meantime.
void Reenable(const std::vector<TForm*>& forms);

// The newest form that is being shown modally, or null.
TForm* ShowingModally();
// After the active form `gone` was hidden: activates the dialog being shown
// modally, if any, or else the form the program's rule
// (TApplication::NextActiveForm) picks, when it is shown and not `gone`.
void ActivateNext(const TForm* gone);

}  // namespace tk::forms
