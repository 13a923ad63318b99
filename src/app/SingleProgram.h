// One program per store, as the program sees it: a start takes the guard or
// hands its request to the program that holds it; the program that holds it
// runs the requests of later starts when that is safe.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/InstanceGuard.h"

namespace tk {
class TTimer;
}

namespace app {

class TPinlet;

enum class TStart {
  First,       // this process holds the guard: it runs
  HandedOver,  // the running program has the request: this one ends, status 0
  NoAnswer,    // a program holds the guard but takes no request: status 1
};

// Tries `tries` times, calling `wait` between tries: the holder may be just
// starting (its channel not open yet) or ending after its save (its channel
// closed, the guard not yet freed), and may end meanwhile.
TStart ClaimOrHandOver(tk::IInstanceGuard& guard, tk::TInstanceRequest request,
                       const std::function<void()>& wait, int tries);

// The line this start writes on standard error, with its line break.
std::string HandedOverText(tk::TInstanceRequest request);
std::string NoAnswerText();

// The requests of later starts, kept until the program can run them: once its
// stored notes are loaded, and while no modal window or message box is open
// (a command run inside one would show notes that the modal state then leaves
// enabled behind it, or disabled for good). A timer looks again while any wait.
// "Show All" runs OpenAll1Click, a new note TrayIcon1MouseDown with the left
// button, each through the error box.
class TPendingRequests {
 public:
  explicit TPendingRequests(TPinlet& pinlet);
  ~TPendingRequests();
  TPendingRequests(const TPendingRequests&) = delete;
  TPendingRequests& operator=(const TPendingRequests&) = delete;

  void Add(tk::TInstanceRequest request);
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  bool Safe() const;
  void RunIfSafe();
  void Run(tk::TInstanceRequest request);

  TPinlet& pinlet_;
  std::deque<tk::TInstanceRequest> waiting_;
  std::unique_ptr<tk::TTimer> retry_;
};

}  // namespace app
