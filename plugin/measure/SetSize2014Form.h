#pragma once
// Tool 41, "Set size": gives every selected shape the same width, height or
// both: the largest or the smallest of the selection ("Maximum size",
// "Minimum size") or a size typed in ("Specify size"), each shape about its
// centre. "Lock ratio" keeps each shape's proportions when only the width or
// only the height is set. A run is one undo step "SetSize", one host resize
// per shape.
//
// The window is made on the first start and kept (hidden when closed) while
// the plug-in is loaded. Settings: C:\Zelk\Zelk6\ini\TSetSize2014Fm\config.ini,
// section "Form": the three choices, SpecWidth and SpecHeight (mm), ecUnits,
// T_PanelLockRatio; restored at every start and saved on close.

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// What a run sets, from the button's Tag.
enum : int { ssWidth = 1, ssHeight = 2, ssBoth = 3 };

// Which size the shapes get: the largest of the selection, the smallest,
// or the one typed in (millimetres).
enum class TSetSizeSource { Maximum, Minimum, Specified };
struct TSetSizeParams {
  TSetSizeSource Source = TSetSizeSource::Maximum;
  double SpecWidth = 1000, SpecHeight = 1000;
  bool LockRatio = false;
};

struct TShapeSize {
  double Width = 0, Height = 0;
};
// The lock-ratio rules: with the ratio locked and only one side set, a
// shape of that side 0.01 mm or less keeps its size, and a shape whose
// other side is 0.01 mm or less keeps that side; "both" sets both targets.
// False when the shape keeps its size.
bool NewShapeSize(int mode, bool lockRatio, const TShapeSize& current, const TShapeSize& target, TShapeSize& out);

class TSetSize2014Fm : public TForm {
  ZELK_COMPONENT(TSetSize2014Fm, TForm)
 public:
  explicit TSetSize2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TRadioButton* T_PanelSetSizeMax;
  TRadioButton* T_PanelSetSizeMin;
  TRadioButton* T_PanelSetSizeSpec;
  TLabel* Label1;
  TZelkSpinEdit* SpecWidth;
  TLabel* Label2;
  TZelkSpinEdit* SpecHeight;
  TLabel* Label3;
  TComboBox* ecUnits;
  TCheckBox* T_PanelLockRatio;
  TImageList* ButtonsImageList;
  TButton* Button3;
  TButton* Button1;
  TButton* Button2;
  TButton* ButtonClose;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void Button1Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void ButtonCloseClick(TObject* sender);

  // The choices of the window.
  TSetSizeParams Params() const;
};

// The launcher of tool 41: shows the window unless it is up.
void RunSetSize();
// The window, or null before the first start.
TSetSize2014Fm* SetSizeWindow();

// Resizes the selected shapes (mode ssWidth, ssHeight or ssBoth); nothing
// selected: nothing. Host errors pass on, what was done staying in the
// run's undo step.
void SetShapesSize(const TSetSizeParams& params, int mode);

}  // namespace zelk
