#pragma once
// Tool 34, "Separate curve": cuts the selected curves into pieces without
// changing their course, either into horizontal bands of a fixed height
// (method 0, "Block height": every curve is broken where it crosses
// horizontal cutting lines one block apart) or into pieces of a fixed
// length along each sub-path (method 1, "Curve length"). The pieces stay in
// their curve shapes as separate open sub-paths. With "Leave original" a
// copy of the selection, 1.2 selection widths to the right, is cut instead.
//
// The host does the cutting (crossings, nodes added on segments, sub-paths
// broken at nodes); one command group "SeparateCurve" holds everything, so
// a run is one undo step, and a run that fails is taken back whole.
//
// Settings: C:\Zelk\Zelk6\ini\TSeparateCurveFm\config.ini, section "Form":
// Method, BlockLength (mm), LeaveOriginal, ecUnits.

#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class Bitmap;

// The parameters of one run and what it works on, from the OK of the
// dialog to the end of the work.
struct TSeparateCurveRun {
  int Method = 0;  // 0 block height, 1 curve length
  bool LeaveOriginal = false;
  double BlockLength = 1000;       // mm: the band height, or the piece length
  HostShapeRangeRef WorkingRange;  // the selection, or its copy
  HostShapeRef CuttingLines;       // method 0: the temporary horizontal lines
  bool Failed = false;             // a host error ended the work
};

// A point where a curve is to be cut, millimetres.
struct TSeparateCutPoint {
  double X = 0, Y = 0;
};

class TSeparateCurveFm : public TForm {
  ZELK_COMPONENT(TSeparateCurveFm, TForm)
 public:
  explicit TSeparateCurveFm(TComponent* owner = nullptr);

  TComboBox* Method;
  TImage* Image0;
  TImage* Image1;
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* BlockLength;
  TCheckBox* LeaveOriginal;
  TLabel* Label2;
  TComboBox* ecUnits;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void MethodChange(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsChange(TObject* sender);
};

// The launcher of tool 34.
void RunSeparateCurve();

// The work of a run (shown inside the progress window): converts the
// selection, makes the working range and the cutting lines, cuts, and
// takes everything back when the host fails.
void RunCurveSeparationCommand(TSeparateCurveRun& run);
// Separates every curve shape of the range, walking groups at any depth.
void SeparateCurveRange(TSeparateCurveRun& run, const HostShapeRangeRef& range);
// Collects the cut points of one curve shape, then breaks it at each.
void SeparateCurveShape(TSeparateCurveRun& run, const HostShapeRef& shape);

}  // namespace zelk
