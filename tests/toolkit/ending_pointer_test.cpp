// Once the program ends, the Qt backend keeps the pointer's entering and
// leaving from the widgets: Qt would ask the X server where the pointer lies
// and wait for the answer behind every window still going.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QWidget>

#include "support/FreshApplication.h"
#include "toolkit/qt/QtEnding.h"

namespace {

struct PointerEar : QWidget {
  int entered = 0, left = 0, fontChanges = 0;
  void enterEvent(QEnterEvent*) override { ++entered; }
  void leaveEvent(QEvent*) override { ++left; }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) ++fontChanges;
  }
};

void EnterAndLeave(QWidget& widget) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(105, 105));
  QCoreApplication::sendEvent(&widget, &enter);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&widget, &leave);
}

}  // namespace

TEST(EndingPointerTest, OnceTheEndBeganNoWidgetHearsThePointerEnterOrLeave) {
  PointerEar ear;
  {
    FreshApplication ending;
    tk::qt::IgnoreThePointer();
    EnterAndLeave(ear);
    EXPECT_EQ(ear.entered, 1) << "heard while the program runs";
    EXPECT_EQ(ear.left, 1);
    ending.app->Terminate();
    EnterAndLeave(ear);
    EXPECT_EQ(ear.entered, 1) << "unheard once it ends";
    EXPECT_EQ(ear.left, 1);
    QEvent other(QEvent::FontChange);
    QCoreApplication::sendEvent(&ear, &other);
    EXPECT_EQ(ear.fontChanges, 1) << "other events still arrive";
  }
  EnterAndLeave(ear);
  EXPECT_EQ(ear.entered, 2) << "heard again under an application that runs";
  EXPECT_EQ(ear.left, 2);
}
