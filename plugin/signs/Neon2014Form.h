#pragma once
// The neon tool (tool 12): its window, the parameter set every neon
// operation reads, how tubes are known in the document, the layouts (tubes
// laid into letters, letters filled with straight tubes), dividing tubes
// into pieces the glass allows, supports and doublebacks, and the tube
// editing tools (dark segments, connecting, converting, selecting by
// colour, measuring).
//
// A tube is a curve shape named "zelk12" (any name of at least 6
// characters starting so); a converted tube is named "zelkDONE". Every
// operation works in millimetres and, run on its own, makes one undo step;
// the nested forms run inside a caller's edit (the tube layout's). A host
// failure ends an operation with "Unable to proceed." and the host's
// reason; what was done until then stays, in the one undo step.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/cad/Fillet2014Records.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The parameter set, filled from the neon dialog before each operation.
// Lengths in millimetres; integers are the inputs rounded.
struct TNeonParameters {
  int TubeD = 8;                           // tube diameter: tubes' outline width, supports' cross, doublebacks' width
  int TubeSepLen = 50;                     // gap between the ends of divided tubes
  bool AutoSeparate = false;               // divide every new tube
  int SupportDistance = 500;               // spacing of automatic supports
  int TubeMaxLen = 1500;                   // longest piece of the automatic division
  int TubeMinLen = 100;                    // shortest piece of the division
  int ThreshAngle = 150;                   // read with the others; no operation uses it
  int BackLen = 80;                        // length of a doubleback mark
  bool CreateBack = false;                 // doubleback marks on every new tube
  double Clearence = 0;                    // gap from the letter outline to the outer tube, or the fill's inset
  int TubeCount = 1;                       // tube runs across a stroke
  int TubeDistance = 50;                   // gap between rings; the fill's line spacing
  double TubeRoundD = 5;                   // fillet size of rounded tube corners
  bool RoundCorner = false;                // round the corners of every new tube
  double TubeSupportD = 5;                 // diameter of a support's hole
  int ColorR = 0, ColorG = 0, ColorB = 0;  // outline colour of new tubes
  bool KeepColor = true;                   // new tubes keep the colour the host gives them
  double TubeAngle = 0;                    // line angle of the neon fill, degrees
};
extern TNeonParameters NeonParameters;

inline constexpr const char* kTubeName = "zelk12";
inline constexpr const char* kConvertedTubeName = "zelkDONE";
// Whether a shape's name marks it as a tube: at least 6 characters, the
// first 6 exactly "zelk12".
bool IsTubeName(const std::string& name);

// The shapes selected for the tube layout, items counted from 1 (item 0
// holds nothing), each with the tubes built for it so far (1..TubeCount).
// (Other tools have records of these names with other fields: these live
// apart.)
namespace neon {
struct TShapeSingleSelection {
  HostShapeRef Original;
  int TubeCount = 0;
  std::vector<HostShapeRef> Tube;
};
struct TShapeSelection {
  int Count = 0;
  std::vector<TShapeSingleSelection> Shape;
};
}  // namespace neon

// A one-step contour of the shape at the offset (direction 0: inside).
HostEffectRef CreateContourEffect(const HostShapeRef& shape, int direction, double offset);
// The shape's outline as a closed object of its own; a host of version 13
// does not take the shape away itself, so it is deleted then.
void ConvertOutlineToObject(const HostShapeRef& shape, HostShapeRef& object);
// The target outline takes the settings of the source outline.
void CopyOutlineFrom(const HostOutlineRef& target, const HostOutlineRef& source);

// The tube the last nested division made (read by the tube layout).
extern HostShapeRef LastTube;

// Divides a tube. Click mode (false, false): the user clicks the tube and
// it gets one gap there. Automatic nested mode (true, true): the first
// selected shape is cut into pieces of at most TubeMaxLen, inside the
// caller's edit; the result is kept in LastTube.
void DivideTube(bool UseSelection, bool Nested);
// The automatic division of every selected curve, one undo step.
void DivideTubesAuto();

// A support centred at (x, y): a hole circle of TubeSupportD with a cross
// of 4 TubeD over it, a black 1 mm outline.
void MakeTubeSupport(double x, double y);
// A support where the user clicks a curve (snapped onto it).
void MakeSupportAtPoint();
// Supports SupportDistance apart along every sub-path of the selected
// curves, centred on each.
void MakeSupportsAuto();
// A black band of BackLen x 2 TubeD from (x, y) in the direction of angle
// (radians), directly behind the tube.
void AddDoublebackMark(const HostShapeRef& tube, double angle, double y, double x);
// Doubleback marks at both ends of every open sub-path of the selected
// curves; nested: inside the caller's edit, without checks.
void CreateDoubleback(bool Nested);

// The tube editing tools, each run on its own.
void MakeDarkSegment();
void ConnectTubes();
void ConvertTubesToCurves();
void SelectTubesByColor();
void ShowTubeParameters();

