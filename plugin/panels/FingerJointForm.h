#pragma once
// The finger-joint box: a dialog in which the user sets the box's size, the
// finger width, the material and machining options and the lid, builds the
// flat pattern of every wall into the preview with Apply, and writes it into
// the active document with OK. It needs no selection and no open document
// to start.

#include <memory>

#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/panels/FingerJointFormPanels.h"

namespace zelk {

class TFingerJointFm : public TForm {
  ZELK_COMPONENT(TFingerJointFm, TForm)
 public:
  explicit TFingerJointFm(TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;  // behind the preview: takes the focus while the mouse is over it
  TZelkPreviewImage* PreviewImage;
  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Simple box"
  TGroupBox* GroupBox1;  // "Size"
  TLabel* Label1;
  TZelkSpinEdit* SBWidth;
  TLabel* Label2;
  TZelkSpinEdit* SBHeight;
  TLabel* Label3;
  TZelkSpinEdit* SBDepth;
  TCheckBox* SBInnerSize;
  TLabel* Label4;
  TZelkSpinEdit* SBHorizontalDevides;
  TLabel* Label5;
  TZelkSpinEdit* SBFingerWidth;
  TTabSheet* TabSheet2;  // "Additional"
  TGroupBox* GroupBox2;  // "Lid options"
  TCheckBox* SBWithoutCover;
  TCheckBox* SBSlidingLid;
  TLabel* Label6;
  TZelkSpinEdit* SBSlidingLidGrooveSize;
  TCheckBox* SBSlidingLidHole;
  TLabel* Label7;
  TZelkSpinEdit* SBSlidingLidHoleSize;
  TGroupBox* GroupBox3;  // "Options"
  TLabel* Label8;
  TZelkSpinEdit* FMaterialThickness;
  TCheckBox* FCompansate;
  TLabel* Label9;
  TZelkSpinEdit* FCompensateToolD;
  TLabel* Label10;
  TComboBox* FCompensateDirection;
  TCheckBox* FCompensateLaser;
  TLabel* Label11;
  TZelkSpinEdit* FCompensateLaserToolD;
  TCheckBox* FLockAdd;
  TLabel* Label12;
  TZelkSpinEdit* FLockSize;
  TCheckBox* fOvercutEnable;
  TLabel* Label13;
  TZelkSpinEdit* fOvercutSize;
  TLabel* Label14;
  TComboBox* ecUnits;
  TButton* ButtonApply;
  TButton* ButtonCancel;
  TButton* ButtonOK;  // hidden until the first Apply

  // The result of the last build that passed its checks (empty before the
  // first); OK writes it.
  std::unique_ptr<TZelkShapes> BoxShapes = std::make_unique<TZelkShapes>();

  // The build's values as the dialog shows them.
  TFingerJointBoxParams Params() const;
  // Builds the box into BoxShapes and the preview, or says "Bad parameters."
  // and keeps the last result.
  void BuildFingerJointBox();
  // What the preview shows: the shapes; fitted into it with Fit.
  void ShowBoxPreview(const TZelkShapes& Shapes, bool Fit);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void ecUnitsChange(TObject* sender);
  void FCompansateClick(TObject* sender);
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
};

// The launcher of tool 53.
void RunFingerJointBox();

}  // namespace zelk
