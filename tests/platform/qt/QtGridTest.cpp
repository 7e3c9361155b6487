// String grids, status bars and owner-drawn list boxes in real windows: what
// the model draws is what the window shows, and the user's selections, edits
// and column sizes reach the model.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>

#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "platform/canvas/Bitmap.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StatusBar.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/nesting/Variable2014BaseForm.h"
#include "plugin/nesting/Variable2014Form.h"
#include "support/HostFakes.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::Ui;
using QtGridTest = test::QtFixture;

// The values are 0xAARRGGBB with full alpha, so a cell filled with kGrey reads back from a grab as
// QColor(128, 128, 128), 0x80 being 128.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080;

// The handlers set in the constructor capture this, so a GridForm has to stay where it was built:
// a copy would leave them writing to the first object's log.
struct GridForm {
  TForm form;
  TStringGrid* grid;
  TStatusBar* bar;
  TListBox* list;
  TButton* ok;
  std::vector<std::string> log;

  GridForm() {
    form.SetCaption("Zelk 6");
    form.SetClientWidth(420);
    form.SetClientHeight(260);
    grid = form.Make<TStringGrid>();
    grid->SetParent(&form);
    grid->SetBounds(8, 8, 300, 150);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(100);
    // Column 0 is the fixed one. Its width comes back as the width of the table's vertical header,
    // while the two other columns keep the default of 100.
    grid->SetColWidths(0, 30);
    grid->SetDefaultRowHeight(20);
    grid->Options |= goEditing | goColSizing;
    // Headers grey, the selected cells blue, the others green; the cell
    // (1, 2) red.
    grid->OnDrawCell = [](TObject*, int c, int r, Bitmap& cell, TGridDrawState state) {
      // The order of the tests decides the colour: a fixed cell is grey whatever else its state
      // says, then a selected one is blue, and the rest are green.
      uint32_t color = (state & gdFixed) ? kGrey : (state & gdSelected) ? kBlue : kGreen;
      // Red gives way to the selection, so the same cell (1, 2) can show both states: red at
      // first, blue once a selected range covers it.
      if (c == 1 && r == 2 && !(state & gdSelected)) color = kRed;
      cell.Fill(color);
    };
    // Every cell answers "old" and no cell text is set here, so finding "old" in the editor proves
    // that it asked this handler.
    grid->OnGetEditText = [](TObject*, int, int, std::string& v) { v = "old"; };
    grid->OnSetEditText = [this](TObject*, int c, int r, const std::string& v) {
      log.push_back("set " + std::to_string(c) + "," + std::to_string(r) + " " + v);
    };
    // One entry holds both the range and the current cell, because they differ after a Shift
    // click: the range 1,1-2,3 has its current cell at 1,3.
    grid->OnClick = [this](TObject*) {
      const TGridRect s = grid->Selection();
      log.push_back("select " + std::to_string(s.Left) + "," + std::to_string(s.Top) + "-" + std::to_string(s.Right) +
                    "," + std::to_string(s.Bottom) + " at " + std::to_string(grid->Col()) + "," +
                    std::to_string(grid->Row()));
    };
    list = form.Make<TListBox>();
    list->SetParent(&form);
    list->SetBounds(316, 8, 96, 150);
    list->Style = TListBoxStyle::lbOwnerDrawFixed;
    list->ItemHeight = 30;
    for (const char* item : {"a", "b"}) list->Items().Add(item);
    // Selection is tested before the index, so item 1 turns from green to blue when it is clicked.
    list->OnDrawItem = [](TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
      item.Fill((state & odSelected) ? kBlue : index == 0 ? kRed : kGreen);
    };
    ok = form.Make<TButton>();
    ok->SetParent(&form);
    ok->SetBounds(8, 200, 75, 25);
    ok->ModalResult = mrOk;
    bar = form.Make<TStatusBar>();
    bar->SetParent(&form);
    bar->AddPanel("Rows: 3");
  }
};

