// The preparation before a nesting run: flattening, thinning, pre-rotation
// and candidate angles, colour groups, the zero-distance outline, and the
// worker threads that prepare the shapes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/nesting/NestFixture.h"

namespace zelk {
namespace {

using test::NestTest;
using test::PolygonPath;
using test::TurnedRect;
// Checks what the preparation leaves in the shape records before anything is placed. The fixture's
// Load turns a drawing into records in S, a test may then change the records or the dialog values,
// and Prepare fills in pre-rotation, candidate angles, colour groups and outline, which the test
// reads back through Rec. That order matters, because the attributes and dialog values are inputs
// of Prepare. Several tests call Prepare repeatedly on one loaded drawing, so they also show what
// a second run makes of the first one's results. The plain geometry functions are called directly,
// with small helpers here giving independent reference values.
constexpr double kPi = std::numbers::pi;

// Builds a node from its position alone; the two polar members stay zero.
TBezierNode B(double x, double y) { return {x, y, 0, 0}; }

// The Bernstein form of the curve, worked out apart from the flattening so that it can serve as
// its reference. The four weights add up to 1; t = 0 gives p0 and t = 1 gives p3.
TBezierNode CubicAt(const TBezierNode& p0, const TBezierNode& p1, const TBezierNode& p2, const TBezierNode& p3,
                    double t) {
  const double u = 1 - t;
  return {u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
          u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y, 0, 0};
}

// Takes the smallest distance over the line's segments. With fewer than two points there is no
// segment and 1e300 comes back, so an empty flattening fails an upper limit instead of passing it.
double DistanceToPolyline(const TBezierNodeArr& line, double x, double y) {
  double best = 1e300;
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    const double ax = line[k].X, ay = line[k].Y, dx = line[k + 1].X - ax, dy = line[k + 1].Y - ay;
    const double len2 = dx * dx + dy * dy;
    // The clamp keeps the foot of the perpendicular on the segment, so beyond an end the end point
    // counts. A segment of no length uses its start, which avoids dividing by zero.
    const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return best;
}

TEST(NestFlatten, ACubicWithItsControlsOnTheChordGivesItsQuarterPoints) {
  const TBezierNode p0 = B(0, 0), p1 = B(10, 20), p2 = B(20, 40), p3 = B(30, 60);
  // The controls divide the chord evenly, so the point at t is (30t, 60t). The four expected
  // points are t = 0, 0.25, 0.75 and 1: 7.5 is a quarter of 30 and 22.5 three quarters. The middle
  // of the curve is not among them.
  const TBezierNodeArr pts = FlattenCubicSegment(p0, p1, p2, p3, 2.5, 5);
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_DOUBLE_EQ(pts[1].X, 7.5);
  EXPECT_DOUBLE_EQ(pts[1].Y, 15);
  EXPECT_DOUBLE_EQ(pts[2].X, 22.5);
  EXPECT_DOUBLE_EQ(pts[3].Y, 60);

  // A straight cubic (controls on its ends) is its two end points.
  EXPECT_EQ(FlattenCubicSegment(p0, p0, p3, p3, 2.5, 5).size(), 2u);
}

TEST(NestFlatten, ACubicWithOneControlOnItsChordStillFollowsTheCurve) {
  // The first control lies on the start point, so on every chord that
  // starts there: the second control alone decides how far to split.
  const TBezierNode p0 = B(0, 0), p1 = B(0, 0), p2 = B(100, 100), p3 = B(100, 0);
  const double t = 0.25;
  const TBezierNodeArr pts = FlattenCubicSegment(p0, p1, p2, p3, t, 10);
  EXPECT_GT(pts.size(), 8u);
  // At t = 2/3 the curve is 3 * 1/3 * 4/9 * 100 = 44.4 above the straight line between its ends. A
  // flattening that stopped splitting at once would miss by that much, far more than the limit of
  // 1 below.
  double worst = 0;
  for (int k = 0; k <= 200; ++k) {
    const TBezierNode c = CubicAt(p0, p1, p2, p3, k / 200.0);
    worst = std::max(worst, DistanceToPolyline(pts, c.X, c.Y));
  }
  EXPECT_LT(worst, 1.0);
}

// The records are built by hand, without Load, so that the thinning sees exactly these nodes. A
// chord may not end on the last node: of 0, 10, 20, 30 only the 10 goes, and the 20 stays although
// it is on the line. With three nodes nothing can go for the same reason.
TEST_F(NestTest, ThinningDropsNodesNearAChordButNeverRunsOntoTheLastNode) {
  struct Case {
    std::vector<TNestNodeSimple> in;  // millimetres
    std::vector<TNestNodeSimple> out;
  };
  const std::vector<Case> cases = {
      {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{0, 0}, {20, 0}, {30, 0}}},
      {{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {20, 30}}, {{0, 0}, {20, 0}, {20, 20}, {20, 30}}},
      // A repeated node goes.
      {{{0, 0}, {10, 0}, {10, 0}, {20, 0}}, {{0, 0}, {10, 0}, {20, 0}}},
      {{{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {10, 0}, {20, 0}}},
  };
  for (const Case& c : cases) {
    AllocNestShapes(S, 1);
    TNestSbpOneRec s;
    // Nodes are kept in ten-thousandths of a millimetre, so 10 mm becomes 100000; the result is
    // divided back before it is compared.
    for (const TNestNodeSimple& p : c.in) s.Node.push_back({p.x * 10000, p.y * 10000, 0, 0});
    s.NodeCount = static_cast<int32_t>(s.Node.size());
    Rec(0).Sbp = {s};
    Rec(0).SbpCount = 1;
    SimplifyNestNodes(S, 0, 0, 0.5);
    std::vector<TNestNodeSimple> got;
    for (const TNestNode& n : Rec(0).Sbp[0].Node) got.push_back({n.x / 10000, n.y / 10000});
    EXPECT_EQ(got, c.out);
    // The count is stored beside the vector, so the thinning has to shorten both.
    EXPECT_EQ(Rec(0).Sbp[0].NodeCount, static_cast<int32_t>(c.out.size()));
  }

  // A node 0.2 mm off the chord goes, one 0.3 mm off stays (the limit is
  // a quarter of a millimetre).
  AllocNestShapes(S, 1);
  for (int32_t off : {2000, 3000}) {
    TNestSbpOneRec s;
    s.Node = {{0, 0, 0, 0}, {100000, 0, 0, 0}, {200000, off, 0, 0}, {300000, 0, 0, 0}, {400000, 0, 0, 0}};
    Rec(0).Sbp = {s};
    SimplifyNestNodes(S, 0, 0, 0.5);
    EXPECT_EQ(Rec(0).Sbp[0].Node.size(), off == 2000 ? 3u : 5u) << off;
  }
}

TEST_F(NestTest, ARectangleAtThirtyDegreesIsTurnedFlat) {
  ASSERT_TRUE(Load(PolygonPath(TurnedRect(100, 50, 100, 20, 30))));
  ASSERT_TRUE(Prepare());
  const TNestOneRec& r = Rec(0);
  ASSERT_GE(r.AnglesSRR.Count, 1);
  // The box is measured from the shape's centre in whole millimetres, in the order left, right,
  // bottom, top: 100 x 20 gives -50 to 50 and -10 to 10. A half turn gives the same box, which is
  // why the angle is compared modulo 180.
  EXPECT_EQ(r.AnglesSRR.Item[0].Rect, (TNestRectInt{-50, 50, -10, 10}));
  // Turning by the pre-rotation undoes the drawn 30 degrees (mod 180; the
  // drawing's y axis points down, so they are -30 degrees in the model).
  const double turned = std::fmod(r.OptimalAngle - 30 + 360, 180);
  // An angle a hair below 30 leaves a remainder close to 180 rather than 0, so the nearer of the
  // two ends is measured.
  EXPECT_NEAR(std::min(turned, 180 - turned), 0, 1e-9);
}

TEST_F(NestTest, CandidateAnglesFollowTheShapeAndTheDialog) {
  const std::string longRect = PolygonPath(TurnedRect(100, 50, 60, 20, 0));
  const std::string square = PolygonPath(TurnedRect(100, 50, 30, 30, 0));
  struct Case {
    const char* what;
    const std::string* shape;
    int32_t fixGroup;
    int32_t rotate;
    int32_t search;  // Genetics_Check
    int count;
  };
  // Under Auto the dialog's rotation setting decides, and without one the shape does: 4 angles for
  // the long rectangle, 24 for the square, 36 for the square with the timed search. A fix angle of
  // the shape's own goes before the dialog, as the last row shows.
  const Case cases[] = {
      {"long, Auto", &longRect, 0x100, 0, 0, 4},
      {"long, No", &longRect, 0x200, 0, 0, 36},
      {"long, 90", &longRect, 0x300, 0, 0, 4},
      {"long, 180", &longRect, 0x400, 0, 0, 2},
      {"long, 360", &longRect, 0x500, 0, 0, 1},
      {"square, Auto", &square, 0x100, 0, 0, 24},
      {"square, search timer", &square, 0x100, 0, 2, 36},
      {"square, search", &square, 0x100, 0, 1, 24},
      {"square, 180 deg.", &square, 0x100, 2, 0, 2},
      {"square, Do not rotate", &square, 0x100, 3, 0, 1},
      {"square, No beats Do not rotate", &square, 0x200, 3, 0, 36},
  };
  for (const Case& c : cases) {
    // Loading again for each row gives a fresh record, so no row inherits the attributes of the
    // one before.
    ASSERT_TRUE(Load(*c.shape)) << c.what;
    Rec(0).UserAttr = 0x011 | c.fixGroup;
    TNestDialogValues v;
    v.Rotate_90 = c.rotate;
    v.Genetics_Check = c.search;
    v.Genetics_Time = 5;
    ASSERT_TRUE(Prepare(v)) << c.what;
    const TNestAngleRect& a = Rec(0).AnglesSRR;
    ASSERT_EQ(a.Count, c.count) << c.what;
    ASSERT_EQ(a.Item.size(), static_cast<size_t>(c.count)) << c.what;
    // The candidates divide the full turn evenly and start at 0: 24 of them are 15 degrees apart,
    // 36 are 10 degrees apart.
    for (int k = 0; k < c.count; ++k) EXPECT_NEAR(a.Item[k].Value, 2 * kPi * k / c.count, 1e-12) << c.what;
  }

  // With fix angle "90" the drawn orientation stays: 0, 90, 180, 270.
  ASSERT_TRUE(Load(PolygonPath(TurnedRect(100, 50, 60, 20, 30))));
  Rec(0).UserAttr = 0x311;
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(Rec(0).OptimalAngle, 0);
  // Items 1 and 3 are the quarter and three-quarter turns, half a turn apart, so the right reach
  // of one is the left reach of the other.
  EXPECT_EQ(Rec(0).AnglesSRR.Item[1].Rect.Right, -Rec(0).AnglesSRR.Item[3].Rect.Left);
}

TEST_F(NestTest, ColourGroupsKeepTheOrderOfFirstAppearance) {
  const std::string drawing = PolygonPath(TurnedRect(20, 20, 10, 10, 0), "fill=\"#ff0000\"") +
                              PolygonPath(TurnedRect(50, 20, 10, 10, 0), "fill=\"#0000ff\"") +
                              PolygonPath(TurnedRect(80, 20, 10, 10, 0), "fill=\"#ff0000\"");
  // Colours are stored with red in the lowest byte, the reverse of the drawing's notation: #ff0000
  // is 0x0000FF.
  const int32_t red = 0x0000FF, blue = 0xFF0000;
  struct Case {
    int32_t last;
    std::vector<int32_t> colors;
    std::vector<std::vector<int32_t>> groups;
  };
  // With -1 no colour is held back. Blue already comes last, so naming it changes nothing; naming
  // red moves its group behind blue, although red appears first in the drawing. Within a group the
  // shapes stay in index order.
  for (const Case& c : {Case{-1, {red, blue}, {{0, 2}, {1}}}, Case{blue, {red, blue}, {{0, 2}, {1}}},
                        Case{red, {blue, red}, {{1}, {0, 2}}}}) {
    ASSERT_TRUE(Load(drawing));
    S.NestColorOrder.LastColorToNest = c.last;
    TNestDialogValues v;
    v.Media_ByColor = 1;
    ASSERT_TRUE(Prepare(v));
    ASSERT_EQ(S.NestColorOrder.Count, 2);
    for (int g = 0; g < 2; ++g) {
      EXPECT_EQ(S.NestColorOrder.Item[g].Color, c.colors[g]);
      EXPECT_EQ(S.NestColorOrder.Item[g].Shape, c.groups[g]);
    }
  }
  // Without dividing, one group in index order; by layer, one layer.
  for (int mode : {0, 4}) {
    // The three shapes of the last case are still loaded; only the dialog's way of dividing them
    // changes.
    TNestDialogValues v;
    v.Media_ByColor = mode;
    ASSERT_TRUE(Prepare(v));
    ASSERT_EQ(S.NestColorOrder.Count, 1);
    EXPECT_EQ(S.NestColorOrder.Item[0].Shape, (std::vector<int32_t>{0, 1, 2}));
  }
}

// Distance of a point from the boundary of the box +-h.
double FromSquareOutline(double x, double y, double h) {
  // Each value is negative between the two opposite sides and positive beyond them.
  const double dx = std::fabs(x) - h, dy = std::fabs(y) - h;
  // Outside, only the positive parts count, so the distance near a corner is round: (10.3, 10.4)
  // with h = 10 gives hypot(0.3, 0.4) = 0.5.
  if (dx > 0 || dy > 0) return std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
  // Inside, the nearest side decides: (0, 9.5) with h = 10 gives 0.5. The result is positive on
  // both sides of the outline.
  return -std::max(dx, dy);
}

TEST_F(NestTest, TheZeroDistanceOutlineKeepsItsDistanceOnBothSides) {
  const std::string square = PolygonPath(TurnedRect(100, 50, 20, 20, 0));
  ASSERT_TRUE(Load(square));
  TNestDialogValues v;
  v.Distance = 0.5;
  v.Rotate_90 = 3;
  ASSERT_TRUE(Prepare(v));
  const std::vector<THighResSeg>& segs = Rec(0).Sbp[0].HighResSeg;
  ASSERT_EQ(segs.size(), 8u);  // four sides, then the four walked backwards
  // Segment 7 - k is segment k walked the other way, so it has to begin at the node where segment
  // k ends.
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(segs[7 - k].Node.front().q, segs[k].Node.back().q);
    EXPECT_DOUBLE_EQ(segs[7 - k].Node.front().a, segs[k].Node.back().a);
  }
  // The contour keeps the distance from the outline, its edges as well as
  // its points, and stays close to it: outside corners are drawn round the
  // circle about the corner, inside ones (the walk back) meet in a point at
  // the distance from both sides.
  bool roundOutside = false, sharpInside = false;
  for (size_t k = 0; k < segs.size(); ++k) {
    ASSERT_FALSE(segs[k].NodeContour.empty());
    std::vector<TNodeSimple> pts;
    // The contour is read in polar form, distance and direction from the shape's centre. The
    // measuring below relies on that centre being the origin and on the square's sides running
    // along the axes.
    for (const TBezierNode& p : segs[k].NodeContour) pts.push_back({p.q * std::cos(p.a), p.q * std::sin(p.a)});
    for (size_t c = 0; c < pts.size(); ++c) {
      const double x = pts[c].X, y = pts[c].Y;
      EXPECT_GE(FromSquareOutline(x, y, 10), 0.5 - 1e-9) << k;
      // The upper limit is how far the points of a polygon drawn round the circle in steps of 30
      // degrees reach: 0.5 / cos 15 degrees = 0.518. A pointed outside corner at (10.5, 10.5)
      // would be 0.707 away and fail.
      EXPECT_LE(FromSquareOutline(x, y, 10), 0.5 / std::cos(kPi / 12) + 1e-9) << k;
      if (std::fabs(x) > 10 && std::fabs(y) > 10) roundOutside = true;
      if (std::fabs(std::fabs(x) - 9.5) < 1e-9 && std::fabs(std::fabs(y) - 9.5) < 1e-9) sharpInside = true;
      if (c + 1 == pts.size()) continue;
      for (const double cx : {-10.0, 10.0}) {
        for (const double cy : {-10.0, 10.0}) {
          // Points at the right distance are not enough: a chord across 30 degrees between two
          // points on the circle would come within 0.5 * cos 15 degrees = 0.483 of the corner.
          EXPECT_GE(PointSegmentDistance(cx, cy, x, y, pts[c + 1].X, pts[c + 1].Y), 0.5 - 1e-9) << k;
        }
      }
    }
  }
  EXPECT_TRUE(roundOutside);
  EXPECT_TRUE(sharpInside);

