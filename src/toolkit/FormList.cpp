#include "toolkit/FormList.h"

#include <unordered_set>

#include "toolkit/Application.h"
#include "toolkit/EraseFromEitherEnd.h"

namespace tk {
namespace {
std::vector<TForm*>& List() {
  static std::vector<TForm*> list;
  return list;
}
// The same forms, to answer Exists at once: the end asks it of every form.
std::unordered_set<const TForm*>& Known() {
  static std::unordered_set<const TForm*> known;
  return known;
}
}  // namespace

const std::vector<TForm*>& TForm::Forms() { return List(); }

namespace forms {

void Register(TForm* form) {
  Known().insert(form);
  try {
    List().push_back(form);
  } catch (...) {
    Known().erase(form);
    throw;
  }
}

void Unregister(TForm* form) {
  if (Known().erase(form)) EraseFromEitherEnd(List(), form);
}

bool Exists(const TForm* form) { return Known().count(form) != 0; }

std::vector<TForm*> DisableOthers(const TForm* except) {
  std::vector<TForm*> disabled;
  // A copy: disabling may run code that makes or frees forms.
  const std::vector<TForm*> snapshot = List();
  for (TForm* form : snapshot) {
    if (form == except || !Exists(form)) continue;
    if (form->Visible() && form->Enabled()) {
      form->SetEnabled(false);
      disabled.push_back(form);
    }
  }
  return disabled;
}

void Reenable(const std::vector<TForm*>& forms) {
  for (TForm* form : forms)
    if (Exists(form)) form->SetEnabled(true);
}

TForm* ShowingModally() {
  const auto& list = List();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->Modal() && (*it)->Visible()) return *it;
  return nullptr;
}

void ActivateNext(const TForm* gone) {
  // A dialog shown modally keeps the keyboard (one above it has ended).
  if (TForm* modal = ShowingModally(); modal && modal != gone) {
    modal->Activate();
    return;
  }
  if (!Application || !Application->NextActiveForm) return;
  TForm* next = Application->NextActiveForm();
  if (next && next != gone && Exists(next) && next->Visible()) next->Activate();
}

}  // namespace forms
}  // namespace tk
