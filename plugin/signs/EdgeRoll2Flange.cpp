// The flange strip of the classic edge roll: one closed outline with tabs
// along the bottom, the top or both sides of the strip. Every edge is
// flattened to a few straight pieces and every piece becomes one tab,
// its sides cut so that the neighbouring tabs fold around the bend between
// them without overlapping.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassSegment.h"
#include "plugin/signs/EdgeRoll2StripRun.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
// Bends sharper than 3 degrees (after the increase) get vertical tab sides.
constexpr double kSquareCut = 0.05235987755982989;
// An anchor-to-point distance that no tolerance accepts.
constexpr double kRejected = 2147483647;

double Distance(const TNodeSimple& a, const TNodeSimple& b) { return std::hypot(b.X - a.X, b.Y - a.Y); }

double LineDistance(const TNodeSimple& a, const TNodeSimple& b, const TNodeSimple& p) {
  return std::abs(PointLineDistance(a.X, a.Y, b.X, b.Y, p.X, p.Y));
}

double Angle(const TNodeSimple& a, const TNodeSimple& m, const TNodeSimple& b) {
  return AngleBetween(a.X, a.Y, m.X, m.Y, b.X, b.Y);
}

// Length of the chain of points from index a to index b.
double ChainLength(const std::vector<TNodeSimple>& nodes, size_t a, size_t b) {
  double length = 0;
  for (size_t k = a; k < b; ++k) length += Distance(nodes[k], nodes[k + 1]);
  return length;
}

// Whether every point strictly between a and b lies closer than tolerance
// to the chord from a to b.
bool ChordHolds(const std::vector<TNodeSimple>& nodes, size_t a, size_t b, double tolerance) {
  for (size_t l = a + 1; l < b; ++l)
    if (LineDistance(nodes[a], nodes[b], nodes[l]) >= tolerance) return false;
  return true;
}

// The cut of a tab's side at a bend of the angle a: how far the side leans
// over the tab's height.
double CutWidth(double a, double increase, double depth) {
  const double b = std::abs(a) - increase * kPi / 180;
  if (std::abs(b) < kSquareCut) return 0;
  return depth / std::tan(b / 2);
}

}  // namespace

std::vector<TNodeSimple> SimplifyFlangeEdge(const std::vector<TNodeSimple>& nodes, double tolerance) {
  const size_t n = nodes.size();
  if (n <= 2) return nodes;
  std::vector<bool> keep(n, true);
  size_t w = 0, c = 1;
  for (size_t d = 2; d < n; ++d) {
    double e = LineDistance(nodes[w], nodes[c], nodes[d]);
    if (e < tolerance) {
      if (!ChordHolds(nodes, w, d, tolerance)) e = kRejected;
      else c = d;
    }
    if (e >= tolerance || d == n - 1) {
      for (size_t l = w + 1; l < c; ++l) keep[l] = false;
      w = c;
      c = d;
    }
  }

  // A short last piece takes over part of the one before, so that the
  // last two tabs come out of about the same length.
  if (std::count(keep.begin(), keep.end(), true) > 2) {
    const size_t D = n - 1;
    size_t C = D - 1;
    while (!keep[C]) --C;
    size_t W = C - 1;
    while (!keep[W]) --W;
    const double p = ChainLength(nodes, W, C), g = ChainLength(nodes, C, D);
    if (0.6 * p > g) {
      size_t pos = C;
      for (size_t m = C - 1; m > W; --m) {
        if (ChainLength(nodes, m, D) > (g + p) / 2) break;
        if (ChordHolds(nodes, m, D, tolerance)) pos = m;
      }
      for (size_t l = W + 1; l < D; ++l) keep[l] = false;
      keep[pos] = true;
    }
  }

  std::vector<TNodeSimple> out;
  for (size_t k = 0; k < n; ++k)
    if (keep[k]) out.push_back(nodes[k]);
  return out;
}

std::vector<TNodeSimple> FlangeTabCorners(double x1, double x4, double wPrev, double wNext, double yb, double depth) {
  const double x2 = x1 + std::abs(wPrev), x3 = x4 - std::abs(wNext);
  if (x3 > x2) return {{x2, yb - depth}, {x3, yb - depth}, {x4, yb}};
  // A triangle: its tip where the two cut sides meet. Sides that run
  // parallel (a piece of no length) have no tip: the end alone.
  double tipX = 0, tipY = 0;
  if (LineIntersection(x1, yb, x2, yb - depth, x4, yb, x3, yb - depth, tipX, tipY)) return {{tipX, tipY}, {x4, yb}};
  return {{x4, yb}};
}

