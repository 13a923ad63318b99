// The store's text conversions on Windows: the program's text is the ANSI code
// page, and UTF-8 and UTF-16 go through the system's code-page functions.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "store/TextCodec.h"
#include "toolkit/win32/Win32.h"

namespace store::text {
namespace {

// The text in UTF-16 units, from the code page; false when it does not decode.
bool ToWide(UINT codePage, DWORD flags, std::string_view in, std::wstring& out) {
  out.clear();
  if (in.empty()) return true;
  const int size = static_cast<int>(in.size());
  const int units = MultiByteToWideChar(codePage, flags, in.data(), size, nullptr, 0);
  if (units <= 0) return false;
  out.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(codePage, flags, in.data(), size, out.data(), units) == units;
}

// UTF-16 units to the code page; false when they do not encode.
bool FromWide(UINT codePage, DWORD flags, std::wstring_view in, std::string& out) {
  out.clear();
  if (in.empty()) return true;
  const int size = static_cast<int>(in.size());
  const int bytes = WideCharToMultiByte(codePage, flags, in.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.resize(static_cast<std::size_t>(bytes));
  return WideCharToMultiByte(codePage, flags, in.data(), size, out.data(), bytes, nullptr, nullptr) == bytes;
}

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
  // WC_ERR_INVALID_CHARS: a lone surrogate fails rather than become U+FFFD.
  return FromWide(CP_UTF8, WC_ERR_INVALID_CHARS, wide, out);
}

bool Utf8ToUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
  std::wstring wide;
  if (!ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, wide)) return false;
  out.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  if (bigEndian) SwapBytes(out);
  return true;
}

std::string ProgramFromUtf8(std::string_view utf8) {
  std::wstring wide;
  std::string out;
  if (!ToWide(CP_UTF8, 0, utf8, wide) || !FromWide(CP_ACP, 0, wide, out)) return std::string(utf8);
  return out;
}

std::string Utf8FromProgram(std::string_view text) {
  std::wstring wide;
  std::string out;
  if (!ToWide(CP_ACP, 0, text, wide) || !FromWide(CP_UTF8, 0, wide, out)) return std::string(text);  // ANSI text always decodes; nothing is lost
  return out;
}

std::string ProgramFromEightBit(std::string_view bytes) { return std::string(bytes); }

}  // namespace store::text
