#include <cstdint>

#include "toolkit/InstanceGuard.h"

namespace tk {

// FNV-1a, 64 bits: stable across builds and versions, unlike std::hash.
std::string InstanceKey(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char kHex[] = "0123456789abcdef";
  std::string key(16, '0');
  for (int i = 15; i >= 0; --i) {
    key[static_cast<std::size_t>(i)] = kHex[hash & 15];
    hash >>= 4;
  }
  return key;
}

}  // namespace tk
