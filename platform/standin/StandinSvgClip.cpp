/*
 * Turns curves into polygons and uses Clipper to fill, stroke, merge and cut them, so that clip
 * paths become plain shapes. Curves are first flattened, within a tolerance taken from their size,
 * then put on an integer grid scaled to the operands of that one operation; results come back in
 * document units with straight edges. Clip is the main path: Placement settles the easy cases from
 * a box, and what remains is cut either as an area or as open lines. Areas passed between the
 * functions are read with the nonzero rule, which fits the contours Clipper returns, since it
 * turns holes against their outer contours.
 */
#include "platform/standin/StandinSvgClip.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelk::svg {

using standin::Box;
using standin::CurveData;
using standin::Pt;
using standin::SubPathData;

namespace {

// Coordinates are scaled so that the largest lies near this (within the
// range of Clipper's exact arithmetic).
constexpr double kGridExtent = 1e15;
// Curves become polylines within this share of the shape's size.
constexpr double kRelativeFlatness = 1e-4;

std::vector<Pt> Flatten(const SubPathData& sp, double flatness) { return standin::FlattenSubPath(sp, flatness, 1024); }

// The longer side, which measures size and not position: a box from 1000 to 1001 gives 1 here but
// 1001 from Largest.
double Extent(const Box& b) {
  if (b.Empty()) return 0;
  return std::max(b.Right - b.Left, b.Top - b.Bottom);
}

// The greatest distance of a side from either axis. The grid needs this and not the size, since a
// small shape far out still has large coordinates.
double Largest(const Box& b) {
  if (b.Empty()) return 0;
  return std::max({std::abs(b.Left), std::abs(b.Right), std::abs(b.Bottom), std::abs(b.Top)});
}

// A shape 100 wide is flattened within 0.01. The tiny fallback keeps the tolerance above zero for
// a shape without extent.
double FlatnessFor(const Box& b) {
  const double f = Extent(b) * kRelativeFlatness;
  return f > 0 ? f : 1e-300;
}

// The integer grid of one operation.
struct Grid {
  // Grid units per document unit. Stays 1 when all coordinates are zero or the largest is not
  // finite, so that From does not divide by zero.
  double Scale = 1;

