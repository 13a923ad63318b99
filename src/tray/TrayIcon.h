// The tray icon component: keeps one icon in the shell's notification area,
// turns the shell's mouse reports into events, opens its popup menu on a right
// press, and hides the application window when the application is minimized.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Events.h"
#include "toolkit/Icon.h"
#include "toolkit/Menus.h"
#include "toolkit/Messages.h"
#include "toolkit/Object.h"
#include "toolkit/Types.h"

namespace tray {

// The callback message the shell sends to the hidden window.
constexpr tk::UINT WM_TRAYNOTIFY = tk::WM_USER + 1;

// Shift 1, Ctrl 4, Alt 2, from GetKeyState of VK_SHIFT, VK_CONTROL, VK_MENU in
// that order; never a button flag.
tk::TShiftState KeyboardShiftState();

class TTrayIcon : public tk::TComponent {
 public:
  // Puts the icon (the application's, with its title as the tip) into the
  // notification area and takes the application's minimize and restore
  // notifications. Throws tk::EOutOfResources when the shell refuses the icon.
  explicit TTrayIcon(tk::TComponent* AOwner);
  ~TTrayIcon() override;

  // Published properties.
  const std::string& Hint() const { return FHint; }
  tk::TIcon& Icon() const { return *FIcon; }
  tk::TPopupMenu* PopupMenu() const { return FPopupMenu; }
  // Also hands the menu to the shell, for a notification area that shows it itself.
  void SetPopupMenu(tk::TPopupMenu* Value);
  const tk::TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(tk::TNotifyEvent Value) { FOnClick = std::move(Value); }
  const tk::TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(tk::TNotifyEvent Value) { FOnDblClick = std::move(Value); }
  const tk::TNotifyEvent& OnMinimize() const { return FOnMinimize; }
  void SetOnMinimize(tk::TNotifyEvent Value) { FOnMinimize = std::move(Value); }
  const tk::TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(tk::TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  const tk::TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(tk::TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const tk::TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(tk::TMouseEvent Value) { FOnMouseUp = std::move(Value); }
  const tk::TNotifyEvent& OnRestore() const { return FOnRestore; }
  void SetOnRestore(tk::TNotifyEvent Value) { FOnRestore = std::move(Value); }

  // The record handed to the shell with every request.
  const tk::NOTIFYICONDATAA& IconData() const { return FIconData; }
  // A left press on the icon is waiting for its release to make a click.
  bool ClickPending() const { return FClickPending; }

  // Virtual operations, in slot order. Every call of them from inside the
  // component goes through virtual dispatch.
  virtual void SetHint(const std::string& Value);
  virtual void SetIcon(const tk::TIcon& Value);
  virtual void PopupAtCursor();
  virtual void Click();
  virtual void DblClick();
  virtual void RemoveIcon();
  virtual void MouseMove(tk::TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, std::int32_t X,
                         std::int32_t Y);
  virtual void MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, std::int32_t X,
                       std::int32_t Y);
  virtual void WndProc(tk::TMessage& Message);
  virtual void UpdateIcon();
  virtual void Minimize();
  virtual void Restore();

  // The application's notifications while the component holds them.
  void AppMinimize(tk::TObject* Sender);
  void AppRestore(tk::TObject* Sender);

 private:
  void ShellMouse(tk::LPARAM mouseMessage);

  tk::NOTIFYICONDATAA FIconData;
  std::unique_ptr<tk::TIcon> FIcon;
  std::string FHint;
  tk::TPopupMenu* FPopupMenu = nullptr;
  bool FClickPending = false;
  tk::TNotifyEvent FOnClick;
  tk::TNotifyEvent FOnDblClick;
  tk::TNotifyEvent FOnMinimize;
  tk::TMouseMoveEvent FOnMouseMove;
  tk::TMouseEvent FOnMouseDown;
  tk::TMouseEvent FOnMouseUp;
  tk::TNotifyEvent FOnRestore;

  // Expires with the component, so a window procedure whose handler freed the
  // component stops before touching it again.
  std::shared_ptr<char> FAlive;
};

}  // namespace tray
