// The run over a selection: outlines divided at their corners, how the
// strips meet there, where the parts go, and how the collected shapes are
// sorted into the shapes of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/panels/FingerShapeFixtures.h"

namespace zelk {
namespace {

using test::Circle;
using test::Params;

constexpr double kPi = std::numbers::pi;

// A closed polygon through the points, back to the first.
TZelkOnePath Polygon(std::vector<TNodeSimple> pts, const std::string& name = {}) {
  pts.push_back(pts.front());
  TZelkOnePath p;
  for (size_t k = 1; k < pts.size(); ++k) {
    TZelkOneSegment s;
    s.MakeLine(pts[k - 1].X, pts[k - 1].Y, pts[k].X, pts[k].Y);
    p.AddSegment(s);
  }
  p.ApproximatePath(8);
  p.SetName(name);
  return p;
}

TZelkOnePath Reversed(TZelkOnePath p) {
  p.ReverseDirection();
  p.ApproximatePath(8);
  return p;
}

TZelkOnePath Named(TZelkOnePath p, const std::string& name) {
  p.SetName(name);
  return p;
}

// A collection of one shape per list of paths, approximated and classified
// as the launcher leaves it.
std::unique_ptr<TZelkShapes> Collection(const std::vector<std::vector<TZelkOnePath>>& shapes) {
  auto c = std::make_unique<TZelkShapes>();
  for (const auto& paths : shapes) {
    TZelkOneShape s;
    for (const TZelkOnePath& p : paths) s.Curve().AddPath(p);
    c->AddShape(s, false);
  }
  c->ApproximateShapes(8, true);
  return c;
}

// The closed paths of a shape (a strip's outlines, without its dashes).
std::vector<TZelkOnePath*> ClosedPaths(TZelkOneShape& shape) {
  std::vector<TZelkOnePath*> out;
  for (int32_t i = 0; i < shape.Curve().PathCount(); ++i)
    if (shape.Curve().GetPath(i).Closed()) out.push_back(&shape.Curve().GetPath(i));
  return out;
}

std::vector<double> Widths(const std::vector<TZelkOnePath*>& paths) {
  std::vector<double> w;
  for (const TZelkOnePath* p : paths) w.push_back(std::round((p->BoundBox().Right - p->BoundBox().Left) * 1e6) / 1e6);
  return w;
}

const std::vector<TNodeSimple> kSquare{{0, 0}, {0, 100}, {100, 100}, {100, 0}};  // clockwise

// Every joint kind, in both directions of travel: the bend, how the strips
// meet and the corner allowance of the stretch that ends there.
TEST(FingerShapeJoints, AngleCoefficientAndAllowance) {
  const double t = 4;
  struct Case {
    const char* name;
    std::vector<TNodeSimple> pts;  // clockwise, so the material lies to the right
    int32_t joint;                 // the joint after this segment
    double v, c, allowance;
  };
  const double sin60 = std::sin(kPi / 3);
  const Case cases[] = {
      {"square", kSquare, 0, 90, -1, 0},
      {"convex 60", {{0, 0}, {50, 100 * sin60}, {100, 0}}, 0, 60, -1, 4 * (t / sin60 - t)},  // 0.619 t
      {"convex 135", {{0, 0}, {0, 100}, {50, 150}, {100, 100}, {100, 0}}, 0, 135, -std::cos(kPi / 4), 0},
      {"concave 90", {{0, 0}, {0, 100}, {50, 100}, {50, 50}, {100, 50}, {100, 0}}, 2, -90, 1, 0},
      // A shallow notch bends by more than 91 degrees: no fit at all.
      {"concave 136",
       {{0, 0}, {0, 100}, {50, 80}, {100, 100}, {100, 0}},
       1,
       -(180 - 2 * std::atan2(20, 50) * 180 / kPi),
       0,
       0},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (reversed ? " anticlockwise" : " clockwise"));
      TZelkOnePath p = Polygon(c.pts);
      p.SetType_(1);
      const int32_t n = p.SegmentCount();
      int32_t k = c.joint;
      if (reversed) {
        p = Reversed(std::move(p));
        p.SetType_(1);
        k = n - 2 - k;  // the same joint, now after segment n - 2 - k
      }
      const int32_t s = FingerPathSign(p);
      EXPECT_EQ(s, reversed ? -1 : 1);
      const double v = FingerJointAngle(p.GetSegment(k), p.GetSegment(k + 1));
      EXPECT_NEAR(s * v, c.v, 1e-9);
      EXPECT_NEAR(CornerCoefficient(v, s), c.c, 1e-9);
      TFingerShapeParams params = Params(t, 10, 20);
      double start = -1, end = -1;
      CornerAllowances(params, p, s, k, k, start, end);
      EXPECT_NEAR(end, c.allowance, 1e-9);
      // The stretch after the joint starts with the same allowance.
      CornerAllowances(params, p, s, k + 1, k + 1, start, end);
      EXPECT_NEAR(start, c.allowance, 1e-9);
      params.FProcessCorners = false;
      CornerAllowances(params, p, s, k, k, start, end);
      EXPECT_EQ(end, 0);
    }
  }
}

