/*
 * Keeps the chain of notes through a head that the caller holds. A new link goes in at the head,
 * and a deleted note's link stays in place with a tombstone, so the walks here tell tombstones
 * from live notes. Freeing the links leaves the notes to the caller.
 */
#include "notes/Register.h"

#include <memory>

#include "notes/Tombstone.h"

namespace notes {

PNoteLink AddNoteLink(PNoteLink& head, const NoteMaker& make) {
  auto link = std::make_unique<TNoteLink>();
  link->Note = make();  // made before linking, so a failure leaves no empty link
  link->Newer = nullptr;
  link->Older = head;
  if (head) head->Newer = link.get();
  head = link.release();
  return head;
}

void Visualizza(INote* note, bool onTop, bool showNotes) {
  if (!note) return;
  if (IsTombstone(*note)) return;
  // With both flags off, a normal note that stays normal is hidden here and again below; with
  // showNotes on, it is hidden and then shown.
  if (!note->StayOnTop() && !onTop) note->SetVisible(false);
  if (note->StayOnTop() != onTop) note->SetStayOnTop(onTop);
  note->SetVisible(showNotes);
}

void NewPost(PNoteLink& head, const NoteMaker& make, bool onTop, bool showNotes) {
  AddNoteLink(head, make);
  Visualizza(head->Note, onTop, showNotes);
}

bool TuttiVisibili(PNoteLink head) {
  // An empty register counts as all visible, and so does one holding only tombstones.
  bool result = true;
  if (!head) return true;
  PNoteLink cursor = head;
  while (cursor->Older) cursor = cursor->Older;
  for (; cursor && result; cursor = cursor->Newer) {
    if (!IsTombstone(*cursor->Note) && !cursor->Note->Visible()) result = false;
  }
  return result;
}

INote* NewestShown(PNoteLink head) {
  for (PNoteLink cursor = head; cursor; cursor = cursor->Older) {
    INote* note = cursor->Note;
    if (note && !IsTombstone(*note) && note->Visible()) return note;
  }
  return nullptr;
}

void Bury(TNoteLink& link, const NoteRelease& release) {
  INote* window = link.Note;
  if (!window || !IsTombstone(*window) || IsBuried(*window)) return;
  // The link changes before the window is released, so the register never points to a freed
  // window.
  link.Note = new TTombstone(*window);  // made first: a failure leaves the link as it was
  release(window);
}

PNoteLink LinkOf(PNoteLink head, const INote* note) {
  for (PNoteLink cursor = head; cursor; cursor = cursor->Older)
    if (cursor->Note == note) return cursor;
  return nullptr;
}

void FreeLinks(PNoteLink& head) {
  PNoteLink cursor = head;
  while (cursor) {
    PNoteLink older = cursor->Older;
    delete cursor;
    cursor = older;
  }
  head = nullptr;
}

}  // namespace notes
