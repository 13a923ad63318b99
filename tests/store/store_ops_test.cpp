#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "notes/Tombstone.h"
#include "store/FakeStoreHost.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"
#include "store/StoreOps.h"
#include "store/StoreRefusal.h"
#include "store/TempStore.h"
#include "toolkit/Exceptions.h"

using fakes::FakeNote;
using fakes::FakeStoreHost;
using fakes::TempStore;

namespace {

using Lines = std::vector<std::string>;

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Loads the store into a fresh host and returns it.
std::unique_ptr<FakeStoreHost> Load() {
  auto host = std::make_unique<FakeStoreHost>();
  store::LoadAll(*host);
  return host;
}

void ExpectSameNote(const FakeNote& loaded, const FakeNote& saved, const std::string& what) {
  EXPECT_EQ(loaded.lines, saved.lines) << what;
  EXPECT_EQ(loaded.left, saved.left) << what;
  EXPECT_EQ(loaded.top, saved.top) << what;
  EXPECT_EQ(loaded.width, saved.width) << what;
  EXPECT_EQ(loaded.height, saved.height) << what;
}

TEST(StoreOptions, WithNoStoreTheyAreAllOnAndShowNotesIsLeftAlone) {
  TempStore dir;
  FakeStoreHost host;
  host.onTop = host.onStart = host.showAllWhenAdd = false;
  host.showNotes = false;
  store::ReadOptions(host);
  EXPECT_TRUE(host.onTop);
  EXPECT_TRUE(host.onStart);
  EXPECT_TRUE(host.showAllWhenAdd);
  EXPECT_FALSE(host.showNotes);  // "Visible" is not read; the main window sets it from OnStart
  EXPECT_FALSE(dir.Exists());    // reading makes no file
}

TEST(StoreRoundTrip, NotesComeBackAsTheyWereSaved) {
  const struct {
    const char* what;
    Lines lines;
  } cases[] = {
      {"empty note", {}},
      {"empty middle line", {"first line", "", "third line"}},
      {"only an empty line", {""}},
      {"empty lines at the end", {"a", "", ""}},
      {"blanks at both ends", {"  indented", "trailing  ", " both ", "\ttab\t"}},
      {"INI punctuation", {";not a comment", "=starts with equals", "a=b=c", "[x]", "[boot]", "line=99"}},
      {"quotes", {"\"whole line quoted\"", "'single'", "\"", "say \"hi\""}},
      {"non-ASCII text", {"\xc3\xa4\xc3\xb6\xc3\xbc \xc3\x9f", "\xe2\x82\xac\xc2\x81\xc3\xbe\xc3\xbf", "caf\xc3\xa9"}},
      {"a line of 1023 characters", {std::string(1023, 'w')}},
      {"a line of 1023 Cyrillic characters", {Repeat("\xd0\x96", 1023)}},
  };
  TempStore dir;
  FakeStoreHost saving;
  int place = 0;
  for (const auto& c : cases) {
    saving.Add(c.lines, 21 + place, 31 - 50 * place, 100 + place, 90 + place);
    ++place;
  }
  store::SaveAll(saving);

  auto loaded = Load();
  const auto in = loaded->OldestFirst();
  const auto out = saving.OldestFirst();
  ASSERT_EQ(in.size(), out.size());
  for (std::size_t i = 0; i < in.size(); ++i) ExpectSameNote(*in[i], *out[i], cases[i].what);
  EXPECT_TRUE(loaded->messages.empty());
}

TEST(StoreSave, TheFirstSaveWritesTheFileInItsKnownLayout) {
  TempStore dir;
  FakeStoreHost host;
  host.Add({"first line", "", "third line"}, 31, 31, 122, 92);
  host.Add({}, 41, 41, 122, 92);
  store::SaveAll(host);
  EXPECT_EQ(dir.Read(),
            "[boot]\r\n"
            "file=2\r\n"
            "[1]\r\n"
            "line=3\r\n"
            "0=first line\r\n"
            "1=\r\n"
            "2=third line\r\n"
            "height=92\r\n"
            "width=122\r\n"
            "top=31\r\n"
            "left=31\r\n"
            "[2]\r\n"
            "line=0\r\n"
            "height=92\r\n"
            "width=122\r\n"
            "top=41\r\n"
            "left=41\r\n"
            "[Screen]\r\n"
            "Visible=1\r\n"
            "OnStart=1\r\n"
            "OnTop=1\r\n"
            "ShowAllWhenAdd=1\r\n");
}

TEST(StoreSave, DeletedNotesAreLeftOutWithoutAGap) {
  TempStore dir;
  FakeStoreHost host;
  host.Add({"A"});
  host.Add({"B"}).caption = notes::kDeletedCaption;
  host.Add({"C"});
  host.Add({"D"}).caption = "<Deleted>";  // not exactly the tombstone's caption: live
  host.showNotes = false;
  host.onTop = false;
  store::SaveAll(host);

  store::TIniFile ini(dir.Path());
  EXPECT_EQ(ini.ReadString("boot", "file", ""), "3");
  EXPECT_EQ(ini.ReadString("1", "0", ""), "A");
  EXPECT_EQ(ini.ReadString("2", "0", ""), "C");
  EXPECT_EQ(ini.ReadString("3", "0", ""), "D");
  EXPECT_EQ(ini.ReadString("Screen", "Visible", ""), "0");
  EXPECT_EQ(ini.ReadString("Screen", "OnTop", ""), "0");
  EXPECT_EQ(ini.ReadString("Screen", "OnStart", ""), "1");
}

TEST(StoreSave, FiveNotesThenTwoKeepsTheStaleSectionsAndLoadsTwo) {
  TempStore dir;
  {
    FakeStoreHost five;
    for (int i = 1; i <= 5; ++i) five.Add({"note " + std::to_string(i)});
    store::SaveAll(five);
  }
  const std::string afterFive = dir.Read();
  {
    FakeStoreHost two;
    two.Add({"new 1"});
    two.Add({"new 2"});
    store::SaveAll(two);
  }
  const std::string afterTwo = dir.Read();
  // Sections 3 to 5 are byte for byte what the first save wrote.
  const std::size_t from = afterFive.find("[3]\r\n"), to = afterFive.find("[Screen]");
  ASSERT_NE(from, std::string::npos);
  EXPECT_NE(afterTwo.find(afterFive.substr(from, to - from)), std::string::npos);
  store::TIniFile ini(dir.Path());
  EXPECT_EQ(ini.ReadString("boot", "file", ""), "2");
  EXPECT_EQ(ini.ReadString("5", "0", ""), "note 5");

  auto loaded = Load();
  const auto notes = loaded->OldestFirst();
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0]->lines, Lines{"new 1"});
  EXPECT_EQ(notes[1]->lines, Lines{"new 2"});
}

