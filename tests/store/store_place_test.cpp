// The store's place on Windows: the rule over the system's folders (a table of
// cases on a fake), and the take-over of an earlier store on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "store/StorePath.h"
#include "support/FakeSystemPaths.h"

namespace {

namespace stdfs = std::filesystem;

// One row of the rule's table: the three folders the fake system reports, whether the first can be
// written, and the place expected from them. An empty roaming or local string stands for a system
// without that folder.
struct PlaceCase {
  const char* name;
  const char* windows;
  const char* roaming;
  const char* local;
  bool windowsWritable;
  std::string path;
  // Compared in order, since the first earlier store in the list is the first tried when taking
  // over.
  std::vector<std::string> earlier;
};

// The VirtualStore path is the local folder, then "VirtualStore", then the Windows directory
// without its drive: "D:\WINNT" gives "...\Local\VirtualStore\WINNT\vimo.ini". A path that starts
// with a server name has no drive to drop, so only the directory's own file is left in the list.
// Where the store stays in the Windows directory the list is empty.
const PlaceCase kPlaceCases[] = {
    {"WritableWindowsDirectoryIsUsed", "C:\\Windows", "C:\\Users\\anna\\AppData\\Roaming",
     "C:\\Users\\anna\\AppData\\Local", true, "C:\\Windows\\vimo.ini", {}},
    {"UnwritableOneGivesWayToAppData", "C:\\Windows", "C:\\Users\\anna\\AppData\\Roaming",
     "C:\\Users\\anna\\AppData\\Local", false, "C:\\Users\\anna\\AppData\\Roaming\\Vimo Pinlet\\vimo.ini",
     {"C:\\Users\\anna\\AppData\\Local\\VirtualStore\\Windows\\vimo.ini", "C:\\Windows\\vimo.ini"}},
    {"TheVirtualStoreMirrorsTheFoldersName", "D:\\WINNT", "E:\\Profiles\\anna\\Roaming",
     "E:\\Profiles\\anna\\Local", false, "E:\\Profiles\\anna\\Roaming\\Vimo Pinlet\\vimo.ini",
     {"E:\\Profiles\\anna\\Local\\VirtualStore\\WINNT\\vimo.ini", "D:\\WINNT\\vimo.ini"}},
    {"NoLocalAppDataNoVirtualStore", "C:\\Windows", "C:\\Users\\anna\\AppData\\Roaming", "", false,
     "C:\\Users\\anna\\AppData\\Roaming\\Vimo Pinlet\\vimo.ini", {"C:\\Windows\\vimo.ini"}},
    {"AWindowsDirectoryOffADriveHasNoVirtualStore", "\\\\server\\windows", "C:\\Users\\anna\\AppData\\Roaming",
     "C:\\Users\\anna\\AppData\\Local", false, "C:\\Users\\anna\\AppData\\Roaming\\Vimo Pinlet\\vimo.ini",
     {"\\\\server\\windows\\vimo.ini"}},
    {"NoAppDataKeepsTheWindowsDirectory", "C:\\Windows", "", "C:\\Users\\anna\\AppData\\Local", false,
     "C:\\Windows\\vimo.ini", {}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlaceCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WindowsPlaceRule : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(WindowsPlaceRule, ChoosesTheStoreAndItsEarlierCopies) {
  const PlaceCase& c = GetParam();
  fakes::FakeSystemPaths system;
  system.windows = c.windows;
  system.roaming = c.roaming;
  system.local = c.local;
  if (c.windowsWritable) system.writable.insert(c.windows);
  // Writable, but never the store's home: only the Windows directory is tried.
  system.writable.insert(c.roaming);

  const store::TStorePlace place = store::WindowsStorePlace(system);
  EXPECT_EQ(place.path, c.path);
  EXPECT_EQ(place.earlier, c.earlier);
  // Exact equality: a second question about the same folder, or one about the roaming folder,
  // fails the case even when the chosen path is right.
  EXPECT_EQ(system.asked, std::vector<std::string>{c.windows});
}

// The row's name becomes the end of the test's name, so names in the table have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowsPlaceRule, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& paramInfo) { return std::string(paramInfo.param.name); });

// Real folders in the temporary folder: the store's place and two earlier ones.
class SettleTest : public ::testing::Test {
 protected:
  // The random number keeps runs at the same time out of each other's folders. "Vimo Pinlet" below
  // roaming is deliberately not made, so a take-over has to create it.
  void SetUp() override {
    std::random_device seed;
    root_ = stdfs::temp_directory_path() / ("vimo-place-" + std::to_string(seed()));
    stdfs::create_directories(root_ / "virtual");
    stdfs::create_directories(root_ / "windows");
    stdfs::create_directories(root_ / "roaming");
  }
  // The overload with an error code does not throw on a file system error, so a folder that cannot
  // be removed does not fail the test.
  void TearDown() override {
    std::error_code ignored;
    stdfs::remove_all(root_, ignored);
  }
  // The tests rely on this order: earlier[0] is the VirtualStore copy, earlier[1] the Windows
  // directory's store.
  store::TStorePlace Place() const {
    return {(root_ / "roaming" / "Vimo Pinlet" / "vimo.ini").string(),
            {(root_ / "virtual" / "vimo.ini").string(), (root_ / "windows" / "vimo.ini").string()}};
  }
  // Makes missing parent folders first and replaces a file that is already there. Binary mode
  // keeps the CRLF line ends as given on every system.
  static void Write(const std::string& path, const std::string& bytes) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A missing file reads as an empty string, just like an empty one; Tree() is what tells the two
  // apart.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every file and folder below the root, with the bytes of each file.
  std::vector<std::string> Tree() const {
    std::vector<std::string> out;
    for (const auto& entry : stdfs::recursive_directory_iterator(root_)) {
      // Forward slashes on every system, so one expected list serves them all.
      std::string line = stdfs::relative(entry.path(), root_).generic_string();
      if (entry.is_regular_file()) line += " = " + Read(entry.path().string());
      out.push_back(line);
    }
    // The directory iterator promises no order; without the sort the comparisons could fail on
    // equal trees.
    std::sort(out.begin(), out.end());
    return out;
  }
  stdfs::path root_;
};

// The three texts differ, so the bytes found in the place tell which store they came from.
const std::string kOld = "[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=from the Windows directory\r\n";
const std::string kVirtual = "[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=from the VirtualStore\r\n";
const std::string kMine = "[boot]\r\nfile=0\r\n";

TEST_F(SettleTest, AStoreInThePlaceIsUsedAndTheEarlierOnesAreLeftAlone) {
  const store::TStorePlace place = Place();
  Write(place.path, kMine);
  Write(place.earlier[0], kVirtual);
  Write(place.earlier[1], kOld);
  // The whole tree is compared, so a changed, removed or additional file shows up, not just a
  // change in the three stores.
  const std::vector<std::string> before = Tree();
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Tree(), before);
}

TEST_F(SettleTest, TheVirtualStoreCopyIsTakenOverFirstAndNeitherEarlierOneChanges) {
  const store::TStorePlace place = Place();
  Write(place.earlier[0], kVirtual);
  Write(place.earlier[1], kOld);
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Read(place.path), kVirtual);
  // The full list also proves that the copy leaves no temporary or marker file behind.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"roaming", "roaming/Vimo Pinlet",
                                              "roaming/Vimo Pinlet/vimo.ini = " + kVirtual, "virtual",
                                              "virtual/vimo.ini = " + kVirtual, "windows",
                                              "windows/vimo.ini = " + kOld}));
}

