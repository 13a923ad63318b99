// The blocks a thread freed that glibc's allocator keeps for that thread.
#pragma once

namespace tk::qt {

// glibc keeps the last few blocks of each small size (up to about 1 kB) that a
// thread frees in a cache of that thread's, outside the heap's free lists,
// where malloc_trim does not reach them. Puts the calling thread's back on the
// free lists; does nothing on other C libraries.
void EmptyHeapCache();

}  // namespace tk::qt
