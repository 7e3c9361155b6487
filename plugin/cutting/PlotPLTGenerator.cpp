// Preparing a cut job: the order of the sub-paths and the transforms of their
// points. Writing and sending are in PlotPLTGeneratorOutput.cpp.

#include "plugin/cutting/PlotPLTGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"

namespace zelk {


namespace {

// Turns the loaded sub-paths into the ordered, placed point lists that the job file is written
// from. PreparePlotJob runs the steps: the order is built from the enabled colours, the curves
// become points, and the points are checked against the layout and the 32-bit range, scaled,
// sorted, turned and offset, and given new starts and overcuts. The steps share the job's points
// and the state's PlotOrder and PlotRect and change them in place, so each relies on the one
// before it, and RestorePlotJobPoints must run before the next job. In crop-mark mode
// FindCropMarks and LeaveOutPrintedMarks come first, because BuildPlotOrder reads what they leave
// in the state.
constexpr double kPi = std::numbers::pi;
constexpr double kUnitsPerMm = 10000.0;

// Stores a wide result in a 32-bit coordinate, saturating at the limits.
int32_t Sat32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
int32_t TruncSat(double v) { return Sat32(Trunc(v)); }

// The record of an ordered sub-path, or null for an index outside the job.
TCMXOneRecord* Record(TCMXRecords& job, int32_t index) {
  // Sub-paths are numbered from 1, so entry 0 is refused too. The index is held against both
  // SbpCount and the vector, which keeps a count larger than the storage from leading outside it.
  if (index < 1 || index > job.SbpCount || static_cast<size_t>(index) >= job.Sbp.size()) return nullptr;
  return &job.Sbp[static_cast<size_t>(index)];
}
const TCMXOneRecord* Record(const TCMXRecords& job, int32_t index) {
  // The cast only lets both overloads share one lookup; the record goes back as const and the job
  // is not changed.
  return Record(const_cast<TCMXRecords&>(job), index);
}

template <typename F>
void ForEachOrdered(TPlotState& state, TCMXRecords& job, F f) {
  // Visits the sub-paths in cutting order, so f may carry a value from one to the next, as
  // ChangeFirstPoints does. An index listed twice would have its points transformed twice.
  for (int32_t i = 1; i <= state.PlotOrder.Count; ++i)
    if (TCMXOneRecord* rec = Record(job, state.PlotOrder.Item[static_cast<size_t>(i)])) f(*rec);
}

// The ends must match exactly, to the unit. A single point also counts as closed, so callers that
// need a segment check the size as well.
bool IsClosed(const std::vector<TCMXPoint>& p) { return !p.empty() && p.front() == p.back(); }

double DistanceMm(const TCMXPoint& a, const TCMXPoint& b) {
  const double dx = (static_cast<double>(b.X) - a.X) / kUnitsPerMm;
  const double dy = (static_cast<double>(b.Y) - a.Y) / kUnitsPerMm;
  return std::sqrt(dx * dx + dy * dy);
}

// Squared job units, good for comparing only. The coordinates are widened before the subtraction
// because the difference of two 32-bit values may not fit in 32 bits.
double DistanceSq(const TCMXPoint& a, const TCMXPoint& b) {
  const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
  return dx * dx + dy * dy;
}

// Turns a closed sub-path of n points to start at point j: P[j..n-1] and
// then P[1..j] (P[0] equals P[n-1] and is dropped once).
void RotateClosed(std::vector<TCMXPoint>& p, size_t j) {
  // With the points A B C D A and j = 2 the first insert gives C D A and the second adds B C: the
  // result C D A B C is still closed and has as many points as before.
  std::vector<TCMXPoint> out;
  out.reserve(p.size());
  out.insert(out.end(), p.begin() + static_cast<std::ptrdiff_t>(j), p.end());
  out.insert(out.end(), p.begin() + 1, p.begin() + static_cast<std::ptrdiff_t>(j) + 1);
  p = std::move(out);
}

// The start points of a block's members for the greedy chain: the member
// whose start lies nearest to a point among those not yet picked, and on
// equal distances the later member in list order, just as a scan of every
// member in list order keeping the last of the nearest finds it. A k-d tree
// whose nodes know how many of their members are left and the latest of
// them, so that picked members cost nothing and ties are settled without
// looking at every member at the same distance.
class StartIndex {
 public:
  // A member is known by its position in starts. The vector order_ is a permutation of these
  // positions that Build rearranges, so that each node owns one contiguous stretch of it, and
  // leafOf_ leads back from a member to its leaf.
  explicit StartIndex(std::vector<TCMXPoint> starts) : starts_(std::move(starts)), picked_(starts_.size(), false) {
    order_.resize(starts_.size());
    for (size_t m = 0; m < order_.size(); ++m) order_[m] = static_cast<uint32_t>(m);
    leafOf_.assign(starts_.size(), -1);
    nodes_.reserve(2 * starts_.size() / kLeafSize + 2);
    if (!starts_.empty()) Build(0, static_cast<uint32_t>(starts_.size()), -1);
  }

  // The nearest member left to q, or -1 when none is left.
  int64_t Nearest(const TCMXPoint& q) const {
    double bestDist = std::numeric_limits<double>::infinity();
    int64_t best = -1;
    if (!nodes_.empty()) Search(0, q, bestDist, best);
    return best;
  }

  void Pick(size_t m) {
    picked_[m] = true;
    // Goes from the member's leaf up to the root, so the children are up to date before their
    // parent adds them up. A leaf recounts its few members: one holding 3, 7 and 9 has 2 remaining
    // and 7 as the latest once 9 is picked.
    for (int32_t at = leafOf_[m]; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) {
      Node& node = nodes_[static_cast<size_t>(at)];
      if (node.left < 0) {
        node.remaining = 0;
        node.latest = -1;
        for (uint32_t k = node.lo; k < node.hi; ++k) {
          if (picked_[order_[k]]) continue;
          ++node.remaining;
          node.latest = std::max<int64_t>(node.latest, order_[k]);
        }
      } else {
        const Node& a = nodes_[static_cast<size_t>(node.left)];
        const Node& b = nodes_[static_cast<size_t>(node.right)];
        node.remaining = a.remaining + b.remaining;
        node.latest = std::max(a.latest, b.latest);
      }
    }
  }

