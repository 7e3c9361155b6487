#include "plugin/cad/CAD2014WaitForm.h"

#include "plugin/cad/CAD2015NodeExtensionForm.h"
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
    case 21: RunFilletCurve(); break;
    case 22: RunNodeExtension(); break;
    case 23: RunFoamCutting(); break;
    case 26: RunRouteOptimizer(); break;
    case 27: RunFingerJointBox(); break;
    case 28: RunFingerJointShape(); break;
    case 30: RunVolumeCalculator(); break;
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
