// An INI file's text in memory, parsed once. Section and key names match
// without regard to ASCII case and keep the spelling they have in the file;
// the first of duplicate sections or keys is the one read and written. A value
// is exactly the text after the first '=' of its line. A line whose first
// non-blank character is '[' opens a section when a ']' follows before any
// '='; the name is what lies between, without blanks at either end. Lines
// that are neither a section nor a key (blank lines, comments, junk) stay
// where they are.
// Reads CRLF, LF or lone CR line ends; Text() ends every line with CRLF. A
// value never holds a line end: one given to a write becomes a blank.
// The text is made of the file's bytes and written back in the same form
// (8-bit, or UTF-8 or UTF-16 behind a byte order mark: StoredText.h); reads
// give and writes take the program's text for values, while names are taken
// as the file spells them (the program's own are ASCII). Reading looks names up through
// caches kept inside, so one document is for one thread.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/IniAccess.h"

namespace store {

class TIniDocument final : public IIniAccess {
 public:
  // The file's bytes.
  explicit TIniDocument(std::string bytes = {});
  ~TIniDocument() override;
  TIniDocument(const TIniDocument&) = delete;
  TIniDocument& operator=(const TIniDocument&) = delete;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void WriteStrings(std::string_view section, const std::vector<TKeyValue>& pairs) override;
  // Tells it for a section that no write or read has taken apart.
  bool SectionBeginsWith(std::string_view section, std::string_view lines) const override;

  // The whole file as it is to be written.
  std::string Text() const;
  // The same text in pieces of up to about 64 kB, given in order to `write`;
  // stops and returns false as soon as `write` does.
  bool WriteText(const std::function<bool(std::string_view)>& write) const;
  // The same text in the small pieces the document holds it in, given in
  // order without being gathered first: for reading it, not for a write.
  bool Pieces(const std::function<bool(std::string_view)>& give) const;
  // The bytes that writes added to the document (text and records); they
  // stay in memory as long as the document.
  std::size_t AddedSize() const;
  // Every line of the file, of whatever kind.
  std::size_t LineCount() const;
  // The bytes of the file's text, as read (after its byte order mark).
  std::size_t TextSize() const;
  // Why the file's bytes are no text this document can hold, or empty. Such
  // a document reads as empty and must not replace the file.
  const std::string& Problem() const;
  // The sections that reads can reach, in file order, spelled as in the file.
  std::vector<std::string_view> SectionNames() const;
  // The keys of a section that reads can reach, in file order.
  std::vector<std::string_view> KeyNames(std::string_view section) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace store
