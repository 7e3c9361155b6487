#pragma once
// The smoothed edge roll, started from the edge-roll window with the
// feature "Create smoothed edge (new)": a dialog with the material and tool
// values and a preview of the selected outlines with their strips, milling
// and legends. In the preview a click on a node of a closed path offers
// "Set first node" (where that path's strip starts) and a double click adds
// a node. OK writes the strip outlines, the bend milling and the legends
// onto three layers of the active page ("Zelk_CutLayer32",
// "Zelk_MillLayer32", "Zelk_LegendLayer32"), after the letter faces when
// "Automaticaly create face" is checked, as one undo step "edge2018".

#include <cstdint>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/signs/EdgeRoll2018Strip.h"

namespace zelk {

class TZelkPreviewImage;

class TEdgeRoll2018Fm : public TForm {
  ZELK_COMPONENT(TEdgeRoll2018Fm, TForm)
 public:
  explicit TEdgeRoll2018Fm(TEdgeRoll2018Mode& mode, TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // takes the focus, so that the wheel reaches the form
  TZelkPreviewImage* PreviewImage;
  TGroupBox* GroupBox1;  // "Options"
  TComboBox* ecUnits;
  TLabel* Label1;
  TZelkSpinEdit* MaterialWidth;
  TLabel* Label2;
  TZelkSpinEdit* MaterialBendKerf;
  TLabel* Label3;
  TZelkSpinEdit* BendingRadius;
  TLabel* Label4;
  TZelkSpinEdit* BendingRadius2;
  TLabel* Label5;
  TZelkSpinEdit* MainDepth;
  TCheckBox* UseToolsD;
  TLabel* Label6;
  TZelkSpinEdit* ToolCuttingD;
  TLabel* Label7;
  TZelkSpinEdit* ToolMillingD;
  TLabel* Label8;
  TZelkSpinEdit* EdgeMaxLength;
  TCheckBox* UseEdgeMaxLength;
  TLabel* Label9;
  TZelkSpinEdit* MainTHAngle;  // degrees, in every unit
  TCheckBox* CreateFace;
  TCheckBox* FixFace;
  TMemo* Memo1;
  TButton* ButtonApply;
  TButton* ButtonOK;
  TButton* ButtonCancel;
  TPopupMenu* PopupMenu1;
  TMenuItem* Helper0;  // "Set first node"

  // The dialog's values into the computation's parameters; a warning when
  // the outside radius is below the material width.
  void ReadEdgeRoll2018Settings();
  // The working shapes and what was computed from them into the preview;
  // fit zooms to the whole.
  void FillEdgeRollPreview(bool fit);
  // A dot on the first node of every segment, larger where a path starts.
  void DrawEdgeRollNodeMarkers();
  // Writes the faces of the letters: every closed path with its corners
  // rounded and its contour at the material width.
  void CreateEdgeRollFaces();

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void ecUnitsChange(TObject* sender);
  void ecUnitsDrawItem(int index, Bitmap& item, TOwnerDrawState state);
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void PreviewImageDblClick(TObject* sender);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void Helper0Click(TObject* sender);

  // The mode's state besides its shapes.
  bool Notice = true;         // the notice is still to be drawn over the preview
  bool Moved = false;         // the mouse moved since the last press: a pan
  bool JustInserted = false;  // a double click added a node: its release opens nothing
  bool Picked = false;
  int32_t PickedShape = -1, PickedPath = -1, PickedSegment = -1;

 private:
  // The working shape under the mouse and its path nearest to the mouse;
  // false when none.
  bool PickPath();
  // The Apply computation over every path, with its warning.
  void ApplyEdgeRoll();

  TEdgeRoll2018Mode& mode_;
};

// Opens the smoothed edge roll on the selection.
void RunEdgeRoll2018();

}  // namespace zelk
