/*
 * Orders cutting items greedily: from the current position the cheapest free entry point wins, its
 * path is reversed or restarted to begin there, and the search goes on from the item's exit.
 * RebuildRouteItems must fill RouteItems first; OptimizeRouteOrder then keeps its state in run_
 * and leaves the result in RouteOrder. Searches go through k-d tree pools or, with LiteralScans,
 * through plain scans that follow the same tie rule. The hand-made order is a separate way to
 * RouteOrder: EraseManualOrder sizes its lists, and TakeManualRouteItem then adds one pick at a
 * time.
 */
#include "plugin/cad/RouteOptimizerEngine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace zelk {

namespace {

// Vertical moves cost this much more than horizontal ones for "Horizontal",
// and the reverse for "Vertical".
constexpr int32_t kAxisWeight = 3;

// The path with its segments in reverse order, each running the other way
// with its controls swapped; node types stay with their segment ends.
std::unique_ptr<TZelkOnePath> ReversedPath(const TZelkOnePath& path) {
  // Segments are read from the untouched source while the copy is overwritten, so no segment is
  // read after its replacement. Segments AB, BC, CD become DC, CB, BA.
  auto r = path.GetCopy();
  const int32_t n = path.SegmentCount();
  for (int32_t i = 0; i < n; ++i) {
    TZelkOneSegment s = *path.GetSegment(n - 1 - i).GetCopy();
    const TNodeSimple a = s.StartNode();
    const TNodeSimple b = s.EndNode();
    const TNodeSimple ca = s.StartControlNode();
    const TNodeSimple cb = s.EndControlNode();
    s.SetStartNode(b);
    s.SetEndNode(a);
    s.SetStartControlNode(cb);
    s.SetEndControlNode(ca);
    r->SetSegment(i, s);
  }
  r->ApproximatePath(4);
  return r;
}

// The closed path started at its node k: segments k .. n - 1, 0 .. k - 1.
std::unique_ptr<TZelkOnePath> RotatedPath(const TZelkOnePath& path, int32_t k) {
  // Only the start moves, the outline stays the same. With four segments and k = 2 the new order
  // is 2, 3, 0, 1. The path has to be closed, or the wrap would join ends that do not meet.
  auto r = path.GetCopy();
  const int32_t n = path.SegmentCount();
  for (int32_t i = 0; i < n; ++i) r->SetSegment(i, path.GetSegment((k + i) % n));
  r->ApproximatePath(4);
  return r;
}

TNodeSimple Centre(const TRectDbl& b) { return {(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2}; }

// Y runs upwards, so Bottom is the smaller value. Points on the edge count as inside.
bool Inside(const TRectDbl& b, double x, double y) {
  return x >= b.Left && x <= b.Right && y >= b.Bottom && y <= b.Top;
}

// A uniform grid over boxes, answering which boxes may hold a point.
class BoxGrid {
 public:
  explicit BoxGrid(const std::vector<TRectDbl>& boxes) {
    TRectDbl all = EmptyRectDbl();
    for (const TRectDbl& b : boxes) FoldRectIntoRect(all, b);
    left_ = all.Left;
    bottom_ = all.Bottom;
    // A zero width or height is raised to a tiny value so that the cell size, a divisor below,
    // cannot become zero.
    const double w = std::max(all.Right - all.Left, 1e-9);
    const double h = std::max(all.Top - all.Bottom, 1e-9);
    const double cells = std::max<double>(1, static_cast<double>(boxes.size()));
    // Aims at about one cell per box: 25 boxes over 100 by 100 give a cell of 20 and six cells
    // each way. The second term keeps a long thin area from needing more than about 4096 cells
    // along its longer side.
    cell_ = std::max(std::sqrt(w * h / cells), std::max(w, h) / 4096);
    nx_ = static_cast<int32_t>(std::min(4096.0, std::floor(w / cell_) + 1));
    ny_ = static_cast<int32_t>(std::min(4096.0, std::floor(h / cell_) + 1));
    cells_.resize(static_cast<size_t>(nx_) * static_cast<size_t>(ny_));
    for (size_t i = 0; i < boxes.size(); ++i) {
      const TRectDbl& b = boxes[i];
      // An inverted box holds no point. ComputeNesting leaves the boxes of open items at
      // EmptyRectDbl, and they take no part here.
      if (b.Left > b.Right || b.Bottom > b.Top) continue;
      // A box is entered in each cell it touches, so looking up the point's single cell is enough.
      // Going through the boxes by index keeps every cell's list ascending.
      for (int32_t cy = CellY(b.Bottom); cy <= CellY(b.Top); ++cy)
        for (int32_t cx = CellX(b.Left); cx <= CellX(b.Right); ++cx)
          cells_[static_cast<size_t>(cy) * static_cast<size_t>(nx_) + static_cast<size_t>(cx)].push_back(
              static_cast<int32_t>(i));
    }
  }
  // The boxes of the point's cell, in ascending order.
  const std::vector<int32_t>& At(double x, double y) const {
    static const std::vector<int32_t> none;
    // Points outside the grid fall into a border cell, so the answer is only a preselection and
    // the caller still has to test the box. Non-finite points get the empty list, as they have no
    // cell.
    if (!std::isfinite(x) || !std::isfinite(y)) return none;
    return cells_[static_cast<size_t>(CellY(y)) * static_cast<size_t>(nx_) + static_cast<size_t>(CellX(x))];
  }

 private:
  int32_t CellX(double x) const {
    // The value is limited as a double first, because converting one beyond the range of int32_t
    // is undefined. The second clamp then brings it into the grid.
    return std::clamp(static_cast<int32_t>(std::clamp(std::floor((x - left_) / cell_), 0.0, 1e9)), 0, nx_ - 1);
  }
  int32_t CellY(double y) const {
    return std::clamp(static_cast<int32_t>(std::clamp(std::floor((y - bottom_) / cell_), 0.0, 1e9)), 0, ny_ - 1);
  }
  double left_ = 0, bottom_ = 0, cell_ = 1;
  int32_t nx_ = 1, ny_ = 1;
  std::vector<std::vector<int32_t>> cells_;
};

}  // namespace

// An entry point a search may start an item at.
struct TRouteEngine::Candidate {
  double x = 0, y = 0;
  // node is the index of the segment that begins at the entry point. For a reversed candidate it
  // is 0, and the point is the path's end.
  int32_t item = 0, path = 0, node = 0;
  bool reversed = false;
  int64_t seq = 0;  // the place in the plain scan's order
};

// The free candidates of one filter (all items, a colour, a level), in a
// k-d tree over the weighted entry points that counts the live candidates
// below each node, so that searches skip what was placed.
class TRouteEngine::Pool {
 public:
  // wx and wy have to be the weights used by Cost. Only then is the plain distance in the scaled
  // plane equal to the cost, which the pruning in Search relies on.
  Pool(std::vector<Candidate> cands, double wx, double wy) : cands_(std::move(cands)), wx_(wx), wy_(wy) {
    const size_t n = cands_.size();
    dead_.assign(n, 0);
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int32_t>(i);
    leafOf_.assign(n, 0);
    if (n > 0) Build(0, n, -1);
    // Candidates of an item lie next to each other: remember where.
    for (size_t i = 0; i < n; ++i) {
      // Relies on the candidates of one item being adjacent, which BuildPools ensures by appending
      // item after item. Only the first index is kept, and -1 marks an item that is not in the
      // pool.
      const int32_t item = cands_[i].item;
      if (static_cast<size_t>(item) >= firstOf_.size()) firstOf_.resize(static_cast<size_t>(item) + 1, -1);
      if (firstOf_[static_cast<size_t>(item)] < 0) firstOf_[static_cast<size_t>(item)] = static_cast<int32_t>(i);
    }
  }

