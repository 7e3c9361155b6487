// Effect 9, "Circles fill": the triangulator, the preparation of the
// outlines, the placement of the circles, the dialog and the entry of the
// LED tool.
//
// The drawing, in millimetres with Y up:
//   Rect    (10, 10) to (60, 40);
//   Frame   (100, 10) to (180, 90) with a square hole (120, 30) to (160, 70)
//           and an island (130, 40) to (150, 60) inside the hole;
//   Strip   (10, 60) to (70, 62): 2 mm high;
//   Tiny    a square of 0.5 mm side at (80, 80).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/effects/FX09_CircleFill.h"
#include "plugin/effects/FX09_CircleFillForm.h"
#include "plugin/effects/FX09_Delaunay.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Checks the circle fill from the bottom up: the triangulation, the rings and triangles made from
// outlines, the placed circles, the entry for other tools, and finally the dialog with its undo
// steps. The fixture opens the drawing below; its helpers select shapes by name, fix the random
// seed and run preparation and placement on a state owned by the test. Expected values come from
// plain geometry such as areas, distances and hull counts, or from the slower Literal functions.
// Dialog tests go through the shared CircleFillState() instead, whose pointers to local objects
// must be reset before those objects die. SVG runs Y down, so a path's y is 100 minus the
// millimetre value: 90 to 60 here is 10 to 40 in the drawing.
constexpr const char* kShapes = R"(
    <path d="M 10 90 L 60 90 L 60 60 L 10 60 Z" zelk:name="Rect"/>
    <path d="M 100 90 L 180 90 L 180 10 L 100 10 Z M 120 70 L 160 70 L 160 30 L 120 30 Z
             M 130 60 L 150 60 L 150 40 L 130 40 Z" zelk:name="Frame"/>
    <path d="M 10 40 L 70 40 L 70 38 L 10 38 Z" zelk:name="Strip"/>
    <path d="M 80 20 L 80.5 20 L 80.5 20.5 L 80 20.5 Z" zelk:name="Tiny"/>)";

using Polygon = std::vector<TOneNode>;

// Shoelace sum. The modulo joins the last node to the first, so the ring need not repeat its
// start, and the absolute value makes the winding direction irrelevant. An empty polygon gives 0.
double Area(const Polygon& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TOneNode& u = p[i];
    const TOneNode& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return std::abs(a) / 2;
}

// Distance from c to the nearest edge of the rings, the closing edges included. It has no sign, so
// it can't tell inside from outside; callers have to know which rings surround the point. Without
// rings the result stays 1e300.
double DistanceToRings(const TOneNode& c, const std::vector<Polygon>& rings) {
  double best = 1e300;
  for (const Polygon& r : rings)
    for (size_t i = 0; i < r.size(); ++i)
      best = std::min(best, std::sqrt(SegmentDistanceSquared(c, r[i], r[(i + 1) % r.size()])));
  return best;
}

// Adds up the stored Area fields instead of recomputing them from the corners, so comparing the
// sum with a region's known area also checks that field.
double TrianglesArea(const TOneShape& region) {
  double a = 0;
  for (const TOneTriangle& t : region.TGs.Triangle) a += t.Area;
  return a;
}

// Takes radii in millimetres, not the diameters the dialog works with. IDs start at 10, so an ID
// mistaken for an index shows up: the second radius has index 1 but ID 11.
TInputCircles Sizes(std::vector<double> radii, double gap, bool ignoreEdge = false, bool alwaysRandom = false) {
  TInputCircles in;
  for (size_t i = 0; i < radii.size(); ++i) in.Circle.push_back({static_cast<int32_t>(i) + 10, radii[i]});
  in.Count = static_cast<int32_t>(radii.size());
  in.CircDist = gap;
  in.IgnoreEdge = ignoreEdge;
  in.AlwaysRandomR = alwaysRandom;
  return in;
}

// The destructor undoes what outlives a test: the fixed random seed and the main form. Without it
// a seed fixed in one test would reach into the next.
class CircleFillTest : public test::StandinHostFixture {
 protected:
  CircleFillTest() { Open(test::Drawing(kShapes)); }
  ~CircleFillTest() override {
    ReleaseRandomSeed();
    FinalizeMainForm();
  }

  // The named shapes as the effect reads them.
  std::unique_ptr<TZelkShapes> Read(std::initializer_list<const char*> names) {
    // The reading works on the selection, so the names have to be selected first.
    Select(names);
    auto shapes = std::make_unique<TZelkShapes>();
    shapes->CollectDataFromSelection(false);
    return shapes;
  }

