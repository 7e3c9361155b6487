// Method 15, "Custom shape from document": the face is a polygon taken from
// the document; every straight edge gets a wall of depth PV and a return
// flange of depth ZV, standing apart at convex corners and meeting on the
// bisector at concave ones, the flange ends mitred to meet when folded.

#include <cmath>
#include <numbers>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;
// Inward corners this narrow or narrower cannot take a wall.
constexpr double kNarrowestCorner = 0.17453292519943295;  // 10 degrees

struct Pt {
  double x = 0, y = 0;
};
Pt Along(Pt p, double length, double angle) { return {p.x + length * std::cos(angle), p.y + length * std::sin(angle)}; }

// Whether the selection is one curve of closed sub-paths of lines only; a
// host failure counts as no.
bool SelectionIsOneStraightCurve() {
  try {
    THostState state;
    GetHostState(state);
    if (state.SelectionCount != 1) return false;
    const HostShapeRef shape = HostShapesItem(HostShapeShapes(HostSelectionShape(HostApp)), 1);
    if (HostShapeType(shape) != HostShapeKind::Curve) return false;
    const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
    for (int i = 1; i <= HostSubPathsCount(subPaths); ++i) {
      const HostSubPathRef subPath = HostSubPathsItem(subPaths, i);
      if (!HostSubPathClosed(subPath)) return false;
      const HostSegmentsRef segments = HostSubPathSegments(subPath);
      for (int j = 1; j <= HostSegmentsCount(segments); ++j)
        if (HostSegmentType(HostSegmentsItem(segments, j)) != 0) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Whether the taken outline can carry walls: no edge of no length, no
// corner turning straight back (the wall's mitre would be infinite), no
// inward corner of 10 degrees or less.
bool OutlineTakesWalls(TZelkShapes& outline) {
  if (outline.ShapeCount() != 1) return false;
  TZelkOneCurve& curve = outline.GetShape(0).Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    const TZelkOnePath& path = curve.GetPath(p);
    const int32_t n = path.SegmentCount();
    for (int32_t k = 0; k < n; ++k) {
      const TNodeSimple& a = path.GetSegment(k).StartNode();
      const TNodeSimple& b = path.GetSegment(k).EndNode();
      const TNodeSimple& c = path.GetSegment((k + 1) % n).EndNode();
      if (a.X == b.X && a.Y == b.Y) return false;
      const double angle = AngleBetween(a.X, a.Y, b.X, b.Y, c.X, c.Y);
      if (angle == 0 || (angle < 0 && -angle <= kNarrowestCorner)) return false;
    }
  }
  return true;
}

}  // namespace

void TCassette2018Fm::TakeCustomOutline() {
  TCassetteUnit& unit = Cassette();
  bool ok = SelectionIsOneStraightCurve();
  if (ok) {
    unit.CustomOutlineShapes = std::make_unique<TZelkShapes>();
    try {
      unit.CustomOutlineShapes->CollectDataFromSelection(false);
    } catch (const std::exception&) {
      ok = false;  // told below like any other outline that cannot be taken
    }
  }
  if (ok) {
    OrientClosedPaths(*unit.CustomOutlineShapes);
    ok = OutlineTakesWalls(*unit.CustomOutlineShapes);
  }
  if (ok) {
    ButtonApplyClick(Method);
    return;
  }
  ZelkMessageBox(TranslateText("Select one curve with line segments."), MB_OK | MB_ICONWARNING);
  unit.CustomOutlineShapes = std::make_unique<TZelkShapes>();
}

void BuildCustomShapeCassette() {
  TCassetteUnit& unit = Cassette();
  unit.CassetteShapes = std::make_unique<TZelkShapes>();
  if (unit.CustomOutlineShapes->ShapeCount() != 1) return;  // nothing taken: the preview stays
  const double pv = unit.P.PV, zv = unit.P.ZV;
  TZelkOneCurve& curve = unit.CustomOutlineShapes->GetShape(0).Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    const TZelkOnePath& path = curve.GetPath(p);
    unit.ContourNodes = {};
    unit.FoldLines = {};
    const int32_t n = path.SegmentCount();
    if (n == 0) continue;
    auto start = [&](int32_t i) {
      const TNodeSimple& s = path.GetSegment((i % n + n) % n).StartNode();
      return Pt{s.X, s.Y};
    };
    auto end = [&](int32_t i) {
      const TNodeSimple& e = path.GetSegment((i % n + n) % n).EndNode();
      return Pt{e.X, e.Y};
    };
    for (int32_t i = 0; i < n; ++i) {
      const Pt a = start(i), b = end(i);
      const Pt prev = start(i - 1), next = end(i + 1);
      const double r = VectorAngle(a.x, a.y, b.x, b.y);
      const double normal = r + kPi / 2;  // away from the face's material
      const double s = AngleBetween(prev.x, prev.y, a.x, a.y, b.x, b.y);
      const double e = AngleBetween(a.x, a.y, b.x, b.y, next.x, next.y);
      Pt p0 = a, p1 = Along(a, pv, normal), p2 = Along(a, pv + zv, normal), p3 = Along(b, pv + zv, normal),
         p4 = Along(b, pv, normal), p5 = b;
      if (s >= 0) {
        p2 = Along(p1, zv / std::sin(s / 2), r + s / 2);
      } else {
        const double w = std::sin(-s / 2) > 1e-20 ? std::sin(-s / 2) : 1e-20;
        p1 = Along(a, pv / w, r - s / 2);
        p2 = Along(a, (pv + zv) / std::sin(-s / 2), r - s / 2);
      }
      if (e >= 0) {
        p3 = Along(p4, zv / std::sin(e / 2), r - kPi - e / 2);
      } else {
        const double w = std::sin(-e / 2) > 1e-20 ? std::sin(-e / 2) : 1e-20;
        p4 = Along(b, pv / w, r - kPi + e / 2);
        p3 = Along(b, (pv + zv) / std::sin(-e / 2), r - kPi + e / 2);
      }
      double ix = 0, iy = 0;
      if (SegmentIntersection(p0.x, p0.y, p1.x, p1.y, p4.x, p4.y, p5.x, p5.y, 0.00001, ix, iy)) {
        // A short edge: its wall is a triangle.
        p1 = p2 = p3 = p4 = {ix, iy};
      } else {
        if (SegmentIntersection(p2.x, p2.y, p1.x, p1.y, p4.x, p4.y, p3.x, p3.y, 0.00001, ix, iy)) {
          p2 = p3 = {ix, iy};  // the flange ends in a point
        }
        if (zv > 0) {  // the bend between wall and flange
          AddFoldLinePoint(255, 0, 0, p1.x, p1.y);
          AddFoldLinePoint(255, 0, 0, p4.x, p4.y);
        }
      }
      for (const Pt& q : {p0, p1, p2, p3, p4}) AddContourNode(0, 0, 0, q.x, q.y, 0, 0, 0);
    }
    const Pt first = start(0);
    AddContourNode(0, 0, 0, first.x, first.y, 0, 0, 0);
    // Three fold lines along the face per edge: the previous wall's end
    // side, the edge, the next wall's start side.
    const auto& nodes = unit.ContourNodes.Node;
    const int32_t count = 5 * n;
    auto node = [&](int32_t k) { return nodes[static_cast<size_t>((k % count + count) % count)]; };
    for (int32_t i = 0; i < n; ++i) {
      const int32_t j = 5 * i;
      for (auto [from, to] : {std::pair{j - 1, j}, std::pair{j, j + 5}, std::pair{j + 5, j + 6}}) {
        AddFoldLinePoint(255, 0, 0, node(from).X, node(from).Y);
        AddFoldLinePoint(255, 0, 0, node(to).X, node(to).Y);
      }
    }
    ContourToShape();
    FoldLinesToShape();
  }
  ShowShapesInPreview(*unit.CassetteShapes, true);
}

}  // namespace zelk
