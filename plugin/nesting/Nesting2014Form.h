#pragma once
// Tool 0, "Nesting": the dialog TNesting2014Fm that drives the nesting
// engine (Nesting2014Unit.h). The launcher collects the selected shapes;
// the dialog loads them into the engine when it is first activated, shows
// them where they lie, and nests them on Apply, as often as the search
// settings ask, keeping every result. The user steps through the results,
// picks the best by height, sets options per shape from a menu on the
// preview, and applies the result shown with OK, as one undo step
// "Nesting". An argument n > 0 runs preset n - 1 unattended: the dialog
// applies and closes by itself.
//
// Settings live in C:\Zelk\Zelk6\ini\TNesting2014Fm\:
//   config.ini  [Form] TakeColorFrom, ShowMessages and the preset box's choice
//   preset.ini  one section per preset: the controls of both tab pages
// The dialog and its presets are in Nesting2014Form.cpp, Apply, Stop and
// the results in Nesting2014FormRun.cpp with the launcher, the preview and
// the writing of a result to the document in Nesting2014Output.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/nesting/Nesting2014Unit.h"

namespace zelk {

class Bitmap;
class TZelkShapes;

// One stored result of Apply: the parameters of its run, every shape's
// placement and pre-rotation, and the sheets (their grids are not kept).
struct TNestRunResult {
  TLumraParameters P;
  std::vector<TNestPlacedShape> Place;
  std::vector<double> OptimalAngles;
  TBlock Block;
};

struct TNestingResults {
  int32_t Count = 0;
  std::vector<TNestRunResult> Results;
  int32_t Current = 0;  // the result shown
};

// One opening of the dialog: the engine's state, the shapes, the results
// and the dialog's own flags. The dialog owns it.
struct TNestingRun {
  TNestState Nest;
  std::unique_ptr<TZelkShapes> NestShapes;  // the collection of this opening
  TNestingResults NestResults;
  bool NestRunning = false;      // an Apply run is under way
  bool NestResultShown = false;  // the preview shows a result, not the shapes where they lie
  bool NestShapesLoaded = false;
  bool NestLoadTried = false;  // the first activation loaded (or failed to load) the shapes
  int32_t NestPresetArg = -1;  // the launcher's argument: > 0 runs preset n - 1 unattended
  bool NestShowMessages = true;
  uint64_t NestRunTime = 0;  // milliseconds of the last run
  bool NestMouseMoved = false;
  std::string NestPresetFile, NestConfigFile;
};

class TNesting2014Fm : public TForm {
  ZELK_COMPONENT(TNesting2014Fm, TForm)
 public:
  explicit TNesting2014Fm(TComponent* owner = nullptr);

  // The presets.
  TComboBox* preset_CB;   // owner-drawn: "Preset" and the name in bold
  TSpeedButton* Button1;  // opens PopupMenu1

  TPageControl* PageControl1;
  TTabSheet* TabMain;
  TTabSheet* TabLayout;

  // Main: "Sheet size".
  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* Media_Width;
  TLabel* Label2;
  TZelkSpinEdit* Media_Height;
  TCheckBox* Use_Paper_Size;
  TLabel* Label3;
  TZelkSpinEdit* Margin;
  TLabel* Label4;
  TZelkSpinEdit* Padding;
  // Main: "Nesting options".
  TGroupBox* GroupBox2;
  TLabel* Label5;
  TZelkSpinEdit* Distance;
  TCheckBox* Inside_Check;
  TLabel* Label6;
  TComboBox* Fitting_CB;
  TLabel* Label7;
  TComboBox* Rotate_90;
  TLabel* Label8;
  TComboBox* Approximation_CB;
  TLabel* Label9;
  TComboBox* Media_ByColor;
  TLabel* Label10;
  TComboBox* Origin_point;
  TLabel* Label11;
  TComboBox* Genetics_Check;
  TLabel* Label12;
  TZelkSpinEdit* Genetics_Time;
  TLabel* Label13;
  TZelkSpinEdit* Genetics_NestCount;

  // Layout: "Layout".
  TGroupBox* GroupBox3;
  TCheckBox* Media_OutLine;
  TLabel* Label14;
  TComboBox* Orientation_CB;
  TLabel* Label15;
  TComboBox* ecUnits;
  TLabel* Label16;
  TZelkSpinEdit* Orientation_distance;
  TCheckBox* BlockWindowsSize;
  TCheckBox* Group_Each_Block;
  TLabel* Label17;
  TComboBox* Horizontal_Origin;
  TCheckBox* Use_Last_As_Container;
  // Layout: "ZERO distance option (experimental)".
  TGroupBox* GroupBox4;
  TLabel* Label18;
  TZelkSpinEdit* DistanceTol;
  TLabel* Label19;
  TZelkSpinEdit* DistanceTolToProcess;