  // Prepared and placed on a state of its own, seeded.
  TCircleFillState Fill(std::initializer_list<const char*> names, const TInputCircles& sizes, uint64_t seed = 1) {
    auto shapes = Read(names);
    TCircleFillState s;
    s.Params = sizes;
    // The seed is fixed right before the run, so the same names, sizes and seed give the same
    // circles.
    FixRandomSeed(seed);
    EXPECT_TRUE(PrepareAndPlaceCircles(s, *shapes));
    return s;
  }
};

// --- the triangulator ---

std::set<std::vector<std::pair<double, double>>> Triangles(const TDelaunay& d) {
  // Describes each triangle by its sorted corner coordinates instead of its vertex numbers. Two
  // triangulations whose points were added in a different order can then be compared as sets,
  // whatever the order of triangles or corners. Both tables are counted from 1.
  std::set<std::vector<std::pair<double, double>>> out;
  for (int32_t t = 1; t <= d.HowMany; ++t) {
    const dTriangle& tr = d.Triangle[static_cast<size_t>(t)];
    std::vector<std::pair<double, double>> c;
    for (int32_t v : {tr.vv0, tr.vv1, tr.vv2})
      c.push_back({d.Vertex[static_cast<size_t>(v)].x, d.Vertex[static_cast<size_t>(v)].y});
    std::sort(c.begin(), c.end());
    out.insert(c);
  }
  return out;
}

TEST_F(CircleFillTest, TheTriangulatorGivesTheDelaunayTriangles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int64_t, int64_t>> points;
    int32_t triangles;
  };
  const Case cases[] = {
      {"three points", {{0, 0}, {100, 0}, {50, 80}}, 1},
      {"four in convex position", {{0, 0}, {100, 10}, {110, 90}, {-5, 80}}, 2},
      // All four on one circle: the fourth lies on the first triangle's
      // circle and counts as inside.
      {"a square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 2},
      {"two points", {{0, 0}, {10, 10}}, 0},
      // One vertical line: no triangle, and the bounds' height makes the
      // super-triangle.
      {"a vertical line", {{5, 0}, {5, 10}, {5, 20}, {5, 30}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDelaunay d;
    for (const auto& [x, y] : c.points) d.AddPoint(x, y);
    d.Mesh();
    EXPECT_EQ(d.HowMany, c.triangles);
    // tPoints is the next free vertex number, not the count: three points occupy 1 to 3 and leave
    // it at 4.
    EXPECT_EQ(d.tPoints, static_cast<int32_t>(c.points.size()) + 1);
  }
  // None of the cases above may report a flat triangle, not even the collinear points.
  EXPECT_TRUE(ui.Boxes.empty());

  // A duplicate reaches the triangulation twice; the result still covers
  // the hull once.
  TDelaunay dup;
  for (auto [x, y] : std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {100, 0}, {100, 0}, {50, 80}, {10, 70}})
    dup.AddPoint(x, y);
  dup.Mesh();
  // Five calls leave tPoints at 6, so the repeated point keeps a vertex number of its own.
  EXPECT_EQ(dup.tPoints, 6);
  // The four distinct points are in convex position and need two triangles; the bound leaves open
  // whether the repeated point adds more.
  EXPECT_GE(dup.HowMany, 2);

  // Points that all coincide leave the super-triangle a point: a triangle
  // without a circle, said once.
  TDelaunay flat;
  for (int i = 0; i < 4; ++i) flat.AddPoint(5, 5);
  flat.Mesh();
  EXPECT_TRUE(flat.MetFlatTriangle());
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "INCIRCUM - F - Points are coincident !!");
  EXPECT_EQ(flat.HowMany, 0);
}

