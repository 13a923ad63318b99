// A save killed at any moment leaves the previous store or the new one, byte
// for byte, and the next start loads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/KilledSaveStores.h"

using fakes::FakeStoreHost;
using fakes::TempStore;

namespace {

constexpr int kMinRuns = 250;
constexpr int kMinKilled = 220;  // kills while the save still ran
constexpr int kMaxRuns = 600;

double Now() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void SleepUntil(double when) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(when);
  ts.tv_nsec = static_cast<long>((when - ts.tv_sec) * 1e9);
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// Starts the full save in a child; returns its pid.
pid_t StartSave(const FakeStoreHost& host) {
  pid_t pid = ::fork();
  if (pid == 0) {
    try {
      store::SaveAll(host);
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  return pid;
}

// The store as the previous run left it, with no leftovers beside it.
void Restore(const TempStore& dir, const std::string& bytes) {
  for (const std::string& name : dir.FolderEntries())
    if (name != "vimo.ini") std::filesystem::remove(dir.Folder() + "/" + name);
  dir.Write(bytes);
}

TEST(KilledSave, LeavesThePreviousOrTheNewStoreAtEveryMoment) {
  TempStore dir;
  const fakes::KilledSaveStores stores(dir);
  const FakeStoreHost& next = stores.next;
  const std::string &before = stores.before, &after = stores.after;
  ASSERT_NE(before, after);

  // How long a whole save takes here, child start to end.
  std::vector<double> durations;
  for (int i = 0; i < 5; ++i) {
    Restore(dir, before);
    const double start = Now();
    pid_t pid = StartSave(next);
    int status = 0;
    ::waitpid(pid, &status, 0);
    durations.push_back(Now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(dir.Read(), after);
  }
  std::sort(durations.begin(), durations.end());
  const double saveTime = durations[durations.size() / 2];

  int killed = 0, finished = 0, leftOld = 0, leftNew = 0, killedOld = 0, killedNew = 0, tempLeft = 0;
  double firstMoment = 1e9, lastMoment = 0;
  int runs = 0;
  for (; runs < kMinRuns || (killed < kMinKilled && runs < kMaxRuns); ++runs) {
    const int run = runs;
    Restore(dir, before);
    // Moments spread evenly over the whole save, however many runs it takes.
    const double fraction = run * 0.6180339887498949 - static_cast<long long>(run * 0.6180339887498949);
    const double delay = saveTime * fraction;
    const double start = Now();
    pid_t pid = StartSave(next);
    SleepUntil(start + delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (wasKilled) {
      ++killed;
      firstMoment = std::min(firstMoment, delay);
      lastMoment = std::max(lastMoment, delay);
    } else {
      ++finished;
    }

    const std::string now = dir.Read();
    const bool isOld = now == before, isNew = now == after;
    ASSERT_TRUE(isOld || isNew) << "run " << run << ", killed " << delay * 1e3 << " ms into the save: "
                                << now.size() << " bytes that are neither store";
    leftOld += isOld;
    leftNew += isNew;
    if (wasKilled) (isNew ? killedNew : killedOld) += 1;
    // The new file has a name only between its last byte and the rename, a
    // moment a kill at a random time seldom meets, and more often on a
    // loaded machine: AtEveryCallThatChangesTheDiskLeavesThePreviousOrTheNewStore
    // holds the save to it at each call instead. Counted for the record.
    tempLeft += dir.FolderEntries().size() > 1;

  }

  // Each run left one of these two files byte for byte; the next start loads either.
  for (const std::string* bytes : {&before, &after}) {
    Restore(dir, *bytes);
    FakeStoreHost loaded;
    EXPECT_TRUE(store::LoadAll(loaded));
    const auto notes = loaded.OldestFirst();
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(fakes::kKilledSaveNotes));
    EXPECT_EQ(notes.back()->lines.front().substr(0, 3), bytes == &after ? "new" : "old");
  }

  std::printf(
      "%d runs; a whole save takes %.1f ms; %d killed between %.2f and %.2f ms into the save, %d finished first\n"
      "killed saves left the previous store %d times and the new one %d times; a temporary file %d times\n"
      "in all, the previous store: %d; the new one: %d\n",
      runs, saveTime * 1e3, killed, firstMoment * 1e3, lastMoment * 1e3, finished, killedOld, killedNew, tempLeft,
      leftOld, leftNew);
  EXPECT_GE(killed, kMinKilled);
  EXPECT_GT(killedOld, 0);
}

}  // namespace
