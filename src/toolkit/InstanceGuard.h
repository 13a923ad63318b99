// One program per store: the guard a start takes, and the channel through
// which a later start hands its request to the program that holds it.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tk {

// What a later start asks of the running program.
enum class TInstanceRequest {
  ShowAll,  // the tray menu's "Show All"
  NewNote,  // a new note, as a left press on the tray icon makes
};

class IInstanceGuard {
 public:
  virtual ~IInstanceGuard() = default;
  // Tries to become the one program of the store. True: this process holds the
  // guard from now until it ends, never beyond (a killed process frees it), and
  // requests sent from now on are kept for Listen. False: a running program
  // holds it. Where the system offers no guard, the start runs unguarded (true).
  virtual bool Claim() = 0;
  // Hands a request to the program that holds the guard. False when no program
  // takes it now (one is starting, ending, or gone).
  virtual bool Send(TInstanceRequest request) = 0;
  // After a successful Claim, with the backend running: each request reaches
  // `onRequest` once, from the message loop, in the order sent; also those
  // that came before this call.
  virtual void Listen(std::function<void(TInstanceRequest)> onRequest) = 0;
  // No more requests are taken; a later start waits for this process's end and
  // then runs itself. The guard stays held.
  virtual void StopListening() = 0;
};

// The system's guard for the store in `storeFolder`. Provided by the backend;
// needs no running backend.
std::unique_ptr<IInstanceGuard> CreateInstanceGuard(const std::string& storeFolder);

// A short name (16 hexadecimal digits) made from a path, the same in every
// process, for the system objects of one store.
std::string InstanceKey(const std::string& path);

}  // namespace tk
