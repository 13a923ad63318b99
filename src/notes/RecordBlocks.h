// Memory for the register's small records that stay until shut-down: the
// links and the tombstones. They are taken from blocks of their own, not from
// among the note windows' memory: one small record left between the pages of
// a freed window would keep those pages from going back to the system, and a
// thousand deleted notes would go on weighing megabytes. Used from the loop's
// thread only, as the register is.
#pragma once
#include <cstddef>

namespace notes {

inline constexpr std::size_t kRecordSize = 32;

// A slot of kRecordSize bytes at most; throws std::bad_alloc.
void* TakeRecord(std::size_t size);
// Gives a slot back; the blocks go once every slot is back.
void GiveRecord(void* slot) noexcept;

}  // namespace notes
