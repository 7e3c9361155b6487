// Booleans of the stand-in host (a target cut by a cutter shape, or welded
// with it), whether two shapes overlap, and where a point lies against a
// sub-path. Areas are computed with Clipper on a grid of
// one nanometre; open lines are cut analytically so that every piece lies
// exactly on its line.

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/standin/StandinArea.h"
#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

namespace {

constexpr double kFlatness = 1e-4;   // curves become polylines within 0.1 micrometre
// Two shapes overlap when they share more than this (square millimetres):
// shapes that only touch share nothing, up to the grid's rounding.
constexpr double kOverlapMM2 = 1e-6;

double Cross(Pt a, Pt b) { return a.X * b.Y - a.Y * b.X; }
Pt Sub(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }

std::vector<Pt> Flatten(const SubPathData& sp, double flatness) { return standin::FlattenSubPath(sp, flatness, 4096); }

struct Edge {
  Pt A, B;
  double Left, Right, Bottom, Top;
};

std::vector<Edge> EdgesOf(const ClipperLib::Paths& region) {
  std::vector<Edge> edges;
  for (const auto& path : region)
    for (size_t i = 0; i < path.size(); ++i) {
      const auto& p = path[i];
      const auto& q = path[(i + 1) % path.size()];
      const Pt a = standin::FromAreaPoint(p), b = standin::FromAreaPoint(q);
      edges.push_back({a, b, std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y), std::max(a.Y, b.Y)});
    }
  return edges;
}

// The region's edges sorted into horizontal bands, so that the test of a
// point looks only at the edges whose height range meets its band (a line
// across a dense sheet has a piece for every shape it passes).
class EdgeBands {
 public:
  explicit EdgeBands(const std::vector<Edge>& edges) : edges_(edges) {
    if (edges.empty()) return;
    for (const Edge& e : edges) {
      bottom_ = std::min(bottom_, e.Bottom);
      top_ = std::max(top_, e.Top);
    }
    // As many bands as edges (up to a limit), fewer while tall edges would
    // fill more than a few bands each on average.
    size_t count = std::min<size_t>(edges.size(), 1 << 16);
    while (count > 1 && Entries(count) > 8 * edges.size()) count /= 2;
    Build(count);
  }

  // Even-odd test against the region's edges (a union has no overlaps, so
  // this is the region's own rule); the same answer as testing every edge.
  bool Inside(Pt p) const {
    if (edges_.empty() || !(p.Y >= bottom_ && p.Y <= top_)) return false;
    bool in = false;
    for (uint32_t i : bands_[Band(p.Y)]) {
      const Edge& e = edges_[i];
      if ((e.A.Y > p.Y) == (e.B.Y > p.Y)) continue;
      const double x = e.A.X + (p.Y - e.A.Y) * (e.B.X - e.A.X) / (e.B.Y - e.A.Y);
      if (x > p.X) in = !in;
    }
    return in;
  }

 private:
  // The band of a height (monotone in it, so an edge meeting the height
  // lies in its band).
  size_t Band(double y) const {
    const double k = std::floor((y - bottom_) / height_);
    return k <= 0 ? 0 : static_cast<size_t>(std::min(k, static_cast<double>(bands_.size() - 1)));
  }
  size_t Entries(size_t count) {
    height_ = top_ > bottom_ ? (top_ - bottom_) / static_cast<double>(count) : 1;
    bands_.resize(count);
    size_t n = 0;
    for (const Edge& e : edges_) n += Band(e.Top) - Band(e.Bottom) + 1;
    return n;
  }
  void Build(size_t count) {
    Entries(count);
    for (uint32_t i = 0; i < edges_.size(); ++i)
      for (size_t b = Band(edges_[i].Bottom), last = Band(edges_[i].Top); b <= last; ++b) bands_[b].push_back(i);
  }

  const std::vector<Edge>& edges_;
  double bottom_ = std::numeric_limits<double>::infinity(), top_ = -std::numeric_limits<double>::infinity();
  double height_ = 1;
  std::vector<std::vector<uint32_t>> bands_;
};

