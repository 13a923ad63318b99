// When the Qt backend maps a form's window: a window shown by a handler of the
// loop is mapped once, when the handler is done, where the handler left it;
// one shown before the loop runs is mapped at once.
#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <vector>

#include "support/ToolkitProbe.h"
#include "toolkit/Backend.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtImpl.h"

namespace {

// Every time the form's window is shown, and where it was then.
struct ShowRecorder : QObject {
  explicit ShowRecorder(tk::TForm& form) : widget(form.Impl().widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shownAt.push_back(widget->geometry());
    return false;
  }
  QWidget* widget;
  std::vector<QRect> shownAt;
};

TEST(FormShowingTest, AWindowShownByAHandlerIsShownOnceWhereTheHandlerLeftIt) {
  // The loading of stored notes shows each note and then places and sizes it.
  tk::TForm placed(nullptr), hiddenAgain(nullptr);
  ShowRecorder placedShows(placed), hiddenShows(hiddenAgain);
  bool visibleAtOnce = false, hiddenAtOnce = false;
  tk::IEventLoop* loop = tk::BackendLoop();
  probe::Later(5, [&] {
    placed.Show();
    visibleAtOnce = placed.Visible();
    placed.SetTop(150);
    placed.SetLeft(200);
    placed.SetBounds(200, 150, 130, 90);
    hiddenAgain.Show();
    hiddenAgain.Hide();
    hiddenAtOnce = !hiddenAgain.Visible();
  });
  probe::Later(40, [&] { loop->Quit(); });
  loop->Run();
  probe::ProcessEvents(10);
  EXPECT_TRUE(visibleAtOnce);
  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_TRUE(placed.Visible());
  EXPECT_EQ(placedShows.shownAt, (std::vector<QRect>{QRect(200, 150, 130, 90)}));
  EXPECT_FALSE(hiddenAgain.Visible());
  EXPECT_TRUE(hiddenShows.shownAt.empty());

  // Outside the loop (start-up) a window is up at once.
  hiddenAgain.Show();
  EXPECT_EQ(hiddenShows.shownAt.size(), 1u);
}

// The window manager iconifies a window (a pager, a key of its own): the form
// is not visible, and showing it, in the loop or outside, brings it back.
TEST(FormShowingTest, AWindowIconifiedByTheWindowManagerIsNotVisibleUntilShownAgain) {
  tk::TForm shownInTheLoop(nullptr), shownOutside(nullptr), hiddenIconified(nullptr);
  tk::IEventLoop* loop = tk::BackendLoop();
  for (tk::TForm* form : {&shownInTheLoop, &shownOutside, &hiddenIconified}) {
    form->Show();
    QWidget* w = form->Impl().widget;
    // What Qt does when the manager says the window is iconic.
    w->setWindowState(w->windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(w->isVisible());
    EXPECT_FALSE(form->Visible()) << "iconified counts as not shown";
  }
  // Hidden while iconified, then shown: it comes up as a normal window.
  hiddenIconified.Hide();
  EXPECT_FALSE(hiddenIconified.Visible());

  probe::Later(5, [&] {
    shownInTheLoop.Show();
    hiddenIconified.Show();
  });
  probe::Later(40, [&] { loop->Quit(); });
  loop->Run();
  shownOutside.Show();
  probe::ProcessEvents(10);
  for (tk::TForm* form : {&shownInTheLoop, &shownOutside, &hiddenIconified}) {
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Impl().widget->isMinimized());
    EXPECT_TRUE(form->Impl().widget->isVisible());
  }
}

}  // namespace
