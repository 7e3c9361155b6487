/*
 * Keeps the state of a grid of text cells and turns a user's selecting and editing into events.
 * The lengths of colWidths_ and rowHeights_ are the column and row counts, while cells_ grows only
 * as far as texts are written, so a missing entry reads as empty text. Changing a count or a fixed
 * count ends in Clamp, which pulls the current cell and the anchor back into the data area.
 * UserSelect and UserEditCell are the event-firing route: they go through MoveTo and the editor,
 * and an edit travels in editText_ from GetEditText to SetEditText.
 */
#include "platform/ui/Grids.h"

#include <algorithm>

namespace zelk {

TStringGrid::TStringGrid(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 320, 120);
  SetColor(clWindow);
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
}

void TStringGrid::SetColCount(int n) {
  // With 2 fixed columns a request for 0 gives max(0, 2, 1) = 2.
  n = std::max({n, fixedCols_, 1});
  if (n == ColCount()) return;
  colWidths_.resize(static_cast<size_t>(n), defaultColWidth_);
  // Texts beyond the new edge are dropped for good, so widening the grid again shows empty cells
  // there. Shorter rows need no padding, since Cells copes with them.
  for (auto& row : cells_)
    if (static_cast<int>(row.size()) > n) row.resize(static_cast<size_t>(n));
  Clamp();
  Changed(Prop::Items);
}

void TStringGrid::SetRowCount(int n) {
  n = std::max({n, fixedRows_, 1});
  if (n == RowCount()) return;
  rowHeights_.resize(static_cast<size_t>(n), defaultRowHeight_);
  if (static_cast<int>(cells_.size()) > n) cells_.resize(static_cast<size_t>(n));
  Clamp();
  Changed(Prop::Items);
}

void TStringGrid::SetFixedCols(int n) {
  // Fixed columns may fill the whole grid; IsDataCell is then false for every cell, which shuts
  // off selecting and editing.
  fixedCols_ = std::clamp(n, 0, ColCount());
  Clamp();
  Changed(Prop::Items);
}

void TStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::clamp(n, 0, RowCount());
  Clamp();
  Changed(Prop::Items);
}

void TStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = std::max(w, 0);
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
  Changed(Prop::Items);
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = std::max(h, 0);
  std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
  Changed(Prop::Items);
}

int TStringGrid::ColWidths(int col) const {
  return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : defaultColWidth_;
}

int TStringGrid::RowHeights(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : defaultRowHeight_;
}

void TStringGrid::SetColWidths(int col, int w) {
  if (col < 0 || col >= ColCount()) return;
  colWidths_[static_cast<size_t>(col)] = std::max(w, 0);
  Changed(Prop::Items);
}

void TStringGrid::SetRowHeights(int row, int h) {
  if (row < 0 || row >= RowCount()) return;
  rowHeights_[static_cast<size_t>(row)] = std::max(h, 0);
  Changed(Prop::Items);
}

std::string TStringGrid::Cells(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(cells_.size())) return {};
  const auto& r = cells_[static_cast<size_t>(row)];
  return col >= 0 && col < static_cast<int>(r.size()) ? r[static_cast<size_t>(col)] : std::string();
}

void TStringGrid::SetCells(int col, int row, std::string_view s) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
  // Writing cell (3, 2) into an empty grid makes three rows, of which only the last has entries,
  // four of them.
  if (static_cast<int>(cells_.size()) <= row) cells_.resize(static_cast<size_t>(row) + 1);
  auto& r = cells_[static_cast<size_t>(row)];
  if (static_cast<int>(r.size()) <= col) r.resize(static_cast<size_t>(col) + 1);
  r[static_cast<size_t>(col)] = s;
  Invalidate();
}

TGridRect TStringGrid::Selection() const {
  // The anchor may lie on either side of the current cell: anchor (4, 3) with current cell (2, 5)
  // gives Left 2, Top 3, Right 4, Bottom 5.
  return {std::min(col_, anchorCol_), std::min(row_, anchorRow_), std::max(col_, anchorCol_),
          std::max(row_, anchorRow_)};
}

void TStringGrid::SetSelection(const TGridRect& r) { MoveTo(r.Left, r.Top, r.Right, r.Bottom); }

