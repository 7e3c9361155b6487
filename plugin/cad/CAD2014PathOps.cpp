#include "plugin/cad/CAD2014PathOps.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostGuides.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

void CADErrorBox(std::string_view text) { ZelkMessageBox(TranslateText(std::string(text)), MB_OK | MB_ICONERROR); }

HostShapeRef CADSelectedShape() { return HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1); }

void SetConstructionOutline(const HostShapeRef& shape) {
  const HostOutlineRef outline = HostShapeOutline(shape);
  HostSetNoOutline(outline);
  HostSetOutlineWidth(outline, 0.03937007874015748);
  HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
}

int CADUserClick(double& x, double& y) {
  int shift = 0;
  return HostGetUserClick(HostActiveDocument(HostApp), x, y, shift, 10, 0, 301);
}

namespace {

constexpr const char* kSelectOneSimplePath = "Select one simple path.";

HostSubPathRef FirstPath(const HostShapeRef& shape) {
  return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), 1);
}

// Exactly one shape selected; otherwise "Select one simple path.".
bool OneShapeSelected() {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount == 1) return true;
  CADErrorBox(kSelectOneSimplePath);
  return false;
}

// Exactly one curve selected; otherwise "Select one simple path.".
HostShapeRef OneCurveSelected() {
  if (!OneShapeSelected()) return nullptr;
  HostShapeRef shape = CADSelectedShape();
  if (HostShapeType(shape) == HostShapeKind::Curve) return shape;
  CADErrorBox(kSelectOneSimplePath);
  return nullptr;
}

// The selected shape when it has at most one path. A shape without a curve
// passes: the input box still comes, and the cut finds nothing to cut.
HostShapeRef OneSimplePathSelected() {
  if (!OneShapeSelected()) return nullptr;
  HostShapeRef shape = CADSelectedShape();
  try {
    if (HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))) > 1) {
      CADErrorBox(kSelectOneSimplePath);
      return nullptr;
    }
  } catch (const HostError&) {
    // No curve (a rectangle, a text): the operation goes on and its host
    // work fails quietly.
  }
  return shape;
}

std::vector<HostShapeRef> SelectedShapes() { return ListShapes(HostShapeShapes(HostSelectionShape(HostApp))); }

// The operations without a selection check still need a document.
HostDocumentRef OpenDocument() {
  THostState state;
  GetHostState(state);
  return state.HasDocument ? HostActiveDocument(HostApp) : nullptr;
}

// The once-flags of the segment loops: their hint comes once a session.
struct TSegmentHints {
  bool DeleteShown = false;
  bool ExtractShown = false;
};

// Delete segment and Extract segment: the clicked segment goes, the path
// left open there; Extract first copies it as a red shape of its own.
void SegmentLoop(bool extract) {
  TSegmentHints& hints = PluginSessionValue<TSegmentHints>();
  bool& shown = extract ? hints.ExtractShown : hints.DeleteShown;
  if (!shown) {
    ZelkMessageBox(TranslateText("Press ESC when done"), MB_OK | MB_ICONINFORMATION);
    shown = true;
  }
  const HostShapeRef shape = OneCurveSelected();
  if (!shape) return;
  CommandGroupScope group(HostActiveDocument(HostApp), extract ? "ExtractSegment" : "RemoveSegment");
  try {
    for (;;) {
      double x = 0, y = 0;
      if (CADUserClick(x, y) == HostUserInput::Escape) break;
      const HostCurveRef curve = HostShapeCurve(shape);
      double parameter = 0;
      HostSegmentRef segment;
      if (!HostCurveFindSegmentAt(curve, x, y, parameter, -1.0, segment)) continue;  // a click beside the curve
      if (extract) {
        const HostShapeRef copy = HostCreateCurveShape(HostActiveLayer(HostApp), HostSegmentAsCurve(segment));
        SetConstructionOutline(copy);
      }
      HostSegmentAddNodeAt(segment, parameter, 2);
      // The path breaks at the new node; the two ends lying there then go
      // one after the other, each with its half of the clicked segment.
      HostNodeRef node;
      if (HostCurveFindNodeAt(curve, x, y, -1.0, node)) {
        try {
          HostNodeOp22(node);
        } catch (const HostError&) {
          // The deletions below still take the segment out.
        }
      }
      if (HostCurveFindNodeAt(curve, x, y, -1.0, node)) HostNodeOp23(node);
      if (HostCurveFindNodeAt(curve, x, y, -1.0, node)) {
        try {
          HostNodeOp23(node);
        } catch (const HostError&) {
          // The first half is gone already; the loop goes on.
        }
      }
    }
  } catch (const HostError&) {
    // A host failure ends the loop; what was deleted so far is the step.
  }
}