TEST(StoreSave, SixLinesOverNineKeepTheOldKeysInPlaceAndLoadSix) {
  TempStore dir;
  {
    FakeStoreHost host;
    host.Add({"l0", "l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"});
    store::SaveAll(host);
  }
  {
    FakeStoreHost host;
    host.Add({"n0", "n1", "n2", "n3", "n4", "n5"});
    store::SaveAll(host);
  }
  EXPECT_EQ(dir.Read(),
            "[boot]\r\nfile=1\r\n"
            "[1]\r\nline=6\r\n0=n0\r\n1=n1\r\n2=n2\r\n3=n3\r\n4=n4\r\n5=n5\r\n6=l6\r\n7=l7\r\n8=l8\r\n"
            "height=92\r\nwidth=122\r\ntop=31\r\nleft=31\r\n"
            "[Screen]\r\nVisible=1\r\nOnStart=1\r\nOnTop=1\r\nShowAllWhenAdd=1\r\n");
  auto loaded = Load();
  ASSERT_EQ(loaded->OldestFirst().size(), 1u);
  EXPECT_EQ(loaded->OldestFirst()[0]->lines, (Lines{"n0", "n1", "n2", "n3", "n4", "n5"}));
}

// The atomic save must leave exactly the bytes that the shut-down's single
// writes, one file operation each, would have left.
TEST(StoreSave, TheAtomicSaveEqualsTheSingleWritesOneByOne) {
  const std::string starts[] = {
      "<missing>",
      "",
      // Left by an older run: LF line ends, comments, other people's keys,
      // names in other cases, duplicates, stale sections and line keys, no final line end.
      "; my notes\n[Boot]\nFILE=7\nextra=keep me\n\n[1]\nLINE=4\n0=old\n3=stale\n9=x\n"
      "[screen]\nontop=0\nColor=yellow\n[7]\n0=seven\n[1]\n0=duplicate\n[9]\nline=1\n[other]\nk=v",
      // The file another program's half-done save left: count past the last section.
      "[boot]\r\nfile=3\r\n[1]\r\nline=1\r\n0=a\r\nheight=5\r\n[2]\r\nline=2\r\n0=b\r\n",
  };
  for (const std::string& start : starts) {
    FakeStoreHost host;
    host.Add({"one", "", "three"}, -40, 10, 200, 150);
    host.Add({"gone"}).caption = notes::kDeletedCaption;
    host.Add({});
    host.Add({"x=y", "[1]", "  z  "}, 5, -5, 60, 70);
    host.showNotes = false;
    host.showAllWhenAdd = false;

    TempStore single;
    if (start != "<missing>") single.Write(start);
    store::TIniFile ini(single.Path(), "vimo.ini");
    store::ResetCountIn(ini);
    for (FakeNote* note : host.OldestFirst()) store::SaveNoteTo(ini, *note);
    store::WriteOptionsTo(ini, host);
    const std::string expected = single.Read();

    TempStore atomic;
    if (start != "<missing>") atomic.Write(start);
    store::SaveAll(host);
    EXPECT_EQ(atomic.Read(), expected) << "starting from:\n" << start;
    // Saving the same notes again changes nothing, though nothing is looked up one by one then.
    store::SaveAll(host);
    EXPECT_EQ(atomic.Read(), expected) << "saved twice, starting from:\n" << start;
  }
}

