#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>

#include "QtTestSupport.h"
#include "platform/canvas/Bitmap.h"
#include "platform/qt/QtConvert.h"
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

// Clicks the arrow of a drop-down tool button.
void ClickArrow(QToolButton* button) {
  QStyleOptionToolButton opt;
  opt.initFrom(button);
  opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
  opt.features = QStyleOptionToolButton::MenuButtonPopup;
  const QRect arrow = button->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, button);
  QTest::mouseClick(button, Qt::LeftButton, {}, arrow.center());
}

// The panel of a menu that stands in columns, once the menu is up.
QWidget* ColumnPanel(QWidget* popup) { return popup ? popup->findChild<QWidget*>("ColumnMenuPanel") : nullptr; }

QAction* PanelItem(QWidget* panel, const QString& text) {
  for (QAction* a : panel->actions())
    if (a->text() == text) return a;
  ADD_FAILURE() << "no menu item " << text.toStdString();
  return nullptr;
}

QRect ItemRect(QAction* a) { return a ? a->property("zelkItemRect").toRect() : QRect(); }

TEST_F(QtToolBar, ArrowMenuRunsAToolAndTheButtonKeepsIt) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  auto* button = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[5]));
  ASSERT_NE(button, nullptr);
  QStringList seen;
  // The arrow drops the menu down; the chosen item runs its tool, which
  // asks for shapes (nothing is selected).
  test::WhenPopup([&](QWidget* popup) {
    test::Screenshot(popup, "toolbar-menu");
    QWidget* panel = ColumnPanel(popup);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, {}, ItemRect(PanelItem(panel, "Route optimizer")).center());
  });
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    seen << box->windowTitle() + ": " + box->text();
    box->button(QMessageBox::Ok)->click();
  });
  ClickArrow(button);
  QTRY_COMPARE(seen.size(), 1);
  EXPECT_EQ(seen[0], "Zelk 6: Select shapes.");
  EXPECT_EQ(bar->ToolButtons[5]->Tag(), 52);
  EXPECT_EQ(bar->ToolButtons[5]->ImageIndex(), 52);
  EXPECT_TRUE(button->toolTip().contains("Route optimizer"));

  // The face runs the button's tool again.
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    seen << box->text();
    box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[1], "Select shapes.");
}

// Every tool has a picture of its own, drawn for the normal and the doubled
// size; the buttons, the menu items and the tooltips show it.
TEST_F(QtToolBar, ToolsShowTheirPictures) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  ASSERT_EQ(bar->ImageList1->Count(), 57);
  for (int i = 0; i < 57; ++i) {
    ASSERT_TRUE(bar->ImageList1->Images[i] && bar->ImageList1->LargeImages[i]) << i;
    EXPECT_EQ(bar->ImageList1->Images[i]->Width(), 16) << i;
    EXPECT_EQ(bar->ImageList1->LargeImages[i]->Width(), 32) << i;
  }
  auto* cut = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[1]));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->icon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
  EXPECT_EQ(cut->icon().pixmap(QSize(16, 16)).toImage(),
            ImageOf(*bar->ImageList1->Images[1]).convertToFormat(QImage::Format_ARGB32_Premultiplied));

  // The tooltip: the picture, drawn large, beside the tool's name.
  auto* about = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[7]));
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->toolTip().contains("About")) << about->toolTip().toStdString();
  QToolTip::showText(cut->mapToGlobal(QPoint(4, 4)), cut->toolTip(), cut);
  QLabel* tip = nullptr;
  QTRY_VERIFY((tip = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QTipLabel") && w->isVisible()) return static_cast<QLabel*>(w);
    return static_cast<QLabel*>(nullptr);
  }()));
  test::Screenshot(tip, "toolbar-tooltip");
  const QImage shown = tip->grab().toImage();
  int orange = 0;  // the cut line of the picture
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      orange += c.red() > 200 && c.green() > 60 && c.green() < 120 && c.blue() < 80;
    }
  EXPECT_GT(orange, 20);
  EXPECT_TRUE(cut->toolTip().contains("Cut/plot"));
  QToolTip::hideText();
}

