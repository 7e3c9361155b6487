// Marks drawn on neon tubes for production: supports where a tube holder
// is fixed (a hole with a cross over it), at a clicked point or spread
// along the tubes, and doublebacks, black bands along the ends of open
// tubes lying behind them.

#include <numbers>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/SegmentRoutines.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Neon2014Form.h"

namespace zelk {

namespace {

// A new curve shape of one straight line on the active layer.
HostShapeRef LineShape(double x1, double y1, double x2, double y2) {
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  HostAppendLineSegment(HostCreateSubPath(curve, x1, y1), x2, y2);
  return HostCreateCurveShape(HostActiveLayer(HostApp), curve);
}

void SetBlack(const HostOutlineRef& outline) { HostSetColorRGB(HostOutlineColor(outline), 0, 0, 0); }

// Supports along one sub-path: m + 1 of them SupportDistance apart,
// centred on it, or one in its middle when it is shorter than that.
void SupportsAlong(const HostSubPathRef& subPath, double SD) {
  const double L = HostSubPathLength(subPath);
  double x = 0, y = 0;
  // There is no room for two supports here, so the single one goes to half the length: 0.5 is a
  // fraction of the path, while the loop below passes distances from its start.
  if (SD > L) {
    HostSubPathPointAt(subPath, 0.5, 1, x, y);
    MakeTubeSupport(x, y);
    return;
  }
  const int64_t m = TruncToSignificant(L / SD);
  // What the m whole gaps leave over is shared between both ends. With L = 250 and SD = 100, m is
  // 2 and margin 25, so supports stand at 25, 125 and 225; with L equal to SD, margin is 0 and
  // both ends get one.
  const double margin = (L - static_cast<double>(m) * SD) / 2;
  for (int64_t i = 0; i <= m; ++i) {
    HostSubPathPointAt(subPath, std::min(L, margin + static_cast<double>(i) * SD), 0, x, y);
    MakeTubeSupport(x, y);
  }
}

}  // namespace

// Draws the hole and two diagonals, selects just these three and styles them through the
// selection's outline. The caller's selection is lost, so shapes still needed must be listed
// first, as MakeSupportsAuto does.
void MakeTubeSupport(double x, double y) {
  const TNeonParameters& P = NeonParameters;
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const HostShapeRef hole = HostCreateEllipse2(layer, x, y, P.TubeSupportD / 2, P.TubeSupportD / 2, 0.0, 360.0, 0);
  // The arm length follows the tube and not the hole: a TubeD of 10 gives lines running from x -
  // 20 to x + 20, and the same in y.
  const double k = 2.0 * P.TubeD;
  const HostShapeRef first = LineShape(x - k, y - k, x + k, y + k);
  const HostShapeRef second = LineShape(x - k, y + k, x + k, y - k);
  HostClearSelection(HostActiveDocument(HostApp));
  HostSelectShape(hole);
  HostSelectShape(first);
  HostSelectShape(second);
  const HostShapeRef support = HostShapeCopyRef(HostSelectionShape(HostApp));
  const HostOutlineRef outline = HostShapeOutline(support);
  HostSetOutlineStyle(outline, SolidLineStyle());
  SetBlack(outline);
  HostSetOutlineWidth(outline, 1.0);
}

void MakeSupportAtPoint() {
  RunOrReport([] {
    THostState state;
    GetHostState(state);
    if (!state.HasDocument || state.DocumentCount < 1) return;
    EditProtocol edit("Divide curve");
    TPickShape pick;
    PickShapeAtClick(pick);
    if (pick.Picked && pick.PickedCurve) {
      const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(pick.S));
      for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j) {
        double t = 0;
        // t tells where on the segment the click fell; HostSegmentOp24 turns it into x and y, so
        // the support is placed from the curve and not from the raw click.
        const HostSegmentRef seg = SegmentAtPoint(HostSubPathsItem(subPaths, j), pick.X, pick.Y, -1.0, t);
        if (!seg) continue;
        double x = 0, y = 0;
        HostSegmentOp24(seg, x, y, t, 2);
        MakeTubeSupport(x, y);
        break;
      }
    }
    edit.Close();
  });
}

