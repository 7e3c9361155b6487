// Stand-ins for the launchers of tools that this build does not contain
// yet. A tool's own unit replaces its line here.

#include "platform/ui/Forms.h"
#include "plugin/core/Launchers.h"
#include "plugin/core/Translate.h"

namespace zelk {

// Answers launcher calls with a message box instead of a tool's work. Each Run function hands a
// fixed English name to ToolNotAvailable, which translates it, shows the box and returns. The
// launchers share no state and don't touch HostApp or the document themselves, so they need no
// earlier GetHostState and no particular order of calls. They return nothing, so a caller can't
// tell from the call that no tool ran.
void ToolNotAvailable(const char* toolName) {
  // Name and sentence are translated separately, so one sentence serves every tool; untranslated,
  // "Nesting" gives "Nesting: not available in this build."
  MessageBox(TranslateText(toolName) + ": " + TranslateText("not available in this build."), "Zelk 6",
             MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_TASKMODAL);
}

// The signature must match Launchers.h. A tool's own definition can't coexist with its line here:
// the linker would find the function twice.
void RunNesting(int32_t) { ToolNotAvailable("Nesting"); }
void RunPerimeter() { ToolNotAvailable("Perimeter"); }
void RunArea() { ToolNotAvailable("Area"); }
// Both parameters are unnamed because they are ignored; listWindow is never dereferenced, so null
// does no harm here.
void RunCostCalculator(bool, TForm*) { ToolNotAvailable("Cost calculator"); }
void RunTimeCalculator() { ToolNotAvailable("Time calculator"); }
void RunWeedingLines() { ToolNotAvailable("Weeding lines"); }
void RunMultiply() { ToolNotAvailable("Multiply"); }
void RunRectNesting(int32_t) { ToolNotAvailable("Rectangle nesting"); }
void RunLED() { ToolNotAvailable("LED"); }
void RunNeon() { ToolNotAvailable("Neon"); }
void RunCreateDraft() { ToolNotAvailable("Create draft"); }
void RunMakeCenterLine() { ToolNotAvailable("Make center line"); }
void RunSmartDivider() { ToolNotAvailable("Smart divider"); }
// Every operation value leads to the same message.
void RunCADTools(int32_t) { ToolNotAvailable("CAD tools"); }
void RunConnectOpenPaths() { ToolNotAvailable("Connect open paths"); }
void RunFilletCurve() { ToolNotAvailable("Fillet curve"); }
void RunShowIntersection() { ToolNotAvailable("Show intersection"); }
void RunFindDuplicates() { ToolNotAvailable("Find duplicates"); }
void RunSearch(int32_t) { ToolNotAvailable("Search"); }
void RunCreateCassette() { ToolNotAvailable("Create cassette"); }
void RunCreateLines() { ToolNotAvailable("Create lines"); }
void RunCreateGrid() { ToolNotAvailable("Create grid"); }
void RunCreateSimpleCropmarks() { ToolNotAvailable("Create simple cropmarks"); }
void RunReduceNodes() { ToolNotAvailable("Reduce nodes"); }
void RunEffects(int32_t) { ToolNotAvailable("Effects"); }
void RunEdgeRoll() { ToolNotAvailable("Edge roll"); }
void RunCreateContourCutting() { ToolNotAvailable("Create contour cutting"); }
void RunSeparateCurve() { ToolNotAvailable("Separate curve"); }
void RunRemoveDuplicateEdges() { ToolNotAvailable("Remove duplicate edges"); }
void RunSliceShape() { ToolNotAvailable("Slice shape"); }
void RunEyelets() { ToolNotAvailable("Eyelets"); }
void RunCreateCarrier() { ToolNotAvailable("Create carrier"); }
void RunAlign() { ToolNotAvailable("Align"); }
void RunSetSize() { ToolNotAvailable("Set size"); }
void RunDXFExport() { ToolNotAvailable("DXF export"); }
void RunReplace() { ToolNotAvailable("Replace"); }
void RunReferenceScale() { ToolNotAvailable("Reference scale"); }
void RunCreateLinks() { ToolNotAvailable("Create links"); }
void RunVariables() { ToolNotAvailable("Variables"); }
// The user reads "Hotwire cutting", not the function's name; the text passed here is what gets
// translated.
void RunFoamCutting() { ToolNotAvailable("Hotwire cutting"); }
void RunRouteOptimizer() { ToolNotAvailable("Route optimizer"); }
void RunFingerJointBox() { ToolNotAvailable("Finger joint box"); }
void RunFingerJointShape() { ToolNotAvailable("Finger joint shape"); }
void RunVolumeCalculator() { ToolNotAvailable("Volume calculator"); }
void RunDoorPanels() { ToolNotAvailable("Door panels"); }

}  // namespace zelk
