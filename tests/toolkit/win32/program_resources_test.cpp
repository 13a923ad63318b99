// The program file's resources, read back with the functions Windows itself
// uses: the version resource (Italian, code page 1252), the main icon and the
// About picture, each the committed picture file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "about/Pictures.h"
#include "toolkit/win32/Win32.h"

namespace {

// The program's path as Windows names it (Wine shows the Unix root as Z:).
std::string ProgramFile() {
  std::string path = VIMO_PROGRAM_FILE;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class VersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(ProgramFile().c_str(), &handle);
    ASSERT_GT(size, 0u) << ProgramFile();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(ProgramFile().c_str(), 0, size, data_.data()));
  }
  std::string String(const std::string& name) {
    char* value = nullptr;
    UINT length = 0;
    const std::string key = "\\StringFileInfo\\041004E4\\" + name;
    if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
      return "<missing>";
    }
    return std::string(value, strnlen(value, length));
  }
  std::vector<char> data_;
};

TEST_F(VersionTest, TheFixedPartIsVersionOneZeroZeroOneOfA32BitApplication) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof *fixed);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);  // .0.1
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionTest, TheStringsAreItalianInCodePage1252) {
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 1040);
  EXPECT_EQ(translation[1], 1252);
  EXPECT_EQ(String("FileVersion"), "1.0.0.1");
  EXPECT_EQ(String("ProductVersion"), "1.0.0.0");
  EXPECT_EQ(String("FileDescription"), "Pinlet ");  // with its one trailing blank
  EXPECT_EQ(String("ProductName"), "Vimo Pinlet");
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << ProgramFile();
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }
  std::vector<BYTE> Bytes(HRSRC found) {
    HGLOBAL loaded = LoadResource(module_, found);
    const BYTE* p = static_cast<const BYTE*>(LockResource(loaded));
    return std::vector<BYTE>(p, p + SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
  char text[32];
  if (IS_INTRESOURCE(name)) {
    std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    name = text;
  }
  *reinterpret_cast<std::string*>(out) = name;
  return FALSE;
}

TEST_F(ResourceTest, TheMainIconIsTheFirstIconAndTheProgramIconsOneImage) {
  std::string first;
  EnumResourceNamesA(module_, RT_GROUP_ICON, FirstName, reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, "MAINICON");  // the one Explorer shows for the file

  HRSRC group = FindResourceA(module_, "MAINICON", RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const std::vector<BYTE> dir = Bytes(group);
  ASSERT_GE(dir.size(), 6u + 14u);
  EXPECT_EQ(dir[4] | (dir[5] << 8), 1);  // one image
  EXPECT_EQ(dir[6], 32);                 // 32 x 32
  EXPECT_EQ(dir[7], 32);
  EXPECT_EQ(dir[8], 16);                 // 16 colours
  const WORD id = static_cast<WORD>(dir[6 + 12] | (dir[6 + 13] << 8));

  // The image is the icon file's image, byte for byte.
  const tk::ImageBytes& file = about::ProgramIconFile();
  const std::size_t offset = file[18] | (file[19] << 8) | (file[20] << 16) | (file[21] << 24);
  HRSRC image = FindResourceA(module_, MAKEINTRESOURCEA(id), RT_ICON);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Bytes(image), std::vector<BYTE>(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end()));
  EXPECT_NE(LoadIconA(module_, "MAINICON"), nullptr);
}

TEST_F(ResourceTest, TheAboutPictureIsTheBitmapFileWithoutItsFileHeader) {
  HRSRC found = FindResourceA(module_, "ABOUT", RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const tk::ImageBytes& file = about::AboutPictureFile();
  EXPECT_EQ(Bytes(found), std::vector<BYTE>(file.begin() + 14, file.end()));
}

}  // namespace
