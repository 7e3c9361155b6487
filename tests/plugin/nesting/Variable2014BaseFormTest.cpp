// The database editor: the generator and find-and-replace on the table,
// scripted runs of the editor (columns, rows, types, image cells, the free
// row, loading and saving), and what a cell looks like.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "plugin/nesting/Variable2014BaseForm.h"
#include "support/FontCacheRelease.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

// The cells of a column, top to bottom.
std::vector<std::string> Column(const TVariableBase& base, int col) {
  std::vector<std::string> out;
  for (int r = 0; r < base.RowCount(); ++r) out.push_back(base.GetCell(col, r));
  return out;
}

TVariableBase Table(int cols, int rows) {
  TVariableBase base;
  for (int c = 0; c < cols; ++c) base.AddCol("C" + std::to_string(c));
  for (int r = 0; r < rows; ++r) base.AddRow(std::to_string(r + 1));
  return base;
}

TEST(VariableGenerator, NumbersRunDownTheColumnsOfTheModesRows) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    int mode, s, b, l, r;
    double start, increment, quantity;
    V first, second;  // the two columns afterwards
  };
  const Case cases[] = {
      {"all cells, one counter across two columns", gmAllCells, 1, 1, 0, 1, 1, 1, 0, {"1", "2", "3"}, {"4", "5", "6"}},
      {"from the start to the cell", gmStartToCell, 1, 1, 0, 0, 1, 1, 0, {"1", "2", ""}, {"", "", ""}},
      {"from the cell to the end", gmCellToEnd, 1, 1, 1, 1, 0.5, 0.25, 0, {"", "", ""}, {"", "0.5", "0.75"}},
      {"only the selected cells", gmSelectedCells, 1, 2, 0, 0, 10, -2.5, 0, {"", "10", "7.5"}, {"", "", ""}},
      {"a quantity shorter than the table", gmCellToEnd, 0, 0, 0, 0, 1, 1, 2, {"1", "2", ""}, {"", "", ""}},
      {"fractions without trailing zeros", gmAllCells, 0, 0, 0, 0, 0.1, 0.1, 0, {"0.1", "0.2", "0.3"}, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVariableBase base = Table(2, 3);
    GenerateCellNumbers(base, c.mode, c.s, c.b, c.l, c.r, "", "", c.start, c.increment, c.quantity);
    EXPECT_EQ(Column(base, 0), c.first);
    EXPECT_EQ(Column(base, 1), c.second);
  }
  // From the third row of five with quantity 10: seven rows appended, rows
  // 2 to 11 numbered.
  TVariableBase base = Table(1, 5);
  GenerateCellNumbers(base, gmCellToEnd, 2, 2, 0, 0, "No. ", "/A", 1, 1, 10);
  ASSERT_EQ(base.RowCount(), 12);
  EXPECT_EQ(base.GetRowName(11), "12");
  EXPECT_EQ(base.GetCell(0, 1), "");
  EXPECT_EQ(base.GetCell(0, 2), "No. 1/A");
  EXPECT_EQ(base.GetCell(0, 11), "No. 10/A");
}

TEST(VariableGenerator, ReplaceChangesTheFirstOccurrenceInEveryCell) {
  TVariableBase base = Table(2, 2);
  base.SetCell(0, 0, "banana");
  base.SetCell(1, 1, "Anna");
  base.SetCell(0, 1, "x");
  ReplaceInCells(base, "a", "bb");
  EXPECT_EQ(Column(base, 0), (std::vector<std::string>{"bbbnana", "x"}));
  EXPECT_EQ(Column(base, 1), (std::vector<std::string>{"", "Annbb"}));
  ReplaceInCells(base, "", "z");
  EXPECT_EQ(base.GetCell(0, 1), "x");
}

class VariableEditorTest : public test::PresenterFixture {
 protected:
  // Runs the editor on base with the script; the script closes it.
  void Edit(const std::string& script) {
    ui.LoadScript(script + "click CloseButton\n");
    EditVariableBase(base);
    EXPECT_TRUE(ui.UnusedActions().empty()) << ui.UnusedActions().front();
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = root / name;
    test::TempRoot::WriteFile(p, bytes);
    return p.string();
  }
  TVariableBase base;
};

