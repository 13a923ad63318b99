// The register's operations that the main window offers: adding a note, the
// display rules and the all-visible test. The head and the flags stay the
// main window's; they are passed in.
#pragma once
#include <functional>

#include "notes/NoteLink.h"

namespace notes {

// Makes a note window owned by the main window; may throw.
using NoteMaker = std::function<INote*()>;

// The first three steps of adding a note: a new head link carrying a new note.
// When making the note fails, the chain is left as it was and the error goes on.
PNoteLink AddNoteLink(PNoteLink& head, const NoteMaker& make);

// Visualizza ("display"): the display rules for one note (nil and tombstones are left alone).
void Visualizza(INote* note, bool onTop, bool showNotes);

// AddNoteLink, then the display rules on the new note.
void NewPost(PNoteLink& head, const NoteMaker& make, bool onTop, bool showNotes);

// TuttiVisibili ("all visible"): true when every live note is visible; stops at the first hidden live note.
bool TuttiVisibili(PNoteLink head);

// The newest live note that is visible, or null: the one that takes the
// keyboard focus when the active window goes (a note's Exit, a closed dialog).
INote* NewestShown(PNoteLink head);

// Frees a note window once the handler running now is done with it.
using NoteRelease = std::function<void(INote*)>;

// Gives back a deleted note's window and editor: the link keeps its place in
// the chain and gets a tombstone record (Tombstone.h) in place of the window,
// which goes to `release`. A live note, or a link buried before, stays as it is.
void Bury(TNoteLink& link, const NoteRelease& release);

// The link that holds `note`, looked for from the newest; null when none does.
PNoteLink LinkOf(PNoteLink head, const INote* note);

// Frees every link (not the notes) and empties the register.
void FreeLinks(PNoteLink& head);

}  // namespace notes
