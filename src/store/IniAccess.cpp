/*
 * Builds integer and batch access on the ReadString and WriteString that an implementation
 * supplies.
 */
#include "store/IniAccess.h"

#include "store/IniNumbers.h"

namespace store {

int IIniAccess::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  return IniTextToInteger(ReadString(section, key, ""), defaultValue);
}

void IIniAccess::WriteStrings(std::string_view section, const std::vector<TKeyValue>& pairs) {
  // A write that throws leaves the pairs before it written.
  for (const TKeyValue& pair : pairs) WriteString(section, pair.key, pair.value);
}

// False promises nothing, so an implementation without a quick check can keep this.
bool IIniAccess::SectionBeginsWith(std::string_view, std::string_view) const { return false; }

void IIniAccess::WriteInteger(std::string_view section, std::string_view key, long long value) {
  WriteString(section, key, IntegerText(value));
}

}  // namespace store
