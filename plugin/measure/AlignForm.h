#pragma once
// Tool 39, "Align": a small window with two pages.
//
// "Align": 33 buttons move the second of two selected shapes (B) to a place
// relative to the first (A). Buttons 1 to 25 form a five-by-five grid around
// a frame that stands for A: columns outside-left, inside-left, centre,
// inside-right, outside-right; rows outside-top, inside-top, middle,
// inside-bottom, outside-bottom; Tag = 5 x row + column + 1. Buttons 26 to 33
// put B's centre on A's corners and edge midpoints: 26 top-left, 27
// top-middle, 28 top-right, 29 middle-left, 30 middle-right, 31 bottom-left,
// 32 bottom-middle, 33 bottom-right. The move is one host edit (one undo
// step) in the document's own unit.
//
// "Distribute" (shown first): lays every selected shape, in selection order,
// side by side in a row (T_PanelDistrBH, Tag 1) or one above the other
// (T_PanelDistrBV, Tag 2) from the selection's lower left corner, a distance
// apart, optionally with half of each shape's outline width on both sides.
// A run is one undo step "Distribute".
//
// Settings: C:\Zelk\Zelk6\ini\TAlignFm\config.ini, section "Form":
// T_PanelDistrOffset (mm), T_PanelDistrOutline, ecUnits; saved on close.

#include <array>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// A box and the shape it belongs to: x1, x2 left and right, y1, y2 bottom
// and top, b whether the box is still in use. (The DXF simulation has a
// record of this name with other fields: this one lives apart.)
namespace align {
struct TDRect {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  bool b = false;
  HostShapeRef s;
};
}  // namespace align

class TAlignFm : public TForm {
  ZELK_COMPONENT(TAlignFm, TForm)
 public:
  explicit TAlignFm(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Align"
  TTabSheet* TabSheet2;  // "Distribute"
  TPanel* T_PanelBar1;
  TPanel* T_PanelBar2;
  std::array<TSpeedButton*, 33> T_PanelSB;  // T_PanelSB1 .. T_PanelSB33, Tag 1..33
  TLabel* Label1;
  TZelkSpinEdit* T_PanelDistrOffset;
  TCheckBox* T_PanelDistrOutline;
  TSpeedButton* T_PanelDistrBH;
  TSpeedButton* T_PanelDistrBV;
  TLabel* Label2;
  TComboBox* ecUnits;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void T_PanelSB1Click(TObject* sender);
  void T_PanelDistrBHClick(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void Button1Click(TObject* sender);
};

// The launcher of tool 39: shows the window unless it is up already.
void RunAlign();
// The window, or null before the first start.
TAlignFm* AlignWindow();

// Moves the second selected shape to the place of the tag (1..33; any other
// tag moves nothing). Exactly two shapes must be selected, else "Select two
// shapes.". Host errors pass on; the reference point is put back.
void AlignShapes(int tag);
// Lays the selected shapes out along x (direction 1) or y (any other),
// distance (mm) apart; fewer than two shapes: nothing. Host errors pass on;
// unit, reference point and the command group are put back.
void DistributeShapes(bool withOutline, int direction, double distance);

}  // namespace zelk