 private:
  static constexpr uint32_t kLeafSize = 8;
  struct Node {
    int32_t minX, maxX, minY, maxY;  // box of the node's starts
    uint32_t lo, hi;                 // its members: order_[lo..hi)
    // A left of -1 marks a leaf; a parent of -1 marks the root and ends the walk in Pick.
    int32_t left = -1, right = -1, parent = -1;
    uint32_t remaining = 0;  // members not yet picked
    int64_t latest = -1;      // the latest of them in list order
  };

  int32_t Build(uint32_t lo, uint32_t hi, int32_t parent) {
    const int32_t id = static_cast<int32_t>(nodes_.size());
    Node node{};
    node.minX = node.minY = std::numeric_limits<int32_t>::max();
    node.maxX = node.maxY = std::numeric_limits<int32_t>::min();
    for (uint32_t k = lo; k < hi; ++k) {
      const TCMXPoint& p = starts_[order_[k]];
      node.minX = std::min(node.minX, p.X);
      node.maxX = std::max(node.maxX, p.X);
      node.minY = std::min(node.minY, p.Y);
      node.maxY = std::max(node.maxY, p.Y);
      node.latest = std::max<int64_t>(node.latest, order_[k]);
    }
    node.lo = lo;
    node.hi = hi;
    node.parent = parent;
    node.remaining = hi - lo;
    nodes_.push_back(node);
    if (hi - lo <= kLeafSize) {
      for (uint32_t k = lo; k < hi; ++k) leafOf_[order_[k]] = id;
      return id;
    }
    // Splits along the wider side of the box, at the middle by count: 20 members become 10 and 10,
    // then 5 and 5. The halves differ by one at most, so the tree stays shallow even when many
    // starts coincide. Equal coordinates may land in either half, which does no harm because
    // Search compares ties by member number.
    const bool alongX = int64_t{node.maxX} - node.minX >= int64_t{node.maxY} - node.minY;
    const uint32_t mid = lo + (hi - lo) / 2;
    std::nth_element(order_.begin() + lo, order_.begin() + mid, order_.begin() + hi, [&](uint32_t a, uint32_t b) {
      return alongX ? starts_[a].X < starts_[b].X : starts_[a].Y < starts_[b].Y;
    });
    const int32_t left = Build(lo, mid, id);
    const int32_t right = Build(mid, hi, id);
    // The recursive calls may have made nodes_ reallocate, so the node is reached by its index
    // again; a reference taken before them would dangle.
    nodes_[static_cast<size_t>(id)].left = left;
    nodes_[static_cast<size_t>(id)].right = right;
    return id;
  }

  // The least squared distance from q to the node's box, computed as the
  // distance to a point is, so that it never exceeds the computed distance
  // of any start inside the box.
  static double BoxDistSq(const Node& node, const TCMXPoint& q) {
    const double dx = q.X < node.minX ? static_cast<double>(node.minX) - q.X
                      : q.X > node.maxX ? static_cast<double>(q.X) - node.maxX
                                        : 0.0;
    const double dy = q.Y < node.minY ? static_cast<double>(node.minY) - q.Y
                      : q.Y > node.maxY ? static_cast<double>(q.Y) - node.maxY
                                        : 0.0;
    return dx * dx + dy * dy;
  }

  void Search(int32_t id, const TCMXPoint& q, double& bestDist, int64_t& best) const {
    const Node& node = nodes_[static_cast<size_t>(id)];
    if (node.remaining == 0) return;
    const double bound = BoxDistSq(node, q);
    // Nothing inside can be nearer, or as near and later.
    if (bound > bestDist || (bound == bestDist && node.latest <= best)) return;
    if (node.left < 0) {
      for (uint32_t k = node.lo; k < node.hi; ++k) {
        const uint32_t m = order_[k];
        if (picked_[m]) continue;
        const double d = DistanceSq(starts_[m], q);
        if (d < bestDist || (d == bestDist && m > best)) {
          bestDist = d;
          best = m;
        }
      }
      return;
    }
    const int32_t a = node.left, b = node.right;
    // The child with the nearer box goes first, so that bestDist shrinks early and the other child
    // can often be passed over. The order affects the speed only, not the member found.
    if (BoxDistSq(nodes_[static_cast<size_t>(b)], q) < BoxDistSq(nodes_[static_cast<size_t>(a)], q)) {
      Search(b, q, bestDist, best);
      Search(a, q, bestDist, best);
    } else {
      Search(a, q, bestDist, best);
      Search(b, q, bestDist, best);
    }
  }

