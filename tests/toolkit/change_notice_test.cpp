// What the toolkit tells of the user's changes, on either backend: a memo of
// every edit of its text (none for the program's own), a form of every change
// of its place.
#include <gtest/gtest.h>

#include <vector>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"

namespace {

TEST(ChangeNoticeTest, AMemoTellsOfTheUsersEditsAndNotOfTheProgramsOwn) {
  tk::TForm form(nullptr);
  form.SetBounds(40, 40, 160, 140);
  auto* memo = new tk::TMemo(&form, &form);
  memo->SetBounds(0, 0, 150, 130);
  form.SetActiveControl(memo);
  int changes = 0;
  memo->OnChange = [&](tk::TObject* sender) {
    EXPECT_EQ(sender, memo);
    ++changes;
  };
  memo->Lines().Add("stored");
  memo->Lines().Clear();
  memo->Lines().Add("loaded");
  form.Show();
  probe::ProcessEvents(30);
  EXPECT_EQ(changes, 0) << "the program's own lines";
  probe::Type(*memo, "ab");
  probe::ProcessEvents(30);
  EXPECT_GE(changes, 2) << "a notice for every key";
  const int typed = changes;
  // Lines added once the user has edited are still the program's.
  memo->Lines().Add("more");
  memo->Lines().Clear();
  probe::ProcessEvents(30);
  EXPECT_EQ(changes, typed);
  probe::Type(*memo, "c");
  probe::ProcessEvents(30);
  EXPECT_GT(changes, typed);
}

TEST(ChangeNoticeTest, AFormTellsOfEveryChangeOfItsPlaceShownOrHidden) {
  tk::TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  std::vector<std::pair<int, int>> seen;
  form.OnMove = [&](tk::TObject* sender) {
    EXPECT_EQ(sender, &form);
    seen.push_back({form.Left(), form.Top()});
  };
  form.SetLeft(40);
  form.SetLeft(40);   // unchanged: no notice
  form.SetWidth(250); // a resize is no move
  form.SetTop(30);
  form.Show();
  probe::ProcessEvents(30);
  form.SetBounds(70, 50, 250, 100);
  probe::ProcessEvents(30);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(40, 10));
  EXPECT_EQ(seen[1], std::make_pair(40, 30));
  EXPECT_EQ(seen[2], std::make_pair(70, 50));
}

}  // namespace
