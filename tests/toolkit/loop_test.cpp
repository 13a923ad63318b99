// The backend's message loop: Run until Quit, Quit ending a menu open inside
// it, and Quit outside Run leaving later nested loops working.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include "support/ToolkitProbe.h"
#include "support/qt/MenuClick.h"
#include "toolkit/Application.h"
#include "toolkit/Backend.h"
#include "toolkit/Menus.h"
#include "toolkit/qt/QtImpl.h"
#include "toolkit/qt/QtPopupPresenter.h"

namespace {

// The test compares pointers: the loop that the application hands out must be the very object
// BackendLoop returns, not merely one of the same kind.
TEST(EventLoopTest, TheBackendInstalledItsLoopIntoTheApplication) {
  ASSERT_NE(tk::Application, nullptr);
  EXPECT_EQ(tk::Application->EventLoop(), tk::BackendLoop());
}

TEST(EventLoopTest, RunHandlesEventsUntilQuit) {
  tk::IEventLoop* loop = tk::BackendLoop();
  int handled = 0;
  // Both callbacks are queued before Run because Run blocks this thread. The one at 5 counts and
  // the one at 20 quits, so handled is 1 when Run returns.
  probe::Later(5, [&] { ++handled; });
  probe::Later(20, [&] { loop->Quit(); });
  QElapsedTimer clock;
  clock.start();
  loop->Run();
  EXPECT_EQ(handled, 1);
  EXPECT_LT(clock.elapsed(), 2000);
}

TEST(EventLoopTest, QuitEndsAMenuOpenInsideTheLoop) {
  tk::IEventLoop* loop = tk::BackendLoop();
  tk::TPopupMenu menu(nullptr);
  auto* item = new tk::TMenuItem(&menu, "Exit");
  menu.Items().Add(item);
  int clicks = 0;
  item->OnClick = [&](tk::TObject*) { ++clicks; };
  bool menuReturned = false;
  // Popup does not return while the menu is open, so menuReturned turns true only once the menu
  // has ended. The callback at 60 therefore has to be delivered from inside the open menu.
  probe::Later(5, [&] {
    tk::qt::QtPopupPresenter presenter;
    presenter.Popup(menu, tk::TPoint{20, 20});
    menuReturned = true;
  });
  probe::Later(60, [&] {
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    loop->Quit();
  });
  loop->Run();
  probe::ProcessUntil([&] { return menuReturned; }, 1000);
  EXPECT_TRUE(menuReturned);
  EXPECT_EQ(clicks, 0);
}

TEST(EventLoopTest, QuitOutsideRunLeavesLaterMenusWorking) {
  // No Run is in progress here. If this Quit were remembered, it would end the menu's own loop
  // below before the click arrived, and clicks would stay 0.
  tk::BackendLoop()->Quit();
  tk::TPopupMenu menu(nullptr);
  auto* item = new tk::TMenuItem(&menu, "New");
  menu.Items().Add(item);
  int clicks = 0;
  item->OnClick = [&](tk::TObject*) { ++clicks; };
  probe::Later(10, [&] {
    QMenu* open = nullptr;
    // The assignment doubles as the condition: a null result keeps the wait going, and the first
    // QMenu found ends it and stays in open.
    probe::ProcessUntil([&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000);
    ASSERT_NE(open, nullptr);
    probe::ClickMenuItem(open, open->actions()[0]);
  });
  tk::qt::QtPopupPresenter presenter;
  presenter.Popup(menu, tk::TPoint{20, 20});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
