#pragma once
// The edge-roll window (tool 32): a window that stays open while the user
// works in the drawing. Its "Options" page holds the strip's depth,
// overlap, corners, legend and the feature (plain strips, strips measured
// at half the material thickness, strips with flange tabs, or the smoothed
// edge roll); its "Tools" page prepares the outlines: the first point of
// closed sub-paths at the selected node, their direction reversed, and the
// direction of every sub-path shown by red arrows until "OK." is answered.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/signs/EdgeRoll2Strip.h"

namespace zelk {

class TEdgeRoll2Fm : public TForm {
  ZELK_COMPONENT(TEdgeRoll2Fm, TForm)
 public:
  explicit TEdgeRoll2Fm(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabOptions;
  TLabel* LabelMain;
  TLabel* Label1;
  TZelkSpinEdit* MainDepth;
  TLabel* Label2;
  TZelkSpinEdit* MainOverlap;
  TCheckBox* MainDrawRect;
  TLabel* Label3;
  TZelkSpinEdit* MainTHAngle;  // degrees
  TLabel* Label4;
  TComboBox* LegendCB;
  TComboBox* Features;  // owner-drawn: "Features" over the bold name
  TLabel* LabelMaterial;
  TLabel* Label5;
  TZelkSpinEdit* MaterialThickness;
  TRadioButton* MaterialMethod1;
  TRadioButton* MaterialMethod2;
  TLabel* LabelFlange;
  TLabel* Label6;
  TComboBox* FlangeDirection;
  TLabel* Label7;
  TZelkSpinEdit* FlangeDepth;
  TLabel* Label8;
  TZelkSpinEdit* FlangeIncreaseAngle;  // whole degrees
  TLabel* Label9;
  TZelkSpinEdit* FlangeTolerance;
  TTabSheet* TabTools;
  TImageList* ButtonsImageList;
  TButton* Button2;  // "Set first point", Tag 0
  TButton* Button1;  // "Change curve direction", Tag 1
  TButton* Button3;  // "Show curve direction", Tag 2
  TLabel* Label10;
  TComboBox* ecUnits;
  TImage* Image1;    // how the strip is measured
  TButton* Button4;  // "Apply", Tag 3
  TButton* ButtonClose;

  // The window's values as the strips take them.
  TEdgeRollParams ReadEdgeRollParams() const;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FeaturesChange(TObject* sender);
  void FeaturesDrawItem(int index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsChange(TObject* sender);
  void Button2Click(TObject* sender);
  void ButtonCloseClick(TObject* sender);
};

// The launcher of tool 32: the window, unless it is open already.
void RunEdgeRoll();

// The window while it is open, or null.
TEdgeRoll2Fm* EdgeRollWindow();

}  // namespace zelk
