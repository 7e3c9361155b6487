#pragma once
// Tool 25, "Create lines": straight lines ready for cutting strips, drawn
// as one curve with its lower left corner at the document's origin. The
// lines alternate in direction, so that the knife goes on where the last
// line ended:
//
//   "Snake"         one path running right along the first line, up one
//                   step, left along the next, and so on;
//   "Grid"          every line a path of its own, plus the two sides;
//   "Simple lines"  the lines alone.
//
// The dialog gives the width of the lines, the step between them and the
// number of steps (the pattern has one line more than steps); with "Fill"
// the user gives the total height instead and the number of steps follows.

#include <cstdint>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The patterns of the "Method" list, in its order.
enum TLinePatternMethod : int32_t { lmSnake = 0, lmGrid = 1, lmSimpleLines = 2 };

// What the dialog's OK draws.
struct TLinePattern {
  int32_t Method = lmSnake;
  double Width = 1000;  // mm, the length of every line
  double Step = 5;      // mm between neighbouring lines
  int32_t Count = 50;   // steps: the pattern has Count + 1 lines
};

// Draws the pattern as one curve shape on the active layer, its lines from
// x = 0 to Width at y = 0, Step, ..., Count x Step, in the document's unit.
// Host errors pass on.
HostShapeRef CreateLinePattern(const TLinePattern& pattern);

class TLapshFm : public TForm {
  ZELK_COMPONENT(TLapshFm, TForm)
 public:
  explicit TLapshFm(TComponent* owner = nullptr);

  TComboBox* Method;  // owner-drawn: picture, "Method" and the bold name
  TImageList* ImageList1;
  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* LW;  // "Width": the length of the lines
  TLabel* Label2;
  TZelkSpinEdit* LH;  // "Height": the step between neighbouring lines
  TLabel* Label3;
  TZelkSpinEdit* LC;  // "Quantity": the steps, not unit-converted
  TCheckBox* FFill;   // "Fill": the total height LF is given instead
  TZelkSpinEdit* LF;  // the total height LC x LH
  TLabel* Label4;
  TComboBox* elUnits;
  TButton* Button2;  // OK
  TButton* Button1;  // Cancel

  // Set while the settings are restored: the fields then change one after
  // another, and the recalculation waits until all are in.
  bool Restoring = false;

  // What OK draws, from the fields.
  TLinePattern Pattern() const;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  // The recalculation, after any of LH, LC and LF changed: LF is never
  // below LH; without "Fill" LF follows LC x LH, with it LC follows LF / LH.
  void LHChange(TObject* sender);
  void LCChange(TObject* sender);
  void LFChange(TObject* sender);
  // "Fill" clicked: LC or LF becomes the field the user gives, then the
  // recalculation.
  void Label3Click(TObject* sender);
  void elUnitsChange(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);

 private:
  bool recalculating_ = false;  // the recalculation's own changes of the fields
};

// The launcher of tool 25: "Create document" without an open document;
// otherwise the dialog, and on OK the pattern as one undo step "Lines".
void RunCreateLines();

}  // namespace zelk
