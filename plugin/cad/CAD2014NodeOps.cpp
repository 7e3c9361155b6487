#include "plugin/cad/CAD2014NodeOps.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/cad/CAD2014PathOps.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

constexpr double kDegrees = 180 / std::numbers::pi;

// The selected nodes of the one selected curve when there are exactly
// count of them; otherwise the message and nothing.
HostNodesRef SelectedNodes(int count, const char* message) {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount == 1) {
    const HostShapeRef shape = CADSelectedShape();
    if (HostShapeType(shape) == HostShapeKind::Curve) {
      HostNodesRef nodes = HostCurveSelectedNodes(HostShapeCurve(shape));
      if (HostSelectedNodesCount(nodes) == count) return nodes;
    }
  }
  CADErrorBox(message);
  return nullptr;
}

HostNodeRef OneSelectedNode() {
  const HostNodesRef nodes = SelectedNodes(1, "Select one node.");
  return nodes ? HostSelectedNodesItem(nodes, 1) : nullptr;
}

bool IsSmooth(int type) { return type == HostNodeKind::Smooth || type == HostNodeKind::Symmetrical; }

HostPoint NodePoint(const HostNodeRef& node) { return {HostNodeX(node), HostNodeY(node)}; }

// The node's handles: P1 on the way out (the next segment's first control
// point, or its end node when it is straight), P2 on the way in (the node's
// segment's last control point, or its start node when it is straight).
struct THandles {
  HostPoint P1, P2;
};
THandles TangentHandles(const HostNodeRef& node) {
  const HostSegmentRef in = HostNodeSegment(node);
  const HostSegmentRef out = HostSegmentNext(in);
  THandles h;
  h.P1 = HostSegmentType(out) == HostSegmentKind::Curve
             ? HostPoint{HostSegmentStartControlX(out), HostSegmentStartControlY(out)}
             : NodePoint(HostSegmentEndNode(out));
  h.P2 = HostSegmentType(in) == HostSegmentKind::Curve
             ? HostPoint{HostSegmentEndControlX(in), HostSegmentEndControlY(in)}
             : NodePoint(HostSegmentStartNode(in));
  return h;
}

HostShapeRef ConstructionLine(const HostPoint& from, const HostPoint& to) {
  const HostShapeRef line = HostCreateLineSegment(HostActiveLayer(HostApp), from.X, from.Y, to.X, to.Y);
  SetConstructionOutline(line);
  return line;
}

// Turns a new line (angle 0) by angle degrees about the node.
void TurnAboutNode(const HostShapeRef& line, const HostNodeRef& node, double angle) {
  HostSetRotationCenterX(line, HostNodeX(node));
  HostSetRotationCenterY(line, HostNodeY(node));
  HostSetRotationAngle(line, angle);
}

HostDocumentRef ActiveDocument() { return HostActiveDocument(HostApp); }

}  // namespace

void CADMakeTangent() {
  const HostNodeRef node = OneSelectedNode();
  if (!node) return;
  if (!IsSmooth(HostNodeType(node))) {
    CADErrorBox("Can not create tangent curve.");
    return;
  }
  CommandGroupScope group(ActiveDocument(), "Remove segment");
  try {
    const THandles h = TangentHandles(node);
    ConstructionLine(h.P1, h.P2);
  } catch (const HostError&) {
    // A node at an open path's end has one handle only: no line.
  }
}

void CADMakePerpendicular() {
  const HostNodeRef node = OneSelectedNode();
  if (!node) return;
  if (!IsSmooth(HostNodeType(node))) {
    CADErrorBox("Can not create perpenricular.");
    return;
  }
  CommandGroupScope group(ActiveDocument(), "Make perpendicular");
  try {
    const THandles h = TangentHandles(node);
    TurnAboutNode(ConstructionLine(h.P1, h.P2), node, 90);
  } catch (const HostError&) {
    // A node at an open path's end has one handle only: no line.
  }
}

void CADMakeBisector() {
  const HostNodeRef node = OneSelectedNode();
  if (!node) return;
  auto refuse = [] { CADErrorBox("Can not create bisector."); };
  try {
    const HostSubPathRef path = HostNodeSubPath(node);
    if (!HostSubPathClosed(path)) {
      const int index = HostNodeIndex(node);
      if (index == 1 || index == HostNodesCount(HostSubPathNodes(path))) return refuse();
    }
    const int type = HostNodeType(node);
    if (type == 3) return refuse();
    const HostSegmentRef in = HostNodeSegment(node);
    const HostPoint n = NodePoint(node);
    if (IsSmooth(type)) {
      // Square to the tangent: the line to the incoming handle, turned 90
      // degrees about the node.
      const HostSegmentRef handle =
          HostSegmentType(in) == HostSegmentKind::Curve ? in : HostNodeSegment(HostNodePrevious(node));
      const HostPoint h{HostSegmentEndControlX(handle), HostSegmentEndControlY(handle)};
      CommandGroupScope group(ActiveDocument(), "Make bisector");
      TurnAboutNode(ConstructionLine(n, h), node, 90);
      return;
    }
    const HostSegmentRef out = HostSegmentNext(in);
    if (HostSegmentType(in) == 2 || HostSegmentType(out) == 2) return refuse();
    // A point on each side of the corner: the handle of a curve segment, or
    // the far node of a straight one.
    const HostPoint a = HostSegmentType(in) == HostSegmentKind::Curve
                            ? HostPoint{HostSegmentEndControlX(in), HostSegmentEndControlY(in)}
                            : NodePoint(HostNodePrevious(node));
    const HostPoint b = HostSegmentType(out) == HostSegmentKind::Curve
                            ? HostPoint{HostSegmentStartControlX(out), HostSegmentStartControlY(out)}
                            : NodePoint(HostNodeNext(node));
    const double half = (VectorAngle2Pi(n.X, n.Y, a.X, a.Y) - VectorAngle2Pi(n.X, n.Y, b.X, b.Y)) / 2;
    // The line to B turned by half the corner lies on the bisector; past a
    // right angle it is turned half a turn more, in the same call (the
    // angle set is the line's whole turn).
    double angle = half * kDegrees;
    if (half > std::numbers::pi / 2) angle += 180;
    CommandGroupScope group(ActiveDocument(), "Make bisector");
    TurnAboutNode(ConstructionLine(n, b), node, angle);
  } catch (const HostError&) {
    refuse();
  }
}

