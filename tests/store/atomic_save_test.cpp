#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/ChildProcess.h"
#include "store/FakeStoreHost.h"
#include "store/IniFile.h"
#include "store/StoreOps.h"
#include "store/StoreRefusal.h"
#include "store/StorePath.h"
#include "store/TempStore.h"
#include "toolkit/Exceptions.h"

using fakes::FakeStoreHost;
using fakes::TempStore;

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return static_cast<mode_t>(-1);
  return st.st_mode & 07777;
}

void AddNotes(FakeStoreHost& host, int count, int lines) {
  for (int n = 0; n < count; ++n) {
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i) text.push_back("note " + std::to_string(n) + " line " + std::to_string(i) + " xxxxxxxxxxxxxxx");
    host.Add(text, n, n, 122, 92);
  }
}

// What the save in the child reported: the error box's text, or "saved".
std::string SaveAndReport(const FakeStoreHost& host) {
  try {
    store::SaveAll(host);
    return "saved";
  } catch (const tk::EIniFileException& e) {
    return tk::ErrorBoxText(e.Message());
  }
}

class SaveFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeStoreHost previous;
    AddNotes(previous, 3, 2);
    store::SaveAll(previous);
    before_ = dir_.Read();
    AddNotes(next_, 300, 20);  // about 250 kB: more than any limit below
  }
  // Saves in a child after `prepare` ran there and checks that the save
  // failed with the store's message and changed nothing in its folder.
  // `lock` and `unlock` run here around the child, for rights that would keep
  // this process out of the folder too when it is not root.
  void ExpectFailedSave(const std::function<bool()>& prepare, const std::string& what,
                        const std::function<void()>& lock = {}, const std::function<void()>& unlock = {}) {
    const std::string expected = dir_.Read();
    const std::vector<std::string> entries = dir_.FolderEntries();
    if (lock) lock();
    fakes::ChildResult child = fakes::RunInChild([&] {
      if (!prepare()) return std::string("<could not prepare>");
      return SaveAndReport(next_);
    });
    if (unlock) unlock();
    EXPECT_TRUE(child.exitedNormally) << what;
    EXPECT_EQ(child.output, "Unable to write to vimo.ini.") << what;
    EXPECT_EQ(dir_.Read(), expected) << what;
    EXPECT_EQ(dir_.FolderEntries(), entries) << what << ": something was left in the folder";
  }
  // The store's folders open to "nobody", who is to be refused.
  void OpenPathForNobody() {
    ::chmod(dir_.Root().c_str(), 0755);
    ::chmod(dir_.Folder().c_str(), 0755);
  }

  TempStore dir_;
  FakeStoreHost next_;
  std::string before_;
};

TEST_F(SaveFailure, AFullDiskLeavesThePreviousStore) {
  ExpectFailedSave(
      [] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        rlimit limit{16 * 1024, 16 * 1024};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      "file size limit");
  EXPECT_EQ(dir_.Read(), before_);
}

TEST_F(SaveFailure, AFolderWhereTheStoreShouldBeIsLeftAlone) {
  std::filesystem::remove(dir_.Path());
  std::filesystem::create_directory(dir_.Path());
  TempStore::WriteFile(dir_.Path() + "/inside", "keep");
  ExpectFailedSave([] { return true; }, "folder at vimo.ini");
  EXPECT_EQ(TempStore::ReadFile(dir_.Path() + "/inside"), "keep");
  // It is a store that cannot be read: no note, and the run's saves go elsewhere.
  FakeStoreHost host;
  EXPECT_FALSE(store::LoadAll(host));
  EXPECT_EQ(host.Head(), nullptr);
  ASSERT_NE(store::StoreRefusal(), nullptr);
  EXPECT_EQ(store::StoreRefusal()->reason, "it is not a regular file");
}

TEST_F(SaveFailure, AFolderThatCannotBeWrittenLeavesThePreviousStore) {
  OpenPathForNobody();
  if (::geteuid() != 0) ::chmod(dir_.Folder().c_str(), 0555);
  ExpectFailedSave(fakes::DropRootRights, "unwritable folder");
  ::chmod(dir_.Folder().c_str(), 0700);
  EXPECT_EQ(dir_.Read(), before_);
}

TEST_F(SaveFailure, AFolderThatCannotBeEnteredLeavesThePreviousStore) {
  OpenPathForNobody();
  const std::string folder = dir_.Folder();
  ExpectFailedSave(
      fakes::DropRootRights, "folder without search right",
      [&] { ::chmod(folder.c_str(), 0666); },  // listed and written, but not searched
      [&] { ::chmod(folder.c_str(), 0700); });
  EXPECT_EQ(dir_.Read(), before_);
}

TEST_F(SaveFailure, AStoreThatCannotBeReadIsNotWrittenOver) {
  // Writing would lose what the file holds, since nothing of it could be read.
  OpenPathForNobody();
  ::chmod(dir_.Folder().c_str(), 0777);
  ::chmod(dir_.Path().c_str(), 0);
  ExpectFailedSave(fakes::DropRootRights, "unreadable store");
  ::chmod(dir_.Path().c_str(), 0600);
  EXPECT_EQ(dir_.Read(), before_);
}

