// The notification area behind tk::IShell, on Shell_NotifyIconA with the
// 88-byte record. The icons it has added are put back when Explorer restarts.
// An icon added before Explorer has made its taskbar (a program started with
// the session) waits for it, the messages going on meanwhile.
#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "toolkit/Icon.h"
#include "toolkit/Platform.h"
#include "toolkit/win32/Win32.h"

#include <shellapi.h>

namespace tk::win32 {

class Shell final : public IShell {
 public:
  // The system's call; tests put a recording one in its place.
  using Notify = std::function<BOOL(::DWORD message, ::NOTIFYICONDATAA* data)>;
  // Whether Explorer's taskbar is there to take icons.
  using TaskbarPresent = std::function<bool()>;
  static constexpr std::chrono::milliseconds kTaskbarWait{30000};
  Shell();
  explicit Shell(Notify notify, TaskbarPresent present = TaskbarThere,
                 std::chrono::milliseconds wait = kTaskbarWait);
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  tk::BOOL NotifyIcon(tk::DWORD message, const tk::NOTIFYICONDATAA& data) override;

  // Explorer's taskbar is new and knows none of our icons: add them again.
  void AddIconsAgain();

  // The native record for a toolkit record: handles made native, cbSize 88.
  static ::NOTIFYICONDATAA NativeRecord(const tk::NOTIFYICONDATAA& data);

  // The system's taskbar window exists.
  static bool TaskbarThere();

 private:
  // NIM_ADD refused with no taskbar: tried again once it is there, until the wait ends.
  BOOL AddOnceTheTaskbarComes(::NOTIFYICONDATAA& record);

  struct Added {
    ::NOTIFYICONDATAA record;
    std::shared_ptr<const ImageBytes> image;  // keeps the native icon alive
  };
  Notify notify_;
  TaskbarPresent taskbarPresent_;
  std::chrono::milliseconds wait_;
  std::map<std::pair<tk::HWND, tk::UINT>, Added> added_;
  int listener_ = 0;
};

}  // namespace tk::win32
