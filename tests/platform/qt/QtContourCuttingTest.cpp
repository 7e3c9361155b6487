// The contour-cutting window in real windows: it stays open beside the
// drawing, its assign button shows the tick, and "Apply" runs the layout in
// the "Wait..." window, which closes itself.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QtTest/QTest>

#include <string>

#include "QtTestSupport.h"
#include "QtToolFixture.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/cutting/ContourCutting2014Form.h"
#include "plugin/library/Exports.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::Ui;

class QtContourCutting : public test::QtToolFixture {
 protected:
  QtContourCutting()
      : QtToolFixture(test::Drawing(R"(<rect x="20" y="20" width="80" height="60" zelk:name="Art" fill="#FF8000"/>)")) {
  }
};

TEST_F(QtContourCutting, ApplyLaysOutInTheWaitWindowAndTheWindowStaysOpen) {
  ZelkR6(33);
  TContourCutting2014Fm* w = ContourCuttingWindow();
  ASSERT_NE(w, nullptr);
  QWidget* win = Ui().WidgetOf(w);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  EXPECT_FALSE(win->isModal());
  EXPECT_EQ(win->windowTitle(), "Zelk 6 - Create contour cutting");

  auto* assign = qobject_cast<QPushButton*>(Ui().WidgetOf(w->ButtonImageAssign));
  ASSERT_NE(assign, nullptr);
  const QImage before = assign->icon().pixmap(assign->iconSize()).toImage();
  QTest::mouseClick(assign, Qt::LeftButton);
  ASSERT_TRUE(w->State.ImageAssigned);
  EXPECT_NE(assign->icon().pixmap(assign->iconSize()).toImage(), before);  // the tick

  // The wait window comes up modally, runs the pass and closes on its own.
  w->VBlockCopyCount->SetValue(3);
  EXPECT_EQ(test::ModalFormShownBy([&] { QTest::mouseClick(Ui().WidgetOf(w->ButtonApply), Qt::LeftButton); }),
            "ContourCutting2014WaitFm: Zelk 6 - Create contour cutting");
  EXPECT_TRUE(w->State.Applied);
  EXPECT_EQ(doc->UndoStepName(0), "PrintCut");
  EXPECT_EQ(doc->TopLevelShapes().size(), 2u);  // the print block and the cut block
  EXPECT_TRUE(win->isVisible());

  QTest::keyClick(win, Qt::Key_Escape);
  EXPECT_FALSE(win->isVisible());
  EXPECT_FALSE(w->Visible());
}

}  // namespace
}  // namespace zelk