  // Removing an unknown or already removed item does nothing. Each candidate lowers the count in
  // its leaf and in all nodes above it, so an item with four entry points takes four off the root.
  void RemoveItem(int32_t item) {
    if (item < 0 || static_cast<size_t>(item) >= firstOf_.size() || firstOf_[static_cast<size_t>(item)] < 0) return;
    for (size_t i = static_cast<size_t>(firstOf_[static_cast<size_t>(item)]);
         i < cands_.size() && cands_[i].item == item; ++i) {
      if (dead_[i]) continue;
      dead_[i] = 1;
      for (int32_t node = leafOf_[i]; node >= 0; node = nodes_[static_cast<size_t>(node)].parent)
        --nodes_[static_cast<size_t>(node)].alive;
    }
    firstOf_[static_cast<size_t>(item)] = -1;
  }

  // The candidate of the smallest cost, the first in scan order on ties;
  // nullptr when the pool is empty.
  template <class CostFn>
  const Candidate* Nearest(double x, double y, const CostFn& cost) const {
    if (nodes_.empty() || nodes_[0].alive == 0) return nullptr;
    // The query point is scaled once, to match the boxes, which are stored in weighted
    // coordinates. The cost function still receives the candidate's unscaled position.
    Query<CostFn> q{x * wx_, y * wy_, cost, nullptr, DBL_MAX};
    Search(0, q);
    return q.best;
  }

 private:
  struct Node {
    double minU, maxU, minV, maxV;
    int32_t lo, hi;  // range of order_
    int32_t left = -1, right = -1, parent = -1;
    int32_t alive = 0;
  };
  template <class CostFn>
  struct Query {
    double u, v;
    const CostFn& cost;
    const Candidate* best;
    double bestCost;
  };

  int32_t Build(size_t lo, size_t hi, int32_t parent) {
    const int32_t id = static_cast<int32_t>(nodes_.size());
    // Reserves the slot before the recursion, so the root is node 0 and a parent comes before its
    // children. The node is filled in a local and stored by index, because the recursive calls
    // grow nodes_ and a reference into it could dangle.
    nodes_.push_back({});
    Node nd;
    nd.minU = nd.minV = DBL_MAX;
    nd.maxU = nd.maxV = -DBL_MAX;
    for (size_t k = lo; k < hi; ++k) {
      const Candidate& c = cands_[static_cast<size_t>(order_[k])];
      nd.minU = std::min(nd.minU, wx_ * c.x);
      nd.maxU = std::max(nd.maxU, wx_ * c.x);
      nd.minV = std::min(nd.minV, wy_ * c.y);
      nd.maxV = std::max(nd.maxV, wy_ * c.y);
    }
    nd.lo = static_cast<int32_t>(lo);
    nd.hi = static_cast<int32_t>(hi);
    nd.parent = parent;
    nd.alive = static_cast<int32_t>(hi - lo);
    if (hi - lo <= 8) {
      for (size_t k = lo; k < hi; ++k) leafOf_[static_cast<size_t>(order_[k])] = id;
    } else {
      // Splits the wider side of the weighted box at the median. Comparing unweighted coordinates
      // gives the same order, as the weights are positive. Nine candidates split into four and
      // five, so neither half is ever empty.
      const bool alongU = nd.maxU - nd.minU >= nd.maxV - nd.minV;
      const size_t mid = (lo + hi) / 2;
      std::nth_element(order_.begin() + static_cast<std::ptrdiff_t>(lo),
                       order_.begin() + static_cast<std::ptrdiff_t>(mid),
                       order_.begin() + static_cast<std::ptrdiff_t>(hi), [&](int32_t a, int32_t b) {
                         const Candidate& ca = cands_[static_cast<size_t>(a)];
                         const Candidate& cb = cands_[static_cast<size_t>(b)];
                         return alongU ? ca.x < cb.x : ca.y < cb.y;
                       });
      nodes_[static_cast<size_t>(id)] = nd;
      const int32_t l = Build(lo, mid, id);
      const int32_t r = Build(mid, hi, id);
      nd.left = l;
      nd.right = r;
    }
    nodes_[static_cast<size_t>(id)] = nd;
    return id;
  }

  // Distance from the query to a node's box in the weighted plane.
  static double BoxDistance(const Node& nd, double u, double v) {
    // Zero when the query lies within the box on that axis. No candidate inside can cost less than
    // this distance, which is what allows a subtree to be skipped.
    const double du = u < nd.minU ? nd.minU - u : u > nd.maxU ? u - nd.maxU : 0;
    const double dv = v < nd.minV ? nd.minV - v : v > nd.maxV ? v - nd.maxV : 0;
    return std::sqrt(du * du + dv * dv);
  }

  template <class CostFn>
  void Search(int32_t id, Query<CostFn>& q) const {
    const Node& nd = nodes_[static_cast<size_t>(id)];
    if (nd.alive == 0) return;
    // The weighted plane's distance and the cost differ by rounding only;
    // a box that may still hold an equal cost is searched.
    if (q.best && BoxDistance(nd, q.u, q.v) > q.bestCost * (1 + 1e-9) + 1e-9) return;
    if (nd.left < 0) {
      for (int32_t k = nd.lo; k < nd.hi; ++k) {
        const int32_t ci = order_[static_cast<size_t>(k)];
        if (dead_[static_cast<size_t>(ci)]) continue;
        const Candidate& c = cands_[static_cast<size_t>(ci)];
        const double cost = q.cost(c);
        // On equal cost the lower seq wins, whatever order the tree is walked in. This gives the
        // same winner as FindLiteral, which keeps the first one it meets.
        if (cost < q.bestCost || (cost == q.bestCost && q.best && c.seq < q.best->seq)) {
          q.bestCost = cost;
          q.best = &c;
        }
      }
      return;
    }
    const Node& l = nodes_[static_cast<size_t>(nd.left)];
    const Node& r = nodes_[static_cast<size_t>(nd.right)];
    // The nearer child goes first, so that a good cost is found early and more of the other child
    // can be skipped.
    if (BoxDistance(l, q.u, q.v) <= BoxDistance(r, q.u, q.v)) {
      Search(nd.left, q);
      Search(nd.right, q);
    } else {
      Search(nd.right, q);
      Search(nd.left, q);
    }
  }