TEST(StoreSave, TheSingleOperationsWriteThroughTheFile) {
  TempStore dir;
  FakeStoreHost host;
  store::TIniFile file = store::OpenStore();
  FakeNote& gone = host.Add({"gone"});
  gone.caption = notes::kDeletedCaption;
  store::SaveNoteTo(file, gone);
  EXPECT_FALSE(dir.Exists());  // a tombstone reads and writes nothing

  dir.Write("[boot]\nfile=abc\n");
  store::SaveNoteTo(file, host.Add({"first"}));
  store::SaveNoteTo(file, host.Add({"second"}));
  store::WriteOptionsTo(file, host);
  EXPECT_EQ(dir.Read(),
            "[boot]\r\nfile=2\r\n"
            "[1]\r\nline=1\r\n0=first\r\nheight=92\r\nwidth=122\r\ntop=31\r\nleft=31\r\n"
            "[2]\r\nline=1\r\n0=second\r\nheight=92\r\nwidth=122\r\ntop=31\r\nleft=31\r\n"
            "[Screen]\r\nVisible=1\r\nOnStart=1\r\nOnTop=1\r\nShowAllWhenAdd=1\r\n");
  store::ResetCountIn(file);
  EXPECT_EQ(store::TIniFile(dir.Path()).ReadString("boot", "file", ""), "0");
}

TEST(StoreLoad, NotesLoadInTheStoredOrderSizeAndPlace) {
  TempStore dir;
  dir.Write(
      "[boot]\nfile=3\n"
      "[1]\nline=2\n0=oldest\n1=second line\nheight=50\nwidth=60\ntop=70\nleft=-40\n"
      "[2]\nline=1\n0=middle\nheight=1\nwidth=abc\ntop=-3\n"
      "[3]\nline=0\n0=not read\n");
  FakeStoreHost host;
  host.onTop = false;
  host.showNotes = true;
  EXPECT_TRUE(store::LoadAll(host));
  const auto notes = host.OldestFirst();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(host.Head()->Note, notes[2]);  // the newest stored note is the head
  EXPECT_EQ(notes[0]->lines, (Lines{"oldest", "second line"}));
  EXPECT_EQ(notes[0]->height, 50);
  EXPECT_EQ(notes[0]->width, 60);
  EXPECT_EQ(notes[0]->top, 70);
  EXPECT_EQ(notes[0]->left, -40);
  EXPECT_EQ(notes[1]->lines, Lines{"middle"});
  EXPECT_EQ(notes[1]->height, 1);
  EXPECT_EQ(notes[1]->width, 100);  // "abc" is no number
  EXPECT_EQ(notes[1]->top, -3);
  EXPECT_EQ(notes[1]->left, 100);  // missing
  EXPECT_TRUE(notes[2]->lines.empty());
  EXPECT_EQ(notes[2]->height, 100);
  for (FakeNote* note : notes) {
    EXPECT_FALSE(note->onTop);  // the display rules were applied
    EXPECT_TRUE(note->visible);
  }
  EXPECT_EQ(host.visualized, 3);
  EXPECT_TRUE(host.messages.empty());
}

