#pragma once
// Tool 33, "Create contour cutting": a window that stays open and lays out
// print-and-cut sheets from one sticker design. The user assigns the image
// (the artwork to print) and, if the sticker is not a rectangle, its
// contour (the cut line); "Apply" lays out the copies in a block with crop
// marks, and the same block of cut lines with the same marks lower down
// (ContourCutting2014WaitForm.h). The undo button takes the last layout
// back.
//
// Controls by name: ButtonImageAssign, ButtonContourAssign, ButtonClear;
// VBlockWidth, VBlockHeight, VBlockUseCells, VBlockColCount,
// VBlockRowCount, VBlockFill, VBlockCopyCount, VBlockDistance; the crop
// marks VMethod, VGap, VSize, VOutlineWidth, VMarkShape, VMinDistance,
// VOrigin, VMarkWithFilename, VMarkWithTime; ecUnits; ButtonUndo,
// ButtonApply. The values are kept in the window's settings file whenever
// it closes.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/cutting/ContourCutting2014WaitForm.h"

namespace zelk {

// The pictures of the window's buttons, by their place in the list.
enum TContourCutIcon : int {
  ciContourAssign = 0,
  ciApply = 1,
  ciUndo = 2,
  ciImageAssign = 3,
  ciAssigned = 4,
  ciClear = 5,
};

class TContourCutting2014Fm : public TForm {
  ZELK_COMPONENT(TContourCutting2014Fm, TForm)
 public:
  explicit TContourCutting2014Fm(TComponent* owner = nullptr);

  TImageList* ImageList1;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Shapes and layout"
  TGroupBox* GroupBox1;  // "Source shapes"
  TButton* ButtonImageAssign;
  TButton* ButtonContourAssign;
  TButton* ButtonClear;
  TGroupBox* GroupBox2;  // "Sheet parameters"
  TLabel* Label1;
  TZelkSpinEdit* VBlockWidth;
  TLabel* Label2;
  TZelkSpinEdit* VBlockHeight;
  TCheckBox* VBlockUseCells;
  TLabel* Label3;
  TZelkSpinEdit* VBlockColCount;
  TLabel* Label4;
  TZelkSpinEdit* VBlockRowCount;
  TCheckBox* VBlockFill;
  TLabel* Label5;
  TZelkSpinEdit* VBlockCopyCount;
  TLabel* Label6;
  TZelkSpinEdit* VBlockDistance;
  TTabSheet* TabSheet2;  // "Cropmark type"
  TGroupBox* GroupBox3;  // "Cropmark parameters"
  TLabel* Label7;
  TComboBox* VMethod;
  TLabel* Label8;
  TZelkSpinEdit* VGap;
  TLabel* Label9;
  TZelkSpinEdit* VSize;
  TLabel* Label10;
  TZelkSpinEdit* VOutlineWidth;
  TLabel* Label11;
  TComboBox* VMarkShape;
  TLabel* Label12;
  TZelkSpinEdit* VMinDistance;
  TCheckBox* VOrigin;
  TCheckBox* VMarkWithFilename;
  TCheckBox* VMarkWithTime;
  TLabel* Label13;
  TComboBox* ecUnits;
  TMemo* Memo1;
  TButton* ButtonUndo;
  TButton* ButtonApply;

  // The assigned shapes and whether the last layout stands; kept while the
  // window lives (it is hidden, not freed, when closed).
  TContourCutState State;
  // The values of the last "Apply".
  TContourCutParams Params;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormClose(TObject* sender, TCloseAction& action);
  void ButtonImageAssignClick(TObject* sender);  // both assign buttons
  void ButtonClearClick(TObject* sender);
  void ButtonUndoClick(TObject* sender);
  void ButtonApplyClick(TObject* sender);
  void VBlockFillClick(TObject* sender);
  void VBlockUseCellsClick(TObject* sender);
  void VMarkWithFilenameClick(TObject* sender);
  void VMethodChange(TObject* sender);
  void ecUnitsChange(TObject* sender);
};

// Tool 33: shows the window, made on first use and kept until the plug-in
// is unloaded; every launch starts with nothing assigned.
void RunCreateContourCutting();
// The window, or null before the first launch.
TContourCutting2014Fm* ContourCuttingWindow();

}  // namespace zelk
