// Forms on the Qt backend: styles, showing and focus, geometry and the client
// area, the resize notification, centring and closing, and the list of forms
// as they are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ErrorBoxes.h"
#include "support/BackendMain.h"
#include "support/FreshApplication.h"
#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/FormList.h"
#include "toolkit/Forms.h"
#include "toolkit/Platform.h"

namespace {

// Drives real forms through the toolkit's calls and compares what they report with what the probe
// sees of the native window. Geometry and visibility can be read straight after a call, while
// activation and the freeing after Release come with later events, so those tests turn the loop
// with ProcessUntil until the condition holds. The list of forms, the screen, the application and
// the recorder of message boxes outlive a single test. Tests that touch them therefore compare the
// list with an earlier snapshot, swap the screen or the application for a while, or clear the
// recorder first.
const bool kBoxes = testsupport::BeforeBackend([] { tk::SetMessageBoxes(&ErrorBoxes()); });

// A display of a fixed size, so that centred positions can be worked out by hand whatever screen
// the tests run on.
struct Screen : tk::IScreen {
  int w, h;
  Screen(int width, int height) : w(width), h(height) {}
  int Width() override { return w; }
  int Height() override { return h; }
};

// Puts a screen in place for one scope. The previous one is saved before the body replaces it, and
// only pointers are kept, so the given screen must outlive the swap: declare it first.
struct ScreenSwap {
  explicit ScreenSwap(tk::IScreen& s) : saved(&tk::Screen()) { tk::SetScreen(&s); }
  ~ScreenSwap() { tk::SetScreen(saved); }
  tk::IScreen* saved;
};

// Copies the lines out, so that the memo's text can be compared with itself after the window has
// changed.
std::vector<std::string> LinesOf(const tk::TMemo& m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.Lines().Count(); ++i) out.push_back(m.Lines().Get(i));
  return out;
}

TEST(FormTest, IsMadeHiddenNormalAndWithoutFrame) {
  tk::TForm form(nullptr);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.FormStyle(), tk::fsNormal);
  EXPECT_EQ(form.BorderStyle(), tk::bsNone);
  EXPECT_FALSE(probe::StaysOnTopNatively(form));
  EXPECT_EQ(form.ClientWidth(), form.Width());
  EXPECT_EQ(form.ClientHeight(), form.Height());
  const auto& forms = tk::TForm::Forms();
  // A new form goes to the end of the list, which FreeInOrder below relies on too.
  EXPECT_EQ(forms.back(), &form);
}

// Compares everything a user would notice before and after each switch, with the form hidden and
// then shown. The memo's lines are part of it, since a change in its width would wrap the long
// line differently.
TEST(FormTest, StyleSwitchKeepsPositionSizeTextAndVisibility) {
  tk::TForm form(nullptr);
  form.SetBorderStyle(tk::bsSizeToolWin);
  form.SetBounds(100, 120, 200, 150);
  form.SetCaption("switching");
  auto* memo = new tk::TMemo(&form, &form);
  memo->SetBounds(0, 0, form.ClientWidth(), form.ClientHeight());
  memo->Lines().Add("one");
  memo->Lines().Add("a line long enough to be wrapped into more than one displayed line");
  for (bool shown : {false, true}) {
    form.SetVisible(shown);
    probe::ProcessEvents(10);
    // Taken anew in each pass and after the events, so that a change caused by showing the form is
    // not blamed on the style.
    const std::vector<std::string> lines = LinesOf(*memo);
    // Goes both ways and sets the on-top style twice running, where the second call must change
    // nothing. It ends on normal, so the second pass starts as the first did.
    for (tk::TFormStyle style : {tk::fsStayOnTop, tk::fsNormal, tk::fsStayOnTop, tk::fsStayOnTop, tk::fsNormal}) {
      SCOPED_TRACE(std::string(shown ? "shown" : "hidden") + (style == tk::fsStayOnTop ? ", on top" : ", normal"));
      form.SetFormStyle(style);
      probe::ProcessEvents(10);
      EXPECT_EQ(form.FormStyle(), style);
      // Asks the native window, because FormStyle could pass by merely repeating the value it was
      // given.
      EXPECT_EQ(probe::StaysOnTopNatively(form), style == tk::fsStayOnTop);
      EXPECT_EQ(form.Visible(), shown);
      EXPECT_EQ(form.Left(), 100);
      EXPECT_EQ(form.Top(), 120);
      EXPECT_EQ(form.Width(), 200);
      EXPECT_EQ(form.Height(), 150);
      EXPECT_EQ(form.Caption(), "switching");
      EXPECT_EQ(LinesOf(*memo), lines);
    }
  }
}