  // Distance 0: the contour is the outline, nothing doubled.
  v.Distance = 0;
  ASSERT_TRUE(Prepare(v));
  ASSERT_EQ(Rec(0).Sbp[0].HighResSeg.size(), 4u);
  for (const THighResSeg& s : Rec(0).Sbp[0].HighResSeg) EXPECT_EQ(s.NodeContourCount, s.NodeCount);
  // Without the option: no zero-distance outline.
  v.Distance = 2;
  ASSERT_TRUE(Prepare(v));
  // The run before left four segments in this record, so an empty list also shows that a new
  // preparation removes them.
  EXPECT_TRUE(Rec(0).Sbp[0].HighResSeg.empty());
}

TEST_F(NestTest, TheNetAreaIsTheSameOnEveryRun) {
  // The net area is 40 * 40 - 20 * 20 = 1200. Both contours run the same way round, so adding
  // signed areas would give 2000 instead.
  ASSERT_TRUE(Load("<path d=\"M 0 0 H 40 V 40 H 0 Z M 10 10 H 30 V 30 H 10 Z\" />"));
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(Prepare());
    EXPECT_DOUBLE_EQ(Rec(0).Original.Scale, 1200);
  }
}

TEST_F(NestTest, PreparationStopsWhenAsked) {
  ASSERT_TRUE(Load(PolygonPath(TurnedRect(100, 50, 20, 20, 0))));
  // The request is made before Prepare starts. It has to come back as false without the error
  // flag, so that a caller can tell a stop from a failure.
  S.NestAbortFlatten = true;
  EXPECT_FALSE(Prepare());
  EXPECT_FALSE(S.NestErrorFlag);
}

