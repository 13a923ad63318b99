#include "store/StoreOps.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "notes/NoteLink.h"
#include "notes/Tombstone.h"
#include "store/IniNumbers.h"
#include "store/KeptDocument.h"
#include "store/StorePath.h"
#include "store/StoreRefusal.h"
#include "store/StoredText.h"
#include "store/TextCodec.h"
#include "store/Utf8.h"

namespace store {
namespace {

constexpr const char* kBoot = "boot";
constexpr const char* kCount = "file";
constexpr const char* kScreen = "Screen";
constexpr int kDefaultNumber = 100;
// What any store may make, however small it is.
constexpr std::size_t kMinMade = 16 * 1024;

// The count converts without the "0x" step; anything else is no note at all.
int ReadCount(const IIniAccess& ini) {
  int count = 0;
  if (!TryConvertInteger(ini.ReadString(kBoot, kCount, "0"), count)) count = 0;
  return count;
}

bool ReadFlag(const IIniAccess& ini, const char* key) { return ini.ReadInteger(kScreen, key, 1) == 1; }

// The lines to store for a note: its displayed lines, each one longer than a
// read gives back cut into pieces that are not, so nothing is lost.
std::vector<std::string> StoredLines(const notes::INote& note) {
  const int count = std::max(note.LineCount(), 0);
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string line = note.Line(i);
    std::string_view rest = line;
    while (rest.size() > kMaxValueLength) {
      const std::string_view piece = FirstCharacters(rest, kMaxValueLength);
      if (piece.size() == rest.size()) break;
      lines.emplace_back(piece);
      rest.remove_prefix(piece.size());
    }
    if (rest.size() == line.size())
      lines.push_back(std::move(line));
    else
      lines.emplace_back(rest);
  }
  return lines;
}

// The store as it stands, for reading.
TIniFile TheStore() { return TIniFile(StorePath(), kStoreName); }

// Reads the store, and why it cannot be read or used (empty when it can).
std::unique_ptr<TIniDocument> ReadStore(std::string& problem) {
  auto document = TheStore().Load(&problem);
  if (problem.empty()) problem = UnusableBecause(*document);
  return document;
}

// Reads the store; a store that cannot be read or used is refused for the run.
std::unique_ptr<TIniDocument> LoadStore() {
  std::string problem;
  auto document = ReadStore(problem);
  if (!problem.empty()) RefuseStore(StorePath(), problem);
  return document;
}

// The notes the store's load is still to make: none from a store it refuses.
int NotesToLoad() {
  if (StoreRefusal()) return 0;
  std::string problem;
  const auto document = ReadStore(problem);
  return problem.empty() ? std::max(ReadCount(*document), 0) : 0;
}

// The document of the last full save and the file it went to.
TKeptDocument& LastSaved() {
  static TKeptDocument kept;
  return kept;
}

}  // namespace

TIniFile OpenStore() {
  if (const TRefusal* refusal = StoreRefusal()) return TIniFile(refusal->newFile);
  return TheStore();
}

std::string UnusableBecause(const TIniDocument& ini) {
  const int count = ReadCount(ini);
  if (count <= kMaxNotes) return {};
  return "it claims " + std::to_string(count) + " notes, more than the " + std::to_string(kMaxNotes) +
         " the program can show";
}

std::string RefusalText() {
  const TRefusal* refusal = StoreRefusal();
  if (!refusal) return {};
  return std::string(kStoreName) + " cannot be read: " + refusal->reason + ".\n\nIts notes are not shown, and " +
         kStoreName + " is left as it is. The notes of this session will be saved to " + refusal->newFile;
}

bool RoomForNote(const IStoreHost& host, bool loaded) {
  int notes = loaded ? 0 : NotesToLoad();
  notes::WalkNewestFirst(host.Head(), [&notes](notes::PNoteLink link) {
    if (!notes::IsTombstone(*link->Note)) ++notes;
  });
  return notes < kMaxNotes;
}

std::string NoRoomText() {
  return "No new note: " + std::string(kStoreName) + " keeps at most " + std::to_string(kMaxNotes) +
         " notes. Delete some to make room.";
}

std::string SavedElsewhereText() {
  const TRefusal* refusal = StoreRefusal();
  if (!refusal) return {};
  return "The notes of this session were saved to " + refusal->newFile + "; " + kStoreName +
         " was left as it was.";
}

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

namespace {

void AppendNumber(std::string& out, long long value) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;  // a long long always fits
  out.append(digits, end);
}

// The lines of a note's section as a save that finds them unchanged leaves
// them. False when the note's text is not stored exactly as it stands (a line
// to be cut, a line break in a line, or on Windows a byte of 8-bit text,
// which may be written in another form).
bool SectionAsSaved(const notes::INote& note, std::string& out) {
  out.clear();
  const int lines = std::max(note.LineCount(), 0);
  out += "line=";
  AppendNumber(out, lines);
  out += "\r\n";
  for (int i = 0; i < lines; ++i) {
    AppendNumber(out, i);
    out += '=';
    const std::size_t begin = out.size();
    note.AppendLine(i, out);
    const std::string_view line = std::string_view(out).substr(begin);
    if (line.size() > kMaxValueLength || std::memchr(line.data(), '\n', line.size()) ||
        std::memchr(line.data(), '\r', line.size()))
      return false;
    out += "\r\n";
  }
  const std::pair<const char*, int> numbers[] = {
      {"height=", note.Height()}, {"width=", note.Width()}, {"top=", note.Top()}, {"left=", note.Left()}};
  for (const auto& [key, value] : numbers) {
    out += key;
    AppendNumber(out, value);
    out += "\r\n";
  }
  return text::kProgramTextIsUtf8 || !text::HasHighBytes(out);
}