  // Never reordered after construction: Build permutes order_ instead. So the indices in firstOf_
  // and leafOf_ and the pointers returned by Nearest stay valid, and removal only sets a flag in
  // dead_.
  std::vector<Candidate> cands_;
  double wx_, wy_;
  std::vector<char> dead_;
  std::vector<int32_t> order_;
  std::vector<int32_t> leafOf_;
  std::vector<int32_t> firstOf_;
  std::vector<Node> nodes_;
};

// The state of one ordering run.
struct TRouteEngine::RunState {
  std::vector<char> Free;
  std::vector<int32_t> ColourKey;
  // The number of items that enclose this one, 0 for an outermost item. It equals the size of its
  // Parents entry.
  std::vector<int32_t> Level;
  std::vector<std::vector<int32_t>> Parents;
  std::vector<std::vector<int32_t>> Children;  // the items one level deeper that hold the item as a parent
  int32_t MaxLevel = 0;
  int32_t Placed = 0;
  std::vector<int32_t> Order;
  // Pools by filter: (0, 0) every item, (1, colour), (2, level).
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Pool>> Pools;
  // With the search rule: (position, item, path) of the free paths, by filter.
  std::map<std::pair<int32_t, int32_t>, std::set<std::tuple<double, int32_t, int32_t>>> Positions;
  bool Indexed = false;
};

// Defined here, where Candidate, Pool and RunState are complete types, as the owning pointer to
// the run state needs that to delete it.
TRouteEngine::TRouteEngine() = default;
TRouteEngine::~TRouteEngine() = default;

// --- Items and the hand-made order ---

void TRouteEngine::RebuildRouteItems(int32_t ProcessUnit) {
  // Kept for the comparison at the end: if the number of items is unchanged, RouteOrder survives
  // the rebuild, otherwise it goes back to 0, 1, 2 and so on.
  const int32_t before = RouteItems.ShapeCount();
  TZelkShapes items;
  for (int32_t s = 0; s < SourceShapes.ShapeCount(); ++s) {
    const TZelkOneShape& src = SourceShapes.GetShape(s);
    const TZelkOneCurve& curve = src.Curve();
    // Unit 0 makes one item per path, other values one item per shape. Either way empty paths are
    // dropped, and the code below depends on it: it reads path 0 and its segment 0 without
    // checking.
    if (ProcessUnit == 0) {
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        const TZelkOnePath& path = const_cast<TZelkOneCurve&>(curve).GetPath(p);
        if (path.SegmentCount() == 0) continue;  // nothing to cut or to write
        TZelkOneShape item;
        item.SetOriginalPointer(src.OriginalPointer());
        item.SetColor(src.Color());
        item.SetName(path.Name());
        item.AddPath(path);
        item.SetBoundBox(path.BoundBox());
        items.AddShape(item, false);
      }
    } else {
      auto copy = src.GetCopy();
      // Goes from the last path down, so that a deletion does not shift the indices still to be
      // visited.
      for (int32_t p = copy->Curve().PathCount() - 1; p >= 0; --p)
        if (copy->Curve().GetPath(p).SegmentCount() == 0) copy->Curve().DeletePath(p);
      if (!copy->Curve().HasPath()) continue;
      items.AddShape(*copy, false);
    }
  }
  items.SetBoundBox(SourceShapes.BoundBox());
  RouteItems.Clear();
  for (int32_t i = 0; i < items.ShapeCount(); ++i) RouteItems.AddShape(items.GetShape(i), false);
  RouteItems.SetBoundBox(items.BoundBox());
  const int32_t n = RouteItems.ShapeCount();
  if (n != before || static_cast<int32_t>(RouteOrder.size()) != n) {
    RouteOrder.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) RouteOrder[static_cast<size_t>(i)] = i;
  }
}

void TRouteEngine::EraseManualOrder() {
  const size_t n = static_cast<size_t>(RouteItems.ShapeCount());
  // ManualCount is the index of the last taken entry, not a count: -1 means none, 0 means one item
  // taken.
  ManualCount = -1;
  ManualList.resize(n);
  RouteOrder.resize(n);
  ItemFree.assign(n, true);
  for (size_t i = 0; i < n; ++i) {
    ManualList[i] = static_cast<int32_t>(i);
    RouteOrder[i] = static_cast<int32_t>(i);
  }
}

void TRouteEngine::TakeManualSnapshot() {
  snapshot_.RouteOrder = RouteOrder;
  snapshot_.ManualList = ManualList;
  snapshot_.ItemFree = ItemFree;
  snapshot_.ManualCount = ManualCount;
  snapshot_.Taken = true;
}

bool TRouteEngine::RestoreManualSnapshot() {
  // Refuses when the items have changed in number since the snapshot, because the stored indices
  // would no longer fit. Nothing is altered in that case.
  if (!snapshot_.Taken || snapshot_.RouteOrder.size() != RouteOrder.size() ||
      snapshot_.ManualList.size() != ManualList.size() || snapshot_.ItemFree.size() != ItemFree.size())
    return false;
  RouteOrder = snapshot_.RouteOrder;
  ManualList = snapshot_.ManualList;
  ItemFree = snapshot_.ItemFree;
  ManualCount = snapshot_.ManualCount;
  return true;
}

