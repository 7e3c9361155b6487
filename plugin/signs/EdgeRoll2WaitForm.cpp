// The edge-roll window's commands: the wait window that runs them and the
// curve tools.

#include "plugin/signs/EdgeRoll2WaitForm.h"

#include <cmath>
#include <exception>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// "Set first point": the first selected node (in node order) of each
// closed sub-path starts it from then on; open sub-paths stay.
void SetFirstPoints(const HostCurveRef& curve) {
  // Host collections count from 1, so the loops here run from 1 to the count inclusive.
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  for (int i = 1, n = HostSubPathsCount(subPaths); i <= n; ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
    if (!HostSubPathClosed(sp)) continue;
    const HostNodesRef nodes = HostSubPathNodes(sp);
    for (int k = 1, count = HostNodesCount(nodes); k <= count; ++k) {
      const HostNodeRef node = HostNodesItem(nodes, k);
      if (!HostNodeOp36(node)) continue;
      // The sub-path is marked closed again right after HostNodeOp22, with -1 as the host's true
      // value. The break then ends the walk, so further selected nodes of this sub-path are
      // ignored and the node list fetched before the change is not read again.
      HostNodeOp22(node);
      HostSetSubPathClosed(sp, -1);
      break;
    }
  }
}

void ReverseClosedSubPaths(const HostCurveRef& curve) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  for (int i = 1, n = HostSubPathsCount(subPaths); i <= n; ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
    if (HostSubPathClosed(sp)) HostSubPathOp22(sp);
  }
}

// One arrow per sub-path from its first node along its starting direction,
// a third of its box's diagonal long.
void AddDirectionArrows(const HostCurveRef& curve, const HostCurveRef& arrows) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(curve);
  for (int i = 1, n = HostSubPathsCount(subPaths); i <= n; ++i) {
    const HostSubPathRef sp = HostSubPathsItem(subPaths, i);
    double x = 0, y = 0;
    HostNodeGetPosition(HostSubPathStartNode(sp), x, y);
    // HostSubPathOp35's answer is taken as degrees and turned into radians for cos and sin. The
    // length follows the sub-path's own box: 30 by 40 has a diagonal of 50 and gets an arrow of
    // about 16.7.
    const double a = HostSubPathOp35(sp, 0.0, 1) * std::numbers::pi / 180;
    const double w = HostSubPathSizeWidth(sp), h = HostSubPathSizeHeight(sp);
    const double length = std::sqrt(w * w + h * h) / 3;
    // Each arrow is a sub-path of the one shared curve, so the arrows of all the selected shapes
    // end up in a single shape.
    const HostSubPathRef arrow = HostCreateSubPath(arrows, x, y);
    HostAppendLineSegment(arrow, x + std::cos(a) * length, y + std::sin(a) * length);
  }
}

}  // namespace

