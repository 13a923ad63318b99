// The program file's resources, read back with the functions Windows itself
// uses: the version resource (Italian, code page 1252), the main icon and the
// About picture, each the committed picture file, and the application manifest
// as the system's loader takes it.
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
  // The build supplies the path. "/b/vimo.exe" becomes "Z:\b\vimo.exe"; a path that starts with a
  // drive letter only has its slashes turned.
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
    // The size is 0 when the file can't be read or has no version resource, so the path is printed
    // with the failure.
    const DWORD size = GetFileVersionInfoSizeA(ProgramFile().c_str(), &handle);
    ASSERT_GT(size, 0u) << ProgramFile();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(ProgramFile().c_str(), 0, size, data_.data()));
  }
  std::string String(const std::string& name) {
    char* value = nullptr;
    UINT length = 0;
    // The block's key is the language and code page in hex: 0410 is 1040, Italian, and 04E4 is
    // 1252. Strings filed under another pair are not found.
    const std::string key = "\\StringFileInfo\\041004E4\\" + name;
    if (!VerQueryValueA(data_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value) {
      return "<missing>";
    }
    // The reported length may count the closing null; strnlen stops at it and never reads past the
    // length.
    return std::string(value, strnlen(value, length));
  }
  // VerQueryValueA returns pointers into this buffer, so it must stay unchanged while a test uses
  // them.
  std::vector<char> data_;
};

TEST_F(VersionTest, TheFixedPartIsVersionOneZeroZeroOneOfA32BitApplication) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof *fixed);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // Each half packs two 16-bit numbers, the higher one first: 0x00010000 is 1 and 0, and the LS
  // value 0x00000001 is 0 and 1.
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
  // The length is in bytes: one pair of WORDs, language then code page, takes 4.
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 1040);
  EXPECT_EQ(translation[1], 1252);
  EXPECT_EQ(String("FileVersion"), "1.0.0.1");
  EXPECT_EQ(String("ProductVersion"), "1.0.0.0");
  EXPECT_EQ(String("FileDescription"), "Pinlet ");  // with its one trailing blank
  EXPECT_EQ(String("ProductName"), "Vimo Pinlet");
}

// The languages a resource is filed under.
BOOL CALLBACK AddLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
  reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
  // TRUE asks for the next language, so the list comes out complete.
  return TRUE;
}

std::vector<WORD> Languages(HMODULE module, LPCSTR type, LPCSTR name) {
  std::vector<WORD> found;
  // The callbacks run before this call returns, so a pointer to the local vector is enough. A
  // resource that isn't there leaves the list empty.
  EnumResourceLanguagesA(module, type, name, AddLanguage, reinterpret_cast<LONG_PTR>(&found));
  return found;
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Mapped as data only: none of the program's code runs, yet the resource functions can read
    // it.
    module_ = LoadLibraryExA(ProgramFile().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << ProgramFile();
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, and then there is no module to free.
    if (module_) FreeLibrary(module_);
  }
  // Copies the bytes out of the mapped module, so the result outlives it. The caller must have
  // checked that the resource was found.
  std::vector<BYTE> Bytes(HRSRC found) {
    HGLOBAL loaded = LoadResource(module_, found);
    const BYTE* p = static_cast<const BYTE*>(LockResource(loaded));
    return std::vector<BYTE>(p, p + SizeofResource(module_, found));
  }
  HMODULE module_ = nullptr;
};

BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR out) {
  char text[32];
  // A resource is named by a string or by a number held in the pointer itself, which must not be
  // read as text; number 1 is written "#1".
  if (IS_INTRESOURCE(name)) {
    std::snprintf(text, sizeof text, "#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    name = text;
  }
  *reinterpret_cast<std::string*>(out) = name;
  // Stops the enumeration at the first name, the only one wanted.
  return FALSE;
}

TEST_F(ResourceTest, TheMainIconIsTheFirstIconAndTheProgramIconsOneImage) {
  std::string first;
  EnumResourceNamesA(module_, RT_GROUP_ICON, FirstName, reinterpret_cast<LONG_PTR>(&first));
  EXPECT_EQ(first, "MAINICON");  // the one Explorer shows for the file

  HRSRC group = FindResourceA(module_, "MAINICON", RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const std::vector<BYTE> dir = Bytes(group);
  // A 6-byte header, then 14 bytes for each image.
  ASSERT_GE(dir.size(), 6u + 14u);
  EXPECT_EQ(dir[4] | (dir[5] << 8), 1);  // one image
  EXPECT_EQ(dir[6], 32);                 // 32 x 32
  EXPECT_EQ(dir[7], 32);
  EXPECT_EQ(dir[8], 16);                 // 16 colours
  // The last two bytes of the entry, low byte first, are the number under which the image itself
  // is filed as RT_ICON.
  const WORD id = static_cast<WORD>(dir[6 + 12] | (dir[6 + 13] << 8));

  // The image is the icon file's image, byte for byte.
  const tk::ImageBytes& file = about::ProgramIconFile();
  // In an icon file the entry's last four bytes, 18 to 21, give the image's offset instead of a
  // number. With a single image, its data runs from there to the end of the file.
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
  // A bitmap file opens with a 14-byte file header that RT_BITMAP resources leave out; the rest
  // must match exactly.
  EXPECT_EQ(Bytes(found), std::vector<BYTE>(file.begin() + 14, file.end()));
}

TEST_F(ResourceTest, TheVersionIsFiledUnderItalianOnly) {
  // Comparing the whole list also fails if a second language is present.
  EXPECT_EQ(Languages(module_, RT_VERSION, MAKEINTRESOURCEA(1)),
            std::vector<WORD>{MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN)});  // 1040
  EXPECT_NE(FindResourceExA(module_, RT_VERSION, MAKEINTRESOURCEA(1), 1040), nullptr);
}

// The manifest's text, as the program file holds it.
std::string ManifestText(HMODULE module) {
  // Number 1 is where Windows looks for a program's manifest when it starts the process.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
  // An empty text makes the test's first check on it fail, rather than reading through null.
  if (!found) return {};
  const char* p = static_cast<const char*>(LockResource(LoadResource(module, found)));
  // The resource has no closing null to rely on, so its size sets the length.
  return std::string(p, SizeofResource(module, found));
}

TEST_F(ResourceTest, TheManifestIsTheOneWindowsReadsAtStartAndIsTheSameInEveryLanguage) {
  EXPECT_EQ(Languages(module_, RT_MANIFEST, MAKEINTRESOURCEA(1)),
            std::vector<WORD>{MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)});
  const std::string text = ManifestText(module_);
  // With position 0, rfind matches only at the very start: even a blank or a byte order mark
  // before the declaration fails.
  EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 40);
  // Windows' loader has no query for these two; they stand in the text once.
  EXPECT_NE(text.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">false</dpiAware>"),
            std::string::npos);
  EXPECT_EQ(text.find("dpiAwareness"), std::string::npos);  // it would override dpiAware on Windows 10
}