TEST(StoreLoad, NotesLoadHiddenWhenTheyAreNotToBeShown) {
  TempStore dir;
  dir.Write("[boot]\nfile=2\n[1]\n[2]\n");
  FakeStoreHost host;
  host.showNotes = false;
  store::LoadAll(host);
  ASSERT_EQ(host.OldestFirst().size(), 2u);
  for (FakeNote* note : host.OldestFirst()) EXPECT_FALSE(note->visible);
}

TEST(StoreLoad, ACountThatIsNoPositiveNumberLoadsNoNote) {
  const char* counts[] = {nullptr, "", "abc", "-3", "0", "99999999999", "0x2", "2x"};
  for (const char* count : counts) {
    TempStore dir;
    std::string file = count ? std::string("[boot]\nfile=") + count + "\n" : std::string();
    dir.Write(file + "[1]\nline=1\n0=a\n[2]\nline=1\n0=b\n");
    auto loaded = Load();
    EXPECT_TRUE(loaded->OldestFirst().empty()) << (count ? count : "<missing>");
  }
  for (const char* count : {" 2", "+2", "$2", "002", "2 ", " 2\t"}) {
    TempStore dir;
    dir.Write(std::string("[boot]\nfile=") + count + "\n[1]\nline=1\n0=a\n[2]\nline=1\n0=b\n");
    EXPECT_EQ(Load()->OldestFirst().size(), 2u) << count;
  }
  TempStore none;
  EXPECT_TRUE(Load()->OldestFirst().empty());
}

TEST(StoreLoad, MissingPartsReadAsDefaultsUpToTheCounts) {
  TempStore dir;
  // Section 2 and line 1 are missing between stored ones; the count reaches
  // past the last section, and "line" past the last line key: the counts hold.
  dir.Write("[boot]\nfile=5\n[1]\nline=7\n0=a\n2=c\n3=\n[3]\nline=2\n0=x\n");
  auto loaded = Load();
  const auto notes = loaded->OldestFirst();
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_EQ(notes[0]->lines, (Lines{"a", "", "c", "", "", "", ""}));
  EXPECT_TRUE(notes[1]->lines.empty());
  EXPECT_EQ(notes[1]->left, 100);
  EXPECT_EQ(notes[1]->height, 100);
  EXPECT_EQ(notes[2]->lines, (Lines{"x", ""}));
  EXPECT_TRUE(notes[4]->lines.empty());
}

TEST(StoreLoad, ALineCountAboveTheLastKeyPresentMakesEveryLine) {
  TempStore dir;
  dir.Write("[boot]\nfile=1\n[1]\nline=50\n49=last\n");
  auto loaded = Load();
  ASSERT_EQ(loaded->OldestFirst().size(), 1u);
  const Lines& lines = loaded->OldestFirst()[0]->lines;
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[49], "last");
  EXPECT_EQ(lines[0], "");
}

