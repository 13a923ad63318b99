/*
 * Pins down how stored text turns into integers and option flags, and how integers are written
 * back. The integer table sends each text through the bare conversion and through a document built
 * around it, so both routes have to give the same answer. The flag table goes one layer up,
 * reading a whole section into a fake host.
 */
#include <gtest/gtest.h>

#include <string>

#include "store/IniDocument.h"
#include "store/IniNumbers.h"
#include "store/StoreOps.h"
#include "store/FakeStoreHost.h"

namespace {

struct IntegerCase {
  std::string text;
  int expected;  // kDefault when the text does not convert
};
// No row expects this number as a real value, so a refused text cannot be mistaken for one that
// converted.
constexpr int kDefault = -777;

TEST(ValueForms, IntegersReadAsTheStoreReadsThem) {
  // Hexadecimal follows "$", or "0x" as the first two characters of a longer text. The sign comes
  // before the "$", so "-$10" is -16. Results have to fit 32 bits: "$80000000" is refused, yet
  // "-$80000000" is the lowest integer.
  const IntegerCase cases[] = {
      {"0", 0},
      {"1", 1},
      {"007", 7},
      {" +5", 5},
      {"\t 12", 12},
      {"-3", -3},
      {"-40", -40},
      {"0x1", 1},
      {"0X1f", 31},
      {"0x", kDefault},     // two characters: not turned into "$", and "x" follows the digit
      {" 0x1", kDefault},   // "0x" only at the very start
      {"-0x1", kDefault},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"+$a", 10},
      {"$", kDefault},
      {"0x$1", kDefault},
      {"0xg", kDefault},
      {"5x", kDefault},
      {"5 ", 5},            // blanks after the number, as hand edits leave
      {"-40 \t", -40},
      {" 1 ", 1},
      {"0x10 ", 16},
      {"5 x", kDefault},    // nothing else may follow the digits
      {"5 6", kDefault},
      {"1e3", kDefault},
      {"", kDefault},
      {"   ", kDefault},
      {"+", kDefault},
      {"-", kDefault},
      {"abc", kDefault},
      {"yes", kDefault},
      {"\xff\xfe", kDefault},
      {std::string("12\0", 3), kDefault},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", kDefault},
      {"99999999999", kDefault},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", kDefault},
      {"-$80000000", -2147483647 - 1},
      {std::string(5000, '9'), kDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::IniTextToInteger(c.text, kDefault), c.expected) << "text \"" << c.text << "\"";
    // The same through an INI file's read integer.
    store::TIniDocument ini("[s]\nk=" + c.text + "\n");
    EXPECT_EQ(ini.ReadInteger("s", "k", kDefault), c.expected) << "stored \"" << c.text << "\"";
  }
}

// The "0x" prefix is handled by IniTextToInteger alone; TryConvertInteger knows just the "$" form
// and reports a refusal by its return value.
TEST(ValueForms, TheCountConvertsWithoutTheHexStep) {
  int value = 5;
  EXPECT_FALSE(store::TryConvertInteger("0x1", value));
  EXPECT_TRUE(store::TryConvertInteger("$1", value));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(store::IniTextToInteger("0x1", 0), 1);
}

// Starting from an empty document, the first write makes the section, and the keys follow in the
// order written.
TEST(ValueForms, NumbersAreWrittenAsPlainDecimal) {
  store::TIniDocument ini;
  ini.WriteInteger("s", "a", -40);
  ini.WriteInteger("s", "b", 0);
  ini.WriteInteger("s", "c", 2147483647);
  EXPECT_EQ(ini.Text(), "[s]\r\na=-40\r\nb=0\r\nc=2147483647\r\n");
}

struct FlagCase {
  const char* stored;  // nullptr: the key is missing
  bool expected;
};

// A missing key and text that is no number give true, as a default of 1 would; a number other than
// 1 gives false.
TEST(ValueForms, FlagsAreTrueExactlyWhenTheyReadAsOne) {
  const FlagCase cases[] = {
      {"0", false}, {"2", false}, {"-1", false}, {"10", false},
      {"1", true},  {" 1", true}, {"", true},    {"yes", true},
      {"0x1", true}, {"$1", true}, {"01", true}, {nullptr, true},
  };
  for (const auto& c : cases) {
    // The same tail goes behind all three key names. For a missing key it turns "OnTop" into
    // "OnTop_unused=1", so the section exists but the key does not.
    std::string line = c.stored ? std::string("=") + c.stored + "\n" : std::string("_unused=1\n");
    store::TIniDocument ini("[Screen]\nOnTop" + line + "OnStart" + line + "ShowAllWhenAdd" + line);
    fakes::FakeStoreHost host;
    // Starting from the opposite value makes an option that was never set fail the case.
    host.onTop = host.onStart = host.showAllWhenAdd = !c.expected;
    store::ReadOptionsFrom(ini, host);
    const char* shown = c.stored ? c.stored : "<missing>";
    EXPECT_EQ(host.onTop, c.expected) << "OnTop " << shown;
    EXPECT_EQ(host.onStart, c.expected) << "OnStart " << shown;
    EXPECT_EQ(host.showAllWhenAdd, c.expected) << "ShowAllWhenAdd " << shown;
  }
}

}  // namespace
