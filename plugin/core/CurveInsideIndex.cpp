// Inside tests of many points against one curve, by bands of edges.

#include "plugin/core/CurveInsideIndex.h"

#include <algorithm>
#include <cmath>

#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassPath.h"

namespace zelk {
namespace {

// The path's own test counts a point within this distance of the outline
// as outside, and turns the outline when a node lies this near the ray's
// line; points that come near either are asked of the path.
constexpr double kOutlineReach = 0.001;
// Distances are worked out here otherwise than in the path's test: a point
// this near an edge is asked of the path, so that rounding cannot decide.
constexpr double kNearReach = 0.0015;
// The bands looked at about a point reach this far up and down.
constexpr double kWindow = 0.002;

double SegmentDistance(double x, double y, const TNodeSimple& a, const TNodeSimple& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - a.X) * dx + (y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.X + t * dx), y - (a.Y + t * dy));
}

}  // namespace

void TCurveInsideIndex::Bands::Build(const std::vector<Edge>& edges, double bottom, double top) {
  Bottom = bottom;
  Count = std::max<size_t>(1, std::min<size_t>(edges.size(), 1u << 16));
  Height = top > bottom ? (top - bottom) / static_cast<double>(Count) : 1;
  Start.assign(Count + 1, 0);
  for (const Edge& e : edges) {
    const size_t lo = Of(std::min(e.A.Y, e.B.Y)), hi = Of(std::max(e.A.Y, e.B.Y));
    for (size_t b = lo; b <= hi; ++b) ++Start[b + 1];
  }
  for (size_t b = 0; b < Count; ++b) Start[b + 1] += Start[b];
  Members.assign(Start[Count], 0);
  std::vector<size_t> fill(Start.begin(), Start.end() - 1);
  for (size_t i = 0; i < edges.size(); ++i) {
    const Edge& e = edges[i];
    const size_t lo = Of(std::min(e.A.Y, e.B.Y)), hi = Of(std::max(e.A.Y, e.B.Y));
    for (size_t b = lo; b <= hi; ++b) Members[fill[b]++] = static_cast<uint32_t>(i);
  }
}

// The band of y: monotonic in y, so an edge whose range holds y is kept
// in y's band.
size_t TCurveInsideIndex::Bands::Of(double y) const {
  const double b = std::floor((y - Bottom) / Height);
  if (!(b > 0)) return 0;
  if (b >= static_cast<double>(Count - 1)) return Count - 1;
  return static_cast<size_t>(b);
}

TCurveInsideIndex::TCurveInsideIndex(TZelkOneCurve& curve) {
  for (int32_t i = 0; i < curve.PathCount(); ++i) {
    TZelkOnePath& source = curve.GetPath(i);
    if (!source.Approximated()) source.ApproximatePath(4);
    Path p;
    p.Source = &source;
    p.Closed = source.Closed();
    p.Box = source.BoundBox();
    if (p.Closed) {
      // The vertices as the path's test joins them: each segment's nodes
      // but its last, the last segment's all.
      std::vector<TNodeSimple> joined;
      const int32_t n = source.SegmentCount();
      for (int32_t s = 0; s < n; ++s) {
        const TZelkOneSegment& seg = source.GetSegment(s);
        const int32_t m = seg.ApproxNodeCount();
        if (m == 0) continue;
        const int32_t take = s + 1 == n ? m : m - 1;
        for (int32_t k = 0; k < take; ++k) joined.push_back(seg.GetApproxNode(k));
        for (int32_t k = 1; k < m; ++k) p.Near.push_back({seg.GetApproxNode(k - 1), seg.GetApproxNode(k)});
      }
      p.VertexCount = joined.size();
      for (size_t k = 0; k + 1 < joined.size(); ++k) p.Ray.push_back({joined[k], joined[k + 1]});
      double bottom = p.Box.Bottom, top = p.Box.Top;
      for (const TNodeSimple& v : joined) {
        bottom = std::min(bottom, v.Y);
        top = std::max(top, v.Y);
      }
      p.RayBands.Build(p.Ray, bottom, top);
      p.NearBands.Build(p.Near, bottom, top);
    }
    paths_.push_back(std::move(p));
  }
}

bool TCurveInsideIndex::InsidePath(Path& p, double x, double y) const {
  if (!p.Closed) return false;
  const TRectDbl& box = p.Box;
  if (x < box.Left || x > box.Right || y < box.Bottom || y > box.Top) return false;
  if (p.VertexCount < 2) return false;
  const size_t lo = p.NearBands.Of(y - kWindow), hi = p.NearBands.Of(y + kWindow);
  for (size_t b = lo; b <= hi; ++b)
    for (size_t k = p.NearBands.Start[b]; k < p.NearBands.Start[b + 1]; ++k) {
      const Edge& e = p.Near[p.NearBands.Members[k]];
      if (SegmentDistance(x, y, e.A, e.B) < kNearReach) return p.Source->IsPointInsidePath(x, y);
    }
  const size_t rlo = p.RayBands.Of(y - kWindow), rhi = p.RayBands.Of(y + kWindow);
  for (size_t b = rlo; b <= rhi; ++b)
    for (size_t k = p.RayBands.Start[b]; k < p.RayBands.Start[b + 1]; ++k)
      if (std::fabs(p.Ray[p.RayBands.Members[k]].A.Y - y) < kOutlineReach) return p.Source->IsPointInsidePath(x, y);

  // The ray towards -X, counted with the path's own arithmetic.
  int crossings = 0;
  const size_t b = p.RayBands.Of(y);
  for (size_t k = p.RayBands.Start[b]; k < p.RayBands.Start[b + 1]; ++k) {
    const Edge& e = p.Ray[p.RayBands.Members[k]];
    const double pX = e.A.X - x, pY = e.A.Y - y, qX = e.B.X - x, qY = e.B.Y - y;
    if (!(std::fmin(pY, qY) < 0 && 0 < std::fmax(pY, qY))) continue;
    if (pX < 0 && qX < 0) {
      ++crossings;
    } else if (!(pX > 0 && qX > 0)) {
      if ((pX * qY - qX * pY) / (qY - pY) < 0) ++crossings;
    }
  }
  return crossings % 2 == 1;
}

bool TCurveInsideIndex::Inside(double x, double y) {
  bool inside = false;
  for (Path& p : paths_)
    if (InsidePath(p, x, y)) inside = !inside;
  return inside;
}

}  // namespace zelk