void CADConnectTwoPoints() {
  const HostNodesRef nodes = SelectedNodes(2, "Select two nodes on curve.");
  if (!nodes) return;
  CommandGroupScope group(ActiveDocument(), "Connect two points");
  try {
    ConstructionLine(NodePoint(HostSelectedNodesItem(nodes, 1)), NodePoint(HostSelectedNodesItem(nodes, 2)));
  } catch (const HostError&) {
    // Nothing drawn.
  }
}

TMirrorPlacement MirrorPlacement(double x1, double y1, double x2, double y2, double cx, double cy) {
  TMirrorPlacement m;
  if (x1 == x2) {
    m.FX = x2;
    m.FY = cy;
  } else if (y1 == y2) {
    m.FX = cx;
    m.FY = y2;
  } else {
    const double k = (x1 - x2) / (y2 - y1), s = (y2 - y1) / (x2 - x1);
    m.FX = (k * cx - s * x1 + y1 - cy) / (k - s);
    m.FY = k * (m.FX - cx) + cy;
  }
  // With the centre on the line (to rounding) the way from C to F has no
  // direction: the turn is taken square to the line.
  if (PointDistance(cx, cy, m.FX, m.FY, false) < 1e-9) {
    m.Phi = std::fmod(VectorAngle2Pi(x1, y1, x2, y2) * kDegrees + 90, 360);
  } else {
    m.Phi = VectorAngle2Pi(cx, cy, m.FX, m.FY) * kDegrees;
  }
  return m;
}

void CADMirror() {
  if (!CheckSelection()) return;
  const HostDocumentRef doc = ActiveDocument();
  const HostShapeRangeRef selection = HostSelectionRange(HostApp);
  double px = 0, py = 0;
  CADUserClick(px, py);

  // The line is the first shape whose outline the click is on, looked for
  // only where its box widened by its size on every side holds the click.
  HostShapeRef line;
  const HostShapesRef shapes = HostDocumentShapes(doc);
  for (int i = 1, n = HostDocumentShapesCount(shapes); i <= n && !line; ++i) {
    const HostShapeRef shape = HostDocumentShapesItem(shapes, i);
    const double x = HostGetPositionX(shape), y = HostGetPositionY(shape);
    const double w = HostGetSizeWidth(shape), h = HostGetSizeHeight(shape);
    if (px < x - w - h || px > x + 2 * w + h || py < y - h - w || py > y + 2 * h + w) continue;
    if (HostShapeHitTest(shape, px, py, -1.0) == 1) line = shape;
  }
  if (!line) {
    CADErrorBox("Can not find mirror line at point.");
    return;
  }
  HostSubPathRef path;
  if (HostShapeType(line) == HostShapeKind::Curve) {
    const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(line));
    if (HostSubPathsCount(paths) < 2) {
      path = HostSubPathsItem(paths, 1);
      const HostSegmentsRef segments = HostSubPathSegments(path);
      if (HostSegmentsCount(segments) >= 2 || HostSegmentType(HostSegmentsItem(segments, 1)) != HostSegmentKind::Line)
        path = nullptr;
    }
  }
  if (!path) {
    CADErrorBox("Select simple path with two nodes.");
    return;
  }

  CommandGroupScope group(doc, "Mirror");
  ReferencePointScope centre(doc, HostRefPoint::Center);
  OptimizationScope optimize(HostApp);
  RunOrReport([&] {
    const HostNodeRef l1 = HostSubPathStartNode(path), l2 = HostSubPathEndNode(path);
    const double x1 = HostNodeX(l1), y1 = HostNodeY(l1), x2 = HostNodeX(l2), y2 = HostNodeY(l2);
    const double cx = HostRangeGetPositionX(selection), cy = HostRangeGetPositionY(selection);
    const double d1 = PointDistance(px, py, x1, y1, false);
    const double d2 = std::sqrt(PointLineDistanceSquared(x1, y1, x2, y2, cx, cy));
    const double d3 = PointDistance(x1, y1, cx, cy, false);
    if (!(d1 > 0 && d3 > 0 && d2 <= d3)) return;
    const TMirrorPlacement m = MirrorPlacement(x1, y1, x2, y2, cx, cy);
    HostRangeSetValue50(selection, cx);
    HostRangeSetValue52(selection, cy);
    // The copy's centre lands on C's mirror image; mirrored left to right
    // and turned by 2 Phi about it, it is the mirror image of the selection.
    const HostShapeRangeRef copy = HostRangeDuplicate(selection, 2 * (m.FX - cx), 2 * (m.FY - cy));
    HostRangeOp40(copy, 1);
    HostRangeRotate(copy, 2 * m.Phi);
  });
  optimize.Restore();
  centre.Restore();
  group.Close();
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // The copy is made; the view only shows it later.
  }
}

}  // namespace zelk
