/*
 * Exercises TIniDocument in memory, with no file on disk: each test parses a string, reads or
 * writes keys, and compares single values or the whole result of Text() with what is expected. The
 * rules checked together are that names match in any case, that the first of duplicate sections or
 * keys is the one read and written, and that Text() ends its lines in CRLF whatever the input
 * used. Written text is parsed again to show that the stored form gives the same values. Documents
 * are built anew for each case, because reads and writes change the state of the one they work on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "store/IniDocument.h"
#include "store/TextCodec.h"

using store::TIniDocument;

namespace {

// "ä" as the program holds it: UTF-8, or the ANSI code page on Windows.
const std::string kProgramA = store::text::kProgramTextIsUtf8 ? "\xC3\xA4" : "\xE4";

// The file is a std::string, not a C string, so that a case can hold a NUL: the "NUL bytes" case
// passes its length, 10, or the text would end after "k=x".
struct ReadCase {
  const char* what;
  std::string file;
  std::string section, key;
  std::string expected;  // "<default>" when the default comes back
};

// The default is a text that no case stores, which tells a key with an empty value (reads as "")
// from a key that is not found (reads as "<default>").
TEST(IniDocument, ReadsValuesAsTheyStandInTheFile) {
  const ReadCase cases[] = {
      {"LF", "[a]\nk=v\n", "a", "k", "v"},
      {"CRLF", "[a]\r\nk=v\r\n", "a", "k", "v"},
      {"no final line end", "[a]\r\nk=v", "a", "k", "v"},
      {"mixed ends and blank lines", "\n\n[a]\r\n\r\nx=1\n\nk=v\r\n\n", "a", "k", "v"},
      {"section in any case", "[Screen]\nOnTop=0\n", "screen", "ONTOP", "0"},
      {"blanks around names", "  [ a ]  \n  k  = v\n", "a", "k", " v"},
      {"value after the first =", "[a]\nk= a = b \n", "a", "k", " a = b "},
      {"quotes stay", "[a]\nk=\"quoted\"\n", "a", "k", "\"quoted\""},
      {"empty value", "[a]\nk=\n", "a", "k", ""},
      {"first duplicate key", "[a]\nk=first\nk=second\n", "a", "k", "first"},
      {"first duplicate section", "[a]\nk=first\n[b]\n[A]\nk=second\nz=only\n", "a", "k", "first"},
      {"keys of a later duplicate are not read", "[a]\nk=1\n[a]\nz=2\n", "a", "z", "<default>"},
      {"8-bit bytes, as the program's text", "[a]\nk=\xe4\xf6\xfc\xdf\xff\n", "a", "k",
       store::text::kProgramTextIsUtf8 ? "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xBF" : "\xe4\xf6\xfc\xdf\xff"},
      {"NUL bytes", std::string("[a]\nk=x\0y\n", 10), "a", "k", std::string("x\0y", 3)},
      {"a lone CR ends a line", "[a]\nk=x\ry=z\n", "a", "y", "z"},
      {"CR-only line ends", "[a]\rk=v\r[b]\rk=w\r", "b", "k", "w"},
      {"key before any section", "k=v\n[a]\n", "a", "k", "<default>"},
      {"no closing bracket", "[a\nk=v\n", "a", "k", "<default>"},
      {"comment line", "[a]\n;k=v\n", "a", "k", "<default>"},
      {"missing section", "[a]\nk=v\n", "b", "k", "<default>"},
      {"missing key", "[a]\nk=v\n", "a", "j", "<default>"},
      {"empty file", "", "a", "k", "<default>"},
      {"section named like a value", "[a]\nk=[b]\n[b]\nk=v\n", "b", "k", "v"},
      {"a bracket after = is part of a key line", "[a]\n[k=v]\n", "a", "[k", "v]"},
  };
  for (const auto& c : cases) {
    TIniDocument ini(c.file);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.what;
  }
}

// The writes of a case go in order into one document, so a later one meets the lines an earlier
// one left: in the comments case, y is added after the x line just rewritten.
struct WriteCase {
  const char* what;
  std::string before;
  std::vector<std::vector<std::string>> writes;  // section, key, value
  std::string after;
};

// Whole texts are compared, so a lost comment, a moved key or a changed spelling fails as surely
// as a wrong value. Input with LF ends still comes out with CRLF, even on lines no write touched.
TEST(IniDocument, WritesChangeOneKeyAndKeepEverythingElse) {
  const WriteCase cases[] = {
      {"new file", "", {{"a", "k", "v"}}, "[a]\r\nk=v\r\n"},
      {"in place, spelling kept", "[A]\nKey=1\nother=2\n", {{"a", "key", "9"}}, "[A]\r\nKey=9\r\nother=2\r\n"},
      {"new key after the section's last key",
       "[a]\nx=1\n\n[b]\ny=2\n",
       {{"a", "z", "3"}},
       "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
      {"new section at the end", "[a]\nx=1", {{"b", "y", "2"}}, "[a]\r\nx=1\r\n[b]\r\ny=2\r\n"},
      {"empty value keeps the key", "[a]\nk=v\n", {{"a", "k", ""}}, "[a]\r\nk=\r\n"},
      {"first duplicate is written", "[a]\nk=1\nk=2\n", {{"a", "k", "3"}}, "[a]\r\nk=3\r\nk=2\r\n"},
      {"comments, junk and keys of no section stay",
       "; note\nstray=1\n[a]\njunk line\nx=1\n",
       {{"a", "x", "2"}, {"a", "y", "3"}},
       "; note\r\nstray=1\r\n[a]\r\njunk line\r\nx=2\r\ny=3\r\n"},
      {"value is written unchanged", "", {{"a", "k", " ;=[x] \"q\" " + kProgramA + " "}},
       "[a]\r\nk= ;=[x] \"q\" " + kProgramA + " \r\n"},
      {"a line break in a value cannot open a section", "", {{"a", "k", "x\n[boot]"}}, "[a]\r\nk=x [boot]\r\n"},
      {"the same value leaves the line as it was", "[a]\n k = v\n", {{"a", "k", " v"}}, "[a]\r\n k = v\r\n"},
      {"in place keeps blanks before =", "[a]\n k = v\n", {{"a", "k", "w"}}, "[a]\r\n k =w\r\n"},
      {"a value cannot turn its key line into a section", "[a]\n[k=1\n", {{"a", "[k", "]"}}, "[a]\r\n[k=]\r\n"},
  };
  for (const auto& c : cases) {
    TIniDocument ini(c.before);
    for (const auto& w : c.writes) ini.WriteString(w[0], w[1], w[2]);
    EXPECT_EQ(ini.Text(), c.after) << c.what;
    // What was written reads back, through the text that will be stored.
    TIniDocument again(ini.Text());
    // Reading back starts after the last write, so the writes of one case must name different
    // keys; an earlier value of the same key would no longer be there.
    for (const auto& w : c.writes) {
      std::string flat = w[2];
      for (char& ch : flat)
        if (ch == '\n') ch = ' ';
      EXPECT_EQ(again.ReadString(w[0], w[1], "<default>"), flat) << c.what;
    }
  }
}

// The one-by-one writes serve as the reference, so no expected texts are spelled out: whatever the
// starting file, the batch must put each key where single writes would. The files vary what could
// mislead a batch: keys out of order, duplicates, stale keys, an empty section, and no section at
// all.
TEST(IniDocument, WritingSeveralKeysAtOnceEqualsWritingThemOneByOne) {
  using Pairs = std::vector<store::TKeyValue>;
  const std::string files[] = {
      "",
      "[s]\nline=2\n0=a\n1=b\nheight=1\n",
      "[s]\nLINE=2\n; comment\n0=a\n\n1=b\n",
      "[s]\n0=a\nline=2\n1=b\n",                  // out of order
      "[s]\nline=2\n0=a\n0=shadow\n1=b\n",         // a duplicate between them
      "[s]\nline=9\n0=a\n1=b\n2=stale\nheight=7\n",  // stale keys in the way
      "[s]\n[t]\nline=1\n",
      "[t]\nline=1\n[s]\nline=1\n[s]\n0=second section\n",
  };
  // The names differ from each other. "y\nz" takes a line break through the batch, and "left" an
  // empty value.
  const Pairs pairs = {{"line", "2"}, {"0", "x"}, {"1", "y\nz"}, {"height", "5"}, {"left", ""}};
  for (const std::string& file : files) {
    TIniDocument together(file), apart(file);
    together.WriteStrings("s", pairs);
    for (const auto& p : pairs) apart.WriteString("s", p.key, p.value);
    EXPECT_EQ(together.Text(), apart.Text()) << "starting from:\n" << file;
  }
}

TEST(IniDocument, LongValuesReadAsTheirFirst1023Characters) {
  std::string value;
  // The letters run in a cycle of 26, so a cut at the wrong place or a shifted start gives a
  // different text, not just a different length. All are ASCII, so characters and bytes count the
  // same here.
  for (int i = 0; i < 1500; ++i) value += static_cast<char>('a' + i % 26);
  TIniDocument ini("[1]\n0=" + value + "\n");
  EXPECT_EQ(ini.ReadString("1", "0", ""), value.substr(0, 1023));
  EXPECT_EQ(ini.ReadString("1", "0", "").size(), 1023u);
  // Only the reading cuts: the file keeps the whole value.
  EXPECT_NE(ini.Text().find(value), std::string::npos);
}

TEST(IniDocument, HugeAndBrokenFilesParseInLinearTime) {
  const std::string line(8 << 20, 'x');  // one line of 8 MB, no line end
  const std::string junk = [] {
    std::string s;
    // A fixed seed and unsigned arithmetic, which wraps, give the same 2 MB of bytes on every run,
    // so a failure can be repeated.
    unsigned x = 12345;
    for (int i = 0; i < (2 << 20); ++i) {
      x = x * 1103515245 + 12345;
      s += static_cast<char>(x >> 16);
    }
    return s;
  }();
  // Keys are appended, not "k" + std::to_string(i): GCC 12 at -O3 warns
  // falsely about the latter (-Wrestrict, in char_traits.h).
  const std::string manyLines = [] {
    std::string s = "[a]\n";
    for (int i = 0; i < 300000; ++i) s.append("k").append(std::to_string(i)).append("=").append(std::to_string(i)).append("\n");
    return s;
  }();
  // The clock starts once the inputs are built, so only work on the documents is timed.
  const auto start = std::chrono::steady_clock::now();
  {
    TIniDocument ini(line);
    EXPECT_EQ(ini.ReadString("a", "k", "d"), "d");
    EXPECT_EQ(ini.Text(), line + "\r\n");
  }
  {
    TIniDocument ini("[a]\nk=" + line);
    EXPECT_EQ(ini.ReadString("a", "k", "").size(), 1023u);
  }
  {
    TIniDocument ini(junk);
    const std::string text = ini.Text();
    TIniDocument again(text);
    EXPECT_EQ(again.Text(), text);  // stable from the first rewrite on
  }
  {
    TIniDocument ini(manyLines);
    // Every seventh key is rewritten in place, which adds no line; the next loop appends 1000 new
    // keys to the same section. That makes 300000 + 1000 = 301000 names. k299997 is not a multiple
    // of 7 and keeps its value.
    for (int i = 0; i < 300000; i += 7) ini.WriteString("a", std::string("k").append(std::to_string(i)), "w");
    for (int i = 0; i < 1000; ++i) ini.WriteString("a", std::string("new").append(std::to_string(i)), "n");
    EXPECT_EQ(ini.ReadString("a", "k299997", ""), "299997");
    EXPECT_EQ(ini.ReadString("a", "k299999", ""), "w");  // 299999 = 7 * 42857
    EXPECT_EQ(ini.KeyNames("a").size(), 301000u);
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 10.0);  // quadratic work here would take minutes
}

// Left out are the key before any section, the second 0 and the second [1] with its key 5, since
// reads do not reach them. LineCount still counts all 8 lines, and the final line end does not add
// a ninth.
TEST(IniDocument, ListsTheNamesThatReadsReach) {
  TIniDocument ini("k=v\n[1]\n0=a\n0=b\nLine=2\n[2]\n[1]\n5=x\n");
  const std::vector<std::string_view> sections = ini.SectionNames();
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0], "1");
  EXPECT_EQ(sections[1], "2");
  const std::vector<std::string_view> keys = ini.KeyNames("1");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], "0");
  EXPECT_EQ(keys[1], "Line");
  EXPECT_EQ(ini.LineCount(), 8u);
}

// What a save may pass over: only a section still as it was read.
TEST(IniDocument, TellsWhetherASectionBeginsWithTheseLines) {
  struct Case {
    const char* what;
    std::string file;
    std::string section, lines;
    bool begins;
  };
  // The comparison is byte for byte, so case and line ends matter, and it stops at the section's
  // end: "k=1\r\n[b]\r\n" does stand in the file, but its second line is the next section's
  // header.
  const Case cases[] = {
      {"the section's first lines", "[a]\r\nk=1\r\nj=2\r\n[b]\r\n", "a", "k=1\r\n", true},
      {"all of them", "[a]\r\nk=1\r\nj=2\r\n[b]\r\n", "a", "k=1\r\nj=2\r\n", true},
      {"past the section", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n", "a", "k=1\r\n[b]\r\n", false},
      {"another value", "[a]\r\nk=1\r\n", "a", "k=2\r\n", false},
      {"the name in another case", "[a]\r\nk=1\r\n", "a", "K=1\r\n", false},
      {"LF line ends", "[a]\nk=1\n", "a", "k=1\r\n", false},
      {"the first of duplicate sections", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "a", "k=1\r\n", true},
      {"a later duplicate", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n", "a", "k=2\r\n", false},
      {"no such section", "[a]\r\nk=1\r\n", "b", "k=1\r\n", false},
  };
  for (const Case& c : cases) {
    TIniDocument ini(c.file);
    EXPECT_EQ(ini.SectionBeginsWith(c.section, c.lines), c.begins) << c.what;
  }
  // Once a read has taken the section apart, it is not told any more.
  TIniDocument read("[a]\r\nk=1\r\n");
  EXPECT_EQ(read.ReadString("a", "k", ""), "1");
  EXPECT_FALSE(read.SectionBeginsWith("a", "k=1\r\n"));
}

}  // namespace
