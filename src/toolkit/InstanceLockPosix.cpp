#ifndef _WIN32
#include "toolkit/InstanceLockPosix.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tk::posix {
namespace {

constexpr char kShowAll = 'S';
constexpr char kNewNote = 'N';

// A folder only this user can enter: nobody else can plant or read a name in it.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The name of a socket has room for 107 bytes: a runtime folder too deep for
// `nameLength` more gives way to the one in /tmp.
std::string RuntimeFolder(std::size_t nameLength) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && std::strlen(runtime) + 1 + nameLength < sizeof(sockaddr_un::sun_path) &&
      PrivateFolder(runtime))
    return runtime;
  const std::string own = "/tmp/vimo-pinlet-" + std::to_string(::geteuid());
  if (::mkdir(own.c_str(), S_IRWXU) != 0 && errno != EEXIST) return {};
  return PrivateFolder(own) ? own : std::string();
}

// The store's folder as the system resolves it, so that two spellings of one
// folder (a link, "..", a trailing slash) name one guard. The part that does
// not exist yet is kept as written.
std::string ResolvedFolder(const std::string& folder) {
  std::string head = folder;
  std::string tail;
  while (!head.empty()) {
    char resolved[PATH_MAX];
    if (::realpath(head.c_str(), resolved)) {
      std::string out = resolved;
      if (!tail.empty()) out += (out == "/" ? "" : "/") + tail;
      return out;
    }
    const std::size_t slash = head.find_last_of('/');
    if (slash == std::string::npos) break;
    const std::string last = head.substr(slash + 1);
    if (!last.empty()) tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? (head == "/" ? std::string() : std::string("/")) : head.substr(0, slash);
  }
  return folder;
}

bool SocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

TInstanceLock::TInstanceLock(const std::string& storeFolder) {
  const std::string name = "vimo-pinlet-" + InstanceKey(ResolvedFolder(storeFolder));
  const std::string folder = RuntimeFolder(name.size() + std::strlen(".socket"));
  if (folder.empty()) return;
  const std::string base = folder + "/" + name;
  lockPath_ = base + ".lock";
  // Should even that be too deep, requests are left out; the lock still guards the store.
  sockaddr_un address;
  if (SocketAddress(base + ".socket", address)) socketPath_ = base + ".socket";
}

TInstanceLock::~TInstanceLock() {
  StopListening();
  if (lock_ >= 0) ::close(lock_);
}

bool TInstanceLock::Claim() {
  if (lock_ >= 0) return true;
  if (lockPath_.empty()) return true;
  const int fd = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    return !held;
  }
  lock_ = fd;

  sockaddr_un address;
  if (!SocketAddress(socketPath_, address)) return true;
  const int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return true;
  // Whoever held the lock before is gone: a name left here is theirs.
  ::unlink(socketPath_.c_str());
  const int on = 1;
  if (::setsockopt(s, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return true;
  }
  socket_ = s;
  return true;
}

bool TInstanceLock::Send(TInstanceRequest request) {
  sockaddr_un address;
  if (!SocketAddress(socketPath_, address)) return false;
  const int s = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const char message = request == TInstanceRequest::NewNote ? kNewNote : kShowAll;
  ssize_t sent;
  do {
    sent = ::sendto(s, &message, 1, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                    sizeof address);
  } while (sent < 0 && errno == EINTR);
  ::close(s);
  return sent == 1;
}

std::vector<TInstanceRequest> TInstanceLock::Receive() {
  std::vector<TInstanceRequest> requests;
  if (socket_ < 0) return requests;
  for (;;) {
    char message[16];
    iovec data{message, sizeof message};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    bool ours = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS) {
        ucred who;
        std::memcpy(&who, CMSG_DATA(c), sizeof who);
        ours = who.uid == ::geteuid();
      }
    }
    if (!ours || got != 1) continue;
    if (message[0] == kShowAll) requests.push_back(TInstanceRequest::ShowAll);
    if (message[0] == kNewNote) requests.push_back(TInstanceRequest::NewNote);
  }
  return requests;
}

void TInstanceLock::StopListening() {
  if (socket_ < 0) return;
  ::close(socket_);
  socket_ = -1;
  // Only the lock's holder ever binds this name, so it is still ours.
  ::unlink(socketPath_.c_str());
}

}  // namespace tk::posix
#endif