TEST(StoreLoad, HugeCountsMakeNoMoreThanTheFileCouldHold) {
  const auto start = std::chrono::steady_clock::now();
  const std::string padding = "[pad]\n" + std::string(100000, ';') + "\n";
  for (const std::string& file : std::vector<std::string>{
           "[boot]\nfile=2\n[1]\nline=2000000000\n0=a\n5=f\n[2]\nline=2147483647\n",
           "[boot]\nfile=10000\n[10000]\nline=2147483647\n2147483646=x\n",
           "[boot]\nfile=2\n[1]\nline=2000000000\n0=a\n5=f\n" + padding,
       }) {
    // Every note and line made uses up a byte of the file, or of the 16384
    // that any store may make.
    TempStore dir;
    dir.Write(file);
    FakeStoreHost host;
    EXPECT_FALSE(store::LoadAll(host)) << file.substr(0, 60);
    std::size_t made = 0;
    for (FakeNote* note : host.OldestFirst()) made += 1 + note->lines.size();
    EXPECT_EQ(made, std::max<std::size_t>(file.size(), 16384)) << file.substr(0, 60);
    EXPECT_EQ(store::StoreRefusal(), nullptr) << file.substr(0, 60);
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
}

TEST(StoreLoad, ARegisterThatGivesNoNoteIsReportedAndThatNoteSkipped) {
  TempStore dir;
  dir.Write("[boot]\nfile=3\n[1]\nline=1\n0=a\n[2]\n[3]\n");
  FakeStoreHost host;
  host.refuseNotes = true;
  EXPECT_FALSE(store::LoadAll(host));
  EXPECT_EQ(host.messages, (std::vector<std::string>(3, "errore in carica")));
  EXPECT_EQ(host.Head(), nullptr);
  EXPECT_EQ(host.visualized, 0);
}

// Room for one more note: the live notes a save would write, with those a
// load still to come adds, stay under the most a store can be read back with.
TEST(StoreRoom, OneMoreNoteOnlyWhileTheNotesToSaveStayUnderTheLimit) {
  const std::string claims = "[boot]\nfile=";
  struct Case {
    const char* what;
    std::string stored;  // the store's bytes, or empty for no store
    int live;
    int deleted;
    bool loaded;
    bool room;
  };
  const Case cases[] = {
      {"one under the limit", "", store::kMaxNotes - 1, 0, true, true},
      {"at the limit", "", store::kMaxNotes, 0, true, false},
      {"deleted notes are not stored", "", store::kMaxNotes - 1, 3, true, true},
      {"a loaded store counts no more", claims + "10000\n", 0, 0, true, true},
      {"a store to load one under the limit", claims + "9999\n", 0, 0, false, true},
      {"a store to load and a note made before it", claims + "9999\n", 1, 0, false, false},
      {"a store to load at the limit", claims + "10000\n", 0, 0, false, false},
      {"a store past the limit loads no note", claims + "10001\n", 0, 0, false, true},
      {"a count that is no number loads no note", claims + "abc\n", 0, 0, false, true},
  };
  for (const Case& c : cases) {
    TempStore dir;
    if (!c.stored.empty()) dir.Write(c.stored);
    FakeStoreHost host;
    for (int i = 0; i < c.live + c.deleted; ++i) host.Add({});
    int toDelete = c.deleted;
    for (FakeNote* note : host.OldestFirst())
      if (toDelete-- > 0) note->caption = notes::kDeletedCaption;
    EXPECT_EQ(store::RoomForNote(host, c.loaded), c.room) << c.what;
  }
  EXPECT_EQ(store::NoRoomText(), "No new note: vimo.ini keeps at most 10000 notes. Delete some to make room.");
}

TEST(StoreRoom, AStoreAtTheLimitIsReadBackWhole) {
  for (const int count : {store::kMaxNotes - 1, store::kMaxNotes}) {
    TempStore dir;
    FakeStoreHost saved;
    for (int i = 0; i < count; ++i) saved.Add({std::to_string(i)});
    store::SaveAll(saved);
    FakeStoreHost loaded;
    EXPECT_TRUE(store::LoadAll(loaded)) << count;
    EXPECT_EQ(store::StoreRefusal(), nullptr) << count;
    const auto notes = loaded.OldestFirst();
    ASSERT_EQ(notes.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(notes.back()->lines, Lines{std::to_string(count - 1)});
  }
}

}  // namespace

namespace {

TEST(StoreRefused, EverySaveOfTheRunGoesBesideAStoreThatCannotBeUsed) {
  const std::string kinds[] = {
      "[boot]\r\nfile=10001\r\n[1]\r\nline=1\r\n0=kept\r\n",
      std::string("\xFF\xFE[\0b", 5),  // marked as UTF-16, and cut in the middle of a character
  };
  for (const std::string& stored : kinds) {
    TempStore dir;
    dir.Write(stored);
    FakeStoreHost host;
    store::ReadOptions(host);
    EXPECT_FALSE(store::LoadAll(host));
    EXPECT_EQ(host.Head(), nullptr);
    const store::TRefusal* refusal = store::StoreRefusal();
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->newFile.rfind(dir.Path() + ".new-", 0), 0u) << refusal->newFile;
    EXPECT_NE(store::RefusalText().find(refusal->newFile), std::string::npos);

    // Whichever save comes, whole or in single writes, the store stays as it is.
    host.Add({"one"});
    store::TIniFile file = store::OpenStore();
    store::SaveNoteTo(file, *host.Head()->Note);
    store::WriteOptionsTo(file, host);
    store::SaveAll(host);
    EXPECT_EQ(dir.Read(), stored);
    EXPECT_THROW(store::TIniFile(dir.Path()).WriteString("boot", "file", "0"), tk::EIniFileException);
    EXPECT_EQ(dir.Read(), stored);
    const std::string saved = TempStore::ReadFile(refusal->newFile);
    EXPECT_EQ(saved.rfind("[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=one\r\n", 0), 0u) << saved;
  }
}

// What a save of these notes writes over a file of these bytes, parsed afresh.
std::string SavedOver(const std::string& bytes, const FakeStoreHost& host) {
  store::TIniDocument document(bytes == "<missing>" ? std::string() : bytes);
  store::SaveAllTo(document, host);
  return document.Text();
}

// The same text in UTF-16 (little-endian) behind its mark; ASCII only.
std::string Utf16Le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// What a real note does at every change: it takes a new stamp.
FakeNote& Changed(FakeNote& note) {
  note.stamp = notes::NewStamp();
  return note;
}

// A save keeps the document it wrote and takes it up again while the file
// still holds its text, passing over the notes whose stamps it wrote: saves
// in a row must write what saves that parse the file and read every note
// each time would write, from a file of any form, with stamped notes and
// with notes that keep none, and around many notes deleted at once.
TEST(StoreSave, SavesInARowWriteWhatASaveFromTheFileWouldWrite) {
  const std::string starts[] = {
      "<missing>",
      "; kept\n[boot]\nfile=4\nextra=1\n[1]\nline=2\n0=old \xE9t\xE9\n1=b\nmine=x\n[4]\nline=1\n0=stale\n[Screen]\nColor=red\n",
      "\xEF\xBB\xBF[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=caf\xC3\xA9\r\n[Screen]\r\nOnTop=0\r\n",
      Utf16Le("[boot]\r\nfile=2\r\n[2]\r\nline=1\r\n0=two\r\nother=keep\r\n"),
  };
  // Each step a change the user makes: notes added, typed into, deleted, moved.
  const std::vector<std::function<void(FakeStoreHost&)>> steps = {
      [](FakeStoreHost& h) { Changed(h.Add({"one", "two"}, 1, 2, 3, 4)); },
      [](FakeStoreHost& h) { Changed(h.Add({"three", "na\xC3\xAFve \xE2\x82\xAC"})); },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[0]).lines[1] = "two, typed into"; },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[0]).lines.push_back("a line more"); },
      [](FakeStoreHost&) {},  // nothing changed
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[1]).top = 7; },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[1]).height = 70; },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[0]).caption = notes::kDeletedCaption; },
      [](FakeStoreHost& h) {
        Changed(*h.OldestFirst()[1]).left = 500;
        h.OldestFirst()[1]->lines = {"x"};
        h.onTop = false;
      },
      [](FakeStoreHost& h) { h.showNotes = false; },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[1]).caption = notes::kDeletedCaption; },
      [](FakeStoreHost& h) { Changed(h.Add({"after all were deleted"})); },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[2]).lines.push_back(Repeat("a line to be cut ", 100)); },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[2]).lines.push_back("8-bit caf\xE9"); },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[2]).width = 300; },
      [](FakeStoreHost&) {},
      [](FakeStoreHost& h) {
        for (int i = 0; i < 60; ++i) Changed(h.Add({"one of many", std::to_string(i)}, i, i));
      },
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[10]).lines[0] = "the eighth of many"; },
      // Many deleted at once: most sections that saves wrote are stale.
      [](FakeStoreHost& h) {
        for (int i = 3; i < 53; ++i) h.OldestFirst()[static_cast<std::size_t>(i)]->caption = notes::kDeletedCaption;
      },
      [](FakeStoreHost&) {},
      [](FakeStoreHost& h) { Changed(*h.OldestFirst()[60]).top = 9; },
      [](FakeStoreHost& h) { Changed(h.Add({"after many were deleted"})); },
      [](FakeStoreHost& h) {
        for (FakeNote* note : h.OldestFirst()) note->caption = notes::kDeletedCaption;
      },
  };
  for (const bool stamped : {true, false}) {
    for (const std::string& start : starts) {
      TempStore dir;
      if (start != "<missing>") dir.Write(start);
      FakeStoreHost host;
      for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i](host);
        if (!stamped)
          for (FakeNote* note : host.OldestFirst()) note->stamp = 0;
        const std::string expected = SavedOver(dir.Read(), host);
        store::SaveAll(host);
        ASSERT_EQ(dir.Read(), expected) << "step " << i << (stamped ? ", stamped" : "") << ", starting from:\n"
                                        << start;
      }
    }
  }
}