// Lays tubes into every selected curve: TubeCount div 2 rings inside the
// outline (the first at Clearence, or a copy of the outline when it is 0,
// each further one TubeDistance inside the one before, until a contour
// vanishes) and, for an odd count, the centre line of the region inside
// the innermost ring. Every tube is styled as the parameters say, then
// rounded, divided and marked with doublebacks when asked. Shapes that
// are no curves leave the selection and get nothing. One undo step
// "VELMO"; a host failure that is not one tube's own takes the run back
// and is told ("Unable to proceed." and why).
void BuildNeonTubes();
// Fills every selected shape with straight tubes TubeDistance apart (at
// least 1 mm, which stays in the parameters) at angle degrees, clipped to
// the shape or to its Clearence inset. The fill consumes copies: the
// selected shapes stay. A host failure takes the whole run back: "Bad
// parameters." and the host's reason.
void BuildNeonFill(double angle);

// The diameters of nnTubeD's items, millimetres.
inline constexpr int kNeonTubeDiameters[9] = {8, 9, 10, 12, 13, 15, 18, 20, 22};
// The glass colours of nnColor's items 1..17 (item 0 keeps the host's).
struct TNeonGlassColor {
  const char* Name;
  uint8_t R, G, B;
};
extern const TNeonGlassColor kNeonGlassColors[18];

// The neon window: a tool window made once and kept. Its "Neon" page lays
// tubes out ("Apply"), its "Tools" page runs the tube tools, its "Options"
// page holds the production settings.
class TNeon2014Fm : public TForm {
  ZELK_COMPONENT(TNeon2014Fm, TForm)
 public:
  explicit TNeon2014Fm(TComponent* owner = nullptr);

  TPageControl* PageControl1;
  TTabSheet* TabSheet1;  // "Neon"
  TComboBox* NeonMethodCB;
  TLabel* Label1;
  TComboBox* nnColor;
  TLabel* Label2;
  TComboBox* nnTubeD;
  TLabel* Label3;
  TZelkSpinEdit* nnClearence;
  TLabel* Label4;
  TZelkSpinEdit* nnTubeCount;
  TLabel* Label5;
  TZelkSpinEdit* nnTubeDistance;
  TLabel* Label6;
  TZelkSpinEdit* nnTubeAngle;
  TBitBtn* ButtonPickAngle;
  TCheckBox* nnCreateBack;
  TCheckBox* nnRoundCorner;
  TCheckBox* nnAutoSeparate;
  TButton* ButtonAssignShape;
  TTabSheet* TabSheet2;  // "Tools"
  TGroupBox* GroupBox1;
  TButton* Button1;  // "Fillet curve"
  TButton* Button2;  // the tube tools, their command in the tag (3..12)
  TButton* Button3;
  TButton* Button4;
  TButton* Button5;
  TButton* Button6;
  TButton* Button7;
  TButton* Button8;
  TButton* Button9;
  TButton* Button10;
  TButton* Button11;
  TTabSheet* TabSheet3;  // "Options"
  TLabel* Label7;
  TZelkSpinEdit* nnBackLen;
  TLabel* Label8;
  TZelkSpinEdit* nnTubeSepLen;
  TLabel* Label9;
  TZelkSpinEdit* nnThreshAngle;
  TLabel* Label10;
  TZelkSpinEdit* nnSupportDistance;
  TLabel* Label11;
  TZelkSpinEdit* nnTubeMaxLen;
  TLabel* Label12;
  TZelkSpinEdit* nnTubeMinLen;
  TLabel* Label13;
  TZelkSpinEdit* nnTubeSupportD;
  TLabel* Label14;
  TZelkSpinEdit* nnTubeRoundD;
  TLabel* Label15;
  TComboBox* enUnits;
  TButton* ButtonClose;
  TImageList* ButtonsImageList;
  TImageList* nnColorImageList;
  TImageList* NeonMethodCBImageList;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonAssignShapeClick(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
  void ButtonPickAngleClick(TObject* sender);
  void ButtonCloseClick(TObject* sender);
  void enUnitsChange(TObject* sender);
  void NeonMethodCBChange(TObject* sender);
  void NeonMethodCBDrawItem(TWinControl* control, int index, Bitmap& item, TOwnerDrawState state);
};

// The launcher of tool 12: the neon window, made on the first launch and
// kept; every launch restores its values, shows the "Neon" page and shows
// it.
void RunNeon();
// The neon window, or null before the first launch.
TNeon2014Fm* NeonWindow();
// Copies the window's values into NeonParameters.
void ReadNeonParameters();
// Runs one neon command: 3..12 (by the number's low byte) the tube tools
// directly; any other number the layout of that method (0 "Neon", 1
// "Contour neon", 2 "Neon fill") in the "Wait..." window.
void RunNeonCommand(int number);

// Shared by the neon units.
// An error box with the translated text.
void ShowNeonError(const char* text);
// The selected shapes of the active document in the host's order.
std::vector<HostShapeRef> SelectedShapes();
// The check of the tools that work on the selected curves: a selection
// ("Select shapes."), no groups in it ("Ungroup shapes."), nothing but
// curves ("Convert selection to curves."); false after the message.
bool CheckCurveSelection();
// The host's solid line style.
HostOutlineStyleRef SolidLineStyle();
// Whether the shape is a tube: a curve with a tube's name.
bool IsTube(const HostShapeRef& shape);

}  // namespace zelk
