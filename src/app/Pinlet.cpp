#include "app/Pinlet.h"

#include "about/AboutDialog.h"
#include "about/Pictures.h"
#include "about/SplashWindow.h"
#include "app/AutoSave.h"
#include "notes/Register.h"
#include "notes/Tombstone.h"
#include "notes/UFoglio.h"
#include "store/StoreOps.h"
#include "store/StoreSnapshot.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Platform.h"
#include "tray/TrayIcon.h"

#include <cstdio>

namespace app {

TPinlet* Pinlet = nullptr;

namespace {
constexpr int kCascadeStep = 10;
constexpr int kCascadeRight = 600;
constexpr int kCascadeBottom = 400;
constexpr int kCascadeRestart = 50;

tk::TMenuItem* Item(tk::TComponent* owner, const char* caption, tk::TNotifyEvent onClick = {}) {
  auto* item = new tk::TMenuItem(owner, caption);
  item->OnClick = std::move(onClick);
  return item;
}
}  // namespace

TPinlet::TPinlet(tk::TComponent* owner) : tk::TForm(owner) {
  Pinlet = this;
  if (!tk::Application->MainForm()) tk::Application->SetMainForm(this);
  try {
    // Components in the order of the form's definition; the tray icon first,
    // which puts the icon into the notification area at once.
    TrayIcon1 = new tray::TTrayIcon(this);
  } catch (...) {
    if (tk::Application->MainForm() == this) tk::Application->SetMainForm(nullptr);
    Pinlet = nullptr;
    throw;
  }
  PopupMenu1 = new tk::TPopupMenu(this);
  New1 = Item(this, "New", [this](tk::TObject* s) { New1Click(s); });
  Exit1 = Item(this, "Exit", [this](tk::TObject* s) { Exit1Click(s); });
  Timer1 = new tk::TTimer(this);
  About1 = Item(this, "About", [this](tk::TObject* s) { About1Click(s); });
  N1 = Item(this, "-");
  OpenAll1 = Item(this, "Show All", [this](tk::TObject* s) { OpenAll1Click(s); });
  CloseAll1 = Item(this, "Close All", [this](tk::TObject* s) { CloseAll1Click(s); });
  Options1 = Item(this, "Options");
  Alwaysontop1 = Item(this, "Always on top", [this](tk::TObject* s) { Alwaysontop1Click(s); });
  ShowonStartUp1 = Item(this, "Show on StartUp", [this](tk::TObject* s) { ShowonStartUp1Click(s); });
  DeleteAllPinlet1 =
      Item(this, "Delete All Pinlet", [this](tk::TObject* s) { DeleteAllPinlet1Click(s); });
  Showallwhenadd1 =
      Item(this, "Show all when add", [this](tk::TObject* s) { Showallwhenadd1Click(s); });

  // The tray menu's tree; the option items carry check marks until FormCreate sets them.
  for (tk::TMenuItem* item : {New1, OpenAll1, CloseAll1, About1, Options1, N1, Exit1})
    PopupMenu1->Items().Add(item);
  for (tk::TMenuItem* item : {Alwaysontop1, ShowonStartUp1, Showallwhenadd1, DeleteAllPinlet1})
    Options1->Add(item);
  for (tk::TMenuItem* item : {Alwaysontop1, ShowonStartUp1, Showallwhenadd1}) item->SetChecked(true);

  Timer1->SetInterval(500);
  Timer1->OnTimer = [this](tk::TObject* s) { Prova(s); };

  // The form's own settings: no frame, takes no input, never shown.
  SetBorderStyle(tk::bsNone);
  SetEnabled(false);
  tk::TIcon icon;
  icon.LoadFromBytes(about::ProgramIconFile());
  SetIcon(icon);

  // The tray icon's settings, as the form's definition gives them.
  TrayIcon1->SetHint("Vimo Pinlet");
  TrayIcon1->SetIcon(icon);
  TrayIcon1->SetPopupMenu(PopupMenu1);
  TrayIcon1->SetOnMinimize([this](tk::TObject* s) { TrayIcon1Minimize(s); });
  TrayIcon1->SetOnMouseDown([this](tk::TObject* s, tk::TMouseButton b, tk::TShiftState sh,
                                   std::int32_t x, std::int32_t y) { TrayIcon1MouseDown(s, b, sh, x, y); });

  FAutoSave = std::make_unique<TAutoSave>(*this);
  FAutoSave->OnWritten = [this] {
    if (!FBuriedSinceSave) return;
    FBuriedSinceSave = false;
    tk::Memory().GiveBack();
  };
  // When the active window goes, the keyboard goes to the newest note on the screen.
  tk::Application->NextActiveForm = [this] {
    return dynamic_cast<tk::TForm*>(notes::NewestShown(FHead));
  };

  tk::Dispatch([this] { FormCreate(this); });
}

TPinlet::~TPinlet() {
  if (tk::Application) tk::Application->NextActiveForm = nullptr;
  tk::Dispatch([this] { FormDestroy(this); });
  // What a failed shut-down left is destroyed unsaved, the links with it.
  FreeNotes();
  FAutoSave.reset();
  DestroyComponents();
  if (tk::Application && tk::Application->MainForm() == this) tk::Application->SetMainForm(nullptr);
  if (Pinlet == this) Pinlet = nullptr;
}

void TPinlet::FormCreate(tk::TObject*) {
  TrayIcon1->Minimize();
  FHead = nullptr;
  FNextLeft = 21;
  FNextTop = 21;
  store::ReadOptions(*this);
  Showallwhenadd1->SetChecked(FShowAllWhenAdd);
  ShowonStartUp1->SetChecked(FOnStart);
  FShowNotes = FOnStart;
  Alwaysontop1->SetChecked(FOnTop);
}

void TPinlet::TrayIcon1Minimize(tk::TObject*) {
  // Only the start-up shows the splash; a later minimize must neither show a
  // second one nor have the stored notes loaded again.
  if (FSplashShown) return;
  FSplashShown = true;
  about::AboutBox = new about::TAboutBox(this);
  about::AboutBox->Show();
  Timer1->SetEnabled(true);
}

void TPinlet::Prova(tk::TObject*) {
  std::string refused;
  if (!FLoadBegun) {
    FLoadBegun = true;
    FLoading = true;
    store::LoadAll(*this);
    notes::WalkNewestFirst(FHead, [this](notes::PNoteLink link) { Visualizza(link->Note); });
    FLoading = false;
    refused = store::RefusalText();
    FAutoSave->Start();
  }
  Timer1->SetEnabled(false);
  if (about::AboutBox) {
    about::AboutBox->Hide();
    delete about::AboutBox;
    about::AboutBox = nullptr;
  }
  // A store that cannot be read is said once the splash is gone, with where
  // this session's notes will go instead of over it.
  if (!refused.empty()) tk::Application->ShowException(tk::EIniFileException(refused));
}

void TPinlet::Exit1Click(tk::TObject*) { Close(); }

void TPinlet::StopTimerAndTray() {
  Timer1->SetEnabled(false);
  if (!TrayIcon1) return;
  TrayIcon1->SetOnMouseDown(nullptr);
  TrayIcon1->SetPopupMenu(nullptr);
}

void TPinlet::FormDestroy(tk::TObject*) {
  // The store first, then the icon: an end that takes the display with it
  // (a logout) must find the notes on disk already.
  SaveBeforeEnd();
  // A store that could not be used was left alone: the user learns where the
  // session's notes went instead.
  const std::string elsewhere = store::SavedElsewhereText();
  if (!elsewhere.empty()) ShowMessage(elsewhere);
  delete TrayIcon1;
  TrayIcon1 = nullptr;
  FreeNotes();
}

void TPinlet::SaveBeforeEnd() {
  // A save still being written is finished first: the two never overlap.
  FAutoSave->Finish();
  if (!FLoadBegun) {
    // The program ends before the stored notes were loaded: load them now,
    // hidden, after the notes made meanwhile, so the save below keeps them all.
    FLoadBegun = true;
    const bool shown = FShowNotes;
    FShowNotes = false;
    store::LoadAll(*this);
    FShowNotes = shown;
  }
  WriteAtEnd(store::TStoreSnapshot::Take(*this));
}

void TPinlet::WriteAtEnd(std::unique_ptr<store::TStoreSnapshot> copy) {
  // Written once more only when something changed since the last time.
  if (FEndSave && *copy == *FEndSave) return;
  // A failure the user was already told of for these very notes is not told
  // again; the try is still made, as room may have been made since.
  const bool told = FEndFailed && *copy == *FEndFailed;
  try {
    // The count reset, every live note oldest first and the options, replacing
    // the store in one step so an interrupted save loses nothing. The copy
    // writes the same file as the main window would.
    store::SaveAll(*copy);
  } catch (const tk::EIniFileException&) {
    FEndFailed = std::move(copy);
    if (told) return;
    throw;
  }
  FEndFailed.reset();
  FEndSave = std::move(copy);
}

void TPinlet::SaveAtAbruptEnd() {
  if (FLoading) return;
  FAutoSave->Finish();
  try {
    auto copy = store::TStoreSnapshot::Take(*this);
    // The stored notes not yet loaded follow the notes made meanwhile, as
    // the end's own load puts them.
    if (!FLoadBegun) store::LoadAllFrom(*store::OpenStore().Load(), *copy);
    WriteAtEnd(std::move(copy));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vimo-pinlet: %s\n", e.what());
  }
}

void TPinlet::Changed() {
  // The load's own filling of the notes is no change.
  if (!FLoading) FAutoSave->Changed();
}

void TPinlet::FreeNotes() {
  notes::WalkOldestFirst(FHead, [](notes::PNoteLink link) {
    delete link->Note;
    link->Note = nullptr;
  });
  notes::FreeLinks(FHead);
}

notes::INote* TPinlet::MakeNote() {
  auto* note = new notes::TTFoglio(this);
  note->OnEdited = [this](tk::TObject*) { Changed(); };
  note->OnDeleted = [this, note](tk::TObject*) {
    Bury(notes::LinkOf(FHead, note));
    GiveBackMemory();
  };
  return note;
}

void TPinlet::Bury(notes::PNoteLink link) {
  if (!link) return;
  // The window goes once the command that deleted it is done.
  notes::Bury(*link, [](notes::INote* window) {
    if (auto* form = dynamic_cast<tk::TForm*>(window)) {
      form->Release();
    } else {
      delete window;
    }
  });
}

void TPinlet::GiveBackMemory() {
  FBuriedSinceSave = true;
  tk::Memory().GiveBack();
}

void TPinlet::NewPost() {
  notes::NewPost(FHead, [this] { return MakeNote(); }, FOnTop, FShowNotes);
}

void TPinlet::Visualizza(notes::INote* note) {
  if (FLoading) {
    // Showing a thousand notes takes seconds: an end asked for meanwhile is
    // taken now, and the notes left are loaded for the save but not shown.
    tk::CheckTermination();
    if (tk::Application && tk::Application->Terminated()) return;
  }
  notes::Visualizza(note, FOnTop, FShowNotes);
}

bool TPinlet::TuttiVisibili() const { return notes::TuttiVisibili(FHead); }

void TPinlet::VisualizzaLiveNotes() {
  notes::WalkOldestFirst(FHead, [this](notes::PNoteLink link) {
    if (!notes::IsTombstone(*link->Note)) Visualizza(link->Note);
  });
}

void TPinlet::ShowMessage(const std::string& text) { tk::Application->ShowMessage(text); }

void TPinlet::TrayIcon1MouseDown(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState,
                                 std::int32_t, std::int32_t) {
  if (Button != tk::mbLeft) return;
  // One note more than a store holds and the next start would refuse them all.
  if (!store::RoomForNote(*this, FLoadBegun)) {
    ShowMessage(store::NoRoomText());
    return;
  }
  if (FShowAllWhenAdd && !TuttiVisibili()) OpenAll1Click(Sender);
  FNextLeft += kCascadeStep;
  FNextTop += kCascadeStep;
  if (FNextLeft > kCascadeRight) FNextLeft = kCascadeRestart;
  if (FNextTop > kCascadeBottom) FNextTop = kCascadeRestart;
  notes::PNoteLink link = notes::AddNoteLink(FHead, [this] { return MakeNote(); });
  link->Note->SetTop(FNextTop);
  link->Note->SetLeft(FNextLeft);
  Visualizza(link->Note);
  link->Note->SetVisible(true);
  Changed();
}

void TPinlet::New1Click(tk::TObject* Sender) { TrayIcon1MouseDown(Sender, tk::mbLeft, 0, 0, 0); }

void TPinlet::OpenAll1Click(tk::TObject*) {
  FShowNotes = true;
  VisualizzaLiveNotes();
  Changed();
}

void TPinlet::CloseAll1Click(tk::TObject*) {
  FShowNotes = false;
  notes::WalkOldestFirst(FHead, [](notes::PNoteLink link) { link->Note->SetVisible(false); });
  Changed();
}

void TPinlet::About1Click(tk::TObject*) {
  auto* box = new about::TAboutBox1(this);
  about::AboutBox1 = box;
  box->ShowModal();
  // Each command destroys only the dialog it made; one opened above it may remain.
  if (about::AboutBox1 == box) about::AboutBox1 = nullptr;
  delete box;
}

void TPinlet::Alwaysontop1Click(tk::TObject*) {
  FOnTop = !FOnTop;
  Alwaysontop1->SetChecked(FOnTop);
  VisualizzaLiveNotes();
  Changed();
}

void TPinlet::ShowonStartUp1Click(tk::TObject*) {
  FOnStart = !FOnStart;
  ShowonStartUp1->SetChecked(FOnStart);
  Changed();
}

void TPinlet::Showallwhenadd1Click(tk::TObject*) {
  FShowAllWhenAdd = !FShowAllWhenAdd;
  Showallwhenadd1->SetChecked(FShowAllWhenAdd);
  Changed();
}

void TPinlet::DeleteAllPinlet1Click(tk::TObject*) {
  notes::WalkOldestFirst(FHead, [this](notes::PNoteLink link) {
    if (notes::IsTombstone(*link->Note)) return;
    link->Note->SetVisible(false);
    link->Note->SetCaption(notes::kDeletedCaption);
    Bury(link);
  });
  GiveBackMemory();
  Changed();
}

}  // namespace app