  std::vector<TCMXPoint> starts_;
  std::vector<bool> picked_;
  std::vector<uint32_t> order_;
  std::vector<int32_t> leafOf_;
  std::vector<Node> nodes_;
};

// The optimised order of one block of n >= 3 sub-paths: a greedy chain from
// the current point, then one improvement pass over the ring of the chain
// for blocks below 400 members. False when the chain cannot be built (a
// member without points is never picked).
bool OptimiseBlock(const TCMXRecords& job, std::vector<int32_t>& members, TCMXPoint& current) {
  const size_t n = members.size();
  // All starts are collected before anything is picked, so a member without a record or points
  // ends the attempt with members unchanged.
  std::vector<TCMXPoint> starts;
  starts.reserve(n);
  for (int32_t index : members) {
    const TCMXOneRecord* rec = Record(job, index);
    if (!rec || rec->Point.empty()) return false;
    starts.push_back(rec->Point.front());
  }
  StartIndex index(std::move(starts));
  std::vector<int32_t> r;
  r.reserve(n);
  for (size_t t = 0; t < n; ++t) {
    // Each step takes the start nearest to the end of the sub-path picked before. As current
    // belongs to the caller, the chain of the next optimised block sets out from the end of the
    // last pick here.
    const int64_t best = index.Nearest(current);
    if (best < 0) return false;
    index.Pick(static_cast<size_t>(best));
    r.push_back(members[static_cast<size_t>(best)]);
    current = Record(job, members[static_cast<size_t>(best)])->Point.back();
  }

  auto D = [&job](int32_t a, int32_t b) { return PlotLinkDistance(job, a, b); };
  const int32_t count = static_cast<int32_t>(n);
  std::vector<TGreedOrder> ring(n);
  // Ring slots follow the greedy chain, and the last slot is linked to the first: with four
  // members slot 3 has slot 0 as Next and slot 2 as Prev. ShN holds a slot of the ring, CMX the
  // index of a record in the job.
  for (int32_t k = 0; k < count; ++k) {
    const int32_t kn = (k + 1) % count, kp = (k + count - 1) % count;
    TGreedOrder& node = ring[static_cast<size_t>(k)];
    node.Curr = {k, r[static_cast<size_t>(k)], false, 0};
    node.Next = {kn, r[static_cast<size_t>(kn)], false, D(r[static_cast<size_t>(kn)], r[static_cast<size_t>(k)])};
    node.Prev = {kp, r[static_cast<size_t>(kp)], false, D(r[static_cast<size_t>(k)], r[static_cast<size_t>(kp)])};
  }

  if (n < 400) {
    constexpr double kFar = 2147483647.0;
    for (int32_t h = 0; h < count; ++h) {
      TGreedOrder& hn = ring[static_cast<size_t>(h)];
      // A candidate must lie closer to h than the shorter of its two present links. The node
      // itself and its two neighbours are no candidates, and neither is a node whose links were
      // both fixed by earlier moves.
      double threshold = hn.Prev.Dist < hn.Next.Dist ? hn.Prev.Dist : hn.Next.Dist;
      int32_t l = -1;
      for (int32_t c = 0; c < count; ++c) {
        const TGreedOrder& cand = ring[static_cast<size_t>(c)];
        const int32_t cmx = cand.Curr.CMX;
        if (cmx == hn.Curr.CMX || cmx == hn.Next.CMX || cmx == hn.Prev.CMX) continue;
        if (cand.Next.Locked && cand.Prev.Locked) continue;
        const double d = D(hn.Curr.CMX, cmx);
        if (d < threshold) {
          threshold = d;
          l = c;
        }
      }
      if (l < 0) continue;
      const TGreedOrder ln = ring[static_cast<size_t>(l)];
      const double I = D(hn.Curr.CMX, ln.Curr.CMX);
      // A locked side is priced at kFar, so that h is not put into a link an earlier move has
      // made. Candidates locked on both sides were skipped above, so one side has a real distance
      // and the cheaper choice is an open one.
      const double P = !ln.Prev.Locked ? D(hn.Curr.CMX, ln.Prev.CMX) : kFar;
      const double N = !ln.Next.Locked ? D(hn.Curr.CMX, ln.Next.CMX) : kFar;
      const double L = D(hn.Prev.CMX, hn.Next.CMX);
      const double oldLinks = hn.Prev.Dist + hn.Next.Dist + ln.Prev.Dist + ln.Next.Dist;
      const double A = P + I + ln.Next.Dist;  // h between l's previous node and l
      const double B = ln.Prev.Dist + I + N;  // h between l and l's next node
      const double K = B <= A ? B : A;
      // A move is made when the sum of the links falls, or when one link of h is over ten times
      // its distance to l. With links of 30 and 200 mm and l at 15 mm, 200 / 10 = 20 exceeds 15,
      // so h moves whatever the sum.
      const bool move = K + L < oldLinks || std::max(hn.Prev.Dist, hn.Next.Dist) / 10 > I;
      if (!move) continue;

      // Takes h out by joining its neighbours, then puts it in beside l. In the ring 0 1 2 3 4
      // with h = 1, l = 3 and B the cheaper, the result is 0 2 3 1 4. The neighbours' slots are
      // read first because hn.Prev and hn.Next are overwritten below.
      const int32_t before = hn.Prev.ShN, after = hn.Next.ShN;
      TGreedOrder& beforeNode = ring[static_cast<size_t>(before)];
      TGreedOrder& afterNode = ring[static_cast<size_t>(after)];
      beforeNode.Next = {after, afterNode.Curr.CMX, false, L};
      afterNode.Prev = {before, beforeNode.Curr.CMX, false, L};
      int32_t left = 0, right = 0;
      double toH = 0, fromH = 0;
      if (B <= A) {
        left = l;
        right = ln.Next.ShN;
        toH = I;
        fromH = N;
      } else {
        left = ln.Prev.ShN;
        right = l;
        toH = P;
        fromH = I;
      }
      TGreedOrder& leftNode = ring[static_cast<size_t>(left)];
      TGreedOrder& rightNode = ring[static_cast<size_t>(right)];
      leftNode.Next = {h, hn.Curr.CMX, true, toH};
      hn.Prev = {left, leftNode.Curr.CMX, true, toH};
      hn.Next = {right, rightNode.Curr.CMX, true, fromH};
      rightNode.Prev = {h, hn.Curr.CMX, true, fromH};
    }
  }

  // Slot 0 holds the first pick of the greedy chain, and the block is read off from there along
  // the Next links. A move takes a node out and puts it back into the same ring, so n steps meet
  // each member once.
  int32_t at = 0;
  for (size_t k = 0; k < n; ++k) {
    members[k] = ring[static_cast<size_t>(at)].Curr.CMX;
    at = ring[static_cast<size_t>(at)].Next.ShN;
  }
  return true;
}

}  // namespace

// PlotJobWithinRange and RotateOffsetPlotJob both take the margin from here; they must agree, or
// the range check would judge another place than the one used. A knife offset of 0.25 mm gives
// 2500 + 1000 = 3500 units.
int64_t PlotJobMargin(const TParameters& p) {
  // In crop-mark mode the cutter measures from the printed marks: the
  // carriage setting of -0.1 mm takes the 0.1 mm back, and the knife offset
  // must not move the cut away from the marks either.
  if (p.CropMark == 1) return 1000;
  return Trunc(p.KnifeOffset * kUnitsPerMm) + 1000;
}

bool PlotJobWithinRange(const TPlotState& state) {
  // The job as the remaining steps will place it, in doubles: the layout
  // scale, the axes and offsets with the margin, the plotter's laser pointer
  // offset and scale compensation, the knife's reach round every point and
  // the parking point behind the job.
  const TParameters& p = state.PlotParameters;
  // Needs the box of the flattened points before MirrorScaleJob has scaled it, since the scale is
  // applied here. A job 200 m wide has 2,000,000,000 units and fits at 100 percent; at 110 percent
  // it would need 2,200,000,000 and is refused.
  const TPlotRect& r = state.PlotRect;
  const double w = (static_cast<double>(r.Right) - r.Left) * state.PlotScaleX / 100;
  const double h = (static_cast<double>(r.Top) - r.Bottom) * state.PlotScaleY / 100;
  const double margin = static_cast<double>(PlotJobMargin(p));
  const double dx = state.PlotOffsetX, dy = state.PlotOffsetY;
  // With RotateAxis the height and the Y offset run along x, the same exchange that
  // RotateOffsetPlotJob makes. The carriage offsets and scale factors below are exchanged to
  // match.
  const double x = p.RotateAxis ? h + dy + margin : w + dx + margin;
  const double y = p.RotateAxis ? w + dx + margin : h + dy + margin;
  const double c1 = p.RotateAxis ? p.CarriageDY : p.CarriageDX, c2 = p.RotateAxis ? p.CarriageDX : p.CarriageDY;
  const double s1 = p.RotateAxis ? p.ScaleFactorY : p.ScaleFactorX, s2 = p.RotateAxis ? p.ScaleFactorX : p.ScaleFactorY;
  const double knife = std::fabs(p.KnifeOffset) * kUnitsPerMm;
  const double limit = 2147483647.0;
  const double xs = (x + std::fabs(c1) * kUnitsPerMm) * s1 / 100 + knife;
  const double ys = (y + std::fabs(c2) * kUnitsPerMm) * s2 / 100 + knife;
  const double park = p.RollDown ? (static_cast<double>(p.RollDownValue) * kUnitsPerMm + (p.RotateAxis ? x : y)) *
                                       p.ScaleFactorY / 100
                                 : 0;
  return std::isfinite(xs) && std::isfinite(ys) && std::isfinite(park) && xs <= limit && ys <= limit &&
         park <= limit;
}

double PlotVectorAngle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const double dx = static_cast<double>(X2) - X1, dy = static_cast<double>(Y2) - Y1;
  // Two equal points have no direction. They get minus a quarter turn rather than the 0 of atan2,
  // which would pass for a segment along the X axis.
  if (dx == 0 && dy == 0) return -kPi / 2;
  return std::atan2(dy, dx);
}

