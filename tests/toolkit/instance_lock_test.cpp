// The POSIX guard of a store: the lock and the socket, in this process and
// against a child that holds the guard and is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "toolkit/InstanceLockPosix.h"

namespace {

namespace fs = std::filesystem;
using tk::TInstanceRequest;
using tk::posix::TInstanceLock;

// A private runtime folder and two store folders, removed afterwards.
class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vimo-lock-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs the string's own writable buffer.
    root_ = mkdtemp(pattern.data());
    runtime = root_ + "/run";
    // Closed to others, because the guard passes over a runtime folder that others can enter, as
    // the last test shows.
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // The flag tells a variable that was unset from one that was empty, so that TearDown can
    // restore either.
    if (old) oldRuntime_ = old, hadRuntime_ = true;
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // Both stores end in the same folder name, so guards that differ must have looked at the whole
    // path.
    storeA = root_ + "/configA/vimo-pinlet";
    storeB = root_ + "/configB/vimo-pinlet";
    fs::create_directories(storeA);
    fs::create_directories(storeB);
  }
  void TearDown() override {
    if (hadRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    // With an error code the removal does not throw, so leftovers cannot fail a test.
    fs::remove_all(root_, ec);
  }

  std::string runtime, storeA, storeB;

 private:
  std::string root_, oldRuntime_;
  bool hadRuntime_ = false;
};

// Both guards live in one process, so the lock has to conflict there too; a plain fcntl record
// lock, which belongs to the process, would let the second claim through.
TEST_F(InstanceLockTest, TheFirstClaimHoldsTheStoreAndALaterOneIsRefused) {
  TInstanceLock first(storeA);
  TInstanceLock second(storeA);
  EXPECT_TRUE(first.Claim());
  EXPECT_FALSE(second.Claim());
  EXPECT_FALSE(second.Claim()) << "asked again";
  EXPECT_GE(first.Fd(), 0);
  EXPECT_EQ(second.Fd(), -1);
  // rfind from position 0 tests for a prefix.
  EXPECT_EQ(first.LockPath().rfind(runtime + "/vimo-pinlet-", 0), 0u) << first.LockPath();
  EXPECT_FALSE(fs::exists(fs::path(storeA) / "vimo.ini.lock"));
  EXPECT_EQ(std::distance(fs::directory_iterator(storeA), fs::directory_iterator()), 0)
      << "nothing is put beside the store";
}

TEST_F(InstanceLockTest, AnotherStoreIsAnotherGuard) {
  TInstanceLock a(storeA);
  TInstanceLock b(storeB);
  EXPECT_TRUE(a.Claim());
  EXPECT_TRUE(b.Claim());
  EXPECT_NE(a.SocketPath(), b.SocketPath());
}

TEST_F(InstanceLockTest, EverySpellingOfTheStoreFolderNamesOneGuard) {
  // The link stands beside configB but leads to configA, so the last spelling below reaches storeA
  // through it.
  fs::create_symlink(fs::path(storeA).parent_path(), fs::path(storeB).parent_path().string() + "-link");
  TInstanceLock holder(storeA);
  ASSERT_TRUE(holder.Claim());
  const std::string spellings[] = {storeA + "/", storeA + "/../vimo-pinlet", storeA + "//",
                                   fs::path(storeB).parent_path().string() + "-link/vimo-pinlet"};
  for (const std::string& spelling : spellings) {
    TInstanceLock other(spelling);
    EXPECT_FALSE(other.Claim()) << spelling;
    EXPECT_EQ(other.SocketPath(), holder.SocketPath()) << spelling;
  }
  // A folder not made yet is named as written, below its resolved parent.
  TInstanceLock missing(storeA + "/../not-yet");
  // Both spellings come down to configA/not-yet, so the second claim meets the first although the
  // folder does not exist.
  TInstanceLock missingToo(storeA + "/../../configA/not-yet");
  EXPECT_TRUE(missing.Claim());
  EXPECT_FALSE(missingToo.Claim());
}