TEST_F(SaveFailure, AStoreItsOwnerMadeReadOnlyIsNotReplaced) {
  OpenPathForNobody();
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir_.Folder().c_str(), fakes::kNobody, fakes::kNobody), 0);
    ASSERT_EQ(::chown(dir_.Path().c_str(), fakes::kNobody, fakes::kNobody), 0);
    ::chmod(dir_.Folder().c_str(), 0700);
  }
  ::chmod(dir_.Path().c_str(), 0400);
  ExpectFailedSave(fakes::DropRootRights, "read-only store");
  EXPECT_EQ(dir_.Read(), before_);
}

TEST_F(SaveFailure, NoSpaceLeftLeavesThePreviousStore) {
  // A tiny file system just for the store's folder; only root can mount one.
  const std::string folder = dir_.Folder();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  FakeStoreHost previous;
  AddNotes(previous, 3, 2);
  store::SaveAll(previous);
  before_ = dir_.Read();
  ExpectFailedSave([] { return true; }, "no space");
  const std::string after = dir_.Read();
  ::umount(folder.c_str());
  EXPECT_EQ(after, before_);
}

TEST(AtomicSave, NewFoldersAndFilesArePrivateWhateverTheUmask) {
  for (mode_t mask : {mode_t{0}, mode_t{077}, mode_t{0277}}) {
    TempStore dir;
    const std::string base = dir.Root() + "/config/deeper";
    ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    const mode_t old = ::umask(mask);
    FakeStoreHost host;
    host.Add({"secret"});
    store::SaveAll(host);
    ::umask(old);
    const std::string path = base + "/vimo-pinlet/vimo.ini";
    EXPECT_EQ(ModeOf(path), 0600u) << "umask " << std::oct << mask;
    EXPECT_EQ(ModeOf(base + "/vimo-pinlet"), 0700u) << "umask " << std::oct << mask;
    EXPECT_EQ(ModeOf(base), 0700u) << "umask " << std::oct << mask;
    EXPECT_EQ(ModeOf(dir.Root() + "/config"), 0700u) << "umask " << std::oct << mask;
  }
}

TEST(AtomicSave, AnExistingFileKeepsNoMoreThanItsOwnersRights) {
  const struct {
    mode_t before, after;
  } cases[] = {{0644, 0600}, {0666, 0600}, {0600, 0600}, {0640, 0600}, {0755, 0600}};
  for (const auto& c : cases) {
    TempStore dir;
    dir.Write("[boot]\nfile=0\n");
    ::chmod(dir.Path().c_str(), c.before);
    ::chmod(dir.Folder().c_str(), 0755);
    FakeStoreHost host;
    host.Add({"x"});
    store::SaveAll(host);
    EXPECT_EQ(ModeOf(dir.Path()), c.after) << std::oct << c.before;
    EXPECT_EQ(ModeOf(dir.Folder()), 0755u) << "an existing folder keeps its mode";
  }
  if (::geteuid() == 0) {
    // Root may write a file its owner keeps read-only; it stays read-only.
    TempStore dir;
    dir.Write("[boot]\nfile=0\n");
    ::chmod(dir.Path().c_str(), 0400);
    FakeStoreHost host;
    store::SaveAll(host);
    EXPECT_EQ(ModeOf(dir.Path()), 0400u);
  }
}

TEST(AtomicSave, ALinkedStoreIsWrittenAtItsTargetAndStaysALink) {
  TempStore dir;
  const std::string dotfiles = dir.Root() + "/dotfiles";
  std::filesystem::create_directories(dotfiles);
  std::filesystem::create_directories(dir.Folder());
  TempStore::WriteFile(dotfiles + "/vimo.ini", "[boot]\nfile=1\n[1]\nline=1\n0=from the dotfiles\n");
  ::chmod((dotfiles + "/vimo.ini").c_str(), 0644);
  std::filesystem::create_symlink("../dotfiles/vimo.ini", dir.Path());

  FakeStoreHost loaded;
  store::LoadAll(loaded);
  ASSERT_EQ(loaded.OldestFirst().size(), 1u);
  EXPECT_EQ(loaded.OldestFirst()[0]->lines, std::vector<std::string>{"from the dotfiles"});

  loaded.Add({"added"});
  store::SaveAll(loaded);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path()));
  EXPECT_EQ(std::filesystem::read_symlink(dir.Path()), "../dotfiles/vimo.ini");
  EXPECT_EQ(store::TIniFile(dotfiles + "/vimo.ini").ReadString("2", "0", ""), "added");
  EXPECT_EQ(ModeOf(dotfiles + "/vimo.ini"), 0600u);
  EXPECT_EQ(dir.FolderEntries(), std::vector<std::string>{"vimo.ini"});
  EXPECT_EQ(std::filesystem::directory_entry(dotfiles).exists(), true);
  std::vector<std::string> there;
  for (const auto& e : std::filesystem::directory_iterator(dotfiles)) there.push_back(e.path().filename());
  EXPECT_EQ(there, std::vector<std::string>{"vimo.ini"});

  // A link to a file that does not exist yet: the first save makes the target.
  std::filesystem::remove(dotfiles + "/vimo.ini");
  store::SaveAll(loaded);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path()));
  EXPECT_EQ(store::TIniFile(dotfiles + "/vimo.ini").ReadString("boot", "file", ""), "2");
}

