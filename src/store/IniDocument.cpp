#include "store/IniDocument.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

namespace store {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// What a line's `equals` holds when it has no key.
constexpr std::uint32_t kNotKey = UINT32_MAX;
constexpr std::uint32_t kHeader = UINT32_MAX - 1;
// Set in a key line's `equals` when an earlier line of its section has the same key.
constexpr std::uint32_t kShadowed = 1u << 31;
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

 private:
  static constexpr std::size_t kBlock = 16 * 1024;
  char* Allocate(std::size_t size) {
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
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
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

  bool Empty() const { return slots_.empty(); }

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

// One line of the file; the lines are chained in file order.
struct Line {
  const char* data;
  std::uint32_t size;
  std::uint32_t equals;  // the first '=' of a key line (with kShadowed), or kNotKey or kHeader
  std::uint32_t next;
  std::uint32_t hash;  // of the key's name, once its section was looked into

  std::string_view Text() const { return {data, size}; }
  bool IsKey() const { return equals < kHeader; }
  bool Shadowed() const { return (equals & kShadowed) != 0; }
  std::uint32_t Equals() const { return equals & ~kShadowed; }
  std::string_view KeyName() const { return Trim(Text().substr(0, Equals())); }
  std::string_view Value() const { return Text().substr(Equals() + 1); }
};

struct Section {
  std::string_view name;
  std::uint32_t header = kNone;   // its "[name]" line
  std::uint32_t lastKey = kNone;  // a new key goes after this line: the last key, or the header
  // Looking into a section the first time hashes its key names, so that
  // sections nobody reads cost nothing.
  bool prepared = false;
  std::uint32_t lineCount = 0;  // after the header, once prepared
  NameTable keys;               // the first of duplicate keys, for a long section
  // Writes mostly follow the order of a section's keys: the line after the
  // last one found is tried first.
  std::uint32_t hint = kNone;
};

}  // namespace

struct TIniDocument::Impl {
  std::string source;
  Arena arena;
  std::vector<Line> lines;
  std::uint32_t first = kNone, last = kNone;
  std::vector<Section> sections;
  NameTable sectionIndex;           // the first of duplicate sections
  std::uint32_t lastFound = kNone;  // writes come in runs on one section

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
    for (std::uint32_t i = lines[s.header].next; i != kNone && lines[i].equals != kHeader; i = lines[i].next) visit(i);
  }

  void MakeKeyTable(Section& s) {
    s.keys.Reserve(s.lineCount);
    ForEachLine(s, [&](std::uint32_t i) {
      Line& l = lines[i];
      if (l.IsKey() && !s.keys.Insert(l.hash, l.KeyName(), i, KeyNameOf())) l.equals |= kShadowed;
    });
  }

  void Prepare(Section& s) {
    if (s.prepared) return;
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
            later.equals |= kShadowed;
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
    for (std::uint32_t i = s.hint, tries = 0; i != kNone && tries < 4 && lines[i].equals != kHeader;
         i = lines[i].next, ++tries) {
      const Line& l = lines[i];
      if (!l.IsKey()) continue;
      if (!l.Shadowed() && l.hash == hash && SameName(l.KeyName(), name)) found = i;
      break;
    }
    if (found == kNone) {
      if (!s.keys.Empty()) {
        found = s.keys.Find(hash, name, KeyNameOf());
      } else {
        for (std::uint32_t i = lines[s.header].next; i != kNone && lines[i].equals != kHeader; i = lines[i].next) {
          const Line& l = lines[i];
          if (l.IsKey() && !l.Shadowed() && l.hash == hash && SameName(l.KeyName(), name)) {
            found = i;
            break;
          }
        }
      }
    }
    if (found != kNone) s.hint = lines[found].next;
    return found;
  }

  void SetValue(std::uint32_t line, std::string_view value);

  std::uint32_t NewLine(std::string_view text, std::uint32_t equals) {
    lines.push_back(Line{text.data(), static_cast<std::uint32_t>(text.size()), equals, kNone, 0});
    return static_cast<std::uint32_t>(lines.size() - 1);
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
    sections.push_back(Section{name, header, header, false, 0, {}, kNone});
    const auto index = static_cast<std::uint32_t>(sections.size() - 1);
    sectionIndex.Insert(NameHash(name), name, index, SectionName());
    return index;
  }

