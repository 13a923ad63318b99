/*
 * Hands out 32-byte slots from blocks of 2048, keeping the unused ones in a free list threaded
 * through the slots themselves. Taking a record pops the list's head, making a new block when the
 * list is empty; giving one back pushes it there. Under the address sanitizer the pool is bypassed
 * for the global operators.
 */
#include "notes/RecordBlocks.h"

#include <new>
#include <vector>

namespace notes {
namespace {

// The sanitizers see every record as an allocation of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kSlotsPerBlock = 2048;  // 64 kB a block

union Slot {
  Slot* next;
  alignas(std::max_align_t) unsigned char bytes[kRecordSize];
};

struct Blocks {
  std::vector<Slot*> blocks;
  Slot* free = nullptr;
  std::size_t used = 0;

  void Grow() {
    Slot* block = new Slot[kSlotsPerBlock];
    blocks.push_back(block);
    // Linked from the last slot down, so that a new block is handed out from its lowest address
    // up.
    for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
      block[i].next = free;
      free = &block[i];
    }
  }
  void ReleaseAll() {
    for (Slot* block : blocks) delete[] block;
    blocks.clear();
    free = nullptr;
  }
};

Blocks& TheBlocks() {
  static Blocks* blocks = new Blocks;  // never destroyed: records may outlive statics
  return *blocks;
}

}  // namespace

void* TakeRecord(std::size_t size) {
  if (size > kRecordSize) throw std::bad_alloc();
  if (!kPooled) return ::operator new(kRecordSize);
  Blocks& b = TheBlocks();
  if (!b.free) b.Grow();
  Slot* slot = b.free;
  b.free = slot->next;
  ++b.used;
  return slot;
}

void GiveRecord(void* record) noexcept {
  if (!record) return;
  if (!kPooled) return ::operator delete(record);
  Blocks& b = TheBlocks();
  auto* slot = static_cast<Slot*>(record);
  slot->next = b.free;
  b.free = slot;
  // At zero every slot is in the free list, so no record is lost with the blocks.
  if (--b.used == 0) b.ReleaseAll();
}

}  // namespace notes
