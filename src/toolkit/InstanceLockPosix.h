// The guard of one store on POSIX systems: a lock (flock) on a file of the
// user's runtime folder, named after the store's folder and held while the
// process lives, and a local datagram socket beside it on which later starts
// send their requests. The kernel drops the lock with the process, so a killed
// program never blocks the next start; the socket's name a killed program
// leaves is replaced by the next holder of the lock.
//
// The runtime folder is $XDG_RUNTIME_DIR when it is a private folder of this
// user and short enough for a socket's name, else /tmp/vimo-pinlet-<uid>,
// made private; the store's folder itself is left as it is.
#pragma once
#ifndef _WIN32
#include <string>
#include <vector>

#include "toolkit/InstanceGuard.h"

namespace tk::posix {

class TInstanceLock {
 public:
  explicit TInstanceLock(const std::string& storeFolder);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;

  // As IInstanceGuard::Claim; the socket is bound here, so requests wait in
  // it until they are read.
  bool Claim();
  // As IInstanceGuard::Send; never blocks.
  bool Send(TInstanceRequest request);
  // Readable while requests wait; -1 when this process takes none.
  int Fd() const { return socket_; }
  // The requests waiting, oldest first; only those sent by this user count.
  std::vector<TInstanceRequest> Receive();
  // Closes the socket and removes its name; the lock stays.
  void StopListening();

  // Where the lock and the socket are; empty when no private folder could be had.
  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

 private:
  std::string lockPath_;
  std::string socketPath_;
  int lock_ = -1;
  int socket_ = -1;
};

}  // namespace tk::posix
#endif