TEST(FormTest, ShowingActivatesWithTheFocusInTheActiveControl) {
  tk::TForm other(nullptr);
  tk::TForm form(nullptr);
  auto* first = new tk::TMemo(&form, &form);
  auto* second = new tk::TMemo(&form, &form);
  second->SetTop(40);
  // The second memo is chosen because the first would be the natural default: focus in it can only
  // come from the active control.
  form.SetActiveControl(second);

  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(form); }));
  EXPECT_TRUE(second->Focused());
  EXPECT_FALSE(first->Focused());

  // Hidden, another window active, shown again: active again, same focus.
  form.Hide();
  // Another window has to take the activation first, or the form's second activation would prove
  // nothing.
  other.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(other); }));
  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(form); }));
  EXPECT_TRUE(second->Focused());
}

TEST(FormTest, OfFormsShownInOneHandlerTheLastShownEndsActive) {
  // A walk that shows many notes at once, as the start-up does: the last one
  // shown is in front and active, with the focus in its editor.
  tk::TForm first(nullptr), second(nullptr), last(nullptr);
  auto* memo = new tk::TMemo(&last, &last);
  last.SetActiveControl(memo);
  first.Show();
  second.Show();
  last.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(last); }));
  // Goes on turning the loop after the condition was met, so that a late activation of one of the
  // earlier forms would show in the checks below.
  probe::ProcessEvents(50);
  EXPECT_TRUE(probe::IsActive(last));
  EXPECT_FALSE(probe::IsActive(first));
  EXPECT_FALSE(probe::IsActive(second));
  EXPECT_TRUE(memo->Focused());

  // Shown again later, an earlier one takes over.
  first.Hide();
  // The form was still visible behind the last one, so it is hidden first to make this a showing
  // of its own.
  first.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(first); }));
}

TEST(FormTest, WithoutAnActiveControlTheFirstTabStopGetsTheFocus) {
  tk::TForm form(nullptr);
  // Made first and placed on top, so the focus would land here if controls that are no tab stops
  // were not passed over.
  auto* panel = new tk::TPanel(&form, &form);  // not a tab stop
  panel->SetBounds(0, 0, 50, 50);
  auto* button = new tk::TButton(&form, &form);
  button->SetBounds(0, 60, 75, 25);
  auto* later = new tk::TButton(&form, &form);
  later->SetBounds(80, 60, 75, 25);
  form.Show();
  ASSERT_TRUE(probe::ProcessUntil([&] { return probe::IsActive(form); }));
  EXPECT_TRUE(button->Focused());
  EXPECT_FALSE(later->Focused());
}

TEST(FormTest, ClientAreaIsInsideTheFrameAndSettable) {
  tk::TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  // Set after the bounds: the outer size stays 200 by 100 and the frame is taken out of the client
  // area.
  form.SetBorderStyle(tk::bsSizeToolWin);
  EXPECT_EQ(form.Width(), 200);
  EXPECT_LT(form.ClientWidth(), 200);
  EXPECT_LT(form.ClientHeight(), 100);
  // The frame's size is measured here, not written as a number, so the sums below hold for
  // whatever frame the backend draws.
  const int frameW = form.Width() - form.ClientWidth();
  const int frameH = form.Height() - form.ClientHeight();
  // The title bar adds to the height what the frame adds to both.
  EXPECT_GT(frameH, frameW);
  form.SetClientWidth(300);
  form.SetClientHeight(150);
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.ClientHeight(), 150);
  EXPECT_EQ(form.Width(), 300 + frameW);
  EXPECT_EQ(form.Height(), 150 + frameH);
  // Without a frame the client area is the whole window.
  form.SetBorderStyle(tk::bsNone);
  EXPECT_EQ(form.ClientWidth(), form.Width());
  EXPECT_EQ(form.ClientHeight(), form.Height());
}

TEST(FormTest, OnResizeFollowsEveryChangeOfSizeShownOrHidden) {
  tk::TForm form(nullptr);
  form.SetBounds(10, 10, 200, 100);
  std::vector<std::pair<int, int>> seen;
  // Attached after the first SetBounds, which is therefore not counted.
  form.OnResize = [&](tk::TObject* sender) {
    EXPECT_EQ(sender, &form);
    seen.push_back({form.ClientWidth(), form.ClientHeight()});
  };
  form.SetWidth(210);
  form.SetHeight(110);
  form.SetWidth(210);  // unchanged: no notification
  form.SetLeft(40);    // a move is no resize
  form.SetBorderStyle(tk::bsSizeToolWin);  // the client area shrinks
  form.Show();
  probe::ProcessEvents(10);
  form.SetBounds(40, 10, 250, 120);
  probe::ProcessEvents(10);
  // One each for the width, the height, the new border and the last SetBounds; the showing adds
  // none.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::make_pair(210, 100));
  EXPECT_EQ(seen[1], std::make_pair(210, 110));
  EXPECT_LT(seen[2].first, 210);
  // The handler read the client width during the notification, so the form must already have its
  // new size when OnResize is called.
  EXPECT_EQ(seen[3].first, form.ClientWidth());
  EXPECT_EQ(form.Width(), 250);
}