TEST_F(CircleFillTest, RandomPointsInAnyOrderGiveOneDelaunayTriangulation) {
  FixRandomSeed(5);
  std::vector<std::pair<int64_t, int64_t>> points;
  // Coordinates are whole numbers below 1000000, spread widely enough that four points on one
  // circle, which would allow two valid triangulations, are not to be expected with this seed.
  for (int i = 0; i < 400; ++i) points.push_back({Random(1000000), Random(1000000)});
  TDelaunay a, b;
  for (const auto& [x, y] : points) a.AddPoint(x, y);
  for (auto p = points.rbegin(); p != points.rend(); ++p) b.AddPoint(p->first, p->second);
  a.Mesh();
  b.Mesh();
  EXPECT_EQ(Triangles(a), Triangles(b));
  // No point inside another triangle's circle, and 2n - 2 - h triangles
  // (h: the corners of the convex hull).
  for (int32_t t = 1; t <= a.HowMany; ++t) {
    const dTriangle& tr = a.Triangle[static_cast<size_t>(t)];
    const dVertex& p = a.Vertex[static_cast<size_t>(tr.vv0)];
    const dVertex& q = a.Vertex[static_cast<size_t>(tr.vv1)];
    const dVertex& r = a.Vertex[static_cast<size_t>(tr.vv2)];
    // Four times the signed area of the triangle, the common divisor of the circumcentre formulas
    // that follow; it would be zero for collinear corners. (ux, uy) is the centre and rr the
    // radius of the circle through p, q and r.
    const double d = 2 * (p.x * (q.y - r.y) + q.x * (r.y - p.y) + r.x * (p.y - q.y));
    const double ux = ((p.x * p.x + p.y * p.y) * (q.y - r.y) + (q.x * q.x + q.y * q.y) * (r.y - p.y) +
                       (r.x * r.x + r.y * r.y) * (p.y - q.y)) / d;
    const double uy = ((p.x * p.x + p.y * p.y) * (r.x - q.x) + (q.x * q.x + q.y * q.y) * (p.x - r.x) +
                       (r.x * r.x + r.y * r.y) * (q.x - p.x)) / d;
    const double rr = std::hypot(p.x - ux, p.y - uy);
    // The triangle's own corners are among the points tested and lie exactly on the circle, so the
    // relative tolerance has to let rounding pass.
    for (int32_t v = 1; v < a.tPoints; ++v)
      ASSERT_GE(std::hypot(a.Vertex[static_cast<size_t>(v)].x - ux, a.Vertex[static_cast<size_t>(v)].y - uy),
                rr * (1 - 1e-9));
  }
  std::vector<std::pair<int64_t, int64_t>> sorted = points;
  std::sort(sorted.begin(), sorted.end());
  // Positive when o, a1, b1 turn left. The products stay near 10^12 at most, so 64-bit integers
  // hold them exactly and the hull needs no tolerance.
  const auto cross = [](auto o, auto a1, auto b1) {
    return (a1.first - o.first) * (b1.second - o.second) - (a1.second - o.second) * (b1.first - o.first);
  };
  // Convex hull by monotone chain over the points sorted by x, then y. The lower and the upper
  // chain share this array, hence room for twice the points.
  std::vector<std::pair<int64_t, int64_t>> hull(2 * sorted.size());
  size_t k = 0;
  // Lower chain, left to right: a point that makes no left turn is dropped, collinear ones too.
  for (size_t i = 0; i < sorted.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
    hull[k++] = sorted[i];
  }
  // Upper chain, from the last point but one back to the first. The bound lower keeps the pops
  // from eating into the finished lower chain.
  for (size_t i = sorted.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], sorted[i]) <= 0) --k;
    hull[k++] = sorted[i];
  }
  // The upper chain ends on the starting point again, so k counts that corner twice.
  const int32_t h = static_cast<int32_t>(k - 1);
  // The super-triangle can leave the outline ragged; closing its gaps
  // gives the whole hull, in 2n - 2 - h triangles (h: the hull's corners).
  std::vector<TOneTriangle> triangles;
  for (int32_t t = 1; t <= a.HowMany; ++t) {
    const dTriangle& tr = a.Triangle[static_cast<size_t>(t)];
    TOneTriangle o;
    // Turns a vertex number into the point type that the triangles of a region use, so that the
    // hull-closing step can run on the raw result.
    const auto at = [&](int32_t v) {
      return TOnePoint{a.Vertex[static_cast<size_t>(v)].x, a.Vertex[static_cast<size_t>(v)].y, false, 0};
    };
    o.v1 = at(tr.vv0);
    o.v2 = at(tr.vv1);
    o.v3 = at(tr.vv2);
    o.i1 = tr.vv0;
    o.i2 = tr.vv1;
    o.i3 = tr.vv2;
    triangles.push_back(o);
  }
  // The count for a full triangulation is an upper limit here, since gaps at the outline can only
  // make it smaller. Check with a square: n = 4 and h = 4 give 8 - 2 - 4 = 2 triangles.
  EXPECT_LE(a.HowMany, 2 * 400 - 2 - h);
  // Marking comes before closing, so that the closing gets triangles whose shared-edge marks are
  // set.
  MarkSharedEdges(triangles);
  CloseHullGaps(triangles);
  EXPECT_EQ(static_cast<int32_t>(triangles.size()), 2 * 400 - 2 - h);
  double area = 0;
  // The count alone would not notice an overlap paired with a gap elsewhere; the summed area
  // compared with the hull's area adds that check.
  for (const TOneTriangle& t : triangles) area += Area({{t.v1.x, t.v1.y}, {t.v2.x, t.v2.y}, {t.v3.x, t.v3.y}});
  Polygon hullPolygon;
  // Stops one short of k to leave out the repeated starting corner.
  for (size_t i = 0; i + 1 < k; ++i)
    hullPolygon.push_back({static_cast<double>(hull[i].first), static_cast<double>(hull[i].second)});
  EXPECT_NEAR(area, Area(hullPolygon), 1e-6 * Area(hullPolygon));
}

