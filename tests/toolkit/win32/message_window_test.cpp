// Message windows as real hidden top-level windows: the shell and the system
// reach them, tk::SendMessage reaches them at once, and freeing one stops it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ErrorBoxes.h"
#include "support/BackendMain.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Exceptions.h"
#include "toolkit/Messages.h"
#include "toolkit/win32/Win32.h"

namespace {

// Initialised before main, so the hook that makes ErrorBoxes() the place for error messages is
// registered before any test runs.
const bool kBoxes = testsupport::BeforeBackend([] { tk::SetMessageBoxes(&ErrorBoxes()); });

using tk::win32::Native;

TEST(MessageWindowTest, IsAHiddenTopLevelWindowListedUntilFreed) {
  std::vector<tk::UINT> seen;
  const tk::HWND h = tk::AllocateHWnd([&](tk::TMessage& m) {
    // Windows sends a window its own messages as it is made and destroyed; only those from WM_USER
    // up count here.
    if (m.Msg >= WM_USER) seen.push_back(m.Msg);
  });
  ::HWND native = Native(h);
  ASSERT_TRUE(IsWindow(native));
  EXPECT_FALSE(IsWindowVisible(native));
  EXPECT_FALSE(GetWindowLongA(native, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetAncestor(native, GA_ROOT), native);
  EXPECT_EQ(tk::MessageWindows().back(), h);

  tk::DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(native));
  for (tk::HWND w : tk::MessageWindows()) EXPECT_NE(w, h);
  // The handle is stale by now: the send answers 0 and reaches no method, so seen stays empty.
  EXPECT_EQ(tk::SendMessage(h, WM_USER + 1, 0, 0), 0);
  EXPECT_TRUE(seen.empty());
  tk::DeallocateHWnd(h);  // an unknown handle is ignored
}

TEST(MessageWindowTest, MessagesFromTheProgramAndFromTheSystemReachTheMethod) {
  struct Got {
    tk::UINT msg;
    tk::WPARAM w;
    tk::LPARAM l;
  };
  std::vector<Got> got;
  const tk::HWND h = tk::AllocateHWnd([&](tk::TMessage& m) {
    if (m.Msg < WM_USER) return;
    got.push_back({m.Msg, m.WParam, m.LParam});
    m.Result = 42;
  });
  // A direct send hands back what the method left in m.Result.
  EXPECT_EQ(tk::SendMessage(h, WM_USER + 1, 7, 513), 42);
  // As the shell sends its mouse reports: through the queue.
  PostMessageA(Native(h), WM_USER + 1, 0, 516);
  // A posted message waits in the queue until the loop runs; without this step the next send would
  // overtake it and got[1] would be the wrong message.
  probe::ProcessEvents(10);
  EXPECT_EQ(SendMessageA(Native(h), WM_USER + 2, 1, 2), 42);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].w, 7u);
  EXPECT_EQ(got[0].l, 513);
  EXPECT_EQ(got[1].l, 516);
  EXPECT_EQ(got[2].msg, WM_USER + 2u);
  tk::DeallocateHWnd(h);
}

TEST(MessageWindowTest, AFailureGoesBackToTheProgramsSenderOrElseToTheErrorBox) {
  const tk::HWND h = tk::AllocateHWnd([](tk::TMessage& m) {
    if (m.Msg == WM_USER + 1) throw tk::Exception("Cannot create shell notification icon");
  });
  // A send from the program has a caller to catch the exception, so it passes through to it.
  EXPECT_THROW(tk::SendMessage(h, WM_USER + 1, 0, 0), tk::Exception);
  ErrorBoxes().shown.clear();
  // A posted message has no such caller: the failure ends as one box, its text closed with a full
  // stop.
  PostMessageA(Native(h), WM_USER + 1, 0, 0);
  probe::ProcessEvents(10);
  ASSERT_EQ(ErrorBoxes().shown.size(), 1u);
  EXPECT_EQ(ErrorBoxes().shown[0].text, "Cannot create shell notification icon.");
  tk::DeallocateHWnd(h);
}

TEST(MessageWindowTest, AWindowFreedInsideItsOwnMethodFinishesTheCall) {
  tk::HWND h = 0;
  int calls = 0;
  h = tk::AllocateHWnd([&](tk::TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    ++calls;
    // The method runs on after its own window is freed, so its captures must outlive this call and
    // the Result set next must still reach the sender.
    tk::DeallocateHWnd(h);
    m.Result = 5;
  });
  EXPECT_EQ(tk::SendMessage(h, WM_USER + 1, 0, 0), 5);
  // The second send finds no window: it answers 0 and calls stays at 1.
  EXPECT_EQ(tk::SendMessage(h, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