// Each call renders the widget anew, so it sees the state of that moment. The point is in the
// widget's own coordinates: rectangles from visualRect need the viewport, not the table around it.
QColor At(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

TEST_F(QtGridTest, GridsStatusBarsAndOwnerDrawnListsShowAndTakeWhatTheUserDoes) {
  GridForm f;
  test::Watchdog dog(f.form);
  // ShowModal blocks, so the steps are queued before it and run inside its event loop. The
  // condition tests for a null widget first, as it is also polled before there is a window.
  test::When([&] { return Ui().WidgetOf(&f.form) && Ui().WidgetOf(&f.form)->isActiveWindow(); },
             [&] {
               auto* table = qobject_cast<QTableWidget*>(Ui().WidgetOf(f.grid));
               ASSERT_TRUE(table);
               // The model's 3 columns and 4 rows include one fixed column and one fixed row.
               // Those become the table's headers, which leaves 2 columns and 3 rows of cells.
               EXPECT_EQ(table->columnCount(), 2);
               EXPECT_EQ(table->rowCount(), 3);
               EXPECT_EQ(table->columnWidth(1), 100);
               EXPECT_EQ(table->rowHeight(0), 20);
               EXPECT_EQ(table->verticalHeader()->width(), 30);
               QWidget* cells = table->viewport();
               // Takes model coordinates and steps over the fixed row and column: the model's cell
               // (2, 3) is the table's index(2, 1), row first.
               auto centre = [&](int c, int r) {
                 return table->visualRect(table->model()->index(r - 1, c - 1)).center();
               };
               // The first cell is current and selected; (1, 2) is red, the others green.
               EXPECT_EQ(At(cells, centre(1, 1)), QColor(0, 0, 255));
               EXPECT_EQ(At(cells, centre(1, 2)), QColor(255, 0, 0));
               EXPECT_EQ(At(cells, centre(2, 3)), QColor(0, 255, 0));
               EXPECT_EQ(At(table->horizontalHeader()->viewport(), QPoint(20, 5)), QColor(128, 128, 128));

               // A selection reaches the model once the table has settled it.
               auto settle = [] { QCoreApplication::processEvents(); };
               QTest::mouseClick(cells, Qt::LeftButton, {}, centre(2, 1));
               settle();
               // Shift extends the range from the cell clicked before, (2, 1), to (1, 3). The
               // model gets it in order, left 1 to right 2 and top 1 to bottom 3, and the clicked
               // cell becomes current.
               QTest::mouseClick(cells, Qt::LeftButton, Qt::ShiftModifier, centre(1, 3));
               settle();
               EXPECT_EQ(f.grid->Selection(), (TGridRect{1, 1, 2, 3}));
               EXPECT_EQ(f.grid->Col(), 1);
               EXPECT_EQ(f.grid->Row(), 3);
               EXPECT_EQ(At(cells, centre(1, 2)), QColor(0, 0, 255));

               // Enter opens the editor with the model's text; typing and Enter store it.
               QTest::mouseClick(cells, Qt::LeftButton, {}, centre(2, 2));
               settle();
               QTest::keyClick(table, Qt::Key_Return);
               // The line edit is looked up only after Enter, since the table creates its editor
               // when editing starts.
               auto* editor = table->findChild<QLineEdit*>();
               ASSERT_TRUE(editor);
               EXPECT_EQ(editor->text(), "old");
               editor->setText("new");
               QTest::keyClick(editor, Qt::Key_Return);
               // Section 0 of the header is the model's column 1, the fixed column having no
               // section here.
               table->horizontalHeader()->resizeSection(0, 140);
               EXPECT_EQ(f.grid->ColWidths(1), 140);

               // The model changes the grid: the table follows.
               f.grid->SetRowCount(6);
               EXPECT_EQ(table->rowCount(), 5);

               auto* rows = Ui().WidgetOf(f.bar)->findChild<QLabel*>();
               ASSERT_TRUE(rows);
               EXPECT_EQ(rows->text(), "Rows: 3");
               f.bar->SetPanelText(0, "Rows: 4");
               // The label is searched again instead of reusing rows, so the check also holds if
               // the bar replaces its labels when a text changes.
               EXPECT_EQ(Ui().WidgetOf(f.bar)->findChild<QLabel*>()->text(), "Rows: 4");

               auto* list = qobject_cast<QListWidget*>(Ui().WidgetOf(f.list));
               ASSERT_TRUE(list);
               EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 30);
               EXPECT_EQ(At(list->viewport(), list->visualItemRect(list->item(0)).center()), QColor(255, 0, 0));
               EXPECT_EQ(At(list->viewport(), list->visualItemRect(list->item(1)).center()), QColor(0, 255, 0));
               QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
               settle();
               EXPECT_EQ(f.list->ItemIndex(), 1);
               EXPECT_EQ(At(list->viewport(), list->visualItemRect(list->item(1)).center()), QColor(0, 0, 255));
               // This click has to come last: its modal result closes the form and lets ShowModal
               // return.
               QTest::mouseClick(Ui().WidgetOf(f.ok), Qt::LeftButton);
             });
  EXPECT_EQ(f.form.ShowModal(), mrOk);
  EXPECT_FALSE(dog.Fired());
  // One entry for each click in the cells and one for the stored text. Widening the column and
  // adding rows from the model must leave no entry.
  EXPECT_EQ(f.log, (std::vector<std::string>{"select 2,1-2,1 at 2,1", "select 1,1-2,3 at 1,3", "select 2,2-2,2 at 2,2",
                                             "set 2,2 new"}));
}