// The points where the segment p-q meets the edges, as parameters along it.
void Crossings(const std::vector<Edge>& edges, Pt p, Pt q, std::vector<double>& ts) {
  const Pt d = Sub(q, p);
  const double len2 = d.X * d.X + d.Y * d.Y;
  if (len2 == 0) return;
  const double left = std::min(p.X, q.X), right = std::max(p.X, q.X);
  const double bottom = std::min(p.Y, q.Y), top = std::max(p.Y, q.Y);
  for (const Edge& e : edges) {
    if (e.Right < left || e.Left > right || e.Top < bottom || e.Bottom > top) continue;
    const Pt f = Sub(e.B, e.A);
    const double den = Cross(d, f);
    const Pt ap = Sub(e.A, p);
    if (den == 0) {
      if (Cross(ap, d) != 0) continue;  // parallel, apart
      // Along the same line: the edge's ends split the segment.
      for (Pt end : {e.A, e.B}) {
        const Pt v = Sub(end, p);
        ts.push_back((v.X * d.X + v.Y * d.Y) / len2);
      }
      continue;
    }
    const double t = Cross(ap, f) / den, u = Cross(ap, d) / den;
    if (u >= 0 && u <= 1) ts.push_back(t);
  }
}

Pt At(Pt p, Pt q, double t) {
  if (t <= 0) return p;
  if (t >= 1) return q;
  return {p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)};
}

// The pieces of an open polyline inside (keepInside) or outside the region,
// in order along it.
void CutLine(const std::vector<Pt>& line, const std::vector<Edge>& edges, const EdgeBands& bands, bool keepInside,
             std::vector<SubPathData>& pieces) {
  bool open = false;  // the last piece goes on
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Pt p = line[k], q = line[k + 1];
    std::vector<double> ts{0, 1};
    Crossings(edges, p, q, ts);
    std::sort(ts.begin(), ts.end());
    ts.erase(std::remove_if(ts.begin(), ts.end(), [](double t) { return t < 0 || t > 1; }), ts.end());
    ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
    for (size_t i = 0; i + 1 < ts.size(); ++i) {
      const double ta = ts[i], tb = ts[i + 1];
      const Pt a = At(p, q, ta), b = At(p, q, tb);
      if (a.X == b.X && a.Y == b.Y) continue;
      const bool inside = bands.Inside(At(p, q, (ta + tb) / 2));
      if (inside != keepInside) {
        open = false;
        continue;
      }
      if (open && pieces.back().Nodes.back().X == a.X && pieces.back().Nodes.back().Y == a.Y) {
        // Along the same straight segment one line is enough.
        SubPathData& piece = pieces.back();
        if (i > 0 && piece.Segments.size() >= 1) piece.Nodes.back() = {b.X, b.Y, standin::kCuspNode};
        else piece.AppendLine(b.X, b.Y);
      } else {
        SubPathData piece;
        piece.Nodes.push_back({a.X, a.Y, standin::kCuspNode});
        piece.AppendLine(b.X, b.Y);
        pieces.push_back(std::move(piece));
      }
      open = true;
    }
  }
}

}  // namespace

