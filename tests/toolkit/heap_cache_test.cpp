// Where glibc keeps the blocks a thread frees: those its cache kept no longer
// hold the pages they lie on once EmptyHeapCache put them back on the heap's
// free lists and malloc_trim gave the free pages back. A program of its own,
// with no backend: what a started toolkit keeps allocating and freeing meanwhile
// would land among the freed blocks and keep their pages at random.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "toolkit/qt/QtHeapCache.h"

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
bool Resident(const void* at) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  unsigned char in = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
  if (mincore(reinterpret_cast<void*>(start), page, &in) != 0) return true;
  return (in & 1) != 0;
}

TEST(HeapCacheTest, FreedBlocksTheThreadsCacheKeptLetTheirPagesGoBackAfterward) {
  // The largest size the cache keeps (a block takes 1040 bytes of the heap).
  constexpr std::size_t kSize = 1032, kTaken = 1040;
  constexpr int kCached = 7, kRun = 512, kSpacing = 32;
  // A first emptying, before the blocks, leaves what glibc keeps of the
  // thread it starts (its stack and the records that go with it) for the next.
  tk::qt::EmptyHeapCache();
  // What the cache holds of that size already stays taken meanwhile, so that
  // it has room for the blocks freed below.
  std::vector<void*> before;
  for (int i = 0; i < kCached; ++i) before.push_back(std::malloc(kSize));
  std::vector<char*> run;
  for (int i = 0; i < kRun; ++i) run.push_back(static_cast<char*>(std::malloc(kSize)));
  void* fence = std::malloc(kSize);  // keeps the run off the top of the heap
  for (char* block : run) std::memset(block, 1, kSize);
  // Seven blocks far apart, each with four of the run's blocks (more than a
  // page) right before and after it, go first, into the cache; the rest onto
  // the free lists, where they merge between those seven.
  std::vector<char*> cached;
  for (int i = kSpacing / 2; i + 4 < kRun && static_cast<int>(cached.size()) < kCached; ++i) {
    bool inRun = true;
    for (int j = i - 3; j <= i + 4; ++j) inRun = inRun && run[j] == run[j - 1] + kTaken;
    if (!inRun) continue;
    cached.push_back(run[i]);
    i += kSpacing;
  }
  if (static_cast<int>(cached.size()) < kCached) GTEST_SKIP() << "the heap gave no runs of adjacent blocks";
  for (char* block : cached) std::free(block);
  for (char* block : run) {
    if (std::find(cached.begin(), cached.end(), block) == cached.end()) std::free(block);
  }
  malloc_trim(0);
  int held = 0;
  for (char* block : cached) held += Resident(block + kSize / 2) ? 1 : 0;
  if (held == 0) GTEST_SKIP() << "no thread cache (GLIBC_TUNABLES?)";

  tk::qt::EmptyHeapCache();
  malloc_trim(0);
  for (char* block : cached) EXPECT_FALSE(Resident(block + kSize / 2)) << static_cast<void*>(block);

  std::free(fence);
  for (void* block : before) std::free(block);
}

#endif

}  // namespace