// A note is known by its stamp: while the file holds what the last save
// wrote, a note whose stamp that save wrote in its section is passed over
// without one of its lines being read, even one changed behind the stamp's back.
TEST(StoreSave, ANoteWhoseSectionHoldsItsStampIsPassedOverUnread) {
  struct CountingNote : FakeNote {
    mutable int reads = 0;
    std::string Line(int i) const override {
      ++reads;
      return FakeNote::Line(i);
    }
    void AppendLine(int i, std::string& out) const override {
      ++reads;
      FakeNote::AppendLine(i, out);
    }
  };
  TempStore dir;
  FakeStoreHost host;
  auto* counted = new CountingNote;
  Changed(host.Adopt(counted)).lines = {"as saved"};
  Changed(host.Add({"other"}));
  store::SaveAll(host);
  ASSERT_GT(counted->reads, 0);
  counted->reads = 0;
  counted->lines = {"changed without a new stamp"};
  Changed(*host.OldestFirst()[1]).lines = {"other, typed into"};
  store::SaveAll(host);
  EXPECT_EQ(counted->reads, 0);
  EXPECT_NE(dir.Read().find("0=as saved\r\n"), std::string::npos) << dir.Read();
  EXPECT_NE(dir.Read().find("0=other, typed into\r\n"), std::string::npos) << dir.Read();
  // With a new stamp it is read and written.
  Changed(*counted);
  store::SaveAll(host);
  EXPECT_GT(counted->reads, 0);
  EXPECT_NE(dir.Read().find("0=changed without a new stamp\r\n"), std::string::npos) << dir.Read();
}

