// The main window: never shown, the controller of the program. It owns the tray
// icon, the tray menu and the start-up timer, holds the note register, the four
// options and the cascade, and runs the start-up and shut-down sequences.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "notes/NoteLink.h"
#include "store/StoreHost.h"
#include "toolkit/Forms.h"
#include "toolkit/Menus.h"
#include "toolkit/Timer.h"

namespace tray {
class TTrayIcon;
}

namespace store {
class TStoreSnapshot;
}

namespace app {

class TAutoSave;

class TPinlet : public tk::TForm, public store::IStoreHost {
 public:
  // Makes the components in order (the tray icon adds its icon at once and may
  // throw tk::EOutOfResources), then runs FormCreate through the error box.
  explicit TPinlet(tk::TComponent* owner);
  // Runs FormDestroy through the error box, then frees what is left.
  ~TPinlet() override;

  tray::TTrayIcon* TrayIcon1;
  tk::TPopupMenu* PopupMenu1;
  tk::TMenuItem* New1;
  tk::TMenuItem* Exit1;
  tk::TTimer* Timer1;
  tk::TMenuItem* About1;
  tk::TMenuItem* N1;
  tk::TMenuItem* OpenAll1;
  tk::TMenuItem* CloseAll1;
  tk::TMenuItem* Options1;
  tk::TMenuItem* Alwaysontop1;
  tk::TMenuItem* ShowonStartUp1;
  tk::TMenuItem* DeleteAllPinlet1;
  tk::TMenuItem* Showallwhenadd1;

  // Start-up and shut-down.
  void FormCreate(tk::TObject* Sender);
  void FormDestroy(tk::TObject* Sender);
  void TrayIcon1Minimize(tk::TObject* Sender);
  // Prova ("trial"): the start-up timer's event, which loads the stored notes once.
  void Prova(tk::TObject* Sender);
  void Exit1Click(tk::TObject* Sender);
  // The first step of the end, after the loop: the start-up timer stops and
  // the tray icon takes no more clicks and offers no menu, so that neither
  // Prova nor a tray command runs in the turns the end still lets the toolkit
  // take (the save's error box, the hiding of the windows).
  void StopTimerAndTray();
  // The end's save, before any window is taken down: waits for a save that is
  // running, loads the stored notes if they were not yet, and writes the
  // store (raising the write error). A later call writes again only what
  // changed since the last write that reached the disk, and no more saves run
  // while the program goes on. One that failed is tried again by the next
  // call, which raises the error again only for notes that changed since.
  void SaveBeforeEnd();
  // For a process that ends without coming back to the entry (the display
  // went away): the same save from what is in memory, with no window used and
  // no box shown. Nothing is written while the stored notes are being loaded.
  void SaveAtAbruptEnd();
  // A change that Exit would store: saved once the user pauses.
  void Changed();

  // The register.
  void NewPost() override;
  // Visualizza ("display"): the display rules, applied to one note.
  void Visualizza(notes::INote* note) override;
  // TuttiVisibili ("all visible"): every live note is shown.
  bool TuttiVisibili() const;

  // The tray menu's commands.
  void TrayIcon1MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift,
                          std::int32_t X, std::int32_t Y);
  void New1Click(tk::TObject* Sender);
  void OpenAll1Click(tk::TObject* Sender);
  void CloseAll1Click(tk::TObject* Sender);
  void About1Click(tk::TObject* Sender);
  void Alwaysontop1Click(tk::TObject* Sender);
  void ShowonStartUp1Click(tk::TObject* Sender);
  void Showallwhenadd1Click(tk::TObject* Sender);
  void DeleteAllPinlet1Click(tk::TObject* Sender);

  // What the store reads and sets.
  notes::PNoteLink Head() const override { return FHead; }
  bool ShowNotes() const override { return FShowNotes; }
  bool OnTop() const override { return FOnTop; }
  bool OnStart() const override { return FOnStart; }
  bool ShowAllWhenAdd() const override { return FShowAllWhenAdd; }
  void SetOnTop(bool value) override { FOnTop = value; }
  void SetOnStart(bool value) override { FOnStart = value; }
  void SetShowAllWhenAdd(bool value) override { FShowAllWhenAdd = value; }
  void ShowMessage(const std::string& text) override;

  std::int32_t NextLeft() const { return FNextLeft; }
  std::int32_t NextTop() const { return FNextTop; }
  // The stored notes have been loaded into the register (or an attempt began).
  bool StoredNotesLoaded() const { return FLoadBegun; }
  // Prova is loading and showing the stored notes: an end's save must wait for them.
  bool Loading() const { return FLoading; }
  TAutoSave& AutoSave() const { return *FAutoSave; }

 private:
  notes::INote* MakeNote();
  // A deleted note's window and editor are freed; its link keeps a tombstone.
  void Bury(notes::PNoteLink link);
  // After a delete: the heap gives back the memory of the windows freed, and
  // again after the save that follows, which frees the copy of them it replaced.
  void GiveBackMemory();
  // The display rules on every live note, oldest first.
  void VisualizzaLiveNotes();
  void FreeNotes();
  // The end's write of the copy, unless the last one that succeeded wrote the same.
  void WriteAtEnd(std::unique_ptr<store::TStoreSnapshot> copy);

  std::int32_t FNextLeft = 21;
  std::int32_t FNextTop = 21;
  notes::PNoteLink FHead = nullptr;
  bool FShowNotes = true;
  bool FOnTop = true;
  bool FOnStart = true;
  bool FShowAllWhenAdd = true;

  // A later minimize of the application shows no second splash.
  bool FSplashShown = false;
  // Prova loads the stored notes once; an end before it keeps them in the store.
  bool FLoadBegun = false;
  // Prova is loading and showing the stored notes.
  bool FLoading = false;
  // What the end's save wrote; null before one succeeded.
  std::unique_ptr<store::TStoreSnapshot> FEndSave;
  // What the last of the end's saves failed to write, its error already
  // raised; null once one succeeded.
  std::unique_ptr<store::TStoreSnapshot> FEndFailed;
  std::unique_ptr<TAutoSave> FAutoSave;
  // Notes were deleted since the last save was written.
  bool FBuriedSinceSave = false;
};

// The main window, set before FormCreate runs.
extern TPinlet* Pinlet;

}  // namespace app
