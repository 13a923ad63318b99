// The notification area on Shell_NotifyIconA: the 88-byte record with native
// handles, the icons added again when Explorer makes its taskbar anew, and the
// real call under Wine.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "about/Pictures.h"
#include "toolkit/Icon.h"
#include "toolkit/Messages.h"
#include "toolkit/win32/Native.h"
#include "toolkit/win32/Shell.h"

namespace {

using tk::win32::Native;

struct Request {
  DWORD message;
  NOTIFYICONDATAA record;
};

struct TrayRecord {
  tk::TIcon icon;
  tk::NOTIFYICONDATAA data{};
  TrayRecord() {
    icon.LoadFromBytes(about::ProgramIconFile());
    data.cbSize = sizeof data;
    data.hWnd = tk::AllocateHWnd([](tk::TMessage&) {});
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 1;
    data.hIcon = icon.Handle();
    std::strcpy(data.szTip, "Vimo Pinlet");
  }
  ~TrayRecord() { tk::DeallocateHWnd(data.hWnd); }
};

TEST(ShellTest, TheNativeRecordIsTheFirstVersionWithNativeHandles) {
  TrayRecord tray;
  const NOTIFYICONDATAA native = tk::win32::Shell::NativeRecord(tray.data);
  EXPECT_EQ(native.cbSize, 88u);
  EXPECT_EQ(native.hWnd, Native(tray.data.hWnd));
  EXPECT_EQ(native.uID, 0u);
  EXPECT_EQ(native.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(native.uCallbackMessage, 1025u);
  EXPECT_STREQ(native.szTip, "Vimo Pinlet");
  // The program icon's one image: 32 x 32.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(native.hIcon, &info));
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 32);
  EXPECT_EQ(info.hbmColor ? 32 : mask.bmHeight / 2, 32);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // The same image gives the same native icon.
  tk::TIcon copy;
  copy.Assign(tray.icon);
  EXPECT_EQ(tk::win32::NativeIcon(copy.Handle()), native.hIcon);
}

TEST(ShellTest, IconsAreAddedAgainWhenTheTaskbarIsMadeAnew) {
  std::vector<Request> requests;
  BOOL answer = TRUE;
  tk::win32::Shell shell([&](DWORD message, NOTIFYICONDATAA* data) {
    requests.push_back({message, *data});
    return answer;
  });
  TrayRecord tray;
  ASSERT_TRUE(shell.NotifyIcon(NIM_ADD, tray.data));
  std::strcpy(tray.data.szTip, "a new tip");
  ASSERT_TRUE(shell.NotifyIcon(NIM_MODIFY, tray.data));

  // Explorer's broadcast, as the owner window hears it.
  requests.clear();
  SendMessageA(tk::win32::OwnerWindow(), tk::win32::TaskbarCreatedMessage(), 0, 0);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(requests[0].record.hWnd, Native(tray.data.hWnd));
  EXPECT_STREQ(requests[0].record.szTip, "a new tip");
  EXPECT_EQ(requests[0].record.uCallbackMessage, 1025u);
  EXPECT_NE(requests[0].record.hIcon, nullptr);

  // A deleted icon stays deleted; one the shell refused was never there.
  shell.NotifyIcon(NIM_DELETE, tray.data);
  answer = FALSE;
  TrayRecord refused;
  EXPECT_FALSE(shell.NotifyIcon(NIM_ADD, refused.data));
  requests.clear();
  SendMessageA(tk::win32::OwnerWindow(), tk::win32::TaskbarCreatedMessage(), 0, 0);
  EXPECT_TRUE(requests.empty());
}

// The clicks on the icon are the end-to-end test's (tests/toolkit/win32/program_e2e.sh).
TEST(ShellTest, TheSystemTakesTheRecordAddsModifiesAndDeletesTheIcon) {
  tk::win32::Shell shell;
  TrayRecord tray;
  ASSERT_TRUE(shell.NotifyIcon(NIM_ADD, tray.data));
  EXPECT_FALSE(shell.NotifyIcon(NIM_ADD, tray.data));  // the id is taken
  std::strcpy(tray.data.szTip, "changed");
  EXPECT_TRUE(shell.NotifyIcon(NIM_MODIFY, tray.data));
  EXPECT_TRUE(shell.NotifyIcon(NIM_DELETE, tray.data));
  EXPECT_FALSE(shell.NotifyIcon(NIM_MODIFY, tray.data));
}

}  // namespace