int32_t PlotSegmentLength(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return TruncSat(DistanceMm({X1, Y1}, {X2, Y2}) * kUnitsPerMm);
}

// The signed turn from B to A in radians, from minus half a turn to half a turn, for angles as
// atan2 gives them or already raised to 0 to 2 pi. In degrees, 10 against 350 gives -340, which
// becomes 20.
double PlotAngleDifference(double A, double B) {
  if (A < 0) A += 2 * kPi;
  if (B < 0) B += 2 * kPi;
  double c = A - B;
  if (!(c <= kPi))
    c -= 2 * kPi;
  else if (c < -kPi)
    c += 2 * kPi;
  return c;
}

// The way from the end of b to the start of a, in mm, so exchanging the arguments gives another
// distance. A missing or empty sub-path yields 0, which would look like a perfect link;
// OptimiseBlock therefore turns such members away before it asks.
double PlotLinkDistance(const TCMXRecords& job, int32_t a, int32_t b) {
  const TCMXOneRecord* ra = Record(job, a);
  const TCMXOneRecord* rb = Record(job, b);
  if (!ra || !rb || ra->Point.empty() || rb->Point.empty()) return 0;
  return DistanceMm(rb->Point.back(), ra->Point.front());
}

void BuildPlotOrder(TPlotState& state, const TCMXColorOrder& colors) {
  state.FirstDownPending = true;
  state.GreedyFailed = false;
  static constexpr int kQuality[] = {25, 50, 100, 500, 1000};
  const int32_t q = state.PlotParameters.CurveQualityCombo;
  // Entry 2 gives 100 / 1000 = 0.1, and a choice outside the table falls back to 0.025.
  // PreparePlotJob squares this value for its tolerance, so the order has to be built before the
  // points are flattened.
  state.PlotParameters.CurveQualityVal = (q >= 0 && q <= 4 ? kQuality[q] : 25) / 1000.0;

  TOrderType& order = state.PlotOrder;
  order = TOrderType{};
  // LeftOut may be empty or shorter than the job; an index beyond its end counts as not left out.
  // A cleared list thus leaves nothing out.
  const auto leftOut = [&](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < state.LeftOut.size() && state.LeftOut[static_cast<size_t>(index)];
  };
  for (size_t g = 1; g < colors.Item.size() && static_cast<int32_t>(g) <= colors.Count; ++g) {
    const TCMXColorOneRec& group = colors.Item[g];
    if (!group.Enable) continue;
    for (size_t m = 1; m < group.Shape.size() && static_cast<int32_t>(m) <= group.ShapeCount; ++m)
      if (!leftOut(group.Shape[m])) order.Item.push_back(group.Shape[m]);
  }
  // The registration marks belong to the job even when their colour is not enabled. Those already
  // listed are not added again, since ForEachOrdered would then move their points twice.
  for (int32_t mark : state.RegistrationMarks)
    if (std::find(order.Item.begin() + 1, order.Item.end(), mark) == order.Item.end()) order.Item.push_back(mark);
  // The list counts from 1 and its entry 0 is unused: three sub-paths make four entries and a
  // Count of 3. That is also why the searching and sorting begin at begin() + 1.
  order.Count = static_cast<int32_t>(order.Item.size()) - 1;
  // The job is cut in sub-path order, whatever the colour order.
  std::sort(order.Item.begin() + 1, order.Item.end());
}

