// The editor's caret on the Qt backend blinks while the user types, rests
// shown steadily once nobody has typed for a while (nothing then wakes the
// program for it), and blinks again at the next key.
#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPlainTextEdit>
#include <QRect>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtCaretRest.h"
#include "toolkit/qt/QtMemo.h"

namespace {

// Counts the timer events of the editor's text control: its blinking.
struct BlinkCounter : QObject {
  explicit BlinkCounter(QPlainTextEdit& editor) {
    for (QObject* child : editor.findChildren<QObject*>())
      if (child->inherits("QWidgetTextControl")) {
        child->installEventFilter(this);
        found = true;
      }
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++blinks;
    return false;
  }
  bool found = false;
  int blinks = 0;
};

// Whether the caret is drawn now: its column differs from the background.
bool CaretDrawn(QPlainTextEdit& editor) {
  const QRect caret = editor.cursorRect();
  const QImage picture = editor.viewport()->grab().toImage();
  const QRgb background = picture.pixel(picture.width() - 1, caret.center().y());
  for (int y = caret.top(); y <= caret.bottom(); ++y)
    if (picture.valid(caret.left(), y) && picture.pixel(caret.left(), y) != background) return true;
  return false;
}

TEST(CaretRestTest, TheCaretRestsShownWithoutInputAndBlinksAgainAtTheNextKey) {
  tk::qt::CaretRest* rest = tk::qt::TheCaretRest();
  ASSERT_NE(rest, nullptr) << "the backend watches the input";
  EXPECT_EQ(rest->RestAfter(), tk::qt::CaretRest::kRestAfterMs);
  // Shortened, so that the test need not wait the desktop's ten seconds.
  rest->SetRestAfter(1500);

  tk::TForm form(nullptr);
  auto* memo = new tk::TMemo(&form, &form);
  form.SetBounds(100, 100, 200, 120);
  memo->SetBounds(0, 0, 200, 120);
  memo->SetColor(tk::clYellow);
  form.Show();
  probe::ProcessEvents();
  memo->SetFocus();
  probe::Type(*memo, "typed");
  QPlainTextEdit* editor = static_cast<tk::MemoImpl&>(memo->Impl()).Editor();
  ASSERT_NE(editor, nullptr);
  BlinkCounter counter(*editor);
  ASSERT_TRUE(counter.found);

  EXPECT_FALSE(rest->Resting());
  EXPECT_TRUE(probe::ProcessUntil([&] { return counter.blinks > 0; })) << "blinks while the user types";

  ASSERT_TRUE(probe::ProcessUntil([&] { return rest->Resting(); }, 5000));
  counter.blinks = 0;
  probe::ProcessEvents(1200);  // more than two blinks' time
  EXPECT_EQ(counter.blinks, 0) << "nothing wakes the program for the caret";
  EXPECT_TRUE(CaretDrawn(*editor)) << "the resting caret stays shown";

  probe::Type(*memo, "x");
  EXPECT_FALSE(rest->Resting());
  EXPECT_TRUE(probe::ProcessUntil([&] { return counter.blinks > 0; })) << "blinks again";

  rest->SetRestAfter(tk::qt::CaretRest::kRestAfterMs);
}

}  // namespace