// FAT and exFAT keep no rights of a file's own: they refuse every change of
// them (EPERM), and a store kept there (a stick, a partition shared with
// Windows) must still be saved. bindfs --chmod-deny refuses the same way.
TEST(AtomicSave, AFileSystemThatRefusesToChangeRightsStillTakesTheStore) {
  if (::geteuid() != 0 || std::system("command -v bindfs >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs root and bindfs";
  const struct {
    const char* what;
    bool folderOnIt;  // the store's folder is there already (else the save makes it)
    bool storeThere;  // a store is there already
    bool linked;      // the store's place is a link to the file there
  } cases[] = {
      {"a store there is replaced", true, true, false},
      {"a new store in a folder there", true, false, false},
      {"a new folder there for a new store", false, false, false},
      {"a link to a store there", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempStore dir;
    const std::string backing = dir.Root() + "/backing", mounted = dir.Root() + "/fat";
    std::filesystem::create_directories(backing);
    std::filesystem::create_directories(mounted);
    if (std::system(("bindfs --chmod-deny '" + backing + "' '" + mounted + "'").c_str()) != 0)
      GTEST_SKIP() << "bindfs cannot mount here";
    // The store's folder on the mount, or the store linked to a file on it.
    const std::string config = c.linked ? dir.Root() : mounted;
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const std::string folder = config + "/vimo-pinlet";
    const std::string file = c.linked ? mounted + "/vimo.ini" : folder + "/vimo.ini";
    if (c.folderOnIt) std::filesystem::create_directories(folder);
    if (c.storeThere) TempStore::WriteFile(file, "[boot]\r\nfile=0\r\n");
    if (c.linked) {
      std::filesystem::create_directories(folder);
      std::filesystem::create_symlink(file, folder + "/vimo.ini");
    }
    FakeStoreHost host;
    host.Add({"kept on FAT"});
    const std::string result = SaveAndReport(host);
    const std::string saved = TempStore::ReadFile(file);
    const mode_t mode = ModeOf(file);
    EXPECT_EQ(std::system(("umount '" + mounted + "'").c_str()), 0);
    EXPECT_EQ(result, "saved");
    EXPECT_NE(saved.find("[1]\r\nline=1\r\n0=kept on FAT\r\n"), std::string::npos) << saved;
    // Where the file system keeps the rights a file is made with, they are still the owner's only.
    if (!c.storeThere) {
      EXPECT_EQ(mode & 077, 0u) << std::oct << mode;
    }
  }
}

TEST(AtomicSave, WhatAKilledSaveLeftIsRemovedOnceItIsOld) {
  TempStore dir;
  dir.Write("[boot]\nfile=0\n");
  const std::string old = ".vimo.ini.0123456789abcdef.tmp";
  const std::string recent = ".vimo.ini.fedcba9876543210.tmp";
  const std::string other = ".vimo.ini.0123456789abcdeg.tmp";  // not a name the store makes
  for (const std::string& name : {old, recent, other}) TempStore::WriteFile(dir.Folder() + "/" + name, "x");
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(dir.Folder() + "/" + old, hourAgo);
  std::filesystem::last_write_time(dir.Folder() + "/" + other, hourAgo);
  FakeStoreHost host;
  store::SaveAll(host);
  EXPECT_EQ(dir.FolderEntries(), (std::vector<std::string>{other, recent, "vimo.ini"}));
}

TEST(AtomicSave, TwoLinksInACircleFailWithTheStoreMessage) {
  TempStore dir;
  std::filesystem::create_directories(dir.Folder());
  std::filesystem::create_symlink("other", dir.Path());
  std::filesystem::create_symlink("vimo.ini", dir.Folder() + "/other");
  FakeStoreHost host;
  EXPECT_EQ(SaveAndReport(host), "Unable to write to vimo.ini.");
}

TEST(StorePath, FollowsTheXdgRules) {
  const std::string home = "/home/someone";
  ::setenv("HOME", home.c_str(), 1);
  const struct {
    const char* xdg;  // nullptr: unset
    std::string expected;
  } cases[] = {
      {"/custom/config", "/custom/config/vimo-pinlet/vimo.ini"},
      {"/custom/config/", "/custom/config/vimo-pinlet/vimo.ini"},
      {nullptr, home + "/.config/vimo-pinlet/vimo.ini"},
      {"", home + "/.config/vimo-pinlet/vimo.ini"},
      {"relative/config", home + "/.config/vimo-pinlet/vimo.ini"},
  };
  for (const auto& c : cases) {
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(store::StorePath(), c.expected) << (c.xdg ? c.xdg : "<unset>");
  }
}

}  // namespace
