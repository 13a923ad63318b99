// The store's file operations on Windows and the store's place: the new
// content replaces the file at one stroke, and a failure leaves the file and
// its folder exactly as they were.
#include <gtest/gtest.h>

#include <algorithm>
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
  EXPECT_EQ(tk::WindowsDirectory(), expected);
  EXPECT_NE(tk::WindowsDirectory().back(), '\\');
  EXPECT_EQ(store::StorePath(), expected + "\\vimo.ini");
}

}  // namespace
