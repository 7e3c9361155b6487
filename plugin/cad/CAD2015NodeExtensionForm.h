#pragma once
// CAD operation 22, "Node extension": the dialog choosing one of six corner
// features, and the run it starts on OK in three stages: the selection is
// copied (beside it with "Leave original", else in its place) and read with
// its closed paths oriented, the feature is applied on the shape model,
// and the copies are rewritten, with circles cut out of them or corners
// filleted by the host. Reading and writing are one undo step "edge" each.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/cad/NodeExtensionEngine.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// Writes the shape's paths into its host curve shape in place of its
// sub-paths: each path from the segment after its first break (where a
// segment does not start at the previous one's end), smooth and
// symmetrical nodes where two curves meet in line, closed where its ends
// meet within 1e-10. Outline, fill, name and place stay.
void ReplaceHostShapeGeometry(const HostShapeRef& shape, TZelkOneCurve& curve);

// One run's stages; progress and the stop request come from the dialog.
struct TNodeExtensionRun {
  TNodeExtensionEngine Engine;
  std::function<void(double)> Progress;
  std::function<bool()> StopRequested;
  // Why the run failed, told once it ended; empty when it did not fail.
  std::string Failure;

  // Copies the selection and reads the copies, each closed path oriented;
  // false (the document as before) when stopped, failed or nothing read.
  bool ReadNodeExtensionSelection();
  // Rewrites the copies from the model, cuts the circles, fillets the
  // corners; false (both steps taken back) on a host failure.
  bool WriteNodeExtensionResult();
  // The three stages in turn; a stop or failure after reading takes the
  // copies back.
  void Run();
};

class TCAD2015NodeExtensionFm : public TForm {
  ZELK_COMPONENT(TCAD2015NodeExtensionFm, TForm)
 public:
  explicit TCAD2015NodeExtensionFm(TComponent* owner = nullptr);

  TComboBox* Features;
  TPageControl* FeaturesPage;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet2;
  TTabSheet* TabSheet3;
  TTabSheet* TabSheet4;
  TTabSheet* TabSheet5;
  TTabSheet* TabSheet6;
  TZelkSpinEdit* FLeafSize0;
  TCheckBox* FCloseLeaf0;
  TCheckBox* FReverseDirection0;
  TZelkSpinEdit* FMainTHAngle0;
  TComboBox* FLeafType0;
  TComboBox* FLeafNode0;
  TZelkSpinEdit* FLeafAngle0;
  TZelkSpinEdit* FLeafSize1;
  TCheckBox* FCloseLeaf1;
  TZelkSpinEdit* FMainTHAngle1;
  TZelkSpinEdit* FLeafSize2;
  TZelkSpinEdit* FMainTHAngle2;
  TZelkSpinEdit* FLeafSize3;
  TZelkSpinEdit* FMainTHAngle3;
  TZelkSpinEdit* FLeafSize4;
  TZelkSpinEdit* FMainTHAngle4;
  TZelkSpinEdit* FLeafSize5;
  TZelkSpinEdit* FMainTHAngle5;
  TGroupBox* GroupBox1;  // "Parameters" of the run
  TCheckBox* FLeaveOriginal;
  TComboBox* ecUnits;
  TProgressBar* ProgressBar1;
  TButton* ButtonOK;

  bool Busy = false;
  bool StopRequested = false;

  // The run's parameters from the controls.
  TNodeExtensionParams Parameters() const;
  // The progress bar at the percentage, then the window system's messages
  // (a Stop click, repaints).
  void ShowNodeExtensionProgress(double percent);

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FeaturesChange(TObject* sender);
  void FeaturesPageChange(TObject* sender);
  void FeaturesDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsChange(TObject* sender);
  void ButtonOKClick(TObject* sender);

 private:
  bool closeAfterRun_ = false;  // Esc during a run
};

// The launcher of CAD operation 22.
void RunNodeExtension();

}  // namespace zelk
