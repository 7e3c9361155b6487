#pragma once
// The finger-joint shape tool: takes the selected outlines (converted to
// curves) and shows a dialog with a preview, in which Apply builds, below
// the selection, a base plate with a notch under every tab of each shape,
// the numbered wall strips that stand on its rim and their legends; OK
// writes them into the active document.

#include <memory>

#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

namespace zelk {

class TFingerJointShapeFm : public TForm {
  ZELK_COMPONENT(TFingerJointShapeFm, TForm)
 public:
  explicit TFingerJointShapeFm(TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // behind the preview: takes the focus while the mouse is over it
  TZelkPreviewImage* PreviewImage;
  TGroupBox* GroupBox1;  // "Options"
  TLabel* Label1;
  TZelkSpinEdit* FMaterialWidth;
  TLabel* Label2;
  TZelkSpinEdit* FDepth;
  TCheckBox* FLockDepth;
  TCheckBox* FSlots;
  TLabel* Label3;
  TZelkSpinEdit* FSplineCount;
  TLabel* Label4;
  TZelkSpinEdit* FDashCount;
  TLabel* Label5;
  TZelkSpinEdit* FDashBetween;
  TCheckBox* FFingers;
  TLabel* Label6;
  TZelkSpinEdit* FMinFinger;
  TLabel* Label7;
  TZelkSpinEdit* FMaxFinger;
  TLabel* Label8;
  TZelkSpinEdit* FBending;
  TCheckBox* FSeparateFingers;
  TLabel* Label9;
  TZelkSpinEdit* FTHAngle;
  TCheckBox* FProcessCorners;
  TCheckBox* FLockOrder;
  TCheckBox* FLegend;
  TLabel* Label10;
  TComboBox* ecUnits;
  TButton* ButtonApply;
  TButton* ButtonOK;  // shown while a good result is there to write
  TButton* ButtonCancel;

  // The parameters of the run, as ReadFingerShapeParameters copied them.
  TFingerShapeParams Params;
  // The selected outlines, organised into the shapes of the run.
  std::unique_ptr<TZelkShapes> FingerShapeInput = std::make_unique<TZelkShapes>();
  // The parts of the last run (empty before the first and after a failed
  // one); OK writes them.
  std::unique_ptr<TZelkShapes> FingerShapeResult = std::make_unique<TZelkShapes>();

  // Copies every control into Params; false when the minimum finger is
  // longer than the maximum or two thicknesses leave the strip no body.
  bool ReadFingerShapeParameters();
  // Builds FingerShapeResult from FingerShapeInput; on failure says "Bad
  // shapes or parameters! Can not process.", leaves the result empty and
  // answers false.
  bool ProcessFingerJointShape();
  // Shows the shapes in the preview, after the ones there unless Clear;
  // with Fit the preview fits them all and shows the beta banner.
  void ShowFingerShapePreview(const TZelkShapes& Shapes, bool Clear, bool Fit);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void FSlotsClick(TObject* sender);
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);

 private:
  void DrawBanner();
};

// The launcher of tool 54 (and of the CAD palette's finger-joint shape):
// collects the selection and runs the dialog. Takes no argument.
void RunFingerJointShape();

}  // namespace zelk
