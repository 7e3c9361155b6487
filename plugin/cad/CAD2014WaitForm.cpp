#include "plugin/cad/CAD2014WaitForm.h"

#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include "platform/host/HostShapeRange.h"
#include "plugin/cad/CAD2014ForceFilletForm.h"
#include "plugin/cad/CAD2014Form.h"
#include "plugin/cad/CAD2014NodeOps.h"
#include "plugin/cad/CAD2014NodesForm.h"
#include "plugin/cad/CAD2014PathOps.h"
#include "plugin/cad/CAD2015NodeExtensionForm.h"
#include "plugin/cad/CAD2018CreateDimentionsForm.h"
#include "plugin/cad/CAD2018SandwichGroupForm.h"
#include "plugin/cad/CAD2019SetCurveDirectionForm.h"
#include "plugin/cad/CAD2020FlangeForm.h"
#include "plugin/cad/Fillet2014Form.h"
#include "plugin/cad/HotWireForm.h"
#include "plugin/cad/RouteOptimizerForm.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/measure/VolumeCalculator2018Form.h"
#include "plugin/panels/FingerJointForm.h"
#include "plugin/panels/FingerJointShapeForm.h"

namespace zelk {

uint8_t CADOperationIndex = 0;

namespace {

// How an operation runs: at once, or inside the wait window.
enum class CADRun { Direct, Wait };

struct TCADOperation {
  void (*Run)();
  CADRun How;
};

// The operations by number; the palette's buttons carry these numbers.
constexpr TCADOperation kCADOperations[34] = {
    {CADCutFromCurve, CADRun::Wait},               // 0
    {CADBreakToEqualParts, CADRun::Wait},          // 1
    {CADDeleteSegment, CADRun::Direct},            // 2
    {CADExtractSegment, CADRun::Direct},           // 3
    {CADDuplicatePath, CADRun::Direct},            // 4
    {CADDeletePath, CADRun::Direct},               // 5
    {CADExtractPath, CADRun::Direct},              // 6
    {CADShowHoles, CADRun::Wait},                  // 7
    {[] { ShowNodesDialog(0); }, CADRun::Direct},  // 8 two points information
    {CADMakeTangent, CADRun::Direct},              // 9
    {CADMakePerpendicular, CADRun::Direct},        // 10
    {CADMakeBisector, CADRun::Direct},             // 11
    {CADConnectTwoPoints, CADRun::Direct},         // 12
    {[] { ShowNodesDialog(1); }, CADRun::Direct},  // 13 move point
    {CADIsometricLeft, CADRun::Wait},              // 14
    {CADIsometricTop, CADRun::Wait},               // 15
    {CADIsometricRight, CADRun::Wait},             // 16
    {CADPickAngle, CADRun::Direct},                // 17
    {CADMirror, CADRun::Direct},                   // 18
    {CADBreakApart, CADRun::Wait},                 // 19
    {RunForceFillet, CADRun::Direct},              // 20
    {RunFilletCurve, CADRun::Direct},              // 21
    {RunNodeExtension, CADRun::Direct},            // 22
    {RunFoamCutting, CADRun::Direct},              // 23
    {CADSetFirstPoint, CADRun::Wait},              // 24
    {CADChangeCurveDirection, CADRun::Wait},       // 25
    {RunRouteOptimizer, CADRun::Direct},           // 26
    {RunFingerJointBox, CADRun::Direct},           // 27
    {RunFingerJointShape, CADRun::Direct},         // 28
    {RunCreateDimensions, CADRun::Direct},         // 29
    {RunVolumeCalculator, CADRun::Direct},         // 30
    {CADSandwichGroup, CADRun::Direct},            // 31
    {RunSetCurveDirection, CADRun::Direct},        // 32
    {RunFlange, CADRun::Direct},                   // 33
};

// The palette's two flags: open is set when the palette is made and
// cleared when it closes; created stays set once it was made.
struct TCADPaletteFlags {
  bool Open = false;
  bool Created = false;
};

TCADPaletteFlags& PaletteFlags() { return PluginSessionValue<TCADPaletteFlags>(); }

// One isometric view: the selection scaled to the cube's face, skewed by
// (skewX, skewY) and rotated by rotation degrees about its rotation centre.
void CADIsometric(const char* group, double skewX, double skewY, double rotation) {
  constexpr double K = 0.8165;
  // The cosine of 30 degrees as the views have always been drawn, with pi
  // taken as 3.14159: drawings made before must come out the same.
  const double C = std::cos(30 * 3.14159 / 180);
  if (!CheckSelection()) return;
  EditProtocol edit(group, HostRefPoint::Center, false);
  // A host failure keeps the steps done so far in the one undo step and
  // is told; the document's unit and reference point are put back.
  RunOrReport([&] {
    const HostShapeRangeRef range = HostSelectionRange(HostApp);
    double w = 0, h = 0;
    HostRangeGetSize(range, w, h);
    HostRangeSetSize(range, w * K, h * C * K);
    HostRangeOp37(range, skewX, skewY);
    const double cx = HostRangeGetValue49(range), cy = HostRangeGetValue51(range);
    HostRangeRotateAbout(range, rotation, cx, cy);
  });
  edit.Close();
}

}  // namespace

void CADIsometricLeft() { CADIsometric("Isometric Left", 30, 0, -30); }
void CADIsometricTop() { CADIsometric("Isometric Top", -30, 0, -30); }
void CADIsometricRight() { CADIsometric("Isometric Right", -30, 0, 30); }

TCAD2014WaitFm::TCAD2014WaitFm(TComponent* owner) : TForm(owner) {
  MakeWaitWindow(*this, "CAD2014WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TCAD2014WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "CAD tools", false);
}

void TCAD2014WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  if (std::exchange(started_, true)) return;  // a box shown meanwhile activates the window again
  // The window no longer stays on top: the operation's boxes come in front.
  SetFormStyle(TFormStyle::fsNormal);
  const uint8_t index = CADOperationIndex;
  if (index >= std::size(kCADOperations) || kCADOperations[index].How != CADRun::Wait) return;
  try {
    kCADOperations[index].Run();
  } catch (const std::bad_alloc&) {
    Failed = true;
    Failure = kOutOfMemoryReason;
  } catch (const std::exception& e) {
    Failed = true;
    Failure = e.what();
  }
}

void TCAD2014WaitFm::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  Close();
}