TEST_F(CircleFillTest, MorePointsThanTheTablesHoldGiveNoTriangles) {
  TDelaunay d;
  // The growing x keeps the points distinct, and since 7919 has no common factor with 1000, y runs
  // through 1000 different values before one repeats. The empty result therefore comes from the
  // number of points, not from their shape.
  for (int64_t i = 0; i < TDelaunay::MaxVertices - 2; ++i) d.AddPoint(i, (i * 7919) % 1000);
  d.Mesh();
  EXPECT_EQ(d.HowMany, 0);
}

// --- the preparation ---

TEST_F(CircleFillTest, OutlinesBecomeRegionsOfTrianglesCoveringThem) {
  TCircleFillState s = Fill({"Rect", "Frame", "Tiny"}, Sizes({1.5, 2.5}, 1));
  // The tiny square is gone; the island is a region of its own, the frame
  // a region with one hole.
  ASSERT_EQ(s.Regions.ShapeCount, 3);
  // Finds the regions by the width of their outer ring, so the test does not depend on the order
  // of regions. The lookups with at() need these widths to come out exactly as 20, 50 and 80.
  std::map<double, const TOneShape*> byWidth;
  for (const TOneShape& r : s.Regions.Shape) byWidth[r.Sbp[0].Width] = &r;
  ASSERT_EQ(byWidth.size(), 3u);
  const TOneShape& island = *byWidth.at(20);
  const TOneShape& rect = *byWidth.at(50);
  const TOneShape& frame = *byWidth.at(80);
  EXPECT_EQ(island.SbpCount, 1);
  EXPECT_EQ(rect.SbpCount, 1);
  ASSERT_EQ(frame.SbpCount, 2);
  // Ring 0 is the outline and ring 1 the hole, 160 - 120 = 40 wide.
  EXPECT_EQ(frame.Sbp[1].Width, 40);
  // The rectangle: four corners (the closing node and the nodes the long
  // edges got are collinear: none is lost), triangles exactly covering it,
  // largest first.
  EXPECT_NEAR(TrianglesArea(rect), 50 * 30, 1e-6);
  // 6400 - 1600 = 4800: the hole is left out completely, and the island inside it is counted by
  // its own region.
  EXPECT_NEAR(TrianglesArea(frame), 80 * 80 - 40 * 40, 1e-6);
  EXPECT_NEAR(TrianglesArea(island), 20 * 20, 1e-6);
  for (const TOneShape* r : {&island, &rect, &frame}) {
    EXPECT_TRUE(std::is_sorted(r->TGs.Triangle.begin(), r->TGs.Triangle.end(),
                               [](const TOneTriangle& a, const TOneTriangle& b) { return a.Area > b.Area; }));
    // Slivers without area must not survive, as they could hold no circle.
    for (const TOneTriangle& t : r->TGs.Triangle) EXPECT_GT(t.Area, 0);
  }
}