// An exception from OnResize must not come out of SetWidth: the new width stays and the error ends
// in one message box.
TEST(FormTest, AFailingResizeHandlerDoesNotStopTheResize) {
  tk::TForm form(nullptr);
  form.OnResize = [](tk::TObject*) { throw std::runtime_error("resize failed"); };
  // The recorder is shared with other tests, so it is emptied for the count of one to be this
  // test's own.
  ErrorBoxes().shown.clear();
  form.SetWidth(333);
  EXPECT_EQ(form.Width(), 333);
  ASSERT_EQ(ErrorBoxes().shown.size(), 1u);
  // The box shows the exception's text with a full stop added.
  EXPECT_EQ(ErrorBoxes().shown[0].text, "resize failed.");
  EXPECT_EQ(ErrorBoxes().shown[0].kind, tk::TMessageKind::Stop);
}

TEST(FormTest, ScreenCentreAtTheFirstShowingOnly) {
  Screen screen(1000, 700);
  ScreenSwap swap(screen);
  tk::TForm form(nullptr);
  form.SetPosition(tk::poScreenCenter);
  form.SetBounds(0, 0, 201, 101);
  form.Show();
  EXPECT_EQ(form.Left(), 399);  // (1000 - 201) div 2
  // (700 - 101) div 2: 599 halves to 299, rounded down.
  EXPECT_EQ(form.Top(), 299);
  // Moves the form away from the centre, so that a second centring would be seen when it is shown
  // again.
  form.SetBounds(5, 6, 201, 101);
  form.Hide();
  form.Show();
  EXPECT_EQ(form.Left(), 5);
  EXPECT_EQ(form.Top(), 6);
}

TEST(FormTest, ScreenCentreOnATooSmallDisplayStaysOnIt) {
  Screen screen(150, 80);
  ScreenSwap swap(screen);
  tk::TForm form(nullptr);
  form.SetPosition(tk::poScreenCenter);
  form.SetBounds(30, 30, 298, 177);
  form.Show();
  // Plain centring would give (150 - 298) / 2 = -74, off the display to the left, and a negative
  // top as well. The position stops at 0 and the size is left alone.
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Top(), 0);
  EXPECT_EQ(form.Width(), 298);
  EXPECT_EQ(form.Height(), 177);
}

TEST(FormTest, CloseHidesAFormAndEndsTheProgramForTheMainForm) {
  // An application of the test's own, since closing the main form terminates it.
  FreshApplication fresh;
  tk::TForm main(nullptr);
  tk::TForm other(nullptr);
  fresh.app->SetMainForm(&main);
  other.Show();
  other.Close();
  EXPECT_FALSE(other.Visible());
  EXPECT_FALSE(fresh.app->Terminated());
  main.Close();
  EXPECT_TRUE(fresh.app->Terminated());
}

TEST(FormTest, FreeingTheMainFormClearsIt) {
  FreshApplication fresh;
  auto* main = new tk::TForm(nullptr);
  fresh.app->SetMainForm(main);
  // The application holds a plain pointer to its main form, so the form's destruction has to clear
  // it.
  delete main;
  EXPECT_EQ(fresh.app->MainForm(), nullptr);
}

TEST(FormTest, FreeingAFormFreesWhatItOwnsAndLeavesTheList) {
  auto* form = new tk::TForm(nullptr);
  auto* child = new tk::TForm(form);
  auto* memo = new tk::TMemo(form, form);
  memo->Lines().Add("x");
  child->Show();
  // Counted once both forms exist. The owner and its child form leave the list, hence two fewer;
  // the memo is no form and was never in it.
  const auto before = tk::TForm::Forms().size();
  delete form;
  EXPECT_EQ(tk::TForm::Forms().size(), before - 2);
}

}  // namespace

// Counts the freeing of the form that owns it.
struct FreeWatch : tk::TComponent {
  // Works through ownership: the form frees its components, which runs the destructor below. The
  // counter is held by reference and must outlive the form.
  FreeWatch(tk::TComponent* owner, int& count) : tk::TComponent(owner), freed(count) {}
  ~FreeWatch() override { ++freed; }
  int& freed;
};