// A hole runs the other way round its material: an anticlockwise hole has
// the material on its right.
TEST(FingerShapeJoints, HolesAndOpenPaths) {
  TZelkOnePath hole = Reversed(Polygon(kSquare));
  hole.SetType_(-1);
  EXPECT_EQ(FingerPathSign(hole), 1);
  hole = Polygon(kSquare);
  hole.SetType_(-1);
  EXPECT_EQ(FingerPathSign(hole), -1);

  // The ends of an open path are no corners, however it starts and ends.
  TZelkOnePath open = test::PolyPath({{0, 0}, {0, 100}, {10, 0}});
  double start = -1, end = -1;
  CornerAllowances(Params(4, 10, 20), open, 1, 0, 1, start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  // Its sharp joint in the middle is one.
  CornerAllowances(Params(4, 10, 20), open, 1, 0, 0, start, end);
  EXPECT_GT(end, 4);

  // A pulled-back handle points nowhere: the direction is the next point.
  TZelkOneSegment a, b;
  a.MakeLine(0, 0, 0, 100);
  b.MakeCurve(0, 100, 0, 100, 100, 100, 100, 100);
  EXPECT_NEAR(FingerJointAngle(a, b), 90, 1e-9);
  EXPECT_EQ(CornerCoefficient(180, 1), 0);
  EXPECT_EQ(CornerCoefficient(-180, -1), 0);
}

// The strips of an outline with convex and concave corners: the lengths
// of its sides, shortened by t with a tongue of t at a convex corner,
// lengthened by t at a concave one, the next strip starting with a tongue
// that its groove takes.
TEST(FingerShapeRun, StripsMeetAtTheCorners) {
  const std::vector<TNodeSimple> L{{0, 0}, {0, 100}, {50, 100}, {50, 50}, {100, 50}, {100, 0}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "anticlockwise" : "clockwise");
    const TZelkOnePath outline = reversed ? Reversed(Polygon(L)) : Polygon(L);
    auto input = Collection({{outline}});
    TFingerShapeParams p = Params(4, 10, 20);
    const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(p, *input);
    ASSERT_EQ(out->ShapeCount(), 2);  // base and strips; no legend asked for
    // From (0, 0) either way round: the sides 100, 50, 50 (to the concave
    // corner), 50 (from it), 50 and 100.
    EXPECT_EQ(Widths(ClosedPaths(out->GetShape(1))), (std::vector<double>{100, 50, 54, 54, 50, 100}));
    // The base keeps the outline's box: the notches lie inside it.
    EXPECT_EQ(out->GetShape(0).Curve().PathCount(), 1);
  }
}

