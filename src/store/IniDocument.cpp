#include "store/IniDocument.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include "store/StoredText.h"

namespace store {
namespace {

// No line, no section, no slot: the index that stands for none.
constexpr std::uint32_t kNone = UINT32_MAX;
// Sizes and positions are kept in 32 bits; no store comes near this.
constexpr std::size_t kMaxText = std::size_t{1} << 30;
// A section of up to this many lines is searched line by line; a longer one
// gets a table of its keys.
constexpr std::uint32_t kScanLimit = 48;
constexpr std::string_view kLineEnd = "\r\n";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::uint32_t NameHash(std::string_view s) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  // FNV leaves the low bits poorly mixed, and the tables index by them.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next line off `rest`: up to a "\r\n", a '\n' or a lone '\r',
// without it. `ended` tells whether it ended in "\r\n", as written.
std::string_view NextLine(std::string_view& rest, bool& ended) {
  const char* begin = rest.data();
  const void* lf = std::memchr(begin, '\n', rest.size());
  std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest.size();
  if (const void* cr = std::memchr(begin, '\r', end)) end = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
  const std::string_view line = rest.substr(0, end);
  ended = end + 1 < rest.size() && rest[end] == '\r' && rest[end + 1] == '\n';
  rest.remove_prefix(end == rest.size() ? end : end + (ended ? 2 : 1));
  return line;
}

// A line whose first non-blank character is '[' opens a section when a ']'
// follows before any '=': a ']' after an '=' belongs to a value, so no write,
// which only changes what follows a key's '=', can turn a key line into a
// section. Gives the section's name.
bool IsHeader(std::string_view line, std::string_view& name) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() != '[') return false;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || close > line.find('=')) return false;
  name = Trim(line.substr(1, close - 1));
  return true;
}

// Text written during the document's life; views into it stay valid.
class Arena {
 public:
  std::string_view Join(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (auto p : parts) size += p.size();
    char* out = Allocate(size);
    char* at = out;
    for (auto p : parts) {
      if (!p.empty()) std::memcpy(at, p.data(), p.size());
      at += p.size();
    }
    return {out, size};
  }
  std::size_t Size() const { return size_; }

  static constexpr std::size_t kBlock = 16 * 1024;
  char* Allocate(std::size_t size) {
    size_ += size;
    if (size > kBlock / 4) {
      blocks_.push_back(std::make_unique<char[]>(size ? size : 1));
      return blocks_.back().get();
    }
    if (size > left_) {
      blocks_.push_back(std::make_unique<char[]>(kBlock));
      next_ = blocks_.back().get();
      left_ = kBlock;
    }
    char* out = next_;
    next_ += size;
    left_ -= size;
    return out;
  }

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t size_ = 0;
};

