#pragma once
// Multiply: a rectangular block filled with copies of the selection in rows
// and columns at a given distance, the selection turned by 90 degrees when
// that fills the block better, optionally with crop crosses around every
// copy. The block is grouped (each copy with its crosses, then the rows,
// then the whole block) or, with "Preserve layers", left ungrouped and
// selected so that every copy stays on its layer.

#include <cstdint>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The values of a run, lengths in millimetres.
struct TMultiplyParams {
  double BlockWidth = 1000;     // BW, emMW
  double BlockHeight = 1000;    // BH, emMH (with FillArea)
  bool FillArea = false;        // the count follows from the block
  int64_t CopyCount = 1;        // N, emCC (without FillArea)
  double Distance = 0;          // d, emDist: the gap between copies
  bool FixAngle = false;        // never turn the selection
  bool PreserveLayers = false;  // no grouping
  bool Crosses = false;         // emCrossE
  double CrossSize = 0;         // a, emCrossW: the arm length
  double CrossOutlineWidth = 1;
};

// The grid for a copy of w x h: columns C, rows R and copies N.
struct TMultiplyGrid {
  int64_t Columns = 0;
  int64_t Rows = 0;
  int64_t Copies = 0;
};

// A block of more copies than this is made only when the user agrees, with
// a Stop in its progress window: a hundred thousand copies take minutes
// and hundreds of megabytes.
inline constexpr int64_t kMultiplyAskAbove = 100000;

// Whether the selection (w x h) is turned by 90 degrees first: with "Fill
// area" when turned copies are strictly more, else when the width left over
// in a row is strictly less turned; never with the fixed angle. A copy
// without extent at distance 0 is never turned.
bool MultiplyTurns(const TMultiplyParams& p, double w, double h);
// The grid for a copy of w x h as it stands. A copy without extent at
// distance 0 (no step between copies) gives no copies.
TMultiplyGrid MultiplyGrid(const TMultiplyParams& p, double w, double h);

// Draws the crosses of one copy of width x height centred at (x, y) as one
// curve shape on the active layer with the cross outline width, into cell.
// The frame lies d/2 outside the copy; its corners get arms of length a
// along its sides, pointing inwards, as kind says (1: the first copy, all
// four corners both arms; 2: the rest of the first row; 3: the first column
// above it; 4: every other copy), so that neighbouring copies never draw an
// arm twice. Call it with the document in millimetres.
void DrawMultiplyCrosses(int32_t kind, HostShapeRef& cell, double a, double d, double height, double width, double y,
                         double x, double outlineWidth);

class TTessinFm : public TForm {
  ZELK_COMPONENT(TTessinFm, TForm)
 public:
  explicit TTessinFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Multiply"
  TLabel* Label1;
  TZelkSpinEdit* emMW;
  TCheckBox* emFillE;
  TZelkSpinEdit* emMH;
  TLabel* Label2;
  TZelkSpinEdit* emCC;
  TCheckBox* emFixAngle;
  TCheckBox* emPreserveLayers;
  TCheckBox* emCrossE;
  TLabel* Label3;
  TZelkSpinEdit* emDist;
  TLabel* Label4;
  TZelkSpinEdit* emCrossW;
  TLabel* Label5;
  TZelkSpinEdit* emCrossOutlineW;
  TLabel* Label6;
  TComboBox* emUnits;
  TButton* Button1;  // OK
  TButton* Button2;  // Cancel

  // The run's values as the dialog shows them.
  TMultiplyParams Params() const;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void emUnitsChange(TObject* sender);
  void emFillEClick(TObject* sender);
};

// The launcher of tool 7.
void RunMultiply();

}  // namespace zelk