  // With a largest coordinate of 200 the scale is 5e12, so rounding to whole units moves a point
  // by about 1e-13.
  explicit Grid(double largest) {
    if (largest > 0 && std::isfinite(largest)) Scale = kGridExtent / largest;
  }
  // The negated test also catches NaN, which becomes 0; larger values stop at twice the grid
  // extent. Without it llround could get a value that its result type cannot hold.
  static ClipperLib::cInt Unit(double v) {
    if (!(std::abs(v) < 2 * kGridExtent)) v = v > 0 ? 2 * kGridExtent : v < 0 ? -2 * kGridExtent : 0;
    return static_cast<ClipperLib::cInt>(std::llround(v));
  }
  ClipperLib::IntPoint To(Pt p) const { return {Unit(p.X * Scale), Unit(p.Y * Scale)}; }
  Pt From(const ClipperLib::IntPoint& p) const {
    return {static_cast<double>(p.X) / Scale, static_cast<double>(p.Y) / Scale};
  }
  ClipperLib::Paths To(const Polygons& area) const {
    ClipperLib::Paths out;
    for (const auto& poly : area) {
      ClipperLib::Path path;
      for (Pt p : poly) path.push_back(To(p));
      out.push_back(std::move(path));
    }
    return out;
  }
  Polygons From(const ClipperLib::Paths& paths) const {
    Polygons out;
    for (const auto& path : paths) {
      // Fewer than three points enclose nothing. Dropping them lets callers take an empty result
      // as no area, and gives CurveOf the first point it relies on.
      if (path.size() < 3) continue;
      std::vector<Pt> poly;
      for (const auto& p : path) poly.push_back(From(p));
      out.push_back(std::move(poly));
    }
    return out;
  }
};

Polygons Execute(const Polygons& subject, const Polygons* clip, ClipperLib::ClipType type,
                 ClipperLib::PolyFillType subjectFill) {
  // Both operands share one grid, built from their joint bounds; separate scales would make their
  // integer coordinates incomparable. Only the subject's fill rule can be chosen, the clip is read
  // as nonzero.
  Box b = BoundsOf(subject);
  if (clip) b.Add(BoundsOf(*clip));
  const Grid grid(Largest(b));
  ClipperLib::Clipper c;
  c.AddPaths(grid.To(subject), ClipperLib::ptSubject, true);
  if (clip) c.AddPaths(grid.To(*clip), ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  c.Execute(type, out, subjectFill, ClipperLib::pftNonZero);
  return grid.From(out);
}

Polygons BoxPolygon(const Box& b) {
  // Counter-clockwise with Y upwards, the turn Clipper gives to outer contours.
  return {{{b.Left, b.Bottom}, {b.Right, b.Bottom}, {b.Right, b.Top}, {b.Left, b.Top}}};
}

bool Finite(const Box& b) {
  return std::isfinite(b.Left) && std::isfinite(b.Right) && std::isfinite(b.Bottom) && std::isfinite(b.Top);
}

}  // namespace

CurveData CurveOf(const Polygons& area) {
  CurveData c;
  for (const auto& poly : area) {
    SubPathData sp;
    // Needs at least one point in the polygon. The last point is not a repeat of the first;
    // closing the sub-path supplies that edge.
    sp.Nodes.push_back({poly[0].X, poly[0].Y, standin::kCuspNode});
    for (size_t i = 1; i < poly.size(); ++i) sp.AppendLine(poly[i].X, poly[i].Y);
    sp.SetClosed(true);
    c.SubPaths.push_back(std::move(sp));
  }
  return c;
}

Box BoundsOf(const Polygons& area) {
  Box b;
  for (const auto& poly : area)
    for (Pt p : poly) b.Add(p);
  return b;
}

Polygons AreaOf(const CurveData& curve, bool nonZero) {
  const double flatness = FlatnessFor(curve.Bounds());
  Polygons raw;
  for (const SubPathData& sp : curve.SubPaths) {
    std::vector<Pt> points = Flatten(sp, flatness);
    if (points.size() >= 3) raw.push_back(std::move(points));
  }
  // The union of the curve with itself resolves its fill rule: overlaps and self-crossings become
  // separate outer contours and holes. Open sub-paths count as closed here, as fills do.
  return Execute(raw, nullptr, ClipperLib::ctUnion, nonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd);
}

namespace {

// Edges of flattened sub-paths: more than this, and the boolean decides.
constexpr size_t kCheapEdges = 20000;

// Poly and Index tell where the edge came from, so that neighbours in one sub-path can be
// recognised after sorting.
struct Edge {
  Pt A, B;
  size_t Poly, Index;
};

// Twice the signed area of the triangle o, a, b: positive where b lies left of the way from o to
// a. For (0,0), (1,0), (0,1) it is 1.
double Cross(Pt o, Pt a, Pt b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

// Whether two edges meet anywhere (touching counts).
bool Meet(const Edge& e, const Edge& f) {
  const double d1 = Cross(e.A, e.B, f.A), d2 = Cross(e.A, e.B, f.B);
  const double d3 = Cross(f.A, f.B, e.A), d4 = Cross(f.A, f.B, e.B);
  // A true crossing: the ends of each edge lie strictly on opposite sides of the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  const auto on = [](Pt a, Pt b, Pt p, double d) {
    // A zero cross product only puts p on the endless line through a and b; the ranges then tell
    // whether it lies between them.
    return d == 0 && std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
  };
  return on(e.A, e.B, f.A, d1) || on(e.A, e.B, f.B, d2) || on(f.A, f.B, e.A, d3) || on(f.A, f.B, e.B, d4);
}

// The answer without a boolean where the sub-paths cross and touch
// nothing (themselves included): each then bounds regions whose winding
// is that of the sub-paths around it, plus its own turn inside it. No
// value where that does not hold.
std::optional<bool> CheapNonZeroFillsMore(const CurveData& curve) {
  // The same tolerance as in AreaOf, so that the shortcut and the boolean judge the same
  // polylines.
  const double flatness = FlatnessFor(curve.Bounds());
  std::vector<std::vector<Pt>> polys;
  std::vector<Edge> edges;
  for (const SubPathData& sp : curve.SubPaths) {
    std::vector<Pt> points = Flatten(sp, flatness);
    // A repeated start point would make the closing edge one of zero length, and the test below
    // would give up on an ordinary closed path.
    if (points.size() >= 2 && points.front().X == points.back().X && points.front().Y == points.back().Y)
      points.pop_back();
    if (points.size() < 3) continue;
    const size_t poly = polys.size();
    for (size_t i = 0; i < points.size(); ++i) {
      const Pt a = points[i], b = points[(i + 1) % points.size()];
      // Around a doubled point the edges before and after touch without being neighbours by index,
      // so the meeting test could not tell this from a real contact.
      if (a.X == b.X && a.Y == b.Y) return std::nullopt;
      edges.push_back({a, b, poly, i});
    }
    polys.push_back(std::move(points));
    if (edges.size() > kCheapEdges) return std::nullopt;
  }
  // A lone triangle cannot overlap itself, and no polygons at all fill nothing under either rule.
  if (polys.size() < 2 && edges.size() <= 3) return false;
  // Edges swept from left to right: only those whose spans overlap meet.
  std::sort(edges.begin(), edges.end(),
            [](const Edge& e, const Edge& f) { return std::min(e.A.X, e.B.X) < std::min(f.A.X, f.B.X); });
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    const double right = std::max(e.A.X, e.B.X);
    const double low = std::min(e.A.Y, e.B.Y), high = std::max(e.A.Y, e.B.Y);
    // The list is sorted by left ends, so the first edge starting beyond e's right end stops the
    // search. Equality stays in, because touching counts.
    for (size_t j = i + 1; j < edges.size() && std::min(edges[j].A.X, edges[j].B.X) <= right; ++j) {
      const Edge& f = edges[j];
      if (std::max(f.A.Y, f.B.Y) < low || std::min(f.A.Y, f.B.Y) > high) continue;
      if (e.Poly == f.Poly) {
        // Neighbours share a corner and nothing more.
        const size_t n = polys[e.Poly].size();
        // The remainder joins the ends of the ring: in a sub-path of four edges, edge 3 is
        // followed by edge 0.
        if ((e.Index + 1) % n == f.Index || (f.Index + 1) % n == e.Index) continue;
      }
      if (Meet(e, f)) return std::nullopt;
    }
  }
  // Turns: +1 counter-clockwise, -1 clockwise.
  std::vector<int> turn(polys.size());
  for (size_t p = 0; p < polys.size(); ++p) {
    double area = 0;
    const auto& q = polys[p];
    // The sum is twice the signed area, of which only the sign is used.
    for (size_t i = 0; i < q.size(); ++i) area += Cross({0, 0}, q[i], q[(i + 1) % q.size()]);
    if (area == 0) return std::nullopt;
    turn[p] = area > 0 ? 1 : -1;
  }
  for (size_t p = 0; p < polys.size(); ++p) {
    // One point stands for the whole sub-path: as nothing crosses or touches, all its points have
    // the same winding about the others.
    const Pt probe = polys[p].front();
    int around = 0;
    for (size_t o = 0; o < polys.size(); ++o) {
      if (o == p) continue;
      // The winding number of sub-path o about the probe.
      const auto& q = polys[o];
      int w = 0;
      for (size_t i = 0; i < q.size(); ++i) {
        const Pt a = q[i], b = q[(i + 1) % q.size()];
        // Each edge holds its lower end but not its upper one, so a corner level with the probe is
        // not counted twice.
        if (a.Y <= probe.Y) {
          if (b.Y > probe.Y && Cross(a, b, probe) > 0) ++w;
        } else if (b.Y <= probe.Y && Cross(a, b, probe) < 0) {
          --w;
        }
      }
      around += w;
    }
    // Winding just outside and just inside the sub-path. A square within another of the same turn
    // has 1 and 2: nonzero fills it, even-odd leaves a hole. With opposite turns it is 1 and 0,
    // and the rules agree. Testing for 2 or more is enough, since winding changes by one at each
    // border and cannot reach 3 without passing 2.
    if (std::abs(around) >= 2 || std::abs(around + turn[p]) >= 2) return true;
  }
  return false;
}

}  // namespace