// Names to numbers, without regard to ASCII case; the first name put in stays.
// Open addressing in one array.
class NameTable {
 public:
  // `nameOf(value)` gives the name stored for a value.
  template <class NameOf>
  std::uint32_t Find(std::uint32_t hash, std::string_view name, NameOf&& nameOf) const {
    if (slots_.empty()) return kNone;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.value == kNone) return kNone;
      if (slot.hash == hash && SameName(nameOf(slot.value), name)) return slot.value;
    }
  }

  // False when the name was there already.
  template <class NameOf>
  bool Insert(std::uint32_t hash, std::string_view name, std::uint32_t value, NameOf&& nameOf) {
    if ((used_ + 1) * 2 > slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.value == kNone) {
        slot = Slot{hash, value};
        ++used_;
        return true;
      }
      if (slot.hash == hash && SameName(nameOf(slot.value), name)) return false;
    }
  }

  void Reserve(std::size_t names) {
    std::size_t size = 16;
    while (size < names * 2) size *= 2;
    if (size > slots_.size()) Grow(size);
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t value = kNone;
  };
  void Grow(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(slots_);
    mask_ = size - 1;
    for (const Slot& slot : old) {
      if (slot.value == kNone) continue;
      std::size_t i = slot.hash & mask_;
      while (slots_[i].value != kNone) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

enum class LineKind : std::uint8_t {
  Key,     // a line with an '=' in a section that was looked into
  Other,   // a blank line, a comment or junk in a section that was looked into
  Header,  // a section's "[name]" line
  Block,   // lines as they stand in the file, with their line ends, that nothing looked into
};

// One line of the file, or a block of lines; chained in file order.
struct Line {
  const char* data;
  std::uint32_t size;
  std::uint32_t next;
  LineKind kind;
  // A block whose line ends are all "\r\n" is written as it stands.
  bool crlf = true;
  // A key line: an earlier line of its section has the same key.
  bool shadowed = false;
  // A key line: where its first '=' is, and the hash of its name once its
  // section was looked into.
  std::uint32_t equals = 0;
  std::uint32_t hash = 0;

  std::string_view Text() const { return {data, size}; }
  bool IsKey() const { return kind == LineKind::Key; }
  bool IsHeader() const { return kind == LineKind::Header; }
  std::string_view KeyName() const { return Trim(Text().substr(0, equals)); }
  std::string_view Value() const { return Text().substr(equals + 1); }
};

struct Section {
  std::string_view name;
  std::uint32_t header = kNone;   // its "[name]" line
  // Its lines as one block until something needs them one by one: a save that
  // finds a note's keys unchanged never takes them apart.
  std::uint32_t block = kNone;
  std::uint32_t lastKey = kNone;  // once taken apart: a new key goes after this line, the last key or the header
  // Looking into a section the first time hashes its key names, so that
  // sections nobody reads cost nothing.
  bool prepared = false;
  std::uint32_t lineCount = 0;  // after the header, once prepared
  // Writes mostly follow the order of a section's keys: the line after the
  // last one found is tried first.
  std::uint32_t hint = kNone;
  // The first of duplicate keys, for a long section only: most sections
  // never need one, and a document holds a record for every section.
  std::unique_ptr<NameTable> keys;
};

}  // namespace

struct TIniDocument::Impl {
  TFileForm form = TFileForm::EightBit;
  std::string problem;
  std::string source;
  std::size_t lineCount = 0;  // of the file, and of the lines added
  Arena arena;
  std::vector<Line> lines;
  std::uint32_t first = kNone, last = kNone;
  std::vector<Section> sections;
  NameTable sectionIndex;           // the first of duplicate sections
  std::uint32_t lastFound = kNone;  // writes come in runs on one section
  std::size_t parsedLines = 0;      // the records the parse made; later ones came with writes

  auto SectionName() const {
    return [this](std::uint32_t s) { return sections[s].name; };
  }
  auto KeyNameOf() const {
    return [this](std::uint32_t line) { return lines[line].KeyName(); };
  }

  std::uint32_t FindSection(std::string_view name) {
    if (lastFound != kNone && SameName(sections[lastFound].name, name)) return lastFound;
    std::uint32_t found = sectionIndex.Find(NameHash(name), name, SectionName());
    if (found != kNone) lastFound = found;
    return found;
  }

  // The lines after a section's header, up to the next section.
  template <class Visit>
  void ForEachLine(const Section& s, Visit&& visit) {
    for (std::uint32_t i = lines[s.header].next; i != kNone && !lines[i].IsHeader(); i = lines[i].next) visit(i);
  }

  void MakeKeyTable(Section& s) {
    s.keys = std::make_unique<NameTable>();
    s.keys->Reserve(s.lineCount);
    ForEachLine(s, [&](std::uint32_t i) {
      Line& l = lines[i];
      if (l.IsKey() && !s.keys->Insert(l.hash, l.KeyName(), i, KeyNameOf())) l.shadowed = true;
    });
  }

  // Puts a section's lines together again as one block, as a parse of its
  // text would give them.
  void Reblock(Section& s) {
    if (s.block != kNone) return;
    std::size_t size = 0;
    std::uint32_t end = s.header;
    for (std::uint32_t i = lines[s.header].next; i != kNone && !lines[i].IsHeader(); i = lines[i].next) {
      size += lines[i].size + kLineEnd.size();
      end = i;
    }
    if (end == s.header) return;
    char* const text = arena.Allocate(size);
    char* at = text;
    for (std::uint32_t i = lines[s.header].next;; i = lines[i].next) {
      std::memcpy(at, lines[i].data, lines[i].size);
      std::memcpy(at + lines[i].size, kLineEnd.data(), kLineEnd.size());
      at += lines[i].size + kLineEnd.size();
      if (i == end) break;
    }
    const std::uint32_t block = NewLine({text, size}, LineKind::Block);
    lines[block].next = lines[end].next;
    lines[s.header].next = block;
    if (last == end) last = block;
    s.block = block;
    s.lastKey = s.header;
    s.prepared = false;
    s.lineCount = 0;
    s.keys.reset();
    s.hint = kNone;
  }

  // Replaces a section's block by its lines.
  void TakeApart(Section& s) {
    if (s.block == kNone) return;
    s.lastKey = s.header;
    const std::uint32_t block = s.block;
    s.block = kNone;
    std::uint32_t previous = s.header;
    const std::uint32_t after = lines[block].next;
    std::string_view rest = lines[block].Text();
    bool ended = false;
    while (!rest.empty()) {
      const std::string_view text = NextLine(rest, ended);
      const std::size_t equals = text.find('=');
      const std::uint32_t line = equals == std::string_view::npos
                                     ? NewLine(text, LineKind::Other)
                                     : NewKeyLine(text, static_cast<std::uint32_t>(equals));
      lines[previous].next = line;
      previous = line;
      if (lines[line].IsKey()) s.lastKey = line;
    }
    lines[previous].next = after;
    if (last == block) last = previous;
  }

  void Prepare(Section& s) {
    if (s.prepared) return;
    TakeApart(s);
    ForEachLine(s, [&](std::uint32_t i) {
      ++s.lineCount;
      if (lines[i].IsKey()) lines[i].hash = NameHash(lines[i].KeyName());
    });
    if (s.lineCount > kScanLimit) {
      MakeKeyTable(s);
    } else {
      ForEachLine(s, [&](std::uint32_t j) {
        Line& later = lines[j];
        if (!later.IsKey()) return;
        for (std::uint32_t i = lines[s.header].next; i != j; i = lines[i].next) {
          const Line& l = lines[i];
          if (l.IsKey() && l.hash == later.hash && SameName(l.KeyName(), later.KeyName())) {
            later.shadowed = true;
            return;
          }
        }
      });
    }
    s.hint = lines[s.header].next;
    s.prepared = true;
  }

  std::uint32_t FindKey(std::uint32_t section, std::string_view name, std::uint32_t hash) {
    Section& s = sections[section];
    Prepare(s);
    std::uint32_t found = kNone;
    // The hinted line, past a few lines that hold no key.
    for (std::uint32_t i = s.hint, tries = 0; i != kNone && tries < 4 && !lines[i].IsHeader();
         i = lines[i].next, ++tries) {
      const Line& l = lines[i];
      if (!l.IsKey()) continue;
      if (!l.shadowed && l.hash == hash && SameName(l.KeyName(), name)) found = i;
      break;
    }
    if (found == kNone) {
      if (s.keys) {
        found = s.keys->Find(hash, name, KeyNameOf());
      } else {
        for (std::uint32_t i = lines[s.header].next; i != kNone && !lines[i].IsHeader(); i = lines[i].next) {
          const Line& l = lines[i];
          if (l.IsKey() && !l.shadowed && l.hash == hash && SameName(l.KeyName(), name)) {
            found = i;
            break;
          }
        }
      }
    }
    if (found != kNone) s.hint = lines[found].next;
    return found;
  }

  // Sets a key line's value to the program's text, leaving the line as it is
  // when it already reads as that text.
  void SetValue(std::uint32_t line, std::string_view value);
  // The program's text as this file stores it, on one line.
  std::string StoredValue(std::string_view value) const;

  std::uint32_t NewLine(std::string_view text, LineKind kind) {
    if (lines.size() >= kNone - 1) throw std::length_error("INI text too large");
    lines.push_back(Line{text.data(), static_cast<std::uint32_t>(text.size()), kNone, kind});
    return static_cast<std::uint32_t>(lines.size() - 1);
  }
  std::uint32_t NewKeyLine(std::string_view text, std::uint32_t equals) {
    const std::uint32_t line = NewLine(text, LineKind::Key);
    lines[line].equals = equals;
    return line;
  }
  void Append(std::uint32_t line) {
    if (last == kNone)
      first = line;
    else
      lines[last].next = line;
    last = line;
  }
  void InsertAfter(std::uint32_t at, std::uint32_t line) {
    lines[line].next = lines[at].next;
    lines[at].next = line;
    if (last == at) last = line;
  }

  std::uint32_t AddSection(std::uint32_t header, std::string_view name) {
    sections.push_back(Section{name, header, kNone, header, false, 0, kNone, {}});
    const auto index = static_cast<std::uint32_t>(sections.size() - 1);
    sectionIndex.Insert(NameHash(name), name, index, SectionName());
    return index;
  }

  // Lines that are no section header, gathered into one block.
  struct OpenBlock {
    const char* begin = nullptr;
    const char* end = nullptr;
    bool crlf = true;  // every line end is "\r\n"
  };
  void CloseBlock(OpenBlock& open) {
    if (open.begin == open.end) return;
    const std::uint32_t block = NewLine({open.begin, static_cast<std::size_t>(open.end - open.begin)}, LineKind::Block);
    lines[block].crlf = open.crlf;
    Append(block);
    // Lines before the first section belong to none and are never read.
    if (!sections.empty()) sections.back().block = block;
    open = {};
  }

  void Parse() {
    // The store never reads a file this large.
    if (source.size() >= kMaxText) throw std::length_error("INI text too large");
    std::string_view rest = source;
    OpenBlock open;
    bool ended = false;
    while (!rest.empty()) {
      const char* begin = rest.data();
      const std::string_view line = NextLine(rest, ended);
      const char* end = rest.empty() ? source.data() + source.size() : rest.data();
      ++lineCount;
      std::string_view name;
      if (IsHeader(line, name)) {
        CloseBlock(open);
        const std::uint32_t header = NewLine(line, LineKind::Header);
        Append(header);
        AddSection(header, name);
        continue;
      }
      if (!open.begin) open.begin = begin;
      open.end = end;
      open.crlf = open.crlf && ended;
    }
    CloseBlock(open);
    parsedLines = lines.size();
  }
};

TIniDocument::TIniDocument(std::string bytes) : impl_(std::make_unique<Impl>()) {
  TDecodedFile file = DecodeFile(std::move(bytes));
  impl_->form = file.form;
  impl_->problem = std::move(file.problem);
  impl_->source = std::move(file.text);
  impl_->Parse();
}

TIniDocument::~TIniDocument() = default;

std::string TIniDocument::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  const std::uint32_t s = impl_->FindSection(section);
  if (s != kNone) {
    const std::uint32_t line = impl_->FindKey(s, key, NameHash(key));
    if (line != kNone) {
      const std::string value = StoredToProgram(impl_->lines[line].Value());
      return std::string(FirstCharacters(value, kMaxValueLength));
    }
  }
  return std::string(FirstCharacters(defaultValue, kMaxValueLength));
}

