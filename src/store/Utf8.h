// Small facts about UTF-8 and Windows-1252 text that the store's reading and
// writing rest on; the same on every system.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace store::text {

// True when some byte is 0x80 or above: the text is no plain ASCII.
bool HasHighBytes(std::string_view text);
// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF); the empty text and plain ASCII are valid.
bool IsValidUtf8(std::string_view text);
// Windows-1252 to UTF-8. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as Windows decodes them, so every byte keeps a character.
std::string Cp1252ToUtf8(std::string_view bytes);
// The length in bytes of the first `count` characters of the text: UTF-8
// characters when `utf8` (a byte that starts no character counts as one), else
// bytes. Never more than the text's size.
std::size_t PrefixOfCharacters(std::string_view text, std::size_t count, bool utf8);

}  // namespace store::text
