/*
 * Drives the translator's window through its real Qt widgets with key presses and mouse clicks,
 * and checks the widgets, the form's own fields and the saved file against each other. The fixture
 * writes the custom language file before a test creates its form, as nothing here seeds one.
 * Message boxes are modal, so the handler that answers one is set up before the call that brings
 * it up.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>

#include "platform/qt/QtTestSupport.h"
#include "support/TempRoot.h"
#include "translator/Unit1.h"

namespace zelk {
namespace {

using test::Ui;

class TranslatorWindow : public test::QtFixture {
 protected:
  TranslatorWindow() {
    test::TempRoot::WriteFile(root / "Zelk6/ini/Lang/LanguageOWN.ini",
                              "[Language]\r\nAbout=About\r\nNesting=Раскрой\r\nSelect shapes.=Select shapes.\r\n");
  }
  // Finds the Qt widget behind a form's component. A widget of another type is reported with the
  // component's name, and the result is then null.
  template <class W>
  W* View(TComponent* c) {
    auto* w = qobject_cast<W*>(Ui().WidgetOf(c));
    EXPECT_NE(w, nullptr) << c->Name();
    return w;
  }
  // Closes the window, answering "Save result?" with No.
  void CloseAnsweringNo(TForm1& form) {
    bool asked = false;
    // close() returns only after the box has been answered, so the handler must be in place first.
    // It records whether the text and title were right, and the check follows once the window has
    // closed.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      asked = box->text() == "Save result?" && box->windowTitle() == "Zelk 6";
      box->button(QMessageBox::No)->click();
    });
    Ui().WidgetOf(&form)->close();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form.Visible());
  }
  test::TempRoot root;
};

TEST_F(TranslatorWindow, KeysAreChosenTypedAndSavedThroughTheMenuBar) {
  TForm1 form;
  form.Show();
  QWidget* win = Ui().WidgetOf(&form);
  ASSERT_NE(win, nullptr);
  // Lets Qt handle the pending show and layout events before sizes and focus are read.
  QApplication::processEvents();
  auto* bar = win->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  // The client area keeps its designed size below the menu bar.
  EXPECT_EQ(win->size(), QSize(789, 420 + bar->height()));
  EXPECT_EQ(Ui().WidgetOf(form.ListBox1)->geometry(), QRect(0, 0, 300, 420));
  EXPECT_EQ(form.ClientHeight(), 420);
  test::Screenshot(win, "translator-100");

  auto* edit = View<QLineEdit>(form.Edit1);
  auto* list = View<QListWidget>(form.ListBox1);
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Down);  // nothing selected: the first key
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(edit->text(), "About");
  edit->selectAll();
  QTest::keyClicks(edit, "Info");
  // The typed text reaches the form's values at once, without the selection having to move.
  EXPECT_EQ(form.NewValues[0], "Info");
  // visualItemRect is given in viewport coordinates, so the click goes to the viewport and not to
  // the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(edit->text(), "Раскрой");
  EXPECT_EQ(View<QPlainTextEdit>(form.Memo1)->toPlainText(), "Раскрой");
  QTest::keyClick(edit, Qt::Key_Up);
  // Back on the first key, the edit shows the typed text and not the "About" read from the file.
  EXPECT_EQ(edit->text(), "Info");

  // The user opens the menu and chooses "Save language file".
  QList<QAction*> file = bar->actions();
  ASSERT_EQ(file.size(), 1);
  EXPECT_EQ(file[0]->text(), "File");
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file[0]).center());
  QMenu* menu = file[0]->menu();
  ASSERT_TRUE(menu->isVisible());
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "Save language file");
  EXPECT_EQ(items[1]->text(), "Exit");
  test::Screenshot(menu, "translator-menu-100");
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(items[0]).center());
  QApplication::processEvents();  // a menu command runs once the menu has closed
  // Only the edited key differs. The second key was selected but not changed and keeps its value,
  // and the file gains the byte order mark it lacked.
  EXPECT_EQ(test::TempRoot::ReadFile(root / "Zelk6/ini/Lang/LanguageOWN.ini"),
            "\xEF\xBB\xBF[Language]\r\nAbout=Info\r\nNesting=Раскрой\r\nSelect shapes.=Select shapes.\r\n");
  CloseAnsweringNo(form);
}

TEST_F(TranslatorWindow, TwiceAsLargeAtTwoHundredPercent) {
  TForm1 form;
  // The scale is set before the window is shown: 789 x 420 at 200/100 becomes 1578 x 840, again
  // without the menu bar.
  form.ChangeScale(200, 100);
  form.Show();
  QWidget* win = Ui().WidgetOf(&form);
  ASSERT_NE(win, nullptr);
  QApplication::processEvents();
  View<QListWidget>(form.ListBox1)->setCurrentRow(1);
  form.ListBox1->UserSelect(1);
  auto* bar = win->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(win->size(), QSize(1578, 840 + bar->height()));
  EXPECT_GT(bar->height(), 30);  // its font is enlarged with the form's
  test::Screenshot(win, "translator-200");
  CloseAnsweringNo(form);
}

TEST_F(TranslatorWindow, AFileThatCannotBeReadClosesTheWindowAfterSayingSo) {
  std::filesystem::remove(root / "Zelk6/ini/Lang/LanguageOWN.ini");
  // A folder in place of the file makes reading fail whatever rights the test runs with.
  std::filesystem::create_directories(root / "Zelk6/ini/Lang/LanguageOWN.ini");
  QString text;
  // The box appears during Show(), so its handler is set up before the form exists.
  test::WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  TForm1 form;
  form.Show();
  EXPECT_TRUE(text.startsWith("Cannot read the language file ")) << text.toStdString();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Ui().WidgetOf(&form)->isVisible());
  // The closed window must not stay registered as the active form.
  EXPECT_EQ(Ui().ActiveForm(), nullptr);
}

}  // namespace
}  // namespace zelk
