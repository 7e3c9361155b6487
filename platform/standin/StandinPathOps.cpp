// Path operations of the stand-in host that the neon tools use: places of
// segments and nodes, parts of segments and points on them, nodes added at
// a length along a sub-path, the segment at a point, and node reduction.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Bezier;
using standin::CurveData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

constexpr double kSameNodeMM = 1e-6;  // a node this near a length along a sub-path is there already
constexpr double kDefaultHotAreaMM = 1;

// The host's own hot area about a shape's outline: 1 mm, or half the
// outline's width when that is more.
double DefaultHotAreaMM(const StandinShapeState& state) {
  const double half = state.Outline.Visible ? state.Outline.WidthMM / 2 : 0;
  return std::max(kDefaultHotAreaMM, half);
}

// The distance of p from the straight line through a and b (from a when
// the two coincide).
double LineDistance(Pt p, Pt a, Pt b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(p.X - a.X, p.Y - a.Y);
  return std::abs(dx * (p.Y - a.Y) - dy * (p.X - a.X)) / len;
}

// Which nodes of the sub-path stay when the candidates are reduced within
// the tolerance: a candidate goes when both its segments are lines, it is
// no end of an open sub-path nor the first node of a closed one, and the
// line from the last node kept before it to the next node passes within
// the tolerance of it and of the nodes already taken out since. A closed
// sub-path keeps three nodes at least.
std::vector<bool> NodesKept(const SubPathData& sp, const std::vector<size_t>& candidates, double tolerance) {
  const size_t n = sp.Nodes.size(), segs = sp.Segments.size();
  std::vector<bool> keep(n, true);
  std::vector<bool> candidate(n, false);
  for (size_t k : candidates)
    if (k < n) candidate[k] = true;
  const auto pt = [&sp](size_t k) { return Pt{sp.Nodes[k].X, sp.Nodes[k].Y}; };
  size_t kept = n;
  size_t last = 0;  // the last node kept so far
  for (size_t k = 1; k < n; ++k) {
    const bool end = !sp.Closed && k + 1 == n;
    const size_t next = k + 1 < n ? k + 1 : 0;
    const bool lines =
        sp.Segments[k - 1].Type == standin::kLineSegment && k < segs && sp.Segments[k].Type == standin::kLineSegment;
    bool drop = candidate[k] && !end && lines && (!sp.Closed || kept > 3);
    if (drop)
      for (size_t j = last + 1; j <= k && drop; ++j) drop = LineDistance(pt(j), pt(last), pt(next)) <= tolerance;
    if (drop) {
      keep[k] = false;
      --kept;
    } else {
      last = k;
    }
  }
  return keep;
}

}  // namespace

// ---- Segments ----------------------------------------------------------------------

double StandinSegment::PartLength(double parameter) {
  const SubPathData& sp = Read();
  const StandinCurve& c = *subPath_->Curve();
  if (parameter <= 0) return 0;
  const double whole = sp.SegmentLength(index_);
  if (parameter >= 1) return c.FromMM(whole);
  const Bezier b = standin::SegmentBezier(sp, index_);
  if (b.Line) return c.FromMM(whole * parameter);
  Bezier first, second;
  b.Split(parameter, first, second);
  return c.FromMM(standin::CubicLength(first.P0, first.P1, first.P2, first.P3));
}

int StandinSegment::Index() {
  Read();
  return static_cast<int>(index_) + 1;
}

HostPoint StandinSegment::PointAt(double parameter) {
  const SubPathData& sp = Read();
  return Out(standin::SegmentBezier(sp, index_).At(std::clamp(parameter, 0.0, 1.0)));
}

// ---- Nodes ---------------------------------------------------------------------------

int StandinNode::Index() {
  Read();
  return static_cast<int>(Place()) + 1;
}