bool NonZeroFillsMore(const CurveData& curve) {
  if (const auto cheap = CheapNonZeroFillsMore(curve)) return *cheap;
  const Polygons nonZero = AreaOf(curve, true), evenOdd = AreaOf(curve, false);
  // Even-odd leaves out only what is wound an even number of times, so anything left after taking
  // it from the nonzero area is the difference sought.
  return !Execute(nonZero, &evenOdd, ClipperLib::ctDifference, ClipperLib::pftNonZero).empty();
}

// Relies on outer contours turning the same way, as Execute returns them: where two of opposite
// turn overlap, the windings add up to 0 and the overlap would be left out.
Polygons UnionOf(const std::vector<Polygons>& areas) {
  Polygons all;
  for (const Polygons& a : areas) all.insert(all.end(), a.begin(), a.end());
  return Execute(all, nullptr, ClipperLib::ctUnion, ClipperLib::pftNonZero);
}

Polygons IntersectionOf(const Polygons& a, const Polygons& b) {
  return Execute(a, &b, ClipperLib::ctIntersection, ClipperLib::pftNonZero);
}

namespace {

// The polyline cut into its dashes (on, off, ... from the offset on).
std::vector<std::vector<Pt>> Dashed(const std::vector<Pt>& line, const std::vector<double>& dashes, double offset) {
  double total = 0;
  for (double d : dashes) total += d;
  // Without a usable pattern the line comes back whole, as one piece.
  if (dashes.empty() || !(total > 0) || !std::isfinite(total)) return {line};
  std::vector<std::vector<Pt>> out;
  // Where in the pattern the line starts.
  double at = std::fmod(offset, total);
  // fmod keeps the sign of the offset. With dashes 3, 2 and offset -1 this gives 4, which is 1
  // into the gap, so the line starts with the remaining 1 of gap.
  if (at < 0) at += total;
  size_t index = 0;
  while (at >= dashes[index]) {
    at -= dashes[index];
    index = (index + 1) % dashes.size();
  }
  double left = dashes[index] - at;  // of the current dash or gap
  bool on = index % 2 == 0;
  std::vector<Pt> piece;
  if (on && !line.empty()) piece.push_back(line.front());
  // A line with very many dashes is drawn with its first ones only.
  size_t budget = 100000;
  for (size_t i = 1; i < line.size() && budget > 0; ++i) {
    Pt a = line[i - 1];
    const Pt b = line[i];
    double length = std::hypot(b.X - a.X, b.Y - a.Y);
    while (length > left && budget-- > 0) {
      const double k = left / length;
      const Pt cut{a.X + (b.X - a.X) * k, a.Y + (b.Y - a.Y) * k};
      if (on) {
        piece.push_back(cut);
        out.push_back(std::move(piece));
        piece.clear();
      } else {
        // The end of a gap is the first point of the next dash.
        piece.push_back(cut);
      }
      length -= left;
      a = cut;
      index = (index + 1) % dashes.size();
      left = dashes[index];
      // Flipped and not read from the index, so that a pattern of odd length swaps dashes and gaps
      // when it repeats: a single 3 gives 3 on, 3 off.
      on = !on;
    }
    // What is left of the dash or gap carries over to the next segment. A dash thus runs around
    // corners, keeping the corner as a point of its piece.
    left -= length;
    if (on) piece.push_back(b);
  }
  if (on && piece.size() >= 2) out.push_back(std::move(piece));
  return out;
}

}  // namespace

