// The store's number forms: decimal text written, and the tolerant reading
// the store has always had ("$" or "0x" hex, a sign, blanks around the number).
#pragma once
#include <string>
#include <string_view>

namespace store {

// Blanks at either end are skipped; between them an optional '+' or '-', then
// decimal digits or '$' and hex digits, and nothing else. The value must fit in a
// 32-bit signed integer. False (and `value` untouched) when it does not convert.
bool TryConvertInteger(std::string_view text, int& value);

// As the store reads an integer: without the blanks at its end, a text longer
// than two characters that starts with "0x" or "0X" has those two replaced by
// '$', then it is converted; the default when it does not convert.
int IniTextToInteger(std::string_view text, int defaultValue);

// The decimal text of a value: '-' before a negative number, nothing else.
std::string IntegerText(long long value);

// True for the decimal text of a number from 0 up, as the store names its
// line keys and note sections: digits only, no sign, no leading zero.
bool IsPlainNumber(std::string_view text, long long& value);

}  // namespace store
