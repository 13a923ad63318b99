// As the program's entry does: the termination signals are blocked before the
// toolkit starts any thread, so they reach the loop through its watch alone.
//
// Every test here runs the loop to its end, and a loop runs once per process:
// when the command line selects more than one test, each one runs in a
// process of its own, started from this binary with a filter naming it alone
// (ctest runs them one by one already).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Backend.h"

namespace {

// Runs this binary with the arguments; its exit status, or -1 when it could
// not run or did not exit. What it prints goes to `output` when given, else
// where this process prints.
int RunSelf(const std::vector<std::string>& args, std::string* output) {
  int pipeEnds[2] = {-1, -1};
  if (output && ::pipe(pipeEnds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (output) {
      ::dup2(pipeEnds[1], STDOUT_FILENO);
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
  }
  if (output) {
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) output->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The full names of the tests the arguments select, from what
// --gtest_list_tests prints: "Suite." lines, each followed by its "  Test"
// lines; either may end in a comment after two spaces.
std::vector<std::string> SelectedTests(std::vector<std::string> args) {
  args.push_back("--gtest_list_tests");
  std::string listing;
  if (RunSelf(args, &listing) != 0) return {};
  std::vector<std::string> names;
  std::string suite;
  std::size_t begin = 0;
  while (begin < listing.size()) {
    std::size_t end = listing.find('\n', begin);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(begin, end - begin);
    begin = end + 1;
    if (line.empty()) continue;
    if (line[0] != ' ') {
      suite = line.substr(0, line.find(' '));
    } else {
      const std::size_t name = line.find_first_not_of(' ');
      names.push_back(suite + line.substr(name, line.find(' ', name) - name));
    }
  }
  return names;
}

// Runs each test in a process of its own; 1 when any of them failed.
int RunEachAlone(const std::vector<std::string>& args, const std::vector<std::string>& tests) {
  std::vector<std::string> failed;
  for (const std::string& test : tests) {
    std::vector<std::string> one = args;
    one.push_back("--gtest_filter=" + test);  // the last filter given counts
    if (RunSelf(one, nullptr) != 0) failed.push_back(test);
  }
  std::printf("\n%zu tests, each in a process of its own: %zu failed\n", tests.size(), failed.size());
  for (const std::string& test : failed) std::printf("  FAILED %s\n", test.c_str());
  return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const std::vector<std::string> tests = SelectedTests(args);
  if (tests.size() > 1) return RunEachAlone(args, tests);
  tk::BlockTerminationSignals();
  tk::TApplication application;
  tk::TBackend backend(argc, argv);
  return RUN_ALL_TESTS();
}
