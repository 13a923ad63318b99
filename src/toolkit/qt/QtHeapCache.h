// Where glibc's allocator keeps the blocks the program's threads free.
#pragma once

namespace tk::qt {

// glibc keeps the last few blocks of each small size (up to about 1 kB) that a
// thread frees in a cache of that thread's, outside the heap's free lists,
// where malloc_trim does not reach them. Puts the calling thread's back on the
// free lists; does nothing on other C libraries.
void EmptyHeapCache();

// Has the threads started from now on (Qt's X event and bus threads, the
// store's worker) take their blocks from the main heap, whose free pages
// malloc_trim gives back up to its end; of a heap of a thread's own it leaves
// the free top, which a burst of X events leaves large. Called before the
// first of them starts; does nothing on other C libraries.
void ShareTheMainHeap();

}  // namespace tk::qt