HostShapeRef StandinShape::Boolean(BooleanKind kind, const HostShapeRef& target, bool keepThis,
                                   bool keepTarget) {
  auto d = LiveDocument();
  // A target standing for several shapes (the selection, or a shape
  // standing for it) has each of them cut alone. A group given itself is
  // one area, as the effects take it.
  if (kind != BooleanKind::Union)
    if (auto* several = dynamic_cast<StandinSelectionShape*>(target.get()))
      return BooleanOfEach(kind, several->Members(), keepThis, keepTarget);
  StandinShapePtr t = StandinShapeOf(target);
  if (t->LiveDocument() != d) throw HostError("The target lies in another document.");
  if (t.get() == this) throw HostError("A shape cannot cut itself.");
  const bool inside = kind == BooleanKind::TargetInsideThis;

  CurveData result;
  ClipperLib::Paths resultArea;  // the result's area, when it is all area
  bool allArea = true;
  std::vector<StandinShapePtr> targetLeaves;
  t->CollectLeaves(targetLeaves);
  if (targetLeaves.empty()) throw HostError("The target has no outline.");
  try {
    const ClipperLib::Paths region = standin::ShapeArea(*this, kFlatness, false);
    if (kind == BooleanKind::Union) {
      resultArea = standin::UniteAreas(standin::ShapeArea(*t, kFlatness, false), region);
      result = standin::CurveOfArea(resultArea);
    } else {
      const std::vector<Edge> edges = EdgesOf(region);
      const EdgeBands bands(edges);
      ClipperLib::Paths areas;
      std::vector<SubPathData> pieces;
      for (const auto& leaf : targetLeaves) {
        for (const SubPathData& sp : leaf->OutlineCurveMM().SubPaths) {
          if (sp.Closed) {
            const std::vector<Pt> points = Flatten(sp, kFlatness);
            if (points.size() >= 3) areas.push_back(standin::ToAreaPath(points));
          } else {
            CutLine(Flatten(sp, kFlatness), edges, bands, inside, pieces);
          }
        }
      }
      if (!areas.empty()) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(areas, ClipperLib::ptSubject, true);
        clipper.AddPaths(region, ClipperLib::ptClip, true);
        ClipperLib::Paths out;
        clipper.Execute(inside ? ClipperLib::ctIntersection : ClipperLib::ctDifference, out, ClipperLib::pftEvenOdd,
                        ClipperLib::pftNonZero);
        result = standin::CurveOfArea(out);
        resultArea = std::move(out);
      }
      allArea = pieces.empty();
      for (auto& piece : pieces) result.SubPaths.push_back(std::move(piece));
    }
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The boolean failed: ") + e.what());
  }

  StandinDocument::Edit edit(*d);
  // A result among an effect's shapes ends the effect: they are the host's
  // no more.
  t->LeaveEffect();
  StandinShapePtr shape;
  if (!result.SubPaths.empty()) {
    const StandinShapeState& style = targetLeaves.front()->State();
    StandinShapeState st;
    st.Type = HostShapeKind::Curve;
    st.Curve = std::move(result);
    st.Name = t->State().Name;
    st.Fill = style.Fill;
    st.Outline = style.Outline;
    st.TransparencyPct = style.TransparencyPct;
    shape = std::make_shared<StandinShape>(d, std::move(st));
    shape->InsertInto(t->State().Layer.lock(), t->State().Group.lock(), t.get());
  }
  if (!keepTarget) t->Delete();
  if (!keepThis) Delete();
  if (shape) {
    d->SetActiveShape(shape);
    if (allArea) standin::RememberArea(*shape, kFlatness, false, resultArea);
  }
  return shape;
}

bool StandinShape::Overlaps(const HostShapeRef& other) {
  auto d = LiveDocument();
  StandinShapePtr o = StandinShapeOf(other);
  if (o->LiveDocument() != d) throw HostError("The other shape lies in another document.");
  try {
    const double shared = standin::AreaMM2(
        standin::CommonArea(standin::ShapeArea(*this, kFlatness, false), standin::ShapeArea(*o, kFlatness, false)));
    return shared > kOverlapMM2;
  } catch (const ClipperLib::clipperException& e) {
    throw HostError(std::string("The overlap test failed: ") + e.what());
  }
}

// ---- Where a point lies --------------------------------------------------------

int StandinSubPath::PointPosition(double x, double y, double tolerance) {
  const SubPathData& sp = Read();
  const StandinCurve& c = *curve_;
  const Pt p{c.ToMM(x), c.ToMM(y)};
  const double tol = c.ToMM(tolerance);
  const std::vector<Pt> line = Flatten(sp, 1e-6);
  if (line.size() == 1)
    return std::hypot(p.X - line[0].X, p.Y - line[0].Y) <= tol ? HostPointPosition::On : HostPointPosition::Outside;
  bool in = false;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const Pt a = line[k], b = line[k + 1];
    const Pt d = Sub(b, a), v = Sub(p, a);
    const double len2 = d.X * d.X + d.Y * d.Y;
    const double t = len2 == 0 ? 0 : (v.X * d.X + v.Y * d.Y) / len2;
    // Off the segment's ends the distance is to the nearer end; along it
    // the distance to the line (exactly 0 for a point on an axis-parallel
    // line).
    const double dist = t <= 0   ? std::hypot(v.X, v.Y)
                        : t >= 1 ? std::hypot(p.X - b.X, p.Y - b.Y)
                                 : std::abs(Cross(v, d)) / std::sqrt(len2);
    if (dist <= tol) return HostPointPosition::On;
    if ((a.Y > p.Y) != (b.Y > p.Y) && a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y) > p.X) in = !in;
  }
  return sp.Closed && in ? HostPointPosition::Inside : HostPointPosition::Outside;
}

}  // namespace zelk
