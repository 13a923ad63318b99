// A save ended by SIGKILL just before or just after each of the calls by
// which it changes the disk leaves the previous store or the new one, byte
// for byte, and a temporary file beside it only between its naming and the
// rename. The calls are taken over here, in the test program, and passed on
// to the system's own.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "store/ChildProcess.h"
#include "store/KilledSaveStores.h"

namespace {

enum class When { Before, After };

// Set in a child only: the calls are counted while it saves, and the one
// chosen ends the process.
struct KillPoint {
  bool counting = false;
  int calls = 0;
  int chosen = -1;
  When when = When::Before;
  std::string journal;  // the calls' names, one a line
};
KillPoint point;

void Reached(const char* name, When when) {
  if (!point.counting) return;
  if (when == When::Before) point.journal.append(name).append("\n");
  if (point.chosen == point.calls && point.when == when) ::kill(::getpid(), SIGKILL);
  if (when == When::After) ++point.calls;
}

template <class Function>
Function* Real(const char* name) {
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t size) {
  static auto* real = Real<ssize_t(int, const void*, size_t)>("write");
  Reached("write", When::Before);
  const ssize_t written = real(fd, bytes, size);
  Reached("write", When::After);
  return written;
}

int fsync(int fd) {
  static auto* real = Real<int(int)>("fsync");
  Reached("fsync", When::Before);
  const int done = real(fd);
  Reached("fsync", When::After);
  return done;
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  static auto* real = Real<int(int, const char*, int, const char*, int)>("linkat");
  Reached("linkat", When::Before);
  const int done = real(fromDir, from, toDir, to, flags);
  Reached("linkat", When::After);
  return done;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  static auto* real = Real<int(int, const char*, int, const char*)>("renameat");
  Reached("renameat", When::Before);
  const int done = real(fromDir, from, toDir, to);
  Reached("renameat", When::After);
  return done;
}

int unlinkat(int dir, const char* name, int flags) {
  static auto* real = Real<int(int, const char*, int)>("unlinkat");
  Reached("unlinkat", When::Before);
  const int done = real(dir, name, flags);
  Reached("unlinkat", When::After);
  return done;
}

}  // extern "C"

namespace {

using fakes::FakeStoreHost;
using fakes::TempStore;

// The save in a child, ended at the chosen call (none: -1); the calls it made.
std::vector<std::string> SaveEndedAt(const FakeStoreHost& host, int chosen, When when) {
  const fakes::ChildResult result = fakes::RunInChild([&] {
    point = KillPoint{true, 0, chosen, when, {}};
    store::SaveAll(host);
    point.counting = false;
    return point.journal;
  });
  std::vector<std::string> calls;
  if (!result.exitedNormally) return calls;
  std::string rest = result.output;
  for (std::size_t end; (end = rest.find('\n')) != std::string::npos; rest.erase(0, end + 1))
    calls.push_back(rest.substr(0, end));
  return calls;
}

TEST(KilledSave, AtEveryCallThatChangesTheDiskLeavesThePreviousOrTheNewStore) {
  TempStore dir;
  const fakes::KilledSaveStores stores(dir);
  const FakeStoreHost& next = stores.next;
  const std::string &before = stores.before, &after = stores.after;
  ASSERT_NE(before, after);

  const std::vector<std::string> calls = SaveEndedAt(next, -1, When::Before);
  ASSERT_EQ(dir.Read(), after) << "the save that ran to its end";
  const auto at = [&](const char* name) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == name) return static_cast<int>(i);
    return -1;
  };
  const int named = at("linkat"), renamed = at("renameat");
  ASSERT_GE(named, 1) << "the new file was made with a name";
  ASSERT_GT(renamed, named);
  ASSERT_GE(at("write"), 0);
  ASSERT_LT(at("write"), named);

  for (int call = 0; call < static_cast<int>(calls.size()); ++call) {
    for (const When when : {When::Before, When::After}) {
      const std::string moment = std::string(when == When::Before ? "before " : "after ") + calls[call] + " (call " +
                                 std::to_string(call) + ")";
      // The store as the previous run left it, nothing beside it.
      for (const std::string& name : dir.FolderEntries())
        if (name != "vimo.ini") std::filesystem::remove(dir.Folder() + "/" + name);
      dir.Write(before);
      EXPECT_TRUE(SaveEndedAt(next, call, when).empty()) << moment << ": not ended";
      const bool replaced = call > renamed || (call == renamed && when == When::After);
      const bool hasName = call > named || (call == named && when == When::After);
      EXPECT_EQ(dir.Read() == after, replaced) << moment;
      EXPECT_EQ(dir.Read() == before, !replaced) << moment;
      EXPECT_EQ(dir.FolderEntries().size(), hasName && !replaced ? 2u : 1u) << moment;
    }
  }
}

}  // namespace
