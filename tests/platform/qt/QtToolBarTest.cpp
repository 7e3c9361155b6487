#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QMessageBox>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "QtTestSupport.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/library/Exports.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::Ui;

class QtToolBar : public test::QtFixture {
 protected:
  QtToolBar() { InitializeTranslate(); }
  ~QtToolBar() override {
    FinalizeMainForm();
    FinalizeTranslate();
  }
  test::TempRoot root;
};

TEST_F(QtToolBar, ShowsAsStayOnTopToolWindow) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  ASSERT_NE(bar, nullptr);
  QWidget* win = Ui().WidgetOf(bar);
  ASSERT_NE(win, nullptr);
  EXPECT_TRUE(win->isVisible());
  EXPECT_TRUE(win->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(win->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(win->windowTitle(), "Zelk 6");
}

// Clicks the action with this text in an open menu.
void ClickMenuItem(QWidget* popup, const QString& text) {
  auto* menu = qobject_cast<QMenu*>(popup);
  ASSERT_NE(menu, nullptr);
  for (QAction* a : menu->actions())
    if (a->text() == text) {
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no menu item " << text.toStdString();
  menu->close();
}

TEST_F(QtToolBar, ArrowMenuRunsAToolAndTheButtonKeepsIt) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  auto* button = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[3]));
  ASSERT_NE(button, nullptr);
  QStringList seen;
  // The arrow drops the menu down; the chosen item runs its tool, which
  // answers with a box.
  test::WhenPopup([&](QWidget* popup) {
    test::Screenshot(popup, "toolbar-menu");
    ClickMenuItem(popup, "Neon");
  });
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    seen << box->windowTitle() + ": " + box->text();
    box->button(QMessageBox::Ok)->click();
  });
  QStyleOptionToolButton opt;
  opt.initFrom(button);
  opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
  opt.features = QStyleOptionToolButton::MenuButtonPopup;
  const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, button);
  QTest::mouseClick(button, Qt::LeftButton, {}, arrow.center());
  QTRY_COMPARE(seen.size(), 1);
  EXPECT_EQ(seen[0], "Zelk 6: Neon: not available in this build.");
  EXPECT_EQ(bar->ToolButtons[3]->Tag(), 12);
  EXPECT_EQ(bar->ToolButtons[3]->ImageIndex(), 12);
  EXPECT_EQ(button->toolTip(), "Neon");

  // The face runs the button's tool again.
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    seen << box->text();
    box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[1], "Neon: not available in this build.");
}

TEST_F(QtToolBar, TheEighthButtonOpensTheAboutBox) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  std::string title;
  test::When([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isActiveWindow(); },
             [&] {
               QWidget* about = QApplication::activeModalWidget();
               title = about->windowTitle().toStdString();
               for (QPushButton* b : about->findChildren<QPushButton*>())
                 if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
             });
  QTest::mouseClick(Ui().WidgetOf(bar->ToolButtons[7]), Qt::LeftButton, {}, QPoint(8, 16));
  EXPECT_EQ(title, "Zelk 6 - About");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtToolBar, EscClosesItAndItsPlaceIsKept) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  QWidget* win = Ui().WidgetOf(bar);
  win->move(40, 30);
  QTest::keyClick(win, Qt::Key_Escape);
  EXPECT_FALSE(win->isVisible());
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Left", -1), 40);
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Top", -1), 30);
}

}  // namespace
}  // namespace zelk
