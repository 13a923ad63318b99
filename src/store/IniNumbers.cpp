/*
 * Reads integers from INI text and formats them back. IniTextToInteger only rewrites a "0x"
 * prefix, leaving sign, digit and range checks to TryConvertInteger, which scans left to right
 * once. IsPlainNumber shares none of this and accepts no blanks, sign or hex.
 */
#include "store/IniNumbers.h"

#include <cstdint>
#include <limits>

namespace store {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Hand edits leave blanks after a number as often as before it.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool TryConvertInteger(std::string_view text, int& value) {
  text = WithoutTrailingBlanks(text);
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;  // no digits
  // One past the largest magnitude, so that -2147483648 converts.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    // The limit check after each digit keeps magnitude at most 2^31 here, so this 64-bit step
    // cannot overflow.
    magnitude = magnitude * base + digit;
    if (magnitude > kLimit) return false;  // stops long texts early, too
  }
  // "2147483648" and "$80000000" both end at kLimit and fit only after a '-'.
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

int IniTextToInteger(std::string_view text, int defaultValue) {
  text = WithoutTrailingBlanks(text);
  // Declared outside the if because text views it during the conversion.
  std::string hex;
  // "0x1F" becomes "$1F" and gives 31; "-0x1F" is not rewritten, stops at 'x' and gives the
  // default.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex.reserve(text.size() - 1);
    hex += '$';
    hex += text.substr(2);
    text = hex;
  }
  int value = defaultValue;
  return TryConvertInteger(text, value) ? value : defaultValue;
}

std::string IntegerText(long long value) { return std::to_string(value); }

bool IsPlainNumber(std::string_view text, long long& value) {
  // Eighteen digits stay below 10^18, so result cannot overflow.
  if (text.empty() || text.size() > 18) return false;
  if (text.size() > 1 && text[0] == '0') return false;
  long long result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  value = result;
  return true;
}

}  // namespace store
