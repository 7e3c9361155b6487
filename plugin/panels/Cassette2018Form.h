#pragma once
// The cassette tool: the flat blank of a sheet-metal facade cassette (a
// face, a first pass of walls folded off its edges and a second pass of
// return flanges folded off the walls), drawn by one of sixteen methods from
// one process-wide parameter set, shown in a preview, kept as named presets
// and written into the document on OK.
//
// The parameter set is filled from the dialog (ReadCassetteParameters) or
// from built-in values (SetCassetteDefaults) before every build; every
// builder reads it and takes no arguments. A builder appends points to the
// two lists ContourNodes (the cut contour) and FoldLines (two points a fold
// line), turns them into shapes of CassetteShapes and shows those in the
// dialog's preview.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkNumericEdit.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"

namespace zelk {

// The tool's settings: the presets (one section each, shared with the
// classic dialog) and the tool's own state.
inline constexpr const char* kCassetteProfilesFile = "C:\\Zelk\\Zelk6\\ini\\TCassette\\Profiles.ini";
inline constexpr const char* kCassetteConfigFile = "C:\\Zelk\\Zelk6\\ini\\TCassette\\Config.ini";

// The methods, in the order of the dialog's list.
enum TCassetteMethod : int32_t {
  cmGrid = 0,
  cmClassic,
  cmHoleOnEdge,
  cmHoleOnEdgeNonAsym,
  cmHoleOnEdgeV2,
  cmClassic3Tools,
  cmFacadeOverlapClassic,
  cmFacadeOverlapHoleOnEdge,
  cmFacadeMounts,
  cmFacadeMounts2,
  cmFacadeTriangle,
  cmFacadeOverlap2,
  cmFacadeOverlapDouble,
  cmFacadeOverlap3,
  cmFacadeTCorner,
  cmCustomShape,
  kCassetteMethodCount
};

// Every input of a build, named as the dialog control that feeds it.
// Lengths in millimetres; DZA in degrees; the three pass angles in radians;
// combo choices as 0-based indices. Derived values at the end: the flat
// blank's grid, origin at its lower left corner, Y upwards.
struct TCassetteParameters {
  int32_t MethodIndex = 0;
  double PW = 0, PW2 = 0, PH = 0;
  double PL = 0, PT = 0, PR = 0, PB = 0, PV = 0;
  double ZL = 0, ZR = 0, ZT = 0, ZB = 0, ZV = 0;
  double DOD = 0, DCW = 0;
  int32_t DOE = 0;
  double DZA = 0;
  bool D1Locks = false, D2Locks = false;
  double DLocksGap = 0;
  bool PassAngleLeftCB = false, PassAngleRightCB = false;
  double PassAngleLeft = 0, PassAngleRight = 0;
  bool PassAngleMPCB = false;
  double PassAngleMPAngle = 0, PassAngleMPWidth = 0;
  bool PW2MC = false;
  int32_t WMethod = 0;
  double WLY1 = 0, WLY2 = 0, WRY1 = 0, WRY2 = 0, WD = 0, WX = 0, WW = 0, WH = 0;
  int32_t NMethod = 0;
  double NLY1 = 0, NLY2 = 0, NRY1 = 0, NRY2 = 0, NLY3 = 0, NLY4 = 0, NRY3 = 0, NRY4 = 0;
  bool NLY3E = false, NLY4E = false, NRY3E = false, NRY4E = false;
  double NSR = 0, NSX = 0, NID = 0, NIY = 0, NIX = 0, NTW = 0, NTD = 0, NTLX = 0, NTRX = 0, NTY = 0;
  bool NTM = false;
  double NBExtra = 0;
  bool NCTE = false, NCCE = false;
  double NCTV = 0, NCCV1 = 0, NCCV2 = 0, NCCV3 = 0, NCCV4 = 0;
  bool NSCE = false;
  double NSCT = 0, NSCB = 0;
  bool Ushi_LT = false, Ushi_RT = false, Ushi_LB = false, Ushi_RB = false;
  int32_t PW2Style = 0;
  double PWTBL = 0, PWTBR = 0, PWTL = 0, PWTR = 0;

