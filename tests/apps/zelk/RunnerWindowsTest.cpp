#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <sstream>

#include "apps/zelk/Runner.h"
#include "plugin/core/Options.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// Frees the application object before the program ends.
class QtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { delete QApplication::instance(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// The runner's real windows under Qt's offscreen platform. The application
// object is made here first, so that a test can plan its user's actions.
class RunnerWindowsTest : public ::testing::Test {
 protected:
  RunnerWindowsTest() {
    static int argc = 1;
    static char name[] = "runner_windows_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    drawing = (root / "in.svg").string();
    test::TempRoot::WriteFile(root / "in.svg",
                              "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                              "<rect id='Plate' x='10' y='10' width='40' height='20' fill='#000000'/></svg>");
  }
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.Path().string()});
    return RunZelk(args, out, err);
  }
  // Runs `step` with the first shown top-level widget that `pick` accepts.
  static void When(std::function<QWidget*()> pick, std::function<void(QWidget*)> step) {
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, t, [t, pick, step] {
      if (QWidget* w = pick()) {
        t->deleteLater();
        t->stop();
        step(w);
      }
    });
    t->start(5);
  }
  static QWidget* Window(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == title && !qobject_cast<QMessageBox*>(w)) return w;
    return nullptr;
  }
  test::TempRoot root;
  std::string drawing;
  std::ostringstream out, err;
};

TEST_F(RunnerWindowsTest, ToolBarDocksAtTheDrawingAndKeepsItsPlaceForTheNextRun) {
  // The first time it opens at the top left corner of the drawing; Esc
  // leaves it there; the drawing stays until the user closes it.
  QPoint docked, corner;
  bool shownAfterEsc = false;
  When([] { return Window("Zelk 6"); },
       [&](QWidget* bar) {
         QWidget* drawingWindow = Window("in.svg[*] - zelk");
         ASSERT_NE(drawingWindow, nullptr);
         corner = drawingWindow->findChild<QAbstractScrollArea*>()->mapToGlobal(QPoint(0, 0));
         docked = bar->pos();
         bar->move(50, 60);
         QTest::keyClick(bar, Qt::Key_Escape);
         shownAfterEsc = bar->isVisible();
         drawingWindow->close();
       });
  ASSERT_EQ(Run({drawing, "-1"}), 0) << err.str();
  EXPECT_EQ(docked, corner);
  EXPECT_TRUE(shownAfterEsc);
  EXPECT_EQ(out.str(), "");  // nothing printed: the tool bar was shown
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Left", -1), 50);

  // The next run finds it where the user left it.
  QPoint again;
  When([] { return Window("Zelk 6"); },
       [&](QWidget* bar) {
         again = bar->pos();
         Window("in.svg[*] - zelk")->close();
       });
  ASSERT_EQ(Run({drawing, "-1"}), 0) << err.str();
  EXPECT_EQ(again, QPoint(50, 60));
}

TEST_F(RunnerWindowsTest, ToolsAnswerInRealBoxes) {
  QString text;
  When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
       [&](QWidget* w) {
         auto* box = static_cast<QMessageBox*>(w);
         text = box->text();
         box->button(QMessageBox::Ok)->click();
         When([] { return Window("in.svg[*] - zelk"); }, [](QWidget* drawingWindow) { drawingWindow->close(); });
       });
  // Cut/plot with nothing selected asks for shapes.
  ASSERT_EQ(Run({"--select", "none", drawing, "1"}), 0) << err.str();
  EXPECT_EQ(text, "Select shapes.");
  // A script needs the headless mode.
  EXPECT_EQ(Run({"--script", (root / "s.txt").string(), drawing, "1"}), 2);
}

TEST_F(RunnerWindowsTest, WhatTheDrawingCouldOnlyApproximateIsSaidInABox) {
  test::TempRoot::WriteFile(root / "masked.svg",
                            "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='50mm' viewBox='0 0 100 50'>"
                            "<mask id='m'/><rect id='Plate' width='40' height='20' mask='url(#m)'/></svg>");
  QStringList texts;
  const std::function<void(QWidget*)> answer = [&](QWidget* w) {
    auto* box = static_cast<QMessageBox*>(w);
    texts << box->text();
    box->button(QMessageBox::Ok)->click();
    if (texts.size() == 1) When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, answer);
    else When([] { return Window("masked.svg[*] - zelk"); }, [](QWidget* drawingWindow) { drawingWindow->close(); });
  };
  When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, answer);
  ASSERT_EQ(Run({"--select", "none", (root / "masked.svg").string(), "1"}), 0) << err.str();
  EXPECT_EQ(texts, QStringList({"The drawing was read with approximations: 1 mask ignored.", "Select shapes."}));
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace zelk
