#pragma once
// The LED tool (tool 11): its dialog beside the drawing, which chooses the
// module (a catalogue row or a custom shape) and the common options and
// starts the placements, fills and document tools, and the runs as the
// dialog starts them: the parameters of a placement or fill stored, and
// the operation run in the LED wait window.

#include <cstdint>

#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "plugin/signs/LED2014CatalogForm.h"

namespace zelk {

class TZelkSpinEdit;

// The LED dialog: made once and kept, non-modal. The left panel holds the
// module's choice and the options every run shares; the right panel the
// pages "place on curve", "fills" and "edit and search".
class TLED2014Fm : public TForm {
  ZELK_COMPONENT(TLED2014Fm, TForm)
 public:
  TLED2014Fm();
  ~TLED2014Fm() override;

  TPanel* Panel1;  // "Filter"
  TPageControl* FPageControl;
  TTabSheet* TabSheet1;  // "Catalog"
  TComboBox* FColors;
  TListView* FList;
  TMemo* CatalogMemo;
  TTabSheet* TabSheet2;  // "Custom shape"
  TMemo* CustomShapeMemo;
  TButton* ButtonCustomShape;
  TButton* Button1;  // "Show catalog"
  TButton* ButtonFindInFilter;
  TButton* ButtonCostCalculator;
  TButton* ButtonToggleForm;
  TComboBox* ecUnits;
  TComboBox* FDrawLEDs;
  TComboBox* FUseShapeColor;
  TComboBox* FRotateCB;
  TComboBox* FFixIntersectionsCB;
  TComboBox* FBetweenCenters;

  TPanel* Panel2;  // "Tools"
  TPageControl* FunctionPageControl;
  TTabSheet* TabSheet3;  // place on curve
  TComboBox* ACF_MethodCB;
  TGroupBox* ACF_MainGB;
  TZelkSpinEdit* ACF_dx;
  TGroupBox* ACF_Metod2GB;
  TComboBox* ACF_ContourDirection;
  TZelkSpinEdit* ACF_ContourSteps;
  TComboBox* ACF_ContourCorner;
  TZelkSpinEdit* ACF_dy;
  TZelkSpinEdit* ACF_gap;
  TZelkSpinEdit* ACF_AccelerationDX;
  TZelkSpinEdit* ACF_AccelerationDY;
  TGroupBox* ACF_Metod3GB;
  TZelkSpinEdit* ACF_OffsetSteps;
  TZelkSpinEdit* ACF_OffsetDy;
  TCheckBox* ACF_OffsetReverse;
  TButton* ACF_CreateLEDs;
  TButton* ACF_ShowLEDs;
  TButton* ACF_Undo;
  TTabSheet* TabSheet4;  // fills
  TComboBox* FLF_MethodCB;
  TGroupBox* FLF_MainPosition;
  TZelkSpinEdit* FLF_dx;
  TZelkSpinEdit* FLF_dy;
  TZelkSpinEdit* FLF_gap;
  TGroupBox* FL1F_OptionsGB;
  TZelkSpinEdit* FL1F_Angle;
  TCheckBox* FL1F_AutoMatch;
  TGroupBox* FL2F_OptionsGB;
  TZelkSpinEdit* FL2F_Angle;
  TGroupBox* FL3F_OptionsGB;
  TComboBox* FL3F_ContourCorners;
  TGroupBox* FL6F_OptionsGB;
  TComboBox* FL6F_MethodCB;
  TButton* FL6F_SetMasterShape;
  TCheckBox* FL6F_CenterOnRotation;
  TLabel* FL6F_MethodParameterLabel;
  TZelkSpinEdit* FL6F_MethodParameter;
  TGroupBox* FL7F_OptionsGB;
  TComboBox* FL7F_MetodCB;
  TZelkSpinEdit* FL7F_RandomStonesCount;
  TButton* FLF_CreateLEDs;
  TButton* FLF_ShowLEDs;
  TButton* FLF_Undo;
  TTabSheet* TabSheet5;  // edit and search
  TLabel* EDF_Label1;
  TZelkSpinEdit* EDF_IntersectionsDistance;
  TButton* EDF_FixIntersections;
  TButton* EDF_Align;
  TLabel* SRF_Label1;
  TButton* SRF_SelectUnderOutline;
  TButton* SRF_SelectUnderShape;
  TButton* SRF_SelectBetweenStones;
  TButton* SRF_SelectSameLEDs;
  TButton* SRF_SelectAllLEDs;

  TImageList* ImageList1;  // module icons
  TImageList* ButtonsImageList;
  TImageList* FunctionPageControlImageList;
  TImageList* ACF_MethodCBImageList;
  TImageList* FLF_MethodCBImageList;

  // The catalogue index of each row under the colour filter.
  TLIArr LEDFilterIndex;
  // Shift alone was held at the last key: Tab moves backwards.
  bool ShiftPressed = false;
  // The right panel lies below the left one.
  bool PanelsStacked = false;
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ACF_MethodCBChange(TObject* sender);
  void ACF_MethodCBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ecUnitsChange(TObject* sender);
  void FColorsChange(TObject* sender);
  void FListData(TObject* sender, TListItem* item);
  void FListChange(TObject* sender);
  void Button1Click(TObject* sender);
  void ButtonFindInFilterClick(TObject* sender);
  void ButtonCostCalculatorClick(TObject* sender);
  void ButtonCustomShapeClick(TObject* sender);
  void ButtonToggleFormClick(TObject* sender);
  void ACF_CreateLEDsClick(TObject* sender);
  void FLF_CreateLEDsClick(TObject* sender);
  void FLF_UndoClick(TObject* sender);
  void FL6F_MethodCBChange(TObject* sender);
  void FL6F_SetMasterShapeClick(TObject* sender);
  void FL7F_MetodCBChange(TObject* sender);
  void CommandClick(TObject* sender);
};

// The launcher of tool 11 (its argument is not used): the dialog, made on
// the first launch and kept; every launch reads the catalogue again,
// restores the controls, applies the method boxes, the unit and the colour
// filter, selects the first row and shows the first pages.
void RunLED();
// The LED dialog, or null before the first launch.
TLED2014Fm* LEDWindow();
// Fills LEDOptions from the dialog: the module of the one selected row on
// the "Catalog" page, else the custom shape (its size in millimetres; a
// host failure leaves no module chosen); sizes at least 0.1.
void ReadLEDOptions();

// "Place on curve": needs a selection ("Select shapes." otherwise), stores
// LEDCurveParameters and runs LEDMode 0.
void RunLEDCurveMethod(int32_t curveMethod, int32_t contourDirection, int32_t contourSteps, double spacing,
                       double rowDistance, double gap, int32_t corner, int32_t offsetSteps, double offsetDistance,
                       bool offsetReverse);

// The fills: needs a selection ("Select shapes." otherwise), stores
// LEDFillParameters and runs LEDMode 1. The shape fill (fill type 4) first
// takes its pattern's centre, in millimetres: the selection's rotation
// centre, or with useRotationCenter false a click in the drawing after
// "Set master-shape position."; Esc, a click outside the selection's box
// ("Set master-shape position INSIDE shape area.") or a host failure leave
// no centre, and the fill places nothing.
void RunLEDFill(int32_t fillType, bool autoMatch, int32_t islandCorner, double spacing, double rowDistance, double gap,
                double matrixAngle, double shiftAngle, int32_t shapeFillMethod, bool useRotationCenter, double starRays,
                int32_t randomMethod, int32_t randomCount);

}  // namespace zelk
