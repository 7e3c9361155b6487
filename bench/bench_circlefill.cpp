// The circle fill on a large letter, and its triangulator beside qhull.
//
//   letter        a "B" of DejaVu Sans Bold 600 mm high, filled with circles
//                 of 3 to 5 mm across 1 mm apart: the preparation (flatten,
//                 thin, group, halve long edges, triangulate, cut along the
//                 outline) and the placement with its grids beside the
//                 literal placement that measures every edge and every
//                 circle at every attempt (the same seed: the same circles,
//                 checked);
//   triangulator  5,000 to 50,000 random points: TDelaunay beside qhull's
//                 Delaunay triangulation of the same points, with both
//                 triangle counts (the same count once the hull gaps that
//                 the super-triangle leaves are closed).
//
// One run, figures on standard output; exits 1 when the two placements
// differ or the counts do not match.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include "platform/base/Random.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/effects/FX09_CircleFill.h"
#include "plugin/effects/FX09_Delaunay.h"
#include "tests/plugin/centerline/GlyphOutlines.h"

namespace zelk {
namespace {

double Seconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t CircleCount(const TCircleFillState& s) {
  size_t n = 0;
  for (const TOneShape& r : s.Regions.Shape) n += r.Circ.Circle.size();
  return n;
}

bool SameCircles(const TCircleFillState& a, const TCircleFillState& b) {
  for (size_t r = 0; r < a.Regions.Shape.size(); ++r) {
    const auto& x = a.Regions.Shape[r].Circ.Circle;
    const auto& y = b.Regions.Shape[r].Circ.Circle;
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i].x != y[i].x || x[i].y != y[i].y || x[i].ID != y[i].ID) return false;
  }
  return true;
}

bool Letter() {
  TZelkShapes shapes;
  {
    TZelkOneShape shape;
    shape.SetCurve(test::GlyphCurve("B", "DejaVu Sans Bold", 600));
    shape.ApproximateShape(4);
    shapes.AddShape(shape, true);
  }
  const TRectDbl& box = shapes.BoundBox();
  TCircleFillState s;
  s.Params.Circle = {{0, 1.5}, {1, 2.0}, {2, 2.5}};
  s.Params.Count = 3;
  s.Params.CircDist = 1;
  const double prepare = Seconds([&] {
    CollectCircleFillPaths(s, shapes);
    FlattenCircleFillPaths(s);
    SimplifyCircleFillPaths(s);
    GroupCircleFillShapes(s);
    DensifyCircleFillShapes(s);
    TriangulateCircleFillShapes(s);
  });
  size_t nodes = 0, triangles = 0;
  for (const TOneShape& r : s.Regions.Shape) {
    for (const TOneSbp& ring : r.Sbp) nodes += ring.Node.size();
    triangles += r.TGs.Triangle.size();
  }
  std::printf("letter B %.0f x %.0f mm: %zu regions, %zu nodes, %zu triangles; preparation %.3f s\n",
              box.Right - box.Left, box.Top - box.Bottom, s.Regions.Shape.size(), nodes, triangles, prepare);
  TCircleFillState literal = s;
  FixRandomSeed(1);
  const double fast = Seconds([&] { PlaceCircles(s); });
  FixRandomSeed(1);
  const double slow = Seconds([&] { Literal::PlaceCircles(literal); });
  const size_t n = CircleCount(s);
  std::printf("placement: %zu circles; grids %.3f s (%.0f circles/s), literal %.3f s (%.0f circles/s), %.1fx\n", n, fast,
              n / fast, slow, n / slow, slow / fast);
  const bool same = SameCircles(s, literal);
  std::printf("same circles: %s\n", same ? "yes" : "NO");
  return same;
}

int32_t QhullTriangles(const std::vector<double>& xy, double& seconds) {
  int32_t count = -1;
  seconds = Seconds([&] {
    qhT qh_qh;
    qhT* qh = &qh_qh;
    QHULL_LIB_CHECK
    qh_zero(qh, stderr);
    std::vector<coordT> points(xy.begin(), xy.end());
    char options[] = "qhull d Qt Qbb Qc Qz";
    if (qh_new_qhull(qh, 2, static_cast<int>(xy.size() / 2), points.data(), False, options, nullptr, stderr) == 0) {
      count = 0;
      facetT* facet;
      FORALLfacets {
        if (!facet->upperdelaunay) ++count;
      }
    }
    qh_freeqhull(qh, !qh_ALL);
    int curlong, totlong;
    qh_memfreeshort(qh, &curlong, &totlong);
  });
  return count;
}

bool Triangulator() {
  bool ok = true;
  for (int n : {5000, 10000, 20000, 50000}) {
    FixRandomSeed(static_cast<uint64_t>(n));
    std::vector<double> xy;
    TDelaunay d;
    for (int i = 0; i < n; ++i) {
      const int64_t x = Random(10000000), y = Random(10000000);
      d.AddPoint(x, y);
      xy.push_back(static_cast<double>(x));
      xy.push_back(static_cast<double>(y));
    }
    const double ours = Seconds([&] { d.Mesh(); });
    std::vector<TOneTriangle> triangles;
    for (int32_t t = 1; t <= d.HowMany; ++t) {
      const dTriangle& tr = d.Triangle[static_cast<size_t>(t)];
      TOneTriangle o;
      const auto at = [&](int32_t v) {
        return TOnePoint{d.Vertex[static_cast<size_t>(v)].x, d.Vertex[static_cast<size_t>(v)].y, false, 0};
      };
      o.v1 = at(tr.vv0);
      o.v2 = at(tr.vv1);
      o.v3 = at(tr.vv2);
      o.i1 = tr.vv0;
      o.i2 = tr.vv1;
      o.i3 = tr.vv2;
      triangles.push_back(o);
    }
    MarkSharedEdges(triangles);
    CloseHullGaps(triangles);
    double qhullSeconds = 0;
    const int32_t theirs = QhullTriangles(xy, qhullSeconds);
    const bool same = static_cast<int32_t>(triangles.size()) == theirs;
    ok = ok && same;
    std::printf("%6d points: TDelaunay %.3f s, %d triangles (%zu with the hull closed); qhull %.3f s, %d triangles%s\n",
                n, ours, d.HowMany, triangles.size(), qhullSeconds, theirs, same ? "" : "  COUNTS DIFFER");
  }
  return ok;
}

}  // namespace
}  // namespace zelk

int main() {
  const bool letter = zelk::Letter();
  const bool triangulator = zelk::Triangulator();
  return letter && triangulator ? 0 : 1;
}
