// Erasing one pointer from a list kept in the order its things were made.
#pragma once
#include <cstddef>
#include <vector>

namespace tk {

// Things mostly go oldest first (the notes at the end, in the register's
// order) or newest first (a window's parts): looked for from both ends at once,
// the pointer is found in a few steps either way, where a search from one end
// would cross the whole list each time and freeing ten thousand things would
// cost ten thousand times freeing one. False when the list does not hold it.
template <class T>
bool EraseFromEitherEnd(std::vector<T*>& list, const T* item) {
  std::size_t front = 0;
  std::size_t back = list.size();
  while (front < back) {
    if (list[front] == item) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(front));
      return true;
    }
    if (list[--back] == item) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(back));
      return true;
    }
    ++front;
  }
  return false;
}

}  // namespace tk