void StandinNodeRange::Reduce(double tolerance) {
  if (!(tolerance >= 0)) throw HostError("A node reduction's tolerance is not negative.");
  if (nodes_.empty()) return;
  const double tol = curve_->ToMM(tolerance);
  std::map<size_t, std::vector<size_t>> bySubPath;
  for (const auto& [sp, node] : nodes_) bySubPath[sp].push_back(node);
  CurveData changed = curve_->Read();
  std::map<size_t, std::vector<long>> indexes;  // old node -> new node (-1: gone)
  for (auto& [index, candidates] : bySubPath) {
    if (index >= changed.SubPaths.size()) continue;
    const SubPathData& old = changed.SubPaths[index];
    const std::vector<bool> keep = NodesKept(old, candidates, tol);
    if (std::all_of(keep.begin(), keep.end(), [](bool k) { return k; })) continue;
    SubPathData made;
    made.Closed = old.Closed;
    std::vector<long> map(old.Nodes.size(), -1);
    const size_t n = old.Nodes.size();
    for (size_t k = 0; k < n; ++k) {
      if (!keep[k]) continue;
      map[k] = static_cast<long>(made.Nodes.size());
      made.Nodes.push_back(old.Nodes[k]);
      if (k >= old.Segments.size()) break;  // an open sub-path's end
      size_t next = k + 1;
      while (next < n && !keep[next]) ++next;
      // The segment to the next node kept: the old one, or a line over the
      // nodes that went.
      const bool wraps = next >= n;
      if (wraps && !old.Closed) break;
      made.Segments.push_back(next == k + 1 || (wraps && k + 1 == n) ? old.Segments[k] : SegmentData{});
    }
    changed.SubPaths[index] = std::move(made);
    indexes[index] = std::move(map);
  }
  if (indexes.empty()) return;
  curve_->Change([&changed](CurveData& c) { c = std::move(changed); });
  std::vector<std::pair<size_t, size_t>> kept;
  for (const auto& [sp, node] : nodes_) {
    const auto it = indexes.find(sp);
    if (it == indexes.end()) kept.emplace_back(sp, node);
    else if (node < it->second.size() && it->second[node] >= 0)
      kept.emplace_back(sp, static_cast<size_t>(it->second[node]));
  }
  nodes_ = std::move(kept);
}

// ---- Sub-paths -------------------------------------------------------------------------

HostNodeRef StandinSubPath::AddNodeAtLength(double distance) {
  const SubPathData& sp = Read();
  const double d = curve_->ToMM(distance), length = sp.Length();
  if (!(d >= 0) || d > length * (1 + 1e-12) + 1e-12)
    throw HostError("The distance lies outside the sub-path's length.");
  double along = 0;
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const double len = sp.SegmentLength(i);
    if (d <= along + kSameNodeMM) return std::make_shared<StandinNode>(shared_from_this(), i);
    if (d < along + len - kSameNodeMM) {
      const Bezier b = standin::SegmentBezier(sp, i);
      const double t = b.Line ? (d - along) / len : standin::ParameterAtLength(b, d - along);
      StandinSegment segment(shared_from_this(), i);
      return segment.AddNodeAt(t);
    }
    along += len;
  }
  // The end (of a closed sub-path: its first node).
  const size_t end = sp.Segments.empty() ? 0 : sp.EndIndex(sp.Segments.size() - 1);
  return std::make_shared<StandinNode>(shared_from_this(), end);
}

HostSegmentRef StandinSubPath::SegmentAt(double x, double y, double tolerance, double& parameter) {
  const SubPathData& sp = Read();
  const StandinCurve& c = *curve_;
  double tol = c.ToMM(tolerance);
  if (tolerance < 0) tol = c.Owner() ? DefaultHotAreaMM(c.Owner()->State()) : kDefaultHotAreaMM;
  const Pt p{c.ToMM(x), c.ToMM(y)};
  double best = std::numeric_limits<double>::infinity(), bestT = 0;
  size_t bestSeg = 0;
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    double distance = 0;
    const double t = standin::NearestParameter(standin::SegmentBezier(sp, i), p, distance);
    if (distance < best) {
      best = distance;
      bestT = t;
      bestSeg = i;
    }
  }
  if (!(best <= tol)) return nullptr;
  parameter = bestT;
  return std::make_shared<StandinSegment>(shared_from_this(), bestSeg);
}

}  // namespace zelk
