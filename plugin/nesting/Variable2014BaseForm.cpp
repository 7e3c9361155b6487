/*
 * Builds and runs the modal dialog in which a variable table is edited. The table holds the data:
 * the grid draws its cells from it and edits go straight back into it, with no separate commit
 * step. Grid row 0 and column 0 are headers, so grid cell (c, r) stands for table cell (c - 1, r -
 * 1). Commands check the selection, change the table and then call RefreshBaseGrid, which fits the
 * grid to the new size. While the user works at the bottom, an empty row is kept there for typing,
 * and EditVariableBase removes it after the dialog closes.
 */
#include "plugin/nesting/Variable2014BaseForm.h"

#include <algorithm>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/VariableIcons.h"

namespace zelk {
namespace {

constexpr ColorValue kHighlight = 0xD77800;  // a selected cell's background
constexpr ColorValue kTeal = 0x808000;       // the file name of an image cell
constexpr ColorValue kSilver = 0xC0C0C0;     // the header cells

// The grid's cells: 120 pixels wide, the header column 30, rows 18 high.
constexpr int kColWidth = 120, kHeaderWidth = 30, kRowHeight = 18;
// A data cell keeps this much at its right edge for the type icon.
constexpr int kIconSpace = 18;

constexpr const char* kGridHint = "Note: to edit cell press Enter, or enter new value (old value will be deleted)...";
constexpr const char* kLoadHint = "Note: you can import TAB or \";\" delimited TXT and CSV files";
constexpr const char* kSaveHint = "Note: base will be saved in TAB delimited TXT file";

// Takes only the face name from f. The colour is left to the caller, which sets it after this call
// because assigning the result replaces the canvas font as a whole.
TextFont CellFont(const TFont& f, bool bold) {
  TextFont font;
  font.Name = f.Name;
  font.SetSize(8);
  font.Bold = bold;
  return font;
}

// image is an index into the image list of the bar, so the order in which ToolImages is filled
// decides which picture a button gets.
TToolButton* MakeToolButton(TForm* form, TToolBar* bar, const char* name, const char* hint, int left, int image) {
  auto* b = PlaceControl<TToolButton>(form, bar, name, left, 0, 23, 22);
  b->SetHint(hint);
  b->ShowHint = true;
  b->SetImageIndex(image);
  return b;
}

// parent may be a menu's root or another item; passing Column1 or Row1 is what makes the submenus.
TMenuItem* MakeItem(TForm* form, TMenuItem* parent, const char* name, const char* caption) {
  auto* item = form->Make<TMenuItem>();
  item->SetName(name);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

}  // namespace

// Everything is laid out in code: image lists first, then the controls that refer to them, then
// the handlers. The grid is not yet sized to the table here; that waits for the first
// RefreshBaseGrid.
TVariable2014BaseFm::TVariable2014BaseFm(TVariableBase& base, TComponent* owner) : TForm(owner), base_(base) {
  SetDialogFrame(*this,
                 {.name = "Variable2014BaseFm", .caption = kZelkCaption, .clientWidth = 800, .clientHeight = 476});

  ToolImages = Make<TImageList>();
  ToolImages->SetName("ToolImages");
  FillEditorToolImages(*ToolImages, GetFormScaleFactor());
  TypeImages = Make<TImageList>();
  TypeImages->SetName("TypeImages");
  FillTypeImages(*TypeImages);
  GeneratorCBImageList = Make<TImageList>();
  GeneratorCBImageList->SetName("GeneratorCBImageList");
  FillGeneratorImages(*GeneratorCBImageList);

  ToolBar1 = PlaceControl<TToolBar>(this, this, "ToolBar1", 0, 0, 800, 29);
  ToolBar1->Images = ToolImages;
  ToolButtonAddColumn = MakeToolButton(this, ToolBar1, "ToolButtonAddColumn", "Add column", 4, 0);
  ToolButtonRenameColumn = MakeToolButton(this, ToolBar1, "ToolButtonRenameColumn", "Rename column", 27, 1);
  ToolButtonDeleteColumn = MakeToolButton(this, ToolBar1, "ToolButtonDeleteColumn", "Delete column", 50, 2);
  ToolButtonDeleteRow = MakeToolButton(this, ToolBar1, "ToolButtonDeleteRow", "Delete row", 81, 3);
  ToolButtonAssignImage = MakeToolButton(this, ToolBar1, "ToolButtonAssignImage", "Assign image", 112, 4);

  StringGrid1 = PlaceControl<TStringGrid>(this, this, "StringGrid1", 8, 33, 440, 414);
  // goRangeSelect lets one command act on a block of cells, and goEditing lets cells be typed into
  // in place.
  StringGrid1->Options =
      goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect | goColSizing | goEditing;

  PopupMenu1 = Make<TPopupMenu>();
  PopupMenu1->SetName("PopupMenu1");
  AssignImage1 = MakeItem(this, &PopupMenu1->Items(), "AssignImage1", "Assign image");
  Column1 = MakeItem(this, &PopupMenu1->Items(), "Column1", "Column");
  AddColumn1 = MakeItem(this, Column1, "AddColumn1", "Add column");
  RenameColumn1 = MakeItem(this, Column1, "RenameColumn1", "Rename column");
  DeleteColumn1 = MakeItem(this, Column1, "DeleteColumn1", "Delete column");
  Row1 = MakeItem(this, &PopupMenu1->Items(), "Row1", "Row");
  DeleteRow1 = MakeItem(this, Row1, "DeleteRow1", "Delete row");
  StringGrid1->PopupMenu = PopupMenu1;

  GroupBoxBase = MakeGroupBox(this, this, "GroupBoxBase", "Base", 456, 29, 164, 122);
  LoadDatabase = MakeButton(this, GroupBoxBase, "LoadDatabase", "Load database", 8, 18, 148);
  SaveDatabase = MakeButton(this, GroupBoxBase, "SaveDatabase", "Save database", 8, 47, 148);
  LabelImportNote = MakeLabel(this, GroupBoxBase, "LabelImportNote", kLoadHint, 8, 78, 148);
  LabelImportNote->AutoSize = false;
  LabelImportNote->WordWrap = true;
  LabelImportNote->SetHeight(38);

  GroupBoxType = MakeGroupBox(this, this, "GroupBoxType", "Column type", 456, 155, 164, 110);
  TypeString = MakeButton(this, GroupBoxType, "TypeString", "String", 8, 18, 72);
  TypeImage = MakeButton(this, GroupBoxType, "TypeImage", "Image", 84, 18, 72);
  TypeQRCode = MakeButton(this, GroupBoxType, "TypeQRCode", "QRCode", 8, 47, 72);
  TypeBarcode = MakeButton(this, GroupBoxType, "TypeBarcode", "Barcode", 84, 47, 72);
  TypeURL = MakeButton(this, GroupBoxType, "TypeURL", "URL", 8, 76, 72);
  TypeLink = MakeButton(this, GroupBoxType, "TypeLink", "Link", 84, 76, 72);

  GroupBoxReplace = MakeGroupBox(this, this, "GroupBoxReplace", "Replace text", 456, 269, 164, 140);
  LabelFind = MakeLabel(this, GroupBoxReplace, "LabelFind", "Find", 8, 18, 148);
  ReplaceFind = MakeEdit(this, GroupBoxReplace, "ReplaceFind", 8, 33, "", 148);
  LabelReplace = MakeLabel(this, GroupBoxReplace, "LabelReplace", "Replace", 8, 60, 148);
  ReplaceRepalceWith = MakeEdit(this, GroupBoxReplace, "ReplaceRepalceWith", 8, 75, "", 148);
  ReplaceButton = MakeButton(this, GroupBoxReplace, "ReplaceButton", "Replace", 8, 106, 148);

  GroupBoxGenerator = MakeGroupBox(this, this, "GroupBoxGenerator", "Cell numbers generator", 628, 29, 164, 276);
  // The entries must stay in the order of the gm mode constants, because ItemIndex is passed on as
  // the mode of GenerateCellNumbers. The pictures in GeneratorCBImageList are matched by the same
  // index.
  GeneratorCB = MakeComboBox(this, GroupBoxGenerator, "GeneratorCB", 8, 18, 148,
                             {"All cells", "From start to cell", "From cell to end", "Only selected cells"}, 0);
  // The entries are drawn by GeneratorCBDrawItem, which puts a picture before the text; hence the
  // fixed, taller rows.
  GeneratorCB->Style = TComboBoxStyle::csOwnerDrawFixed;
  GeneratorCB->ItemHeight = 32;
  GeneratorCB->SetHeight(38);
  GeneratorCB->Images = GeneratorCBImageList;
  LabelPrefix = MakeLabel(this, GroupBoxGenerator, "LabelPrefix", "Prefix", 8, 62, 148);
  GeneratorPrefix = MakeEdit(this, GroupBoxGenerator, "GeneratorPrefix", 8, 77, "", 148);
  LabelSuffix = MakeLabel(this, GroupBoxGenerator, "LabelSuffix", "Suffix", 8, 104, 148);
  GeneratorSuffix = MakeEdit(this, GroupBoxGenerator, "GeneratorSuffix", 8, 119, "", 148);
  LabelStart = MakeRowLabel(this, GroupBoxGenerator, "LabelStart", "Start value", 8, 150, 76);
  GeneratorStart = MakeSpinEdit(this, GroupBoxGenerator, "GeneratorStart", 86, 150, vtFloat, 2, 0, 0, 1, false, 70);
  LabelIncrement = MakeRowLabel(this, GroupBoxGenerator, "LabelIncrement", "Increment", 8, 178, 76);
  GeneratorIncrement =
      MakeSpinEdit(this, GroupBoxGenerator, "GeneratorIncrement", 86, 178, vtFloat, 2, 0, 0, 1, false, 70);
  LabelQuantity = MakeRowLabel(this, GroupBoxGenerator, "LabelQuantity", "Quantity", 8, 206, 76);
  GeneratorQuantity =
      MakeSpinEdit(this, GroupBoxGenerator, "GeneratorQuantity", 86, 206, vtInteger, 0, 0, 1000000, 0, false, 70);
  GeneratorApply = MakeButton(this, GroupBoxGenerator, "GeneratorApply", "Apply", 8, 240, 148);

  CloseButton = MakeButton(this, this, "CloseButton", "Close", 717, 420);
  StatusBar1 = PlaceControl<TStatusBar>(this, this, "StatusBar1", 0, 457, 800, 19);
  StatusBar1->AddPanel();

  OpenDialog1 = Make<TOpenDialog>();
  OpenDialog1->SetName("OpenDialog1");
  OpenDialog1->Filter = "CSV, TXT|*.csv;*.txt";
  SaveDialog1 = Make<TSaveDialog>();
  SaveDialog1->SetName("SaveDialog1");
  SaveDialog1->Filter = "TXT|*.txt";
  OpenPictureDialog1 = Make<TOpenDialog>();
  OpenPictureDialog1->SetName("OpenPictureDialog1");
  OpenPictureDialog1->Filter = "Images|*.jpg;*.bmp;*.png";

  StringGrid1->OnDrawCell = [this](TObject* s, int c, int r, Bitmap& cell, TGridDrawState st) {
    StringGrid1DrawCell(s, c, r, cell, st);
  };
  StringGrid1->OnGetEditText = [this](TObject* s, int c, int r, std::string& v) { StringGrid1GetEditText(s, c, r, v); };
  StringGrid1->OnSetEditText = [this](TObject* s, int c, int r, const std::string& v) {
    StringGrid1SetEditText(s, c, r, v);
  };
  StringGrid1->OnClick = [this](TObject* s) { StringGrid1Click(s); };
  StringGrid1->OnMouseEnter = [this](TObject*) { ShowHintOf(kGridHint); };
  LoadDatabase->OnMouseEnter = [this](TObject*) { ShowHintOf(kLoadHint); };
  SaveDatabase->OnMouseEnter = [this](TObject*) { ShowHintOf(kSaveHint); };
  PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
  // Each tool button and its menu item share one handler. The member pointer is copied into both
  // closures as h, since the loop's own variable is gone by the time of a click.
  for (auto [button, item, handler] :
       {std::tuple{ToolButtonAddColumn, AddColumn1, &TVariable2014BaseFm::AddColumnClick},
        std::tuple{ToolButtonRenameColumn, RenameColumn1, &TVariable2014BaseFm::RenameColumnClick},
        std::tuple{ToolButtonDeleteColumn, DeleteColumn1, &TVariable2014BaseFm::DeleteColumnClick},
        std::tuple{ToolButtonDeleteRow, DeleteRow1, &TVariable2014BaseFm::DeleteRowClick},
        std::tuple{ToolButtonAssignImage, AssignImage1, &TVariable2014BaseFm::AssignImageClick}}) {
    button->OnClick = [this, h = handler](TObject* s) { (this->*h)(s); };
    item->OnClick = [this, h = handler](TObject* s) { (this->*h)(s); };
  }
  // These five share a handler that tells them apart by sender. Link has its own because it
  // extends a column's present type instead of replacing it.
  for (TButton* b : {TypeString, TypeImage, TypeQRCode, TypeBarcode, TypeURL})
    b->OnClick = [this](TObject* s) { TypeButtonClick(s); };
  TypeLink->OnClick = [this](TObject* s) { TypeLinkClick(s); };
  LoadDatabase->OnClick = [this](TObject* s) { LoadDatabaseClick(s); };
  SaveDatabase->OnClick = [this](TObject* s) { SaveDatabaseClick(s); };
  GeneratorCB->OnChange = [this](TObject* s) { GeneratorCBChange(s); };
  GeneratorCB->OnDrawItem = [this](TWinControl* c, int i, Bitmap& item, TOwnerDrawState st) {
    GeneratorCBDrawItem(c, i, item, st);
  };
  GeneratorApply->OnClick = [this](TObject* s) { GeneratorApplyClick(s); };
  ReplaceButton->OnClick = [this](TObject* s) { ReplaceButtonClick(s); };
  CloseButton->OnClick = [this](TObject* s) { CloseButtonClick(s); };
  // OnCreate has to be assigned before DoCreate, and both come last so that FormCreate finds the
  // generator's controls in place.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TVariable2014BaseFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepWindowGrowOne);
  // Brings the quantity field in line with the mode selected at the start, before the user has
  // changed anything.
  GeneratorCBChange(this);
}

void TVariable2014BaseFm::ShowHintOf(const char* hint) { StatusBar1->SetPanelText(0, TranslateText(hint)); }

// --- the grid ---

void TVariable2014BaseFm::RefreshBaseGrid() {
  // One more column and row than the table, for the headers: 3 columns and 5 rows give a grid of 4
  // by 6. The counts come before KeepFreeRow, which compares the selection with the last grid row.
  StringGrid1->SetColCount(base_.ColCount() + 1);
  StringGrid1->SetRowCount(base_.RowCount() + 1);
  StringGrid1->SetDefaultColWidth(kColWidth);
  // Set after the default width, so that the default cannot override the narrow header column.
  StringGrid1->SetColWidths(0, kHeaderWidth);
  StringGrid1->SetDefaultRowHeight(kRowHeight);
  KeepFreeRow();
  StringGrid1->Invalidate();
}

// Adds a row when the selection reaches the last row and that row already has content. With 5
// filled rows the last grid row is 5; selecting it adds a row named "6" and makes the grid 7 rows
// high.
void TVariable2014BaseFm::KeepFreeRow() {
  const int lastGridRow = StringGrid1->RowCount() - 1;
  // The emptiness of the last row is asked last, after RowCount has been found above 0, so the
  // index is not -1. An empty last row ends the routine, so repeated clicks do not pile up blank
  // rows.
  if (base_.ColCount() == 0 || base_.RowCount() == 0 || StringGrid1->Selection().Bottom != lastGridRow ||
      lastGridRow < 1 || base_.RowIsEmpty(base_.RowCount() - 1))
    return;
  base_.AddRow(IntToStr(base_.RowCount() + 1));
  StringGrid1->SetRowCount(base_.RowCount() + 1);
}

void TVariable2014BaseFm::StringGrid1DrawCell(TObject*, int col, int row, Bitmap& cell, TGridDrawState state) {
  Canvas& c = cell.GetCanvas();
  // The bitmap covers just this cell, so coordinates start at 0 whatever the cell's place in the
  // grid.
  const PixelRect rect{0, 0, cell.Width(), cell.Height()};
  c.Brush = {ColorWhite, BrushStyle::Solid};
  c.FillRect(rect);
  if (col >= 1 && row >= 1) {
    const bool selected = (state & gdSelected) != 0;
    // The type belongs to the column, not the cell. The image test below masks it to its low four
    // bits, so higher bits do not affect the comparison.
    const int32_t type = base_.GetColType(col - 1);
    std::string text = base_.GetCell(col - 1, row - 1);
    c.Brush.Color = selected ? kHighlight : ColorWhite;
    c.FillRect(rect);
    c.Font = CellFont(StringGrid1->Font(), false);
    c.Font.Color = selected ? ColorWhite : ColorBlack;
    // An image cell naming an existing file shows the file's name alone.
    if ((type & 0xF) == 1 && !text.empty() && FileExists(text)) {
      text = ExtractFileName(text);
      if (!selected) c.Font.Color = kTeal;
    }
    c.Brush.Style = BrushStyle::Clear;
    // In a column 120 pixels wide the text runs from 2 to 102, which keeps it clear of the icon.
    c.TextRect({rect.Left + 2, rect.Top, rect.Right - kIconSpace, rect.Bottom}, text,
               {.Vertical = VerticalAlign::Center, .WordWrap = true});
    // A negative index means that this type has no icon, so it must be tested before it is used as
    // a subscript.
    const int icon = VariableTypeIcon(type);
    const int32_t x = rect.Right - kIconSpace, y = (rect.Bottom - TypeImages->Height) / 2;
    if (icon >= 0) c.Draw(x, y, *TypeImages->Images[static_cast<size_t>(icon)]);
    // Drawn at the same spot after the type's icon, so the link mark lies on top of it.
    if (VariableHasLink(type)) c.Draw(x, y, *TypeImages->Images[viLink]);
    return;
  }
  c.Brush.Color = kSilver;
  c.FillRect(rect);
  std::string text;
  // The corner cell matches neither test and stays blank.
  if (row == 0 && col >= 1) text = base_.GetColName(col - 1);
  else if (col == 0 && row >= 1) text = base_.GetRowName(row - 1);
  c.Font = CellFont(StringGrid1->Font(), true);
  c.Brush.Style = BrushStyle::Clear;
  c.TextRect({rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom}, text, {.Vertical = VerticalAlign::Center});
}

void TVariable2014BaseFm::StringGrid1GetEditText(TObject*, int col, int row, std::string& value) {
  // The editor starts from the table's full text, so an image cell that is drawn as a bare file
  // name is edited with its whole path. Header cells leave value untouched.
  if (col >= 1 && row >= 1) value = base_.GetCell(col - 1, row - 1);
}

void TVariable2014BaseFm::StringGrid1SetEditText(TObject*, int col, int row, const std::string& value) {
  // Headers are not cells of the table; without this test an index of -1 would be passed on.
  if (col < 1 || row < 1) return;
  base_.SetCell(col - 1, row - 1, value);
  // Text entered in the last row uses up the free one, so another is added below it. Edits further
  // up cannot change that and skip the check.
  if (StringGrid1->Row() == StringGrid1->RowCount() - 1) KeepFreeRow();
}

void TVariable2014BaseFm::StringGrid1Click(TObject*) { KeepFreeRow(); }

// Looks at the current cell alone, for commands that work on a single column. It is false for the
// row header and for a table without columns.
bool TVariable2014BaseFm::OnDataColumn() const {
  return StringGrid1->Col() >= 1 && StringGrid1->Col() <= base_.ColCount();
}

// Rows are not tested, because a type is set for a whole column. With no columns the two
// conditions contradict each other and the result is false.
bool TVariable2014BaseFm::SelectionInDataColumns() const {
  const TGridRect s = StringGrid1->Selection();
  return s.Left >= 1 && s.Right <= base_.ColCount();
}

// The stricter test for commands that write cells. In a table of 3 columns and 5 rows, grid cells
// (1, 1) to (3, 5) pass, while a selection that touches a header fails. Callers rely on it when
// they subtract 1 from each bound.
bool TVariable2014BaseFm::SelectionInDataCells() const {
  const TGridRect s = StringGrid1->Selection();
  return SelectionInDataColumns() && s.Top >= 1 && s.Bottom <= base_.RowCount();
}

void TVariable2014BaseFm::PopupMenu1Popup(TObject*) {
  // Set each time the menu opens, since the current column and the number of columns may have
  // changed since the last time.
  RenameColumn1->Enabled = OnDataColumn();
  DeleteColumn1->Enabled = OnDataColumn();
}

// --- commands ---

void TVariable2014BaseFm::AddColumnClick(TObject*) {
  std::string name = TranslateText("New Column");
  {
    NormalStyleScope normal(this);
    // Cancelling or clearing the name leaves the table as it was.
    if (!InputQuery(kZelkCaption, TranslateText("Enter column name"), name) || name.empty()) return;
  }
  base_.AddCol(name);
  // A column without rows would offer no cell to type in, so the first column brings a first row
  // with it.
  if (base_.RowCount() == 0) base_.AddRow("1");
  RefreshBaseGrid();
}

void TVariable2014BaseFm::RenameColumnClick(TObject*) {
  if (!OnDataColumn()) return;
  // The index is taken before the query opens and used after it, so the column renamed is the one
  // whose name was offered for editing.
  const int col = StringGrid1->Col() - 1;
  std::string name = base_.GetColName(col);
  {
    NormalStyleScope normal(this);
    if (!InputQuery(kZelkCaption, TranslateText("Enter column name"), name) || name.empty()) return;
  }
  base_.SetColName(col, name);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::DeleteColumnClick(TObject*) {
  if (!OnDataColumn()) return;
  const int col = StringGrid1->Col() - 1;
  {
    NormalStyleScope normal(this);
    const std::string question = TranslateText("Delete column \"") + base_.GetColName(col) + "\"?";
    if (ZelkMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // Reached only after Yes; any other answer, including closing the question, has returned above.
  base_.RemoveCol(col);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::DeleteRowClick(TObject*) {
  if (StringGrid1->Row() < 1 || StringGrid1->Row() > base_.RowCount()) return;
  {
    NormalStyleScope normal(this);
    if (ZelkMessageBox(TranslateText("Delete row?"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // The rows of the selection, one after the other from its first row.
  const TGridRect s = StringGrid1->Selection();
  // Each removal moves the rows below up by one, so the same index is removed again and again. For
  // grid rows 2 to 4, table row 1 is removed three times; counting the index up as well would skip
  // every other row.
  for (int k = s.Top; k <= s.Bottom; ++k) base_.RemoveRow(s.Top - 1);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::AssignImageClick(TObject*) {
  if (!SelectionInDataCells()) return;
  {
    NormalStyleScope normal(this);
    if (!OpenPictureDialog1->Execute()) return;
  }
  const std::string file = OpenPictureDialog1->FileName;
  // A name that does not lead to an existing file is dropped here, before any cell is changed.
  if (!FileExists(file)) return;
  const TGridRect s = StringGrid1->Selection();
  // Every selected cell gets the same path. The columns keep their types, so the path is shortened
  // to a file name only where the column is an image column.
  for (int c = s.Left; c <= s.Right; ++c)
    for (int r = s.Top; r <= s.Bottom; ++r) base_.SetCell(c - 1, r - 1, file);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::TypeButtonClick(TObject* sender) {
  if (!SelectionInDataColumns()) return;
  // String is what remains when sender is none of the buttons compared below, which is the case
  // for TypeString.
  int32_t type = vctString;
  if (sender == TypeImage) type = vctImage;
  else if (sender == TypeQRCode) type = vctQRCode;
  else if (sender == TypeBarcode) type = vctBarcode;
  else if (sender == TypeURL) type = vctURL;
  const TGridRect s = StringGrid1->Selection();
  // The plain type replaces the whole value, so it also drops a link flag that TypeLinkClick had
  // set.
  for (int c = s.Left; c <= s.Right; ++c) base_.SetColType(c - 1, type);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::TypeLinkClick(TObject*) {
  if (!SelectionInDataColumns()) return;
  const TGridRect s = StringGrid1->Selection();
  // Only the base type is kept and the flag is added to it, so a second click gives the same value
  // again: this sets the link and does not toggle it.
  for (int c = s.Left; c <= s.Right; ++c)
    base_.SetColType(c - 1, VariableBaseType(base_.GetColType(c - 1)) | vctLinkFlag);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::LoadDatabaseClick(TObject*) {
  NormalStyleScope normal(this);
  if (!OpenDialog1->Execute()) return;
  // Remembered as soon as a file is chosen, even if reading it then fails; SaveDatabaseClick opens
  // in this folder.
  lastLoadFolder_ = ExtractFileDir(OpenDialog1->FileName);
  // A file that cannot be read leaves the table as it was.
  TVariableBase loaded;
  if (loaded.LoadFromFile(OpenDialog1->FileName)) base_ = std::move(loaded);
  else ZelkMessageBox(TranslateText("Error opening file!"), MB_OK | MB_ICONWARNING);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::SaveDatabaseClick(TObject*) {
  NormalStyleScope normal(this);
  if (!lastLoadFolder_.empty()) SaveDialog1->InitialDir = lastLoadFolder_;
  if (!SaveDialog1->Execute()) return;
  std::string file = SaveDialog1->FileName;
  // The length is tested first because size() - 4 would wrap around for a shorter name. The
  // comparison ignores case: "parts.TXT" stays, "parts" becomes "parts.txt" and "parts.csv"
  // becomes "parts.csv.txt".
  if (file.size() < 4 || !SameText(std::string_view(file).substr(file.size() - 4), ".txt")) file += ".txt";
  std::string reason;
  // reason is filled in by the failed save and shown after the file's name, so the user sees both.
  if (!base_.SaveToFile(file, &reason)) ReportUnableToProceed(file + ": " + reason);
  RefreshBaseGrid();
}

void TVariable2014BaseFm::GeneratorCBChange(TObject*) {
  // GenerateCellNumbers reads the quantity in this one mode, so the field is disabled in the
  // others.
  GeneratorQuantity->SetEnabled(GeneratorCB->ItemIndex() == gmCellToEnd);
}

void TVariable2014BaseFm::GeneratorCBDrawItem(TWinControl*, int index, Bitmap& item, TOwnerDrawState state) {
  Canvas& c = item.GetCanvas();
  const bool selected = (state & odSelected) != 0;
  const PixelRect rect{0, 0, item.Width(), item.Height()};
  c.Brush = {selected ? kHighlight : ColorWhite, BrushStyle::Solid};
  c.FillRect(rect);
  // The picture and the text are each checked against their own list, so an index outside either
  // one leaves that part blank and the background is still painted.
  if (index >= 0 && index < GeneratorCBImageList->Count())
    c.Draw(2, (rect.Bottom - GeneratorCBImageList->Height) / 2,
           *GeneratorCBImageList->Images[static_cast<size_t>(index)]);
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CellFont(GeneratorCB->Font(), false);
  // Replaces the fixed size from CellFont, so the entries are as tall as the combo box's own text.
  c.Font.Height = GeneratorCB->Font().Height;
  c.Font.Color = selected ? ColorWhite : ColorBlack;
  if (index >= 0 && index < GeneratorCB->Items().Count()) c.TextOut(50, 9, GeneratorCB->Items()[index]);
}

void TVariable2014BaseFm::GeneratorApplyClick(TObject*) {
  if (!SelectionInDataCells()) return;
  const TGridRect s = StringGrid1->Selection();
  // The selection's bounds become table indices, rows before columns. The check above has made
  // sure that none of them falls below 0.
  GenerateCellNumbers(base_, GeneratorCB->ItemIndex(), s.Top - 1, s.Bottom - 1, s.Left - 1, s.Right - 1,
                      GeneratorPrefix->Text(), GeneratorSuffix->Text(), GeneratorStart->Value(),
                      GeneratorIncrement->Value(), GeneratorQuantity->Value());
  RefreshBaseGrid();
}

void TVariable2014BaseFm::ReplaceButtonClick(TObject*) {
  // Works on the whole table, whatever is selected.
  ReplaceInCells(base_, ReplaceFind->Text(), ReplaceRepalceWith->Text());
  RefreshBaseGrid();
}

// Ends ShowModal. The edits are already in the table, so there is nothing to store or undo here.
void TVariable2014BaseFm::CloseButtonClick(TObject*) { SetModalResult(mrOk); }

// --- the routines behind the commands ---

void GenerateCellNumbers(TVariableBase& base, int mode, int s, int b, int l, int r, const std::string& prefix,
                         const std::string& suffix, double start, double increment, double quantity) {
  // s and b are the first and last selected rows, l and r the columns, all counted from 0. With 10
  // rows and rows 3 to 5 selected, the modes cover 0 to 9 (all), 0 to 5 (start to cell), 3 to 9
  // (cell to end) and 3 to 5 (selected).
  int first = mode == gmCellToEnd || mode == gmSelectedCells ? s : 0;
  int last = mode == gmAllCells || mode == gmCellToEnd ? base.RowCount() - 1 : b;
  // A quantity counts rows from the selection's first row: s = 3 and quantity 4 give 3 + 4 - 1 = 6
  // as the last row. That may stop short of the table's end, or add rows until there are 7. A
  // quantity of 0 keeps the table's last row as the end.
  if (mode == gmCellToEnd && quantity > 0) {
    const int64_t wanted = s + Trunc(quantity) - 1;
    // The sum is made in 64 bits and capped one below the largest int, so that last + 1 in the
    // loop below cannot overflow.
    last = static_cast<int>(std::min<int64_t>(wanted, INT32_MAX - 1));
    while (base.RowCount() < last + 1) base.AddRow(IntToStr(base.RowCount() + 1));
  }
  first = std::max(first, 0);
  // One counter runs down the first column and on at the top of the next.
  int64_t k = 0;
  for (int col = l; col <= r; ++col)
    for (int row = first; row <= last; ++row) {
      // Computed from the counter each time instead of adding to the previous number, so rounding
      // errors do not build up. Start 10 and increment 0.5 over two columns of 3 rows give 10,
      // 10.5, 11 and then 11.5, 12, 12.5.
      const double number = static_cast<double>(k) * increment + start;
      // The cell's earlier text is replaced as a whole, and the number is written with the current
      // decimal separator.
      base.SetCell(col, row, prefix + FloatToStrG15(number, DecimalSeparator()) + suffix);
      ++k;
    }
}

void ReplaceInCells(TVariableBase& base, const std::string& find, const std::string& replaceWith) {
  // An empty search text is found at position 0 of every string, so without this test the
  // replacement would be put in front of every cell.
  if (find.empty()) return;
  for (int col = 0; col < base.ColCount(); ++col)
    for (int row = 0; row < base.RowCount(); ++row) {
      std::string cell = base.GetCell(col, row);
      // The search is case-sensitive and takes the first match in the cell: replacing "X" by "Y"
      // turns "aXbX" into "aYbX". Cells without a match are not written.
      const size_t at = cell.find(find);
      if (at == std::string::npos) continue;
      cell.replace(at, find.size(), replaceWith);
      base.SetCell(col, row, cell);
    }
}

void EditVariableBase(TVariableBase& base) {
  // The form works on the caller's table, so changes are there as soon as they are made. The grid
  // must be filled before ShowModal, because the constructor does not size it to the table.
  // Afterwards only the last row is examined: blank rows further up stay, and a table whose single
  // row is empty ends up with none.
  auto form = std::make_unique<TVariable2014BaseFm>(base);
  PrepareDialog(*form, "Variables", {.restore = false});
  form->RefreshBaseGrid();
  form->ShowModal();
  // The free row kept for typing goes again.
  if (base.RowCount() > 0 && base.RowIsEmpty(base.RowCount() - 1)) base.RemoveRow(base.RowCount() - 1);
}

}  // namespace zelk