TEST(FormTest, ReleaseFreesTheFormAtTheLoopsNextTurnAfterItsOwnHandler) {
  // Lets forms still waiting to be freed go first, so that the count taken next stays valid.
  probe::ProcessEvents();
  const auto before = tk::TForm::Forms().size();
  {
    SCOPED_TRACE("released from outside");
    int freed = 0;
    auto* form = new tk::TForm(nullptr);
    new FreeWatch(form, freed);
    form->Show();
    form->Release();
    EXPECT_FALSE(form->Visible()) << "hidden at once";
    EXPECT_EQ(freed, 0) << "the form lives until the loop turns";
    EXPECT_TRUE(probe::ProcessUntil([&] { return freed == 1; }));
    EXPECT_EQ(tk::TForm::Forms().size(), before);
  }
  {
    SCOPED_TRACE("released by its own handler, which goes on using it");
    int freed = 0;
    std::string seen;
    auto* form = new tk::TForm(nullptr);
    new FreeWatch(form, freed);
    form->SetCaption("mine");
    bool released = false;
    form->OnResize = [&](tk::TObject*) {
      // Only the first resize releases the form; a further notification does nothing.
      if (released) return;
      released = true;
      form->Release();
      // The form is still whole after Release, so a handler may go on using it until it returns to
      // the loop.
      seen = form->Caption();
    };
    form->SetWidth(form->Width() + 10);
    EXPECT_EQ(seen, "mine");
    EXPECT_EQ(freed, 0);
    EXPECT_TRUE(probe::ProcessUntil([&] { return freed == 1; }));
    EXPECT_EQ(tk::TForm::Forms().size(), before);
  }
  {
    SCOPED_TRACE("freed with its owner before the turn");
    int freed = 0;
    auto owner = std::make_unique<tk::TComponent>(nullptr);
    auto* form = new tk::TForm(owner.get());
    new FreeWatch(form, freed);
    form->Release();
    // Frees the form while its release is still pending. The turn of the loop that follows must
    // not free it again.
    owner.reset();
    EXPECT_EQ(freed, 1);
    probe::ProcessEvents(50);
    EXPECT_EQ(freed, 1) << "not freed twice";
    EXPECT_EQ(tk::TForm::Forms().size(), before);
  }
}

namespace {

// Frees `count` forms owned by one form in the given order of their making
// (0 the oldest); checks after each freeing that the list of forms and the
// owner's components hold the others in their order and nothing freed.
void FreeInOrder(const std::vector<int>& order) {
  auto* owner = new tk::TForm(nullptr);
  // Taken after the owner was made, so the owner is its last entry; the end of the function relies
  // on that.
  const std::vector<tk::TForm*> before = tk::TForm::Forms();
  std::vector<tk::TForm*> made;
  for (std::size_t i = 0; i < order.size(); ++i) made.push_back(new tk::TForm(owner));
  std::vector<tk::TForm*> left = made;
  for (int index : order) {
    tk::TForm* gone = made[static_cast<std::size_t>(index)];
    delete gone;
    // The freed pointer is only compared here, not followed.
    left.erase(std::find(left.begin(), left.end(), gone));
    std::vector<tk::TForm*> expected = before;
    expected.insert(expected.end(), left.begin(), left.end());
    EXPECT_EQ(tk::TForm::Forms(), expected) << "after freeing form " << index;
    EXPECT_EQ(owner->Components(), std::vector<tk::TComponent*>(left.begin(), left.end()))
        << "after freeing form " << index;
    // Asks about an address whose form is gone. No form is made inside this loop, so the address
    // cannot belong to a newer one.
    EXPECT_FALSE(tk::forms::Exists(gone)) << "form " << index;
    for (tk::TForm* form : left) EXPECT_TRUE(tk::forms::Exists(form));
  }
  delete owner;
  // Everything listed before, less the owner at its end.
  EXPECT_EQ(tk::TForm::Forms(), std::vector<tk::TForm*>(before.begin(), before.end() - 1));
}

}  // namespace

TEST(FormTest, FormsFreedInAnyOrderLeaveTheOthersListedInTheirOrder) {
  // Each order must name every index from 0 to its size less one exactly once, as an index picks
  // the form to delete. With {1, 4, 0, 5, 2, 3}, the forms 0, 2, 3 and 5 are left after two steps.
  const struct {
    const char* name;
    std::vector<int> order;
  } cases[] = {
      {"oldest first", {0, 1, 2, 3, 4, 5, 6}},
      {"newest first", {6, 5, 4, 3, 2, 1, 0}},
      {"from the middle out", {3, 2, 4, 1, 5, 0, 6}},
      {"from both ends in", {0, 6, 1, 5, 2, 4, 3}},
      {"even count, second from each end", {1, 4, 0, 5, 2, 3}},
      {"one", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreeInOrder(c.order);
  }
}