  TZelkPreviewImage* PreviewImage;
  TZelkSpinEdit* Dummy;  // hidden: takes the focus while the mouse is over the preview
  TProgressBar* ProgressBar1;
  TButton* ButtonStop;
  TButton* ButtonShowOriginal;
  TButton* ButtonNestingResultPrev;
  TButton* ButtonNestingResultNext;
  TButton* ButtonNestingResultBest;
  TButton* ButtonNestingResultClear;
  TButton* ButtonCancel;
  TButton* ButtonApply;
  TButton* ButtonOK;
  TTimer* Timer1;  // the unattended preset run

  TPopupMenu* PopupMenu1;
  TMenuItem* Profile1;
  TMenuItem* Addprofile1;
  TMenuItem* Deleteprofile1;
  TMenuItem* Editprofilename1;
  TMenuItem* Additional1;
  TMenuItem* ColorSource1;  // "Take color from"
  TMenuItem* TakeColorFrom0;
  TMenuItem* TakeColorFrom1;
  TMenuItem* TakeColorFrom2;
  TMenuItem* ShowMessages1;

  // Per shape; the item tags are the shape's option values.
  TPopupMenu* PopupMenu2;
  TMenuItem* N0001;
  TMenuItem* Approximation1;
  TMenuItem* N0010;
  TMenuItem* N0020;
  TMenuItem* N0030;
  TMenuItem* N0040;
  TMenuItem* FixAngle1;
  TMenuItem* N0100;
  TMenuItem* N0200;
  TMenuItem* N0300;
  TMenuItem* N0400;
  TMenuItem* N0500;
  TMenuItem* N0200All;
  TMenuItem* N1000;
  TMenuItem* Nestthiscolorlast1;

  TNestingRun Run;

  // Events of the dialog.
  void FormCreate(TObject* sender);
  // After PrepareDialog (the preset names are not translated): the presets,
  // the one chosen last with its values, the unit, the first page and the
  // preview of the shapes given.
  void LoadSettings();
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormCloseQuery(TObject* sender, bool& canClose);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void FormResize(TObject* sender);
  void ButtonApplyClick(TObject* sender);
  void ButtonStopClick(TObject* sender);
  void ButtonOKClick(TObject* sender);
  void ButtonShowOriginalClick(TObject* sender);
  void ButtonNestingResultPrevClick(TObject* sender);
  void ButtonNestingResultBestClick(TObject* sender);
  void ButtonNestingResultClearClick(TObject* sender);
  void Timer1Timer(TObject* sender);
  void preset_CBChange(TObject* sender);
  void preset_CBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
  void Addprofile1Click(TObject* sender);
  void Deleteprofile1Click(TObject* sender);
  void Editprofilename1Click(TObject* sender);
  void Button1Click(TObject* sender);
  void TakeColorFrom0Click(TObject* sender);
  void ShowMessages1Click(TObject* sender);
  void PopupMenu2Popup(TObject* sender);
  void N0001Click(TObject* sender);
  void N0200AllClick(TObject* sender);
  void Nestthiscolorlast1Click(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void Genetics_CheckChange(TObject* sender);
  void BlockWindowsSizeClick(TObject* sender);
  void Use_Paper_SizeClick(TObject* sender);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);

  // The preview: the shapes where they lie, or the result shown on its
  // sheets; recalculate fits the preview to its contents first.
  void FillPreviewImage(TZelkShapes& shapes, bool recalculate);
  // The used height and fill of every sheet and the run's time.
  void DrawNestStatus();

  // What the controls hold, as the engine reads them.
  TNestDialogValues DialogValues() const;
  // Shows stored result k (clamped to the results).
  void ShowNestResult(int32_t k);
  // The navigation buttons as the results allow.
  void UpdateResultButtons();
  // A message box of the dialog, shown only with "Show messages" on.
  void NestMessage(const std::string& text, unsigned flags);
  // The run stopped on a failure: text and the reason when messages are
  // shown; the run counts as failed either way.
  void NestFailure(const std::string& text, const std::string& reason);

 private:
  // The constructor's parts.
  void BuildMainPage();
  void BuildLayoutPage();
  void BuildRunControls();
  void BuildMenus();
  void ConnectEvents();
  // Applies the result shown (running Apply first when none is) and
  // closes; fromApply: called at the end of an unattended Apply.
  void ConfirmResult(bool fromApply);
  // The controls of both pages into the preset named name.
  void SavePreset(const std::string& name);
  // The preset box filled from the preset file's sections.
  void ReloadPresets();
  // The preview shape under the last click, for the per-shape menu.
  int32_t PickedShape() const;
};

// Tool 0: collects the selection and shows the dialog; an argument n > 0
// runs preset n - 1 unattended.
void RunNesting(int32_t argument);

// The text shown over a sheet: its used height in millimetres and inches
// and its fill in per cent, in the system's number format.
std::string NestSheetStatusText(int32_t used, double percent);

// Writes the result held in the engine's state to the document as one undo
// step "Nesting": every placed shape moved and turned onto its sheet, the
// sheet rectangles, the turn of the whole result, the groups per sheet;
// the result is selected. A host failure takes the step back and passes
// on; unit, reference point and optimisation are restored either way.
void ApplyNestResult(TNestState& S);

}  // namespace zelk
