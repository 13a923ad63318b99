// How the store's text stands in the file and how it becomes the program's
// text. A file is 8-bit text (what the Windows build and most editors write),
// or UTF-8 or UTF-16 behind a byte order mark (what Windows editors write as
// "UTF-8" and "Unicode"); a file with a mark keeps it and its form.
// Each value is read on its own: a value that is valid UTF-8 is UTF-8, any
// other is 8-bit text (Windows-1252 where the program's text is UTF-8), so
// the text of either build reads right in the other. A value that a write
// leaves unchanged keeps its bytes.
#pragma once
#include <string>
#include <string_view>

namespace store {

enum class TFileForm { EightBit, Utf8Marked, Utf16LeMarked, Utf16BeMarked };

struct TDecodedFile {
  TFileForm form = TFileForm::EightBit;
  std::string text;     // without the mark; UTF-8 for a UTF-16 file
  std::string problem;  // why the file cannot be used; empty when it can
};

TDecodedFile DecodeFile(std::string bytes);

// The bytes the file starts with: its byte order mark, if any.
std::string_view FileStart(TFileForm form);
// A piece of the document's text as it goes into the file; false when it
// cannot be encoded (no valid UTF-8 for a UTF-16 file).
bool EncodePiece(TFileForm form, std::string_view text, std::string& out);

// A stored value (or name) as the program's text.
std::string StoredToProgram(std::string_view stored);
// The program's text as it is to be stored in a file of this form.
std::string ProgramToStored(std::string_view text, TFileForm form);
// True when the stored value reads as exactly this text of the program.
bool StoredReadsAs(std::string_view stored, std::string_view text);
// The first `count` characters of the program's text, never part of one.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace store