TEST_F(VariableEditorTest, ColumnsAndTypedCellsKeepAFreeRowWhileTheEditorIsOpen) {
  Edit(
      "click ToolButtonAddColumn\ninput [1]Photo\n"
      "click ToolButtonAddColumn\ninput Name\n"
      "click ToolButtonAddColumn\ninput-cancel\n"
      "edit StringGrid1 2 1 Ann\n"
      "edit StringGrid1 2 2 Bob\n"
      "mouse StringGrid1 enter\n");
  ASSERT_EQ(base.ColCount(), 2);
  EXPECT_EQ(base.GetColType(0), vctImage);
  EXPECT_EQ(base.GetColName(0), "Photo");
  // Typing into the last row added a free row each time (row 2 could be
  // typed into); closing took the last one away.
  EXPECT_EQ(Column(base, 1), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(ui.DialogLog,
            (std::vector<std::string>{"input: Zelk 6: Enter column name", "input: Zelk 6: Enter column name",
                                      "input: Zelk 6: Enter column name"}));
}

TEST_F(VariableEditorTest, RowsColumnsAndTypesFollowTheSelection) {
  base = Table(3, 5);
  for (int r = 0; r < 5; ++r) base.SetCell(0, r, "r" + std::to_string(r + 1));
  base.SetColType(1, vctBarcode);
  Edit(
      // Rows 2 to 3 of the grid (table rows 1 and 2): both go.
      "cell StringGrid1 1 2 1 3\nclick ToolButtonDeleteRow\nanswer yes\n"
      // No keeps the column.
      "cell StringGrid1 3 1\nclick ToolButtonDeleteColumn\nanswer no\n"
      // Types over two columns; Link keeps the base type.
      "cell StringGrid1 2 1 3 2\nclick TypeQRCode\nclick TypeLink\n"
      "cell StringGrid1 1 1\nclick TypeURL\n");
  EXPECT_EQ(Column(base, 0), (std::vector<std::string>{"r1", "r4", "r5"}));
  for (int r = 0; r < 3; ++r) EXPECT_EQ(base.GetRowName(r), std::to_string(r + 1));
  EXPECT_EQ(base.ColCount(), 3);
  EXPECT_EQ(base.GetColType(0), vctURL);
  EXPECT_EQ(base.GetColType(1), vctQRCode | vctLinkFlag);
  EXPECT_EQ(base.GetColType(2), vctQRCode | vctLinkFlag);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Delete row?", "Delete column \"C2\"?"}));

  // The column question says which column; yes removes it. The image
  // dialog fills every selected cell with the file's path.
  const std::string photo = File("photo.png", "x");
  ui.Boxes.clear();
  Edit(
      "cell StringGrid1 2 1\nclick ToolButtonDeleteColumn\nanswer yes\n"
      "cell StringGrid1 2 1 2 2\nclick ToolButtonAssignImage\nfile " +
      photo +
      "\n"
      "cell StringGrid1 1 3\nclick ToolButtonAssignImage\nfile " +
      (root / "missing.png").string() + "\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Delete column \"C1\"?"});
  ASSERT_EQ(base.ColCount(), 2);
  EXPECT_EQ(Column(base, 1), (std::vector<std::string>{photo, photo, ""}));
  EXPECT_EQ(Column(base, 0), (std::vector<std::string>{"r1", "r4", "r5"}));
}

TEST_F(VariableEditorTest, GeneratorAndReplaceWorkOnTheSelectionAndTheTable) {
  base = Table(2, 5);
  base.SetCell(1, 4, "banana");
  Edit(
      "set GeneratorCB #2\nset GeneratorQuantity 10\nset GeneratorPrefix #\n"
      "cell StringGrid1 1 3\nclick GeneratorApply\n"
      "set ReplaceFind a\nset ReplaceRepalceWith bb\nclick ReplaceButton\n");
  ASSERT_EQ(base.RowCount(), 12);
  EXPECT_EQ(base.GetCell(0, 2), "#1");
  EXPECT_EQ(base.GetCell(0, 11), "#10");
  EXPECT_EQ(base.GetCell(1, 4), "bbbnana");
}

