// Popup menus on the Qt backend: the QMenu built from the items, and the real
// presenter running it and the chosen item's Click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <functional>

#include "support/ToolkitProbe.h"
#include "support/qt/MenuClick.h"
#include "toolkit/Menus.h"
#include "toolkit/qt/QtMenuBuilder.h"
#include "toolkit/qt/QtPopupPresenter.h"

namespace {

// The tests address actions by position, so the order of the Adds matters: at the top New1 is 0,
// Options1 1, the separator 2 and Exit1 3; under Options1, OnTop1 is 0 and Hidden1 1. Hidden1 is
// shown but disabled, not hidden.
struct TrayLikeMenu {
  // Must come before the items, whose initialisers take its address.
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
  // An action is checkable only while its item is checked: New1 has no mark, so it is not
  // checkable, while OnTop1 below is both checkable and checked.
  EXPECT_FALSE(top[0]->isCheckable());
  EXPECT_EQ(tk::qt::ItemOf(top[0]), m.New1);
  EXPECT_EQ(top[1]->text(), QStringLiteral("Options"));
  ASSERT_NE(top[1]->menu(), nullptr);
  // The caption "-" is what makes N1 a separator. It still takes up a position, which is why Exit1
  // is at 3.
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
  // The marks and the caption change before BuildMenu runs, so the actions must come from the
  // items' present state and not from the state the constructor gave them.
  m.OnTop1->SetChecked(false);
  m.Hidden1->SetChecked(true);
  m.Exit1->SetCaption("Quit");
  QMenu menu;
  tk::qt::BuildMenu(m.menu.Items(), menu);
  const QList<QAction*> sub = menu.actions()[1]->menu()->actions();
  EXPECT_FALSE(sub[0]->isChecked());
  // Taking the mark away also takes away checkability, so an item that was once checked looks like
  // a plain one again.
  EXPECT_FALSE(sub[0]->isCheckable());
  EXPECT_TRUE(sub[1]->isChecked());
  EXPECT_EQ(menu.actions()[3]->text(), QStringLiteral("Quit"));
}

TEST(MenuBuilderTest, SyncKeepsTheActionsOfTheSameTreeAndUpdatesThem) {
  TrayLikeMenu m;
  QMenu menu;
  tk::qt::BuildMenu(m.menu.Items(), menu);
  const QList<QAction*> before = menu.actions();
  // Kept to compare pointers after the sync: the submenu's action must be the same object, not an
  // equal new one.
  QAction* onTop = before[1]->menu()->actions()[0];
  m.OnTop1->SetChecked(false);
  m.Hidden1->SetEnabled(true);
  m.Hidden1->SetChecked(true);
  m.Exit1->SetCaption("Quit");
  // SyncMenu returns false when it could keep the actions and update them in place, and true when
  // it had to build the menu again. Marks, captions and enabling do not need a rebuild.
  EXPECT_FALSE(tk::qt::SyncMenu(m.menu.Items(), menu));
  EXPECT_EQ(menu.actions(), before);
  EXPECT_EQ(before[1]->menu()->actions()[0], onTop);
  EXPECT_FALSE(onTop->isChecked());
  EXPECT_FALSE(onTop->isCheckable());
  const QAction* hidden = before[1]->menu()->actions()[1];
  EXPECT_TRUE(hidden->isEnabled());
  EXPECT_TRUE(hidden->isCheckable());
  EXPECT_TRUE(hidden->isChecked());
  EXPECT_EQ(before[3]->text(), QStringLiteral("Quit"));
}

TEST(MenuBuilderTest, SyncBuildsAgainWhenTheTreeChanged) {
  struct Change {
    const char* what;
    std::function<void(TrayLikeMenu&)> change;
  };
  // Three of the changes alter which items there are. The last keeps the count at four but turns a
  // normal action into a separator, which also counts as a changed tree.
  const Change changes[] = {
      {"an item added", [](TrayLikeMenu& m) { m.menu.Items().Add(new tk::TMenuItem(&m.menu, "More")); }},
      {"an item freed", [](TrayLikeMenu& m) { delete m.Hidden1; }},
      {"a submenu's last item freed",
       [](TrayLikeMenu& m) {
         delete m.Hidden1;
         // With Hidden1 gone as well, Options1 is left with no children, so the rebuilt menu must
         // match one built from a childless item.
         delete m.OnTop1;
       }},
      {"an item became a separator", [](TrayLikeMenu& m) { m.New1->SetCaption("-"); }},
  };
  for (const Change& c : changes) {
    TrayLikeMenu m;
    QMenu menu;
    tk::qt::BuildMenu(m.menu.Items(), menu);
    c.change(m);
    EXPECT_TRUE(tk::qt::SyncMenu(m.menu.Items(), menu)) << c.what;
    QMenu fresh;
    tk::qt::BuildMenu(m.menu.Items(), fresh);
    // The same as a menu built anew from the items.
    auto shape = [](const QMenu& q) {
      QStringList out;
      // A std::function, because a lambda cannot call itself by name.
      std::function<void(const QMenu&, int)> walk = [&](const QMenu& sub, int depth) {
        for (const QAction* a : sub.actions()) {
          // Writes depth, text and mark, each submenu right after its parent: "0&New", "0Options",
          // "1Always on top+", "1Greyed", "0-", "0Exit" for the unchanged tree. Enabling is not
          // part of the shape. The two texts go into one arg call so that a percent sign in a
          // caption is not taken for a place marker.
          out << QString("%1%2%3").arg(depth).arg(a->isSeparator() ? "-" : a->text(),
                                                  a->isChecked() ? "+" : "");
          if (a->menu()) walk(*a->menu(), depth + 1);
        }
      };
      walk(q, 0);
      return out;
    };
    EXPECT_EQ(shape(menu), shape(fresh)) << c.what;
    // Nothing changed since the rebuild, so a second true would mean that the rebuilt menu does
    // not match its items.
    EXPECT_FALSE(tk::qt::SyncMenu(m.menu.Items(), menu)) << c.what << ": a second sync keeps it";
  }
}

// The menu Qt has open, once it is there.
QMenu* OpenMenu() {
  QMenu* open = nullptr;
  // Waits because the popup may not be up yet when a callback runs. The result is null if no QMenu
  // becomes the active popup within the limit, so callers check it before use.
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
  // Queued before Popup, which blocks until the menu is closed; the callback then runs while the
  // menu is open and makes the choice.
  probe::Later(10, [&] {
    QMenu* open = OpenMenu();
    ASSERT_NE(open, nullptr);
    // Position and size are copied while the menu is open, so the checks after Popup do not touch
    // the QMenu.
    shownAt = open->pos();
    actions = static_cast<int>(open->actions().size());
    QAction* exit = open->actions()[3];
    probe::ClickMenuItem(open, exit);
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
  // OnTop1 sits in the submenu, so the handlers cover both levels.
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
    // The Right key acts on the current action, so "Options" is made current first.
    open->setActiveAction(open->actions()[1]);
    QTest::keyClick(open, Qt::Key_Right);  // opens "Options"
    // The submenu may open with a delay. The wait also ends if no popup is left at all, hence the
    // null check on sub.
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
