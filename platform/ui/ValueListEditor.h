#pragma once
// The value-list editor: a grid of two columns, names and values, under a
// title row. Its rows are the lines "Name=Value" of Strings; row 0 is the
// title row, rows 1 .. RowCount - 1 the lines. Values (and names, when
// KeyEdit is on) are edited in place.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/StdCtrls.h"

namespace zelk {

class TValueListEditor : public TWinControl {
  ZELK_COMPONENT(TValueListEditor, TWinControl)
 public:
  explicit TValueListEditor(TComponent* owner);

  // The rows below the title row, one "Name=Value" line each; the value is
  // everything after the first "=". Rows added or removed here keep the
  // default height; InsertRow and DeleteRow keep the heights in step.
  TStrings& Strings() { return strings_; }
  const TStrings& Strings() const { return strings_; }

  // The captions of the title row, over the name and the value column.
  const std::string& TitleCaption(int col) const { return titles_[col == 0 ? 0 : 1]; }
  void SetTitleCaptions(std::string_view keyCaption, std::string_view valueCaption);

  // Rows of the grid, the title row included.
  int RowCount() const { return strings_.Count() + 1; }
  // The selected row, 1 .. RowCount - 1; 0 while there is none.
  int Row() const { return row_; }
  void SetRow(int row);

  // The name and the value of a row (empty outside the rows; row 0 gives
  // the titles).
  std::string Keys(int row) const;
  void SetKeys(int row, std::string_view key);
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view text);
  // The value of the first row with that name (names match without regard
  // to case); empty when no row has it.
  std::string Values(std::string_view key) const;

  // Inserts a row before the selected one, or appends it; returns its row.
  int InsertRow(std::string_view key, std::string_view value, bool append);
  // Removes a row (1 .. RowCount - 1; others are ignored).
  void DeleteRow(int row);

  int ColWidths(int col) const { return colWidths_[col == 0 ? 0 : 1]; }
  void SetColWidths(int col, int width);
  // Heights of the rows in pixels, the title row's included.
  int DefaultRowHeight = 18;
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);

  // Names can be edited in place too, not only values.
  bool KeyEdit = false;

  // A user types a cell's new text in place; false when the cell takes no
  // edits (the title row, a name without KeyEdit, a row that does not exist).
  bool UserEditCell(int col, int row, std::string_view text);
  // A user clicks a row.
  void UserSelectRow(int row);
  // "ROW" selects a row; "ROW key TEXT" and "ROW value TEXT" edit its name
  // or value in place. ROW is "#n" (the grid's row number, the title row
  // being 0) or a row's name, in double quotes when it holds blanks.
  bool UserSetValue(std::string_view value) override;

  // Column widths follow the scale; row heights are the dialog's to set.
  void ChangeScale(int m, int d) override;
  // The title captions are texts of the dialog; names and values are data.
  void VisitTexts(TextVisitor& v) override;

  // A cell was edited in place.
  TNotifyEvent OnStringsChange;

 private:
  void SetLine(int row, std::string_view key, std::string_view value);
  TStrings strings_;
  std::array<std::string, 2> titles_{"Key", "Value"};
  std::array<int, 2> colWidths_{150, 150};
  std::vector<int> rowHeights_;  // by row, title row first; missing entries: DefaultRowHeight
  int row_ = 0;
};

}  // namespace zelk