// Many notes deleted at once leave the kept document parsed afresh from the
// text just written: the next save takes it up as the file's, and passes
// over a note left whose section holds its stamp, even one changed behind
// the stamp's back, in a file of any form.
TEST(StoreSave, AfterManyNotesWereDeletedTheNotesLeftAreStillKnownByTheirStamps) {
  const std::string starts[] = {"<missing>", "\xEF\xBB\xBF[Screen]\r\nColor=red\r\n", Utf16Le("[Screen]\r\nColor=red\r\n")};
  for (const std::string& start : starts) {
    TempStore dir;
    if (start != "<missing>") dir.Write(start);
    FakeStoreHost host;
    FakeNote& left = Changed(host.Add({"as saved"}));
    for (int i = 0; i < 100; ++i) {
      Changed(host.Add({"one of many"}));
      store::SaveAll(host);
    }
    for (FakeNote* note : host.OldestFirst())
      if (note != &left) note->caption = notes::kDeletedCaption;
    const std::string expected = SavedOver(dir.Read(), host);
    store::SaveAll(host);
    ASSERT_EQ(dir.Read(), expected) << start;
    left.lines = {"changed without a new stamp"};
    store::SaveAll(host);
    EXPECT_EQ(dir.Read(), expected) << start;
  }
}

