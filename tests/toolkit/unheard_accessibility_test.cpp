// With no assistive technology listening (the offscreen platform has none), a
// note window's widgets keep no accessibility interface after they are shown,
// given the focus, typed in or hidden: Qt makes one for each such report and
// would keep it while the widget lives.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "support/ToolkitProbe.h"
#include "toolkit/Controls.h"
#include "toolkit/Forms.h"
#include "toolkit/qt/QtMemo.h"

namespace {

// Qt asks the factories, newest first, whenever an object has no interface
// yet; this one only notes the object.
std::vector<QObject*>* gAsked = nullptr;
QAccessibleInterface* NoteAsked(const QString&, QObject* object) {
  if (gAsked) gAsked->push_back(object);
  return nullptr;
}

// Whether Qt still holds an interface for the object: asking for it then makes
// none. One made by the asking is dropped again.
bool Kept(QObject* object) {
  std::vector<QObject*> asked;
  gAsked = &asked;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  gAsked = nullptr;
  const bool made = std::find(asked.begin(), asked.end(), object) != asked.end();
  if (iface && made) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
  return !made;
}

TEST(UnheardAccessibilityTest, ANoteWindowsWidgetsKeepNoInterfaceWhileNothingListens) {
  ASSERT_FALSE(QAccessible::isActive());
  QAccessible::installFactory(&NoteAsked);
  tk::TForm form(nullptr);
  auto* memo = new tk::TMemo(&form, &form);
  form.SetBounds(100, 100, 200, 120);
  memo->SetBounds(0, 0, 200, 120);
  memo->Lines().Add("a line");
  auto& impl = static_cast<tk::MemoImpl&>(memo->Impl());
  QWidget* window = impl.widget->window();

  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"shown", [&] { form.Show(); }},
      {"the editor made and given the focus", [&] { impl.MakeEditor()->setFocus(); }},
      {"typed in", [&] { QTest::keyClicks(impl.Editor(), QStringLiteral("ab")); }},
      {"hidden", [&] { form.Hide(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    probe::ProcessEvents(50);
    std::vector<QWidget*> widgets{window};
    for (QWidget* inside : window->findChildren<QWidget*>())
      if (!inside->isHidden()) widgets.push_back(inside);
    for (QWidget* widget : widgets)
      EXPECT_FALSE(Kept(widget)) << widget->metaObject()->className()
                                 << (widget == window ? ", the window" : "");
  }
  ASSERT_NE(impl.Editor(), nullptr);
  EXPECT_EQ(memo->Lines().Get(0), "aba line");
  QAccessible::removeFactory(&NoteAsked);
}

}  // namespace