TEST(NestAngles, VectorAngleAndTurnedPoints) {
  struct Case {
    int32_t x, y;
    double angle;
  };
  // Two results follow from convention: a vector of no length gives -90 degrees, and one pointing
  // straight left gives +180 rather than -180.
  for (const Case& c : {Case{0, 0, -kPi / 2}, Case{0, 5, kPi / 2}, Case{0, -5, -kPi / 2}, Case{-3, 0, kPi},
                        Case{3, 0, 0}, Case{1, 1, kPi / 4}, Case{-1, -1, -3 * kPi / 4}}) {
    EXPECT_DOUBLE_EQ(NestVectorAngle(0, 0, c.x, c.y), c.angle) << c.x << "," << c.y;
  }
  const TNodeSimple p = TurnNestPoint(kPi / 2, 3, 4);
  EXPECT_NEAR(p.X, -4, 1e-12);
  EXPECT_NEAR(p.Y, 3, 1e-12);
}

// Everything the preparation leaves in a shape's record.
struct Prepared {
  std::vector<int32_t> ints;
  std::vector<double> reals;
  // The reals are compared without a tolerance, so even a different rounding on another thread
  // count shows up.
  friend bool operator==(const Prepared&, const Prepared&) = default;
};

// Shapes are read in index order, so the snapshot also changes when results end up in another
// shape's record.
Prepared Snapshot(const TNestState& S) {
  Prepared p;
  for (const TNestOneRec& r : S.NestRecords.Shape) {
    p.reals.insert(p.reals.end(), {r.OptimalAngle, r.Original.Scale});
    for (const TNestSbpOneRec& s : r.Sbp) {
      for (const TNestNode& n : s.Node) {
        p.ints.insert(p.ints.end(), {n.x, n.y});
        p.reals.insert(p.reals.end(), {n.q, n.a});
      }
      for (const THighResSeg& h : s.HighResSeg) {
        for (const TBezierNode& b : h.NodeContour) p.reals.insert(p.reals.end(), {b.X, b.Y, b.q, b.a});
      }
    }
    for (const TNestNode& c : r.CPS) p.ints.insert(p.ints.end(), {c.x, c.y});
    for (const TNestAngleOneRect& a : r.AnglesSRR.Item) {
      p.reals.push_back(a.Value);
      p.ints.insert(p.ints.end(), {a.Rect.Left, a.Rect.Right, a.Rect.Bottom, a.Rect.Top});
    }
  }
  return p;
}