bool TRouteEngine::TakeManualRouteItem(double X, double Y, double PrKoeff) {
  // Picking works path by path, so items that hold several paths are split up first.
  bool several = false;
  for (int32_t i = 0; i < RouteItems.ShapeCount(); ++i)
    if (RouteItems.GetShape(i).Curve().PathCount() > 1) several = true;
  if (several) RebuildRouteItems(0);
  const int32_t n = RouteItems.ShapeCount();
  if (static_cast<int32_t>(ItemFree.size()) != n || static_cast<int32_t>(ManualList.size()) != n) {
    // The hand-made order belongs to the per-path items the tool started with.
    return false;
  }
  auto path0 = [&](int32_t i) -> TZelkOnePath& { return RouteItems.GetShape(i).Curve().GetPath(0); };
  // The reach shrinks as the scale grows: PrKoeff 2 gives 2.5, PrKoeff 0.5 gives 10. Zero or a
  // negative scale counts as 1.
  const double reach = 5.0 / (PrKoeff > 0 ? PrKoeff : 1.0);
  int32_t hit = -1;
  // The first free item within reach wins, in index order, even if a later one lies nearer.
  for (int32_t i = 0; i < n && hit < 0; ++i) {
    if (!ItemFree[static_cast<size_t>(i)]) continue;
    double xp = 0, yp = 0, off = 0, so = 0;
    int32_t si = 0;
    if (path0(i).GetNearestPoint(X, Y, xp, yp, off, si, so) < reach) hit = i;
  }
  if (hit < 0) return false;
  auto take = [&](int32_t i) {
    ItemFree[static_cast<size_t>(i)] = false;
    ++ManualCount;
    ManualList[static_cast<size_t>(ManualCount)] = i;
  };
  const int32_t seq = Options.FSequenceCB;
  // Only sequences 3 and 4 take a closed path together with its nested family. An open path, or
  // another sequence, takes the one item alone.
  if (!path0(hit).Closed() || (seq != 3 && seq != 4)) {
    take(hit);
  } else {
    auto firstNode = [&](int32_t i) { return path0(i).GetSegment(0).StartNode(); };
    int32_t top = hit;
    // Climbs from the hit to an enclosing free path until none is left. The step limit ends the
    // climb even if two paths each report the other's first node as inside.
    for (int32_t step = 0; step < n; ++step) {
      const TNodeSimple f = firstNode(top);
      int32_t up = -1;
      for (int32_t j = 0; j < n && up < 0; ++j)
        if (j != top && ItemFree[static_cast<size_t>(j)] && path0(j).IsPointInsidePath(f.X, f.Y)) up = j;
      if (up < 0) break;
      top = up;
    }
    std::vector<int32_t> family{top};
    for (int32_t j = 0; j < n; ++j) {
      if (j == top || !ItemFree[static_cast<size_t>(j)]) continue;
      const TNodeSimple f = firstNode(j);
      if (path0(top).IsPointInsidePath(f.X, f.Y)) family.push_back(j);
    }
    std::vector<std::pair<int32_t, int32_t>> ranked;  // (depth, member)
    ranked.emplace_back(0, top);
    for (size_t m = 1; m < family.size(); ++m) {
      const TNodeSimple f = firstNode(family[m]);
      // Depth is how many family members enclose this one. A path in a hole in an outline gets 2,
      // the hole 1 and the outline 0, so sequence 3 takes outline, hole, path and sequence 4 the
      // reverse.
      int32_t depth = 0;
      for (size_t o = 0; o < family.size(); ++o)
        if (o != m && path0(family[o]).IsPointInsidePath(f.X, f.Y)) ++depth;
      ranked.emplace_back(depth, family[m]);
    }
    std::stable_sort(ranked.begin() + 1, ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The top's depth 0 keeps it first: nothing sorts before it.
    if (seq == 4) std::reverse(ranked.begin(), ranked.end());
    for (const auto& r : ranked) take(r.second);
  }
  // The taken items come first in picking order, the free ones follow by index. With four items
  // and 2, then 0 taken, the order is 2, 0, 1, 3.
  RouteOrder.clear();
  for (int32_t k = 0; k <= ManualCount; ++k) RouteOrder.push_back(ManualList[static_cast<size_t>(k)]);
  for (int32_t i = 0; i < n; ++i)
    if (ItemFree[static_cast<size_t>(i)]) RouteOrder.push_back(i);
  return true;
}

// --- Points and costs ---

TNodeSimple TRouteEngine::StartPoint() const {
  const TRectDbl& b = RouteItems.BoundBox();
  const int32_t o = Options.FOrigin;
  // Origin 0 is left bottom, 1 left top, 2 right top and 3 right bottom. Any other value also ends
  // up at right top.
  return {(o == 0 || o == 1) ? b.Left : b.Right, (o == 0 || o == 3) ? b.Bottom : b.Top};
}

int32_t TRouteEngine::ColourKeyOf(int32_t Item) const {
  const TShapeColor& c = RouteItems.GetShape(Item).Color();
  // The fill decides before the outline. Items with neither get key 0, together with those whose
  // colour value is 0.
  return c.Fill >= 0 ? c.Fill : c.Outline >= 0 ? c.Outline : 0;
}

TNodeSimple TRouteEngine::BoxCentre(int32_t Item) const { return Centre(RouteItems.GetShape(Item).BoundBox()); }

double TRouteEngine::Cost(double x, double y, double ex, double ey, double& dx, double& dy) const {
  const int32_t b = Options.FBestDirection;
  // For "Horizontal" a move of 4 across and 1 up costs sqrt(16 + 9) = 5. Without an axis
  // preference both weights are 3, which scales all costs alike and leaves the nearest point the
  // same. dx and dy are returned weighted and signed.
  const double wx = b == kRouteBestHorizontal ? 1 : kAxisWeight;
  const double wy = b == kRouteBestVertical ? 1 : kAxisWeight;
  dx = wx * (x - ex);
  dy = wy * (y - ey);
  return std::sqrt(dx * dx + dy * dy);
}

TNodeSimple TRouteEngine::ExitPoint(int32_t Item) {
  // With FUseCenter the travel is measured from centre to centre. Otherwise it is the end of the
  // last path, which on a closed path is also its start, so a rotation by ApplyWinner moves the
  // exit too.
  if (Options.FUseCenter) return BoxCentre(Item);
  TZelkOneCurve& c = RouteItems.GetShape(Item).Curve();
  TZelkOnePath& last = c.GetPath(c.PathCount() - 1);
  return last.GetSegment(last.SegmentCount() - 1).EndNode();
}

bool TRouteEngine::UsesSearchRule() const {
  return Options.FBestDirection == kRouteBestSearchPath && SearchPath.ShapeCount() > 0;
}

void TRouteEngine::Progress(int32_t Placed, int32_t N) {
  if (OnProgress && N > 0) OnProgress(static_cast<int32_t>(std::lround(Placed * 100.0 / N)));
}

// The entry points of an item in scan order.
void TRouteEngine::AppendCandidates(int32_t Item, std::vector<Candidate>& out) const {
  TZelkOneCurve& curve = const_cast<TZelkShapes&>(RouteItems).GetShape(Item).Curve();
  // Only with a free choice of the first point do all paths and nodes compete. Otherwise the item
  // is entered at the start of its first path.
  const bool nearest = Options.FChangeFirstPoint == 1;
  const int32_t paths = nearest ? curve.PathCount() : 1;
  if (Options.FUseCenter) {
    // Every node of the item starts at its centre: the first one wins.
    const TNodeSimple c = BoxCentre(Item);
    out.push_back({c.X, c.Y, Item, 0, 0, false, 0});
    return;
  }
  for (int32_t p = 0; p < paths; ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    // An open path can be entered only at its ends, and at the far end only when reversing is
    // allowed. With a free first point, a closed square and an open line in one item give 4 + 2 =
    // 6 candidates.
    const int32_t nodes = (nearest && path.Closed()) ? path.SegmentCount() : 1;
    for (int32_t k = 0; k < nodes; ++k) {
      const TNodeSimple s = path.GetSegment(k).StartNode();
      out.push_back({s.X, s.Y, Item, p, k, false, 0});
      if (k == 0 && Options.FAllowReverse && !path.Closed()) {
        const TNodeSimple e = path.GetSegment(path.SegmentCount() - 1).EndNode();
        out.push_back({e.X, e.Y, Item, p, 0, true, 0});
      }
    }
  }
}

// --- Start nodes and the winner's path ---

void TRouteEngine::ApplyWinner(int32_t Item, int32_t Path, int32_t Node, bool Reversed) {
  // Changes the geometry, so the item's remaining candidates may no longer match its nodes.
  // PlaceItem has to take the item out before the next search.
  TZelkOneCurve& curve = RouteItems.GetShape(Item).Curve();
  if (Reversed) curve.SetPath(Path, *ReversedPath(curve.GetPath(Path)));
  // Fetched after the reversal, because SetPath has put another path in that place.
  TZelkOnePath& path = curve.GetPath(Path);
  if (path.Closed() && Node > 0 && Node < path.SegmentCount()) curve.SetPath(Path, *RotatedPath(path, Node));
}

void TRouteEngine::SetFirstNodeToCorner() {
  const int32_t mode = Options.FChangeFirstPoint;
  // Modes 2 to 5 stand for the corners left bottom, left top, right top and right bottom of each
  // path's own box. Mode 1 is decided during the search instead.
  if (mode < 2 || mode > 5) return;
  for (int32_t i = 0; i < RouteItems.ShapeCount(); ++i) {
    TZelkOneCurve& curve = RouteItems.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      if (!path.Closed()) continue;
      const TRectDbl& b = path.BoundBox();
      const double cx = (mode == 2 || mode == 3) ? b.Left : b.Right;
      const double cy = (mode == 2 || mode == 5) ? b.Bottom : b.Top;
      double best = 2147483647.0;
      int32_t win = 0;
      for (int32_t k = 0; k < path.SegmentCount(); ++k) {
        const TNodeSimple s = path.GetSegment(k).StartNode();
        // The squared distance is enough for a comparison. On a tie the earlier node stays, and a
        // win at node 0 needs no rotation.
        const double d = (s.X - cx) * (s.X - cx) + (s.Y - cy) * (s.Y - cy);
        if (d < best) {
          best = d;
          win = k;
        }
      }
      if (win > 0) curve.SetPath(p, *RotatedPath(path, win));
    }
  }
}

