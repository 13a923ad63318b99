// The Windows code-page conversions the store's text forms use
// (store/TextCodecWindows.cpp). The Windows backend defines them
// (win32/CodePages.cpp).
#pragma once
#ifdef _WIN32
#include <string>
#include <string_view>

namespace tk::codepages {

// The ANSI code page, the program's own text on Windows, and UTF-8.
enum class TCodePage { Ansi, Utf8 };

// The text in UTF-16 units and back; false when it does not convert. Strict:
// a byte sequence or a lone surrogate that is no text fails rather than become
// a stand-in character.
bool ToWide(TCodePage page, bool strict, std::string_view in, std::wstring& out);
bool FromWide(TCodePage page, bool strict, std::wstring_view in, std::string& out);

}  // namespace tk::codepages
#endif
