/*
 * Stores no cells below the title row: a cell is cut out of its line when read, and the whole line
 * is put together again when written. Changes to the lines are followed up in the list's OnChange
 * handler, set in the constructor, which brings the selected row back into range. Row heights sit
 * in a vector of their own, so inserting or deleting a row has to shift both. The calls that stand
 * for a user's action end in the same setters and add the focus, the click, the KeyEdit check and
 * OnStringsChange.
 */
#include "platform/ui/ValueListEditor.h"

#include <algorithm>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"

namespace zelk {
namespace {

// Only the first "=" splits, so "a=b=c" has the name "a" and the value "b=c". A line without "="
// is all name, with an empty value.
std::string_view KeyOf(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::string_view ValueOf(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
}

}  // namespace

TValueListEditor::TValueListEditor(TComponent* owner) : TWinControl(owner) {
  TabStop = true;
  SetBounds(0, 0, 306, 300);
  SetColor(clWindow);
  strings_.OnChange = [this] {
    // With row 3 of three lines selected, losing a line makes RowCount 3 and moves the selection
    // to 2. An emptied list gives 0, and the next line added brings it back to 1.
    if (row_ >= RowCount()) row_ = RowCount() - 1;
    if (row_ == 0 && strings_.Count() > 0) row_ = 1;
    Changed(Prop::Items);
  };
}

void TValueListEditor::SetTitleCaptions(std::string_view keyCaption, std::string_view valueCaption) {
  titles_ = {std::string(keyCaption), std::string(valueCaption)};
  Changed(Prop::Items);
}

void TValueListEditor::SetRow(int row) {
  // RowCount() - 1 equals the number of lines, so the lower bound never exceeds the upper one, as
  // std::clamp requires.
  row = std::clamp(row, strings_.Count() > 0 ? 1 : 0, RowCount() - 1);
  if (row == row_) return;
  row_ = row;
  Changed(Prop::ItemIndex);
}

std::string TValueListEditor::Keys(int row) const { return Cells(0, row); }

void TValueListEditor::SetKeys(int row, std::string_view key) { SetCells(0, row, key); }

std::string TValueListEditor::Cells(int col, int row) const {
  if (row == 0) return TitleCaption(col);
  if (row < 1 || row >= RowCount()) return {};
  const std::string& line = strings_[row - 1];
  return std::string(col == 0 ? KeyOf(line) : ValueOf(line));
}

void TValueListEditor::SetLine(int row, std::string_view key, std::string_view value) {
  strings_.SetString(row - 1, std::string(key) + "=" + std::string(value));
}

void TValueListEditor::SetCells(int col, int row, std::string_view text) {
  if (row == 0) {
    titles_[col == 0 ? 0 : 1] = std::string(text);
    Changed(Prop::Items);
    return;
  }
  if (row < 1 || row >= RowCount()) return;
  // KeyOf and ValueOf return views into this copy, so it has to live until SetLine has joined the
  // new line.
  const std::string line = strings_[row - 1];
  if (col == 0) SetLine(row, text, ValueOf(line));
  else SetLine(row, KeyOf(line), text);
}

// An empty result means either that no row has the name or that its value is empty.
std::string TValueListEditor::Values(std::string_view key) const {
  for (int i = 0; i < strings_.Count(); ++i)
    if (SameText(KeyOf(strings_[i]), key)) return std::string(ValueOf(strings_[i]));
  return {};
}

int TValueListEditor::InsertRow(std::string_view key, std::string_view value, bool append) {
  // RowCount() is the row just past the last one. With three lines and row 2 selected, the new
  // line goes to row 2, index 1 in strings_, and row_ stays 2, so the new row is now the selected
  // one.
  const int row = append || row_ < 1 ? RowCount() : row_;
  // Heights shift before the lines do, so a handler run by the insertion finds them in step. If
  // the vector ends before this row, the rows from here on use the default and nothing needs
  // shifting.
  if (static_cast<int>(rowHeights_.size()) > row)
    rowHeights_.insert(rowHeights_.begin() + row, DefaultRowHeight);
  strings_.Insert(row - 1, std::string(key) + "=" + std::string(value));
  return row;
}

void TValueListEditor::DeleteRow(int row) {
  if (row < 1 || row >= RowCount()) return;
  if (static_cast<int>(rowHeights_.size()) > row) rowHeights_.erase(rowHeights_.begin() + row);
  strings_.Delete(row - 1);
}

void TValueListEditor::SetColWidths(int col, int width) {
  colWidths_[col == 0 ? 0 : 1] = std::max(0, width);
  Changed(Prop::Items);
}

int TValueListEditor::RowHeights(int row) const {
  return row >= 0 && row < static_cast<int>(rowHeights_.size()) ? rowHeights_[static_cast<size_t>(row)]
                                                                  : DefaultRowHeight;
}

void TValueListEditor::SetRowHeights(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  // Setting row 3 on an empty vector also creates entries 0 to 2. Those keep today's
  // DefaultRowHeight, even if that field is changed later.
  if (static_cast<int>(rowHeights_.size()) <= row) rowHeights_.resize(static_cast<size_t>(row) + 1, DefaultRowHeight);
  rowHeights_[static_cast<size_t>(row)] = std::max(0, height);
  Changed(Prop::Items);
}

bool TValueListEditor::UserEditCell(int col, int row, std::string_view text) {
  if (row < 1 || row >= RowCount() || (col == 0 && !KeyEdit)) return false;
  // Text that is already there counts as a successful edit but raises no OnStringsChange.
  if (Cells(col, row) == text) return true;
  SetCells(col, row, text);
  if (OnStringsChange) OnStringsChange(this);
  return true;
}

void TValueListEditor::UserSelectRow(int row) {
  if (CanFocus()) SetFocus();
  // The row is set before Click, so whatever the click runs finds the new selection.
  SetRow(row);
  TWinControl::Click();
}

bool TValueListEditor::UserSetValue(std::string_view value) {
  std::string_view rest = value;
  // Takes the next word off the front of rest. For "Line width" in quotes the closing quote is at
  // 11, so 10 characters are taken from position 1. Without a closing quote the word runs to the
  // end.
  auto word = [&rest]() {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    std::string w;
    if (!rest.empty() && rest.front() == '"') {
      const size_t end = rest.find('"', 1);
      w = std::string(rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    } else {
      const size_t end = rest.find(' ');
      w = std::string(rest.substr(0, end));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return w;
  };
  const std::string rowText = word();
  int row = -1;
  if (rowText.size() > 1 && rowText[0] == '#') {
    if (auto n = TryStrToInt(rowText.substr(1))) row = *n;
  } else {
    for (int r = 1; r < RowCount() && row < 0; ++r)
      if (SameText(Keys(r), rowText)) row = r;
  }
  if (row < 1 || row >= RowCount()) return false;
  // The row is selected before the column word is read, so a wrong column word returns false but
  // leaves the row selected.
  UserSelectRow(row);
  const std::string column = word();
  if (column.empty()) return true;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // What is left is the new text as it stands, inner blanks and quotes included. If nothing is
  // left, the cell is emptied.
  if (SameText(column, "key")) return UserEditCell(0, row, rest);
  if (SameText(column, "value")) return UserEditCell(1, row, rest);
  return false;
}

void TValueListEditor::ChangeScale(int m, int d) {
  TWinControl::ChangeScale(m, d);
  // Each width is scaled from its current value, so 150 at 3 to 2 becomes 225 and a further call
  // starts from there.
  for (int& w : colWidths_) w = MulDiv(w, m, d);
  Changed(Prop::Items);
}

void TValueListEditor::VisitTexts(TextVisitor& v) {
  TWinControl::VisitTexts(v);
  for (std::string& t : titles_) v.Text(t);
  Changed(Prop::Items);
}

}  // namespace zelk
