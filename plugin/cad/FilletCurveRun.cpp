/*
 * Applies the corner rounding to the curves selected in the host document. FilletSelection checks
 * the selection, sets up units, reference point and one undo group, then selects the shapes one at
 * a time and calls FilletShape, which works on whatever is selected first. That reads the stored
 * settings, turns the shape's paths into records, lets the engine round them and builds the paths
 * anew from the result. Until that last step the shape on the page keeps its corners, and the
 * engine's questions about inside and outside are answered from it.
 */
#include "plugin/cad/FilletCurveRun.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"
#include "platform/ui/Forms.h"
#include "plugin/cad/FilletCurveEngine.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

constexpr double kPositionTolerance = 1e-20;
constexpr double kPi = std::numbers::pi;

HostSubPathRef SubPathOf(const HostShapeRef& shape, int index) {
  return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(shape)), index);
}

// The shape's paths as records, offset and sampled at r. Segments of a kind
// other than line or curve become curves in the shape first.
TShapeToSmooth ReadShape(const HostShapeRef& shape, double r) {
  TShapeToSmooth rec;
  const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
  const int count = HostSubPathsCount(paths);
  for (int i = 1; i <= count; ++i) {
    const HostSubPathRef path = HostSubPathsItem(paths, i);
    TSbpToSmooth sbp;
    sbp.closed = HostSubPathClosed(path);
    sbp.Changed = false;
    // Tells outer contours from holes, which methods 3 and 4 treat in opposite ways.
    sbp.Type_ = SubPathOrientation(path);
    const HostSegmentsRef segs = HostSubPathSegments(path);
    const int n = HostSegmentsCount(segs);
    for (int j = 1; j <= n; ++j) {
      const HostSegmentRef seg = HostSegmentsItem(segs, j);
      int type = HostSegmentType(seg);
      if (type != 0 && type != 1) {
        // Done before the controls are read below, because only a segment of type curve has its
        // controls asked for.
        HostSetSegmentType(seg, 1);
        type = 1;
      }
      const HostNodeRef a = HostSegmentStartNode(seg), b = HostSegmentEndNode(seg);
      const bool curve = type == 1;
      // The zeros passed for a line are not used: MakeSegToSmooth places a line's controls itself.
      sbp.Seg.push_back(MakeSegToSmooth(curve, HostNodeX(a), HostNodeY(a),
                                        curve ? HostSegmentStartControlX(seg) : 0,
                                        curve ? HostSegmentStartControlY(seg) : 0,
                                        curve ? HostSegmentEndControlX(seg) : 0,
                                        curve ? HostSegmentEndControlY(seg) : 0, HostNodeX(b), HostNodeY(b), r));
    }
    sbp.SegCount = static_cast<int>(sbp.Seg.size());
    // Every path gets a record, even one without segments, so record s and sub-path s of the shape
    // keep the same number; the position test in FilletShape depends on it.
    rec.Sbp.push_back(std::move(sbp));
  }
  rec.SbpCount = static_cast<int>(rec.Sbp.size());
  return rec;
}