  double FlatWidth = 0, FlatHeight = 0;
  double X1 = 0, X2 = 0, X3 = 0, X4 = 0, X5 = 0;
  double Y1 = 0, Y2 = 0, Y3 = 0, Y4 = 0, Y5 = 0;
  double HalfAngleTan = 0, HalfAngleCot = 0;
};

// The list types of the cassette unit (the classic dialog and the DXF
// export have types of these names of their own).
namespace cassette {

// One point of a builder's list: reached by a line (_Type 0) or, as the
// second of two curve nodes (_Type 1), by a cubic whose end control is
// (xn, yn). Only a list's first colour is used.
struct TNode {
  double X = 0, Y = 0;
  double xn = 0, yn = 0;
  int32_t _Type = 0;
  int32_t ColorR = 0, ColorG = 0, ColorB = 0;
};

struct TArray {
  int32_t Count = 0;
  std::vector<TNode> Node;
};

}  // namespace cassette

class TCassette2018Fm;
class TPresetMenu;

// What the cassette tool keeps for the life of the plug-in: the parameter
// set, the two lists, the result sets, the last size the preview's label
// showed and the dialog while it is open.
struct TCassetteUnit {
  TCassetteParameters P;
  cassette::TArray ContourNodes;
  cassette::TArray FoldLines;
  std::unique_ptr<TZelkShapes> CassetteShapes = std::make_unique<TZelkShapes>();
  std::unique_ptr<TZelkShapes> CustomOutlineShapes = std::make_unique<TZelkShapes>();
  double LabelWidth = 0, LabelHeight = 0;
  std::string LabelSuffix;
  TCassette2018Fm* Form = nullptr;  // the dialog of the running tool
  bool OldVersionRequested = false;
};
TCassetteUnit& Cassette();

// The parameter set from the dialog's controls with the method's rules; Warn
// allows the second-pass message (Apply and OK).
void ReadCassetteParameters(TCassette2018Fm& form, bool Warn);
// The parameter set from built-in values for Method: no control is read and
// nothing is shown.
void SetCassetteDefaults(int32_t Method);
// FlatWidth .. Y5 from the sizes (HalfAngleTan and HalfAngleCot are left).
void CalculateCassetteGrid(TCassetteParameters& p);
// The method names of the dialog's list, in order.
const std::array<const char*, kCassetteMethodCount>& CassetteMethodNames();

// The builders' lists and what becomes of them.
void AddContourNode(int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y, int32_t _Type, double xn,
                    double yn);
void AddFoldLinePoint(int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y);
// Empties both lists and starts a new CassetteShapes: the first step of
// every method.
void StartCassetteBuild();
void ContourToShape();
void FoldLinesToShape();
// Shows Shapes in the dialog's preview (fitted with Fit), then its size.
void ShowShapesInPreview(const TZelkShapes& Shapes, bool Fit);
// The label "Shape size: W x H" with the unit's suffix at the preview's
// top left: the size of CassetteShapes, or the last one shown.
void DrawShapeSizeLabel();
// The label's text for a blank of width x height millimetres in the unit of
// ecUnits index unit (truncated to the unit's decimals); stores the values
// as the last size.
std::string CassetteSizeLabel(double width, double height, int unit);

// The builder of a method (0 .. 17): it replaces CassetteShapes and shows
// it. Null for a method without one (16 and 17 have none), which gives an
// empty set.
using TCassetteBuilder = void (*)();
TCassetteBuilder CassetteBuilderOf(int32_t method);

// Tool 24: checks for a document, shows the dialog, writes the blank on OK.
void RunCreateCassette();
// The classic dialog, opened by "Old version" after the dialog closed.
void ShowClassicCassetteTool();

class TCassette2018Fm : public TForm {
  ZELK_COMPONENT(TCassette2018Fm, TForm)
 public:
  explicit TCassette2018Fm(TComponent* owner = nullptr);
  ~TCassette2018Fm() override;