void TClassicEdgeRoll::DrawEdgeFlangeStrip(int shape, int path) {
  TZelkOnePath& m = Shapes[static_cast<size_t>(shape)][static_cast<size_t>(path)];
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const bool closed = m.Closed();
  const double s = MarkerSize, D = p_.Depth, N = p_.Overlap, FD = p_.FlangeDepth;
  const int32_t direction = p_.FlangeDirection;
  const bool bottom = direction == 0 || direction == 2, top = direction == 1 || direction == 2;
  Legend.clear();
  Label.clear();
  double total = 0;
  const double x0 = m.BoundBox().Left + StripOffset;

  for (int32_t k = 0; k < m.SegmentCount(); ++k) m.GetSegment(k).ApproximateSegment(8);
  for (edgeroll::TSegmentsOrderOne& e : Edges.Item) {
    e.Node.clear();
    for (int32_t k = e.StartSegment; k <= e.EndSegment; ++k) {
      const TZelkOneSegment& segment = m.GetSegment(k);
      for (int32_t a = 0; a < segment.ApproxNodeCount(); ++a) e.Node.push_back(segment.GetApproxNode(a));
    }
    e.Node = SimplifyFlangeEdge(e.Node, p_.FlangeTolerance);
  }

  const double yb = HostBoxBottom(Outline);
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  const HostSubPathRef strip = HostCreateSubPath(curve, x0, yb + D);
  HostAppendLineSegment(strip, x0, yb, 0);
  const auto atEnd = [&](double x, double y) { HostAppendLineSegment(strip, x, y, 0); };
  const auto atStart = [&](double x, double y) { HostAppendLineSegment(strip, x, y, -1); };

  for (int32_t i = 0; i < Edges.Count; ++i) {
    const edgeroll::TSegmentsOrderOne& e = Edges.Item[static_cast<size_t>(i)];
    const std::vector<TNodeSimple>& node = e.Node;
    const size_t n = node.size();
    const bool last = i == Edges.Count - 1;
    const TZelkOneSegment& first = m.GetSegment(e.StartSegment);
    HostRangeAdd(Markers, CreateEdgeNumberMarker(std::to_string(i), s, first.StartNode().X, first.StartNode().Y));

    // The bends where the edge meets the edges before and after it.
    const auto secondToLast = [](const std::vector<TNodeSimple>& v) { return v[v.size() - 2]; };
    double aStart = kPi, aEnd = kPi;
    if (n >= 2) {
      if (i > 0) aStart = Angle(secondToLast(Edges.Item[static_cast<size_t>(i) - 1].Node), node[0], node[1]);
      else if (closed && Edges.Item.back().Node.size() >= 2)
        aStart = Angle(secondToLast(Edges.Item.back().Node), node[0], node[1]);
      if (!last) aEnd = Angle(node[n - 2], node[n - 1], Edges.Item[static_cast<size_t>(i) + 1].Node[1]);
      else if (closed && Edges.Item.front().Node.size() >= 2)
        aEnd = Angle(node[n - 2], node[n - 1], Edges.Item.front().Node[1]);
    }

    double edgeLength = 0;
    for (size_t k = 0; k + 1 < n; ++k) {
      const double aPrev = k == 0 ? aStart : Angle(node[k - 1], node[k], node[k + 1]);
      const double aNext = k + 2 == n ? aEnd : Angle(node[k], node[k + 1], node[k + 2]);
      const double wPrev = std::abs(CutWidth(aPrev, p_.FlangeIncreaseAngle, FD));
      const double wNext = std::abs(CutWidth(aNext, p_.FlangeIncreaseAngle, FD));
      const double x1 = x0 + total + edgeLength;
      edgeLength += Distance(node[k], node[k + 1]);
      const double x4 = x0 + total + edgeLength;
      for (const TNodeSimple& corner : FlangeTabCorners(x1, x4, wPrev, wNext, yb, FD)) {
        if (bottom) atEnd(corner.X, corner.Y);
        if (top) atStart(corner.X, 2 * yb + D - corner.Y);
      }
    }

    HostRangeAdd(Markers, CreateEdgeNumberMarker(std::to_string(i), s, x0 + total, yb - s));
    const double right = x0 + total + edgeLength;
    if (!last || N > 0) HostRangeAdd(Lines, Made(HostCreateLineSegment(layer, right, yb, right, yb + D)));
    FinishEdgeText(i, edgeLength, aStart, aEnd, x0 + total, yb);
    total += edgeLength;
  }

  HostRangeAdd(Markers, CreateEdgeLegendText(Legend, x0 + total + 100, yb));
  if (bottom) HostRangeAdd(Lines, Made(HostCreateLineSegment(layer, x0, yb, x0 + total, yb)));
  if (top) HostRangeAdd(Lines, Made(HostCreateLineSegment(layer, x0, yb + D, x0 + total, yb + D)));
  if (N > 0 || direction == 1) {
    total += N;
    atEnd(x0 + total, yb);
  }
  atEnd(x0 + total, yb + D);
  HostSetSubPathClosed(strip, -1);
  HostRangeAdd(Rectangles, Made(HostCreateCurveShape(layer, curve)));
}

}  // namespace zelk