// Replaces the shape's paths by the records' while the shape keeps its style,
// name and place: the records become a new curve, the shape is cut down to its
// first path, the two are combined and that path is dropped.
void WriteBack(const HostShapeRef& shape, const TShapeToSmooth& rec) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  const HostCurveRef curve = HostCreateCurve(HostApp, doc);
  for (const TSbpToSmooth& sbp : rec.Sbp) {
    // Without a first segment there is no start point to create a path from.
    if (sbp.Seg.empty()) continue;
    const TSegSingleToSmooth& first = sbp.Seg.front().Orig;
    const HostSubPathRef path = HostCreateSubPath(curve, first.StartNodeX, first.StartNodeY);
    for (const TSegToSmooth& seg : sbp.Seg) {
      const TSegSingleToSmooth& o = seg.Orig;
      if (seg.Type_ == 0)
        HostAppendLineSegment(path, o.EndNodeX, o.EndNodeY);
      else
        HostAppendCurveSegment(path, o.EndNodeX, o.EndNodeY, o.StartNodeControlX, o.StartNodeControlY,
                               o.EndNodeControlX, o.EndNodeControlY);
    }
    if (!sbp.closed) continue;
    const HostNodesRef nodes = HostSubPathNodes(path);
    // The path begins and ends at the cut in the middle of its longest segment. Both nodes are
    // given identical coordinates before closing, so that rounding leaves no gap between them.
    const HostNodeRef start = HostNodesItem(nodes, 1), end = HostNodesItem(nodes, HostNodesCount(nodes));
    HostSetNodeX(start, HostNodeX(end));
    HostSetNodeY(start, HostNodeY(end));
    HostSetSubPathClosed(path, -1);
    // The two straight halves of the longest segment become one line again.
    const HostSegmentsRef segs = HostSubPathSegments(path);
    // Both must still be lines. A half shortened by a fillet has Type_ 1 and was appended as a
    // curve, so the node between the halves then stays.
    if (HostSegmentType(HostSegmentsItem(segs, 1)) == 0 &&
        HostSegmentType(HostSegmentsItem(segs, HostSegmentsCount(segs))) == 0)
      HostNodeOp23(HostNodesItem(HostSubPathNodes(path), 1));
  }
  const HostShapeRef made = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
  const HostSubPathsRef own = HostCurveSubPaths(HostShapeCurve(shape));
  // Runs from the last path down so that the remaining numbers stay valid, and stops at 2 because
  // the shape has to survive with one path until it is combined.
  for (int i = HostSubPathsCount(own); i >= 2; --i) HostDeleteSubPath(HostSubPathsItem(own, i));
  HostClearSelection(doc);
  HostSelectShape(made);
  HostSelectShape(shape);
  const HostShapeRef combined = HostCombineSelection(HostSelectionShape(HostApp));
  // Relies on the old path left over above being number 1 of the combined curve; if the order were
  // different, a new path would be lost.
  HostDeleteSubPath(SubPathOf(combined, 1));
}

}  // namespace

double FilletSettings::Threshold() const {
  // ThreshAngle is the angle between the two sides of a corner, 180 being straight. 150 gives a
  // turn of 30 degrees or 0.524 rad; 170 would give 0.175 and is raised to 0.26, about 15 degrees,
  // so gentle bends are left alone.
  return std::max(0.26, std::fabs(180.0 - ThreshAngle) * kPi / 180);
}

std::string FilletSettingsFile() { return FormSettingsFile("TFillet2014Fm"); }

FilletSettings ReadFilletSettings() {
  const std::string file = FilletSettingsFile();
  FilletSettings s;
  // The initial values of FilletSettings serve as defaults. The keys for radius, method and Force
  // bear the names of the dialog's controls.
  s.ThreshAngle = IniReadInteger(file, "Form", "nnThreshAngle", s.ThreshAngle);
  s.Radius = IniReadFloat(file, "Form", "nnTubeRoundD", s.Radius);
  s.Method = IniReadInteger(file, "Form", "nnTubeRoundV", s.Method);
  s.Force = IniReadInteger(file, "Form", "nnTubeRoundForce", s.Force ? 1 : 0) != 0;
  s.Factor = IniReadInteger(file, "Form", "nnTubeRoundFactor", s.Factor);
  return s;
}

int SubPathOrientation(const HostSubPathRef& subPath) {
  // An open path encloses nothing and is treated as an outer contour.
  if (!HostSubPathClosed(subPath)) return 1;
  const HostCurveRef curve = HostSubPathCurve(subPath);
  const HostSegmentsRef segs = HostSubPathSegments(subPath);
  const int n = HostSegmentsCount(segs);
  for (int j = 1; j <= n; ++j) {
    const HostSegmentRef seg = HostSegmentsItem(segs, j);
    const HostNodeRef start = HostSegmentStartNode(seg);
    const double x0 = HostNodeX(start), y0 = HostNodeY(start);
    double x1 = 0, y1 = 0;
    HostSegmentOp24(seg, x1, y1, 0.01, HostOffsetKind::Length);
    // The small addend keeps a vertical start from dividing by zero in the slope.
    const double dx = x1 - x0 + 1e-10, dy = y1 - y0;
    const double d = std::sqrt(dx * dx + dy * dy);
    // Extends atan to the full circle: nothing is added for dx > 0 and pi for dx < 0, so dx = -1,
    // dy = 0 gives pi.
    const double base = std::atan(dy / dx) + kPi / 2 - (dx > 0 ? 1 : dx < 0 ? -1 : 0) * kPi / 2;
    // Walk round the start anticlockwise from just before the segment's
    // direction: the first point inside the material tells the side.
    for (int k = 0; k < 360; ++k) {
      // One-degree steps on a circle of radius d about the start node, from 15 degrees before the
      // segment's direction once round.
      const double t = base + (k - 15) * kPi / 180;
      const double qx = x0 + d * std::cos(t), qy = y0 + d * std::sin(t);
      if (HostCurvePointPosition(curve, qx, qy, kPositionTolerance) != HostPointPosition::Inside) continue;
      // Material that also lies inside this path means an outer contour; material outside it means
      // a hole, as around an opening in a plate. A point on the path's own outline decides nothing
      // and the walk goes on, if need be to the next segment.
      const int own = HostSubPathPointPosition(subPath, qx, qy, kPositionTolerance);
      if (own == HostPointPosition::Inside) return 1;
      if (own == HostPointPosition::Outside) return 0;
    }
  }
  return 1;
}

