// Store files as people and programs write them, one folder per kind under
// files/: the bytes in (store.ini), the notes and options they load as
// (notes.txt, in UTF-8), and the bytes a save without changes writes back
// (saved.ini; the same as store.ini when absent). A "-win32" file holds what
// the Windows build, whose text is the ANSI code page, loads or writes instead.
// Some kinds start from an empty store and a note the test makes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "store/FakeStoreHost.h"
#include "store/IniDocument.h"
#include "store/StoreOps.h"
#include "store/TextCodec.h"

using fakes::FakeNote;
using fakes::FakeStoreHost;

namespace {

const bool kWin32 = !store::text::kProgramTextIsUtf8;

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The build's own file of a kind when it has one, else the common one.
bool ReadFixture(const std::string& kind, const std::string& name, std::string& bytes) {
  const std::string folder = std::string(VIMO_STORE_FILES) + "/" + kind + "/";
  const std::size_t dot = name.rfind('.');
  if (kWin32 && ReadFile(folder + name.substr(0, dot) + "-win32" + name.substr(dot), bytes)) return true;
  return ReadFile(folder + name, bytes);
}

std::string Escaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == '\\') {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The notes and options as notes.txt writes them, in UTF-8.
std::string Dump(const FakeStoreHost& host) {
  std::string out;
  for (const FakeNote* note : host.OldestFirst()) {
    out += "note left=" + std::to_string(note->left) + " top=" + std::to_string(note->top) +
           " width=" + std::to_string(note->width) + " height=" + std::to_string(note->height) + "\n";
    // The program's text is UTF-8 itself but for Windows: what it holds, as it holds it.
    for (const std::string& line : note->lines)
      out += "  |" + Escaped(kWin32 ? store::text::Utf8FromProgram(line) : line) + "\n";
  }
  out += "options OnStart=" + std::to_string(host.onStart) + " OnTop=" + std::to_string(host.onTop) +
         " ShowAllWhenAdd=" + std::to_string(host.showAllWhenAdd) + "\n";
  return out;
}

// Each note's characters, whatever lines they stand on; a line break inside
// a line is stored as the blank it is shown as.
std::vector<std::string> Characters(const FakeStoreHost& host) {
  std::vector<std::string> out;
  for (const FakeNote* note : host.OldestFirst()) {
    std::string all;
    for (const std::string& line : note->lines) all += line;
    for (char& c : all)
      if (c == '\r' || c == '\n') c = ' ';
    out.push_back(all);
  }
  return out;
}

void Load(const store::TIniDocument& ini, FakeStoreHost& host) {
  store::ReadOptionsFrom(ini, host);
  host.showNotes = host.onStart;  // as the main window sets it
  store::LoadAllFrom(ini, host);
}

// A note of the given UTF-8 lines, as the program holds them.
std::function<void(FakeStoreHost&)> MakeNote(std::vector<std::string> utf8) {
  return [utf8](FakeStoreHost& host) {
    std::vector<std::string> lines;
    for (const std::string& line : utf8) lines.push_back(store::text::ProgramFromUtf8(line));
    host.Add(lines);
  };
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct Kind {
  const char* name;
  std::function<void(FakeStoreHost&)> change;  // before the save; none for most
  bool unusable = false;                       // the store is refused: no save at all
};

TEST(StoreFiles, EachKindLoadsItsNotesAndSavesBackWhatItRead) {
  const Kind kinds[] = {
      {"ascii-example", {}},
      {"utf8-marked", {}},
      {"cp1252", {}},
      {"utf8-cut", {}},
      {"cyrillic-wide", {}},
      {"utf16le-marked", {}},
      {"utf16be-marked", {}},
      {"linux-written", {}},
      {"huge-sizes", {}},
      {"blanks-around-numbers", {}},
      {"cr-only", {}},
      {"line-count-above-keys", {}},
      {"sections-missing", {}},
      {"count-over-limit", {}, true},
      {"long-line-split", MakeNote({Repeat("x", 1000) + Repeat("\xC3\xA9", 1500)})},
      {"lone-cr-written", MakeNote({"a\rb", "c\r\nd"})},
      {"edited-8bit", MakeNote({"na\xC3\xAFve \xE2\x82\xAC", "\xC3\x83\xC2\xA9 stays two characters"})},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::string in, expectedNotes, expectedSaved;
    const bool hasStore = ReadFixture(kind.name, "store.ini", in);
    store::TIniDocument ini(in);
    EXPECT_EQ(ini.Problem(), "");
    FakeStoreHost host;
    Load(ini, host);
    ASSERT_TRUE(ReadFixture(kind.name, "notes.txt", expectedNotes) || !hasStore);
    if (hasStore) {
      EXPECT_EQ(Dump(host), expectedNotes);
    }
    if (kind.unusable) {
      EXPECT_NE(store::UnusableBecause(ini), "");
      EXPECT_TRUE(host.OldestFirst().empty());
      continue;
    }
    EXPECT_EQ(store::UnusableBecause(ini), "");
    if (kind.change) kind.change(host);
    store::SaveAllTo(ini, host);
    const std::string saved = ini.Text();
    if (!ReadFixture(kind.name, "saved.ini", expectedSaved)) {
      ASSERT_TRUE(hasStore);
      expectedSaved = in;
    }
    EXPECT_EQ(saved, expectedSaved);
    // What was saved loads back as every note's characters.
    FakeStoreHost again;
    Load(store::TIniDocument(saved), again);
    EXPECT_EQ(Characters(again), Characters(host));
  }
}

}  // namespace