// --- The ordering run ---

void TRouteEngine::PrepareRun() {
  const int32_t n = RouteItems.ShapeCount();
  run_ = std::make_unique<RunState>();
  RunState& r = *run_;
  // Reads the colours and the number of items, so RouteItems must not gain or lose items until the
  // run ends. Levels stay 0 unless ComputeNesting follows.
  r.Free.assign(static_cast<size_t>(n), 1);
  r.ColourKey.resize(static_cast<size_t>(n));
  r.Level.assign(static_cast<size_t>(n), 0);
  r.Parents.assign(static_cast<size_t>(n), {});
  r.Children.assign(static_cast<size_t>(n), {});
  RouteOrder.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    r.ColourKey[static_cast<size_t>(i)] = ColourKeyOf(i);
    RouteOrder[static_cast<size_t>(i)] = i;
  }
  r.Indexed = !LiteralScans;
}

void TRouteEngine::ComputeNesting() {
  RunState& r = *run_;
  const int32_t n = RouteItems.ShapeCount();
  std::vector<TRectDbl> boxes(static_cast<size_t>(n), EmptyRectDbl());
  std::vector<char> closed(static_cast<size_t>(n), 0);
  for (int32_t j = 0; j < n; ++j) {
    TZelkOneShape& s = RouteItems.GetShape(j);
    closed[static_cast<size_t>(j)] = s.Curve().GetPath(0).Closed();
    // Only closed items can enclose others. Whether an item is closed is judged by its first path.
    if (closed[static_cast<size_t>(j)]) boxes[static_cast<size_t>(j)] = s.Curve().BoundBox();
  }
  const BoxGrid grid(boxes);
  for (int32_t i = 0; i < n; ++i) {
    if (!closed[static_cast<size_t>(i)]) continue;
    // One point stands for the whole item: the first node of its first path. This assumes that
    // outlines do not cross.
    const TNodeSimple f = RouteItems.GetShape(i).Curve().GetPath(0).GetSegment(0).StartNode();
    const std::vector<int32_t>& cands = LiteralScans ? std::vector<int32_t>{} : grid.At(f.X, f.Y);
    auto consider = [&](int32_t j) {
      if (j == i || !closed[static_cast<size_t>(j)]) return;
      TZelkOneCurve& c = RouteItems.GetShape(j).Curve();
      // The cheap box test spares the exact one for most grid hits, since a cell also lists boxes
      // that merely touch it.
      if (!Inside(c.BoundBox(), f.X, f.Y) && !LiteralScans) return;
      if (c.IsPointInsideCurve(f.X, f.Y)) {
        r.Parents[static_cast<size_t>(i)].push_back(j);
        ++r.Level[static_cast<size_t>(i)];
      }
    };
    if (LiteralScans)
      for (int32_t j = 0; j < n; ++j) consider(j);
    else
      for (int32_t j : cands) consider(j);
  }
  r.MaxLevel = 0;
  for (int32_t i = 0; i < n; ++i) {
    r.MaxLevel = std::max(r.MaxLevel, r.Level[static_cast<size_t>(i)]);
    // Of all enclosing items only the one a level above becomes the direct parent. If A holds B
    // and B holds C, C has the parents A and B but is listed as a child of B alone.
    for (int32_t p : r.Parents[static_cast<size_t>(i)])
      if (r.Level[static_cast<size_t>(i)] == r.Level[static_cast<size_t>(p)] + 1)
        r.Children[static_cast<size_t>(p)].push_back(i);
  }
}

