// The circle fill engine: preparation, placement, the driver and the entry
// of other tools.

#include "plugin/effects/FX09_CircleFill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostView.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX09_CircleFillForm.h"
#include "plugin/effects/FX09_Delaunay.h"

namespace zelk {

namespace {

// Fills closed outlines with circles of given sizes at random points, keeping a gap between them.
// Curves become rings of nodes, which are flattened, simplified, grouped into regions with holes,
// densified and cut into triangles; placement then tries random points triangle by triangle and
// measures the room at each. All steps work on one TCircleFillState and must run in this order,
// since each uses what the one before left there. Its Prepared flag lets a later run repeat the
// placement alone. ComputeCircleFill draws the circles for the dialog, while FillShapeWithCircles
// returns them as a list.
constexpr double kSimplifyTolerance = 0.5;  // mm^2
// Serves two tests: how close a cutting line may pass to a triangle corner before it counts as
// going through it, and whether a triangle corner is an outline node. It must stay well above the
// 0.0001 mm that the truncation to triangulation units can shift a corner.
constexpr double kNearCorner = 0.02;        // mm
// Coordinates are truncated to whole units, so 12.34567 mm goes in as 123456 and comes back as
// 12.3456 mm.
constexpr double kScale = 10000;            // triangulation units per mm

// Exact on purpose, without a tolerance: it recognises nodes that were copied from one another,
// such as the control points of straight segments.
bool SameNode(const TOneNode& a, const TOneNode& b) { return a.x == b.x && a.y == b.y; }
TOneNode Mid(const TOneNode& a, const TOneNode& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
TOneNode Node(const TOnePoint& p) { return {p.x, p.y}; }
TOnePoint Point(const TOneNode& n) { return {n.x, n.y, false, 0}; }

// Gives 0 for NaN as well as for zero, as both comparisons fail.
int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A uniform grid of cells over a box, each cell listing the items whose box
// meets it. The cell side grows where the box would need too many cells.
class TCellGrid {
 public:
  // A box of 100 by 50 with cell 10 gives 11 by 6 cells. The side is kept above zero for the
  // divisions, and an inverted box counts as having no extent, which leaves one cell. Doubling the
  // side makes the grid coarser but loses no item.
  TCellGrid(const TBoundRect& box, double cell, size_t maxCells = size_t{1} << 22) {
    left_ = box.Left;
    bottom_ = box.Bottom;
    const double w = std::max(box.Right - box.Left, 0.0), h = std::max(box.Top - box.Bottom, 0.0);
    cell_ = std::max(cell, 1e-6);
    while ((w / cell_ + 1) * (h / cell_ + 1) > static_cast<double>(maxCells)) cell_ *= 2;
    nx_ = static_cast<int32_t>(w / cell_) + 1;
    ny_ = static_cast<int32_t>(h / cell_) + 1;
    cells_.resize(static_cast<size_t>(nx_) * static_cast<size_t>(ny_));
  }
  void Add(int32_t item, double left, double bottom, double right, double top) {
    int32_t x0, x1, y0, y1;
    // Items outside the box land in the border cells. ForEach uses the same Range, so a search out
    // there still finds them.
    Range(left, bottom, right, top, x0, x1, y0, y1);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) cells_[Index(x, y)].push_back(item);
  }
  // Calls visit with every item listed in a cell that meets the box (an
  // item can come more than once).
  template <class Visit>
  void ForEach(double left, double bottom, double right, double top, Visit&& visit) const {
    // Repeated visits do no harm to the present callers, which only take a minimum; a caller that
    // counts or sums would have to filter them.
    int32_t x0, x1, y0, y1;
    Range(left, bottom, right, top, x0, x1, y0, y1);
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        for (int32_t item : cells_[Index(x, y)]) visit(item);
  }

 private:
  // The limits are tested before the cast, because converting a double beyond the range of int32_t
  // is undefined. With n = 11, a v of 10.4 or 5000 gives 10 and a negative one gives 0.
  int32_t Clamp(double v, int32_t n) const {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= n - 1) return n - 1;
    return static_cast<int32_t>(v);
  }
  void Range(double left, double bottom, double right, double top, int32_t& x0, int32_t& x1, int32_t& y0,
             int32_t& y1) const {
    // Both ends are inclusive, so a box without extent still covers one cell.
    x0 = Clamp((left - left_) / cell_, nx_);
    x1 = Clamp((right - left_) / cell_, nx_);
    y0 = Clamp((bottom - bottom_) / cell_, ny_);
    y1 = Clamp((top - bottom_) / cell_, ny_);
  }
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(nx_) + static_cast<size_t>(x);
  }

  // The side after any doubling, which can be larger than the one asked for.
  double left_ = 0, bottom_ = 0, cell_ = 1;
  int32_t nx_ = 1, ny_ = 1;
  // Row by row from the bottom, nx_ cells to a row, as Index computes it.
  std::vector<std::vector<int32_t>> cells_;
};

}  // namespace

TCircleFillState& CircleFillState() {
  // One state for the whole process, made at the first call. The dialog's runs and
  // FillShapeWithCircles share it, so its contents are those of whichever ran last.
  static TCircleFillState state;
  return state;
}

// --- geometry ---

int32_t RingNext(int32_t i, int32_t n) { return i + 1 < n ? i + 1 : 0; }

// Measures to the endless line through a and b, not to the segment; SegmentDistanceSquared does
// that. The sign is negative left of the direction from a to b: for a (0,0), b (10,0) and p (3,2)
// the result is -2, or 4 when squared. If a and b coincide it is the distance to that point, never
// negative.
double SignedLineDistance(bool squared, const TOneNode& p, const TOneNode& a, const TOneNode& b) {
  if (SameNode(a, b)) {
    const double d2 = (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
    return squared ? d2 : std::sqrt(d2);
  }
  const double d = ((b.y - a.y) * p.x + (a.x - b.x) * p.y + (b.x * a.y - a.x * b.y)) /
                   std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
  return squared ? d * d : d;
}

bool PointInRing(const TOneSbp& ring, double x, double y) {
  // Relies on BoundBox, which GroupCircleFillShapes fills in, so that step has to come first.
  // Nodes added later by halving edges stay within the box.
  const TBoundRect& box = ring.BoundBox;
  if (x < box.Left || x > box.Right || y < box.Bottom || y > box.Top || ring.NodeCount <= 3) return false;
  // Counts the ring edges that lie left of the point at its height; an odd number means inside.
  bool inside = false;
  const int32_t n = ring.NodeCount;
  for (int32_t i = 0; i < n; ++i) {
    const TOneNode& a = ring.Node[static_cast<size_t>(i)];
    const TOneNode& b = ring.Node[static_cast<size_t>(RingNext(i, n))];
    double ya = a.y, yb = b.y;
    // A node exactly at height y is lifted a little, so that a ring passing through it is counted
    // once. For y = 5 an edge from 0 to 5 now ends at 5.0001 and counts, while one from 5 to 9
    // starts at 5.0001 and does not. Both ends of a level edge at y are lifted, so it drops out.
    if (y == std::max(ya, yb)) (ya <= yb ? yb : ya) += 1e-4;
    if (y == std::min(ya, yb)) (ya >= yb ? yb : ya) += 1e-4;
    if (std::min(ya, yb) < y && y < std::max(ya, yb)) {
      if (x > std::max(a.x, b.x)) {
        inside = !inside;
      } else if (std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)) {
        // Where the edge passes height y. The strict test above rules out equal heights, so the
        // division is never by zero.
        const double xi = (y * (b.x - a.x) + a.x * yb - b.x * ya) / (yb - ya);
        if (x > xi) inside = !inside;
      }
    }
  }
  return inside;
}

