// The notification area on Shell_NotifyIconA: the 88-byte record with native
// handles, the icons added again when Explorer makes its taskbar anew, and the
// real call under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "about/Pictures.h"
#include "support/ToolkitProbe.h"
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

// A program started with the session may come before Explorer's taskbar: its
// icon goes in once the taskbar is there and takes icons, and the messages go
// on meanwhile. A taskbar that is there and refuses, or none within the wait,
// is a failure.
TEST(ShellTest, AnIconAddedBeforeTheTaskbarGoesInOnceItIsThere) {
  struct Case {
    const char* what;
    int absentLooks;      // looks at the taskbar that find none (-1: it never comes)
    int refusalsAfter;    // NIM_ADD refused once it is there (it is still starting)
    BOOL added;
    int requests;         // NIM_ADD requests made in all
  };
  const Case cases[] = {
      {"there from the start, refusing", 0, 1, FALSE, 1},
      {"comes after a while", 4, 0, TRUE, 2},
      {"comes, and takes icons a moment later", 3, 2, TRUE, 4},
      {"never comes", -1, 0, FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int looks = 0, requests = 0, refusalsLeft = c.refusalsAfter;
    const auto there = [&] { return c.absentLooks >= 0 && looks > c.absentLooks; };
    tk::win32::Shell shell(
        [&](DWORD message, NOTIFYICONDATAA*) -> BOOL {
          if (message != NIM_ADD) return TRUE;
          ++requests;
          if (!there()) return FALSE;
          if (refusalsLeft > 0) return --refusalsLeft, FALSE;
          return TRUE;
        },
        [&] { ++looks; return there(); }, std::chrono::milliseconds(1500));
    TrayRecord tray;
    bool heard = false;
    probe::Later(20, [&] { heard = true; });
    EXPECT_EQ(shell.NotifyIcon(NIM_ADD, tray.data), c.added);
    EXPECT_EQ(requests, c.requests);
    if (c.absentLooks != 0) {
      EXPECT_TRUE(heard) << "no message was handled while the icon waited";
    }
    // An icon that went in is put back when the taskbar is made anew.
    requests = 0;
    SendMessageA(tk::win32::OwnerWindow(), tk::win32::TaskbarCreatedMessage(), 0, 0);
    EXPECT_EQ(requests, c.added ? 1 : 0);
    shell.NotifyIcon(NIM_DELETE, tray.data);
    probe::ProcessEvents(30);
  }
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
