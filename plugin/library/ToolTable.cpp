// The tool table: one row per tool number, with the tool's name, whether it
// takes the caller's argument, whether the document-scale warning comes
// first, and its launcher. A tool is added by building it in its
// subsystem's folder and naming its launcher in its row; until then the row
// has no launcher and the tool answers that it is not available. Tools that
// share a launcher (the cost calculator, the CAD tools, the search) have a
// row each. The comment after a row names the launcher still to come.

#include "plugin/library/ToolTable.h"

#include "plugin/cad/BoundBox2014Form.h"
#include "plugin/cad/BridgeForm.h"
#include "plugin/cad/CAD2014WaitForm.h"
#include "plugin/cad/ConnectOpenedPaths2014Form.h"
#include "plugin/cad/Fillet2014Form.h"
#include "plugin/cad/HotWireForm.h"
#include "plugin/cad/ReduceNodes2014Form.h"
#include "plugin/cad/RouteOptimizerForm.h"
#include "plugin/cad/SliceForm.h"
#include "plugin/cad/SmartDivide2014Form.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/ZelkAboutForm.h"
#include "plugin/cutting/CleanMainForm.h"
#include "plugin/cutting/ContourCutting2014Form.h"
#include "plugin/cutting/CropMarks2014Form.h"
#include "plugin/cutting/DXFForm.h"
#include "plugin/cutting/PlotForm.h"
#include "plugin/effects/Draft2014Form.h"
#include "plugin/effects/Effects2014Form.h"
#include "plugin/effects/GridForm.h"
#include "plugin/effects/LapshaForm.h"
#include "plugin/measure/AlignForm.h"
#include "plugin/measure/Area2014Form.h"
#include "plugin/measure/Cost2014Form.h"
#include "plugin/measure/CurveDuplicates2018Form.h"
#include "plugin/measure/CurveIntersections2014Form.h"
#include "plugin/measure/Perimeter2014Form.h"
#include "plugin/measure/ReferenceScaleForm.h"
#include "plugin/measure/RemoveDuplicatedEdges2Form.h"
#include "plugin/measure/ReplaceForm.h"
#include "plugin/measure/Search2015Form.h"
#include "plugin/measure/SeparateCurve2014Form.h"
#include "plugin/measure/SetSize2014Form.h"
#include "plugin/measure/Time2014Form.h"
#include "plugin/measure/VolumeCalculator2018Form.h"
#include "plugin/nesting/BinForm.h"
#include "plugin/nesting/MultForm.h"
#include "plugin/nesting/Nesting2014Form.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/DoorPanels2020Form.h"
#include "plugin/panels/FingerJointForm.h"
#include "plugin/panels/FingerJointShapeForm.h"
#include "plugin/signs/EdgeRoll2Form.h"
#include "plugin/signs/Eyelets2014Form.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {
namespace {

// Maps tool numbers to launchers by position: a row's index is its tool number, so inserting or
// moving a row renumbers the tools after it, and the numbers in the row comments are only an aid.
// Both exported functions pass this table to PluginEntry with the tool number and an argument. A
// launcher receives that argument alone, not the tool number, so rows sharing a launcher look
// alike to it. Rows marked takesArg hand the argument on; the others drop it in a small lambda.
// Launchers that already have the matching signature, such as RunSearch and RunEffects, are named
// directly. Flags left out of a row keep their defaults.
constexpr ToolTable kTools = {{
    /* 0 */ {
        .caption = "Nesting", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunNesting(arg); }},
    /* 1 */ {.caption = "Cut/plot", .warnsOnScale = true, .launch = [](int32_t) { RunCutPlot(); }},
    /* 2 */ {.caption = "Perimeter", .warnsOnScale = true, .launch = [](int32_t) { RunPerimeter(); }},
    /* 3 */ {.caption = "Area", .warnsOnScale = true, .launch = [](int32_t) { RunArea(); }},
    /* 4 */
    {.caption = "Cost calculator", .warnsOnScale = true, .launch = [](int32_t) { RunCostCalculator(false, nullptr); }},
    /* 5 */ {.caption = "Time calculator", .warnsOnScale = true, .launch = [](int32_t) { RunTimeCalculator(); }},
    /* 6 */ {.caption = "Weeding lines", .warnsOnScale = true, .launch = [](int32_t) { RunWeedingLines(); }},
    /* 7 */ {.caption = "Multiply", .warnsOnScale = true, .launch = [](int32_t) { RunMultiply(); }},
    /* 8 */ {.caption = "About", .launch = [](int32_t) { RunAbout(); }},
    /* 9 */
    {.caption = "Cost calculator", .warnsOnScale = true, .launch = [](int32_t) { RunCostCalculator(false, nullptr); }},
    /* 10 */
    {.caption = "Rectangle nesting",
     .takesArg = true,
     .warnsOnScale = true,
     .launch = [](int32_t n) { RunRectNesting(n); }},
    /* 11 */ {.caption = "LED", .warnsOnScale = true, .launch = [](int32_t) { RunLED(); }},
    /* 12 */ {.caption = "Neon", .warnsOnScale = true, .launch = [](int32_t) { RunNeon(); }},
    /* 13 */ {.caption = "Create draft", .warnsOnScale = true, .launch = [](int32_t) { RunCreateDraft(); }},
    /* 14 */ {.caption = "Make center line", .warnsOnScale = true, .launch = [](int32_t) { RunMakeCenterLine(); }},
    /* 15 */ {.caption = "Smart divider", .launch = [](int32_t) { RunSmartDivider(); }},
    /* 16 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 17 */ {.caption = "Connect open paths", .launch = [](int32_t) { RunConnectOpenPaths(); }},
    /* 18 */ {.caption = "Fillet curve", .warnsOnScale = true, .launch = [](int32_t) { RunFilletCurve(); }},
    /* 19 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 20 */ {.caption = "Show intersection", .launch = [](int32_t) { RunShowIntersection(); }},
    /* 21 */ {.caption = "Find duplicates", .launch = [](int32_t) { RunFindDuplicates(); }},
    /* 22 */ {.caption = "Search", .takesArg = true, .warnsOnScale = true, .launch = RunSearch},
    /* 23 */ {.caption = "Search", .takesArg = true, .warnsOnScale = true, .launch = RunSearch},
    /* 24 */ {.caption = "Create cassette", .warnsOnScale = true, .launch = [](int32_t) { RunCreateCassette(); }},
    /* 25 */ {.caption = "Create lines", .warnsOnScale = true, .launch = [](int32_t) { RunCreateLines(); }},
    /* 26 */ {.caption = "Create grid", .warnsOnScale = true, .launch = [](int32_t) { RunCreateGrid(); }},
    /* 27 */
    {.caption = "Create simple cropmarks", .warnsOnScale = true, .launch = [](int32_t) { RunCreateSimpleCropmarks(); }},
    /* 28 */ {.caption = "Reduce nodes", .launch = [](int32_t) { RunReduceNodes(); }},
    /* 29 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 30 */ {.caption = "Search", .takesArg = true, .warnsOnScale = true, .launch = RunSearch},
    /* 31 */ {.caption = "Effects", .takesArg = true, .warnsOnScale = true, .launch = RunEffects},
    /* 32 */ {.caption = "Edge roll", .warnsOnScale = true, .launch = [](int32_t) { RunEdgeRoll(); }},
    /* 33 */
    {.caption = "Create contour cutting", .warnsOnScale = true, .launch = [](int32_t) { RunCreateContourCutting(); }},
    /* 34 */ {.caption = "Separate curve", .warnsOnScale = true, .launch = [](int32_t) { RunSeparateCurve(); }},
    /* 35 */ {.caption = "Remove duplicate edges", .launch = [](int32_t) { RunRemoveDuplicateEdges(); }},
    /* 36 */ {.caption = "Slice shape", .warnsOnScale = true, .launch = [](int32_t) { RunSliceShape(); }},
    /* 37 */ {.caption = "Eyelets", .warnsOnScale = true, .launch = [](int32_t) { RunEyelets(); }},
    /* 38 */ {.caption = "Create carrier", .warnsOnScale = true, .launch = [](int32_t) { RunCreateCarrier(); }},
    /* 39 */ {.caption = "Align", .warnsOnScale = true, .launch = [](int32_t) { RunAlign(); }},
    /* 40 */ {.caption = "Search", .takesArg = true, .warnsOnScale = true, .launch = RunSearch},
    /* 41 */ {.caption = "Set size", .warnsOnScale = true, .launch = [](int32_t) { RunSetSize(); }},
    /* 42 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 43 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 44 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 45 */
    {.caption = "CAD tools", .takesArg = true, .warnsOnScale = true, .launch = [](int32_t arg) { RunCADTools(arg); }},
    /* 46 */ {.caption = "DXF export", .warnsOnScale = true, .launch = [](int32_t) { RunDXFExport(); }},
    /* 47 */ {.caption = "Replace", .warnsOnScale = true, .launch = [](int32_t) { RunReplace(); }},
    /* 48 */ {.caption = "Reference scale", .warnsOnScale = true, .launch = [](int32_t) { RunReferenceScale(); }},
    /* 49 */ {.caption = "Create links", .warnsOnScale = true, .launch = [](int32_t) { RunCreateLinks(); }},
    /* 50 */ {.caption = "Variables", .warnsOnScale = true, .launch = [](int32_t) { RunVariables(); }},
    /* 51 */ {.caption = "Hotwire cutting", .launch = [](int32_t) { RunFoamCutting(); }},
    /* 52 */ {.caption = "Route optimizer", .launch = [](int32_t) { RunRouteOptimizer(); }},
    /* 53 */ {.caption = "Finger joint box", .launch = [](int32_t) { RunFingerJointBox(); }},
    /* 54 */ {.caption = "Finger joint shape", .launch = [](int32_t) { RunFingerJointShape(); }},
    /* 55 */ {.caption = "Volume calculator", .launch = [](int32_t) { RunVolumeCalculator(); }},
    /* 56 */ {.caption = "Door panels", .launch = [](int32_t) { RunDoorPanels(); }},
}};

}  // namespace

// The table is private to this source, and this is its way out. The reference stays valid for as
// long as the plug-in is loaded, since the table is a constant with static storage; being
// constexpr, it is also ready before any dynamic initialization, so a caller need not mind the
// order of start-up. Callers share the one table and cannot change it. For example, tool 26
// belongs to the row that calls RunCreateGrid and ignores the argument, while tool 31 with
// argument 11 belongs to the row whose launcher, RunEffects, takes the 11. ZelkR6 has no argument
// to give and passes -1.
const ToolTable& PluginTools() { return kTools; }

}  // namespace zelk