// Heron's formula, from the three edge lengths, which must be filled in first. Sides 3, 4 and 5
// give s = 6, q = 36 and area 6. For a nearly flat triangle rounding can push q below zero; that
// and NaN give 0.
double TriangleArea(const TOneTriangle& t) {
  const double s = (t.eA + t.eB + t.eC) / 2;
  const double q = s * (s - t.eA) * (s - t.eB) * (s - t.eC);
  if (!(q >= 0)) return 0;
  return std::sqrt(q);
}

void SubdivideBezier(int32_t level, const TOneNode& p1, const TOneNode& p2, const TOneNode& p3, const TOneNode& p4,
                     std::vector<TOneNode>& nodes) {
  // Halves the curve at its middle and adds only middle points, in order along the curve. The end
  // points are left to the caller, which would otherwise get them twice where segments join.
  constexpr double eps = 1e-20, T = 1.0;
  const TOneNode p12 = Mid(p1, p2), p23 = Mid(p2, p3), p34 = Mid(p3, p4);
  const TOneNode p123 = Mid(p12, p23), p234 = Mid(p23, p34);
  const TOneNode m = Mid(p123, p234);
  // Level 5 is the last, so a curve adds 32 nodes at most. The flatness test starts at level 1, so
  // it adds two at least.
  if (level > 4) {
    nodes.push_back(m);
    return;
  }
  if (level > 0) {
    const double dx = p4.x - p1.x, dy = p4.y - p1.y, L = dx * dx + dy * dy;
    const double d2 = std::abs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    const double d3 = std::abs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    bool flat = false;
    // d2 and d3 are the control points' distances from the chord multiplied by its length, and L
    // is that length squared. The comparison thus asks without a division or a root whether the
    // two distances add up to no more than 1.
    if (d2 > eps && d3 > eps) {
      flat = (d2 + d3) * (d2 + d3) <= T * L;
    } else if (d2 > eps) {
      flat = d2 * d2 <= T * L;
    } else if (d3 > eps) {
      flat = d3 * d3 <= T * L;
    } else if (d2 < eps && d3 < eps) {
      // Both control points lie on the chord's line, or the chord has no length, so the distances
      // say nothing. The curve's middle is compared with the chord's middle instead.
      const TOneNode c = Mid(p1, p4);
      flat = (m.x - c.x) * (m.x - c.x) + (m.y - c.y) * (m.y - c.y) <= T;
    }
    if (flat) {
      nodes.push_back(m);
      return;
    }
  }
  SubdivideBezier(level + 1, p1, p12, p123, m, nodes);
  SubdivideBezier(level + 1, m, p234, p34, p4, nodes);
}

// Drops nodes that lie almost on the line between their remaining neighbours, going round until a
// pass removes none. The tolerance is compared with squared distances. A result of two nodes or
// fewer encloses nothing and is returned empty.
std::vector<TOneNode> SimplifyRing(const std::vector<TOneNode>& nodes, double tolerance) {
  const int32_t n = static_cast<int32_t>(nodes.size());
  std::vector<char> active(nodes.size(), 1);
  const auto P = [&](int32_t i) -> const TOneNode& { return nodes[static_cast<size_t>(i)]; };
  // The next remaining node after from, looking at most maxSteps ahead round the end of the ring;
  // -1 if there is none.
  const auto nextActive = [&](int32_t from, int32_t maxSteps) {
    int32_t k = from;
    for (int32_t step = 0; step < maxSteps; ++step) {
      k = RingNext(k, n);
      if (active[static_cast<size_t>(k)]) return k;
    }
    return -1;
  };
  for (bool removed = true; removed;) {
    removed = false;
    for (int32_t j = 0; j < n; ++j) {
      if (!active[static_cast<size_t>(j)]) continue;
      const int32_t c = nextActive(j, n - 1);
      if (c < 0) continue;
      const int32_t e = nextActive(c, n - 2);
      if (e < 0) continue;
      if (SignedLineDistance(true, P(c), P(j), P(e)) >= tolerance) continue;
      bool keep = false;
      // Nodes dropped earlier between j and e are measured against the new line too. Without this,
      // many small removals in a row could add up and pull the outline far from its curve.
      for (int32_t k = RingNext(j, n); k != e && !keep; k = RingNext(k, n))
        if (k != c && k != j && SignedLineDistance(true, P(k), P(j), P(e)) > tolerance) keep = true;
      if (keep) continue;
      active[static_cast<size_t>(c)] = 0;
      removed = true;
    }
  }
  std::vector<TOneNode> out;
  for (int32_t i = 0; i < n; ++i)
    if (active[static_cast<size_t>(i)]) out.push_back(P(i));
  if (out.size() <= 2) out.clear();
  return out;
}