namespace {

// A value is one line of the file: a line break in it would end the key
// early and could open a section of its own.
// A lone '\r' is a line end as much as a '\n' is: each becomes a blank.
std::string_view OneLine(std::string_view value, std::string& flat) {
  if (value.find_first_of("\r\n") == std::string_view::npos) return value;
  flat.assign(value);
  for (char& c : flat)
    if (c == '\n' || c == '\r') c = ' ';
  return flat;
}

}  // namespace

std::string TIniDocument::Impl::StoredValue(std::string_view value) const {
  std::string flat;
  return ProgramToStored(OneLine(value, flat), form);
}

void TIniDocument::Impl::SetValue(std::uint32_t line, std::string_view value) {
  Line& l = lines[line];
  if (StoredReadsAs(l.Value(), value)) return;
  const std::string_view changed = arena.Join({l.Text().substr(0, l.equals + 1), StoredValue(value)});
  l.data = changed.data();
  l.size = static_cast<std::uint32_t>(changed.size());
}

void TIniDocument::WriteStrings(std::string_view section, const std::vector<TKeyValue>& pairs) {
  Impl& d = *impl_;
  const std::uint32_t s = d.FindSection(section);
  if (s != kNone && d.sections[s].block != kNone) {
    // A walk through the untouched block: when every key is there in order
    // with its value, nothing changes and the block stays whole.
    std::string_view rest = d.lines[d.sections[s].block].Text();
    bool ended = false;
    std::size_t same = 0;
    while (same < pairs.size() && !rest.empty()) {
      const std::string_view line = NextLine(rest, ended);
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) continue;
      if (!SameName(Trim(line.substr(0, equals)), pairs[same].key) ||
          !StoredReadsAs(line.substr(equals + 1), pairs[same].value))
        break;
      ++same;
    }
    if (same == pairs.size()) return;
    d.TakeApart(d.sections[s]);
  }
  for (const TKeyValue& pair : pairs) WriteString(section, pair.key, pair.value);
  // A section written whole, as a note's is at every save, goes back to one
  // block: the next save that finds it unchanged passes over it whole.
  const std::uint32_t written = d.FindSection(section);
  if (written != kNone) d.Reblock(d.sections[written]);
}

void TIniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Impl& d = *impl_;
  std::uint32_t s = d.FindSection(section);
  if (s == kNone) {
    std::string_view header = d.arena.Join({"[", section, "]"});
    std::uint32_t line = d.NewLine(header, LineKind::Header);
    ++d.lineCount;
    d.Append(line);
    s = d.AddSection(line, header.substr(1, section.size()));
  }
  const std::uint32_t hash = NameHash(key);
  const std::uint32_t existing = d.FindKey(s, key, hash);
  if (existing != kNone) {
    d.SetValue(existing, value);
    return;
  }
  // A key new to its section follows its last key, before any blank lines or
  // comments that close the section.
  const std::uint32_t line =
      d.NewKeyLine(d.arena.Join({key, "=", d.StoredValue(value)}), static_cast<std::uint32_t>(key.size()));
  ++d.lineCount;
  d.lines[line].hash = hash;
  Section& target = d.sections[s];
  d.InsertAfter(target.lastKey, line);
  target.lastKey = line;
  ++target.lineCount;
  if (target.keys)
    target.keys->Insert(hash, key, line, d.KeyNameOf());
  else if (target.lineCount > kScanLimit)
    d.MakeKeyTable(target);
}

namespace {

// Gives the document's text, after the file's byte order mark, in the
// pieces it is held in (a line, its line end, a section's block), before
// they are put in the file's form (a UTF-16 file's text is held as UTF-8).
template <class Put>
bool ForEachPiece(std::uint32_t first, const std::vector<Line>& lines, Put&& put) {
  for (std::uint32_t i = first; i != kNone; i = lines[i].next) {
    const Line& l = lines[i];
    if (l.kind == LineKind::Block && l.crlf) {
      if (!put(l.Text())) return false;  // already as it is to be written
    } else if (l.kind == LineKind::Block) {
      std::string_view rest = l.Text();
      bool ended = false;
      while (!rest.empty())
        if (!put(NextLine(rest, ended)) || !put(kLineEnd)) return false;
    } else if (!put(l.Text()) || !put(kLineEnd)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool TIniDocument::WriteText(const std::function<bool(std::string_view)>& write) const {
  constexpr std::size_t kChunk = 64 * 1024;
  const TFileForm form = impl_->form;
  // Every piece is made of whole characters, so each one is encoded alone.
  std::string encoded;
  auto out = [&](std::string_view piece) {
    if (form != TFileForm::Utf16LeMarked && form != TFileForm::Utf16BeMarked) return write(piece);
    return EncodePiece(form, piece, encoded) && write(encoded);
  };
  if (!FileStart(form).empty() && !write(FileStart(form))) return false;
  std::string chunk;
  chunk.reserve(kChunk);
  // Appends one piece; a long one goes out as it is, after what came before.
  auto put = [&](std::string_view text) {
    if (!chunk.empty() && chunk.size() + text.size() > kChunk) {
      if (!out(chunk)) return false;
      chunk.clear();
    }
    if (text.size() >= kChunk) return out(text);
    chunk.append(text);
    return true;
  };
  return ForEachPiece(impl_->first, impl_->lines, put) && (chunk.empty() || out(chunk));
}

bool TIniDocument::Pieces(const std::function<bool(std::string_view)>& give) const {
  const TFileForm form = impl_->form;
  if (!FileStart(form).empty() && !give(FileStart(form))) return false;
  if (form != TFileForm::Utf16LeMarked && form != TFileForm::Utf16BeMarked)
    return ForEachPiece(impl_->first, impl_->lines, give);
  std::string encoded;
  return ForEachPiece(impl_->first, impl_->lines,
                      [&](std::string_view piece) { return EncodePiece(form, piece, encoded) && give(encoded); });
}

std::string TIniDocument::Text() const {
  std::size_t size = 0;
  for (std::uint32_t i = impl_->first; i != kNone; i = impl_->lines[i].next) size += impl_->lines[i].size + kLineEnd.size();
  std::string out;
  out.reserve(size);
  WriteText([&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

bool TIniDocument::SectionBeginsWith(std::string_view section, std::string_view lines) const {
  const std::uint32_t s = impl_->FindSection(section);
  if (s == kNone || impl_->sections[s].block == kNone) return false;
  return impl_->lines[impl_->sections[s].block].Text().substr(0, lines.size()) == lines;
}

std::size_t TIniDocument::AddedSize() const {
  return impl_->arena.Size() + (impl_->lines.size() - impl_->parsedLines) * sizeof(Line);
}

std::size_t TIniDocument::LineCount() const { return impl_->lineCount; }

std::size_t TIniDocument::TextSize() const { return impl_->source.size(); }

const std::string& TIniDocument::Problem() const { return impl_->problem; }

std::vector<std::string_view> TIniDocument::SectionNames() const {
  std::vector<std::string_view> names;
  for (std::uint32_t i = 0; i < impl_->sections.size(); ++i) {
    const Section& s = impl_->sections[i];
    if (impl_->sectionIndex.Find(NameHash(s.name), s.name, impl_->SectionName()) == i) names.push_back(s.name);
  }
  return names;
}

std::vector<std::string_view> TIniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string_view> names;
  const std::uint32_t s = impl_->FindSection(section);
  if (s == kNone) return names;
  Section& found = impl_->sections[s];
  impl_->Prepare(found);
  impl_->ForEachLine(found, [&](std::uint32_t i) {
    const Line& l = impl_->lines[i];
    if (l.IsKey() && !l.shadowed) names.push_back(l.KeyName());
  });
  return names;
}

}  // namespace store