// The square of the edge-case list: four stretches, one strip each in one
// row, numbered 1 to 4; the base D below the selection with its box, the
// strips D below the base, the legend numbers moved by (2t, -2t).
TEST(FingerShapeRun, PartsPlacedBelowTheSelection) {
  auto input = Collection({{Polygon(kSquare)}});
  TFingerShapeParams p = Params(4, 10, 20);
  p.FLegend = true;
  const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(p, *input);
  ASSERT_EQ(out->ShapeCount(), 3);
  TZelkOneShape& base = out->GetShape(0);
  TZelkOneShape& strip = out->GetShape(1);
  TZelkOneShape& legend = out->GetShape(2);
  EXPECT_EQ(base.BoundBox(), (TRectDbl{0, -50, 100, -150}));
  EXPECT_EQ(strip.BoundBox().Top, -200);
  EXPECT_EQ(strip.BoundBox().Left, 0);
  EXPECT_EQ(strip.BoundBox().Bottom, -250);
  EXPECT_EQ(Widths(ClosedPaths(strip)), (std::vector<double>{100, 100, 100, 100}));
  EXPECT_EQ(strip.Curve().PathCount(), 4);  // straight sides: no slots
  // Four numbers, each inside its strip.
  const std::vector<TZelkOnePath*> strips = ClosedPaths(strip);
  for (int32_t i = 0; i < legend.Curve().PathCount(); ++i) {
    const TRectDbl& g = legend.Curve().GetPath(i).BoundBox();
    EXPECT_TRUE(std::any_of(strips.begin(), strips.end(), [&](const TZelkOnePath* s) {
      const TRectDbl& b = s->BoundBox();
      return g.Left > b.Left && g.Right < b.Right && g.Bottom > b.Bottom && g.Top < b.Top;
    })) << i;
  }
  EXPECT_GE(legend.Curve().PathCount(), 4);
  // Colours: black hairlines without fill; green numbers.
  EXPECT_EQ(base.Color().Fill, -1);
  EXPECT_EQ(base.Color().Outline, 0);
  EXPECT_EQ(base.Color().Width, 0.001);
  EXPECT_EQ(strip.Color().Outline, 0);
  EXPECT_EQ(legend.Color().Outline, 65280);

  // A second shape goes below the first one's strips.
  auto two = Collection({{Polygon(kSquare)}, {Polygon({{200, 0}, {200, 50}, {250, 50}, {250, 0}})}});
  const std::unique_ptr<TZelkShapes> both = BuildFingerJointShapes(p, *two);
  ASSERT_EQ(both->ShapeCount(), 6);
  EXPECT_EQ(both->GetShape(3).BoundBox(), (TRectDbl{0, -300, 50, -350}));
  EXPECT_EQ(both->GetShape(4).BoundBox().Top, -400);
}

// Each outline of a shape has its own row of strips 2 D below the last, the
// notches of both lie in the ring's material, and the strips' slots bend
// them round.
TEST(FingerShapeRun, RingWithAHole) {
  const double R = 50, r = 30, t = 4, D = 30;
  auto input = Collection({{Circle(R), Reversed(Circle(r))}});
  TFingerShapeParams p = Params(t, 10, 20);
  p.FDepth = D;
  const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(p, *input);
  ASSERT_EQ(out->ShapeCount(), 2);
  TZelkOneShape& base = out->GetShape(0);
  ASSERT_EQ(base.Curve().PathCount(), 2);
  // The centre, moved with the base: the outer circle's box went from
  // (-R, R) to (-R, -R - D).
  const double cx = 0, cy = -2 * R - D;
  int deep = 0;
  for (int32_t i = 0; i < 2; ++i) {
    TZelkOnePath& path = base.Curve().GetPath(i);
    for (int32_t k = 0; k < path.SegmentCount(); ++k) {
      const TNodeSimple q = path.GetSegment(k).EndNode();
      const double d = std::hypot(q.X - cx, q.Y - cy);
      EXPECT_TRUE(d > r - 0.05 && d < R + 0.05) << d;
      if (std::fabs(d - (R - t)) < 0.1 || std::fabs(d - (r + t)) < 0.1) ++deep;
    }
  }
  EXPECT_GT(deep, 20);
  // One strip each, with slots, in two rows 2 D apart.
  TZelkOneShape& strip = out->GetShape(1);
  const std::vector<TZelkOnePath*> strips = ClosedPaths(strip);
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_NEAR(strips[0]->BoundBox().Top - strips[1]->BoundBox().Top, 2 * D, 1e-9);
  EXPECT_GT(strip.Curve().PathCount(), 40);
}

// With separate fingers the base holds one piece per tab, the plain outline
// is written where the base lies, and the strips go below the lower of the
// two: here the outline's point, which no tab reaches.
TEST(FingerShapeRun, SeparateFingers) {
  auto input = Collection({{Polygon({{0, 100}, {100, 100}, {50, 0}})}});
  TFingerShapeParams p = Params(4, 10, 20);
  p.FSeparateFingers = true;
  const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(p, *input);
  ASSERT_EQ(out->ShapeCount(), 3);
  TZelkOneShape& pieces = out->GetShape(0);
  TZelkOneShape& strip = out->GetShape(1);
  TZelkOneShape& plain = out->GetShape(2);
  EXPECT_EQ(plain.BoundBox(), (TRectDbl{0, -50, 100, -150}));
  EXPECT_GT(pieces.BoundBox().Bottom, plain.BoundBox().Bottom + 1);
  EXPECT_EQ(strip.BoundBox().Top, -200);
  // One piece per tab: three periods on each side.
  EXPECT_EQ(pieces.Curve().PathCount(), 9);
  for (int32_t i = 0; i < pieces.Curve().PathCount(); ++i) EXPECT_TRUE(pieces.Curve().GetPath(i).Closed());

  // Without fingers there are no pieces: the base is the outline again.
  p.FFingers = false;
  const std::unique_ptr<TZelkShapes> plainRun = BuildFingerJointShapes(p, *input);
  ASSERT_EQ(plainRun->ShapeCount(), 2);
  EXPECT_EQ(plainRun->GetShape(0).BoundBox(), (TRectDbl{0, -50, 100, -150}));
}

