#pragma once
// Tool 51, "Hotwire cutting" (also CAD operation 23): the editor in which
// the user picks a source path and a target path in a large preview, each
// pair merged at once by a double bridge; Undo steps back up to three
// merges, Reset starts again, "Create helpers" adds the block's edges, and
// "Apply" writes the paths beside the selection as one undo step.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/cad/HotWireEngine.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TZelkPreviewImage;

class THotWireFm : public TForm {
  ZELK_COMPONENT(THotWireFm, TForm)
 public:
  explicit THotWireFm(THotWireModel& model, TComponent* owner = nullptr);

  TPanel* PreviewPanel;
  TZelkSpinEdit* Dummy;  // takes the focus, so that the wheel reaches the form
  TZelkPreviewImage* PreviewImage;
  TCheckBox* FAutoDrawNodes;
  TCheckBox* UseShapeNodesOnly;
  TLabel* Label1;
  TButton* Button6;  // "Create helpers"
  TButton* Button3;  // "Semiautomatic"
  TButton* Button4;  // "Manual"
  TButton* Button5;  // "Undo"
  TButton* Button2;  // "Reset"
  TButton* Button1;  // "Apply"
  TPopupMenu* PopupMenu1;
  TMenuItem* Helper0;
  TMenuItem* Helper1;
  TMenuItem* Helper2;
  TMenuItem* Helper3;

  bool Moved = false;       // the mouse moved since the last press
  bool ButtonDown = false;  // a press on the preview, until its release
  bool NodesOnly = false;   // "Use only shape nodes" at the last release
  uint32_t LastDrawTime = 0;

  // The set into the preview, one pickable shape per shape, outer paths
  // blue, holes and points red; the path count into Label1.
  void ShowHotWireShapes(TZelkShapes& Set, bool Refit);
  // The hint strips at the preview's top and bottom.
  void DrawHotWireHints();
  // A marker at every node in view, and the source's.
  void DrawHotWireNodes();
  // The markers' size in pixels at the dialog's scale.
  int32_t MarkerSize(bool emphasis) const;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void Button3Click(TObject* sender);
  void Button5Click(TObject* sender);
  void Button6Click(TObject* sender);
  void Helper0Click(TObject* sender);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);

 private:
  // The source pick's marker: its node with "Use only shape nodes", else
  // the point clicked.
  void DrawSourceMarker();
  // Pen widths: 3 for the path given (shape, path), 1 for the others of
  // that shape.
  void HighlightPath(int32_t shape, int32_t path);

  THotWireModel& model_;
};

// Every path of every shape is closed.
bool AllHotWirePathsClosed(TZelkShapes& Shapes);

// The launcher of tool 51 and of CAD operation 23.
void RunFoamCutting();

}  // namespace zelk
