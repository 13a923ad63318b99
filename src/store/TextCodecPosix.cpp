// The store's text conversions on POSIX systems, through iconv.
#ifndef _WIN32
#include <iconv.h>

#include <cerrno>

#include "store/TextCodec.h"
#include "store/Utf8.h"

namespace store::text {
namespace {

// The whole input through one conversion; false on anything that does not convert.
bool Convert(const char* to, const char* from, std::string_view in, std::string& out) {
  out.clear();
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* source = const_cast<char*>(in.data());  // iconv's prototype; it does not write there
  std::size_t left = in.size();
  char buffer[16 * 1024];
  bool ok = true;
  while (left > 0) {
    char* target = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = ::iconv(cd, &source, &left, &target, &room);
    out.append(buffer, static_cast<std::size_t>(target - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;  // an invalid or incomplete sequence
      break;
    }
  }
  ::iconv_close(cd);
  return ok;
}

}  // namespace

bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out) {
  return Convert("UTF-8", bigEndian ? "UTF-16BE" : "UTF-16LE", bytes, out);
}

bool Utf8ToUtf16(std::string_view utf8, bool bigEndian, std::string& out) {
  return Convert(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8", utf8, out);
}

std::string ProgramFromUtf8(std::string_view utf8) { return std::string(utf8); }

std::string Utf8FromProgram(std::string_view text) {
  return IsValidUtf8(text) ? std::string(text) : Cp1252ToUtf8(text);
}

std::string ProgramFromEightBit(std::string_view bytes) { return Cp1252ToUtf8(bytes); }

}  // namespace store::text
#endif
