// The text forms under the store: which values are UTF-8, how 8-bit text
// decodes, where a cut may fall, and the UTF-16 conversions of each system.
#include <gtest/gtest.h>

#include <string>

#include "store/StoredText.h"
#include "store/TextCodec.h"
#include "store/Utf8.h"

namespace {

using namespace store::text;

TEST(TextForms, OnlyWellFormedUtf8IsUtf8) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"caf\xE9", false},             // Windows-1252
      {"\xC3", false},                // cut short
      {"\xC0\xAF", false},            // overlong
      {"\xE0\x80\xAF", false},        // overlong
      {"\xED\xA0\x80", false},        // a surrogate
      {"\xF4\x90\x80\x80", false},    // above U+10FFFF
      {"\x80", false},                // a lone continuation byte
      {"\xC3\xA9\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextForms, EveryWindows1252ByteKeepsACharacter) {
  EXPECT_EQ(Cp1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(Cp1252ToUtf8("\x80\x93q\x94"), "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D");
  // The five undefined bytes become the control characters of their number.
  EXPECT_EQ(Cp1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D");
  EXPECT_EQ(Cp1252ToUtf8("\xFF"), "\xC3\xBF");
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all += static_cast<char>(b);
  const std::string decoded = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(decoded));
  EXPECT_EQ(PrefixOfCharacters(decoded, 1000, true), decoded.size());
  EXPECT_EQ(PrefixOfCharacters(decoded, 127, true), decoded.size() - 2);  // ÿ is the last, two bytes
}

TEST(TextForms, ACutNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC" "b";  // a é € b
  EXPECT_EQ(PrefixOfCharacters(text, 0, true), 0u);
  EXPECT_EQ(PrefixOfCharacters(text, 1, true), 1u);
  EXPECT_EQ(PrefixOfCharacters(text, 2, true), 3u);
  EXPECT_EQ(PrefixOfCharacters(text, 3, true), 6u);
  EXPECT_EQ(PrefixOfCharacters(text, 9, true), text.size());
  EXPECT_EQ(PrefixOfCharacters(text, 2, false), 2u);  // 8-bit text: bytes
  // A byte that starts no character counts as one.
  EXPECT_EQ(PrefixOfCharacters("\xA9\xA9x", 2, true), 2u);
  std::string zhe;
  for (int i = 0; i < 1030; ++i) zhe += "\xD0\x96";
  EXPECT_EQ(store::FirstCharacters(zhe, 1023).size(), kProgramTextIsUtf8 ? 2046u : 1023u);
}

TEST(TextForms, Utf16ConvertsBothWaysAndRefusesWhatIsNoText) {
  std::string out;
  ASSERT_TRUE(Utf16ToUtf8(std::string("c\0a\0f\0\xE9\0", 8), false, out));
  EXPECT_EQ(out, "caf\xC3\xA9");
  ASSERT_TRUE(Utf16ToUtf8(std::string("\0c\xD8\x3D\xDE\x00", 6), true, out));  // c and U+1F600
  EXPECT_EQ(out, "c\xF0\x9F\x98\x80");
  ASSERT_TRUE(Utf8ToUtf16("\xE2\x82\xAC", false, out));
  EXPECT_EQ(out, std::string("\xAC\x20", 2));
  ASSERT_TRUE(Utf8ToUtf16("\xE2\x82\xAC", true, out));
  EXPECT_EQ(out, std::string("\x20\xAC", 2));
  EXPECT_FALSE(Utf16ToUtf8(std::string("a\0b", 3), false, out));           // an odd byte
  EXPECT_FALSE(Utf16ToUtf8(std::string("\x00\xD8" "a\0", 4), false, out));  // a lone surrogate
  EXPECT_FALSE(Utf8ToUtf16("caf\xE9", false, out));
}

TEST(TextForms, AFileMarkedAsUtf16ThatIsNoSuchTextCannotBeUsed) {
  EXPECT_NE(store::DecodeFile(std::string("\xFF\xFE[\0a\0]", 7)).problem, "");
  EXPECT_NE(store::DecodeFile(std::string("\xFE\xFF\xD8\x00\x00[", 6)).problem, "");
  EXPECT_EQ(store::DecodeFile(std::string("\xFF\xFE[\0a\0]\0", 8)).problem, "");
  EXPECT_EQ(store::DecodeFile(std::string("\xFF\xFE[\0a\0]\0", 8)).text, "[a]");
}

TEST(TextForms, TheProgramsTextIsStoredSoThatItReadsBackAsItself) {
  // Program texts: "é", and "Ã©", which an 8-bit build could write as bytes
  // that read as UTF-8.
  for (const std::string utf8 : {"caf\xC3\xA9", "\xC3\x83\xC2\xA9", "plain", "\xE2\x82\xAC"}) {
    const std::string program = ProgramFromUtf8(utf8);
    for (store::TFileForm form : {store::TFileForm::EightBit, store::TFileForm::Utf8Marked}) {
      const std::string stored = store::ProgramToStored(program, form);
      EXPECT_EQ(store::StoredToProgram(stored), program) << utf8;
      EXPECT_TRUE(store::StoredReadsAs(stored, program)) << utf8;
    }
  }
}

}  // namespace
