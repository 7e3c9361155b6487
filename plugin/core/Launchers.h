#pragma once
// The launchers of the tools, one per tool of the dispatcher's table. Each
// lives in its tool's own unit; tools not built yet have a stand-in that
// tells the user so.

#include <cstdint>

namespace zelk {

class TForm;

void RunNesting(int32_t arg);
void RunCutPlot();
void RunPerimeter();
void RunArea();
void RunCostCalculator(bool append, TForm* listWindow);
void RunTimeCalculator();
void RunWeedingLines();
void RunMultiply();
void RunAbout();
void RunRectNesting(int32_t arg);
void RunLED();
void RunNeon();
void RunCreateDraft();
void RunMakeCenterLine();
void RunSmartDivider();
void RunCADTools(int32_t operation);
void RunConnectOpenPaths();
void RunFilletCurve();
void RunShowIntersection();
void RunFindDuplicates();
void RunSearch(int32_t action);
void RunCreateCassette();
void RunCreateLines();
void RunCreateGrid();
void RunCreateSimpleCropmarks();
void RunReduceNodes();
void RunEffects(int32_t effect);
void RunEdgeRoll();
void RunCreateContourCutting();
void RunSeparateCurve();
void RunRemoveDuplicateEdges();
void RunSliceShape();
void RunEyelets();
void RunCreateCarrier();
void RunAlign();
void RunSetSize();
void RunDXFExport();
void RunReplace();
void RunReferenceScale();
void RunCreateLinks();
void RunVariables();
void RunFoamCutting();
void RunRouteOptimizer();
void RunFingerJointBox();
void RunFingerJointShape();
void RunVolumeCalculator();
void RunDoorPanels();

// Tells the user that a tool is not part of this build.
void ToolNotAvailable(const char* toolName);

}  // namespace zelk
