#pragma once
// The database editor of the variable-data tool: the table in a grid, with
// commands for columns, rows, column types and image cells, loading and
// saving table files, a generator that numbers cells and a find-and-replace
// over every cell. The editor changes the table it is given in place: what
// is done stays done when it closes.
//
// The grid shows the table under a header row (the column names) and a
// header column (the row names). The table's last row is kept empty while
// the selection is in it, so that the user can always type into a fresh
// row; that free row is removed again when the editor closes.

#include <string>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StatusBar.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/nesting/VariableClass.h"

namespace zelk {

// The generator's modes.
enum : int { gmAllCells, gmStartToCell, gmCellToEnd, gmSelectedCells };

class TVariable2014BaseFm : public TForm {
  ZELK_COMPONENT(TVariable2014BaseFm, TForm)
 public:
  explicit TVariable2014BaseFm(TVariableBase& base, TComponent* owner = nullptr);

  TToolBar* ToolBar1;
  TImageList* ToolImages;
  TToolButton* ToolButtonAddColumn;
  TToolButton* ToolButtonRenameColumn;
  TToolButton* ToolButtonDeleteColumn;
  TToolButton* ToolButtonDeleteRow;
  TToolButton* ToolButtonAssignImage;
  TStringGrid* StringGrid1;
  TImageList* TypeImages;
  TPopupMenu* PopupMenu1;
  TMenuItem* AssignImage1;
  TMenuItem* Column1;
  TMenuItem* AddColumn1;
  TMenuItem* RenameColumn1;
  TMenuItem* DeleteColumn1;
  TMenuItem* Row1;
  TMenuItem* DeleteRow1;
  TGroupBox* GroupBoxBase;
  TButton* LoadDatabase;
  TButton* SaveDatabase;
  TLabel* LabelImportNote;
  TGroupBox* GroupBoxType;
  TButton* TypeString;
  TButton* TypeImage;
  TButton* TypeQRCode;
  TButton* TypeBarcode;
  TButton* TypeURL;
  TButton* TypeLink;
  TGroupBox* GroupBoxGenerator;
  TComboBox* GeneratorCB;
  TImageList* GeneratorCBImageList;
  TLabel* LabelPrefix;
  TEdit* GeneratorPrefix;
  TLabel* LabelSuffix;
  TEdit* GeneratorSuffix;
  TLabel* LabelStart;
  TZelkSpinEdit* GeneratorStart;
  TLabel* LabelIncrement;
  TZelkSpinEdit* GeneratorIncrement;
  TLabel* LabelQuantity;
  TZelkSpinEdit* GeneratorQuantity;
  TButton* GeneratorApply;
  TGroupBox* GroupBoxReplace;
  TLabel* LabelFind;
  TEdit* ReplaceFind;
  TLabel* LabelReplace;
  TEdit* ReplaceRepalceWith;
  TButton* ReplaceButton;
  TButton* CloseButton;
  TStatusBar* StatusBar1;
  TOpenDialog* OpenDialog1;
  TSaveDialog* SaveDialog1;
  TOpenDialog* OpenPictureDialog1;

  TVariableBase& Base() { return base_; }

  // Sizes the grid from the table and repaints it; every command ends here.
  void RefreshBaseGrid();

  void FormCreate(TObject* sender);
  void StringGrid1DrawCell(TObject* sender, int col, int row, Bitmap& cell, TGridDrawState state);
  void StringGrid1GetEditText(TObject* sender, int col, int row, std::string& value);
  void StringGrid1SetEditText(TObject* sender, int col, int row, const std::string& value);
  void StringGrid1Click(TObject* sender);
  void PopupMenu1Popup(TObject* sender);
  void AddColumnClick(TObject* sender);
  void RenameColumnClick(TObject* sender);
  void DeleteColumnClick(TObject* sender);
  void DeleteRowClick(TObject* sender);
  void AssignImageClick(TObject* sender);
  void TypeButtonClick(TObject* sender);
  void TypeLinkClick(TObject* sender);
  void LoadDatabaseClick(TObject* sender);
  void SaveDatabaseClick(TObject* sender);
  void GeneratorCBChange(TObject* sender);
  void GeneratorCBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void GeneratorApplyClick(TObject* sender);
  void ReplaceButtonClick(TObject* sender);
  void CloseButtonClick(TObject* sender);
  void ShowHintOf(const char* hint);

 private:
  // The grid's current column is a column of the table (1 .. ColCount).
  bool OnDataColumn() const;
  // The grid's selection lies within the table's columns (and rows).
  bool SelectionInDataColumns() const;
  bool SelectionInDataCells() const;
  // Appends an empty row when the selection reaches the grid's last row
  // and the table's last row is not empty.
  void KeepFreeRow();

  TVariableBase& base_;
  std::string lastLoadFolder_;  // where Load database last chose a file
};

// Edits the table in the modal database editor; a last row left empty is
// removed when it closes.
void EditVariableBase(TVariableBase& base);

// Numbers cells as the generator does: mode gm..., the table rows s..b and
// columns l..r of the selection, the prefix, suffix, start value, increment
// and quantity (From cell to end only: rows appended up to s + quantity).
void GenerateCellNumbers(TVariableBase& base, int mode, int s, int b, int l, int r, const std::string& prefix,
                         const std::string& suffix, double start, double increment, double quantity);
// Replaces the first occurrence of find by replaceWith in every cell that
// holds it (case-sensitive); an empty find changes nothing.
void ReplaceInCells(TVariableBase& base, const std::string& find, const std::string& replaceWith);

}  // namespace zelk
