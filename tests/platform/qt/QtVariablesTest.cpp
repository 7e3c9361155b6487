// The variables window's document commands in real windows: "Apply" fills
// the copies in the "Wait..." window, which comes up modally and closes
// itself; the window stays open beside the drawing. The wait window is
// pictured as well.

#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest/QTest>

#include <filesystem>
#include <string>

#include "QtTestSupport.h"
#include "QtToolFixture.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostText.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/Variable2014WaitForm.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::Ui;

class QtVariables : public test::QtToolFixture {
 protected:
  QtVariables() : QtToolFixture(test::Drawing(R"(<text x="10" y="20" font-size="5" zelk:name="Name">NAME</text>)")) {
    std::filesystem::create_directories(root / "temp");
  }
};

TEST_F(QtVariables, ApplyFillsTheCopiesInTheWaitWindowAndTheWindowStaysOpen) {
  ZelkR6(50);
  TVariable2014Fm* w = VariablesWindow();
  ASSERT_NE(w, nullptr);
  QWidget* win = Ui().WidgetOf(w);
  ASSERT_NE(win, nullptr);
  w->State.CurrentVariableBase.AddCol("Name");
  for (const char* name : {"Ann", "Bob"}) {
    w->State.CurrentVariableBase.AddRow(name);
    w->State.CurrentVariableBase.SetCell(0, w->State.CurrentVariableBase.RowCount() - 1, name);
  }
  w->FillColumnList();
  w->State.AssignedShapes[0] = doc->TopLevelShapes().front();

  EXPECT_EQ(test::ModalFormShownBy([&] { QTest::mouseClick(Ui().WidgetOf(w->ApplyButton), Qt::LeftButton); }),
            "Variable2014WaitFm: Zelk 6");
  EXPECT_EQ(doc->UndoStepName(0), "Variable");
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);  // the template and two copies
  std::vector<std::string> texts;
  for (size_t i = 1; i < 3; ++i) {
    const HostShapeRef copy = doc->TopLevelShapes()[i];
    texts.push_back(HostTextRangeText(HostTextStory(HostShapesItem(HostShapeShapes(copy), 1))));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_TRUE(win->isVisible());
  QTest::keyClick(win, Qt::Key_Escape);
  EXPECT_FALSE(win->isVisible());
}

// The wait window shown without work, as it stands while a command runs.
TEST_F(QtVariables, WaitWindowPicture) {
  TVariable2014WaitFm form;
  form.Show();
  QWidget* win = Ui().WidgetOf(&form);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(win));
  EXPECT_EQ(win->windowTitle(), "Zelk 6");
  test::Screenshot(win, "variables-wait-100");
  form.Close();
}

}  // namespace
}  // namespace zelk
