#pragma once
// The string grid: a table of text cells under fixed header rows and
// columns, with a current cell, a selected range of cells, column widths
// and row heights a user can change, cells its owner draws, and an in-place
// editor that takes its text from the grid and gives it back.
//
// Cells are addressed (col, row) from 0, the fixed ones included: with one
// fixed row and column, (1, 1) is the first cell a user can select.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

namespace zelk {

// A range of cells, corners included.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
  bool operator==(const TGridRect&) const = default;
};

enum TGridOption : uint32_t {
  goFixedVertLine = 1,
  goFixedHorzLine = 2,
  goVertLine = 4,
  goHorzLine = 8,
  goRangeSelect = 16,
  goDrawFocusSelected = 32,
  goRowSizing = 64,
  goColSizing = 128,
  goRowMoving = 256,
  goColMoving = 512,
  goEditing = 1024,
  goTabs = 2048,
  goRowSelect = 4096,
  goAlwaysShowEditor = 8192,
  goThumbTracking = 16384
};
using TGridOptions = uint32_t;

// How a cell stands as it is drawn (flags).
enum : uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = uint8_t;

// Draws cell (col, row) on cell, a picture of the cell's size: the whole
// picture is the cell's rectangle.
using TDrawCellEvent = std::function<void(TObject* sender, int col, int row, Bitmap& cell, TGridDrawState state)>;
using TGetEditEvent = std::function<void(TObject* sender, int col, int row, std::string& value)>;
using TSetEditEvent = std::function<void(TObject* sender, int col, int row, const std::string& value)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;

class TStringGrid : public TWinControl {
  ZELK_COMPONENT(TStringGrid, TWinControl)
 public:
  explicit TStringGrid(TComponent* owner);

  // The counts include the fixed rows and columns; a count is at least 1
  // and never below the fixed ones. The current cell and the selection
  // stay inside the grid.
  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedCols(int n);
  void SetFixedRows(int n);

  // Setting a default size gives every column (row) that size.
  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultColWidth(int w);
  void SetDefaultRowHeight(int h);
  int ColWidths(int col) const;
  int RowHeights(int row) const;
  void SetColWidths(int col, int w);
  void SetRowHeights(int row, int h);

  TGridOptions Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
  bool DefaultDrawing = true;

  // The grid's own texts (what a string grid keeps without an owner).
  std::string Cells(int col, int row) const;
  void SetCells(int col, int row, std::string_view s);

  // The current cell, and the selection: the range between the anchor and
  // the current cell. Setting them by code fires no event.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCol(int c) { MoveTo(c, row_, c, row_); }
  void SetRow(int r) { MoveTo(col_, r, col_, r); }
  TGridRect Selection() const;
  void SetSelection(const TGridRect& r);

  // The in-place editor: open on the current cell while EditorMode is set.
  bool EditorMode() const { return editorMode_; }
  // Opening takes the cell's text (GetEditText), closing stores the edited
  // text (SetEditText).
  void SetEditorMode(bool on);
  const std::string& EditText() const { return editText_; }

  // What a cell shows: the owner draws it (OnDrawCell) on a picture of its
  // size, which the presenter shows; false when the grid has nothing of
  // its own to draw (the presenter then shows Cells).
  bool DrawCellTo(Bitmap& cell, int col, int row, TGridDrawState state);
  TGridDrawState CellState(int col, int row) const;

  // What a user does; each fires the events a real grid would.
  // Selects the range from the anchor cell to the current cell (one cell
  // when they are the same, or when ranges are not allowed): OnSelectCell
  // may refuse the current cell; then OnClick. False when refused.
  bool UserSelect(int anchorCol, int anchorRow, int col, int row);
  // Edits a cell in place: selects it, opens the editor, types text over
  // the cell's text and closes the editor with Enter.
  bool UserEditCell(int col, int row, std::string_view text);
  // A user drags a column's edge (goColSizing).
  void UserSizeColumn(int col, int width);

  // The editor's steps as a real-window presenter takes them: the text the
  // editor opens with, and the edited text.
  std::string GetEditText(int col, int row);
  void SetEditText(int col, int row, const std::string& value);

  TDrawCellEvent OnDrawCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TSelectCellEvent OnSelectCell;

  // Cells are data, not texts of the dialog.
  void VisitTexts(TextVisitor& v) override { TControl::VisitTexts(v); }

 private:
  bool IsDataCell(int col, int row) const;
  void MoveTo(int anchorCol, int anchorRow, int col, int row);
  void Clamp();
  int ClampCol(int c) const;
  int ClampRow(int r) const;

  std::vector<int> colWidths_, rowHeights_;
  int fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  std::vector<std::vector<std::string>> cells_;  // [row][col], grown on demand
  int col_ = 1, row_ = 1, anchorCol_ = 1, anchorRow_ = 1;
  bool editorMode_ = false;
  std::string editText_;
};

}  // namespace zelk