enum class PathAction { Duplicate, Delete, Extract };

// One click: the path under it is copied as a red shape of its own, deleted
// from the curve, or both. A click beside the curve does nothing.
void PathAtClick(PathAction action, const char* stepName) {
  const HostShapeRef shape = OneCurveSelected();
  if (!shape) return;
  double x = 0, y = 0;
  CADUserClick(x, y);
  try {
    double parameter = 0;
    HostSegmentRef segment;
    if (!HostCurveFindSegmentAt(HostShapeCurve(shape), x, y, parameter, -1.0, segment)) return;
    // The copy, its outline and the deletion are one step.
    CommandGroupScope group(HostActiveDocument(HostApp), stepName);
    const HostSubPathRef path = HostSegmentSubPath(segment);
    if (action != PathAction::Delete) {
      const HostShapeRef copy = HostCreateCurveShape(HostActiveLayer(HostApp), HostSubPathAsCurve(path));
      SetConstructionOutline(copy);
    }
    if (action != PathAction::Duplicate) HostDeleteSubPath(path);
  } catch (const HostError&) {
    // Passed over: the click changes what it could.
  }
}

}  // namespace

void CADCutFromCurve() {
  const HostShapeRef shape = OneSimplePathSelected();
  if (!shape) return;
  // Text that is no number counts as 0, and so does Cancel: nothing happens.
  const double offset = StrToFloatDef(InputBox(kZelkCaption, TranslateText("Input offset"), "0"), 0);
  if (offset == 0) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "Cut from curve");
  // The offset is read in the unit the rulers show.
  DocumentUnitScope unit(doc, HostRulerUnit(HostDocumentRulers(doc)));
  try {
    const HostSubPathRef path = FirstPath(shape);
    if (HostSubPathLength(path) >= offset) {
      HostNodeOp22(HostSubPathAddNode(path, offset, 0));
      HostShapeOp73(shape);
    } else {
      CADErrorBox("Offset is bigger then curve length.");
    }
  } catch (const HostError&) {
    // A shape without a curve, or an offset the host cannot place: nothing
    // is cut.
  }
}

void CADBreakToEqualParts() {
  const HostShapeRef shape = OneSimplePathSelected();
  if (!shape) return;
  const int32_t count = StrToIntDef(InputBox(kZelkCaption, TranslateText("Input segment count"), "0"), 0);
  if (count <= 1) return;
  CommandGroupScope group(HostActiveDocument(HostApp), "Cut curve");
  try {
    const HostCurveRef curve = HostShapeCurve(shape);
    const HostSubPathRef path = HostSubPathsItem(HostCurveSubPaths(curve), 1);
    // The step is measured before a closed path is opened.
    const double step = HostSubPathLength(path) / count;
    HostSetSubPathClosed(path, 0);
    // Each break leaves the rest of the path as the next one.
    for (int32_t i = 1; i <= count - 1; ++i) {
      try {
        HostSubPathOp32(HostSubPathsItem(HostCurveSubPaths(curve), i), step, 0);
      } catch (const HostError&) {
        // That break is left out; the next one is tried.
      }
    }
    HostShapeOp73(shape);
  } catch (const HostError&) {
    // No curve: nothing is broken.
  }
}

void CADDeleteSegment() { SegmentLoop(false); }

void CADExtractSegment() { SegmentLoop(true); }

void CADDuplicatePath() { PathAtClick(PathAction::Duplicate, "Duplicate path"); }

void CADDeletePath() { PathAtClick(PathAction::Delete, "Delete path"); }

void CADExtractPath() { PathAtClick(PathAction::Extract, "Extract path"); }

