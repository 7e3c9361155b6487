#pragma once
// The nodes window of the CAD palette: "Nodes info" measures the two
// neighbouring nodes selected in the drawing, "Move nodes" moves every
// selected node by an offset or to a new position. Both work in the unit of
// the document's rulers. The window is made once and kept; its values are
// not stored.

#include <string>
#include <string_view>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace zelk {

class TZelkSpinEdit;

// What "Nodes info" shows of two neighbouring nodes, each value cut (not
// rounded) to two decimals: the positions, the distances along the axes, the
// direction from the first to the second in degrees, the chord and the
// length of the segment between them; or why they could not be measured.
struct TTwoNodesInfo {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  double dX = 0, dY = 0, A = 0, Cd = 0, L = 0;
  std::string Message;
};
// The last reading.
extern TTwoNodesInfo TwoNodesInfo;

// Reads the two selected nodes of the one selected curve into TwoNodesInfo:
// they must be neighbours on one sub-path (the closing segment of a closed
// path does not count). False, with the message, when they are not.
bool ReadTwoNodesInfo();

// Moves the selected nodes of every selected curve by (DX, DY), or, when
// Relative is false, to (DX, DY), in the unit of the rulers. One undo step
// "Move nodes".
void MoveSelectedNodes(bool Relative, double DX, double DY);

class TCAD2014NodesFm : public TForm {
  ZELK_COMPONENT(TCAD2014NodesFm, TForm)
 public:
  explicit TCAD2014NodesFm(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Nodes info"
  TImage* Image1;
  TRichEdit* N_PanelNodeStatRichEdit;
  TButton* ButtonUpdateInfo;
  TTabSheet* TabSheet2;  // "Move nodes"
  TLabel* Label1;
  TZelkSpinEdit* N_PanelOffsetDX;
  TLabel* Label2;
  TZelkSpinEdit* N_PanelOffsetDY;
  TRadioButton* N_PanelOffsetOffset;
  TRadioButton* N_PanelOffsetNewCoord;
  TButton* Button2;
  TButton* Button1;  // "Close"

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonUpdateInfoClick(TObject* sender);
  void Button2Click(TObject* sender);
  void Button1Click(TObject* sender);
};

// Appends a line in colour and style (TFontStyle flags), in Courier New 8.
void AddRichLine(TRichEdit& edit, std::string_view text, TColor color, uint8_t style);

// Shows the nodes window (made on first use) on page 0 "Nodes info", which
// is read anew, or page 1 "Move nodes".
void ShowNodesDialog(int page);

}  // namespace zelk