void RunCADOperation(int32_t Operation) {
  CADOperationIndex = static_cast<uint8_t>(static_cast<uint32_t>(Operation) & 0xFF);
  const uint8_t index = CADOperationIndex;
  if (index < std::size(kCADOperations)) {
    const TCADOperation& op = kCADOperations[index];
    if (op.How == CADRun::Direct) {
      op.Run();
      return;
    }
  }
  bool failed = false;
  std::string failure;
  {
    TCAD2014WaitFm wait;
    ScaleFormToFactor(&wait);
    wait.ShowModal();
    failed = wait.Failed;
    failure = wait.Failure;
  }
  // Told once the window is gone, so that the box is not hidden behind it.
  if (failed) ReportUnableToProceed(failure);
}

void RunCADTools(int32_t Argument) {
  if (Argument >= 0) {
    RunCADOperation(Argument);
    return;
  }
  TCADPaletteFlags& flags = PaletteFlags();
  if (flags.Open) return;
  TCAD2014Fm& palette = KeptToolWindow<TCAD2014Fm>([&](TCAD2014Fm& f) {
    PrepareDialog(f, "CAD tools", {.restore = false});
    flags.Open = true;
    flags.Created = true;
  });
  palette.Show();
}

void CADPaletteClosed() { PaletteFlags().Open = false; }

}  // namespace zelk
