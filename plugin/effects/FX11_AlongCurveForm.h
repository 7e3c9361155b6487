#pragma once
// Effect 11 of tool 31, "Fit to path": the selected shapes set one after
// another along the curve selected last. "center" puts their centres at
// equal distances along the curve, "spacing" leaves equal gaps between
// them; "along curve" turns each to the curve's direction at its place,
// "random" to a random angle; "Use rotation center" puts each shape's
// rotation centre on the curve instead of its centre.
//
// "Apply" places the shapes once, as one undo step "edge", and closes;
// Esc closes without placing. The choices are kept however the dialog
// closes: C:\Zelk\Zelk6\ini\TFX11_AlongCurveFm\config.ini, section "Form".

#include <functional>
#include <memory>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;

class TFX11_AlongCurveFm : public TForm {
  ZELK_COMPONENT(TFX11_AlongCurveFm, TForm)
 public:
  explicit TFX11_AlongCurveFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // "Parameters"
  TLabel* DistributeLabel;
  TComboBox* FDistribute;  // "center", "spacing"
  TLabel* RotateLabel;
  TComboBox* FRotate;  // "no", "along curve", "random"
  TCheckBox* FUseRotationCenter;
  TProgressBar* ProgressBar1;
  TButton* ButtonOK;  // "Apply"

  // Apply ran (it runs once per dialog).
  bool RunOnce = false;
  // The path curve while the dialog is open.
  TZelkShapes* PathShapes = nullptr;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonOKClick(TObject* sender);
};

// Effect 11's launcher: at least two shapes selected ("Select shapes."),
// the one selected last a curve ("Last selected shape must be simple
// curve!"); then the dialog, modally.
void RunFXAlongCurve();

// How the shapes are spread and turned.
enum class TFitDistribute { Center = 0, Spacing = 1 };
enum class TFitRotate { No = 0, AlongCurve = 1, Random = 2 };
struct TFitToPathChoice {
  TFitDistribute Distribute = TFitDistribute::Center;
  TFitRotate Rotate = TFitRotate::No;
  bool UseRotationCenter = false;
};

// Places the selected shapes (the selection's items N down to 2) along
// its item 1, the path, in millimetres with the reference point at the
// centre, as one undo step "edge"; progress is told before each shape
// (per cent placed). Host errors pass on: the shapes placed until then
// stay in the step.
void FitSelectionToPath(const TFitToPathChoice& choice, TZelkShapes& path,
                        const std::function<void(double)>& progress = {});

// Moves one shape so that its centre (or its rotation centre) lies on the
// path at distance millimetres along its paths one after another (past the
// end: on the last path), and turns it as the choice says.
void PlaceShapeOnPath(const HostShapeRef& shape, double distance, TZelkShapes& path, const TFitToPathChoice& choice);

}  // namespace zelk
