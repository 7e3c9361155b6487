#pragma once
// The small "Wait..." window through which tools fill a shape collection
// from the selection: it is shown modally, runs the collection when it is
// activated, and closes itself by its timer once the collection returned.

#include <memory>
#include <string>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;
struct TCurveConversion;

// The two ways of filling a collection from the selection.
enum class TShapeClassRoute { Selection, Cmx };

class TShapeClassFm : public TForm {
  ZELK_COMPONENT(TShapeClassFm, TForm)
 public:
  TShapeClassFm();

  TLabel* Label1;
  TTimer* Timer1;

  // What the window runs when it is activated: the collection to fill
  // (none: nothing) and the route.
  TZelkShapes* Shapes = nullptr;
  TShapeClassRoute Route = TShapeClassRoute::Selection;
  bool LeaveConvertedToCurves = false;
  // Why the collection failed (a host error), or empty.
  std::string Failure;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

// Fill Shapes from the host selection directly (TZelkShapes::
// CollectDataFromSelection) or through the CMX exchange file (TZelkShapes::
// CollectDataFromCMX) inside the wait window. A host error of the
// collection is reported ("Unable to proceed." and why) once the window has
// closed; the caller finds whatever the collection holds.
void CollectShapesFromSelection(TZelkShapes& Shapes, bool LeaveConvertedToCurves);
// What the conversion of a collected selection did, told as the tools that
// need curves tell it: shapes that stayed no curves ("Could not convert to
// curves shapes:" and their count) or a failed conversion ("Error
// converting shapes to curves! ..." and why) end the tool (false); shapes
// converted are a warning ("Selection was converted to curves!").
bool ReportCurveConversion(const TCurveConversion& conversion);
void CollectShapesFromCMX(TZelkShapes& Shapes);
// A new collection in Shapes through the CMX exchange file for a tool
// window that stays open: the window's style is kept in SavedStyle, the
// window is not on top while the wait window runs and takes the style
// back afterwards.
void RecollectShapesFromCMX(TForm& Window, TFormStyle& SavedStyle, std::unique_ptr<TZelkShapes>& Shapes);

}  // namespace zelk
