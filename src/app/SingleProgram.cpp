/*
 * Settles whether this process runs or passes its request to the one holding the guard, and in the
 * running program queues the requests that arrive. Adding a request tries the queue at once; while
 * the program's state forbids running it, a timer tries again every 100 milliseconds. Requests run
 * in order of arrival, through the same handlers as the tray icon and its menu.
 */
#include "app/SingleProgram.h"

#include <algorithm>

#include "app/Pinlet.h"
#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/Timer.h"
#include "tray/TrayIcon.h"

namespace app {
namespace {
constexpr int kRetryMilliseconds = 100;
}  // namespace

TStart ClaimOrHandOver(tk::IInstanceGuard& guard, tk::TInstanceRequest request,
                       const std::function<void()>& wait, int tries) {
  // Claiming comes before sending in every round, so a holder that ended during the wait is
  // replaced, not asked. With 3 tries there are 2 waits, as the first try starts at once.
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0) wait();
    if (guard.Claim()) return TStart::First;
    if (guard.Send(request)) return TStart::HandedOver;
  }
  return TStart::NoAnswer;
}

std::string HandedOverText(tk::TInstanceRequest request) {
  return request == tk::TInstanceRequest::NewNote
             ? "vimo-pinlet: already running for this store; it was asked for a new note\n"
             : "vimo-pinlet: already running for this store; it was asked to show all notes\n";
}

std::string NoAnswerText() {
  return "vimo-pinlet: already running for this store, but it does not answer\n";
}

TPendingRequests::TPendingRequests(TPinlet& pinlet)
    : pinlet_(pinlet), retry_(std::make_unique<tk::TTimer>(nullptr)) {
  retry_->SetEnabled(false);
  retry_->SetInterval(kRetryMilliseconds);
  retry_->OnTimer = [this](tk::TObject*) { RunIfSafe(); };
}

TPendingRequests::~TPendingRequests() = default;

void TPendingRequests::Add(tk::TInstanceRequest request) {
  waiting_.push_back(request);
  RunIfSafe();
}

bool TPendingRequests::Safe() const {
  if (!pinlet_.StoredNotesLoaded()) return false;
  if (tk::Application && (tk::Application->Terminated() || tk::Application->BoxOpen())) return false;
  const auto& forms = tk::TForm::Forms();
  return std::none_of(forms.begin(), forms.end(), [](const tk::TForm* form) { return form->Modal(); });
}

void TPendingRequests::RunIfSafe() {
  if (!Safe()) {
    retry_->SetEnabled(!waiting_.empty());
    return;
  }
  retry_->SetEnabled(false);
  // One at a time: a request may open a box, and the next waits for it to close.
  while (!waiting_.empty() && Safe()) {
    // Taken off the queue before it runs, so that a nested call from the timer or Add cannot run
    // the same request twice.
    const tk::TInstanceRequest request = waiting_.front();
    waiting_.pop_front();
    Run(request);
  }
  if (!waiting_.empty()) retry_->SetEnabled(true);
}

void TPendingRequests::Run(tk::TInstanceRequest request) {
  tk::Dispatch([&] {
    if (request == tk::TInstanceRequest::NewNote) {
      pinlet_.TrayIcon1MouseDown(pinlet_.TrayIcon1, tk::mbLeft, 0, 0, 0);
    } else {
      pinlet_.OpenAll1Click(pinlet_.OpenAll1);
    }
  });
}

}  // namespace app
