// Runs a program and tells which of the processes it started outlived it.
//
//   child_reaper REPORT -- program [args...]
//
// As a subreaper it gets every orphaned descendant of the program (a daemon
// that forked away from it included). Once the program has ended, it waits up
// to a second for the rest to end, then writes one line per process still
// there, "pid name SigBlk-mask", to REPORT (empty when none), ends them with
// SIGKILL and exits with the program's status (128 + signal when a signal
// ended it). SIGTERM, SIGINT and SIGHUP sent to it are passed on to the program.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile sig_atomic_t gProgram = 0;

void PassOn(int sig) {
  if (gProgram > 0) kill(gProgram, sig);
}

std::string StatusField(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) {
      std::istringstream value(line.substr(prefix.size()));
      std::string v;
      value >> v;
      return v;
    }
  }
  return {};
}

// Our children (the orphans given to us among them) that have not ended.
std::vector<pid_t> LiveChildren() {
  std::vector<pid_t> out;
  const std::string self = std::to_string(getpid());
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (!end || *end || pid <= 0) continue;
    if (StatusField(static_cast<pid_t>(pid), "PPid") != self) continue;
    const std::string state = StatusField(static_cast<pid_t>(pid), "State");
    if (state == "Z") {
      waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
      continue;
    }
    out.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return out;
}

void ReapAny() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: %s REPORT -- program [args...]\n", argv[0]);
    return 2;
  }
  const char* report = argv[1];
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    std::perror("child_reaper: PR_SET_CHILD_SUBREAPER");
    return 2;
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction pass {};
  pass.sa_handler = PassOn;
  sigemptyset(&pass.sa_mask);
  pass.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &pass, nullptr);

  const pid_t program = fork();
  if (program < 0) {
    std::perror("child_reaper: fork");
    return 2;
  }
  if (program == 0) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) signal(sig, SIG_DFL);
    execvp(argv[3], argv + 3);
    std::perror("child_reaper: exec");
    _exit(127);
  }
  gProgram = program;

  int status = 0;
  for (;;) {
    const pid_t done = waitpid(-1, &status, 0);
    if (done == program) break;
    if (done < 0 && errno != EINTR) {
      std::perror("child_reaper: waitpid");
      return 2;
    }
  }
  gProgram = 0;
  const int result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  std::vector<pid_t> left;
  for (int i = 0; i < 20; ++i) {
    ReapAny();
    left = LiveChildren();
    if (left.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::ofstream out(report, std::ios::trunc);
  for (pid_t pid : left) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    out << pid << ' ' << name << ' ' << StatusField(pid, "SigBlk") << '\n';
  }
  out.close();
  // They are ours now; nothing else ends them.
  for (pid_t pid : left) kill(pid, SIGKILL);
  for (pid_t pid : left) waitpid(pid, nullptr, 0);
  return result;
}
