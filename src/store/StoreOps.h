// The store's operations of the main window: the options read at start-up,
// the notes loaded half a second later, and the save at shut-down. Each one
// opens the store by its place (StorePath) and lets go of it when it ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "notes/Note.h"
#include "store/IniAccess.h"
#include "store/IniDocument.h"
#include "store/IniFile.h"
#include "store/StoreHost.h"

namespace store {

// The store, named "vimo.ini" in its messages; once the run has found it
// unreadable or unusable (StoreRefusal.h), the new file beside it that takes
// the run's saves instead. Every save goes through here.
TIniFile OpenStore();

// The most notes a store holds: a store that claims more is refused when it is
// read, so the program makes no live note beyond this many.
constexpr int kMaxNotes = 10000;
// Whether one more live note keeps the notes a save writes within kMaxNotes:
// the live notes of the register and, while the store is not yet loaded
// (`loaded` false), the notes its load will add after them.
bool RoomForNote(const IStoreHost& host, bool loaded);
// For the user, when there is no room for another note.
std::string NoRoomText();

// Why a store that was read cannot be used (it claims more notes than the
// program can show), or empty.
std::string UnusableBecause(const TIniDocument& ini);
// For the user, once the store is refused: that it cannot be read and why,
// and where the session's notes will go; empty while it is usable.
std::string RefusalText();
// For the user, after the save at exit of a run that refused the store.
std::string SavedElsewhereText();

// "OnStart", "OnTop" and "ShowAllWhenAdd": each is on when it reads as the
// integer 1, with 1 as the default, so a missing or unreadable flag is on.
// A store that cannot be read or used is refused for the run (StoreRefusal.h).
void ReadOptions(IStoreHost& host);
// Makes a note for every stored note, oldest first, through host.NewPost(),
// fills it and applies the display rules. Sections "1" up to the count are
// read, and in each the lines "0" up to its "line"; missing ones read as
// defaults. No store makes more notes and lines together than its text has
// bytes, or 16384 for a smaller one. A store that cannot be read, or claims more notes than the program
// can show, makes no note and is refused for the run (StoreRefusal.h).
// False when not every stored note reached the register: the register gave
// no new note ("errore in carica" was shown and that section was passed
// over), the file is too small for what it claimed, or it was refused.
bool LoadAll(IStoreHost& host);
// The shut-down's save: the count reset, every live note oldest first, then
// the options, as one atomic replacement of the file. When it fails, the
// file is exactly as it was and tk::EIniFileException "Unable to write to
// vimo.ini" is raised. The document it wrote is kept for the next one, which
// parses the file only when the file no longer holds exactly that text, and
// with it the stamp of every note it wrote: while the file is that text, a
// note whose section holds its stamp is passed over without a read.
void SaveAll(const IStoreHost& host);

// The same steps on any INI access: the file, or its text in memory.
// SaveAllTo writes the count once, after the notes: it leaves the text that
// the steps one by one leave, not the same files on the way.
void ReadOptionsFrom(const IIniAccess& ini, IStoreHost& host);
// "Visible", "OnStart", "OnTop", "ShowAllWhenAdd".
void WriteOptionsTo(IIniAccess& ini, const IStoreHost& host);
// Stores a live note under the next section number. A displayed line longer
// than a read gives back (kMaxValueLength) is stored as several lines.
void SaveNoteTo(IIniAccess& ini, const notes::INote& note);
// "boot"/"file" := "0".
void ResetCountIn(IIniAccess& ini);
// The three above in the shut-down's order: the count reset, every live note
// oldest first, the options.
void SaveAllTo(IIniAccess& ini, const IStoreHost& host);
// The stamps (notes::INote::Stamp) of the notes that the sections "1", "2",
// ... hold exactly as a save of them left them; a save's writes to the same
// text would change nothing there.
using TSectionStamps = std::vector<std::uint64_t>;
// The same save, passing over each note whose section holds its stamp; the
// stamps are brought up to what the save leaves.
void SaveAllTo(IIniAccess& ini, const IStoreHost& host, TSectionStamps& stamps);
bool LoadAllFrom(const TIniDocument& ini, IStoreHost& host);

}  // namespace store