// A live note's keys in the section of its number. `scratch` is for the
// section's lines, kept from note to note.
void WriteNoteKeys(IIniAccess& ini, const notes::INote& note, long long number, std::string& scratch) {
  const std::string section = IntegerText(number);
  if (SectionAsSaved(note, scratch) && ini.SectionBeginsWith(section, scratch)) return;
  std::vector<std::string> stored = StoredLines(note);
  const int lines = static_cast<int>(stored.size());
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
  keys.push_back({"line", IntegerText(lines)});
  for (int i = 0; i < lines; ++i) {
    const std::size_t begin = i == 0 ? 0 : ends[static_cast<std::size_t>(i) - 1];
    keys.push_back({std::string_view(names).substr(begin, ends[static_cast<std::size_t>(i)] - begin),
                    std::move(stored[static_cast<std::size_t>(i)])});
  }
  keys.push_back({"height", IntegerText(note.Height())});
  keys.push_back({"width", IntegerText(note.Width())});
  keys.push_back({"top", IntegerText(note.Top())});
  keys.push_back({"left", IntegerText(note.Left())});
  ini.WriteStrings(section, keys);
}

}  // namespace

void SaveNoteTo(IIniAccess& ini, const notes::INote& note) {
  if (notes::IsTombstone(note)) return;
  // The count goes up before the note's keys are written.
  const long long number = static_cast<long long>(ReadCount(ini)) + 1;
  ini.WriteInteger(kBoot, kCount, number);
  std::string scratch;
  WriteNoteKeys(ini, note, number, scratch);
}

void ResetCountIn(IIniAccess& ini) { ini.WriteString(kBoot, kCount, "0"); }

void SaveAllTo(IIniAccess& ini, const IStoreHost& host) {
  TSectionStamps none;
  SaveAllTo(ini, host, none);
}

void SaveAllTo(IIniAccess& ini, const IStoreHost& host, TSectionStamps& stamps) {
  ResetCountIn(ini);
  std::size_t count = 0;
  std::string scratch;
  notes::WalkOldestFirst(host.Head(), [&](notes::PNoteLink link) {
    const notes::INote& note = *link->Note;
    if (notes::IsTombstone(note)) return;
    const std::uint64_t stamp = note.Stamp();
    // Writing a note's keys again over what they wrote changes nothing: a
    // section that holds this very stamp is left as it stands.
    if (count < stamps.size() && stamp != 0 && stamps[count] == stamp) {
      ++count;
      return;
    }
    WriteNoteKeys(ini, note, static_cast<long long>(count) + 1, scratch);
    if (count < stamps.size())
      stamps[count] = stamp;
    else
      stamps.push_back(stamp);
    ++count;
  });
  // The sections past the last note are stale: the next save writes over them.
  stamps.resize(count);
  // Once, after the notes: the same text as raising it before each one, as
  // SaveNoteTo does, without a changed value per note.
  if (count > 0) ini.WriteInteger(kBoot, kCount, static_cast<long long>(count));
  WriteOptionsTo(ini, host);
}

// Notes are made for the sections "1" up to the count, and in a note lines
// "0" up to its "line"; a missing section is a note of defaults and a missing
// key an empty line. Every note and every line made uses up one byte of the
// file's text, as each takes at least that much when stored, so that no
// store can make more of them than it could hold; a small file, edited by
// hand, may still claim a few thousand empty lines.
bool LoadAllFrom(const TIniDocument& ini, IStoreHost& host) {
  const int count = ReadCount(ini);
  if (count <= 0) return true;
  if (count > kMaxNotes) return false;
  std::size_t budget = std::max(ini.TextSize(), kMinMade);
  bool complete = true;
  for (int number = 1; number <= count; ++number) {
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
      std::size_t toMake = static_cast<std::size_t>(lineCount);
      if (toMake > budget) {
        toMake = budget;
        complete = false;
      }
      budget -= toMake;
      for (std::size_t i = 0; i < toMake; ++i) note.AddLine(ini.ReadString(section, std::to_string(i), ""));
    }
    note.SetHeight(ini.ReadInteger(section, "height", kDefaultNumber));
    note.SetWidth(ini.ReadInteger(section, "width", kDefaultNumber));
    note.SetTop(ini.ReadInteger(section, "top", kDefaultNumber));
    note.SetLeft(ini.ReadInteger(section, "left", kDefaultNumber));
    host.Visualizza(&note);
  }
  return complete;
}

void ReadOptions(IStoreHost& host) { ReadOptionsFrom(*LoadStore(), host); }

bool LoadAll(IStoreHost& host) {
  const auto document = LoadStore();
  if (StoreRefusal()) return false;
  return LoadAllFrom(*document, host);
}

void SaveAll(const IStoreHost& host) {
  TIniFile ini = OpenStore();
  // A save that fails leaves nothing kept: the next one reads the file.
  TSaved saved = LastSaved().Take(ini.FileName());
  bool same = false;
  saved.document = ini.LoadForUpdate(std::move(saved.document), &same);
  // A file parsed anew holds whatever another program wrote in its sections.
  if (!same) {
    saved.stamps.clear();
    saved.mostNotes = 0;
  }
  SaveAllTo(*saved.document, host, saved.stamps);
  ini.Save(*saved.document);
  LastSaved().Keep(ini.FileName(), std::move(saved));
}

}  // namespace store