namespace {

struct TCrossing {
  bool found = false;   // the lines are not parallel
  bool counts = false;  // within both segments
  TOneNode at;
};

// t runs along A-B and u along C-D. For A (0,0), B (10,0), C (4,-2), D (4,2) det is 40, t is 0.4,
// u is 0.5 and the crossing is (4,0). The margin of 1e-5 lets a crossing right at a corner count
// for both edges that meet there.
TCrossing SegmentCrossing(const TOneNode& A, const TOneNode& B, const TOneNode& C, const TOneNode& D) {
  TCrossing x;
  const double det = (B.x - A.x) * (D.y - C.y) - (B.y - A.y) * (D.x - C.x);
  if (std::abs(det) <= 1e-5) return x;
  const double t = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / det;
  const double u = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / det;
  x.found = true;
  x.at = {A.x + t * (B.x - A.x), A.y + t * (B.y - A.y)};
  x.counts = -1e-5 < t && t < 1 + 1e-5 && -1e-5 < u && u < 1 + 1e-5;
  return x;
}

TBoundRect TriangleBox(const TOneTriangle& t) {
  return {std::min({t.v1.x, t.v2.x, t.v3.x}), std::max({t.v1.x, t.v2.x, t.v3.x}), std::min({t.v1.y, t.v2.y, t.v3.y}),
          std::max({t.v1.y, t.v2.y, t.v3.y})};
}

// Ranges that only touch meet as well; each must be given with its low end first.
bool RangesMeet(double low1, double high1, double low2, double high2) { return low1 <= high2 && low2 <= high1; }

TOneTriangle Piece(const TOneTriangle& t, const TOneNode& a, const TOneNode& b, const TOneNode& c) {
  // Copying t carries over corner numbers and edge states of the uncut triangle. Edge lengths,
  // area and centre are worked out after the cutting, so they are not needed here.
  TOneTriangle p = t;
  p.v1 = Point(a);
  p.v2 = Point(b);
  p.v3 = Point(c);
  return p;
}

bool TriangleHasVertexAt(const TOneTriangle& t, double x, double y) {
  for (const TOnePoint* v : {&t.v1, &t.v2, &t.v3})
    if (std::abs(v->x - x) < kNearCorner && std::abs(v->y - y) <= kNearCorner) return true;
  return false;
}

}  // namespace

// Returns the pieces that replace t, or an empty list when t stays whole. A line through one
// corner gives two pieces; a line across two edges gives three, a triangle and a four-sided rest
// split in two.
std::vector<TOneTriangle> SplitTriangleBySegment(const TOneTriangle& t, const TOneNode& a, const TOneNode& b) {
  const TBoundRect box = TriangleBox(t);
  // Each axis' range as low, high: a segment running right to left or
  // downwards is a range all the same.
  if (!(RangesMeet(box.Left, box.Right, std::min(a.x, b.x), std::max(a.x, b.x)) &&
        RangesMeet(box.Bottom, box.Top, std::min(a.y, b.y), std::max(a.y, b.y))))
    return {};
  const TOneNode v1 = Node(t.v1), v2 = Node(t.v2), v3 = Node(t.v3);
  const TCrossing x1 = SegmentCrossing(a, b, v1, v2), x2 = SegmentCrossing(a, b, v2, v3),
                  x3 = SegmentCrossing(a, b, v3, v1);
  const int crossings = int{x1.counts} + int{x2.counts} + int{x3.counts};
  // A segment that ends inside the triangle crosses one edge and cuts nothing.
  if (crossings < 2) return {};
  const double d1 = SignedLineDistance(false, v1, a, b), d2 = SignedLineDistance(false, v2, a, b),
               d3 = SignedLineDistance(false, v3, a, b);
  const bool n1 = std::abs(d1) < kNearCorner, n2 = std::abs(d2) < kNearCorner, n3 = std::abs(d3) < kNearCorner;
  const auto same = [](double p, double q) { return Sign(p) == Sign(q); };
  // The line passes through one corner with the other two on the same side: it only touches the
  // triangle.
  if ((n1 && same(d2, d3)) || (n2 && same(d1, d3)) || (n3 && same(d1, d2))) return {};
  const int near = int{n1} + int{n2} + int{n3};
  // With two corners near, the line runs along an edge, and cutting would leave a sliver.
  if (near >= 2) return {};
  if (near == 1) {
    // Crossings of the endless lines are enough here, so found is asked and not counts. This comes
    // before the test for three crossings, because a line through a corner crosses both edges that
    // meet there and often the third too.
    if (n1) return x2.found ? std::vector{Piece(t, v1, v2, x2.at), Piece(t, v1, x2.at, v3)} : std::vector<TOneTriangle>{};
    if (n3) return x1.found ? std::vector{Piece(t, v1, x1.at, v3), Piece(t, x1.at, v2, v3)} : std::vector<TOneTriangle>{};
    return x3.found ? std::vector{Piece(t, v1, v2, x3.at), Piece(t, x3.at, v2, v3)} : std::vector<TOneTriangle>{};
  }
  // Three crossings without a corner near: no piece is defined, so nothing
  // is cut.
  if (crossings == 3) return {};
  if (!x2.counts)
    return {Piece(t, v1, x1.at, x3.at), Piece(t, x1.at, v2, v3), Piece(t, x3.at, x1.at, v3)};
  // Corners (0,0), (10,0), (0,10) cut along x = 5 are crossed at (5,0) and (5,5). The pieces have
  // areas 12.5, 12.5 and 25, together the 50 of the whole.
  if (!x3.counts)
    return {Piece(t, v1, x1.at, x2.at), Piece(t, x1.at, v2, x2.at), Piece(t, v1, x2.at, v3)};
  return {Piece(t, v1, v2, x3.at), Piece(t, x3.at, v2, x2.at), Piece(t, x3.at, x2.at, v3)};
}

double SegmentDistanceSquared(const TOneNode& p, const TOneNode& a, const TOneNode& b) {
  if (SameNode(a, b)) return (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The place of the nearest point along a-b, held to the segment's ends. For p (3,4), a (0,0), b
  // (10,0) t is 0.3, the nearest point (3,0) and the result 16.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  TOneNode q;
  if (t <= 0) q = a;
  else if (t >= 1) q = b;
  else q = {a.x + t * dx, a.y + t * dy};
  const double d = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
  // A result that is not finite becomes 0, which placement takes as no room, so such a point is
  // rejected.
  return std::isfinite(d) ? d : 0;
}

TOneNode RandomPointInTriangle(const TOneTriangle& t) {
  double u = 0, v = 0;
  // Pairs with u + v of 1 or more fall outside the triangle and are drawn again. The second pair,
  // up to 0.399 each, always fits; it is used only if the loop runs out and is otherwise
  // overwritten. Each rejected round takes four random numbers, which matters for seeded runs.
  for (int i = 0; i < 1001; ++i) {
    u = Random(1000) / 1000.0;
    v = Random(1000) / 1000.0;
    if (u + v < 1) break;
    u = Random(400) / 1000.0;
    v = Random(400) / 1000.0;
  }
  const double w = 1 - u - v;
  return {u * t.v1.x + v * t.v2.x + w * t.v3.x, u * t.v1.y + v * t.v2.y + w * t.v3.y};
}

// --- the steps ---

namespace {

void CollectRings(TCircleFillState& s, TZelkShapes& shapes) {
  s.Rings = {};
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneCurve& curve = shapes.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      const TZelkOnePath& path = curve.GetPath(p);
      TOneSbp ring;
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TZelkOneSegment& g = path.GetSegment(k);
        const TOneNode start{g.StartNode().X, g.StartNode().Y}, end{g.EndNode().X, g.EndNode().Y};
        // A straight segment gets its control points on its own ends, which is how
        // FlattenCircleFillPaths recognises it.
        if (g.Type_() == 0) ring.Seg.push_back({start, start, end, end});
        else
          ring.Seg.push_back({start, {g.StartControlNode().X, g.StartControlNode().Y},
                              {g.EndControlNode().X, g.EndControlNode().Y}, end});
      }
      ring.SegCount = static_cast<int32_t>(ring.Seg.size());
      s.Rings.Sbp.push_back(std::move(ring));
    }
  }
  s.Rings.SbpCount = static_cast<int32_t>(s.Rings.Sbp.size());
}

}  // namespace