void TRouteEngine::ComputeSearchPositions() {
  const int32_t n = RouteItems.ShapeCount();
  const bool haveLines = SearchPath.ShapeCount() > 0;
  // prefix holds the length of the lines before each one, so positions run on across lines. With
  // lines of 100 and 50, a crossing 20 along the second has position 120.
  std::vector<double> prefix;
  if (haveLines) {
    SearchPath.ApproximateShapes(4, true);
    double sum = 0;
    for (int32_t s = 0; s < SearchPath.ShapeCount(); ++s) {
      prefix.push_back(sum);
      sum += SearchPath.GetShape(s).Curve().GetPath(0).Length();
    }
  }
  auto line = [&](int32_t s) -> TZelkOnePath& { return SearchPath.GetShape(s).Curve().GetPath(0); };
  for (int32_t i = 0; i < n; ++i) {
    TZelkOneCurve& curve = RouteItems.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      // -1 means no position found yet. Real positions are lengths along the lines and so not
      // negative.
      double pos = -1;
      if (haveLines) {
        for (int32_t s = 0; s < SearchPath.ShapeCount(); ++s) {
          const TRectDbl& lb = line(s).BoundBox();
          const TRectDbl& pb = path.BoundBox();
          if (lb.Right < pb.Left || pb.Right < lb.Left || lb.Top < pb.Bottom || pb.Top < lb.Bottom) continue;
          for (const TNodeSimple& pt : path.GetIntersections(line(s), 0.01)) {
            double xp = 0, yp = 0, off = 0, so = 0;
            int32_t si = 0;
            line(s).GetNearestPoint(pt.X, pt.Y, xp, yp, off, si, so);
            // The first crossing lifts the marker out of the way, so that min keeps the earliest
            // crossing from then on.
            if (pos < 0) pos = DBL_MAX;
            pos = std::min(pos, prefix[static_cast<size_t>(s)] + off);
          }
        }
        // A path that no line crosses takes the position of the line point nearest to one of its
        // nodes, so it still gets a place in the order.
        if (pos < 0) {
          double best = DBL_MAX, bestOff = 0;
          int32_t bestLine = -1;
          for (int32_t k = 0; k < path.SegmentCount(); ++k) {
            const TNodeSimple nd = path.GetSegment(k).StartNode();
            for (int32_t s = 0; s < SearchPath.ShapeCount(); ++s) {
              double xp = 0, yp = 0, off = 0, so = 0;
              int32_t si = 0;
              const double d = line(s).GetNearestPoint(nd.X, nd.Y, xp, yp, off, si, so);
              if (d < best) {
                best = d;
                bestOff = off;
                bestLine = s;
              }
            }
          }
          if (bestLine >= 0) pos = bestOff + prefix[static_cast<size_t>(bestLine)];
        }
      }
      if (pos < 0) pos = 0;
      // The tag carries the position to BuildPools, FindLiteral and PlaceItem, so it must not be
      // changed again during the run.
      path.SetTagFloat(pos);
    }
  }
}

void TRouteEngine::BuildPools() {
  RunState& r = *run_;
  const int32_t n = RouteItems.ShapeCount();
  const int32_t seq = Options.FSequenceCB;
  auto keysOf = [&](int32_t i) {
    // Key (0, 0) holds every item, as the fallback search has no filter. Sequences 3 and 4 ask
    // only for level 0, because deeper items are reached through Children, so no other levels are
    // stored.
    std::vector<std::pair<int32_t, int32_t>> keys{{0, 0}};
    if (seq == 1) keys.emplace_back(1, r.ColourKey[static_cast<size_t>(i)]);
    if (seq == 2 || ((seq == 3 || seq == 4) && r.Level[static_cast<size_t>(i)] == 0))
      keys.emplace_back(2, r.Level[static_cast<size_t>(i)]);
    return keys;
  };
  if (UsesSearchRule()) {
    const int32_t paths1 = Options.FChangeFirstPoint == 1;
    for (int32_t i = 0; i < n; ++i) {
      TZelkOneCurve& curve = RouteItems.GetShape(i).Curve();
      const int32_t paths = paths1 ? curve.PathCount() : 1;
      // The set sorts by position, then item, then path, so its first entry is the smallest
      // position, with ties in scan order.
      for (const auto& key : keysOf(i))
        for (int32_t p = 0; p < paths; ++p) r.Positions[key].emplace(curve.GetPath(p).TagFloat(), i, p);
    }
    return;
  }
  const int32_t b = Options.FBestDirection;
  // The same weights as in Cost. If one is changed without the other, the pools would skip boxes
  // that hold the true nearest point.
  const double wx = b == kRouteBestHorizontal ? 1 : kAxisWeight;
  const double wy = b == kRouteBestVertical ? 1 : kAxisWeight;
  std::map<std::pair<int32_t, int32_t>, std::vector<Candidate>> byKey;
  std::vector<Candidate> cands;
  int64_t seqNo = 0;
  for (int32_t i = 0; i < n; ++i) {
    cands.clear();
    AppendCandidates(i, cands);
    // Numbered across all items before being copied to the pools, so ties resolve the same way in
    // each of them.
    for (Candidate& c : cands) c.seq = seqNo++;
    for (const auto& key : keysOf(i)) {
      std::vector<Candidate>& v = byKey[key];
      v.insert(v.end(), cands.begin(), cands.end());
    }
  }
  for (auto& [key, v] : byKey) r.Pools[key] = std::make_unique<Pool>(std::move(v), wx, wy);
}

void TRouteEngine::PlaceItem(int32_t Item) {
  RunState& r = *run_;
  // Must be called once for each item found: it clears the flag read by the plain scans and also
  // empties the indexes. Without pools the flag is all that is needed.
  r.Free[static_cast<size_t>(Item)] = 0;
  r.Order.push_back(Item);
  ++r.Placed;
  if (!r.Indexed) return;
  for (auto& [key, pool] : r.Pools) pool->RemoveItem(Item);
  if (!r.Positions.empty()) {
    TZelkOneCurve& curve = RouteItems.GetShape(Item).Curve();
    // The erased key has to equal the inserted one, so TagFloat must survive the path replacement
    // in ApplyWinner. Paths that were never inserted are simply not found.
    for (auto& [key, set] : r.Positions)
      for (int32_t p = 0; p < curve.PathCount(); ++p) set.erase({curve.GetPath(p).TagFloat(), Item, p});
  }
}

int32_t TRouteEngine::FindNearestRouteItem(int32_t ColourFilter, int32_t LevelFilter, double X, double Y) {
  // -1 switches a filter off. Called outside a run, it creates a state in which all items are free
  // and all levels 0. The search changes the winner's start but does not mark it as placed.
  if (!run_) {
    PrepareRun();
    run_->Indexed = false;  // no pools outside a run
  }
  // No pool exists for colour and level together, so that combination is scanned.
  if (run_->Indexed && !(ColourFilter != -1 && LevelFilter != -1)) return FindIndexed(ColourFilter, LevelFilter, X, Y);
  return FindLiteral(ColourFilter, LevelFilter, X, Y);
}