void MakeSupportsAuto() {
  RunOrReport([] {
    if (!CheckCurveSelection()) return;
    // Supports 0 mm apart would never end: nothing is drawn.
    const double SD = NeonParameters.SupportDistance;
    // Written as a negation so that NaN is refused along with zero and negative values.
    // SupportsAlong divides by SD and relies on this test.
    if (!(SD > 0)) {
      ShowNeonError("Bad parameters.");
      return;
    }
    EditProtocol edit("Divide curve");
    for (const HostShapeRef& shape : SelectedShapes()) {
      if (HostShapeType(shape) != HostShapeKind::Curve) continue;
      const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
      for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j)
        SupportsAlong(HostSubPathsItem(subPaths, j), SD);
    }
    edit.Close();
  });
}

// The band is built flat, running right from (x, y), and then turned about that point, so angle,
// in radians, is the direction it takes from the tube's end. Mind the order: y comes before x.
void AddDoublebackMark(const HostShapeRef& tube, double angle, double y, double x) {
  const TNeonParameters& P = NeonParameters;
  const HostShapeRef mark = LineShape(x, y, x + P.BackLen, y);
  const HostOutlineRef outline = HostShapeOutline(mark);
  HostSetOutlineWidth(outline, 2.0 * P.TubeD);
  HostOutlineFlag27(outline, 0);
  SetBlack(outline);
  HostSetOutlineStyle(outline, SolidLineStyle());
  HostShapeRef band;
  // The stroke becomes a shape of its own, BackLen long and 2 * TubeD wide, so the width has to be
  // set before this call.
  ConvertOutlineToObject(mark, band);
  const HostOutlineRef bandOutline = HostShapeOutline(band);
  SetBlack(bandOutline);
  HostSetOutlineWidth(bandOutline, 0.0);
  HostSetRotationCenterX(band, x);
  HostSetRotationCenterY(band, y);
  HostRotateShape(band, angle * 180 / std::numbers::pi);
  HostPlaceBehind(band, tube);
}

namespace {

// Marks at both ends of every open sub-path of the selected curves, each
// pointing from the end into the tube along its end tangent.
void MarkOpenEnds() {
  for (const HostShapeRef& shape : SelectedShapes()) {
    if (HostShapeType(shape) != HostShapeKind::Curve) continue;
    const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
    for (int j = 1, count = HostSubPathsCount(subPaths); j <= count; ++j) {
      const HostSubPathRef sub = HostSubPathsItem(subPaths, j);
      if (HostSubPathClosed(sub)) continue;
      const HostSegmentsRef segments = HostSubPathSegments(sub);
      const int segCount = HostSegmentsCount(segments);
      if (segCount < 1) continue;
      const HostNodeRef start = HostSubPathStartNode(sub);
      const HostSegmentRef first = HostSegmentsItem(segments, 1);
      // The direction runs from the end node p to q. On a curved segment q is the near control
      // point, which gives the tangent there; on a straight one it is the other node.
      double px = HostNodeX(start), py = HostNodeY(start), qx = 0, qy = 0;
      if (HostSegmentType(first) != HostSegmentKind::Line) {
        qx = HostSegmentStartControlX(first);
        qy = HostSegmentStartControlY(first);
      } else {
        qx = HostNodeX(HostSegmentEndNode(first));
        qy = HostNodeY(HostSegmentEndNode(first));
      }
      AddDoublebackMark(shape, VectorAngle2Pi(px, py, qx, qy), py, px);
      const HostNodeRef end = HostSubPathEndNode(sub);
      const HostSegmentRef last = HostSegmentsItem(segments, segCount);
      px = HostNodeX(end);
      py = HostNodeY(end);
      if (HostSegmentType(last) != HostSegmentKind::Line) {
        qx = HostSegmentEndControlX(last);
        qy = HostSegmentEndControlY(last);
      } else {
        qx = HostNodeX(HostSegmentStartNode(last));
        qy = HostNodeY(HostSegmentStartNode(last));
      }
      // For a straight tube from (0, 0) to (100, 0) and a BackLen of 30, the start gives angle 0
      // and a band from 0 to 30, the end gives pi and a band from 100 back to 70.
      AddDoublebackMark(shape, VectorAngle2Pi(px, py, qx, qy), py, px);
    }
  }
}

}  // namespace

// Nested is for a caller with its own undo step and error handling, such as LayTubes: the
// selection is used unchecked, and a HostError goes up to that caller.
void CreateDoubleback(bool Nested) {
  if (Nested) {
    MarkOpenEnds();
    return;
  }
  RunOrReport([] {
    if (!CheckCurveSelection()) return;
    EditProtocol edit("Neon");
    MarkOpenEnds();
    edit.Close();
  });
}

}  // namespace zelk