// CollectRings with failures turned into false, and no half-filled rings left behind.
// PrepareAndPlaceCircles calls CollectRings directly, so there the exception reaches the caller.
bool CollectCircleFillPaths(TCircleFillState& s, TZelkShapes& shapes) {
  try {
    CollectRings(s, shapes);
    return true;
  } catch (const std::exception&) {
    s.Rings = {};
    return false;
  }
}

void FlattenCircleFillPaths(TCircleFillState& s) {
  for (TOneSbp& ring : s.Rings.Sbp) {
    std::vector<TOneNode> nodes;
    if (!ring.Seg.empty()) nodes.push_back(ring.Seg.front().p1);
    for (const TOneSeg& g : ring.Seg) {
      const bool straight = SameNode(g.p2, g.p1) && SameNode(g.p3, g.p4);
      // SubdivideBezier adds the inner points and the line below adds the end, which is also the
      // start of the next segment.
      if (!SameNode(g.p1, g.p4) && !straight) SubdivideBezier(0, g.p1, g.p2, g.p3, g.p4, nodes);
      nodes.push_back(g.p4);
    }
    // An open path is closed by repeating its first node.
    if (!nodes.empty() && !SameNode(nodes.back(), nodes.front())) nodes.push_back(nodes.front());
    ring.Node = std::move(nodes);
    ring.NodeCount = static_cast<int32_t>(ring.Node.size());
  }
}

void SimplifyCircleFillPaths(TCircleFillState& s) {
  std::vector<TOneSbp> kept;
  for (TOneSbp& ring : s.Rings.Sbp) {
    // The tolerance is a squared distance: 0.5 lets a dropped node lie about 0.7 mm from the line
    // that replaces it.
    ring.Node = SimplifyRing(ring.Node, kSimplifyTolerance);
    ring.NodeCount = static_cast<int32_t>(ring.Node.size());
    // GroupCircleFillShapes takes the first node of each ring without asking, so empty rings must
    // not get past this point.
    if (ring.NodeCount >= 3) kept.push_back(std::move(ring));
  }
  s.Rings.Sbp = std::move(kept);
  s.Rings.SbpCount = static_cast<int32_t>(s.Rings.Sbp.size());
}

