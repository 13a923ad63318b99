#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "store/IniFile.h"
#include "store/TempStore.h"
#include "toolkit/Exceptions.h"

using store::TIniFile;

namespace {

TEST(IniFile, EveryReadSeesTheFileAsItIsNow) {
  fakes::TempStore dir;
  TIniFile first(dir.Path(), "vimo.ini");
  TIniFile second(dir.Path(), "vimo.ini");
  EXPECT_EQ(first.ReadString("a", "k", "none"), "none");
  EXPECT_FALSE(dir.Exists());

  first.WriteString("a", "k", "1");  // makes the folder and the file
  EXPECT_EQ(second.ReadString("a", "k", "none"), "1");
  second.WriteInteger("a", "n", -5);
  EXPECT_EQ(first.ReadInteger("a", "n", 0), -5);

  dir.Write("[a]\nk=changed outside\n");
  EXPECT_EQ(first.ReadString("a", "k", ""), "changed outside");
  EXPECT_EQ(first.ReadString("a", "n", "gone"), "gone");
  first.WriteString("a", "k", "2");
  EXPECT_EQ(dir.Read(), "[a]\r\nk=2\r\n");
}

TEST(IniFile, AFailedWriteNamesTheFileAsTheObjectWasGivenIt) {
  fakes::TempStore dir;
  std::filesystem::create_directories(dir.Path());  // a folder where the file should be
  TIniFile named(dir.Path(), "vimo.ini");
  try {
    named.WriteString("a", "k", "v");
    FAIL() << "the write should fail";
  } catch (const tk::EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to vimo.ini");
    EXPECT_EQ(tk::ErrorBoxText(e.Message()), "Unable to write to vimo.ini.");
  }
  TIniFile plain(dir.Path());
  try {
    plain.WriteString("a", "k", "v");
    FAIL() << "the write should fail";
  } catch (const tk::EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.Path());
  }
  EXPECT_EQ(named.ReadString("a", "k", "default"), "default");  // reading never fails
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path()));
}

}  // namespace