  TFormStyle ThisFormStyle = TFormStyle::fsNormal;

  // Left column: presets, the method list and the preview.
  TPanel* PanelMethod = nullptr;
  TPanel* P2 = nullptr;
  TComboBox* preset_CB = nullptr;
  TButton* ButtonProfilePopUp = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;  // "Save"
  TMenuItem* ProfileAdd = nullptr;
  TMenuItem* ProfileDelete = nullptr;
  TMenuItem* ProfileEdit = nullptr;
  TComboBox* Method = nullptr;
  TImageList* MethodsImageList = nullptr;
  TBevel* PreviewBevel = nullptr;
  TZelkPreviewImage* PreviewImage = nullptr;

  // Middle column: sizes and passes.
  TPanel* PanelOptions = nullptr;
  TGroupBox* SizeGB = nullptr;
  TImage* SizeImage = nullptr;
  TZelkSpinEdit *PW = nullptr, *PH = nullptr, *DCW = nullptr;
  TButton* Button3 = nullptr;  // "Get from document"
  TGroupBox* FirstPassGB = nullptr;
  TImage* FirstPassImage = nullptr;
  TZelkSpinEdit *PT = nullptr, *PB = nullptr, *PR = nullptr, *PL = nullptr, *PV = nullptr;
  TButton* PSetButton = nullptr;
  TGroupBox* OptionsGB = nullptr;
  TComboBox* ecUnits = nullptr;
  TGroupBox* SecondPassGB = nullptr;
  TImage* SecondPassImage = nullptr;
  TZelkSpinEdit *ZT = nullptr, *ZB = nullptr, *ZR = nullptr, *ZL = nullptr, *ZV = nullptr;
  TButton* ZSetButton = nullptr;

  // Right column: the feature tabs.
  TPanel* PanelAdvanced = nullptr;
  TPageControl* PageControl1 = nullptr;
  TTabSheet* AddKreplenieFasad = nullptr;  // "Facade mount"
  TTabSheet* AddVRust = nullptr;           // "Ears"
  TTabSheet* AddKreplenieStena = nullptr;  // "Mounts"
  TTabSheet* AddPW2 = nullptr;             // "Additional face"
  TTabSheet* AddLocksAndHoles = nullptr;   // "Locks"

  TGroupBox* FacadeAdvancedGB = nullptr;
  TComboBox* NMethod = nullptr;
  TPageControl* PageControl2 = nullptr;
  TTabSheet* FacadeMainPage = nullptr;
  TTabSheet* FacadeCustomPage = nullptr;
  TPanel* Panel40 = nullptr;
  TImage* Panel40Image = nullptr;
  TZelkSpinEdit *NLY1 = nullptr, *NLY2 = nullptr, *NRY1 = nullptr, *NRY2 = nullptr;
  TZelkSpinEdit *NLY3 = nullptr, *NLY4 = nullptr, *NRY3 = nullptr, *NRY4 = nullptr;
  TCheckBox *NLY3E = nullptr, *NLY4E = nullptr, *NRY3E = nullptr, *NRY4E = nullptr;
  TZelkSpinEdit *NSR = nullptr, *NSX = nullptr, *NID = nullptr, *NIY = nullptr, *NIX = nullptr;
  TZelkSpinEdit *NTW = nullptr, *NTD = nullptr, *NTLX = nullptr, *NTRX = nullptr, *NTY = nullptr;
  TCheckBox* NTM = nullptr;
  TZelkSpinEdit* NBExtra = nullptr;
  TPanel* Panel70 = nullptr;
  TImage* Panel70Image = nullptr;
  TZelkSpinEdit *NCTV = nullptr, *NCCV1 = nullptr, *NCCV2 = nullptr, *NCCV3 = nullptr, *NCCV4 = nullptr;
  TCheckBox *NCTE = nullptr, *NCCE = nullptr;
  TPanel* Panel71 = nullptr;
  TImage* Panel71Image = nullptr;
  TZelkSpinEdit *NSCT = nullptr, *NSCB = nullptr;
  TCheckBox* NSCE = nullptr;

