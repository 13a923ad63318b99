// The four operations the store needs of an INI file. TIniFile works on the
// file itself, one read or one atomic replacement per call; TIniDocument
// works on a file's text held in memory, so that a whole load or a whole save
// parses once and writes once while doing exactly the same single writes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Longer values come back cut to this many characters of the program's text:
// bytes of the ANSI code page on Windows, UTF-8 characters elsewhere. A cut
// never splits a character.
inline constexpr std::size_t kMaxValueLength = 1023;

struct TKeyValue {
  std::string_view key;  // the caller keeps its text while the pair is used
  std::string value;
};

class IIniAccess {
 public:
  virtual ~IIniAccess() = default;

  // The stored value, or the default when the file, the section or the key is
  // missing; cut to its first kMaxValueLength characters.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const = 0;
  // Sets the key: in place when it exists in the section, else as the
  // section's new last key, else in a new section at the end of the file.
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
  // The same as WriteString for each pair in turn. No two keys may have the
  // same name (in any case); a document in memory uses that to write a section
  // whose keys stand in the same order without looking each one up.
  virtual void WriteStrings(std::string_view section, const std::vector<TKeyValue>& pairs);

  // True when the section's text, as the file holds it, begins with exactly
  // `lines` (whole lines, each ended by "\r\n"): writing the keys they show
  // would change nothing. False also when that cannot be told at once.
  virtual bool SectionBeginsWith(std::string_view section, std::string_view lines) const;

  // The text read and converted as the store reads numbers ("0x" and "$" hex,
  // sign, blanks around it); the default when it does not convert.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // The decimal text, written as WriteString does.
  void WriteInteger(std::string_view section, std::string_view key, long long value);
};

}  // namespace store
