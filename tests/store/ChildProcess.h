// Runs a piece of a test in a forked child, so that a test can limit, kill or
// lower the rights of the process that saves without touching the runner.
#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace fakes {

struct ChildResult {
  bool exitedNormally = false;  // by returning from the body, exit status 0
  std::string output;           // what the body returned
};

inline ChildResult RunInChild(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    int status = 0;
    try {
      out = body();
    } catch (...) {
      out = "<exception>";
      status = 3;
    }
    ssize_t ignored = ::write(fds[1], out.data(), out.size());
    (void)ignored;
    ::_exit(status);
  }
  ::close(fds[1]);
  ChildResult result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.exitedNormally = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

// Root writes where the rights say no; the user "nobody" does not.
inline constexpr uid_t kNobody = 65534;
inline bool DropRootRights() {
  if (::geteuid() != 0) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace fakes
