#include "store/IniDocument.h"

#include <cstring>
#include <initializer_list>
#include <unordered_map>

namespace store {
namespace {

constexpr std::size_t kNotKey = static_cast<std::size_t>(-1);
constexpr std::string_view kLineEnd = "\r\n";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct NameHash {
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return h;
  }
};

struct NameEqual {
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
  }
};

using NameIndex = std::unordered_map<std::string_view, std::size_t, NameHash, NameEqual>;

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
  static constexpr std::size_t kBlock = 64 * 1024;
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

struct Line {
  std::string_view text;
  std::size_t equals = kNotKey;  // the first '=' of a key line
};

struct Section {
  std::string_view header;  // the whole "[name]" line
  std::string_view name;
  std::vector<Line> body;  // up to and including the last key line
  std::vector<Line> tail;  // what follows the last key
  NameIndex keys;          // into body; the first of duplicates

  std::string_view KeyName(const Line& line) const { return Trim(line.text.substr(0, line.equals)); }
};

}  // namespace

struct TIniDocument::Impl {
  std::string source;
  Arena arena;
  std::vector<Line> preamble;  // before the first section: never read
  std::vector<Section> sections;
  NameIndex index;  // into sections; the first of duplicates

  const Section* Find(std::string_view name) const {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &sections[it->second];
  }
  Section* Find(std::string_view name) {
    auto it = index.find(name);
    return it == index.end() ? nullptr : &sections[it->second];
  }

  Section& AddSection(std::string_view header, std::string_view name) {
    sections.emplace_back();
    Section& s = sections.back();
    s.header = header;
    s.name = name;
    index.emplace(name, sections.size() - 1);
    return s;
  }

  // While parsing, what came between two keys stays between them.
  static void AddParsedKey(Section& s, Line line) {
    if (!s.tail.empty()) {
      s.body.insert(s.body.end(), s.tail.begin(), s.tail.end());
      s.tail.clear();
    }
    AddKey(s, line);
  }

  // A key new to its section follows its last key, before any blank lines
  // or comments that close the section.
  static void AddKey(Section& s, Line line) {
    s.body.push_back(line);
    s.keys.emplace(s.KeyName(line), s.body.size() - 1);
  }

  void AddLine(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '[') {
      std::size_t close = rest.find(']');
      if (close != std::string_view::npos) {
        AddSection(text, Trim(rest.substr(1, close - 1)));
        return;
      }
    }
    Line line{text, text.find('=')};
    if (line.equals == std::string_view::npos) line.equals = kNotKey;
    if (sections.empty()) {
      preamble.push_back(line);
    } else if (line.equals == kNotKey) {
      sections.back().tail.push_back(line);
    } else {
      AddParsedKey(sections.back(), line);
    }
  }

  void Parse() {
    std::string_view all = source;
    while (!all.empty()) {
      std::size_t end = all.find('\n');
      std::string_view line = all.substr(0, end);
      if (end == std::string_view::npos) {
        all = {};
      } else {
        all.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      }
      AddLine(line);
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
  if (const Section* s = impl_->Find(section)) {
    auto it = s->keys.find(key);
    if (it != s->keys.end()) {
      const Line& line = s->body[it->second];
      value = line.text.substr(line.equals + 1);
    }
  }
  return std::string(value.substr(0, kMaxValueLength));
}

void TIniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A value is one line of the file: a line break in it would end the key
  // early and could open a section of its own.
  std::string flat;
  if (value.find('\n') != std::string_view::npos) {
    flat.assign(value);
    for (char& c : flat)
      if (c == '\n') c = ' ';
    value = flat;
  }
  Section* s = impl_->Find(section);
  if (!s) {
    std::string_view header = impl_->arena.Join({"[", section, "]"});
    s = &impl_->AddSection(header, header.substr(1, section.size()));
  }
  auto it = s->keys.find(key);
  if (it != s->keys.end()) {
    Line& line = s->body[it->second];
    if (line.text.substr(line.equals + 1) != value)
      line.text = impl_->arena.Join({line.text.substr(0, line.equals + 1), value});
    return;
  }
  Impl::AddKey(*s, Line{impl_->arena.Join({key, "=", value}), key.size()});
}

std::string TIniDocument::Text() const {
  std::size_t size = 0;
  auto measure = [&](const std::vector<Line>& lines) {
    for (const Line& l : lines) size += l.text.size() + kLineEnd.size();
  };
  measure(impl_->preamble);
  for (const Section& s : impl_->sections) {
    size += s.header.size() + kLineEnd.size();
    measure(s.body);
    measure(s.tail);
  }
  std::string out;
  out.reserve(size);
  auto put = [&](std::string_view text) {
    out.append(text);
    out.append(kLineEnd);
  };
  for (const Line& l : impl_->preamble) put(l.text);
  for (const Section& s : impl_->sections) {
    put(s.header);
    for (const Line& l : s.body) put(l.text);
    for (const Line& l : s.tail) put(l.text);
  }
  return out;
}

std::size_t TIniDocument::LineCount() const {
  std::size_t count = impl_->preamble.size();
  for (const Section& s : impl_->sections) count += 1 + s.body.size() + s.tail.size();
  return count;
}

bool TIniDocument::HasSection(std::string_view section) const { return impl_->Find(section) != nullptr; }

std::vector<std::string_view> TIniDocument::SectionNames() const {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < impl_->sections.size(); ++i) {
    const Section& s = impl_->sections[i];
    if (impl_->index.find(s.name)->second == i) names.push_back(s.name);
  }
  return names;
}

std::vector<std::string_view> TIniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string_view> names;
  const Section* s = impl_->Find(section);
  if (!s) return names;
  for (std::size_t i = 0; i < s->body.size(); ++i) {
    const Line& line = s->body[i];
    if (line.equals == kNotKey) continue;
    std::string_view name = s->KeyName(line);
    if (s->keys.find(name)->second == i) names.push_back(name);
  }
  return names;
}

}  // namespace store