// A line that a save stores differently from how it stands (cut into
// pieces, or with its line breaks made blanks) is never taken for the line
// in the file that spells it.
TEST(StoreSave, ALineStoredOtherwiseThanItStandsIsNeverTakenForTheFilesLine) {
  const std::string longLine = Repeat("x", 1500);
  const std::string numbers = "height=92\r\nwidth=122\r\ntop=31\r\nleft=31\r\n";
  struct Case {
    const char* what;
    std::string file;
    Lines lines;
    std::string stored;  // as it must stand in the file afterwards
  };
  const Case cases[] = {
      {"line breaks in a line, spelling the keys that stayed behind",
       "[boot]\r\nfile=1\r\n[1]\r\nline=6\r\n0=n0\r\n1=n1\r\n2=n2\r\n3=n3\r\n4=n4\r\n5=n5\r\n6=l6\r\n7=l7\r\n8=l8\r\n" +
           numbers,
       {"n0", "n1", "n2", "n3", "n4", "n5\r\n6=l6\r\n7=l7\r\n8=l8"}, "\r\n5=n5  6=l6  7=l7  8=l8\r\n"},
      {"a line longer than a value holds, whole in the file", "[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0=" + longLine + "\r\n" + numbers,
       {longLine}, "\r\nline=2\r\n0=" + Repeat("x", 1023) + "\r\nheight="},
  };
  for (const Case& c : cases) {
    TempStore dir;
    dir.Write(c.file);
    FakeStoreHost host;
    host.Add(c.lines);
    const std::string expected = SavedOver(c.file, host);
    store::SaveAll(host);
    EXPECT_EQ(dir.Read(), expected) << c.what;
    EXPECT_NE(dir.Read().find(c.stored), std::string::npos) << c.what << ":\n" << dir.Read();
  }
}

// Whatever another program did to the file since the last save, in whatever
// way and however soon, the next save starts from the file as it is now.
TEST(StoreSave, ASaveStartsFromWhatAnotherProgramWroteSinceTheLast) {
  struct Edit {
    const char* what;
    std::function<std::string(const std::string&)> edit;  // the file's bytes after it
    std::string kept;                                     // what the next save must keep
  };
  const auto replace = [](std::string bytes, const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const Edit edits[] = {
      {"a value changed in place, same size", [&](const std::string& b) { return replace(b, "Color=red", "Color=tan"); },
       "Color=tan"},
      {"a key added", [&](const std::string& b) { return replace(b, "Color=red", "Color=red\r\nSize=9"); }, "Size=9"},
      {"a stale section changed", [&](const std::string& b) { return replace(b, "0=stale", "0=other"); }, "0=other"},
      {"line ends turned to LF",
       [&](std::string b) {
         for (std::size_t at; (at = b.find("\r\n")) != std::string::npos;) b.erase(at, 1);
         return replace(b, "Color=red", "Color=lf");
       },
       "Color=lf"},
      {"marked as UTF-8", [](const std::string& b) { return "\xEF\xBB\xBF" + b; }, "\xEF\xBB\xBF[boot]"},
      {"turned into UTF-16", [](const std::string& b) { return Utf16Le(b); }, Utf16Le("Color=red").substr(2)},
      {"emptied", [](const std::string&) { return std::string(); }, "[boot]\r\nfile=1\r\n[1]\r\n"},
      // The note's own keys are the program's: its stamp no longer tells what the file holds.
      {"the note's line changed", [&](const std::string& b) { return replace(b, "0=note", "0=by hand"); },
       "0=note\r\n"},
      {"the note's place changed, same size", [&](const std::string& b) { return replace(b, "left=31", "left=99"); },
       "left=31\r\n"},
  };
  for (const Edit& e : edits) {
    TempStore dir;
    dir.Write("[boot]\r\nfile=2\r\n[2]\r\nline=1\r\n0=stale\r\n[Screen]\r\nColor=red\r\n");
    FakeStoreHost host;
    Changed(host.Add({"note"}));
    store::SaveAll(host);
    dir.Write(e.edit(dir.Read()));  // at once, in place
    const std::string expected = SavedOver(dir.Read(), host);
    store::SaveAll(host);
    EXPECT_EQ(dir.Read(), expected) << e.what;
    EXPECT_NE(dir.Read().find(e.kept), std::string::npos) << e.what;
  }
  // A store removed between saves is made anew.
  TempStore dir;
  FakeStoreHost host;
  host.Add({"note"});
  dir.Write("[Screen]\r\nColor=red\r\n");
  store::SaveAll(host);
  std::filesystem::remove(dir.Path());
  store::SaveAll(host);
  EXPECT_EQ(dir.Read(), SavedOver("", host));
}

}  // namespace