TEST_F(NestTest, OneThreadPreparesWhatManyDo) {
  std::string drawing;
  // Twelve rectangles in two rows of six, each of another size and turned 7 degrees further than
  // the last; the circle and the curved path add shapes whose outlines must be flattened.
  for (int k = 0; k < 12; ++k) {
    drawing += PolygonPath(TurnedRect(15 + 15 * (k % 6), 20 + 40 * (k / 6), 8 + k, 4 + k % 5, 7.0 * k));
  }
  drawing += "<circle cx=\"150\" cy=\"50\" r=\"12\" />";
  drawing += "<path d=\"M 170 10 C 200 10 200 40 170 40 Z M 175 20 L 185 20 L 185 30 Z\" />";
  ASSERT_TRUE(Load(drawing));
  TNestDialogValues v;
  v.Distance = 0.5;
  S.NestThreadCount = 1;
  ASSERT_TRUE(Prepare(v));
  const Prepared one = Snapshot(S);
  for (int threads : {3, 8}) {
    S.NestThreadCount = threads;
    // The drawing is not loaded again, so the records still hold the previous preparation when
    // they are reset here.
    ResetNestRun(S);
    for (TNestOneRec& r : S.NestRecords.Shape) r.SbpLastFillType = -1;
    ASSERT_TRUE(Prepare(v));
    EXPECT_TRUE(Snapshot(S) == one) << threads;
  }
}

}  // namespace
}  // namespace zelk
