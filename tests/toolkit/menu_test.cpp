// Popup menus on the Qt backend: the QMenu built from the items, and the real
// presenter running it and the chosen item's Click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "support/ToolkitProbe.h"
#include "toolkit/Menus.h"
#include "toolkit/qt/QtMenuBuilder.h"
#include "toolkit/qt/QtPopupPresenter.h"

namespace {

struct TrayLikeMenu {
  tk::TPopupMenu menu{nullptr};
  tk::TMenuItem* New1 = new tk::TMenuItem(&menu, "&New");
  tk::TMenuItem* Options1 = new tk::TMenuItem(&menu, "Options");
  tk::TMenuItem* OnTop1 = new tk::TMenuItem(&menu, "Always on top");
  tk::TMenuItem* Hidden1 = new tk::TMenuItem(&menu, "Greyed");
  tk::TMenuItem* N1 = new tk::TMenuItem(&menu, "-");
  tk::TMenuItem* Exit1 = new tk::TMenuItem(&menu, "Exit");
  TrayLikeMenu() {
    for (tk::TMenuItem* i : {New1, Options1, N1, Exit1}) menu.Items().Add(i);
    Options1->Add(OnTop1);
    Options1->Add(Hidden1);
    OnTop1->SetChecked(true);
    Hidden1->SetEnabled(false);
  }
};

TEST(MenuBuilderTest, BuildsCaptionsSeparatorsSubmenusChecksAndEnabling) {
  TrayLikeMenu m;
  QMenu menu;
  tk::qt::BuildMenu(m.menu.Items(), menu);
  const QList<QAction*> top = menu.actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[0]->text(), QStringLiteral("&New"));
  EXPECT_FALSE(top[0]->isCheckable());
  EXPECT_EQ(tk::qt::ItemOf(top[0]), m.New1);
  EXPECT_EQ(top[1]->text(), QStringLiteral("Options"));
  ASSERT_NE(top[1]->menu(), nullptr);
  EXPECT_TRUE(top[2]->isSeparator());
  EXPECT_EQ(tk::qt::ItemOf(top[3]), m.Exit1);

  const QList<QAction*> sub = top[1]->menu()->actions();
  ASSERT_EQ(sub.size(), 2);
  EXPECT_EQ(sub[0]->text(), QStringLiteral("Always on top"));
  EXPECT_TRUE(sub[0]->isCheckable());
  EXPECT_TRUE(sub[0]->isChecked());
  EXPECT_TRUE(sub[0]->isEnabled());
  EXPECT_FALSE(sub[1]->isCheckable());
  EXPECT_FALSE(sub[1]->isChecked());
  EXPECT_FALSE(sub[1]->isEnabled());
  EXPECT_EQ(tk::qt::ItemOf(sub[1]), m.Hidden1);
}

TEST(MenuBuilderTest, EachShowingReflectsTheItemsAsTheyAreThen) {
  TrayLikeMenu m;
  m.OnTop1->SetChecked(false);
  m.Hidden1->SetChecked(true);
  m.Exit1->SetCaption("Quit");
  QMenu menu;
  tk::qt::BuildMenu(m.menu.Items(), menu);
  const QList<QAction*> sub = menu.actions()[1]->menu()->actions();
  EXPECT_FALSE(sub[0]->isChecked());
  EXPECT_FALSE(sub[0]->isCheckable());
  EXPECT_TRUE(sub[1]->isChecked());
  EXPECT_EQ(menu.actions()[3]->text(), QStringLiteral("Quit"));
}

// The menu Qt has open, once it is there.
QMenu* OpenMenu() {
  QMenu* open = nullptr;
  probe::ProcessUntil([&] { return (open = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000);
  return open;
}

TEST(PopupPresenterTest, ShowsTheMenuAtThePointAndClicksTheChosenItem) {
  TrayLikeMenu m;
  int exits = 0, news = 0;
  m.Exit1->OnClick = [&](tk::TObject*) { ++exits; };
  m.New1->OnClick = [&](tk::TObject*) { ++news; };
  QPoint shownAt;
  int actions = 0;
  probe::Later(10, [&] {
    QMenu* open = OpenMenu();
    ASSERT_NE(open, nullptr);
    shownAt = open->pos();
    actions = static_cast<int>(open->actions().size());
    QAction* exit = open->actions()[3];
    QTest::mouseClick(open, Qt::LeftButton, {}, open->actionGeometry(exit).center());
  });
  tk::qt::QtPopupPresenter presenter;
  presenter.Popup(m.menu, tk::TPoint{50, 60});
  EXPECT_EQ(shownAt, QPoint(50, 60));
  EXPECT_EQ(actions, 4);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(news, 0);
}

TEST(PopupPresenterTest, AMenuLeftWithEscapeClicksNothing) {
  TrayLikeMenu m;
  int clicks = 0;
  for (tk::TMenuItem* i : {m.New1, m.Exit1, m.OnTop1}) i->OnClick = [&](tk::TObject*) { ++clicks; };
  probe::Later(10, [&] {
    QMenu* open = OpenMenu();
    ASSERT_NE(open, nullptr);
    QTest::keyClick(open, Qt::Key_Escape);
  });
  tk::qt::QtPopupPresenter presenter;
  presenter.Popup(m.menu, tk::TPoint{10, 10});
  EXPECT_EQ(clicks, 0);
}

TEST(PopupPresenterTest, AnItemInASubmenuCanBeChosenByKeys) {
  TrayLikeMenu m;
  int onTop = 0;
  m.OnTop1->OnClick = [&](tk::TObject*) { ++onTop; };
  probe::Later(10, [&] {
    QMenu* open = OpenMenu();
    ASSERT_NE(open, nullptr);
    open->setActiveAction(open->actions()[1]);
    QTest::keyClick(open, Qt::Key_Right);  // opens "Options"
    probe::ProcessUntil([&] { return QApplication::activePopupWidget() != open; }, 1000);
    QMenu* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(sub, nullptr);
    sub->setActiveAction(sub->actions()[0]);
    QTest::keyClick(sub, Qt::Key_Return);
  });
  tk::qt::QtPopupPresenter presenter;
  presenter.Popup(m.menu, tk::TPoint{10, 10});
  EXPECT_EQ(onTop, 1);
}

}  // namespace