Polygons StrokeArea(const CurveData& curve, const StrokeStyle& style) {
  if (!(style.Width > 0) || !std::isfinite(style.Width)) return {};
  Box b = curve.Bounds();
  if (b.Empty() || !Finite(b)) return {};
  // A wide outline hides small deviations, so a thousandth of its width is allowed where that is
  // coarser than the shape's own tolerance.
  const double flatness = std::max(FlatnessFor(b), style.Width * 1e-3);
  b.Left -= style.Width;
  b.Bottom -= style.Width;
  b.Right += style.Width;
  b.Top += style.Width;
  const Grid grid(Largest(b));
  const ClipperLib::JoinType join = style.Join == 1   ? ClipperLib::jtRound
                                    : style.Join == 2 ? ClipperLib::jtSquare
                                                      : ClipperLib::jtMiter;
  const ClipperLib::EndType open = style.Cap == 1   ? ClipperLib::etOpenRound
                                   : style.Cap == 2 ? ClipperLib::etOpenSquare
                                                    : ClipperLib::etOpenButt;
  // Clipper moves the line by this much to either side, hence half the width, in grid units.
  const double delta = style.Width / 2 * grid.Scale;
  // The second value is how far round joins and ends may stray from a true arc, in grid units: a
  // thousandth of the half width.
  ClipperLib::ClipperOffset offset(std::max(style.MiterLimit, 1.0), std::max(delta * 1e-3, 0.25));
  const auto add = [&](const std::vector<Pt>& points, bool closed) {
    ClipperLib::Path path;
    for (Pt p : points) {
      const ClipperLib::IntPoint q = grid.To(p);
      // Points that fall on the same grid position are merged, which also reduces a line of no
      // length to the single point tested for below.
      if (path.empty() || !(path.back() == q)) path.push_back(q);
    }
    if (closed && path.size() >= 3) {
      offset.AddPath(path, join, ClipperLib::etClosedLine);
      return;
    }
    // A line of no length shows a dot where its ends reach beyond it.
    if (path.size() == 1) {
      if (style.Cap == 0) return;
      path.push_back(path.front());
    }
    offset.AddPath(path, join, open);
  };
  for (const SubPathData& sp : curve.SubPaths) {
    if (sp.Nodes.empty()) continue;
    std::vector<Pt> points = Flatten(sp, flatness);
    // Dashed takes an open line, so the closing edge must be present as points or it would get no
    // dashes.
    if (sp.Closed && (points.back().X != points.front().X || points.back().Y != points.front().Y))
      points.push_back(points.front());
    if (style.Dashes.empty()) {
      // Four points are a triangle with its start repeated, the least that can be outlined as a
      // ring; anything shorter gets line ends.
      add(points, sp.Closed && points.size() >= 4);
      continue;
    }
    for (const auto& dash : Dashed(points, style.Dashes, style.DashOffset)) add(dash, false);
  }
  ClipperLib::Paths out;
  // All pieces are offset in one go, so overlapping dashes and sub-paths merge into one area.
  offset.Execute(out, delta);
  return grid.From(out);
}

