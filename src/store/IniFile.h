// An INI file on disk, named when the object is made. Every operation reads
// the file as it is at that moment, and every write replaces the whole file
// atomically; nothing of the file stays in the object between operations.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "store/IniAccess.h"
#include "store/IniDocument.h"

namespace store {

class TIniFile final : public IIniAccess {
 public:
  // `shownName` is the name that error messages give; the path by default.
  explicit TIniFile(std::string fileName, std::string shownName = {});

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const override;
  // Raises tk::EIniFileException "Unable to write to <name>" when it fails,
  // leaving the file as it was.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;

  // The file's content now; a file that is missing or cannot be read is empty.
  // `problem` (when given) gets why a file that exists cannot be read or used
  // (no access, too large, bytes that are no text of their form), else empty.
  std::unique_ptr<TIniDocument> Load(std::string* problem = nullptr) const;
  // The content that a write is to change. A file that exists but cannot be
  // read or used raises the write error: writing over it would lose what it holds.
  std::unique_ptr<TIniDocument> LoadForUpdate() const;
  // The same, with the document this file was last saved from: while the
  // file still holds exactly that document's text, the document itself comes
  // back, and only a file that changed since (or a missing one) is parsed anew.
  // Its writes must have used names that read back as written (no '=', ']' or
  // line end, no blanks at either end), as the program's own do: then it is
  // the document a parse of the same bytes would give. `same` (when given)
  // tells whether it was `written` that came back.
  std::unique_ptr<TIniDocument> LoadForUpdate(std::unique_ptr<TIniDocument> written, bool* same = nullptr) const;
  // Writes the document as the whole file in one atomic replacement, making
  // the file's folder when it is missing; raises the write error when it fails.
  void Save(const TIniDocument& document);

 private:
  [[noreturn]] void FailWrite() const;
  std::string fileName_;
  std::string shownName_;
};

}  // namespace store
