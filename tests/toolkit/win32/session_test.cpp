// The end of the user's session: the program's watcher runs, and when it has
// told the loop to end, the code after the loop runs before the system's
// message is answered (once answered, the system may end the process).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/FreshApplication.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Messages.h"
#include "toolkit/win32/Native.h"

namespace {

struct Watch {
  int ends = 0;
  explicit Watch(tk::TApplication& app) {
    tk::WatchTermination([this, &app] {
      ++ends;
      app.Terminate();
    });
  }
  ~Watch() { tk::WatchTermination(nullptr); }
};

// The session goes on when the system says so after asking (wParam 0); this
// runs before the session's real end below, which can come only once.
TEST(SessionTest, ASessionThatGoesOnEndsNothing) {
  FreshApplication fresh;
  Watch watch(*fresh.app);
  EXPECT_NE(SendMessageA(tk::win32::OwnerWindow(), WM_QUERYENDSESSION, 0, 0), 0);
  SendMessageA(tk::win32::OwnerWindow(), WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(watch.ends, 0);
  EXPECT_FALSE(fresh.app->Terminated());
}

TEST(SessionTest, TheSessionsEndRunsTheWatcherAndTheCodeAfterTheLoopBeforeItIsAnswered) {
  FreshApplication fresh;
  Watch watch(*fresh.app);
  // As the system sends it to every top-level window: from elsewhere, and
  // waiting for the answer.
  std::atomic<int> answer{-1};
  std::thread system([&answer] {
    Sleep(50);
    DWORD_PTR result = 0;
    answer = SendMessageTimeoutA(tk::win32::OwnerWindow(), WM_ENDSESSION, TRUE, 0, SMTO_BLOCK, 400,
                                 &result) != 0;
  });
  const DWORD start = GetTickCount();
  fresh.app->Run();
  const DWORD ranFor = GetTickCount() - start;
  // Here the message is still being handled: the save runs now.
  EXPECT_EQ(watch.ends, 1);
  EXPECT_TRUE(fresh.app->Terminated());
  EXPECT_EQ(answer.load(), -1);
  EXPECT_LT(ranFor, 350u);

  // The program goes on to its end with the loop's help where it needs it.
  int posted = 0, ticks = 0;
  const tk::HWND h = tk::AllocateHWnd([&](tk::TMessage& m) {
    if (m.Msg == WM_USER + 5) ++posted;
  });
  PostMessageA(tk::win32::Native(h), WM_USER + 5, 0, 0);
  probe::Later(10, [&] { ++ticks; });
  probe::ProcessUntil([&] { return posted == 1 && ticks == 1; }, 500);
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(ticks, 1);
  tk::DeallocateHWnd(h);

  // A second notice of the same end does nothing more.
  SendMessageA(tk::win32::OwnerWindow(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(watch.ends, 1);
  system.join();  // its wait has run out: nobody answers an abandoned handler
  EXPECT_EQ(answer.load(), 0);
}

}  // namespace