TEST_F(InstanceLockTest, RequestsReachTheHolderInTheOrderSent) {
  TInstanceLock holder(storeA);
  TInstanceLock later(storeA);
  EXPECT_FALSE(later.Send(TInstanceRequest::ShowAll)) << "nobody holds the store yet";
  ASSERT_TRUE(holder.Claim());
  // With nothing sent, Receive returns an empty list and does not wait.
  EXPECT_TRUE(holder.Receive().empty());
  EXPECT_TRUE(later.Send(TInstanceRequest::ShowAll));
  EXPECT_TRUE(later.Send(TInstanceRequest::NewNote));
  EXPECT_TRUE(later.Send(TInstanceRequest::NewNote));
  const std::vector<TInstanceRequest> want = {TInstanceRequest::ShowAll, TInstanceRequest::NewNote,
                                              TInstanceRequest::NewNote};
  // The two equal requests stay two: nothing is merged.
  EXPECT_EQ(holder.Receive(), want);
  EXPECT_TRUE(holder.Receive().empty()) << "each request is read once";
}

TEST_F(InstanceLockTest, AfterStopListeningRequestsFailButTheStoreStaysHeld) {
  TInstanceLock holder(storeA);
  ASSERT_TRUE(holder.Claim());
  // Gives up the socket and its name but not the lock, so a later start can neither pass on a
  // request nor take the store.
  holder.StopListening();
  EXPECT_EQ(holder.Fd(), -1);
  EXPECT_FALSE(fs::exists(holder.SocketPath()));
  TInstanceLock later(storeA);
  EXPECT_FALSE(later.Send(TInstanceRequest::ShowAll));
  EXPECT_FALSE(later.Claim());
}

TEST_F(InstanceLockTest, AKilledHolderBlocksNoLaterStartAndItsSocketIsReplaced) {
  // The child reports through the pipe once it has claimed; without that the parent could claim
  // first.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Made after the fork, so the parent shares none of the lock's descriptors and the child's
    // death alone gives it up.
    TInstanceLock lock(storeA);
    const char answer = lock.Claim() ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    // The child must not return into the test's remaining code, so it sleeps here until it is
    // killed.
    for (;;) pause();
  }
  // With the parent's own writing end closed, the read below ends if the child dies without
  // answering.
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  ASSERT_EQ(answer, 'y');

  TInstanceLock later(storeA);
  EXPECT_FALSE(later.Claim()) << "the child holds the store";
  EXPECT_TRUE(later.Send(TInstanceRequest::ShowAll)) << "the child's socket takes requests";
  // SIGKILL lets no destructor run, so the socket's name stays behind.
  kill(child, SIGKILL);
  int status = 0;
  // Makes sure the child has ended before the stale socket and the lock are tried.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(fs::exists(later.SocketPath())) << "the killed child left its socket's name";
  EXPECT_FALSE(later.Send(TInstanceRequest::ShowAll)) << "nobody reads the stale socket";
  EXPECT_TRUE(later.Claim());
  TInstanceLock third(storeA);
  EXPECT_TRUE(third.Send(TInstanceRequest::NewNote));
  EXPECT_EQ(later.Receive(), std::vector<TInstanceRequest>{TInstanceRequest::NewNote});
}

TEST_F(InstanceLockTest, ARuntimeFolderOthersCanEnterOrTooDeepForASocketGivesWayToOneInTmp) {
  // The fallback folder carries the effective user's number, so each user gets one of their own.
  const std::string own = "/tmp/vimo-pinlet-" + std::to_string(geteuid()) + "/";
  ASSERT_EQ(chmod(runtime.c_str(), 0755), 0);
  TInstanceLock open(storeA);
  EXPECT_EQ(open.SocketPath().rfind(own, 0), 0u) << open.SocketPath();
  ASSERT_EQ(chmod(runtime.c_str(), 0700), 0);

  std::string deep = runtime;
  while (deep.size() < 90) deep += "/deeper";
  // Growing by seven characters at a time, a shorter path ends at 90 to 96. That still fits the
  // 108 bytes Linux gives a socket's path, but not with the socket's name added.
  fs::create_directories(deep);
  // Open to the owner only, so that the depth alone can be the reason for turning the folder down.
  fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  TInstanceLock deeper(storeA);
  EXPECT_EQ(deeper.SocketPath().rfind(own, 0), 0u) << deeper.SocketPath();
  EXPECT_LT(deeper.SocketPath().size(), sizeof(sockaddr_un::sun_path));
  EXPECT_TRUE(deeper.Claim());
  // A later guard must arrive at the same fallback by itself, or its request would miss the
  // holder.
  TInstanceLock again(storeA);
  EXPECT_TRUE(again.Send(TInstanceRequest::ShowAll));
  EXPECT_EQ(deeper.Receive().size(), 1u);

  struct stat st {};
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