// The second and the sixth menus break into two columns where their items
// say so; a click, or the arrow keys and Enter, choose an item.
TEST_F(QtToolBar, MenusBreakIntoColumns) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  struct Case {
    int button;
    const char* first;   // the first item of the second column
    const char* before;  // the item above it in the menu's order
  };
  for (const Case c :
       {Case{1, "Create contour cutting", "Remove duplicate edges"}, Case{5, "CAD tools", "Fillet curve"}}) {
    auto* button = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[c.button]));
    QRect first, before, panelRect;
    test::WhenPopup([&](QWidget* popup) {
      if (QWidget* panel = ColumnPanel(popup)) {
        test::Screenshot(popup, std::string("toolbar-menu-columns-") + std::to_string(c.button + 1));
        first = ItemRect(PanelItem(panel, c.first));
        before = ItemRect(PanelItem(panel, c.before));
        panelRect = panel->rect();
      }
      popup->close();
    });
    ClickArrow(button);
    QTRY_VERIFY(!panelRect.isNull());
    EXPECT_EQ(first.top(), 0) << c.first;
    EXPECT_GE(first.left(), before.right()) << c.first;
    EXPECT_TRUE(panelRect.contains(before) && panelRect.contains(first));
  }

  // Menus without a break stay one column.
  bool plain = false;
  test::WhenPopup([&](QWidget* popup) {
    plain = !ColumnPanel(popup) && !qobject_cast<QMenu*>(popup)->actions().isEmpty();
    popup->close();
  });
  ClickArrow(qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[0])));
  QTRY_VERIFY(plain);

  QStringList seen;
  auto answer = [&] {
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      seen << box->text();
      box->button(QMessageBox::Ok)->click();
    });
  };
  auto* cutting = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[1]));
  // A click on an item of the first column.
  test::WhenPopup([&](QWidget* popup) {
    QWidget* panel = ColumnPanel(popup);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, {}, ItemRect(PanelItem(panel, "Find duplicates")).center());
  });
  answer();
  ClickArrow(cutting);
  QTRY_COMPARE(seen.size(), 1);
  EXPECT_EQ(seen[0], "Select shapes.");  // tool 21 ran, with nothing selected
  EXPECT_EQ(bar->ToolButtons[1]->Tag(), 21);

  // Down goes to the first item, Right to the second column's item in the
  // same row, Down once more: the second item of the second column.
  auto* cad = qobject_cast<QToolButton*>(Ui().WidgetOf(bar->ToolButtons[5]));
  test::WhenPopup([&](QWidget* popup) {
    QWidget* panel = ColumnPanel(popup);
    ASSERT_NE(panel, nullptr);
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                      Qt::Key_Return})
      QTest::keyClick(panel, k);
  });
  answer();
  ClickArrow(cad);
  QTRY_COMPARE(seen.size(), 2);
  EXPECT_EQ(seen[1], "Select shapes.");  // tool 52 ran, with nothing selected
  EXPECT_EQ(bar->ToolButtons[5]->Tag(), 52);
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

TEST_F(QtToolBar, EscLeavesItAndClosingKeepsItsPlace) {
  ZelkR6(-1);
  TZelkMainFm* bar = MainToolBar();
  QWidget* win = Ui().WidgetOf(bar);
  win->move(40, 30);
  QTest::keyClick(win, Qt::Key_Escape);
  EXPECT_TRUE(win->isVisible());
  win->close();
  EXPECT_FALSE(win->isVisible());
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Left", -1), 40);
  EXPECT_EQ(IniReadInteger(FormSettingsFile("TZelkMainFm"), "Position", "Top", -1), 30);
}

}  // namespace
}  // namespace zelk
