#pragma once
// Tool 38, "Create carrier": a rectangle, four corner marks or a frame at a
// set distance outside the box of each selected shape. Boxes that meet can
// be merged first, so that shapes lying close together share one carrier.
// Each shape is then taken together with its carrier, and all the shapes
// are left selected.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TBoundBoxFm : public TForm {
  ZELK_COMPONENT(TBoundBoxFm, TForm)
 public:
  explicit TBoundBoxFm(TComponent* owner = nullptr);

  TComboBox* FMethod;    // "Rectangle", "Corners", "Frame"
  TGroupBox* GroupBox1;  // "Options"
  TCheckBox* RemoveInters;
  TLabel* Label1;
  TZelkSpinEdit* FSize;  // arm length of a corner mark
  TLabel* Label2;
  TZelkSpinEdit* FFrameWidth;
  TLabel* Label3;
  TComboBox* ecUnits;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Method 1": the same gap on both sides
  TLabel* Label4;
  TZelkSpinEdit* FGapX;
  TLabel* Label5;
  TZelkSpinEdit* FGapY;
  TTabSheet* TabSheet2;  // "Method 2": a gap for each side
  TLabel* Label6;
  TZelkSpinEdit* FGapBottom;
  TLabel* Label7;
  TZelkSpinEdit* FGapRight;
  TLabel* Label8;
  TZelkSpinEdit* FGapTop;
  TLabel* Label9;
  TZelkSpinEdit* FGapLeft;
  TButton* Button1;  // OK

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ecUnitsChange(TObject* sender);
  void FMethodChange(TObject* sender);
  void FMethodDrawItem(int index, Bitmap& item, TOwnerDrawState state);
};

// What the carrier tool takes from its dialog (lengths in millimetres).
struct TBoundBoxParams {
  int Method = 0;  // 0 rectangle, 1 corners, 2 frame
  bool RemoveInters = true;
  double Size = 1;        // corner arm
  double FrameWidth = 1;  // frame
  double GapLeft = 0, GapRight = 0, GapBottom = 0, GapTop = 0;
};

// Draws the carriers of the selected shapes in one undo step "BoundBox" and
// selects every listed shape. A host failure takes the step back and says
// "Unable to proceed." with the reason.
void CreateCarriers(const TBoundBoxParams& params);

void RunCreateCarrier();

}  // namespace zelk