void GroupCircleFillShapes(TCircleFillState& s) {
  std::vector<TOneSbp>& rings = s.Rings.Sbp;
  for (TOneSbp& r : rings) {
    // Starts inside out, so that the first node sets all four sides.
    r.BoundBox = {2147483647.0, -2147483647.0, 2147483647.0, -2147483647.0};
    for (const TOneNode& p : r.Node) {
      r.BoundBox.Left = std::min(r.BoundBox.Left, p.x);
      r.BoundBox.Right = std::max(r.BoundBox.Right, p.x);
      r.BoundBox.Bottom = std::min(r.BoundBox.Bottom, p.y);
      r.BoundBox.Top = std::max(r.BoundBox.Top, p.y);
    }
    r.Width = r.BoundBox.Right - r.BoundBox.Left;
    r.type_ = 0;
  }
  std::vector<size_t> order(rings.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A ring that encloses another is the wider one, so below only the rings further on in this
  // order need to be tested as enclosing ones.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rings[a].Width < rings[b].Width; });
  for (size_t p = 0; p < order.size(); ++p) {
    TOneSbp& r = rings[order[p]];
    const TOneNode& first = r.Node.front();
    // type_ flips once per enclosing ring, so 0 marks an outer ring and 1 a hole. With A 100 wide
    // round B 60 wide round C 20 wide, A gets 0, B gets 1, and C flips twice back to 0.
    for (size_t q = p + 1; q < order.size(); ++q)
      if (PointInRing(rings[order[q]], first.x, first.y)) r.type_ ^= 1;
  }
  s.Regions = {};
  std::vector<char> used(rings.size(), 0);
  // Narrow outer rings come first, so a hole goes to the closest ring round it and not to one
  // further out. In the example above C makes a region alone, and A then takes B.
  for (size_t p = 0; p < order.size(); ++p) {
    const size_t outer = order[p];
    if (rings[outer].type_ != 0 || used[outer]) continue;
    used[outer] = 1;
    TOneShape region;
    // The outer ring stays first in its region; PlaceCircles takes the region's extent from the
    // first ring's box.
    region.Sbp.push_back(rings[outer]);
    // Counts down from p - 1 to 0 without letting the unsigned index pass below zero.
    for (size_t q = p; q-- > 0;) {
      const size_t hole = order[q];
      if (used[hole]) continue;
      const TOneNode& first = rings[hole].Node.front();
      if (!PointInRing(rings[outer], first.x, first.y)) continue;
      used[hole] = 1;
      region.Sbp.push_back(rings[hole]);
    }
    region.SbpCount = static_cast<int32_t>(region.Sbp.size());
    s.Regions.Shape.push_back(std::move(region));
  }
  s.Regions.ShapeCount = static_cast<int32_t>(s.Regions.Shape.size());
}

void DensifyCircleFillShapes(TCircleFillState& s) {
  const double r0 = s.Params.Circle.empty() ? 0 : s.Params.Circle.front().R;
  // Long edges would give long thin triangles, so they are halved while longer than five times the
  // first radius, or 10 mm if that is more.
  const double limit = std::max(5 * r0, 10.0);
  for (TOneShape& region : s.Regions.Shape) {
    for (TOneSbp& ring : region.Sbp) {
      // Three passes cut an edge into eight at most: with a limit of 10, an edge of 100 ends as
      // eight of 12.5. The skip by two leaves both new halves to the next pass.
      for (int pass = 0; pass < 3; ++pass) {
        bool inserted = false;
        for (size_t k = 0; k < ring.Node.size();) {
          const TOneNode& a = ring.Node[k];
          const TOneNode& b = ring.Node[k + 1 < ring.Node.size() ? k + 1 : 0];
          if (std::hypot(b.x - a.x, b.y - a.y) > limit) {
            ring.Node.insert(ring.Node.begin() + static_cast<std::ptrdiff_t>(k) + 1, Mid(a, b));
            inserted = true;
            k += 2;
          } else {
            k += 1;
          }
        }
        if (!inserted) break;
      }
      ring.NodeCount = static_cast<int32_t>(ring.Node.size());
    }
  }
}

void MarkSharedEdges(std::vector<TOneTriangle>& triangles) {
  struct TEdgeRef {
    int32_t triangle;
    int8_t edge;
  };
  // Edge 0 joins the first and second corner, edge 1 the second and third, edge 2 the third and
  // first; s1, s2 and s3 hold their states in that order.
  const auto corners = [](const TOneTriangle& t, int e) {
    return e == 0 ? std::pair{t.i1, t.i2} : (e == 1 ? std::pair{t.i2, t.i3} : std::pair{t.i3, t.i1});
  };
  const auto state = [](TOneTriangle& t, int e) -> int32_t& { return e == 0 ? t.s1 : (e == 1 ? t.s2 : t.s3); };
  // The smaller number goes into the high half, so 3-7 and 7-3 share a key. Neighbouring triangles
  // can name their common edge in opposite directions.
  const auto key = [](std::pair<int32_t, int32_t> c) {
    const auto lo = static_cast<uint64_t>(static_cast<uint32_t>(std::min(c.first, c.second)));
    const auto hi = static_cast<uint64_t>(static_cast<uint32_t>(std::max(c.first, c.second)));
    return (lo << 32) | hi;
  };
  // Every edge under its pair of corners, in triangle and edge order: the
  // order a search through all triangles would meet them in.
  std::unordered_map<uint64_t, std::vector<TEdgeRef>> byCorners;
  byCorners.reserve(triangles.size() * 2);
  for (size_t j = 0; j < triangles.size(); ++j) {
    TOneTriangle& t = triangles[j];
    t.s1 = t.s2 = t.s3 = 0;
    for (int e = 0; e < 3; ++e)
      byCorners[key(corners(t, e))].push_back({static_cast<int32_t>(j), static_cast<int8_t>(e)});
  }
  for (size_t j = 0; j < triangles.size(); ++j) {
    for (int e = 0; e < 3; ++e) {
      // Already paired by an earlier triangle. State 2 means shared by two triangles, 1 means
      // boundary, 0 not yet decided.
      if (state(triangles[j], e) == 2) continue;
      int32_t mark = 1;
      for (const TEdgeRef& r : byCorners[key(corners(triangles[j], e))]) {
        if (r.triangle == static_cast<int32_t>(j)) continue;
        int32_t& other = state(triangles[static_cast<size_t>(r.triangle)], r.edge);
        // An edge that has its partner is passed over, so each edge is paired once even if three
        // triangles name the same corners.
        if (other == 2) continue;
        other = 2;
        mark = 2;
        break;
      }
      state(triangles[j], e) = mark;
    }
  }
}

// The same marking by a plain search through all triangles for each edge. It meets candidates in
// the same order as the lookup by corners, so both give the same states; its time grows with the
// square of the count.
void Literal::MarkSharedEdges(std::vector<TOneTriangle>& triangles) {
  const auto corners = [](const TOneTriangle& t, int e) {
    return e == 0 ? std::pair{t.i1, t.i2} : (e == 1 ? std::pair{t.i2, t.i3} : std::pair{t.i3, t.i1});
  };
  const auto state = [](TOneTriangle& t, int e) -> int32_t& { return e == 0 ? t.s1 : (e == 1 ? t.s2 : t.s3); };
  for (TOneTriangle& t : triangles) t.s1 = t.s2 = t.s3 = 0;
  for (size_t j = 0; j < triangles.size(); ++j) {
    for (int e = 0; e < 3; ++e) {
      if (state(triangles[j], e) == 2) continue;
      const auto [a, b] = corners(triangles[j], e);
      int32_t mark = 1;
      for (size_t k = 0; k < triangles.size() && mark == 1; ++k) {
        if (k == j) continue;
        for (int f = 0; f < 3; ++f) {
          int32_t& other = state(triangles[k], f);
          if (other == 2) continue;
          const auto [c, d] = corners(triangles[k], f);
          if ((c == a && d == b) || (c == b && d == a)) {
            other = 2;
            mark = 2;
            break;
          }
        }
      }
      state(triangles[j], e) = mark;
    }
  }
}

// Fills the notches in the triangulation's rim with extra triangles until the rim is convex. It
// needs the states set by MarkSharedEdges, since the edges in state 1 are the rim.
void CloseHullGaps(std::vector<TOneTriangle>& triangles) {
  struct TCorner {
    TOneNode at;
    int32_t number;
  };
  std::vector<TOneSegment> boundary;
  for (const TOneTriangle& t : triangles) {
    const auto add = [&](int32_t state, const TOnePoint& a, int32_t ia, const TOnePoint& b, int32_t ib) {
      if (state != 1) return;
      TOneSegment e;
      e.x1 = a.x;
      e.y1 = a.y;
      e.x2 = b.x;
      e.y2 = b.y;
      e.bx1 = ia;
      e.bx2 = ib;
      boundary.push_back(e);
    };
    add(t.s1, t.v1, t.i1, t.v2, t.i2);
    add(t.s2, t.v2, t.i2, t.v3, t.i3);
    add(t.s3, t.v3, t.i3, t.v1, t.i1);
  }
  if (boundary.empty()) return;
  std::vector<TCorner> polygon;
  // Starts at the end of edge 0, so the chain is complete once it has as many corners as there are
  // rim edges, and edge 0 need not be walked.
  polygon.push_back({{boundary[0].x2, boundary[0].y2}, static_cast<int32_t>(boundary[0].bx2)});
  // Chaining by start corner; a chain that does not close stops where it
  // cannot go on.
  std::unordered_map<int32_t, std::vector<size_t>> byStart;
  for (size_t k = 0; k < boundary.size(); ++k) byStart[static_cast<int32_t>(boundary[k].bx1)].push_back(k);
  while (polygon.size() < boundary.size()) {
    bool found = false;
    for (size_t k : byStart[polygon.back().number]) {
      TOneSegment& e = boundary[k];
      if (e.HasBisector) continue;
      // HasBisector serves here only as the mark that an edge is already in the chain.
      e.HasBisector = true;
      polygon.push_back({{e.x2, e.y2}, static_cast<int32_t>(e.bx2)});
      found = true;
      break;
    }
    if (!found) break;
  }
  double area = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const TOneNode& a = polygon[i].at;
    const TOneNode& b = polygon[(i + 1) % polygon.size()].at;
    area += (a.x + b.x) * 0.5 * (a.y - b.y);
  }
  // Minus for a counterclockwise rim, plus for a clockwise one. SignedLineDistance has the same
  // sign for the next corner of a convex turn, so the two can be compared directly.
  const int S = Sign(area);
  for (bool added = true; added;) {
    added = false;
    const size_t m = polygon.size();
    if (m < 3) break;
    for (size_t j = 0; j < m; ++j) {
      const size_t c = (j + 1) % m, d = (j + 2) % m;
      const double h = SignedLineDistance(false, polygon[d].at, polygon[j].at, polygon[c].at);
      // Corner d lies on the other side, so the rim bends inwards at c. Bends under 0.001 mm count
      // as straight and get no triangle.
      if (std::abs(h) > 0.001 && Sign(h) != S) {
        TOneTriangle t;
        t.v1 = Point(polygon[j].at);
        t.v2 = Point(polygon[c].at);
        t.v3 = Point(polygon[d].at);
        t.i1 = polygon[j].number;
        t.i2 = polygon[c].number;
        t.i3 = polygon[d].number;
        // The two old rim edges are now covered; the new edge from d back to j is the rim.
        t.s1 = 2;
        t.s2 = 2;
        t.s3 = 1;
        triangles.push_back(t);
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(c));
        added = true;
        // Removing c shifts the later corners, so the search starts again. Each round takes one
        // corner away, so it comes to an end.
        break;
      }
    }
  }
}