bool TStringGrid::IsDataCell(int col, int row) const {
  return col >= fixedCols_ && col < ColCount() && row >= fixedRows_ && row < RowCount();
}

// The lower bound is applied last and wins when every column is fixed: 3 columns, all fixed, give
// column 3, which IsDataCell rejects.
int TStringGrid::ClampCol(int c) const { return std::max(fixedCols_, std::min(c, ColCount() - 1)); }
int TStringGrid::ClampRow(int r) const { return std::max(fixedRows_, std::min(r, RowCount() - 1)); }

void TStringGrid::MoveTo(int anchorCol, int anchorRow, int col, int row) {
  anchorCol_ = ClampCol(anchorCol);
  anchorRow_ = ClampRow(anchorRow);
  col_ = ClampCol(col);
  row_ = ClampRow(row);
  Changed(Prop::ItemIndex);
}

void TStringGrid::Clamp() {
  const int c = ClampCol(col_), r = ClampRow(row_), ac = ClampCol(anchorCol_), ar = ClampRow(anchorRow_);
  // Returning when nothing moved avoids reporting Prop::ItemIndex for a mere change of size.
  if (c == col_ && r == row_ && ac == anchorCol_ && ar == anchorRow_) return;
  col_ = c;
  row_ = r;
  anchorCol_ = ac;
  anchorRow_ = ar;
  Changed(Prop::ItemIndex);
}

void TStringGrid::SetEditorMode(bool on) {
  if (on == editorMode_) return;
  if (on) {
    if (!(Options & goEditing) || !IsDataCell(col_, row_)) return;
    editText_ = GetEditText(col_, row_);
    editorMode_ = true;
    return;
  }
  // The flag drops before SetEditText runs, so an OnSetEditText handler finds the editor closed,
  // and closing it again from there does nothing.
  editorMode_ = false;
  SetEditText(col_, row_, editText_);
}

std::string TStringGrid::GetEditText(int col, int row) {
  std::string value = Cells(col, row);
  if (OnGetEditText) OnGetEditText(this, col, row, value);
  return value;
}

void TStringGrid::SetEditText(int col, int row, const std::string& value) {
  SetCells(col, row, value);
  if (OnSetEditText) OnSetEditText(this, col, row, value);
  Invalidate();
}

bool TStringGrid::DrawCellTo(Bitmap& cell, int col, int row, TGridDrawState state) {
  if (!OnDrawCell || col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return false;
  OnDrawCell(this, col, row, cell, state);
  return true;
}

TGridDrawState TStringGrid::CellState(int col, int row) const {
  if (col < fixedCols_ || row < fixedRows_) return gdFixed;
  TGridDrawState state = 0;
  if (IsDataCell(col_, row_) && Selection().Contains(col, row)) state |= gdSelected;
  if (col == col_ && row == row_) state |= gdFocused;
  return state;
}

bool TStringGrid::UserSelect(int anchorCol, int anchorRow, int col, int row) {
  if (!IsDataCell(col, row)) return false;
  // Without goRangeSelect, or with an anchor among the fixed cells, the range shrinks to the one
  // cell (col, row).
  if (!(Options & goRangeSelect) || !IsDataCell(anchorCol, anchorRow)) {
    anchorCol = col;
    anchorRow = row;
  }
  bool canSelect = true;
  if (OnSelectCell) OnSelectCell(this, col, row, canSelect);
  if (!canSelect) return false;
  // Closing the editor has to come before MoveTo: it stores editText_ into the current cell, which
  // is still the one that was edited.
  SetEditorMode(false);
  MoveTo(anchorCol, anchorRow, col, row);
  Click();
  return true;
}

bool TStringGrid::UserEditCell(int col, int row, std::string_view text) {
  if (!(Options & goEditing) || !UserSelect(col, row, col, row)) return false;
  SetEditorMode(true);
  // OnClick has run by now and may have changed Options or moved the current cell, so the editor
  // can still refuse to open.
  if (!editorMode_) return false;
  editText_ = text;
  SetEditorMode(false);
  return true;
}

void TStringGrid::UserSizeColumn(int col, int width) {
  if (Options & goColSizing) SetColWidths(col, width);
}

}  // namespace zelk
