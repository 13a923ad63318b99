// The store's text conversions on Windows: the program's text is the ANSI code
// page, and UTF-8 and UTF-16 go through the system's code-page functions.
#ifdef _WIN32
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "store/TextCodec.h"
#include "toolkit/CodePages.h"

namespace store::text {
namespace {

using tk::codepages::FromWide;
using tk::codepages::TCodePage;
using tk::codepages::ToWide;

void SwapBytes(std::string& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace

bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
  if (bytes.size() % 2 != 0) return false;
  std::string little(bytes);
  if (bigEndian) SwapBytes(little);
  std::wstring wide(little.size() / 2, L'\0');
  if (!little.empty()) std::memcpy(wide.data(), little.data(), little.size());
  // Strict: a lone surrogate fails rather than become U+FFFD.
  return FromWide(TCodePage::Utf8, true, wide, out);
}

bool Utf8ToUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
  std::wstring wide;
  if (!ToWide(TCodePage::Utf8, true, utf8, wide)) return false;
  out.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  if (bigEndian) SwapBytes(out);
  return true;
}

std::string ProgramFromUtf8(std::string_view utf8) {
  std::wstring wide;
  std::string out;
  if (!ToWide(TCodePage::Utf8, false, utf8, wide) || !FromWide(TCodePage::Ansi, false, wide, out)) return std::string(utf8);
  return out;
}

std::string Utf8FromProgram(std::string_view text) {
  std::wstring wide;
  std::string out;
  if (!ToWide(TCodePage::Ansi, false, text, wide) || !FromWide(TCodePage::Utf8, false, wide, out)) return std::string(text);  // ANSI text always decodes; nothing is lost
  return out;
}

std::string ProgramFromEightBit(std::string_view bytes) { return std::string(bytes); }

}  // namespace store::text
#endif
