#pragma once
// Tool 52, "Route optimizer" (also CAD operation 26): the dialog with its
// options, the preview of the route (every carriage-up move as a light red
// line with an arrow head), the gestures on the preview (Ctrl and drag: a
// search line; Ctrl and sweep in "Manual": items taken in the order
// touched), and OK, which writes the paths into the document in route
// order, so that their stacking order is the route.

#include <cstdint>
#include <functional>

#include "platform/ui/Forms.h"
#include "plugin/cad/RouteOptimizerEngine.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TZelkPreviewImage;

class TRouteOptimizerFm : public TForm {
  ZELK_COMPONENT(TRouteOptimizerFm, TForm)
 public:
  explicit TRouteOptimizerFm(TRouteEngine& engine, TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // takes the focus, so that the wheel reaches the form
  TZelkPreviewImage* PreviewImage;
  TGroupBox* GroupBox1;  // "Main"
  TComboBox* FProcessUnit;
  TComboBox* FOrigin;
  TComboBox* FBestDirection;
  TComboBox* FSequenceCB;
  TComboBox* FChangeFirstPoint;
  TComboBox* FChangeCurveDirection;
  TCheckBox* FUseCenter;
  TCheckBox* FAllowReverse;
  TCheckBox* FLeaveOriginal;
  TCheckBox* FReverse;
  TGroupBox* GroupBox2;  // "Block"
  TCheckBox* FBlockEnable;
  TLabel* Label1;
  TZelkSpinEdit* FBlockHeight;
  TLabel* Label2;
  TComboBox* FBlockOrientaionCB;
  TMemo* Memo1;
  TMemo* Memo2;
  TLabel* Label3;
  TComboBox* ecUnits;
  TProgressBar* ProgressBar1;
  TLabel* CarUpLabel;
  TButton* ButtonHideShapes;
  TButton* ButtonEraseSearchPath;
  TButton* ButtonEraseManualSearch;
  TButton* ButtonEraseManualSearchUndo;
  TButton* ButtonApply;
  TButton* ButtonOK;
  TButton* ButtonCancel;

  bool Written = false;      // OK started writing: Apply does nothing more
  bool Applied = false;      // an Apply ran: OK writes its order
  bool FullRebuild = true;   // the next preview draws the items again
  bool MouseIsDown = false;  // a press on the preview, until its release
  TNodeSimple PressPoint;    // where it happened, in millimetres

  // The option controls into the engine.
  void ReadRouteOptions();
  // The route, the items (only on a full rebuild), the search lines and
  // the carriage-up label; Fit zooms to the whole.
  void BuildRoutePreview(TZelkShapes& Items, bool Fit);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void ecUnitsChange(TObject* sender);
  void FOriginDrawItem(TComboBox* list, int index, Bitmap& item, TOwnerDrawState state);
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void ButtonCancelClick(TObject* sender);
  void ButtonHideShapesClick(TObject* sender);
  void ButtonEraseSearchPathClick(TObject* sender);
  void ButtonEraseManualSearchClick(TObject* sender);
  void ButtonEraseManualSearchUndoClick(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

 private:
  bool Manual() const;
  TRouteEngine& engine_;
  int32_t itemShapes_ = 0;  // item drawings in the preview, after the route
};

// Writes the routed paths as one undo step "edge": each path a curve
// named and coloured as its item, grouped, put at the selection's left and
// bottom edge (1.2 of its width to the right with "Leave original"; else
// the selection is deleted once everything is written) and selected. A host
// failure takes the step back and passes on.
void WriteRoutedPaths(TRouteEngine& engine, const std::function<void(int32_t)>& progress = {});

// The launcher of tool 52 and of CAD operation 26.
void RunRouteOptimizer();

}  // namespace zelk
