#include "store/StoreOps.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <vector>

#include "notes/NoteLink.h"
#include "notes/Tombstone.h"
#include "store/IniNumbers.h"
#include "store/StorePath.h"

namespace store {
namespace {

constexpr const char* kBoot = "boot";
constexpr const char* kCount = "file";
constexpr const char* kScreen = "Screen";
constexpr int kDefaultNumber = 100;

// The count converts without the "0x" step; anything else is no note at all.
int ReadCount(const IIniAccess& ini) {
  int count = 0;
  if (!TryConvertInteger(ini.ReadString(kBoot, kCount, "0"), count)) count = 0;
  return count;
}

bool ReadFlag(const IIniAccess& ini, const char* key) { return ini.ReadInteger(kScreen, key, 1) == 1; }

// The highest plain number among `names` that lies in [low, high], or low - 1.
long long HighestNumber(const std::vector<std::string_view>& names, long long low, long long high) {
  long long highest = low - 1;
  for (std::string_view name : names) {
    long long value = 0;
    if (IsPlainNumber(name, value) && value >= low && value <= high) highest = std::max(highest, value);
  }
  return highest;
}

}  // namespace

TIniFile OpenStore() { return TIniFile(StorePath(), kStoreName); }

void ReadOptionsFrom(const IIniAccess& ini, IStoreHost& host) {
  host.SetOnStart(ReadFlag(ini, "OnStart"));
  host.SetOnTop(ReadFlag(ini, "OnTop"));
  host.SetShowAllWhenAdd(ReadFlag(ini, "ShowAllWhenAdd"));
}

void WriteOptionsTo(IIniAccess& ini, const IStoreHost& host) {
  ini.WriteInteger(kScreen, "Visible", host.ShowNotes() ? 1 : 0);
  ini.WriteInteger(kScreen, "OnStart", host.OnStart() ? 1 : 0);
  ini.WriteInteger(kScreen, "OnTop", host.OnTop() ? 1 : 0);
  ini.WriteInteger(kScreen, "ShowAllWhenAdd", host.ShowAllWhenAdd() ? 1 : 0);
}

void SaveNoteTo(IIniAccess& ini, const notes::INote& note) {
  if (notes::IsTombstone(note)) return;
  // The count goes up before the note's keys are written.
  const long long number = static_cast<long long>(ReadCount(ini)) + 1;
  ini.WriteInteger(kBoot, kCount, number);
  const int lines = std::max(note.LineCount(), 0);
  // The line keys' names, "0" to lines - 1, side by side in one text.
  std::string names;
  names.reserve(static_cast<std::size_t>(lines) * 6);
  std::vector<std::size_t> ends;
  ends.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, i);
    (void)error;  // an int always fits
    names.append(digits, end);
    ends.push_back(names.size());
  }
  std::vector<TKeyValue> keys;
  keys.reserve(static_cast<std::size_t>(lines) + 5);
  keys.push_back({"line", IntegerText(note.LineCount())});
  for (int i = 0; i < lines; ++i) {
    const std::size_t begin = i == 0 ? 0 : ends[static_cast<std::size_t>(i) - 1];
    keys.push_back({std::string_view(names).substr(begin, ends[static_cast<std::size_t>(i)] - begin), note.Line(i)});
  }
  keys.push_back({"height", IntegerText(note.Height())});
  keys.push_back({"width", IntegerText(note.Width())});
  keys.push_back({"top", IntegerText(note.Top())});
  keys.push_back({"left", IntegerText(note.Left())});
  ini.WriteStrings(IntegerText(number), keys);
}

void ResetCountIn(IIniAccess& ini) { ini.WriteString(kBoot, kCount, "0"); }

void SaveAllTo(IIniAccess& ini, const IStoreHost& host) {
  ResetCountIn(ini);
  notes::WalkOldestFirst(host.Head(), [&](notes::PNoteLink link) { SaveNoteTo(ini, *link->Note); });
  WriteOptionsTo(ini, host);
}

// Notes are made for the sections "1" up to the highest one present that the
// count covers; a missing section between them is a note of defaults, and
// sections beyond the last present one make no note. In a note, lines are made
// from "0" up to the highest line key present below "line"; a missing key
// between them is an empty line. Every note and every line made uses up one
// line of the file, so that no store can make more of them than it has lines.
bool LoadAllFrom(const TIniDocument& ini, IStoreHost& host) {
  const int count = ReadCount(ini);
  if (count <= 0) return true;
  const long long lastNote = HighestNumber(ini.SectionNames(), 1, count);
  std::size_t budget = ini.LineCount();
  bool complete = true;
  for (long long number = 1; number <= lastNote; ++number) {
    if (budget == 0) return false;
    --budget;
    const notes::PNoteLink before = host.Head();
    host.NewPost();
    const notes::PNoteLink head = host.Head();
    if (!head || head == before) {
      // The register gave no new note: this one cannot be loaded, and its
      // section is left unread for the others.
      host.ShowMessage("errore in carica");
      complete = false;
      continue;
    }
    notes::INote& note = *head->Note;
    const std::string section = IntegerText(number);
    const int lineCount = ini.ReadInteger(section, "line", 0);
    if (lineCount > 0) {
      long long toMake = HighestNumber(ini.KeyNames(section), 0, lineCount - 1) + 1;
      if (static_cast<unsigned long long>(toMake) > budget) {
        toMake = static_cast<long long>(budget);
        complete = false;
      }
      budget -= static_cast<std::size_t>(toMake);
      for (long long i = 0; i < toMake; ++i) note.AddLine(ini.ReadString(section, IntegerText(i), ""));
    }
    note.SetHeight(ini.ReadInteger(section, "height", kDefaultNumber));
    note.SetWidth(ini.ReadInteger(section, "width", kDefaultNumber));
    note.SetTop(ini.ReadInteger(section, "top", kDefaultNumber));
    note.SetLeft(ini.ReadInteger(section, "left", kDefaultNumber));
    host.Visualizza(&note);
  }
  return complete;
}

void ReadOptions(IStoreHost& host) { ReadOptionsFrom(*OpenStore().Load(), host); }

void WriteOptions(const IStoreHost& host) {
  TIniFile ini = OpenStore();
  auto document = ini.LoadForUpdate();
  WriteOptionsTo(*document, host);
  ini.Save(*document);
}

bool LoadAll(IStoreHost& host) { return LoadAllFrom(*OpenStore().Load(), host); }

void SaveNote(const notes::INote& note) {
  if (notes::IsTombstone(note)) return;  // nothing is read or written
  TIniFile ini = OpenStore();
  auto document = ini.LoadForUpdate();
  SaveNoteTo(*document, note);
  ini.Save(*document);
}

void ResetCount() { OpenStore().WriteString(kBoot, kCount, "0"); }

void SaveAll(const IStoreHost& host) {
  TIniFile ini = OpenStore();
  auto document = ini.LoadForUpdate();
  SaveAllTo(*document, host);
  ini.Save(*document);
}

}  // namespace store