// The database editor with a table: the cells as the editor draws them (an
// image column with the file's name, type icons, headers), and typing into
// the last row gives a free row below it.
TEST_F(QtGridTest, TheDatabaseEditorShowsItsTableAndKeepsAFreeRow) {
  test::TempRoot root;
  const std::string photo = (root / "photos/ann.png").string();
  test::TempRoot::WriteFile(photo, "x");
  TVariableBase base;
  for (const char* col : {"[1]Photo", "[65536]Name", "[256]Code", "[16]QR", "[4096]Url"}) base.AddCol(col);
  const char* rows[][5] = {{"", "Ann", "4006381333931", "A-1", "https://example.com/ann"},
                           {"", "Bob", "4006381333948", "B-2", "https://example.com/bob"}};
  // SetCell takes the column first, while the array is indexed by row. The loop starts at column 1
  // because the photo paths are set separately below.
  for (int r = 0; r < 2; ++r) {
    base.AddRow(std::to_string(r + 1));
    for (int c = 1; c < 5; ++c) base.SetCell(c, r, rows[r][c]);
  }
  base.SetCell(0, 0, photo);
  // A path that this test never creates, beside the existing file in the first row.
  base.SetCell(0, 1, "/missing/bob.png");
  // Shows that the steps ran at all. Without it, an editor that closed before they started would
  // pass with none of its expectations tested.
  bool checked = false;
  // The test has no pointer to the editor's form, so it waits for an active window that contains a
  // table. No active window counts as not ready.
  test::When(
      [] {
        return qobject_cast<QTableWidget*>(QApplication::activeWindow()
                                               ? QApplication::activeWindow()->findChild<QTableWidget*>()
                                               : nullptr) != nullptr;
      },
      [&] {
        auto* table = QApplication::activeWindow()->findChild<QTableWidget*>();
        EXPECT_EQ(table->columnCount(), 5);
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->columnWidth(0), 120);
        // Type into the last row: a free row appears under it.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(table->model()->index(1, 1)).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(table->rowCount(), 3);
        test::Screenshot(QApplication::activeWindow(), "variables-database-table");
        checked = true;
        // The button is found by its caption, and clicking it lets the blocking EditVariableBase
        // call return.
        for (QPushButton* b : QApplication::activeWindow()->findChildren<QPushButton*>())
          if (b->text() == "Close") QTest::mouseClick(b, Qt::LeftButton);
      });
  EditVariableBase(base);
  EXPECT_TRUE(checked);
  EXPECT_EQ(base.RowCount(), 2);  // the free row goes with the editor
}

// The variables window lists the table's columns, each drawn with its type
// and a mark when it has a shape.
TEST_F(QtGridTest, TheVariablesWindowListsTheColumnsWithTheirTypes) {
  test::TempRoot root;
  // The text is written as UTF-16 little endian: first the byte order mark FF FE, then each
  // character as its byte and a zero, so "P" becomes 50 00. This works for ASCII text only.
  std::string copy = "\xFF\xFE";
  for (char c : std::string("[1]Photo\t[65536]Name\t[256]Code\r\nann.png\tAnn\t400\r\n")) copy += {c, '\0'};
  // The file has to be in place before RunVariables, as the three columns expected below come from
  // its header line.
  test::TempRoot::WriteFile(root / "temp/temp.txt", copy);
  RunVariables();
  TVariable2014Fm* w = VariablesWindow();
  ASSERT_TRUE(w);
  // Index 1 is the second column, Name, so only the second row of the list may show the mark.
  w->State.AssignedShapes[1] = std::make_shared<test::FailingShape>();
  auto* list = qobject_cast<QListWidget*>(Ui().WidgetOf(w->ColumnList));
  ASSERT_TRUE(list);
  test::When([&] { return list->isVisible(); },
             [&] {
               EXPECT_EQ(list->count(), 3);
               EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 20);
               // The type icon sits a pixel in; the name begins 25 pixels in.
               const QImage rows = list->viewport()->grab().toImage();
               // Looks for a pixel that is not white on one line, from included and to excluded.
               // Rows are 20 high, so y 10 crosses the middle of the first and y 30 that of the
               // second.
               auto inked = [&](int from, int to, int y) {
                 for (int x = from; x < to; ++x)
                   if (rows.pixelColor(x, y) != QColor(255, 255, 255)) return true;
                 return false;
               };
               EXPECT_TRUE(inked(1, 17, 10));                                 // the type icon
               EXPECT_FALSE(inked(rows.width() - 17, rows.width() - 2, 10));  // no shape for Photo
               EXPECT_TRUE(inked(rows.width() - 17, rows.width() - 2, 30));   // Name has one
               test::Screenshot(Ui().WidgetOf(w), "variables-columns");
               w->Close();
             });
  // The window is not modal, so the queued steps run only in this loop, which ends after they
  // close it.
  Ui().RunUntilAllClosed();
  FinalizeMainForm();
}

}  // namespace
}  // namespace zelk
