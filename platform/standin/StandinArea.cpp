/*
 * Turns shapes into polygons on Clipper's integer grid, combines them and turns the result back
 * into curves. ShapeArea gathers a shape's leaves, takes each one's outline through CurveArea,
 * which flattens and resolves it, and unites the members of a group. CurveArea leaves outer
 * contours and holes wound in opposite directions, and the later non-zero steps and the signed sum
 * in AreaMM2 depend on that. A short list of recent areas, shared by all callers, spares repeated
 * work on unchanged shapes.
 */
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
  // Written as a negated comparison so that NaN is refused as well. The bound keeps values below
  // Clipper's own limit of about 4.6e18; 1.5 mm becomes 1500000, far inside it.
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
    // Fewer than three points enclose nothing.
    if (points.size() >= 3) paths.push_back(ToAreaPath(points));
  }
  ClipperLib::Paths out;
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  // Even-odd makes a sub-path inside another a hole, whichever way either was drawn: a 10 by 10
  // square around a 4 by 4 one covers 84. The union also resolves crossings and gives the contours
  // their consistent winding.
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return out;
}

namespace {

// The last areas made, by the revision of their shape (which no other
// shape ever has, and which changes with the shape): one boolean's result
// is often the next one's operand.
struct KnownArea {
  unsigned long long Revision = 0;
  double Flatness = 0;
  bool ClosedOnly = false;
  ClipperLib::Paths Area;
};
std::vector<KnownArea>& KnownAreas() {
  static std::vector<KnownArea> known;
  return known;
}
constexpr size_t kKnownAreas = 4;

}  // namespace

void RememberArea(const StandinShape& shape, double flatness, bool closedOnly, const ClipperLib::Paths& area) {
  auto& known = KnownAreas();
  // When four areas are held, the one added first goes; being found by ShapeArea does not renew an
  // entry.
  if (known.size() == kKnownAreas) known.erase(known.begin());
  known.push_back({shape.Revision(), flatness, closedOnly, area});
}

// A known area is reused when revision, flatness and closedOnly all match exactly, since each of
// them changes the polygons.
ClipperLib::Paths ShapeArea(StandinShape& shape, double flatness, bool closedOnly) {
  for (const KnownArea& k : KnownAreas())
    if (k.Revision == shape.Revision() && k.Flatness == flatness && k.ClosedOnly == closedOnly) return k.Area;
  const std::vector<StandinShapePtr> leaves = LeavesOf(shape);
  ClipperLib::Paths out;
  if (leaves.size() == 1) {
    out = CurveArea(LeafOutline(*leaves.front()), flatness, closedOnly);
  } else {
    ClipperLib::Clipper clipper;
    for (const auto& leaf : leaves)
      clipper.AddPaths(CurveArea(LeafOutline(*leaf), flatness, closedOnly), ClipperLib::ptSubject, true);
    // Non-zero keeps the places where members overlap. Two 10 by 10 squares sharing a 5 by 10
    // strip give 150; even-odd would cut the strip out and give 100. A member lying over another's
    // hole fills it.
    clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  }
  // A group's revision stays while its members change: only shapes of
  // their own are remembered.
  if (leaves.size() == 1 && leaves.front().get() == &shape) RememberArea(shape, flatness, closedOnly, out);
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

// Gives the sub-paths that closedOnly leaves out of an area. Each stays a line of its own, neither
// joined to others nor closed; those without segments are skipped.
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
      // The first point starts the sub-path and the others add lines. Clipper does not repeat the
      // first point at the end, so a square becomes one node and three added lines, with its last
      // edge left to SetClosed.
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
  // A square millimetre is 1e12 square units, so the factor is divided out twice.
  return a / (kAreaUnitsPerMM * kAreaUnitsPerMM);
}

namespace {

// Both operands need the winding that CurveArea and Clipper's results have; under the non-zero
// rule a hole wound like its outer contour would be filled.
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