TEST_F(CircleFillTest, RingsAreThinnedAndLongEdgesHalvedAtMostThreeTimes) {
  std::vector<TOneNode> ring = {{0, 0}, {5, 0.1}, {10, 0}, {10, 10}, {5, 10}, {0, 10}, {0, 0}};
  std::vector<TOneNode> thin = SimplifyRing(ring, 0.5);
  ASSERT_EQ(thin.size(), 4u);  // the closing node and the two near the lines gone
  // A square whose sides equal the tolerance collapses to nothing. The same happens to the shape
  // Tiny in the drawing.
  EXPECT_TRUE(SimplifyRing({{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, 0.5).empty());

  TCircleFillState s;
  s.Params = Sizes({1}, 0);
  TOneShape region;
  TOneSbp r;
  // Three halvings take 200 to 100, 50 and 25 mm. The pieces are still above the limit, which
  // shows that the number of halvings stops the work and not the length. The 5 mm edges stay
  // whole.
  r.Node = {{0, 0}, {200, 0}, {200, 5}, {0, 5}};  // edges of 200 mm, the limit 10 mm
  r.NodeCount = 4;
  region.Sbp.push_back(r);
  region.SbpCount = 1;
  s.Regions.Shape.push_back(region);
  s.Regions.ShapeCount = 1;
  DensifyCircleFillShapes(s);
  const TOneSbp& d = s.Regions.Shape[0].Sbp[0];
  // A closed ring has as many nodes as edges: 8 + 8 pieces of the long edges and the 2 short edges
  // make 18.
  EXPECT_EQ(d.NodeCount, 2 * 8 + 2);  // each long edge in eight pieces of 25 mm
  EXPECT_NEAR(std::hypot(d.Node[1].x - d.Node[0].x, d.Node[1].y - d.Node[0].y), 25, 1e-12);
}

TEST_F(CircleFillTest, TheInsideTestCountsAPointLevelWithACornerOnce) {
  TOneSbp diamond;
  diamond.Node = {{0, 5}, {5, 10}, {10, 5}, {5, 0}};
  diamond.NodeCount = 4;
  // The box is set by hand because the ring is built without the preparation.
  diamond.BoundBox = {0, 10, 0, 10};
  EXPECT_TRUE(PointInRing(diamond, 5, 5));
  // A level line through this point passes exactly through a corner where two edges meet. Counting
  // that corner twice, or not at all, would flip the parity and turn inside into outside.
  EXPECT_TRUE(PointInRing(diamond, 9, 5));   // level with the corners (0, 5) and (10, 5)
  EXPECT_FALSE(PointInRing(diamond, 11, 5));
  // Lies within the bounding box but outside the diamond, so the box alone can't decide it.
  EXPECT_FALSE(PointInRing(diamond, 1, 9));
  TOneSbp triangle = diamond;
  // The vector still has four nodes; lowering NodeCount alone must be enough.
  triangle.NodeCount = 3;  // three nodes or fewer hold nothing
  EXPECT_FALSE(PointInRing(triangle, 5, 5));
}

TEST_F(CircleFillTest, ASegmentCutsATriangleIntoTwoOrThreePiecesOrNot) {
  TOneTriangle t;
  t.v1 = {0, 0, false, 0};
  t.v2 = {10, 0, false, 0};
  t.v3 = {0, 10, false, 0};
  t.i1 = 7;
  struct Case {
    const char* what;
    TOneNode a, b;
    size_t pieces;
  };
  // The triangle has legs of 10 and area 50. A cut at y = 2 meets the edges at (0, 2) and (8, 2):
  // above it lies a triangle of 8 * 8 / 2 = 32, below it a four-sided rest of 18 that needs two
  // triangles, so three pieces. A cut through v1 leaves at (5, 5) and gives two pieces of 25.
  // Touching a corner, following an edge or ending inside cuts nothing, shown by an empty result.
  const Case cases[] = {
      {"far away", {20, 20}, {30, 30}, 0},
      {"along an edge", {0, 0}, {10, 0}, 0},
      {"through a corner only", {-5, 5}, {5, -5}, 0},
      {"ending inside", {-1, 2}, {2, 2}, 0},
      {"through v1 and across", {0, 0}, {10, 10}, 2},
      {"across two edges", {-1, 2}, {20, 2}, 3},
      {"across backwards", {20, 2}, {-1, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TOneTriangle> pieces = SplitTriangleBySegment(t, c.a, c.b);
    ASSERT_EQ(pieces.size(), c.pieces);
    double area = 0;
    for (const TOneTriangle& p : pieces) {
      area += Area({{p.v1.x, p.v1.y}, {p.v2.x, p.v2.y}, {p.v3.x, p.v3.y}});
      EXPECT_EQ(p.i1, 7);  // the other fields come along
    }
    if (!pieces.empty()) {
      EXPECT_NEAR(area, 50, 1e-9);
    }
  }
}

// --- the placement ---

TEST_F(CircleFillTest, CirclesKeepTheirGapToEachOtherAndToTheOutline) {
  struct Case {
    const char* what;
    TInputCircles sizes;
  };
  const Case cases[] = {
      {"two sizes", Sizes({1.5, 2.5}, 1)},
      {"one size", Sizes({2}, 0.5)},
      {"touching allowed", Sizes({1, 2, 3}, 0)},
      {"always random", Sizes({1, 3}, 1, false, true)},
  };
  // Only the outer ring and the hole: the island's edges are measured separately below.
  const std::vector<Polygon> frame = {{{100, 10}, {180, 10}, {180, 90}, {100, 90}},
                                      {{120, 30}, {160, 30}, {160, 70}, {120, 70}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCircleFillState s = Fill({"Frame"}, c.sizes);
    std::vector<TOneCircle> all;
    for (const TOneShape& r : s.Regions.Shape) {
      EXPECT_EQ(r.Circ.Count, static_cast<int32_t>(r.Circ.Circle.size()));
      all.insert(all.end(), r.Circ.Circle.begin(), r.Circ.Circle.end());
    }
    // Enough circles that the checks on distances mean something; an empty result would pass them
    // all.
    ASSERT_GT(all.size(), 50u);
    std::set<double> radii;
    for (const TOneCircle& a : all) {
      radii.insert(a.R);
      // Radius and ID must come from the same entry, so a circle with the right radius under
      // another size's ID fails.
      const bool known = std::any_of(c.sizes.Circle.begin(), c.sizes.Circle.end(),
                                     [&](const TOneInputCircle& z) { return z.R == a.R && z.ID == a.ID; });
      EXPECT_TRUE(known);
      // Inside the frame's band or on the island, the rim clear of every
      // edge.
      const bool onIsland = a.x > 129 && a.x < 151 && a.y > 39 && a.y < 61;
      const double room = onIsland ? DistanceToRings({a.x, a.y}, {{{130, 40}, {150, 40}, {150, 60}, {130, 60}}})
                                   : DistanceToRings({a.x, a.y}, frame);
      EXPECT_GE(room, a.R - 1e-9);
    }
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const double d = std::hypot(all[i].x - all[j].x, all[i].y - all[j].y);
        // The gap counts between rims, not centres: radii 1.5 and 2.5 with gap 1 need centres at
        // least 5 mm apart.
        ASSERT_GE(d, all[i].R + all[j].R + c.sizes.CircDist - 1e-9);
      }
    if (c.sizes.AlwaysRandomR) {
      // Radius 3 is offered as well, yet in this mode no circle of that size may appear.
      EXPECT_EQ(radii, std::set<double>{1});  // the largest only when it is the smallest
    } else {
      // Without that mode each offered size has to be used at least once.
      EXPECT_EQ(radii.size(), c.sizes.Circle.size());
    }
  }
}

TEST_F(CircleFillTest, EdgesMayBeCrossedOnlyWhenIgnoredAndNarrowShapesGetNone) {
  TCircleFillState kept = Fill({"Strip"}, Sizes({1.5}, 0.5));
  ASSERT_EQ(kept.Regions.ShapeCount, 1);
  EXPECT_EQ(kept.Regions.Shape[0].Circ.Count, 0);  // 2 mm high, circles 3 mm across

  // The same strip with edges ignored: now it is the centre that has to stay inside, and a circle
  // of 3 mm may stick out of the 2 mm height.
  TCircleFillState ignored = Fill({"Strip"}, Sizes({1.5}, 0.5, true));
  const TAllCircles& c = ignored.Regions.Shape[0].Circ;
  ASSERT_GT(c.Count, 5);
  for (const TOneCircle& a : c.Circle) {
    EXPECT_TRUE(a.x >= 10 && a.x <= 70 && a.y >= 60 && a.y <= 62) << a.x << " " << a.y;
  }
}

TEST_F(CircleFillTest, TheQuickSearchesGiveTheSameCirclesAsTheLiteralOnes) {
  for (const TInputCircles& sizes : {Sizes({1, 2, 3}, 0.5), Sizes({0.5, 4}, 0, false, true), Sizes({2}, 1, true)}) {
    auto shapes = Read({"Rect", "Frame", "Strip"});
    TCircleFillState s;
    s.Params = sizes;
    FixRandomSeed(11);
    PrepareAndPlaceCircles(s, *shapes);
    // Copied after the preparation, so both placements start from identical regions and triangles.
    TCircleFillState literal = s;
    FixRandomSeed(12);
    PlaceCircles(s);
    // Both runs get the same seed, so they agree only if the quick search draws its random numbers
    // in the same order as the literal one. A change that adds or skips a draw breaks this test
    // even if the circles are valid.
    FixRandomSeed(12);
    Literal::PlaceCircles(literal);
    for (size_t r = 0; r < s.Regions.Shape.size(); ++r) {
      const auto& a = s.Regions.Shape[r].Circ.Circle;
      const auto& b = literal.Regions.Shape[r].Circ.Circle;
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, without tolerance: the quick search may skip work but must not change
        // the arithmetic.
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_EQ(a[i].ID, b[i].ID);
      }
    }
  }
  // Shared edges by corner pairs, duplicates of an edge included.
  TCircleFillState s = Fill({"Frame"}, Sizes({1}, 0));
  std::vector<TOneTriangle> triangles = s.Regions.Shape.back().TGs.Triangle;
  // Repeating two triangles makes edges occur more often than the usual once or twice, where a
  // quick lookup by corner pair could differ from comparing each pair.
  triangles.push_back(triangles[0]);
  triangles.push_back(triangles[3]);
  std::vector<TOneTriangle> literal = triangles;
  MarkSharedEdges(triangles);
  Literal::MarkSharedEdges(literal);
  for (size_t i = 0; i < triangles.size(); ++i) {
    EXPECT_EQ(triangles[i].s1, literal[i].s1);
    EXPECT_EQ(triangles[i].s2, literal[i].s2);
    EXPECT_EQ(triangles[i].s3, literal[i].s3);
  }
}

// --- the entry of other tools ---

TEST_F(CircleFillTest, AnotherToolGetsTheCirclesOfOneShapeWithoutTheDocument) {
  auto shapes = Read({"Rect"});
  const std::string before = Svg();
  // Taken after Read, because reading the selection is an undo step of its own and would spoil the
  // comparison.
  const int steps = doc->UndoSteps();
  TInputCircles in = Sizes({2}, 1);
  TOutputCircles out;
  // A stale count that the call has to replace, not add to.
  out.Count = 99;
  FillShapeWithCircles(in, shapes->GetShape(0), out);
  ASSERT_GT(out.Count, 20);
  EXPECT_EQ(out.Circle.size(), static_cast<size_t>(out.Count));
  for (const TOneOutputCircle& c : out.Circle) {
    EXPECT_EQ(c.ID, 10);
    EXPECT_EQ(c.R, 2);
    // The rectangle from (10, 10) to (60, 40) shrunk by the radius 2 on each side.
    EXPECT_TRUE(c.x >= 12 && c.x <= 58 && c.y >= 12 && c.y <= 38);
  }
  EXPECT_EQ(in.Count, 1);  // the caller's record is its own
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), steps);
  EXPECT_TRUE(ui.Boxes.empty());

  // out still holds the circles of the call before; without sizes it must come back empty.
  FillShapeWithCircles(Sizes({}, 1), shapes->GetShape(0), out);
  EXPECT_EQ(out.Count, 0);

  // Far from the origin, where millimetres times 10000 pass 32 bits.
  std::unique_ptr<TZelkOneShape> far = shapes->GetShape(0).GetCopy();
  // 300010 mm times 10000 is about 3.0 * 10^9, above the signed 32-bit limit of about 2.1 * 10^9.
  // The move is done on a copy, which leaves the shape read from the document as it was.
  far->Move(300000, -250000);
  FillShapeWithCircles(in, *far, out);
  ASSERT_GT(out.Count, 20);
  for (const TOneOutputCircle& c : out.Circle)
    EXPECT_TRUE(c.x >= 300012 && c.x <= 300058 && c.y >= -249988 && c.y <= -249962) << c.x << " " << c.y;
}

// --- the dialog ---

TEST_F(CircleFillTest, TheSizesAreDiametersInSteps) {
  struct Case {
    double min, max;
    int steps;
    std::vector<double> radii;
  };
  // From 1 to 5 in two steps the step is (5 - 1) / 2 = 2, giving diameters 3 and 5 and radii 1.5
  // and 2.5: the largest size is reached, the smallest itself is not used. Equal limits still give
  // as many entries as steps.
  const Case cases[] = {
      {1, 5, 2, {1.5, 2.5}},
      {5, 1, 2, {1.5, 2.5}},  // swapped
      {3, 3, 3, {1.5, 1.5, 1.5}},
      {0.02, 0.05, 2, {0.05, 0.05}},  // raised to 0.1
  };
  for (const Case& c : cases) {
    TFXCircleFillFm form;
    // The settings are read through the form pointer in the shared state, so it has to be set
    // before the call.
    CircleFillState().Form = &form;
    form.CircleMin->SetValue(c.min);
    form.CircleMax->SetValue(c.max);
    form.CircleStep->SetValue(c.steps);
    ReadCircleFillSettings();
    // The form dies at the end of this round; the pointer must not outlive it. The parameters read
    // stay in the state.
    CircleFillState().Form = nullptr;
    const TInputCircles& p = CircleFillState().Params;
    ASSERT_EQ(p.Count, c.steps);
    for (int i = 0; i < c.steps; ++i) {
      EXPECT_NEAR(p.Circle[static_cast<size_t>(i)].R, c.radii[static_cast<size_t>(i)], 1e-12);
      // Sizes from the dialog are numbered from 0.
      EXPECT_EQ(p.Circle[static_cast<size_t>(i)].ID, i);
    }
  }
}

// Runs the whole effect through a scripted dialog. The reference point is set to the centre
// beforehand, so that finding it there afterwards, with the unit, command group and optimization
// back as well, shows that the run cleaned up after itself.
class CircleFillDialogTest : public CircleFillTest {
 protected:
  size_t Circles() const {
    size_t n = 0;
    // The four shapes of the drawing have names, so an unnamed shape at top level is a circle the
    // fill added.
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->Name().empty()) ++n;
    return n;
  }
  void Run(const std::string& script) {
    Select({"Rect"});
    HostSetReferencePoint(doc, HostRefPoint::Center);
    // The script has to be loaded before the effect starts, since the dialog plays it while
    // running. The sizes come first, so a case's own script can override them.
    ui.LoadScript("set CircleMin 3\nset CircleMax 5\nset CircleDist 1\n" + script);
    RunFXCircleFill();
    EXPECT_TRUE(ui.OpenForms().empty());
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
  }
};