TEST_F(SettleTest, WithoutAVirtualStoreCopyTheWindowsDirectorysStoreIsTakenOver) {
  const store::TStorePlace place = Place();
  Write(place.earlier[1], kOld);
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Read(place.path), kOld);
  EXPECT_EQ(Read(place.earlier[1]), kOld);
  // Taken over once: later starts keep their own store.
  Write(place.path, kMine);
  // The Windows directory's store still holds kOld here, so a second take-over would overwrite
  // kMine and be noticed.
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Read(place.path), kMine);
}

// The place's path is returned although no file exists there, and its folder is not made just for
// asking.
TEST_F(SettleTest, WithNoEarlierStoreNothingIsMade) {
  const store::TStorePlace place = Place();
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"roaming", "virtual", "windows"}));
  // The Windows directory's own store: nothing to take over either.
  const store::TStorePlace own{place.earlier[1], {}};
  EXPECT_EQ(store::SettleStorePlace(own), own.path);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"roaming", "virtual", "windows"}));
}

// A file in the folder's place makes creating the folder fail whatever the user's rights, which
// permissions would not ensure. The run then gets the earlier store's path, and the obstacle keeps
// its byte.
TEST_F(SettleTest, AnEarlierStoreThatCannotBeCopiedIsTheRunsStoreAsItIs) {
  const store::TStorePlace place = Place();
  Write(place.earlier[1], kOld);
  // A file stands where the program's folder should be.
  Write((root_ / "roaming" / "Vimo Pinlet").string(), "x");
  EXPECT_EQ(store::SettleStorePlace(place), place.earlier[1]);
  EXPECT_EQ(Read(place.earlier[1]), kOld);
  EXPECT_EQ(Read((root_ / "roaming" / "Vimo Pinlet").string()), "x");
}

// Unlike a store that can be read but not copied, an unreadable one is not returned: the next in
// the list is tried and copied to the place.
TEST_F(SettleTest, AnEarlierStoreThatCannotBeReadIsPassedOver) {
  const store::TStorePlace place = Place();
  stdfs::create_directories(place.earlier[0]);  // a folder named like the store
  Write(place.earlier[1], kOld);
  EXPECT_EQ(store::SettleStorePlace(place), place.path);
  EXPECT_EQ(Read(place.path), kOld);
}

}  // namespace