TEST_F(VariableEditorTest, LoadingAndSavingTables) {
  const std::string good = File("in/list.csv", "[1]Photo;Name\r\na.png;Ann\r\n");
  const std::string bad = File("in/bad.txt",
                               "\xFF\xFE"
                               "A");
  base = Table(1, 1);
  base.SetCell(0, 0, "kept");
  // A file that cannot be read says so and leaves the table as it was.
  Edit("click LoadDatabase\nfile " + bad + "\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error opening file!"});
  EXPECT_EQ(base.GetCell(0, 0), "kept");
  // The save dialog opens where the last table came from; ".txt" is added.
  Edit("click LoadDatabase\nfile " + good + "\nclick SaveDatabase\nfile " + (root / "out").string() +
       "\nclick SaveDatabase\nfile " + (root / "OUT2.TXT").string() + "\nclick LoadDatabase\nfile-cancel\n");
  EXPECT_EQ(base.GetColName(1), "Name");
  EXPECT_EQ(base.RowCount(), 1);
  EXPECT_TRUE(std::filesystem::exists(root / "out.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "OUT2.TXT"));
  TVariableBase back;
  ASSERT_TRUE(back.LoadFromFile((root / "out.txt").string()));
  EXPECT_EQ(back.GetCell(1, 0), "Ann");
  // A save that fails is reported.
  ui.Boxes.clear();
  Edit("click SaveDatabase\nfile " + (root / "none" / "x.txt").string() + "\n");
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_NE(BoxTexts()[0].find("Unable to proceed."), std::string::npos);
}

TEST_F(VariableEditorTest, TheWindowShowsHintsAndEnablesWhatFitsTheGrid) {
  base = Table(1, 1);
  TVariable2014BaseFm form(base);
  form.RefreshBaseGrid();
  form.Show();
  EXPECT_FALSE(form.GeneratorQuantity->Enabled());
  Run("set GeneratorCB #2\nmouse LoadDatabase enter\n");
  EXPECT_TRUE(form.GeneratorQuantity->Enabled());
  EXPECT_EQ(form.StatusBar1->PanelText(0), "Note: you can import TAB or \";\" delimited TXT and CSV files");
  Run("mouse TypeString enter\n");  // other buttons leave the hint
  EXPECT_EQ(form.StatusBar1->PanelText(0), "Note: you can import TAB or \";\" delimited TXT and CSV files");
  Run("mouse SaveDatabase enter\n");
  EXPECT_EQ(form.StatusBar1->PanelText(0), "Note: base will be saved in TAB delimited TXT file");
  // The pop-up offers the column commands on data columns only.
  form.StringGrid1->SetCol(1);
  form.PopupMenu1->Popup(0, 0);
  EXPECT_TRUE(form.RenameColumn1->Enabled);
  // The grid: one header row and column, 120 / 30 / 18 pixels; selecting
  // the last row adds a free row when the last row holds something.
  EXPECT_EQ(form.StringGrid1->ColCount(), 2);
  EXPECT_EQ(form.StringGrid1->RowCount(), 2);
  EXPECT_EQ(form.StringGrid1->ColWidths(1), 120);
  EXPECT_EQ(form.StringGrid1->ColWidths(0), 30);
  EXPECT_EQ(form.StringGrid1->RowHeights(1), 18);
  base.SetCell(0, 0, "x");
  Run("cell StringGrid1 1 1\n");
  EXPECT_EQ(base.RowCount(), 2);
  EXPECT_EQ(form.StringGrid1->RowCount(), 3);
  form.Close();
}

TEST_F(VariableEditorTest, CellsShowImageFileNamesInTealAndHeadersOnSilver) {
  const std::string photo = File("pictures/a-long-file-name.png", "x");
  base.AddCol("[1]Photo");
  base.AddCol("[65536]Title");
  base.AddRow("1");
  base.SetCell(0, 0, photo);
  base.SetCell(1, 0, "Title");
  TVariable2014BaseFm form(base);
  form.RefreshBaseGrid();
  auto colours = [&](int col, int row, TGridDrawState state) {
    Bitmap cell(120, 18);
    form.StringGrid1->DrawCellTo(cell, col, row, state);
    std::vector<uint32_t> seen;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 102; ++x)
        if (std::find(seen.begin(), seen.end(), cell.Pixel(x, y)) == seen.end()) seen.push_back(cell.Pixel(x, y));
    return seen;
  };
  auto has = [](const std::vector<uint32_t>& v, uint32_t c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  EXPECT_TRUE(has(colours(1, 1, 0), 0x808000));  // teal text on white
  EXPECT_TRUE(has(colours(1, 1, 0), 0xFFFFFF));
  EXPECT_FALSE(has(colours(1, 1, gdSelected), 0x808000));  // white on the highlight
  EXPECT_TRUE(has(colours(1, 1, gdSelected), 0xD77800));
  EXPECT_FALSE(has(colours(2, 1, 0), 0x808000));  // a String column: black
  EXPECT_TRUE(has(colours(1, 0, gdFixed), 0xC0C0C0));
  // The type icon sits in the 18 pixels at the right edge.
  Bitmap cell(120, 18);
  form.StringGrid1->DrawCellTo(cell, 2, 1, 0);
  bool iconInk = false;
  for (int y = 0; y < 18; ++y)
    for (int x = 102; x < 120; ++x) iconInk = iconInk || cell.Pixel(x, y) != 0xFFFFFF;
  EXPECT_TRUE(iconInk);
}

}  // namespace
}  // namespace zelk