int32_t TRouteEngine::FindLiteral(int32_t ColourFilter, int32_t LevelFilter, double X, double Y) {
  RunState& r = *run_;
  const bool search = UsesSearchRule();
  double best = DBL_MAX, bestPos = DBL_MAX;
  int32_t winItem = -1, winPath = 0, winNode = 0;
  bool winReversed = false;
  std::vector<Candidate> cands;
  for (int32_t i = 0; i < RouteItems.ShapeCount(); ++i) {
    if (!r.Free[static_cast<size_t>(i)]) continue;
    if (ColourFilter != -1 && r.ColourKey[static_cast<size_t>(i)] != ColourFilter) continue;
    if (LevelFilter != -1 && r.Level[static_cast<size_t>(i)] != LevelFilter) continue;
    cands.clear();
    AppendCandidates(i, cands);
    if (Options.FUseCenter && Options.FChangeFirstPoint == 1) {
      // Every path starts at the centre; each still takes its turn under the
      // search rule.
      const int32_t paths = RouteItems.GetShape(i).Curve().PathCount();
      for (int32_t p = 1; p < paths; ++p) cands.push_back({cands[0].x, cands[0].y, i, p, 0, false, 0});
    }
    int32_t curPath = -1;
    bool skip = false;
    for (const Candidate& c : cands) {
      // Under the search rule the position outranks the cost. A path with a smaller position
      // resets best, so its nodes compete only among themselves, and one with an equal or larger
      // position is skipped whole.
      if (search && c.path != curPath) {
        curPath = c.path;
        const double tag = RouteItems.GetShape(i).Curve().GetPath(c.path).TagFloat();
        skip = tag >= bestPos;
        if (!skip) {
          bestPos = tag;
          best = DBL_MAX;
        }
      }
      if (search && skip) continue;
      double dx = 0, dy = 0;
      const double cost = Cost(X, Y, c.x, c.y, dx, dy);
      // Strictly smaller, so the first candidate met keeps a tie. A weighted component cannot
      // exceed the cost, so the first two tests never reject one that the third would accept.
      if (std::fabs(dx) < best && std::fabs(dy) < best && cost < best) {
        best = cost;
        winItem = i;
        winPath = c.path;
        winNode = c.node;
        winReversed = c.reversed;
      }
    }
  }
  if (winItem >= 0) ApplyWinner(winItem, winPath, winNode, winReversed);
  return winItem;
}

int32_t TRouteEngine::FindIndexed(int32_t ColourFilter, int32_t LevelFilter, double X, double Y) {
  RunState& r = *run_;
  const std::pair<int32_t, int32_t> key = ColourFilter != -1  ? std::make_pair(1, ColourFilter)
                                          : LevelFilter != -1 ? std::make_pair(2, LevelFilter)
                                                              : std::make_pair(0, 0);
  if (UsesSearchRule()) {
    auto it = r.Positions.find(key);
    if (it == r.Positions.end() || it->second.empty()) return -1;
    const auto [tag, item, path] = *it->second.begin();
    // The path of the smallest position wins; its nodes are chosen by cost.
    std::vector<Candidate> cands;
    AppendCandidates(item, cands);
    double best = DBL_MAX;
    const Candidate* win = nullptr;
    Candidate centre{};
    // AppendCandidates gives only path 0 for a centred item, so the winning path is filled in
    // here.
    if (Options.FUseCenter) {
      centre = cands[0];
      centre.path = path;
      win = &centre;
    }
    for (const Candidate& c : cands) {
      if (Options.FUseCenter || c.path != path) continue;
      double dx = 0, dy = 0;
      const double cost = Cost(X, Y, c.x, c.y, dx, dy);
      if (cost < best) {
        best = cost;
        win = &c;
      }
    }
    if (!win) return -1;
    ApplyWinner(item, win->path, win->node, win->reversed);
    return item;
  }
  auto it = r.Pools.find(key);
  // No pool for the key means that no item has that colour or level. The caller gets -1, as for a
  // pool that has run empty.
  if (it == r.Pools.end()) return -1;
  const Candidate* c = it->second->Nearest(X, Y, [&](const Candidate& k) {
    double dx = 0, dy = 0;
    return Cost(X, Y, k.x, k.y, dx, dy);
  });
  if (!c) return -1;
  const Candidate win = *c;
  ApplyWinner(win.item, win.path, win.node, win.reversed);
  return win.item;
}

bool TRouteEngine::PlaceChildRouteItems(int32_t Parent, double X, double Y) {
  // Places the nearest free child, then everything below it, before returning. The caller repeats
  // the call for the next sibling. If A holds B and C, B holds D and B is nearest, the items
  // follow as A, B, D, C.
  RunState& r = *run_;
  if (r.Placed >= RouteItems.ShapeCount()) return false;
  double best = DBL_MAX;
  int32_t winItem = -1, winPath = 0, winNode = 0;
  TNodeSimple winPoint{};
  std::vector<Candidate> cands;
  const bool saveReverse = Options.FAllowReverse;
  // AppendCandidates reads the option itself, so it is switched off for the loop and put back
  // before either return.
  Options.FAllowReverse = false;  // children are never reversed
  for (int32_t j : r.Children[static_cast<size_t>(Parent)]) {
    if (!r.Free[static_cast<size_t>(j)]) continue;
    cands.clear();
    AppendCandidates(j, cands);
    for (const Candidate& c : cands) {
      double dx = 0, dy = 0;
      const double cost = Cost(X, Y, c.x, c.y, dx, dy);
      if (std::fabs(dx) < best && std::fabs(dy) < best && cost < best) {
        best = cost;
        winItem = j;
        winPath = c.path;
        winNode = c.node;
        winPoint = {c.x, c.y};
      }
    }
  }
  Options.FAllowReverse = saveReverse;
  if (winItem < 0) return false;
  ApplyWinner(winItem, winPath, winNode, false);
  PlaceItem(winItem);
  // The grandchildren are searched from the point where the child was entered. The loop ends when
  // the child has no free children left.
  while (PlaceChildRouteItems(winItem, winPoint.X, winPoint.Y)) {
  }
  return true;
}

