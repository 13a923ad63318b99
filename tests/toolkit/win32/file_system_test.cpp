// The store's file operations on Windows and the store's place: the new
// content replaces the file at one stroke, and a failure leaves the file and
// its folder exactly as they were; the system's folders, the probe of a folder
// for new files, and the place chosen from them on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/FileSystem.h"
#include "store/StorePath.h"
#include "toolkit/SystemPaths.h"
#include "toolkit/win32/Win32.h"

namespace {

using store::fs::ReadResult;

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    char name[MAX_PATH] = {};
    GetTempFileNameA(temp, "vim", 0, name);  // makes a file of that name: the folder takes it
    DeleteFileA(name);
    folder_ = name;
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::string& n : Names()) {
      const std::string p = folder_ + "\\" + n;
      SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(p.c_str())) RemoveDirectoryA(p.c_str());
    }
    RemoveDirectoryA(folder_.c_str());
  }
  std::string Path(const std::string& name) const { return folder_ + "\\" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder_ + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string n = found.cFileName;
      if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const std::string& name) const {
    std::string content;
    EXPECT_EQ(store::fs::ReadWholeFile(Path(name), content), ReadResult::Read);
    return content;
  }
  std::string folder_;
};

using namespace std::string_literals;
// Bytes as they are, a NUL among them.
const std::string kStore = "[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=a\0b\r\n"s;

TEST_F(FolderTest, ReplacingWritesTheWholeContentAndLeavesNothingBeside) {
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), kStore));
  EXPECT_EQ(Read("vimo.ini"), kStore);
  // Written in pieces, over the old file.
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), [](const store::fs::Sink& write) {
    return write("[Screen]\r\n") && write("OnTop=0\r\n");
  }));
  EXPECT_EQ(Read("vimo.ini"), "[Screen]\r\nOnTop=0\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"vimo.ini"});
}

TEST_F(FolderTest, AFailedReplacementLeavesTheFileAsItWas) {
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), kStore));
  // The content fails half-way.
  EXPECT_FALSE(store::fs::ReplaceFile(Path("vimo.ini"), [](const store::fs::Sink& write) {
    return write("[boot]\r\n") && false;
  }));
  EXPECT_EQ(Read("vimo.ini"), kStore);
  // A store made read-only is not written behind its owner's back.
  SetFileAttributesA(Path("vimo.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(store::fs::ReplaceFile(Path("vimo.ini"), "new"));
  SetFileAttributesA(Path("vimo.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Read("vimo.ini"), kStore);
  // A folder where the store should be, and a folder that does not exist.
  ASSERT_TRUE(CreateDirectoryA(Path("taken").c_str(), nullptr));
  EXPECT_FALSE(store::fs::ReplaceFile(Path("taken"), "new"));
  EXPECT_FALSE(store::fs::ReplaceFile(Path("missing\\vimo.ini"), "new"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"taken", "vimo.ini"}));
}

// Another program that has the store open (a virus scanner, an indexer or a
// backup reading it just after a save) keeps Windows from replacing it: the
// replacement waits a moment for it to let go, then gives up and leaves the
// file as it was.
struct Holder {
  std::string path;
  DWORD share;
  DWORD holdMs;
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

// Opens the file, says so, keeps it open for a while and lets go.
DWORD WINAPI HoldOpen(LPVOID p) {
  auto* h = static_cast<Holder*>(p);
  HANDLE file = CreateFileA(h->path.c_str(), GENERIC_READ, h->share, nullptr, OPEN_EXISTING, 0, nullptr);
  SetEvent(h->opened);
  Sleep(h->holdMs);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return 0;
}

TEST_F(FolderTest, AStoreAnotherProgramHasOpenIsReplacedOnceItLetsGo) {
  const struct {
    const char* what;
    DWORD share;
    DWORD holdMs;
    bool replaced;
  } cases[] = {
      {"read with no sharing, for a moment", 0, 300, true},
      {"read, sharing reads, for a moment", FILE_SHARE_READ, 300, true},
      {"read, sharing everything, for a moment", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 300, true},
      {"held on to for long", 0, 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), kStore));
    Holder holder{Path("vimo.ini"), c.share, c.holdMs};
    HANDLE thread = CreateThread(nullptr, 0, &HoldOpen, &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(holder.opened, INFINITE);
    const bool replaced = store::fs::ReplaceFile(Path("vimo.ini"), "[boot]\r\nfile=0\r\n");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(holder.opened);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_EQ(Read("vimo.ini"), c.replaced ? "[boot]\r\nfile=0\r\n" : kStore);
    EXPECT_EQ(Names(), std::vector<std::string>{"vimo.ini"});
  }
}

// Sets a file's last write to `minutes` ago.
void Age(const std::string& path, int minutes) {
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= static_cast<ULONGLONG>(minutes) * 60 * 10000000;
  const FILETIME then{t.LowPart, t.HighPart};
  SetFileTime(h, nullptr, nullptr, &then);
  CloseHandle(h);
}

TEST_F(FolderTest, NewFilesLeftByKilledSavesGoWhenTheyAreOld) {
  const std::string orphan = ".vimo.ini.0123456789abcdef.tmp";
  const std::string recent = ".vimo.ini.fedcba9876543210.tmp";
  const std::string other = ".vimo.ini.notours.tmp";
  for (const std::string& n : {orphan, recent, other}) ASSERT_TRUE(store::fs::ReplaceFile(Path(n), "x"));
  Age(Path(orphan), 11);
  Age(Path(other), 60);
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), kStore));
  // A recent one may be another copy's save in progress.
  EXPECT_EQ(Names(), (std::vector<std::string>{recent, other, "vimo.ini"}));
}

