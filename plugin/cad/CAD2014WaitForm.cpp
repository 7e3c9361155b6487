#include "plugin/cad/CAD2014WaitForm.h"

#include "plugin/cad/CAD2014NodeOps.h"
#include "plugin/cad/CAD2014PathOps.h"
#include "plugin/cad/CAD2015NodeExtensionForm.h"
#include "plugin/cad/CAD2018CreateDimentionsForm.h"
#include "plugin/cad/CAD2018SandwichGroupForm.h"
#include "plugin/cad/CAD2019SetCurveDirectionForm.h"
#include "plugin/cad/CAD2020FlangeForm.h"
#include "plugin/cad/Fillet2014Form.h"
#include "plugin/cad/HotWireForm.h"
#include "plugin/cad/RouteOptimizerForm.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/measure/VolumeCalculator2018Form.h"
#include "plugin/panels/FingerJointForm.h"
#include "plugin/panels/FingerJointShapeForm.h"

namespace zelk {

void RunCADOperation(int32_t Operation) {
  switch (static_cast<uint8_t>(static_cast<uint32_t>(Operation) & 0xFF)) {
    case 0: CADCutFromCurve(); break;
    case 1: CADBreakToEqualParts(); break;
    case 2: CADDeleteSegment(); break;
    case 3: CADExtractSegment(); break;
    case 4: CADDuplicatePath(); break;
    case 5: CADDeletePath(); break;
    case 6: CADExtractPath(); break;
    case 7: CADShowHoles(); break;
    case 9: CADMakeTangent(); break;
    case 10: CADMakePerpendicular(); break;
    case 11: CADMakeBisector(); break;
    case 12: CADConnectTwoPoints(); break;
    case 18: CADMirror(); break;
    case 19: CADBreakApart(); break;
    case 21: RunFilletCurve(); break;
    case 22: RunNodeExtension(); break;
    case 23: RunFoamCutting(); break;
    case 24: CADSetFirstPoint(); break;
    case 25: CADChangeCurveDirection(); break;
    case 26: RunRouteOptimizer(); break;
    case 27: RunFingerJointBox(); break;
    case 28: RunFingerJointShape(); break;
    case 29: RunCreateDimensions(); break;
    case 30: RunVolumeCalculator(); break;
    case 31: CADSandwichGroup(); break;
    case 32: RunSetCurveDirection(); break;
    case 33: RunFlange(); break;
    default: ToolNotAvailable("CAD tools"); break;
  }
}

void RunCADTools(int32_t Argument) {
  if (Argument >= 0) {
    RunCADOperation(Argument);
    return;
  }
  ToolNotAvailable("CAD tools");
}

}  // namespace zelk
