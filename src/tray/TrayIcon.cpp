#include "tray/TrayIcon.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "toolkit/Application.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Platform.h"

// This program never puts the component into a form designer, so it has no
// designing state: every step that would be skipped while designing always runs.

namespace tray {
namespace {

constexpr std::size_t kTipChars = sizeof(tk::NOTIFYICONDATAA::szTip) - 1;  // 63

void WriteTip(tk::NOTIFYICONDATAA& data, const std::string& text) {
  std::memset(data.szTip, 0, sizeof data.szTip);
  std::memcpy(data.szTip, text.data(), std::min(text.size(), kTipChars));
}

tk::TApplication& App() {
  if (!tk::Application) throw std::logic_error("the tray icon needs the application object");
  return *tk::Application;
}

// The handlers installed into the application's notifications. Being of their
// own type they can be recognised later, so destruction withdraws only its own.
struct AppNotification {
  TTrayIcon* icon;
  bool restore;
  void operator()(tk::TObject* sender) const {
    if (restore) {
      icon->AppRestore(sender);
    } else {
      icon->AppMinimize(sender);
    }
  }
};

void Withdraw(tk::TNotifyEvent& slot, const TTrayIcon* icon) {
  const AppNotification* ours = slot.target<AppNotification>();
  if (ours && ours->icon == icon) slot = nullptr;
}

}  // namespace

tk::TShiftState KeyboardShiftState() {
  tk::TShiftState state = 0;
  if (tk::GetKeyState(tk::VK_SHIFT) < 0) state |= tk::ssShift;
  if (tk::GetKeyState(tk::VK_CONTROL) < 0) state |= tk::ssCtrl;
  if (tk::GetKeyState(tk::VK_MENU) < 0) state |= tk::ssAlt;
  return state;
}

TTrayIcon::TTrayIcon(tk::TComponent* AOwner)
    : tk::TComponent(AOwner), FIcon(std::make_unique<tk::TIcon>()), FAlive(std::make_shared<char>()) {
  tk::TApplication& app = App();
  FIcon->Assign(app.Icon());

  std::memset(&FIconData, 0, sizeof FIconData);
  FIconData.cbSize = sizeof FIconData;
  FIconData.hWnd = tk::AllocateHWnd([this](tk::TMessage& m) { WndProc(m); });
  FIconData.hIcon = FIcon->Handle();
  WriteTip(FIconData, app.Title());
  FIconData.uFlags = tk::NIF_MESSAGE | tk::NIF_ICON;
  if (!app.Title().empty()) FIconData.uFlags |= tk::NIF_TIP;
  FIconData.uCallbackMessage = WM_TRAYNOTIFY;

  tk::BOOL added = 0;
  try {
    added = tk::Shell_NotifyIconA(tk::NIM_ADD, &FIconData);
  } catch (...) {
    tk::DeallocateHWnd(FIconData.hWnd);
    throw;
  }
  if (!added) {
    // The destructor does not run for a failed construction: release the window
    // here; the icon copy goes with the member.
    tk::DeallocateHWnd(FIconData.hWnd);
    throw tk::EOutOfResources("Cannot create shell notification icon");
  }

  app.OnMinimize = AppNotification{this, false};
  app.OnRestore = AppNotification{this, true};
}

TTrayIcon::~TTrayIcon() {
  // Nothing may reach the component once it is gone: its window and the
  // application's notifications, where they are still its own, go first.
  FAlive.reset();
  tk::DeallocateHWnd(FIconData.hWnd);
  if (tk::Application) {
    Withdraw(tk::Application->OnMinimize, this);
    Withdraw(tk::Application->OnRestore, this);
  }
  FIcon.reset();
  // A destructor must not throw; without a shell there is no icon to remove.
  if (tk::HasShell()) tk::Shell_NotifyIconA(tk::NIM_DELETE, &FIconData);
}

void TTrayIcon::SetHint(const std::string& Value) {
  if (Value == FHint) return;
  FHint = Value;
  WriteTip(FIconData, Value);
  if (Value.empty()) {
    FIconData.uFlags &= ~tk::NIF_TIP;
  } else {
    FIconData.uFlags |= tk::NIF_TIP;
  }
  UpdateIcon();
}

void TTrayIcon::SetIcon(const tk::TIcon& Value) {
  if (&Value == FIcon.get()) return;
  FIcon->Assign(Value);
  FIconData.hIcon = FIcon->Handle();
  UpdateIcon();
}

void TTrayIcon::SetPopupMenu(tk::TPopupMenu* Value) {
  FPopupMenu = Value;
  tk::Shell().SetIconMenu(FIconData.hWnd, FIconData.uID, Value);
}

void TTrayIcon::PopupAtCursor() {
  if (!FPopupMenu) return;
  if (tk::IsWindowVisible(App().Handle())) return;
  tk::TPoint at;
  tk::GetCursorPos(&at);
  FPopupMenu->Popup(at.X, at.Y);
}

void TTrayIcon::Click() {
  if (FOnClick) FOnClick(this);
}

void TTrayIcon::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

void TTrayIcon::RemoveIcon() { tk::Shell_NotifyIconA(tk::NIM_DELETE, &FIconData); }

void TTrayIcon::MouseMove(tk::TShiftState Shift, std::int32_t X, std::int32_t Y) {
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
}

void TTrayIcon::MouseDown(tk::TMouseButton Button, tk::TShiftState Shift, std::int32_t X,
                          std::int32_t Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TTrayIcon::MouseUp(tk::TMouseButton Button, tk::TShiftState Shift, std::int32_t X,
                        std::int32_t Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TTrayIcon::WndProc(tk::TMessage& Message) {
  switch (Message.Msg) {
    case tk::WM_QUERYENDSESSION:
      // Never hold up a log-off or shut-down.
      Message.Result = 1;
      break;
    case tk::WM_ENDSESSION:
      if (Message.WParam != 0) RemoveIcon();
      break;
    case WM_TRAYNOTIFY:
      ShellMouse(Message.LParam);  // the icon id in WParam does not matter
      break;
    default:
      break;  // answered 0, like the three above unless they say otherwise
  }
}

void TTrayIcon::ShellMouse(tk::LPARAM mouseMessage) {
  // The double clicks read neither keys nor position.
  switch (mouseMessage) {
    case tk::WM_LBUTTONDBLCLK:
    case tk::WM_RBUTTONDBLCLK:
    case tk::WM_MBUTTONDBLCLK:
      DblClick();
      return;
    case tk::WM_MOUSEMOVE:
    case tk::WM_LBUTTONDOWN:
    case tk::WM_LBUTTONUP:
    case tk::WM_RBUTTONDOWN:
    case tk::WM_RBUTTONUP:
    case tk::WM_MBUTTONDOWN:
    case tk::WM_MBUTTONUP:
      break;
    default:
      return;
  }

  // Keys first, then the pointer, then the calls, all with these values.
  const tk::TShiftState keys = KeyboardShiftState();
  tk::TPoint at;
  tk::GetCursorPos(&at);
  const std::weak_ptr<char> alive = FAlive;

  switch (mouseMessage) {
    case tk::WM_MOUSEMOVE:
      MouseMove(keys, at.X, at.Y);
      break;
    case tk::WM_LBUTTONDOWN:
      MouseDown(tk::mbLeft, keys | tk::ssLeft, at.X, at.Y);
      if (!alive.expired()) FClickPending = true;
      break;
    case tk::WM_LBUTTONUP:
      if (FClickPending) {
        FClickPending = false;
        Click();
        if (alive.expired()) return;  // OnClick freed the component
      }
      MouseUp(tk::mbLeft, keys | tk::ssLeft, at.X, at.Y);
      break;
    case tk::WM_RBUTTONDOWN:
      MouseDown(tk::mbRight, keys | tk::ssRight, at.X, at.Y);
      if (alive.expired()) return;  // OnMouseDown freed the component
      PopupAtCursor();
      break;
    case tk::WM_RBUTTONUP:
      MouseUp(tk::mbRight, keys | tk::ssRight, at.X, at.Y);
      break;
    case tk::WM_MBUTTONDOWN:
      MouseDown(tk::mbMiddle, keys | tk::ssMiddle, at.X, at.Y);
      break;
    case tk::WM_MBUTTONUP:
      MouseUp(tk::mbMiddle, keys | tk::ssMiddle, at.X, at.Y);
      break;
    default:
      break;
  }
}

void TTrayIcon::UpdateIcon() { tk::Shell_NotifyIconA(tk::NIM_MODIFY, &FIconData); }

void TTrayIcon::Minimize() {
  tk::ShowWindow(App().Handle(), tk::SW_HIDE);
  if (FOnMinimize) FOnMinimize(this);
}

void TTrayIcon::Restore() {
  tk::ShowWindow(App().Handle(), tk::SW_RESTORE);
  if (FOnRestore) FOnRestore(this);
}

void TTrayIcon::AppMinimize(tk::TObject* /*Sender*/) { Minimize(); }

void TTrayIcon::AppRestore(tk::TObject* /*Sender*/) { Restore(); }

}  // namespace tray