TEST_F(CircleFillDialogTest, ApplyReplacesCancelTakesBackOkAndEscKeep) {
  struct Case {
    const char* script;
    int steps;  // fills left in the document's undo steps
    bool circles;
  };
  // Button4 applies, Button3 cancels and Button2 is OK. Two applies followed by Cancel leave no
  // fill, so the second one must have replaced the first rather than been added to it. OK after an
  // apply adds no second fill, and Esc keeps what was applied.
  const Case cases[] = {
      {"click Button4\nclick Button4\nclick Button3\n", 0, false},
      {"click Button4\nset CircleMax 20\nclick Button2\n", 1, true},
      {"click Button2\n", 1, true},
      {"click Button4\nkey FXCircleFillFm Esc\n", 1, true},
      {"click Button3\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A fresh drawing per case, so undo steps and circles of the previous case don't count.
    Open(test::Drawing(kShapes));
    HostSetReferencePoint(doc, HostRefPoint::Center);
    const std::string before = Svg();
    Run(c.script);
    EXPECT_TRUE(ui.Boxes.empty());
    // Reading the selection is a step of its own ("Zelk 6": the shapes
    // selected again), the fill the step after it.
    ASSERT_EQ(doc->UndoSteps(), c.steps + 1);
    // Step 0 is the newest one, here the fill.
    if (c.steps) {
      EXPECT_EQ(doc->UndoStepName(0), "Processing...");
    }
    if (!c.circles) {
      EXPECT_EQ(Svg(), before);
      continue;
    }
    // Circles of 3 to 5 mm across in the 50 x 30 rectangle; after an
    // Apply, OK keeps them even though the size changed.
    EXPECT_GT(Circles(), 20u);
    for (const StandinShapePtr& s : doc->TopLevelShapes()) {
      if (!s->Name().empty()) continue;
      const standin::Box box = s->BoundsMM();
      EXPECT_LE(box.Right - box.Left, 5 + 1e-6);
      EXPECT_GE(box.Right - box.Left, 3 - 1e-6);
    }
  }
}

TEST_F(CircleFillDialogTest, AFailedWriteIsToldRestoresTheDocumentAndCancelTakesItBack) {
  Open(test::Drawing(kShapes));
  int calls = 0;
  {
    // A limit far beyond reach: nothing fails, and the run serves to count the host calls.
    test::HostFailsAtCall count(1 << 30);
    Run("click Button2\n");
    calls = count.Calls();
  }
  ASSERT_GT(calls, 10);
  int told = 0;
  // The count comes from a whole dialog run, while the rounds below let only the computation fail.
  // A chosen call may lie beyond its end, so a round is allowed to succeed, and the end of the
  // test asks for at least one failure told.
  for (int n : test::FailurePoints(calls, 12)) {
    SCOPED_TRACE(n);
    Open(test::Drawing(kShapes));
    Select({"Rect"});
    HostSetReferencePoint(doc, HostRefPoint::Center);
    const std::string before = Svg();
    ui.Boxes.clear();
    TakeToolFailure();
    auto shapes = std::make_unique<TZelkShapes>();
    shapes->CollectDataFromSelection(false);
    TFXCircleFillFm form;
    TCircleFillState& s = CircleFillState();
    // The shared state is cleared and then pointed at this round's shapes and form, as the dialog
    // would have it. The settings are the form's own defaults.
    s = {};
    s.Shapes = shapes.get();
    s.Form = &form;
    ReadCircleFillSettings();
    bool done = false;
    {
      // The failure is limited to this block, so the checks that follow talk to a working host
      // again.
      test::HostFailsAtCall fail(n);
      done = ComputeCircleFill(*shapes, 0);
    }
    if (!done) {
      ++told;
      ASSERT_EQ(ui.Boxes.size(), 1u);
      // rfind from position 0 tests for the beginning of the text; what follows the first line may
      // differ with the failed call.
      EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
    }
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
    // The drawing is compared only when unit and reference point came back, as the failing call
    // may itself belong to restoring them.
    if (HostGetDocumentUnit(doc) == HostUnit::Inch && HostGetReferencePoint(doc) == HostRefPoint::Center) {
      // Cancel takes back whatever the run wrote.
      if (s.Applied) HostUndo(doc, 1);
      EXPECT_EQ(Svg(), before);
    }
    // Drops the pointers to the form and the shapes before both go out of scope.
    s = {};
  }
  EXPECT_GT(told, 0);
}

}  // namespace
}  // namespace zelk
