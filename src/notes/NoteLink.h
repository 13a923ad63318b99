// The note register: a doubly linked chain of heap links, reached from the
// newest one (the main window's FHead).
#pragma once
#include <functional>

#include "notes/Note.h"
#include "notes/RecordBlocks.h"

namespace notes {

struct TNoteLink {
  TNoteLink* Newer;
  TNoteLink* Older;
  INote* Note;

  static void* operator new(std::size_t size) { return TakeRecord(size); }
  static void operator delete(void* link) noexcept { GiveRecord(link); }
};
static_assert(sizeof(TNoteLink) <= kRecordSize);
using PNoteLink = TNoteLink*;

// A walk keeps its own cursor and never moves the head.
template <class Visit>
void WalkOldestFirst(PNoteLink head, Visit&& visit) {
  PNoteLink cursor = head;
  if (!cursor) return;
  while (cursor->Older) cursor = cursor->Older;
  while (cursor) {
    PNoteLink next = cursor->Newer;  // read first: a visit may free the note, never the link
    visit(cursor);
    cursor = next;
  }
}

template <class Visit>
void WalkNewestFirst(PNoteLink head, Visit&& visit) {
  for (PNoteLink cursor = head; cursor;) {
    PNoteLink next = cursor->Older;
    visit(cursor);
    cursor = next;
  }
}

}  // namespace notes