// Cuts the triangles along the outline, so that afterwards each lies on one side of it as far as
// the tolerances allow and can be kept or dropped as a whole.
void SplitTrianglesByOutline(std::vector<TOneTriangle>& triangles, const std::vector<TOneSegment>& outline) {
  for (const TOneSegment& e : outline) {
    bool onEdge = false;
    for (const TOneTriangle& t : triangles)
      if (TriangleHasVertexAt(t, e.x1, e.y1) && TriangleHasVertexAt(t, e.x2, e.y2)) {
        onEdge = true;
        break;
      }
    // The edge already joins two corners of one triangle, so there is nothing to cut.
    if (onEdge) continue;
    // Fixed before the loop: pieces appended for this edge are not cut by it again, but the next
    // edges do see them.
    const size_t count = triangles.size();
    for (size_t k = 0; k < count; ++k) {
      std::vector<TOneTriangle> pieces = SplitTriangleBySegment(triangles[k], {e.x1, e.y1}, {e.x2, e.y2});
      if (pieces.empty()) continue;
      triangles[k] = pieces[0];
      for (size_t p = 1; p < pieces.size(); ++p) triangles.push_back(pieces[p]);
    }
  }
}

void TriangulateCircleFillShapes(TCircleFillState& s) {
  for (TOneShape& region : s.Regions.Shape) {
    std::vector<TOneTriangle> triangles;
    {
      TDelaunay d;
      for (const TOneSbp& ring : region.Sbp)
        for (const TOneNode& p : ring.Node)
          d.AddPoint(static_cast<int64_t>(std::trunc(p.x * kScale)), static_cast<int64_t>(std::trunc(p.y * kScale)));
      d.Mesh();
      triangles.reserve(static_cast<size_t>(d.HowMany) * 2);
      // The mesh numbers its triangles from 1. Its vertex numbers are kept in i1 to i3, because
      // MarkSharedEdges and CloseHullGaps match corners by number and not by position.
      for (int32_t j = 1; j <= d.HowMany; ++j) {
        const dTriangle& dt = d.Triangle[static_cast<size_t>(j)];
        const auto at = [&](int32_t v) {
          const dVertex& p = d.Vertex[static_cast<size_t>(v)];
          return TOnePoint{p.x / kScale, p.y / kScale, false, 0};
        };
        TOneTriangle t;
        t.v1 = at(dt.vv0);
        t.v2 = at(dt.vv1);
        t.v3 = at(dt.vv2);
        t.i1 = dt.vv0;
        t.i2 = dt.vv1;
        t.i3 = dt.vv2;
        triangles.push_back(t);
      }
    }
    MarkSharedEdges(triangles);
    CloseHullGaps(triangles);
    std::vector<TOneSegment> outline;
    for (const TOneSbp& ring : region.Sbp) {
      const auto add = [&](const TOneNode& a, const TOneNode& b) {
        TOneSegment e;
        e.x1 = a.x;
        e.y1 = a.y;
        e.x2 = b.x;
        e.y2 = b.y;
        outline.push_back(e);
      };
      for (int32_t k = 0; k + 1 < ring.NodeCount; ++k)
        add(ring.Node[static_cast<size_t>(k)], ring.Node[static_cast<size_t>(k) + 1]);
      // Adds the closing edge only when the last node does not already repeat the first.
      if (ring.NodeCount > 0 && !SameNode(ring.Node.back(), ring.Node.front())) add(ring.Node.back(), ring.Node.front());
    }
    SplitTrianglesByOutline(triangles, outline);
    region.TGs = {};
    for (TOneTriangle& t : triangles) {
      // Not the centroid but a point halfway between v3 and the middle of v1-v2. It lies inside
      // the triangle, which is enough for the test that follows.
      t.c = {((t.v1.x + t.v2.x) / 2 + t.v3.x) / 2, ((t.v1.y + t.v2.y) / 2 + t.v3.y) / 2, true, 0};
      t.b = false;
      for (const TOneSbp& ring : region.Sbp)
        if (PointInRing(ring, t.c.x, t.c.y)) t.b = !t.b;
      if (!t.b) continue;
      t.eA = std::hypot(t.v2.x - t.v1.x, t.v2.y - t.v1.y);
      t.eB = std::hypot(t.v3.x - t.v2.x, t.v3.y - t.v2.y);
      t.eC = std::hypot(t.v1.x - t.v3.x, t.v1.y - t.v3.y);
      t.Area = TriangleArea(t);
      region.TGs.Triangle.push_back(t);
    }
    // Placement goes through the triangles in this order, so the roomiest ones are filled first.
    std::stable_sort(region.TGs.Triangle.begin(), region.TGs.Triangle.end(),
                     [](const TOneTriangle& a, const TOneTriangle& b) { return a.Area > b.Area; });
    region.TGs.Count = static_cast<int32_t>(region.TGs.Triangle.size());
  }
}

// --- placement ---

