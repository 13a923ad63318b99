/*
 * Turns a store file's bytes into document text and back, and single values into the program's
 * text and back. DecodeFile picks the form from the mark, and FileStart, EncodePiece and
 * ProgramToStored take that form for writing. Values are decoded one by one, so UTF-8 and 8-bit
 * values can stand in one file.
 */
#include "store/StoredText.h"

#include "store/TextCodec.h"
#include "store/Utf8.h"

namespace store {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

TDecodedFile DecodeFile(std::string bytes) {
  TDecodedFile file;
  const std::string_view view = bytes;
  if (StartsWith(view, kUtf8Mark)) {
    file.form = TFileForm::Utf8Marked;
    file.text.assign(view.substr(kUtf8Mark.size()));
  } else if (StartsWith(view, kUtf16LeMark) || StartsWith(view, kUtf16BeMark)) {
    const bool big = StartsWith(view, kUtf16BeMark);
    file.form = big ? TFileForm::Utf16BeMarked : TFileForm::Utf16LeMarked;
    if (!text::Utf16ToUtf8(view.substr(2), big, file.text)) {
      // A failed conversion leaves the text unspecified, so it is cleared and `problem` alone
      // tells the caller.
      file.text.clear();
      file.problem = std::string("it is marked as UTF-16 text (") + (big ? "big" : "little") +
                     "-endian) but is no valid text of that form";
    }
  } else {
    file.text = std::move(bytes);
  }
  return file;
}

std::string_view FileStart(TFileForm form) {
  switch (form) {
    case TFileForm::Utf8Marked: return kUtf8Mark;
    case TFileForm::Utf16LeMarked: return kUtf16LeMark;
    case TFileForm::Utf16BeMarked: return kUtf16BeMark;
    case TFileForm::EightBit: break;
  }
  return {};
}

bool EncodePiece(TFileForm form, std::string_view text, std::string& out) {
  if (form != TFileForm::Utf16LeMarked && form != TFileForm::Utf16BeMarked) {
    out.assign(text);
    return true;
  }
  // Each piece is converted by itself, so it must not end inside a UTF-8 character.
  return text::Utf8ToUtf16(text, form == TFileForm::Utf16BeMarked, out);
}

std::string StoredToProgram(std::string_view stored) {
  if (!text::HasHighBytes(stored)) return std::string(stored);
  // The bytes C3 A9 are valid UTF-8 and read as one character; a lone E9 is not and takes the
  // 8-bit path.
  if (text::IsValidUtf8(stored)) return text::ProgramFromUtf8(stored);
  return text::ProgramFromEightBit(stored);
}

std::string ProgramToStored(std::string_view text, TFileForm form) {
  if (!text::HasHighBytes(text)) return std::string(text);
  // The Windows build writes its 8-bit text as it is, unless it would read
  // back as UTF-8: then it is written as UTF-8 and reads back as itself.
  if (form == TFileForm::EightBit && !text::kProgramTextIsUtf8 && !text::IsValidUtf8(text))
    return std::string(text);
  // With Windows-1252 as the ANSI code page, the text bytes C3 A9 are stored as C3 83 C2 A9.
  return text::Utf8FromProgram(text);
}

bool StoredReadsAs(std::string_view stored, std::string_view text) {
  // Mostly the bytes are the text, and then only 8-bit text needs a look.
  if (stored == text && (text::kProgramTextIsUtf8 || !text::HasHighBytes(stored))) return true;
  // ASCII decodes to itself, so stored bytes that differ from the text and have no high byte
  // cannot match.
  if (!text::HasHighBytes(stored)) return false;
  return StoredToProgram(stored) == text;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  if (text.size() <= count) return text;  // no character is shorter than a byte
  // For the bytes C3 A9 78 and a count of 1 this keeps two bytes where the text is UTF-8, one
  // where it is 8-bit.
  return text.substr(0, text::PrefixOfCharacters(text, count, text::kProgramTextIsUtf8));
}

}  // namespace store