// Judges by the bounding box grown by the margin, not by the shape itself. Cut therefore means
// only that the cheap test did not settle it; Clip may still find nothing inside the region.
ClipResult Placement(const CurveData& shape, double margin, const Polygons& region) {
  Box inked = shape.Bounds();
  if (inked.Empty()) return ClipResult::Outside;
  inked.Left -= margin;
  inked.Bottom -= margin;
  inked.Right += margin;
  inked.Top += margin;
  // A shape that lies too far out for any grid is left as it is.
  if (!Finite(inked)) return ClipResult::Inside;
  const Polygons box = BoxPolygon(inked);
  // Nothing of the box remains outside the region, so the shape needs no cutting. An empty region
  // leaves the whole box over and ends as Outside.
  if (Execute(box, &region, ClipperLib::ctDifference, ClipperLib::pftNonZero).empty()) return ClipResult::Inside;
  if (IntersectionOf(box, region).empty()) return ClipResult::Outside;
  return ClipResult::Cut;
}

// The result in out is meant for Cut alone; with Inside the caller keeps the shape as it is,
// curves included.
ClipResult Clip(const CurveData& shape, bool filled, bool nonZero, double margin, const Polygons& region,
                CurveData& out) {
  if (const ClipResult placed = Placement(shape, margin, region); placed != ClipResult::Cut) return placed;

  if (filled) {
    // A filled shape without area (a line) shows its outline alone.
    const Polygons own = AreaOf(shape, nonZero);
    // Without area and without margin there is nothing to show, and the empty intersection gives
    // Outside. With a margin an empty area goes on to the lines below.
    if (!own.empty() || !(margin > 0)) {
      const Polygons area = IntersectionOf(own, region);
      if (area.empty()) return ClipResult::Outside;
      out = CurveOf(area);
      return ClipResult::Cut;
    }
  }
  // Lines: each sub-path as an open polyline (a closed one back to its start).
  Box b = shape.Bounds();
  // Shape and region must share the grid, as in Execute.
  b.Add(BoundsOf(region));
  const Grid grid(Largest(b));
  const double flatness = FlatnessFor(shape.Bounds());
  ClipperLib::Clipper c;
  for (const SubPathData& sp : shape.SubPaths) {
    std::vector<Pt> points = Flatten(sp, flatness);
    if (points.size() < 2) continue;
    if (sp.Closed && (points.back().X != points.front().X || points.back().Y != points.front().Y))
      points.push_back(points.front());
    ClipperLib::Path path;
    for (Pt p : points) path.push_back(grid.To(p));
    // The last argument marks the path as open. Clipper takes open paths only as subjects, so the
    // region has to be the clip.
    c.AddPath(path, ClipperLib::ptSubject, false);
  }
  c.AddPaths(grid.To(region), ClipperLib::ptClip, true);
  // Clipper hands out open paths only through a PolyTree; a plain list of paths would not do.
  ClipperLib::PolyTree tree;
  c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Paths lines;
  ClipperLib::OpenPathsFromPolyTree(tree, lines);
  out = {};
  for (const auto& path : lines) {
    if (path.size() < 2) continue;
    SubPathData sp;
    const Pt first = grid.From(path[0]);
    sp.Nodes.push_back({first.X, first.Y, standin::kCuspNode});
    for (size_t i = 1; i < path.size(); ++i) {
      const Pt p = grid.From(path[i]);
      sp.AppendLine(p.X, p.Y);
    }
    // Left open on purpose: closing it would draw an outline along the region's border where the
    // shape has none.
    out.SubPaths.push_back(std::move(sp));
  }
  return out.SubPaths.empty() ? ClipResult::Outside : ClipResult::Cut;
}

}  // namespace zelk::svg
