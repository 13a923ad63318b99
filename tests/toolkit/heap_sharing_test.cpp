// A thread started once the Qt backend is up (Qt's X event and bus threads,
// the store's worker) takes its blocks from the main heap, whose free pages
// malloc_trim gives back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// As the program's threads all are, Qt's included.
TEST(MainHeapTest, AThreadStartedOnceTheBackendIsUpTakesItsBlocksFromTheMainHeap) {
  // glibc marks a block of another heap in the size word just before it.
  constexpr std::size_t kOfAnotherHeap = 4;
  std::size_t sizeWord = 0;
  std::thread([&sizeWord] {
    void* block = std::malloc(100);
    const auto at = reinterpret_cast<std::uintptr_t>(block) - sizeof sizeWord;
    sizeWord = *reinterpret_cast<const std::size_t*>(at);
    std::free(block);
  }).join();
  EXPECT_EQ(sizeWord & kOfAnotherHeap, 0u) << "size word " << sizeWord;
}
#endif

}  // namespace