void ApplyEdgeRollCurveTool(uint8_t mode) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // The arrows are shown only until the user answers: a run that fails
  // takes back what it did at once.
  CommandGroupScope group(doc, "edge", mode == ermShowDirection ? GroupEnd::UndoIfFailed : GroupEnd::Keep);
  DocumentUnitScope mm(doc);
  ReferencePointScope keep(doc, HostGetReferencePoint(doc));
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  std::vector<HostShapeRef> shapes;
  // The selection is copied into a vector before anything is converted, so both loops below walk
  // the same fixed list whatever the conversions do to the host's collection.
  for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) shapes.push_back(HostShapesItem(selected, i));
  // Setting the first point converts nothing: a selected shape that is no curve yet is passed over
  // by the type test in the second loop.
  if (mode != ermSetFirstPoint)
    for (const HostShapeRef& shape : shapes) {
      try {
        HostConvertToCurves(shape);
      } catch (const HostError&) {
        // A shape that stays no curve is passed over below.
      }
    }
  // Stays null in the other two modes, which is what keeps them out of the drawing block below.
  HostCurveRef arrows;
  if (mode == ermShowDirection) arrows = HostCreateCurve(HostApp, doc);
  for (const HostShapeRef& shape : shapes) {
    if (HostShapeType(shape) != HostShapeKind::Curve) continue;
    const HostCurveRef curve = HostShapeCurve(shape);
    if (mode == ermSetFirstPoint) SetFirstPoints(curve);
    else if (mode == ermChangeDirection) ReverseClosedSubPaths(curve);
    else if (mode == ermShowDirection) AddDirectionArrows(curve, arrows);
  }
  if (arrows && HostSubPathsCount(HostCurveSubPaths(arrows)) > 0) {
    const HostShapeRef shape = HostCreateCurveShape(HostActiveLayer(HostApp), arrows);
    const HostOutlineRef pen = HostShapeOutline(shape);
    HostSetNoOutline(pen);
    HostSetOutlineWidth(pen, 1.0);
    HostSetOutlineColor(pen, HostCreateRGBColor(HostApp, 255, 0, 0));
    const HostArrowHeadsRef heads = HostArrowHeads(HostApp);
    HostSetOutlineStartArrow(pen, HostArrowHeadsItem(heads, 0));
    HostSetOutlineEndArrow(pen, HostArrowHeadsItem(heads, 3));
  }
  // Put back by hand before the group closes, so that both restorations fall inside the undo step.
  // If an error is thrown earlier, the scopes are destroyed in the same order: keep, mm, group.
  keep.Restore();
  mm.Restore();
  group.Close();
}

// ---- The wait window ----------------------------------------------------------------

TEdgeRoll2WaitFm::TEdgeRoll2WaitFm(uint8_t mode, const TEdgeRollParams& params) : mode_(mode), params_(params) {
  MakeWaitWindow(*this, "EdgeRoll2WaitFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TEdgeRoll2WaitFm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "Edge roll", false);
}

void TEdgeRoll2WaitFm::FormActivate(TObject*) {
  if (!Modal()) return;
  // Started before the started_ test, so a later activation also leads to Close by the timer,
  // while the command itself runs only once.
  Timer1->SetEnabled(true);
  if (std::exchange(started_, true)) return;  // a box shown meanwhile activates the window again
  try {
    // The two kinds of command report failure differently: the strips return a text, empty when
    // nothing failed, and the curve tools throw. Both end up in Failed and Failure, which
    // RunEdgeRollCommand reads after the window has closed.
    if (mode_ > ermShowDirection) {
      const TEdgeRollResult result = RunClassicEdgeRoll(params_);
      Failed = !result.Failure.empty();
      Failure = result.Failure;
    } else {
      ApplyEdgeRollCurveTool(mode_);
    }
  } catch (const std::exception& e) {
    Failed = true;
    Failure = e.what();
  }
}

void TEdgeRoll2WaitFm::Timer1Timer(TObject*) {
  // Stopped first, so that it cannot fire again while the window closes.
  Timer1->SetEnabled(false);
  Close();
}

void RunEdgeRollCommand(uint8_t mode, const TEdgeRollParams& params) {
  if (!CheckSelection()) return;
  bool failed = false;
  std::string failure;
  {
    TEdgeRoll2WaitFm wait(mode, params);
    ScaleFormToFactor(&wait);
    wait.ShowModal();
    // Copied out because the window is destroyed at the end of this block, before any message is
    // shown.
    failed = wait.Failed;
    failure = wait.Failure;
  }
  if (failed) {
    ReportUnableToProceed(failure);
    return;
  }
  // The arrows stay in the drawing while the message box is open. Undoing exactly one step relies
  // on ApplyEdgeRollCurveTool having put all its work into one group; after a failure the return
  // above skips this, since that group was already taken back.
  if (mode == ermShowDirection) {
    ZelkMessageBox(TranslateText("OK."), MB_OK | MB_ICONINFORMATION);
    RunOrReport([] { HostUndo(HostActiveDocument(HostApp), 1); });
  }
}

}  // namespace zelk
