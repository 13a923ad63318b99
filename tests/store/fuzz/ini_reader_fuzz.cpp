// Arbitrary bytes as an INI file: parsing, reading, writing and rewriting
// never crash, and the text written reads back as what was read.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/IniDocument.h"
#include "store/IniNumbers.h"
#include "store/StoredText.h"
#include "store/TextCodec.h"
#include "store/Utf8.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A value as it reads back once written: line ends as blanks, cut to its
// first characters.
std::string Flat(std::string value) {
  for (char& c : value)
    if (c == '\n' || c == '\r') c = ' ';
  return std::string(store::FirstCharacters(value, store::kMaxValueLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  store::TIniDocument document(input);

  // What is written is stable: reading it again gives the same names, values and text.
  const std::string text = document.Text();
  store::TIniDocument again(text);
  Check(again.Text() == text);
  const std::vector<std::string_view> sections = document.SectionNames();
  Check(again.SectionNames() == sections);
  for (std::string_view section : sections) {
    const std::vector<std::string_view> keys = document.KeyNames(section);
    Check(again.KeyNames(section) == keys);
    for (std::string_view key : keys) {
      const std::string value = document.ReadString(section, key, "");
      Check(store::FirstCharacters(value, store::kMaxValueLength).size() == value.size());
      Check(again.ReadString(section, key, "") == value);
      int number = 0;
      store::TryConvertInteger(value, number);
      store::IniTextToInteger(value, 0);
    }
  }

  // Writes, to names that are there and to new ones, read back at once and
  // after the text is written and read again.
  // The program's text is UTF-8: the input's bytes as such text.
  const std::string value = store::text::Utf8FromProgram(input.substr(input.size() / 2));
  std::vector<std::pair<std::string, std::string>> written;
  if (!sections.empty()) {
    const std::string section(sections[size % sections.size()]);
    const std::vector<std::string_view> keys = document.KeyNames(section);
    if (!keys.empty()) written.emplace_back(section, std::string(keys[size % keys.size()]));
    written.emplace_back(section, "fuzz key");
  }
  written.emplace_back("fuzz section", "0");
  for (const auto& [section, key] : written) {
    document.WriteString(section, key, value);
    Check(document.ReadString(section, key, "<default>") == Flat(value));
  }
  store::TIniDocument rewritten(document.Text());
  for (const auto& [section, key] : written) Check(rewritten.ReadString(section, key, "<default>") == Flat(value));
  // Every value read is the program's text, whatever bytes the file holds.
  for (std::string_view section : rewritten.SectionNames())
    for (std::string_view key : rewritten.KeyNames(section))
      Check(store::text::IsValidUtf8(rewritten.ReadString(section, key, "")));

  // Several keys of a section written at once give the text that writing them
  // one by one gives: the section's own keys in a turned order, and a new one.
  if (!sections.empty()) {
    store::TIniDocument together(input), apart(input);
    const std::string section(sections[(size / 3) % sections.size()]);
    const std::vector<std::string_view> keys = together.KeyNames(section);
    std::vector<store::TKeyValue> pairs;
    for (std::size_t i = 0; i < keys.size() && i < 40; ++i)
      pairs.push_back({keys[(i + size) % keys.size()], input.substr(i, 7)});
    const auto sameName = [](std::string_view a, std::string_view b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
      return true;
    };
    bool known = false;
    for (std::string_view key : keys) known = known || sameName(key, "fuzz new key");
    if (size % 2 && !known) pairs.push_back({"fuzz new key", value});  // the names must differ
    together.WriteStrings(section, pairs);
    for (const auto& pair : pairs) apart.WriteString(section, pair.key, pair.value);
    Check(together.Text() == apart.Text());
  }
  return 0;
}