// The manifest as the system's loader reads it from the program file.
class ActivationContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = ProgramFile();
    ACTCTXA request{};
    request.cbSize = sizeof request;
    // Says that lpResourceName is filled in, so the manifest is taken from that resource of the
    // file.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    context_ = CreateActCtxA(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  }
  void TearDown() override {
    // CreateActCtxA reports failure with INVALID_HANDLE_VALUE, not null, which is why context_
    // also starts with it.
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  // Asks the context for one class of information. An index above 0 picks an assembly, counted
  // from 1; 0 passes no index at all. An answer larger than 4096 bytes is reported as a failure
  // and comes back empty, so callers check for that before they cast.
  std::vector<BYTE> Query(ULONG infoClass, DWORD index = 0) {
    std::vector<BYTE> out(4096);
    SIZE_T needed = 0;
    DWORD subInstance = index;
    if (!QueryActCtxW(0, context_, index ? &subInstance : nullptr, infoClass, out.data(), out.size(), &needed)) {
      ADD_FAILURE() << "QueryActCtxW " << infoClass << ": error " << GetLastError();
      return {};
    }
    // Some answers hold pointers into this very buffer. Returning the local vector keeps its heap
    // block, so they stay valid; a copy of the vector would leave them pointing at the old one.
    return out;
  }
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(ActivationContextTest, TheProgramRunsAsItsInvokerWithoutUserInterfaceAccess) {
  const std::vector<BYTE> data = Query(RunlevelInformationInActivationContext);
  ASSERT_FALSE(data.empty());
  const auto* level = reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(data.data());
  EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(level->UiAccess, 0u);
}

// The answer's layout since Windows 10 (and Wine's): each element also names
// the highest version tested, which mingw-w64's header does not have yet.
struct CompatibilityElement {
  GUID Id;
  DWORD Type;  // ACTCTX_COMPATIBILITY_ELEMENT_TYPE
  // Brings an element to 32 bytes: 16 for Id, 4 for Type, 4 of padding and 8 here. Without it the
  // step would be 20 bytes and each element after the first would be read from the wrong place.
  ULONGLONG MaxVersionTested;
};
struct CompatibilityInformation {
  DWORD ElementCount;
  // Declared with one element, but ElementCount of them follow in the buffer.
  CompatibilityElement Elements[1];
};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(ActivationContextTest, WindowsSevenToElevenAreTheSupportedSystems) {
  const std::vector<BYTE> data = Query(CompatibilityInformationInActivationContext);
  ASSERT_FALSE(data.empty());
  const auto* info = reinterpret_cast<const CompatibilityInformation*>(data.data());
  // In the order the manifest lists them, since entries are compared by position.
  const GUID wanted[] = {
      {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},  // 7
      {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},  // 8
      {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},  // 8.1
      {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},  // 10 and 11
  };
  std::vector<GUID> systems;
  for (DWORD i = 0; i < info->ElementCount; ++i) {
    const CompatibilityElement& element = (&info->Elements[0])[i];
    // The list can hold elements of other types, which are passed over.
    if (element.Type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) systems.push_back(element.Id);
  }
  // Must stop the test on a mismatch, because the loop below indexes four entries.
  ASSERT_EQ(systems.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(SameGuid(systems[i], wanted[i])) << "entry " << i;
}

TEST_F(ActivationContextTest, CommonControlsSixAreADependency) {
  // Index 1 is the program's own assembly; its dependencies follow.
  const std::vector<BYTE> mine = Query(AssemblyDetailedInformationInActivationContext, 1);
  ASSERT_FALSE(mine.empty());
  const auto* own = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(mine.data());
  // The identity is the name followed by its attributes, so only its beginning is compared.
  EXPECT_EQ(std::wstring(own->lpAssemblyEncodedAssemblyIdentity).find(L"VimoPinlet.vimo-pinlet"), 0u);

  // Index 2 is the first dependency; if the context had none, Query would fail and return nothing.
  const std::vector<BYTE> dep = Query(AssemblyDetailedInformationInActivationContext, 2);
  ASSERT_FALSE(dep.empty());
  const auto* controls = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(dep.data());
  const std::wstring identity = controls->lpAssemblyEncodedAssemblyIdentity;
  EXPECT_EQ(identity.find(L"Microsoft.Windows.Common-Controls"), 0u) << std::string(identity.begin(), identity.end());
  // The system binds the newest 6.0 it has.
  EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos);
}

}  // namespace
