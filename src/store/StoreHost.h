// What the store's operations need of the main window: the register's head,
// adding a note, the display rules, the four flags and the plain message box.
#pragma once
#include <string>

#include "notes/NoteLink.h"

namespace store {

class IStoreHost {
 public:
  virtual ~IStoreHost() = default;
  virtual notes::PNoteLink Head() const = 0;
  virtual void NewPost() = 0;
  virtual void Visualizza(notes::INote* note) = 0;

  virtual bool ShowNotes() const = 0;
  virtual bool OnTop() const = 0;
  virtual bool OnStart() const = 0;
  virtual bool ShowAllWhenAdd() const = 0;
  virtual void SetOnTop(bool value) = 0;
  virtual void SetOnStart(bool value) = 0;
  virtual void SetShowAllWhenAdd(bool value) = 0;

  // A plain message box with the application title as caption.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace store