void TRouteEngine::OptimizeRouteOrder() {
  const int32_t n = RouteItems.ShapeCount();
  PrepareRun();
  RunState& r = *run_;
  const int32_t seq = Options.FSequenceCB;
  // The steps depend on their order: BuildPools reads the levels and the position tags, so both
  // must be computed before it.
  if (seq == 2 || seq == 3 || seq == 4) ComputeNesting();
  TNodeSimple cur = StartPoint();
  if (Options.FBestDirection == kRouteBestSearchPath) ComputeSearchPositions();
  if (r.Indexed) BuildPools();
  // When the filter finds nothing, the nearest item of any kind is taken, so a run does not stop
  // while free items remain.
  auto choose = [&](int32_t c, int32_t l) {
    const int32_t k = FindNearestRouteItem(c, l, cur.X, cur.Y);
    return k >= 0 ? k : FindNearestRouteItem(-1, -1, cur.X, cur.Y);
  };
  if (seq <= 2) {
    // -1 leaves the first choice unfiltered. Its colour is then kept until used up, and the
    // fallback's colour becomes the next one.
    int32_t lastColour = -1;
    for (int32_t k = 0; k < n; ++k) {
      Progress(k, n);
      int32_t item = -1;
      if (seq == 0) {
        item = FindNearestRouteItem(-1, -1, cur.X, cur.Y);
      } else if (seq == 1) {
        item = choose(lastColour, -1);
        if (item >= 0) lastColour = r.ColourKey[static_cast<size_t>(item)];
      } else {
        // Starts with the deepest level and steps down only once a level is empty, so inner items
        // are cut before those around them. With levels 0 to 2 the order is all of 2, then 1, then
        // 0.
        while (r.MaxLevel >= 0 && item < 0) {
          item = FindNearestRouteItem(-1, r.MaxLevel, cur.X, cur.Y);
          if (item < 0) --r.MaxLevel;
        }
        if (item < 0) item = FindNearestRouteItem(-1, -1, cur.X, cur.Y);
      }
      if (item < 0) break;
      PlaceItem(item);
      cur = ExitPoint(item);
    }
  } else {
    while (r.Placed < n) {
      Progress(r.Placed, n);
      const int32_t item = choose(-1, 0);
      if (item < 0) break;
      const size_t blockStart = r.Order.size();
      PlaceItem(item);
      cur = ExitPoint(item);
      while (PlaceChildRouteItems(item, cur.X, cur.Y)) {
      }
      // Turns round only this block, so children come before their parents: A, B, D, C becomes C,
      // D, B, A. The outermost item is then last, and cur, its exit, is where the next move really
      // begins.
      if (seq == 4) std::reverse(r.Order.begin() + static_cast<std::ptrdiff_t>(blockStart), r.Order.end());
    }
  }
  RouteOrder = r.Order;
  // The blocks are formed first and the reversal comes last, so FReverse also turns the order of
  // the bands.
  if (Options.FBlockEnable) BlockOutput();
  if (Options.FReverse) std::reverse(RouteOrder.begin(), RouteOrder.end());
  run_.reset();
}

void TRouteEngine::BlockOutput() {
  RouteItems.ApproximateShapes(4, true);
  const bool vertical = Options.FBlockOrientaionCB == 1;
  // The lower limit of 1 makes sure the boundary advances on each pass, even for a height of zero
  // or less.
  const double h = std::max(1.0, Options.FBlockHeight);
  const TRectDbl& all = RouteItems.BoundBox();
  const size_t n = RouteOrder.size();
  auto keyOf = [&](int32_t item) {
    const TRectDbl& b = RouteItems.GetShape(item).BoundBox();
    // An item belongs to the band in which its lower or left edge lies, even if it reaches into
    // the next one.
    return vertical ? b.Bottom : b.Left;
  };
  // Positions in the computed order, sorted by their box edge: each band
  // takes those below its boundary, keeping the computed order.
  std::vector<size_t> byKey(n);
  for (size_t i = 0; i < n; ++i) byKey[i] = i;
  std::stable_sort(byKey.begin(), byKey.end(),
                   [&](size_t a, size_t b) { return keyOf(RouteOrder[a]) < keyOf(RouteOrder[b]); });
  std::vector<int32_t> out;
  out.reserve(n);
  double boundary = vertical ? all.Bottom : all.Left;
  size_t next = 0;
  std::vector<size_t> band;
  while (next < n) {
    boundary += h;
    const double k = keyOf(RouteOrder[byKey[next]]);
    // An empty band just moves the boundary on. A key that is not finite might never fall below
    // it, so the loop ends there and the rest is appended afterwards.
    if (!(k < boundary)) {
      if (!std::isfinite(k)) break;
      continue;
    }
    band.clear();
    while (next < n && keyOf(RouteOrder[byKey[next]]) < boundary) band.push_back(byKey[next++]);
    // Sorting by position restores the computed order within the band. With height 10, a start at
    // 0 and edges 3, 12, 7 in computed order, the first band takes positions 0 and 2 and the
    // second takes 1.
    std::sort(band.begin(), band.end());
    for (size_t pos : band) out.push_back(RouteOrder[pos]);
  }
  // Anything beyond reach of the boundary keeps its computed order at the end.
  std::vector<size_t> rest(byKey.begin() + static_cast<std::ptrdiff_t>(next), byKey.end());
  std::sort(rest.begin(), rest.end());
  for (size_t pos : rest) out.push_back(RouteOrder[pos]);
  RouteOrder = out;
}

void TRouteEngine::ChangeRouteDirections() {
  const int32_t mode = Options.FChangeCurveDirection;
  if (mode < 1 || mode > 4) return;
  RouteItems.CalculateParentCount();
  // Mode 1 runs outer paths clockwise and inner ones counter-clockwise, 2 the other way round, 3
  // all clockwise and 4 all counter-clockwise.
  const bool outerCW = mode == 1 || mode == 3;
  const bool innerCW = mode == 2 || mode == 3;
  for (int32_t i = 0; i < RouteItems.ShapeCount(); ++i) {
    TZelkOneCurve& curve = RouteItems.GetShape(i).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      if (!path.Closed()) continue;
      // An odd number of enclosing paths marks a hole. A path inside a hole has two and counts as
      // outer again.
      const bool inner = path.ParentCount() % 2 == 1;
      const bool wantCW = inner ? innerCW : outerCW;
      const double area = path.Area();
      // A positive area is taken as clockwise. Open paths and those of zero area keep their
      // direction.
      if ((wantCW && area < 0) || (!wantCW && area > 0)) path.ReverseDirection();
    }
  }
}

double TRouteEngine::RouteCarriageUpLength() {
  // Adds up the straight moves between cuts, unweighted and without a return to the start. From
  // (0, 0) to a line from (3, 4) to (10, 4), then to a path starting at (10, 10), gives 5 + 6 =
  // 11.
  TNodeSimple prev = StartPoint();
  double sum = 0;
  for (int32_t item : RouteOrder) {
    // Indices that do not fit the present items are passed over, so an order left from an earlier
    // set of items causes no invalid access.
    if (item < 0 || item >= RouteItems.ShapeCount()) continue;
    TZelkOneCurve& curve = RouteItems.GetShape(item).Curve();
    for (int32_t p = 0; p < curve.PathCount(); ++p) {
      TZelkOnePath& path = curve.GetPath(p);
      if (path.SegmentCount() == 0) continue;
      const TNodeSimple f = path.GetSegment(0).StartNode();
      sum += std::hypot(f.X - prev.X, f.Y - prev.Y);
      prev = path.GetSegment(path.SegmentCount() - 1).EndNode();
    }
  }
  return sum;
}

}  // namespace zelk