namespace {

// What every attempt of one region needs: the sizes and the gap.
struct TSizes {
  // A reference into the state's Params, so that list must stay unchanged while circles are
  // placed.
  const std::vector<TOneInputCircle>& size;
  double Rmin, Rmax, G;
  bool ignoreEdge, alwaysRandom;
};

// The size a circle gets with room h (h >= Rmin).
size_t ChooseSize(const TSizes& z, double h) {
  // Finds the last size that fits, which takes radii in rising order: with 5, 8 and 12 and room
  // for 10 it stops at 8. The random choice draws from the entries before that one, so its result
  // fits as well.
  size_t k = z.size.size() - 1;
  while (k > 0 && z.size[k].R > h) --k;
  if (z.alwaysRandom) k = k > 0 ? static_cast<size_t>(Random(static_cast<int32_t>(k))) : 0;
  return k;
}

double RimGap(const TOneNode& p, const TOneCircle& c, double G) {
  // The largest radius possible at p beside circle c: centres 20 apart, a radius of 5 and a gap of
  // 1 leave 14. It is negative when p lies within c.
  return std::sqrt((p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y)) - c.R - G;
}

double LargestArea(const TOneShape& region) {
  // The floor of 0.01 keeps Budget from dividing by zero when the triangles have no area.
  double a = 0.01;
  for (const TOneTriangle& t : region.TGs.Triangle) a = std::max(a, t.Area);
  return a;
}

// Attempts in proportion to area, 500 for the largest triangle and one at least: area 20 beside a
// largest of 100 gets 100.
int32_t Budget(double area, double amax) { return static_cast<int32_t>(std::trunc(std::max(area * 500 / amax, 1.0))); }

// Fills one region with the two measures of room it is given. A triangle is left when its budget
// is spent or after 100 misses in a row; a success starts the count of misses again. The edge room
// is asked first and caps what the circles are asked for, so circleRoom never returns more than
// the largest radius.
template <class EdgeRoom, class CircleRoom, class Placed>
void PlaceInRegion(TOneShape& region, const TSizes& z, EdgeRoom&& edgeRoom, CircleRoom&& circleRoom,
                   Placed&& placed) {
  region.Circ = {};
  const double amax = LargestArea(region);
  for (const TOneTriangle& t : region.TGs.Triangle) {
    const int32_t budget = Budget(t.Area, amax);
    for (int32_t failures = 0, attempts = 0; failures < 100 && attempts < budget;) {
      ++attempts;
      const TOneNode p = RandomPointInTriangle(t);
      // When edges are ignored the room is as good as endless, and only Rmax and the other circles
      // limit the size.
      const double f = z.ignoreEdge ? 2147483647.0 : edgeRoom(p);
      if (f < z.Rmin) {
        ++failures;
        continue;
      }
      const double g = std::min(f, z.Rmax);
      const double h = circleRoom(p, g);
      if (h < z.Rmin) {
        ++failures;
        continue;
      }
      const size_t k = ChooseSize(z, h);
      region.Circ.Circle.push_back({p.x, p.y, z.size[k].R, z.size[k].ID});
      // Passes the index and not a reference, since the next push_back can move the circles in
      // memory.
      placed(region.Circ.Circle.size() - 1);
      failures = 0;
    }
  }
  region.Circ.Count = static_cast<int32_t>(region.Circ.Circle.size());
}

std::optional<TSizes> SizesOf(const TCircleFillState& s) {
  if (s.Params.Circle.empty()) return std::nullopt;
  // The first size is taken as the smallest and the last as the largest, so the list has to come
  // in rising order.
  return TSizes{s.Params.Circle, s.Params.Circle.front().R, s.Params.Circle.back().R, s.Params.CircDist,
                s.Params.IgnoreEdge, s.Params.AlwaysRandomR};
}

}  // namespace

// Placement that measures against each edge and each circle of the region, without grids. It runs
// the same PlaceInRegion, so it takes its random numbers in the same way as PlaceCircles.
void Literal::PlaceCircles(TCircleFillState& s) {
  const std::optional<TSizes> z = SizesOf(s);
  for (TOneShape& region : s.Regions.Shape) {
    region.Circ = {};
    if (!z) continue;
    const auto edgeRoom = [&](const TOneNode& p) {
      double best = std::numeric_limits<double>::infinity();
      for (const TOneSbp& ring : region.Sbp)
        for (int32_t k = 0; k < ring.NodeCount; ++k)
          best = std::min(best, SegmentDistanceSquared(p, ring.Node[static_cast<size_t>(k)],
                                                       ring.Node[static_cast<size_t>(RingNext(k, ring.NodeCount))]));
      return std::sqrt(best);
    };
    const auto circleRoom = [&](const TOneNode& p, double g) {
      double h = g;
      for (const TOneCircle& c : region.Circ.Circle) {
        // Beyond this distance on either axis a circle leaves room for g or more and cannot lower
        // h, so the square root is saved.
        const double reach = g + c.R + z->G;
        if (std::abs(p.x - c.x) < reach && std::abs(p.y - c.y) < reach) h = std::min(h, RimGap(p, c, z->G));
      }
      return h;
    };
    PlaceInRegion(region, *z, edgeRoom, circleRoom, [](size_t) {});
  }
}

void PlaceCircles(TCircleFillState& s) {
  const std::optional<TSizes> z = SizesOf(s);
  for (TOneShape& region : s.Regions.Shape) {
    region.Circ = {};
    if (!z || region.Sbp.empty()) continue;
    const TBoundRect& box = region.Sbp.front().BoundBox;
    // The ring edges by the cells they pass: the nearest edge closer than
    // the largest radius lies in a cell within that radius of the point,
    // and the edge room only matters up to the largest radius.
    struct TEdge {
      TOneNode a, b;
    };
    std::vector<TEdge> edges;
    for (const TOneSbp& ring : region.Sbp)
      for (int32_t k = 0; k < ring.NodeCount; ++k)
        edges.push_back({ring.Node[static_cast<size_t>(k)], ring.Node[static_cast<size_t>(RingNext(k, ring.NodeCount))]});
    const double span = std::max(box.Right - box.Left, box.Top - box.Bottom);
    // Few edges over a wide region get large cells: a span of 400 mm with 99 edges gives 40 mm,
    // unless Rmax is more. The last value keeps the cell above zero.
    const double edgeCell = std::max({z->Rmax, span / std::sqrt(static_cast<double>(edges.size()) + 1), 1e-3});
    TCellGrid edgeGrid(box, edgeCell);
    for (size_t i = 0; i < edges.size(); ++i)
      edgeGrid.Add(static_cast<int32_t>(i), std::min(edges[i].a.x, edges[i].b.x), std::min(edges[i].a.y, edges[i].b.y),
                   std::max(edges[i].a.x, edges[i].b.x), std::max(edges[i].a.y, edges[i].b.y));
    const auto edgeRoom = [&](const TOneNode& p) {
      double best = std::numeric_limits<double>::infinity();
      edgeGrid.ForEach(p.x - z->Rmax, p.y - z->Rmax, p.x + z->Rmax, p.y + z->Rmax, [&](int32_t i) {
        const TEdge& e = edges[static_cast<size_t>(i)];
        best = std::min(best, SegmentDistanceSquared(p, e.a, e.b));
      });
      // Nothing within the largest radius: the room is at least that.
      return std::isinf(best) ? z->Rmax : std::sqrt(best);
    };
    // The circles by the cell of their centre; a circle that limits the
    // room of a point has its centre within g + Rmax + G of it.
    TCellGrid circleGrid(box, 2 * z->Rmax + z->G);
    const auto circleRoom = [&](const TOneNode& p, double g) {
      double h = g;
      // Never more than 2 * Rmax + G, the cell side asked for, so a search looks at three cells by
      // three at most.
      const double reach = g + z->Rmax + z->G;
      circleGrid.ForEach(p.x - reach, p.y - reach, p.x + reach, p.y + reach, [&](int32_t i) {
        const TOneCircle& c = region.Circ.Circle[static_cast<size_t>(i)];
        const double r = g + c.R + z->G;
        if (std::abs(p.x - c.x) < r && std::abs(p.y - c.y) < r) h = std::min(h, RimGap(p, c, z->G));
      });
      return h;
    };
    const auto placed = [&](size_t i) {
      const TOneCircle& c = region.Circ.Circle[i];
      // Entered as a point, so each circle is in exactly one cell. Without this call later points
      // would not see the circle and could overlap it.
      circleGrid.Add(static_cast<int32_t>(i), c.x, c.y, c.x, c.y);
    };
    PlaceInRegion(region, *z, edgeRoom, circleRoom, placed);
  }
}