  TCheckBox *Ushi_LT = nullptr, *Ushi_RT = nullptr, *Ushi_LB = nullptr, *Ushi_RB = nullptr;
  TImage* EarsImage = nullptr;

  TGroupBox* WallMountGB = nullptr;
  TComboBox* WMethod = nullptr;
  TPanel* WallMountPanel = nullptr;
  TImage* WallMountImage = nullptr;
  TZelkSpinEdit *WLY1 = nullptr, *WLY2 = nullptr, *WRY1 = nullptr, *WRY2 = nullptr;
  TZelkSpinEdit *WD = nullptr, *WX = nullptr, *WW = nullptr, *WH = nullptr;

  TGroupBox* PW2widthGB = nullptr;
  TZelkSpinEdit* PW2 = nullptr;
  TCheckBox* PW2MC = nullptr;
  TGroupBox* PW2StyleGB = nullptr;
  TComboBox* PW2Style = nullptr;
  TGroupBox* PWTcornerGB = nullptr;
  TZelkSpinEdit *PWTBL = nullptr, *PWTBR = nullptr, *PWTL = nullptr, *PWTR = nullptr;

  TGroupBox* HolesGB = nullptr;
  TZelkSpinEdit *DZA = nullptr, *DOD = nullptr;
  TComboBox* DOE = nullptr;
  TGroupBox* LocksGB = nullptr;
  TCheckBox *D1Locks = nullptr, *D2Locks = nullptr;
  TZelkSpinEdit* DLocksGap = nullptr;
  TGroupBox* PassAngleGB = nullptr;
  TLabel* PassAngleNote = nullptr;
  TCheckBox *PassAngleLeftCB = nullptr, *PassAngleRightCB = nullptr, *PassAngleMPCB = nullptr;
  TZelkSpinEdit *PassAngleLeft = nullptr, *PassAngleRight = nullptr;
  TZelkSpinEdit *PassAngleMPAngle = nullptr, *PassAngleMPWidth = nullptr;

  // Bottom row.
  TCheckBox* AutoCreateCheck = nullptr;
  TButton* Button1 = nullptr;  // "Old version"
  TButton* ButtonApply = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
  TZelkNumericEdit* Dummy = nullptr;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void MethodChange(TObject* sender);
  void MethodDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void MethodMeasureItem(TWinControl* control, int index, int& height);
  void preset_CBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void ButtonApplyClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void Button1Click(TObject* sender);
  void Button3Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void D2LocksClick(TObject* sender);
  void NCTEClick(TObject* sender);
  void NSCEClick(TObject* sender);
  void PSetButtonClick(TObject* sender);
  void ZSetButtonClick(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void preset_CBChange(TObject* sender);
  void ButtonProfilePopUpClick(TObject* sender);
  void N1Click(TObject* sender);
  void ProfileAddClick(TObject* sender);
  void ProfileDeleteClick(TObject* sender);
  void ProfileEditClick(TObject* sender);

  // The preset list from the preset file's sections ("New" when it has
  // none is the launcher's).
  void FillPresetList();
  // The preset list's menu over the preset file.
  std::unique_ptr<TPresetMenu> PresetMenu;
  // Restores the preset named in preset_CB and builds its preview.
  void LoadCassettePreset();
  // Stores the controls as the preset name (the selected one when empty).
  // False, after saying so, when the preset file could not be written.
  bool SaveCassettePreset(const std::string& name);
  // Takes the selected curve as the custom outline of method 15 and
  // rebuilds; "Select one curve with line segments." when it cannot be
  // taken.
  void TakeCustomOutline();

 private:
  void BuildLeftColumn();
  void BuildMiddleColumn();
  void BuildRightColumn();
  void BuildFacadeMountTab();
  void BuildBottomRow();
  void WireEvents();
};

}  // namespace zelk