// Only widens the box already in PlotRect, so the caller has to reset it first. It reads
// PointRect, which must have been updated since the points last changed.
void CalcPlotBounds(TPlotState& state, const TCMXRecords& job) {
  TPlotRect& r = state.PlotRect;
  for (int32_t i = 1; i <= state.PlotOrder.Count; ++i) {
    const TCMXOneRecord* rec = Record(job, state.PlotOrder.Item[static_cast<size_t>(i)]);
    if (!rec) continue;
    r.Left = std::min(r.Left, rec->PointRect.Left);
    r.Right = std::max(r.Right, rec->PointRect.Right);
    r.Bottom = std::min(r.Bottom, rec->PointRect.Bottom);
    r.Top = std::max(r.Top, rec->PointRect.Top);
  }
  // Square metres: 1000 mm by 500 mm is 500,000 square millimetres, or 0.5.
  state.PlotArea = (static_cast<double>(r.Right) - r.Left) / kUnitsPerMm * (static_cast<double>(r.Top) - r.Bottom) /
                   kUnitsPerMm / 1000000.0;
}

void MirrorScaleJob(TPlotState& state, TCMXRecords& job) {
  TPlotRect& r = state.PlotRect;
  const bool mirror = state.PlotParameters.Mirror;
  const double sx = state.PlotScaleX, sy = state.PlotScaleY;
  ForEachOrdered(state, job, [&](TCMXOneRecord& rec) {
    for (TCMXPoint& p : rec.Point) {
      // Moves the job's lower left corner to 0,0, and a mirrored X is measured from the right edge
      // instead. In a box from 10000 to 50000 a point at 20000 becomes 10000, or 30000 when
      // mirrored; at 50 percent, 5000 or 15000.
      const double x = mirror ? static_cast<double>(r.Right) - p.X : static_cast<double>(p.X) - r.Left;
      p.X = TruncSat(x * sx / 100);
      p.Y = TruncSat((static_cast<double>(p.Y) - r.Bottom) * sy / 100);
    }
  });
  // The box follows only after all points, because the loop above reads its old edges.
  r.Right = TruncSat((static_cast<double>(r.Right) - r.Left) * sx / 100);
  r.Top = TruncSat((static_cast<double>(r.Top) - r.Bottom) * sy / 100);
  r.Left = 0;
  r.Bottom = 0;
}

