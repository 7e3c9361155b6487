#include "platform/standin/StandinArea.h"

#include <cmath>
#include <string>

#include "platform/host/HostShape.h"
#include "platform/standin/StandinShape.h"

namespace zelk::standin {

namespace {

std::vector<Pt> Flatten(const SubPathData& sp, double flatness) { return FlattenSubPath(sp, flatness, 4096); }

// The outline of a shape that is no group: its curve, or a bitmap's frame.
CurveData LeafOutline(const StandinShape& leaf) {
  const StandinShapeState& s = leaf.State();
  return s.Type == HostShapeKind::Bitmap ? RectangleCurve(s.Width, s.Height, s.Matrix) : leaf.OutlineCurveMM();
}

std::vector<StandinShapePtr> LeavesOf(StandinShape& shape) {
  std::vector<StandinShapePtr> leaves;
  shape.CollectLeaves(leaves);
  return leaves;
}

}  // namespace

ClipperLib::cInt ToAreaUnits(double mm) {
  const double v = std::round(mm * kAreaUnitsPerMM);
  if (!(std::abs(v) < 4e18)) throw HostError("A shape lies too far out for an area.");
  return static_cast<ClipperLib::cInt>(v);
}

ClipperLib::Path ToAreaPath(const std::vector<Pt>& points) {
  ClipperLib::Path path;
  path.reserve(points.size());
  for (Pt p : points) path.push_back({ToAreaUnits(p.X), ToAreaUnits(p.Y)});
  return path;
}

Pt FromAreaPoint(const ClipperLib::IntPoint& p) {
  return {static_cast<double>(p.X) / kAreaUnitsPerMM, static_cast<double>(p.Y) / kAreaUnitsPerMM};
}

ClipperLib::Paths CurveArea(const CurveData& curve, double flatness, bool closedOnly) {
  ClipperLib::Paths paths;
  for (const auto& sp : curve.SubPaths) {
    if (closedOnly && !sp.Closed) continue;
    std::vector<Pt> points = Flatten(sp, flatness);
    if (points.size() >= 3) paths.push_back(ToAreaPath(points));
  }
  ClipperLib::Paths out;
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return out;
}

ClipperLib::Paths ShapeArea(StandinShape& shape, double flatness, bool closedOnly) {
  ClipperLib::Clipper clipper;
  for (const auto& leaf : LeavesOf(shape))
    clipper.AddPaths(CurveArea(LeafOutline(*leaf), flatness, closedOnly), ClipperLib::ptSubject, true);
  ClipperLib::Paths out;
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

bool HasClosedOutline(StandinShape& shape) {
  for (const auto& leaf : LeavesOf(shape)) {
    if (leaf->State().Type != HostShapeKind::Curve) return true;
    for (const auto& sp : leaf->State().Curve.SubPaths)
      if (sp.Closed) return true;
  }
  return false;
}

std::vector<std::vector<Pt>> OpenLines(StandinShape& shape, double flatness) {
  std::vector<std::vector<Pt>> lines;
  for (const auto& leaf : LeavesOf(shape)) {
    if (leaf->State().Type != HostShapeKind::Curve) continue;
    for (const auto& sp : leaf->State().Curve.SubPaths)
      if (!sp.Closed && !sp.Segments.empty()) lines.push_back(Flatten(sp, flatness));
  }
  return lines;
}

CurveData CurveOfArea(const ClipperLib::Paths& area) {
  CurveData c;
  for (const auto& path : area) {
    if (path.size() < 3) continue;
    SubPathData sp;
    for (const auto& p : path) {
      const Pt q = FromAreaPoint(p);
      if (sp.Nodes.empty()) sp.Nodes.push_back({q.X, q.Y, kCuspNode});
      else sp.AppendLine(q.X, q.Y);
    }
    sp.SetClosed(true);
    c.SubPaths.push_back(std::move(sp));
  }
  return c;
}

double AreaMM2(const ClipperLib::Paths& area) {
  double a = 0;
  for (const auto& path : area) a += ClipperLib::Area(path);
  return a / (kAreaUnitsPerMM * kAreaUnitsPerMM);
}

namespace {

ClipperLib::Paths Combine(const ClipperLib::Paths& a, const ClipperLib::Paths& b, ClipperLib::ClipType type) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(a, ClipperLib::ptSubject, true);
  clipper.AddPaths(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

}  // namespace

ClipperLib::Paths UniteAreas(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
  return Combine(a, b, ClipperLib::ctUnion);
}

ClipperLib::Paths CommonArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
  return Combine(a, b, ClipperLib::ctIntersection);
}

}  // namespace zelk::standin