void FilletShape() {
  const HostShapeRef shape = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
  // Other kinds of shape have no paths to read and are passed over silently.
  if (HostShapeType(shape) != HostShapeKind::Curve) return;
  const FilletSettings set = ReadFilletSettings();
  // The radius is also the distance at which ReadShape offsets and samples, so both must use the
  // same value.
  const FilletParams p{set.Radius, static_cast<double>(set.Factor), set.Method, set.Force};
  TShapeToSmooth rec = ReadShape(shape, p.R);
  // The engine leaves the first and last node alone. Turning a closed path puts that seam on the
  // middle of a segment and makes its former start an ordinary corner; open paths keep their ends.
  for (TSbpToSmooth& sbp : rec.Sbp)
    if (sbp.closed) RotateToLongestSegment(sbp, p.R);
  // Looks the sub-path up by number in the unchanged shape at each call, so WriteBack may only
  // come after the last question.
  const FilletPointPosition position = [&shape](int s, double x, double y) {
    return HostSubPathPointPosition(SubPathOf(shape, s), x, y, kPositionTolerance);
  };
  FilletCorners(rec, set.Threshold(), position, p);
  WriteBack(shape, rec);
}

void FilletSelection() {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount < 1) {
    ZelkMessageBox(TranslateText("Select shapes."), MB_OK | MB_ICONERROR);
    return;
  }
  // The shapes are listed in advance because the loop below clears and changes the selection.
  std::vector<HostShapeRef> listed;
  if (!RunOrReport([&] {
        const HostShapesRef shapes = HostShapeShapes(HostSelectionShape(HostApp));
        const int n = HostShapesCount(shapes);
        for (int i = 1; i <= n; ++i) listed.push_back(HostShapesItem(shapes, i));
      }))
    return;
  const auto typed = [&listed](auto pred) {
    return std::any_of(listed.begin(), listed.end(), [&](const HostShapeRef& s) { return pred(HostShapeType(s)); });
  };
  bool group = false, other = false;
  if (!RunOrReport([&] {
        group = typed([](int t) { return t == HostShapeKind::Group; });
        other = typed([](int t) { return t != HostShapeKind::Curve; });
      }))
    return;
  // Tested before the other kinds: a group is not a curve either and would otherwise get the less
  // fitting message.
  if (group) {
    ZelkMessageBox(TranslateText("Ungroup and convert to curves all shapes before processing."), MB_OK | MB_ICONERROR);
    return;
  }
  if (other) {
    ZelkMessageBox(TranslateText("Convert selection to curves."), MB_OK | MB_ICONERROR);
    return;
  }
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // The radius and the records are in millimetres, so the unit must be set before any coordinate
    // is read. The scopes stay in force for the whole loop and end in reverse order.
    DocumentUnitScope mm(doc);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    CommandGroupScope step(doc, "Smooth Node", GroupEnd::UndoIfFailed);
    OptimizationScope optimize(HostApp);
    ConvertSelectionToCurves(false);
    for (const HostShapeRef& shape : listed) {
      // FilletShape takes the first selected shape, so each one has to be selected alone.
      HostClearSelection(doc);
      HostSelectShape(shape);
      FilletShape();
    }
  });
  // Stands apart from the run above, whose result is not tested, so the view is refreshed after a
  // failed run too and only once the scopes have ended.
  RunOrReport([] { HostRefreshView(HostActiveView(HostApp)); });
}

}  // namespace zelk
