// The conversions between the program's own text and the Unicode forms a
// store may be written in. The program's text is UTF-8 on POSIX systems and
// the ANSI code page on Windows, as the backends' editors hold it. Each system
// brings its own: iconv on POSIX (TextCodecPosix.cpp), the Windows code-page
// functions on Windows (TextCodecWindows.cpp).
#pragma once
#include <string>
#include <string_view>

namespace store::text {

#ifdef _WIN32
inline constexpr bool kProgramTextIsUtf8 = false;
#else
inline constexpr bool kProgramTextIsUtf8 = true;
#endif

// UTF-16 bytes (little- or big-endian, no byte order mark) to UTF-8, and
// back. False, with `out` unspecified, when the input is no valid text of
// its form (an odd byte count, a lone surrogate, a byte sequence that is no
// UTF-8 character).
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out);
bool Utf8ToUtf16(std::string_view utf8, bool bigEndian, std::string& out);

// Valid UTF-8 to the program's text; on Windows a character the ANSI code
// page cannot hold becomes the code page's stand-in ('?' or a close letter).
std::string ProgramFromUtf8(std::string_view utf8);
// The program's text to UTF-8. Where the program's text is UTF-8 itself, a
// text that is no valid UTF-8 is taken as 8-bit text (EightBitToUtf8).
std::string Utf8FromProgram(std::string_view text);
// 8-bit text (no valid UTF-8) to the program's text: decoded as Windows-1252
// where the program's text is UTF-8, unchanged on Windows, whose ANSI code
// page is what such text was written in.
std::string ProgramFromEightBit(std::string_view bytes);

}  // namespace store::text