void SortPlotOrder(TPlotState& state, const TCMXRecords& job) {
  TOrderType& order = state.PlotOrder;
  // A block height of zero, below zero or not a number switches the sorting off and leaves the
  // sub-path order.
  if (order.Count <= 1 || !(state.SortBlockUnits > 0)) return;
  const int32_t mode = state.PlotParameters.SortCombo;

  if (mode == 1) {
    // The block is the horizontal band that holds the lower edge of the sub-path. With a block
    // height of 500000 units (50 mm), lower edges at 490000 and 510000 fall into blocks 0 and 1.
    auto key = [&](int32_t index) {
      const TCMXOneRecord* rec = Record(job, index);
      return rec ? Trunc(rec->PointRect.Bottom / state.SortBlockUnits) : 0;
    };
    // Lowest block first; inside a block the order stays.
    std::stable_sort(order.Item.begin() + 1, order.Item.begin() + 1 + order.Count,
                     [&](int32_t a, int32_t b) { return key(a) < key(b); });
    return;
  }
  if (mode != 2) return;

  // Below one job unit the block height would divide by zero.
  const int64_t h = std::max<int64_t>(Trunc(state.SortBlockUnits), 1);
  // Blocks run from 0 to the one holding the job's top edge: a top of 1200000 and a height of
  // 500000 give 2. An index without a record gets block -1 below, so the list comes out short and
  // the previous order is kept.
  const int64_t lastBlock = state.PlotRect.Top / h;
  std::vector<std::pair<int64_t, int32_t>> keyed;
  keyed.reserve(static_cast<size_t>(order.Count));
  for (int32_t i = 1; i <= order.Count; ++i) {
    const int32_t index = order.Item[static_cast<size_t>(i)];
    const TCMXOneRecord* rec = Record(job, index);
    keyed.emplace_back(rec ? rec->PointRect.Bottom / h : -1, index);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<int32_t> list;
  list.reserve(keyed.size());
  TCMXPoint current{0, 0};
  for (size_t i = 0; i < keyed.size();) {
    size_t j = i;
    while (j < keyed.size() && keyed[j].first == keyed[i].first) ++j;
    const int64_t block = keyed[i].first;
    if (block >= 0 && block <= lastBlock) {
      std::vector<int32_t> members;
      for (size_t k = i; k < j; ++k) members.push_back(keyed[k].second);
      const size_t p = list.size();
      list.insert(list.end(), members.begin(), members.end());
      // One or two sub-paths keep their order, and current then stays where the last optimised
      // block left it.
      if (members.size() >= 3) {
        if (!OptimiseBlock(job, members, current)) {
          state.GreedyFailed = true;
          break;
        }
        std::copy(members.begin(), members.end(), list.begin() + static_cast<std::ptrdiff_t>(p));
      }
    }
    i = j;
  }
  // A failed chain, or sub-paths outside the blocks, keep the previous order.
  if (static_cast<int32_t>(list.size()) == order.Count)
    std::copy(list.begin(), list.end(), order.Item.begin() + 1);
}

void RotateOffsetPlotJob(TPlotState& state, TCMXRecords& job) {
  const TParameters& p = state.PlotParameters;
  const int64_t margin = PlotJobMargin(p);
  const int64_t dx = state.PlotOffsetX, dy = state.PlotOffsetY;
  TPlotRect& r = state.PlotRect;
  ForEachOrdered(state, job, [&](TCMXOneRecord& rec) {
    for (TCMXPoint& pt : rec.Point) {
      int64_t x = pt.X, y = pt.Y;
      // A quarter turn inside the box, which must start at 0,0 as MirrorScaleJob leaves it. With a
      // Right of 400000, no offsets and a margin of 1000, the point (100000, 50000) goes to
      // (51000, 301000). The sums are made in 64 bits and saturate only when stored.
      if (p.RotateAxis) {
        const int64_t nx = y + dy;
        y = static_cast<int64_t>(r.Right) - x + dx;
        x = nx;
      } else {
        x += dx;
        y += dy;
      }
      pt.X = Sat32(x + margin);
      pt.Y = Sat32(y + margin);
    }
  });
  // Changed after the loop, which needs the old Right to turn the points. Only Right and Top take
  // the offsets and the margin; Left and Bottom keep their values.
  if (p.RotateAxis) {
    const int64_t oldRight = r.Right, oldTop = r.Top;
    r.Right = Sat32(oldTop + dy + margin);
    r.Top = Sat32(oldRight + dx + margin);
  } else {
    r.Top = Sat32(r.Top + dy + margin);
    r.Right = Sat32(r.Right + dx + margin);
  }
}

void ChangeFirstPoints(TPlotState& state, TCMXRecords& job) {
  const TParameters& p = state.PlotParameters;
  if (p.ChangeFirstPointCombo == 1) {
    // The direction in which the first sub-path should start. Each closed sub-path is turned to
    // begin with the segment closest to it: for a square with sides at 0, 90, 180 and 270 degrees
    // and a reference of 90, that is the second side. On equal differences the earlier segment
    // stays.
    double reference = p.RotateAxis ? 0 : kPi / 2;
    ForEachOrdered(state, job, [&](TCMXOneRecord& rec) {
      std::vector<TCMXPoint>& pt = rec.Point;
      if (IsClosed(pt)) {
        const size_t n = pt.size();
        if (n > 2) {
          double best = 2147483647.0;
          size_t winner = 0;
          for (size_t j = 0; j + 1 < n; ++j) {
            double dir = PlotVectorAngle(pt[j].X, pt[j].Y, pt[j + 1].X, pt[j + 1].Y);
            if (dir < 0) dir += 2 * kPi;
            const double diff = std::fabs(PlotAngleDifference(dir, reference));
            if (diff < best) {
              best = diff;
              winner = j;
            }
          }
          if (winner > 0 && winner < n - 1) RotateClosed(pt, winner);
        }
        if (pt.size() > 1) {
          // Start inside the first segment, so that the knife enters the cut
          // on a straight line and ends by cutting the corner again.
          const double len = DistanceMm(pt[0], pt[1]);
          if (len > 1) {
            // The start moves to the middle of the segment, but no more than 5 mm along: a 4 mm
            // side starts at 2 mm, a 30 mm side just short of 5 mm. The old corner remains as the
            // last point but one, so the sub-path gains a point and stays closed.
            const double g = len * kUnitsPerMm + 1;
            const double s = std::min(g / 2, 50000.0);
            const TCMXPoint p0 = pt[0], p1 = pt[1];
            const TCMXPoint start{TruncSat(p0.X + (static_cast<double>(p1.X) - p0.X) * s / g),
                                  TruncSat(p0.Y + (static_cast<double>(p1.Y) - p0.Y) * s / g)};
            pt.push_back(start);
            pt.front() = start;
          }
        }
      }
      const size_t n = pt.size();
      // Sets the reference for the next sub-path. Choice 0 takes the direction in which this one
      // ends, open sub-paths included; 1 and 2 fix it at 0 or 90 degrees; other values leave it
      // alone.
      switch (p.ChangeFirstPointAngleCombo) {
        case 0:
          if (n > 1) reference = PlotVectorAngle(pt[n - 2].X, pt[n - 2].Y, pt[n - 1].X, pt[n - 1].Y);
          break;
        case 1:
          reference = 0;
          break;
        case 2:
          reference = kPi / 2;
          break;
        default:
          break;
      }
      // Points may have been added, and code such as PreparedCutLengths goes by PointCount rather
      // than the size of the vector, so the two must agree.
      rec.PointCount = static_cast<int32_t>(pt.size());
    });
  } else if (p.ChangeFirstPointCombo == 2) {
    // Each closed sub-path starts at its point nearest to where the one before ended, the first
    // one nearest to 0,0. Open sub-paths keep their direction but still move the current point.
    // Turning leaves the number of points as it was, so PointCount needs no change.
    TCMXPoint current{0, 0};
    ForEachOrdered(state, job, [&](TCMXOneRecord& rec) {
      std::vector<TCMXPoint>& pt = rec.Point;
      const size_t n = pt.size();
      if (IsClosed(pt) && n > 2) {
        double best = std::numeric_limits<double>::infinity();
        size_t winner = 0;
        for (size_t j = 0; j + 1 < n; ++j) {
          const double d = DistanceSq(pt[j], current);
          if (d < best) {
            best = d;
            winner = j;
          }
        }
        if (winner > 0) RotateClosed(pt, winner);
      }
      if (!pt.empty()) current = pt.back();
    });
  }
}

void AddPlotOvercut(TPlotState& state, TCMXRecords& job) {
  const TParameters& p = state.PlotParameters;
  // The overcut is for single-pass jobs only. It repeats the beginning of the sub-path, so it has
  // to follow ChangeFirstPoints, which decides where that beginning is.
  if (state.PlotPassCount > 1 || !p.CloseCurve || !(p.CloseCurveVal > 0)) return;
  const double v = p.CloseCurveVal;
  ForEachOrdered(state, job, [&](TCMXOneRecord& rec) {
    std::vector<TCMXPoint>& pt = rec.Point;
    const size_t n = pt.size();
    if (!IsClosed(pt) || n < 2) return;
    double d = 0;
    for (size_t j = 0; j + 1 < n; ++j) {
      // Copies, because push_back below may move the storage they come from. The bound n was taken
      // before the loop, so the points added here are not walked again.
      const TCMXPoint a = pt[j], b = pt[j + 1];
      const double m = DistanceMm(a, b);
      // At this point d is below v, so a segment that passes the test has a length above 0 and the
      // division is sound. With 10 mm sides and v = 12, the first side is repeated whole and then
      // 2 mm of the second.
      if (d + m >= v) {
        // Multiplied before dividing, so the truncation lands where the
        // plotter expects it (1.2 mm on a 3 mm side is 12000, not 11999).
        pt.push_back({TruncSat(a.X + (static_cast<double>(b.X) - a.X) * (v - d) / m),
                      TruncSat(a.Y + (static_cast<double>(b.Y) - a.Y) * (v - d) / m)});
        break;
      }
      pt.push_back(b);
      d += m;
      // Stops when the remainder is less than about a tenth of what is already repeated: after 10
      // mm towards 10.5, 11 exceeds 10.5 and the last half millimetre is dropped.
      if (d * 1.1 > v) break;
    }
    rec.PointCount = static_cast<int32_t>(pt.size());
  });
}

bool PreparePlotJob(TPlotState& state, TCMXRecords& job, const TCMXColorOrder& colors,
                    const TPlotPrepareOptions& options) {
  auto progress = [&](int percent) {
    if (options.Progress) options.Progress(percent);
  };
  progress(0);
  state.BeyondPlotterRange = false;
  BuildPlotOrder(state, colors);
  const TOrderType& order = state.PlotOrder;
  const double toleranceSq = state.PlotParameters.CurveQualityVal * state.PlotParameters.CurveQualityVal;
  const int32_t depth = options.KnifeWayView ? 1 : 15;
  for (int32_t i = 1; i <= order.Count; ++i) {
    FlattenCmxRecords(job, depth, false, order.Item[static_cast<size_t>(i)], toleranceSq);
    if (i % 10 == 1) progress(static_cast<int>(RoundHalfEven(i * 30.0 / order.Count)));
  }
  UpdateCmxPointRects(job);

  state.PlotRect = kEmptyPlotRect;
  CalcPlotBounds(state, job);
  const TPlotRect& r = state.PlotRect;
  const TLayoutRect& lay = state.LayoutRect;
  // The flattened job may exceed the layout box by 5 mm in each direction: against a layout of 100
  // mm, 105 passes and 105.1 does not. BeyondPlotterRange stays false on this exit, which is how
  // ReportUnprepared tells the two refusals apart. The points are already changed by then, so the
  // caller must restore them even after a failure.
  const int64_t overWidth = (static_cast<int64_t>(r.Right) - r.Left) - (static_cast<int64_t>(lay.Right) - lay.Left);
  const int64_t overHeight = (static_cast<int64_t>(r.Top) - r.Bottom) - (static_cast<int64_t>(lay.Top) - lay.Bottom);
  if (overWidth > 50000 || overHeight > 50000) return false;
  // The plotter's coordinates are 32-bit numbers: a job that would reach
  // beyond them (214.7 m) after scaling is refused rather than cut short.
  if (!PlotJobWithinRange(state)) {
    state.BeyondPlotterRange = true;
    return false;
  }

  // The knife-way view draws only the links between the ends of the sub-paths, so thinning out the
  // points between them is spared.
  if (!options.KnifeWayView) {
    for (int32_t j = 1; j <= order.Count; ++j) {
      SimplifyCmxRecord(job, order.Item[static_cast<size_t>(j)], state.PlotParameters.CurveQualityVal *
                                                                  state.PlotParameters.CurveQualityVal);
      if (j % 10 == 1) progress(30 + static_cast<int>(RoundHalfEven(j * 30.0 / order.Count)));
    }
  }
  progress(60);
  MirrorScaleJob(state, job);
  progress(65);
  // The boxes still describe the unscaled points. Without this update SortPlotOrder would put
  // sub-paths into the wrong blocks, and the bounds taken after it would be wrong as well.
  UpdateCmxPointRects(job);
  progress(70);
  // Sorted before the axes are turned, so the blocks are bands along the height of the job as
  // drawn, with RotateAxis or without.
  SortPlotOrder(state, job);
  // Measured afresh from the scaled sub-paths, since CalcPlotBounds can only widen a box. The
  // PlotArea that goes to the job log is therefore the area at the layout scale.
  state.PlotRect = TPlotRect{0, -2147483647, -2147483647, 0};
  progress(75);
  CalcPlotBounds(state, job);
  progress(80);
  RotateOffsetPlotJob(state, job);
  // The view needs the order and the final places only; new start points and overcuts are left to
  // the real job.
  if (options.KnifeWayView) return true;
  progress(85);
  ChangeFirstPoints(state, job);
  progress(90);
  AddPlotOvercut(state, job);
  progress(95);
  return true;
}

// RestorePointsScope calls this from its destructor, possibly while an exception is on its way.
// The arguments are those LoadPlotJob uses, so the points come back as they were after loading. As
// it is noexcept, an exception in here ends the program.
void RestorePlotJobPoints(TCMXRecords& job) noexcept {
  FlattenCmxRecords(job, 4, false, -1, 0.0);
  UpdateCmxPointRects(job);
}

void ApplyCropMarkMode(TParameters& p) {
  p.RotateAxis = false;
  p.HPGL.IN_ = "IN;EC0;";
  p.HPGL.PU = "PU";
  p.HPGL.PD = "PD";
  p.HPGL.END_ = "!PG;!PG-20;";
  p.HPGL.DEV = ",";
  p.HPGL.TERM = ";";
  p.OneComandPerCurve = false;
  // The run sets both carriage offsets to 0 before it calls this. Called any earlier, the -0.1 mm
  // that balances the 1000 units of PlotJobMargin would be lost.
  p.CarriageDX = -0.1;
  p.CarriageDY = -0.1;
  p.ScaleFactorX = 100;
  p.ScaleFactorY = 100;
}

TCropMarkSearch FindCropMarks(const TCMXRecords& job) {
  const auto sbp = [&](int32_t i) -> const TCMXOneRecord& { return job.Sbp[static_cast<size_t>(i)]; };
  const int32_t count = std::min<int32_t>(job.SbpCount, static_cast<int32_t>(job.Sbp.size()) - 1);
  bool printed = false;
  // One sub-path known to be a printed mark is enough to change the search: then only printed
  // marks are candidates. Otherwise a sub-path of the right size will do.
  for (int32_t i = 1; i <= count && !printed; ++i) printed = sbp(i).PrintedMark;
  const auto markSized = [](const TCMXRect& b) {
    const int64_t w = int64_t{b.Right} - b.Left, h = int64_t{b.Top} - b.Bottom;
    // A box of 10 mm by 10 mm, each side less than 0.1 mm off: 9.95 by 10.05 passes, while exactly
    // 9.9 does not.
    return w > 99000 && w < 101000 && h > 99000 && h < 101000;
  };
  // A printed registration mark is a circle (closed); the printed L marks
  // and the diagonal have boxes of the same size.
  const auto candidate = [&](const TCMXOneRecord& r) {
    if (!printed) return markSized(r.BoundBox);
    return r.PrintedMark && r.Node.size() > 2 && r.Node.front() == r.Node.back() && markSized(r.BoundBox);
  };
  TCMXRect u = kEmptyCmxRect;
  for (int32_t i = 1; i <= count; ++i) {
    const TCMXOneRecord& r = sbp(i);
    // Printed marks that are no candidates are kept out of the union, because they could push its
    // corners away from the registration marks, whose places are measured from those corners.
    if (printed && r.PrintedMark && !candidate(r)) continue;
    u.Left = std::min(u.Left, r.BoundBox.Left);
    u.Right = std::max(u.Right, r.BoundBox.Right);
    u.Bottom = std::min(u.Bottom, r.BoundBox.Bottom);
    u.Top = std::max(u.Top, r.BoundBox.Top);
  }
  // The centre of a mark in the corner lies 5 mm from both edges, give or take 0.1 mm.
  const auto inside = [](int64_t v) { return v > 49000 && v < 51000; };
  const int64_t width = int64_t{u.Right} - u.Left, height = int64_t{u.Top} - u.Bottom;
  TCropMarkSearch found;
  for (int32_t i = 1; i <= count && !found.Found(); ++i) {
    const TCMXOneRecord& r = sbp(i);
    if (!candidate(r)) continue;
    const int64_t cx = (int64_t{r.BoundBox.Left} + r.BoundBox.Right) / 2 - u.Left;
    const int64_t cy = (int64_t{r.BoundBox.Bottom} + r.BoundBox.Top) / 2 - u.Bottom;
    if (found.LowerLeft == 0 && inside(cx) && inside(cy)) found.LowerLeft = i;
    // The same test measured from the upper right corner: in a job 2000000 units wide, a centre at
    // 1950000 gives 50000 and fits.
    if (found.UpperRight == 0 && inside(cx - width + 100000) && inside(cy - height + 100000)) found.UpperRight = i;
  }
  return found;
}

void LeaveOutPrintedMarks(TPlotState& state, const TCMXRecords& job, const TCropMarkSearch& marks) {
  // One entry for each sub-path plus the unused entry 0, so that BuildPlotOrder can look it up by
  // record index. When no marks were found, every printed mark is left out and none is kept for
  // registration.
  state.LeftOut.assign(static_cast<size_t>(std::max(job.SbpCount, 0)) + 1, false);
  state.RegistrationMarks.clear();
  if (marks.Found()) state.RegistrationMarks = {marks.LowerLeft, marks.UpperRight};
  const auto registers = [&](int32_t i) { return marks.Found() && (i == marks.LowerLeft || i == marks.UpperRight); };
  for (int32_t i = 1; i <= job.SbpCount && static_cast<size_t>(i) < job.Sbp.size(); ++i)
    state.LeftOut[static_cast<size_t>(i)] = job.Sbp[static_cast<size_t>(i)].PrintedMark && !registers(i);
}

void StartContourCutRun(TPlotState& state) {
  state.ContourCutMode = true;
  state.ContourSession = IntToStr(Random(65535) + 5);
  TParameters& p = state.PlotParameters;
  p.UseQIRM = 2;
  p.SaveToFile = false;
  p.OneComandPerCurve = false;
  // ButtonPLOTClick tests CheckMedia and CropMark after this call, so clearing them here skips its
  // media question and its search for marks in this run.
  p.CheckMedia = false;
  p.CropMark = 0;
  WriteQirmHandOver(state);
}

}  // namespace zelk
