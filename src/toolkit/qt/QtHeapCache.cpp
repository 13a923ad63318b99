#include "toolkit/qt/QtHeapCache.h"

#include <cstddef>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tk::qt {

void EmptyHeapCache() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
  // glibc's cache holds up to 7 blocks of each size, in steps of 16 bytes up
  // to 1032. Asking for as many of each size takes all of them out; freed by
  // a thread that then ends, they go back to the free lists, as an ending
  // thread's own cache is emptied into the heap. Freed here, they would go
  // straight back into this thread's cache.
  constexpr std::size_t kSmallest = 24, kLargest = 1032, kStep = 16, kPerSize = 7;
  std::vector<void*> blocks;
  blocks.reserve(((kLargest - kSmallest) / kStep + 1) * kPerSize);
  for (std::size_t size = kSmallest; size <= kLargest; size += kStep) {
    for (std::size_t i = 0; i < kPerSize; ++i) blocks.push_back(std::malloc(size));
  }
  const auto freeAll = [&blocks] {
    for (void* block : blocks) std::free(block);
  };
  try {
    std::thread(freeAll).join();
  } catch (const std::system_error&) {
    // No thread to be had now: the blocks go back to this thread's cache, as
    // if nothing had been asked, rather than out of the loop as an error.
    freeAll();
  }
#endif
}

void ShareTheMainHeap() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace tk::qt
