#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "store/FileSystem.h"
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

// A save hands over the document the file was last saved from: it comes back
// as it is only while the file holds exactly its text.
TEST(IniFile, ADocumentComesBackForTheNextWriteOnlyWhileTheFileHoldsItsText) {
  struct Case {
    const char* what;
    std::function<void(const fakes::TempStore&)> meanwhile;
    bool same;
    std::string reads;  // [a] k afterwards
  };
  const Case cases[] = {
      {"nothing happened", [](const fakes::TempStore&) {}, true, "1"},
      {"changed in place, same size", [](const fakes::TempStore& d) { d.Write("[a]\r\nk=2\r\n"); }, false, "2"},
      {"the same keys with other line ends", [](const fakes::TempStore& d) { d.Write("[a]\nk=1\n"); }, false, "1"},
      {"removed", [](const fakes::TempStore& d) { std::filesystem::remove(d.Path()); }, false, "none"},
      {"a line end added", [](const fakes::TempStore& d) { d.Write("[a]\r\nk=1\r\n\r\n"); }, false, "1"},
      {"its last byte cut", [](const fakes::TempStore& d) { d.Write("[a]\r\nk=1\r"); }, false, "1"},
  };
  for (const Case& c : cases) {
    fakes::TempStore dir;
    TIniFile file(dir.Path(), "vimo.ini");
    auto document = file.LoadForUpdate(nullptr);
    document->WriteString("a", "k", "1");
    file.Save(*document);
    const store::TIniDocument* saved = document.get();
    c.meanwhile(dir);
    auto next = file.LoadForUpdate(std::move(document));
    EXPECT_EQ(next.get() == saved, c.same) << c.what;
    EXPECT_EQ(next->ReadString("a", "k", "none"), c.reads) << c.what;
  }
  // A file longer than one read is compared to its end: a byte changed in
  // the first read or in the last one is found.
  const std::string value(200 * 1024, 'v');
  for (const std::size_t changed : {std::size_t{0}, std::size_t{1}, value.size() - 1}) {
    fakes::TempStore dir;
    TIniFile file(dir.Path(), "vimo.ini");
    auto document = file.LoadForUpdate(nullptr);
    document->WriteString("a", "k", value);
    file.Save(*document);
    const store::TIniDocument* saved = document.get();
    std::string bytes = dir.Read();
    if (changed > 0) {
      bytes[bytes.find("k=") + 2 + changed] = 'w';
      dir.Write(bytes);
    }
    auto next = file.LoadForUpdate(std::move(document));
    EXPECT_EQ(next.get() == saved, changed == 0) << changed;
    EXPECT_EQ(next->Text(), bytes) << changed;
  }
  // A file that can no longer be read is not written over, whatever came before.
  fakes::TempStore dir;
  TIniFile file(dir.Path(), "vimo.ini");
  auto document = file.LoadForUpdate(nullptr);
  file.Save(*document);
  std::filesystem::remove(dir.Path());
  std::filesystem::create_directories(dir.Path());
  EXPECT_THROW(file.LoadForUpdate(std::move(document)), tk::EIniFileException);
}

// Writing would lose what the file holds, since nothing of it could be read.
TEST(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string kept = "[a]\r\nk=kept\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::uintmax_t size;  // past the bytes, the file is a hole of zeros
  };
  const Case cases[] = {
      {"marked as UTF-16 and cut in a character", std::string("\xFF\xFE[\0b", 5), 5},
      {"larger than the program reads", kept, store::fs::kMaxFileBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::TempStore dir;
    dir.Write(c.bytes);
    std::filesystem::resize_file(dir.Path(), c.size);
    TIniFile ini(dir.Path(), "vimo.ini");
    EXPECT_EQ(ini.ReadString("a", "k", "unread"), "unread");
    EXPECT_THROW(ini.WriteString("a", "k", "new"), tk::EIniFileException);
    EXPECT_EQ(std::filesystem::file_size(dir.Path()), c.size);
    std::string head(c.bytes.size(), '\0');
    std::ifstream(dir.Path(), std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.bytes);
  }
}

}  // namespace