// --- the driver ---

bool PrepareAndPlaceCircles(TCircleFillState& s, TZelkShapes& shapes, const TCircleFillHooks& hooks) {
  const auto stage = [&](int progress) {
    if (progress > 0 && hooks.Progress) hooks.Progress(progress);
    if (hooks.ProcessMessages) hooks.ProcessMessages();
  };
  // Skipped when the regions are still there from an earlier run, which then only places new
  // circles at random.
  if (!s.Prepared) {
    CollectRings(s, shapes);
    stage(10);
    FlattenCircleFillPaths(s);
    stage(20);
    SimplifyCircleFillPaths(s);
    stage(30);
    GroupCircleFillShapes(s);
    DensifyCircleFillShapes(s);
    stage(40);
    TriangulateCircleFillShapes(s);
    stage(50);
    // Set only after the last step, so that a failure on the way makes the next run prepare
    // everything again.
    s.Prepared = true;
  }
  PlaceCircles(s);
  stage(80);
  return true;
}

namespace {

void WriteCircles(TCircleFillState& s) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  HostNeed(document, "document");
  {
    // Ended in this order: reference point, unit, the group, then the
    // optimisation, so that the host redraws once the step is complete.
    std::optional<OptimizationScope> optimize;
    CommandGroupScope group(document, "Processing...");
    // The step exists from here on: Cancel and the next Apply take it back,
    // whatever becomes of the writing.
    s.Applied = true;
    DocumentUnitScope unit(document, HostUnit::Millimeter);
    ReferencePointScope reference(document, HostRefPoint::BottomLeft);
    // Declared first but started last: it begins after the other scopes are open, yet is destroyed
    // after them.
    optimize.emplace(HostApp);
    for (const TOneShape& region : s.Regions.Shape) {
      for (const TOneCircle& c : region.Circ.Circle) {
        const HostLayerRef layer = HostDocumentActiveLayer(document);
        HostNeed(layer, "layer");
        try {
          HostCreateEllipse2(layer, c.x, c.y, c.R, c.R, 0.0, 360.0, 0);
        } catch (const HostError&) {
          // one circle the host would not make; the others follow
        }
      }
    }
  }
  // Outside the block, when all four scopes have ended.
  HostRefreshView(HostActiveView(HostApp));
}

}  // namespace

bool ComputeCircleFill(TZelkShapes& shapes, uint8_t caller) {
  TCircleFillState& s = CircleFillState();
  // Caller 1 stands for other tools: no form, no message on failure and nothing drawn, the circles
  // staying in s.Regions. Other values mean the dialog.
  const bool dialog = caller != 1;
  TFXCircleFillFm* form = dialog ? s.Form : nullptr;
  if (form) StoreFormControls(form, sfWrite);
  TCircleFillHooks hooks;
  hooks.ProcessMessages = [] { ProcessMessages(); };
  // Without a form Progress stays empty, which stage in PrepareAndPlaceCircles checks before
  // calling it.
  if (form) hooks.Progress = [form](int p) { form->SetProgress(p); };
  bool done = false;
  if (dialog) {
    done = RunOrReport([&] {
      PrepareAndPlaceCircles(s, shapes, hooks);
      WriteCircles(s);
      s.Applied = true;
    });
  } else {
    try {
      PrepareAndPlaceCircles(s, shapes, hooks);
      s.Applied = true;
      done = true;
    } catch (const std::exception&) {
      done = false;
    }
  }
  if (form) {
    // Reached after a failure too, so the progress does not stop halfway.
    form->SetProgress(100);
    ProcessMessages();
  }
  return done;
}

void FillShapeWithCircles(TInputCircles input, const TZelkOneShape& shape, TOutputCircles& output) {
  output.Count = 0;
  output.Circle.clear();
  TCircleFillState& s = CircleFillState();
  // The shared state is about to point at a local object. The old pointer is put back on each way
  // out, so that none is left to shapes after its end.
  TZelkShapes* const previous = s.Shapes;
  try {
    TZelkShapes shapes;
    shapes.AddShape(shape, true);
    s.Shapes = &shapes;
    // Clearing Prepared forces the new shape through all steps; otherwise the regions of the
    // previous run would be filled.
    s.Busy = s.Prepared = s.Applied = false;
    s.Params.CircDist = input.CircDist;
    s.Params.IgnoreEdge = input.IgnoreEdge;
    s.Params.AlwaysRandomR = input.AlwaysRandomR;
    s.Params.Count = std::max(input.Count, 0);
    // Takes no more sizes than the list holds: a Count of 5 with three entries uses three, and a
    // negative Count uses none. With no sizes the run still succeeds, with an empty output.
    s.Params.Circle.assign(input.Circle.begin(),
                           input.Circle.begin() + std::min<std::ptrdiff_t>(s.Params.Count, static_cast<std::ptrdiff_t>(input.Circle.size())));
    s.Params.Count = static_cast<int32_t>(s.Params.Circle.size());
    s.Busy = true;
    const bool done = ComputeCircleFill(shapes, 1);
    s.Busy = false;
    s.Shapes = previous;
    if (!done) return;
    size_t count = 0;
    for (const TOneShape& region : s.Regions.Shape) count += region.Circ.Circle.size();
    output.Circle.reserve(count);
    for (const TOneShape& region : s.Regions.Shape)
      for (const TOneCircle& c : region.Circ.Circle) output.Circle.push_back({c.x, c.y, c.ID, c.R});
    output.Count = static_cast<int32_t>(output.Circle.size());
  } catch (...) {
    // No exception leaves this function; the caller sees a failure as an empty output, as it does
    // a shape without room.
    s.Busy = false;
    s.Shapes = previous;
    output.Count = 0;
    output.Circle.clear();
  }
}

}  // namespace zelk
