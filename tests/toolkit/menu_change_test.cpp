// A popup menu tells its observer of every change in its tree of items.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "toolkit/Menus.h"

namespace {

// The tree is New1 and Options1 at the top with OnTop1 under Options1. Loose1 is constructed with
// the same menu but never added, so it stands for an item outside the tree.
struct Tree {
  // This must stay the first member: members are initialised in order of declaration, and each
  // item below takes menu.get().
  std::unique_ptr<tk::TPopupMenu> menu = std::make_unique<tk::TPopupMenu>(nullptr);
  tk::TMenuItem* New1 = new tk::TMenuItem(menu.get(), "New");
  tk::TMenuItem* Options1 = new tk::TMenuItem(menu.get(), "Options");
  tk::TMenuItem* OnTop1 = new tk::TMenuItem(menu.get(), "Always on top");
  tk::TMenuItem* Loose1 = new tk::TMenuItem(menu.get(), "not in the tree");
  int changes = 0;
  Tree() {
    menu->Items().Add(New1);
    menu->Items().Add(Options1);
    Options1->Add(OnTop1);
    // Hooked up after the three Adds, so building the tree is not counted and changes starts at 0
    // for the case. The callback holds this, so a Tree must stay where it was constructed.
    menu->OnChange = [this] { ++changes; };
  }
};

struct ChangeCase {
  const char* what;
  std::function<void(Tree&)> change;
  int notices;
};

// GoogleTest finds this overload by argument lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class MenuChangeRows : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(MenuChangeRows, NoticesOfTheTree) {
  Tree t;
  GetParam().change(t);
  EXPECT_EQ(t.changes, GetParam().notices) << GetParam().what;
}

// Each row gets a fresh Tree. One row sets OnTop1's mark to false and another to true, so one of
// them repeats the mark a new item has. Both expect 1: setting a mark is told even when it changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Changes, MenuChangeRows,
    ::testing::Values(
        ChangeCase{"check mark of a top item", [](Tree& tree) { tree.New1->SetChecked(true); }, 1},
        ChangeCase{"check mark in a submenu", [](Tree& tree) { tree.OnTop1->SetChecked(false); }, 1},
        ChangeCase{"the same check mark again", [](Tree& tree) { tree.OnTop1->SetChecked(true); }, 1},
        ChangeCase{"caption", [](Tree& tree) { tree.Options1->SetCaption("Settings"); }, 1},
        ChangeCase{"enabling", [](Tree& tree) { tree.OnTop1->SetEnabled(false); }, 1},
        ChangeCase{"an item added to a submenu", [](Tree& tree) { tree.Options1->Add(tree.Loose1); }, 1},
        ChangeCase{"an item added and then changed",
                   [](Tree& tree) {
                     tree.menu->Items().Add(tree.Loose1);
                     // Adding gave the first notice and brought Loose1 into the tree, so this mark
                     // gives the second. The same call without the Add expects 0.
                     tree.Loose1->SetChecked(true);
                   },
                   2},
        ChangeCase{"an item of the tree freed", [](Tree& tree) { delete tree.OnTop1; }, 1},
        ChangeCase{"an item outside the tree", [](Tree& tree) { tree.Loose1->SetChecked(true); }, 0},
        ChangeCase{"the items of a freed submenu",
                   [](Tree& tree) {
                     delete tree.Options1;  // one notice; its item is out of the tree now
                     // OnTop1 was constructed with the menu, not with Options1, so it is still
                     // alive after its parent item is deleted.
                     tree.OnTop1->SetChecked(false);
                   },
                   1}),
    [](const auto& paramInfo) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores here, so "check mark of a top
      // item" becomes check_mark_of_a_top_item. Names must also be unique, so two descriptions may
      // not differ in punctuation alone. The cast is needed because isalnum is undefined for
      // negative char values.
      for (const char* c = paramInfo.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(MenuChangeTest, ItemsOutlivingTheirMenuTellNoOne) {
  // Declared before the block, so the item is still alive when the menu it was added to is
  // destroyed at the end of the block.
  auto item = std::make_unique<tk::TMenuItem>(nullptr, "kept");
  int changes = 0;
  {
    tk::TPopupMenu menu(nullptr);
    menu.Items().Add(item.get());
    menu.OnChange = [&] { ++changes; };
    item->SetChecked(true);
  }
  item->SetChecked(false);
  item->SetCaption("still here");
  // Only the mark set inside the block counts; the two changes after the menu is gone add nothing.
  EXPECT_EQ(changes, 1);
}

}  // namespace