TEST(FingerShapeRun, AStretchTooShortStopsTheRun) {
  // Two 10 mm sides for 10 mm fingers; at 5 they are long enough.
  auto input = Collection({{Polygon({{0, 0}, {0, 10}, {100, 10}, {100, 0}})}});
  EXPECT_THROW(BuildFingerJointShapes(Params(4, 10, 20), *input), TFingerShapeError);
  EXPECT_NO_THROW(BuildFingerJointShapes(Params(4, 5, 20), *input));
  // The allowances of a sharp corner count: 41 mm at a 16-degree spike
  // leave its 35 mm sides no room.
  auto spike = Collection({{Polygon({{0, 0}, {5, 35}, {10, 0}})}});
  EXPECT_THROW(BuildFingerJointShapes(Params(4, 3, 20), *spike), TFingerShapeError);
  TFingerShapeParams noCorners = Params(4, 3, 20);
  noCorners.FProcessCorners = false;
  EXPECT_NO_THROW(BuildFingerJointShapes(noCorners, *spike));
}

// A node twice in a row makes no corner and no stretch of its own.
TEST(FingerShapeRun, ARepeatedNodeIsNoCorner) {
  auto input = Collection({{Polygon({{0, 0}, {0, 50}, {0, 50}, {0, 100}, {100, 100}, {100, 0}})}});
  const std::unique_ptr<TZelkShapes> out = BuildFingerJointShapes(Params(4, 10, 20), *input);
  EXPECT_EQ(Widths(ClosedPaths(out->GetShape(1))), (std::vector<double>{100, 100, 100, 100}));
}

// The shapes of the run, as the names of their paths.
std::vector<std::vector<std::string>> Organized(const std::vector<std::vector<TZelkOnePath>>& shapes, bool lock) {
  auto source = Collection(shapes);
  TZelkShapes target;
  OrganizeFingerShapeInput(*source, target, lock);
  std::vector<std::vector<std::string>> out;
  for (int32_t i = 0; i < target.ShapeCount(); ++i) {
    TZelkOneShape& s = target.GetShape(i);
    std::vector<std::string> names;
    for (int32_t k = 0; k < s.Curve().PathCount(); ++k) names.push_back(s.Curve().GetPath(k).Name());
    out.push_back(names);
  }
  return out;
}

using Names = std::vector<std::vector<std::string>>;

TEST(FingerShapeInput, OutlinesTakeTheirHoles) {
  const TZelkOnePath big = Named(Circle(50), "big"), bigHole = Named(Reversed(Circle(30)), "big hole");
  TZelkOnePath small = Polygon({{100, 0}, {100, 20}, {120, 20}, {120, 0}}, "small");
  TZelkOnePath smallHole = Polygon({{105, 5}, {115, 5}, {115, 15}, {105, 15}}, "small hole");
  const TZelkOnePath open = Named(test::PolyPath({{0, 80}, {50, 80}}), "open");
  // A letter O: one shape, the outline first.
  EXPECT_EQ(Organized({{bigHole, big}}, false), (Names{{"big", "big hole"}}));
  // Two outlines with a hole each, and an open path: the open path first,
  // then the smaller outline with its hole.
  EXPECT_EQ(Organized({{big, smallHole, open, bigHole, small}}, false),
            (Names{{"open"}, {"small", "small hole"}, {"big", "big hole"}}));
  // A hole (its first node inside an outline) that is larger than that
  // outline stands alone.
  const TZelkOnePath over = Polygon({{10, 10}, {10, 200}, {200, 200}, {200, 10}}, "over");
  const TZelkOnePath under = Polygon({{0, 0}, {0, 20}, {20, 20}, {20, 0}}, "under");
  EXPECT_EQ(Organized({{over, under}}, false), (Names{{"under"}, {"over"}}));
  // Kept as collected: the O's hole and outline as two shapes stay so.
  EXPECT_EQ(Organized({{bigHole}, {big}, {small, open}}, true), (Names{{"big hole"}, {"big"}, {"small", "open"}}));
}

}  // namespace
}  // namespace zelk
