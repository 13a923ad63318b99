// Top-level windows. Members are defined by the backend (qt/QtForm.cpp,
// win32/Form.cpp), except ~TForm (FormLifetime.cpp), ShowModal (FormModal.cpp),
// Close (FormClose.cpp) and Forms (FormList.cpp), defined once for both.
#pragma once
#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace tk {

enum TFormStyle { fsNormal, fsStayOnTop };
// bsNone: no frame at all. bsSizeToolWin: a thin title bar showing the caption,
// a resizable frame, no title-bar buttons, no taskbar button.
enum TFormBorderStyle { bsNone, bsSizeToolWin };
// poScreenCenter: centred on the primary display at the first showing.
enum TPosition { poDesigned, poScreenCenter };

constexpr int mrNone = 0;
constexpr int mrCancel = 2;

class TForm : public TWinControl {
 public:
  // Made hidden, with the normal style and no frame.
  explicit TForm(TComponent* owner);
  ~TForm() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  TFormBorderStyle BorderStyle() const;
  void SetBorderStyle(TFormBorderStyle style);
  // Switchable at any time, shown or hidden; keeps position, size, text, visibility.
  TFormStyle FormStyle() const;
  void SetFormStyle(TFormStyle style);
  void SetPosition(TPosition position);
  void SetIcon(const TIcon& icon);

  // Left, Top, Width and Height (of TControl) are the whole window in screen pixels.
  int ClientWidth() const;
  int ClientHeight() const;
  void SetClientWidth(int value);
  void SetClientHeight(int value);

  // A window that the window manager iconified is not visible; showing it
  // brings it back.
  bool Visible() const;
  void SetVisible(bool visible);
  // Showing a hidden window activates it and raises it in front of the windows
  // of its style, with the focus in its active control.
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Brings a shown window in front of the windows of its style and gives it
  // the keyboard focus, in its active control; nothing for a hidden one.
  void Activate();
  bool Enabled() const;
  void SetEnabled(bool enabled);
  void SetActiveControl(TWinControl* control);
  TWinControl* ActiveControl() const { return active_; }

  // Hides the window; ends the program for the main form; ends a modal showing.
  void Close();
  // Hides the window and frees the form, with its window and controls, at the
  // loop's next turn: after the handler running now (which may be one of the
  // form's own) has returned. A form freed before that (by its owner) is left alone.
  void Release();
  // Disables the program's other visible windows, runs a nested loop until the
  // modal result is set or the application terminates, and returns the result.
  int ShowModal();
  bool Modal() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  // After every change of size.
  TNotifyEvent OnResize;
  // After every change of position, the user's or the program's.
  TNotifyEvent OnMove;

  // Every form that exists, oldest first.
  static const std::vector<TForm*>& Forms();

 private:
  TWinControl* active_ = nullptr;
  bool modal_ = false;
  int modalResult_ = mrNone;
};

}  // namespace tk