void CADShowHoles() {
  if (!CheckSelection()) return;
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "BreakApart");
  OptimizationScope optimize(HostApp);
  RunOrReport([&] {
    ConvertSelectionToCurves(false);
    const HostShapeRangeRef selected = HostShapeAllShapes(HostSelectionShape(HostApp));
    HostClearSelection(doc);
    HostRangeSelect(selected);
    const HostShapeRangeRef shapes = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)), "", 0, -1);

    const HostShapeRangeRef pieces = HostCreateShapeRange(HostApp);
    for (int i = 1, n = HostRangeCount(shapes); i <= n; ++i) {
      const HostShapeRef shape = HostRangeItem(shapes, i);
      if (HostShapeType(shape) == HostShapeKind::Curve) HostRangeAddRange(pieces, HostShapeRange133(shape));
    }
    HostClearSelection(doc);

    // The depth of a closed piece: how many other closed pieces hold its
    // first node.
    const int n = HostRangeCount(pieces);
    std::vector<int> depth(static_cast<size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
      const HostShapeRef piece = HostRangeItem(pieces, k);
      const HostSubPathRef path = FirstPath(piece);
      if (!HostSubPathClosed(path)) continue;
      const HostNodeRef start = HostSubPathStartNode(path);
      const double x = HostNodeX(start), y = HostNodeY(start);
      for (int q = 1; q <= n; ++q) {
        if (q == k) continue;
        const HostShapeRef other = HostRangeItem(pieces, q);
        if (!BoundsOverlap(HostBoxLeft(piece), HostBoxRight(piece), HostBoxBottom(piece), HostBoxTop(piece),
                           HostBoxLeft(other), HostBoxRight(other), HostBoxBottom(other), HostBoxTop(other)))
          continue;
        if (HostSubPathPointPosition(FirstPath(other), x, y, 1e-20) == HostPointPosition::Inside) ++depth[k];
      }
    }

    // Outline copies, the deepest made first so that they lie lowest: odd
    // depths red, even ones blue.
    const HostShapeRangeRef result = HostCreateShapeRange(HostApp);
    const int deepest = *std::max_element(depth.begin(), depth.end());
    for (int d = deepest; d >= 0; --d) {
      for (int k = 1; k <= n; ++k) {
        if (depth[k] != d) continue;
        const HostShapeRef copy =
            HostCreateCurveShape(HostActiveLayer(HostApp), HostCurveCopy(HostShapeCurve(HostRangeItem(pieces, k))));
        HostSetNoFill(HostShapeFill(copy));
        const HostOutlineRef outline = HostShapeOutline(copy);
        HostSetOutlineWidth(outline, 0.003);
        if (d % 2 == 1) HostSetColorRGB(HostOutlineColor(outline), 255, 0, 0);
        else HostSetColorRGB(HostOutlineColor(outline), 0, 0, 255);
        HostRangeAdd(result, copy);
      }
    }
    HostRangeOp20(pieces);
    HostRangeSelect(result);
  });
  optimize.Restore();
  RefreshActiveView();
}

void CADBreakApart() {
  if (!CheckSelection()) return;
  CommandGroupScope group(HostActiveDocument(HostApp), "BreakApart");
  OptimizationScope optimize(HostApp);
  RunOrReport([] {
    ConvertSelectionToCurves(false);
    HostShapeOp45(HostSelectionShape(HostApp));
    // The list first: breaking a shape apart changes the selection.
    for (const HostShapeRef& shape : SelectedShapes()) {
      try {
        HostShapeOp73(shape);
      } catch (const HostError&) {
        // That shape stays whole (a bitmap, a locked shape); the others go on.
      }
    }
  });
  optimize.Restore();
  RefreshActiveView();
}

namespace {

// Runs visit on each closed sub-path (item j of paths) of the selected
// curves, in one undo step, in the document's unit and reference point as
// the user has them. A host failure ends the work; what was done stays one
// step.
void ForEachClosedSubPathOfSelection(const std::function<void(const HostSubPathsRef&, int)>& visit) {
  const HostDocumentRef doc = OpenDocument();
  if (!doc) return;
  CommandGroupScope group(doc, "");
  ReferencePointScope reference(doc, HostGetReferencePoint(doc));
  DocumentUnitScope unit(doc);
  try {
    for (const HostShapeRef& shape : SelectedShapes()) {
      if (HostShapeType(shape) != HostShapeKind::Curve) continue;
      const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
      for (int j = 1, n = HostSubPathsCount(paths); j <= n; ++j)
        if (HostSubPathClosed(HostSubPathsItem(paths, j))) visit(paths, j);
    }
  } catch (const HostError&) {
    // Passed over by design: the operations have no message of their own.
  }
}

}  // namespace

void CADSetFirstPoint() {
  ForEachClosedSubPathOfSelection([](const HostSubPathsRef& paths, int j) {
    const HostNodesRef nodes = HostSubPathNodes(HostSubPathsItem(paths, j));
    for (int i = 1, count = HostNodesCount(nodes); i <= count; ++i) {
      const HostNodeRef node = HostNodesItem(nodes, i);
      if (!HostNodeOp36(node)) continue;
      // Opened at the node, which becomes the first, and closed again.
      HostNodeOp22(node);
      HostSetSubPathClosed(HostSubPathsItem(paths, j), -1);
      break;
    }
  });
}

void CADChangeCurveDirection() {
  ForEachClosedSubPathOfSelection(
      [](const HostSubPathsRef& paths, int j) { HostSubPathOp22(HostSubPathsItem(paths, j)); });
}

}  // namespace zelk