TEST_F(FolderTest, TheStoresAttributesStay) {
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), "old"));
  SetFileAttributesA(Path("vimo.ini").c_str(), FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(store::fs::ReplaceFile(Path("vimo.ini"), "new"));
  EXPECT_TRUE(GetFileAttributesA(Path("vimo.ini").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Read("vimo.ini"), "new");
}

TEST_F(FolderTest, ReadingTellsAMissingFileFromOneThatCannotBeRead) {
  std::string content = "stale";
  EXPECT_EQ(store::fs::ReadWholeFile(Path("none.ini"), content), ReadResult::Missing);
  EXPECT_TRUE(content.empty());
  EXPECT_EQ(store::fs::ReadWholeFile(Path("no\\such\\folder.ini"), content), ReadResult::Missing);
  ASSERT_TRUE(CreateDirectoryA(Path("folder").c_str(), nullptr));
  EXPECT_EQ(store::fs::ReadWholeFile(Path("folder"), content), ReadResult::Failed);
  EXPECT_TRUE(content.empty());
}

TEST_F(FolderTest, MakingAFolderMakesTheFoldersAboveIt) {
  EXPECT_TRUE(store::fs::MakeFolder(Path("a\\b\\c")));
  EXPECT_TRUE(GetFileAttributesA(Path("a\\b\\c").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(store::fs::MakeFolder(Path("a\\b\\c")));
  ASSERT_TRUE(store::fs::ReplaceFile(Path("file"), "x"));
  EXPECT_FALSE(store::fs::MakeFolder(Path("file")));
  RemoveDirectoryA(Path("a\\b\\c").c_str());
  RemoveDirectoryA(Path("a\\b").c_str());
}

TEST(StorePlaceTest, TheStoreIsVimoIniInTheWindowsDirectory) {
  char windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryA(windows, sizeof windows);
  std::string expected(windows, n);
  if (!expected.empty() && expected.back() == '\\') expected.pop_back();
  EXPECT_EQ(tk::SystemPaths().WindowsDirectory(), expected);
  EXPECT_NE(tk::SystemPaths().WindowsDirectory().back(), '\\');
  // Wine's Windows directory takes new files.
  EXPECT_TRUE(tk::SystemPaths().CanCreateFilesIn(expected));
  EXPECT_EQ(store::StorePath(), expected + "\\vimo.ini");
}

TEST(SystemPathsTest, TheUsersApplicationDataFoldersExist) {
  for (const std::string& folder : {tk::SystemPaths().RoamingAppData(), tk::SystemPaths().LocalAppData()}) {
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\') << folder;
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << folder;
  }
  EXPECT_NE(tk::SystemPaths().RoamingAppData(), tk::SystemPaths().LocalAppData());
}

TEST_F(FolderTest, AFolderTakesNewFilesWhenAFileCanBeMadeThereAndTheProbeLeavesNothing) {
  EXPECT_TRUE(tk::SystemPaths().CanCreateFilesIn(folder_));
  EXPECT_TRUE(Names().empty());
  // A file where the folder should be, a folder that is not there, no folder.
  ASSERT_TRUE(store::fs::ReplaceFile(Path("file"), "x"));
  EXPECT_FALSE(tk::SystemPaths().CanCreateFilesIn(Path("file")));
  EXPECT_FALSE(tk::SystemPaths().CanCreateFilesIn(Path("missing")));
  EXPECT_FALSE(tk::SystemPaths().CanCreateFilesIn(""));
  EXPECT_EQ(Names(), std::vector<std::string>{"file"});
}

// The system's own probe, on folders the test names.
struct TestFolders : tk::ISystemPaths {
  std::string windows, roaming, local;
  std::string WindowsDirectory() const override { return windows; }
  std::string RoamingAppData() const override { return roaming; }
  std::string LocalAppData() const override { return local; }
  bool CanCreateFilesIn(const std::string& folder) const override {
    return tk::SystemPaths().CanCreateFilesIn(folder);
  }
};

class PlaceOnDiskTest : public FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    folders_.windows = Path("windows");
    folders_.roaming = Path("roaming");
    folders_.local = Path("local");
    for (const std::string* f : {&folders_.roaming, &folders_.local}) {
      ASSERT_TRUE(CreateDirectoryA(f->c_str(), nullptr));
    }
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(store::fs::MakeFolder(path.substr(0, path.find_last_of('\\'))));
    ASSERT_TRUE(store::fs::ReplaceFile(path, bytes));
  }
  static std::string Bytes(const std::string& path) {
    std::string content;
    EXPECT_EQ(store::fs::ReadWholeFile(path, content), ReadResult::Read) << path;
    return content;
  }
  // Windows' VirtualStore copy of the test's Windows directory's store.
  std::string VirtualStoreCopy() const {
    return folders_.local + "\\VirtualStore\\" + folders_.windows.substr(3) + "\\vimo.ini";
  }
  TestFolders folders_;
};

TEST_F(PlaceOnDiskTest, AWindowsDirectoryThatTakesFilesHoldsTheStore) {
  ASSERT_TRUE(CreateDirectoryA(folders_.windows.c_str(), nullptr));
  Write(VirtualStoreCopy(), kStore);
  const store::TStorePlace place = store::WindowsStorePlace(folders_);
  EXPECT_EQ(place.path, folders_.windows + "\\vimo.ini");
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  // The probe is gone, and nothing was taken over.
  EXPECT_EQ(Names(), (std::vector<std::string>{"local", "roaming", "windows"}));
  EXPECT_TRUE(std::filesystem::is_empty(folders_.windows));
  EXPECT_TRUE(std::filesystem::is_empty(folders_.roaming));
}

TEST_F(PlaceOnDiskTest, AWindowsDirectoryThatRefusesFilesSendsTheStoreToAppDataWithTheVirtualStoresCopy) {
  // A file standing where the folder should be: nothing can be made in it.
  Write(folders_.windows, "not a folder");
  Write(VirtualStoreCopy(), kStore);
  const store::TStorePlace place = store::WindowsStorePlace(folders_);
  const std::string mine = folders_.roaming + "\\Vimo Pinlet\\vimo.ini";
  EXPECT_EQ(place.path, mine);
  EXPECT_EQ(store::SettleStorePlace(place), mine);
  EXPECT_EQ(Bytes(mine), kStore);
  EXPECT_EQ(Bytes(VirtualStoreCopy()), kStore);
  EXPECT_EQ(Bytes(folders_.windows), "not a folder");
  // The program's own store from now on: the copy is not taken over again.
  ASSERT_TRUE(store::fs::ReplaceFile(mine, "[boot]\r\nfile=0\r\n"));
  EXPECT_EQ(store::SettleStorePlace(store::WindowsStorePlace(folders_)), mine);
  EXPECT_EQ(Bytes(mine), "[boot]\r\nfile=0\r\n");
  EXPECT_EQ(Bytes(VirtualStoreCopy()), kStore);
}

}  // namespace
