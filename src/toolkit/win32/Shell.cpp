/*
 * Passes icon requests to the system's notify call and remembers each icon it accepted, keyed by
 * window and id. NotifyIcon converts the request, sends it, retries a refused add while the
 * taskbar is missing, and then brings the map up to date. When the taskbar announces itself anew,
 * the broadcast listener adds the remembered icons again from that map. A waiting add runs the
 * message loop, so other handlers can run before NotifyIcon returns.
 */
#include "toolkit/win32/Shell.h"

#include <cstring>

#include "toolkit/win32/EventLoop.h"
#include "toolkit/win32/Native.h"

namespace tk::win32 {

Shell::Shell() : Shell([](::DWORD message, ::NOTIFYICONDATAA* data) {
  return ::Shell_NotifyIconA(message, data);
}) {}

Shell::Shell(Notify notify, TaskbarPresent present, std::chrono::milliseconds wait)
    : notify_(std::move(notify)), taskbarPresent_(std::move(present)), wait_(wait) {
  listener_ = AddBroadcastListener([this](UINT msg, ::WPARAM, ::LPARAM) {
    if (msg == TaskbarCreatedMessage()) AddIconsAgain();
  });
}

// The listener holds this, so it must be gone before the object is.
Shell::~Shell() { RemoveBroadcastListener(listener_); }

::NOTIFYICONDATAA Shell::NativeRecord(const tk::NOTIFYICONDATAA& data) {
  ::NOTIFYICONDATAA record;
  std::memset(&record, 0, sizeof record);
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = Native(data.hWnd);
  record.uID = data.uID;
  // The short record has no fields for later flags, so only these three pass.
  record.uFlags = data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
  record.uCallbackMessage = data.uCallbackMessage;
  record.hIcon = NativeIcon(data.hIcon);
  static_assert(sizeof record.szTip >= sizeof data.szTip, "the tip fits");
  std::memcpy(record.szTip, data.szTip, sizeof data.szTip);
  // A tip that fills its whole array loses its last character to the terminator.
  record.szTip[sizeof data.szTip - 1] = '\0';
  return record;
}

bool Shell::TaskbarThere() { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; }

BOOL Shell::AddOnceTheTaskbarComes(::NOTIFYICONDATAA& record) {
  // A taskbar that is there and refuses the icon refuses it for good.
  if (taskbarPresent_()) return FALSE;
  const auto until = std::chrono::steady_clock::now() + wait_;
  while (std::chrono::steady_clock::now() < until) {
    // Wakes for a message or after 100 ms, so the taskbar is looked for even when no messages
    // come.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    TheLoop().ProcessMessages();
    // Explorer makes its window a moment before it takes icons.
    if (taskbarPresent_() && notify_(NIM_ADD, &record)) return TRUE;
  }
  return FALSE;
}

tk::BOOL Shell::NotifyIcon(tk::DWORD message, const tk::NOTIFYICONDATAA& data) {
  ::NOTIFYICONDATAA record = NativeRecord(data);
  BOOL ok = notify_(message, &record);
  if (!ok && message == NIM_ADD) ok = AddOnceTheTaskbarComes(record);
  const auto key = std::make_pair(data.hWnd, data.uID);
  switch (message) {
    case NIM_ADD:
      if (ok) added_[key] = {record, TIcon::ImageOf(data.hIcon)};
      break;
    case NIM_MODIFY:
      if (ok) {
        auto it = added_.find(key);
        // A change to an icon that was never recorded here is sent but not remembered.
        if (it != added_.end()) {
          Added& a = it->second;
          // What the request carries replaces what the shell had.
          if (record.uFlags & NIF_MESSAGE) a.record.uCallbackMessage = record.uCallbackMessage;
          if (record.uFlags & NIF_ICON) {
            a.record.hIcon = record.hIcon;
            a.image = TIcon::ImageOf(data.hIcon);
          }
          if (record.uFlags & NIF_TIP) std::memcpy(a.record.szTip, record.szTip, sizeof data.szTip);
          // Flags add up: an icon added with NIF_ICON and later given NIF_TIP comes back with
          // both.
          a.record.uFlags |= record.uFlags;
        }
      }
      break;
    case NIM_DELETE:
      // Forgotten even if the call failed, so a new taskbar does not bring a deleted icon back.
      added_.erase(key);
      break;
    default:
      break;
  }
  return ok ? 1 : 0;
}

void Shell::AddIconsAgain() {
  for (auto& [key, added] : added_) {
    ::NOTIFYICONDATAA record = added.record;
    notify_(NIM_ADD, &record);
  }
}

}  // namespace tk::win32