  void ParseLine(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '[') {
      // A ']' after an '=' belongs to a value: no write, which only changes
      // what follows a key's '=', can turn a key line into a section.
      const std::size_t close = rest.find(']');
      if (close != std::string_view::npos && close < rest.find('=')) {
        std::uint32_t line = NewLine(text, kHeader);
        Append(line);
        AddSection(line, Trim(rest.substr(1, close - 1)));
        return;
      }
    }
    const std::size_t equals = text.find('=');
    const bool isKey = equals != std::string_view::npos;
    std::uint32_t line = NewLine(text, isKey ? static_cast<std::uint32_t>(equals) : kNotKey);
    Append(line);
    // Keys before the first section belong to none and are never read.
    if (isKey && !sections.empty()) sections.back().lastKey = line;
  }

  void Parse() {
    // Positions are kept in 31 bits; the store never reads a file this large.
    if (source.size() >= kShadowed) throw std::length_error("INI text too large");
    std::string_view all = source;
    lines.reserve(all.size() / 32 + 16);  // about one store line in 32 bytes
    while (!all.empty()) {
      std::size_t end = all.find('\n');
      std::string_view line = all.substr(0, end);
      if (end == std::string_view::npos) {
        all = {};
      } else {
        all.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      }
      ParseLine(line);
    }
  }
};

TIniDocument::TIniDocument(std::string text) : impl_(std::make_unique<Impl>()) {
  impl_->source = std::move(text);
  impl_->Parse();
}

TIniDocument::~TIniDocument() = default;

std::string TIniDocument::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
  std::string_view value = defaultValue;
  const std::uint32_t s = impl_->FindSection(section);
  if (s != kNone) {
    const std::uint32_t line = impl_->FindKey(s, key, NameHash(key));
    if (line != kNone) value = impl_->lines[line].Value();
  }
  return std::string(value.substr(0, kMaxValueLength));
}

namespace {

// A value is one line of the file: a line break in it would end the key
// early and could open a section of its own.
std::string_view OneLine(std::string_view value, std::string& flat) {
  if (value.find('\n') == std::string_view::npos) return value;
  flat.assign(value);
  for (char& c : flat)
    if (c == '\n') c = ' ';
  return flat;
}

}  // namespace

void TIniDocument::Impl::SetValue(std::uint32_t line, std::string_view value) {
  Line& l = lines[line];
  if (l.Value() == value) return;
  const std::string_view changed = arena.Join({l.Text().substr(0, l.Equals() + 1), value});
  l.data = changed.data();
  l.size = static_cast<std::uint32_t>(changed.size());
}

void TIniDocument::WriteStrings(std::string_view section, const std::vector<TKeyValue>& pairs) {
  Impl& d = *impl_;
  std::size_t done = 0;
  const std::uint32_t s = d.FindSection(section);
  if (s != kNone) {
    // While the section's keys come in the order given, each is the first of
    // its name: the keys before it carry the other names given before it.
    std::uint32_t i = d.lines[d.sections[s].header].next;
    std::string flat;
    for (; done < pairs.size(); ++done) {
      while (i != kNone && d.lines[i].equals == kNotKey) i = d.lines[i].next;
      if (i == kNone || d.lines[i].equals == kHeader || !SameName(d.lines[i].KeyName(), pairs[done].key)) break;
      d.SetValue(i, OneLine(pairs[done].value, flat));
      i = d.lines[i].next;
    }
  }
  for (; done < pairs.size(); ++done) WriteString(section, pairs[done].key, pairs[done].value);
}

void TIniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string flat;
  value = OneLine(value, flat);
  Impl& d = *impl_;
  std::uint32_t s = d.FindSection(section);
  if (s == kNone) {
    std::string_view header = d.arena.Join({"[", section, "]"});
    std::uint32_t line = d.NewLine(header, kHeader);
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
  const std::uint32_t line = d.NewLine(d.arena.Join({key, "=", value}), static_cast<std::uint32_t>(key.size()));
  d.lines[line].hash = hash;
  Section& target = d.sections[s];
  d.InsertAfter(target.lastKey, line);
  target.lastKey = line;
  ++target.lineCount;
  if (!target.keys.Empty())
    target.keys.Insert(hash, key, line, d.KeyNameOf());
  else if (target.lineCount > kScanLimit)
    d.MakeKeyTable(target);
}

bool TIniDocument::WriteText(const std::function<bool(std::string_view)>& write) const {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string chunk;
  chunk.reserve(kChunk);
  for (std::uint32_t i = impl_->first; i != kNone; i = impl_->lines[i].next) {
    const std::string_view text = impl_->lines[i].Text();
    if (!chunk.empty() && chunk.size() + text.size() + kLineEnd.size() > kChunk) {
      if (!write(chunk)) return false;
      chunk.clear();
    }
    if (text.size() >= kChunk) {
      if (!write(text)) return false;  // a long line goes as it is
    } else {
      chunk.append(text);
    }
    chunk.append(kLineEnd);
  }
  return chunk.empty() || write(chunk);
}

std::string TIniDocument::Text() const {
  std::size_t size = 0;
  for (const Line& l : impl_->lines) size += l.size + kLineEnd.size();
  std::string out;
  out.reserve(size);
  WriteText([&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

std::size_t TIniDocument::LineCount() const { return impl_->lines.size(); }

bool TIniDocument::HasSection(std::string_view section) const { return impl_->FindSection(section) != kNone; }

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
    if (l.IsKey() && !l.Shadowed()) names.push_back(l.KeyName());
  });
  return names;
}

}  // namespace store
