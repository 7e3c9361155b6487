#include "plugin/cad/RouteOptimizerEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace zelk {
namespace {

TZelkOnePath Rect(double l, double b, double r, double t) {
  TZelkOnePath p;
  p.CreatePathRectangle(l, t, r, b);
  return p;
}

TZelkOnePath Line(double x1, double y1, double x2, double y2) {
  TZelkOnePath p;
  p.CreatePathFromTwoPoints(x1, y1, x2, y2);
  return p;
}

// A source shape of the given paths and colours.
void AddShape(TRouteEngine& e, std::vector<TZelkOnePath> paths, int32_t fill = -1, int32_t outline = -1) {
  TZelkOneShape s;
  for (TZelkOnePath& p : paths) s.AddPath(p);
  TShapeColor c = s.Color();
  c.Fill = fill;
  c.Outline = outline;
  s.SetColor(c);
  e.SourceShapes.AddShape(s, false);
}

void Ready(TRouteEngine& e, int32_t unit = 0) {
  e.SourceShapes.ApproximateShapes(4, true);
  e.RebuildRouteItems(unit);
  e.EraseManualOrder();
}

TNodeSimple FirstNode(TRouteEngine& e, int32_t item, int32_t path = 0) {
  return e.RouteItems.GetShape(item).Curve().GetPath(path).GetSegment(0).StartNode();
}

std::vector<int32_t> Route(TRouteEngine& e) {
  e.RebuildRouteItems(e.Options.FProcessUnit);
  e.SetFirstNodeToCorner();
  e.OptimizeRouteOrder();
  return e.RouteOrder;
}

TEST(RouteEngine, OneItemAndTheAxisWeights) {
  {
    TRouteEngine e;
    AddShape(e, {Rect(20, 10, 30, 30)});
    Ready(e);
    EXPECT_EQ(Route(e), std::vector<int32_t>{0});
    // From the box's left-bottom corner to the rectangle's first node.
    EXPECT_DOUBLE_EQ(e.RouteCarriageUpLength(), std::hypot(20 - 20, 10 - 10));
    e.Options.FOrigin = 2;  // right-top
    EXPECT_DOUBLE_EQ(e.RouteCarriageUpLength(), std::hypot(30 - 20, 30 - 10));
  }
  // Items starting at (10, 0) and (0, 5), the box's corner at (0, 0):
  // "Horizontal" weighs the vertical move three times (15 against 10),
  // "Vertical" the horizontal one (30 against 5).
  struct Case {
    int32_t best;
    std::vector<int32_t> order;
  };
  for (const Case& c : {Case{kRouteBestHorizontal, {0, 1}}, Case{kRouteBestVertical, {1, 0}}}) {
    TRouteEngine e;
    AddShape(e, {Line(10, 0, 10, 1)});
    AddShape(e, {Line(0, 5, 0, 6)});
    Ready(e);
    e.Options.FBestDirection = c.best;
    EXPECT_EQ(Route(e), c.order) << c.best;
  }
}

TEST(RouteEngine, TiesGoToTheLowerIndexAndReversalFollowsTheRules) {
  {
    // Both lines start 5 mm from the corner (0, 0).
    TRouteEngine e;
    AddShape(e, {Line(3, 4, 3, 9)});
    AddShape(e, {Line(4, 3, 9, 3)});
    AddShape(e, {Line(0, 0, -1, -1)});  // moves the corner to (-1, -1)
    Ready(e);
    e.Options.FOrigin = 0;
    e.Options.FBestDirection = kRouteBestNearest;
    // From (-1, -1): line 2 first, ending at (-1, -1) again, then the tie.
    EXPECT_EQ(Route(e), (std::vector<int32_t>{2, 0, 1}));
  }
  {
    // An open path whose end is nearer: reversed with "Allow reverse", left
    // alone without it, and never with the centre in place of the nodes.
    struct Case {
      bool allow, centre, reversed;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
      TRouteEngine e;
      AddShape(e, {Line(50, 50, 0, 0)});
      Ready(e);
      e.Options.FBestDirection = kRouteBestNearest;
      e.Options.FAllowReverse = c.allow;
      e.Options.FUseCenter = c.centre;
      Route(e);
      const TNodeSimple f = FirstNode(e, 0);
      EXPECT_EQ(f.X == 0 && f.Y == 0, c.reversed) << c.allow << c.centre;
    }
  }
}

TEST(RouteEngine, FirstNodesNearestOrAtACorner) {
  TRouteEngine e;
  AddShape(e, {Rect(0, 0, 10, 10)});
  AddShape(e, {Rect(100, 0, 110, 10)});
  Ready(e);
  e.Options.FBestDirection = kRouteBestNearest;
  e.Options.FOrigin = 2;  // right-top: (110, 10)
  e.Options.FChangeFirstPoint = 1;
  EXPECT_EQ(Route(e), (std::vector<int32_t>{1, 0}));
  // Each square starts at its node nearest the carriage: its right-top one.
  EXPECT_DOUBLE_EQ(FirstNode(e, 1).X, 110);
  EXPECT_DOUBLE_EQ(FirstNode(e, 1).Y, 10);
  EXPECT_DOUBLE_EQ(FirstNode(e, 0).X, 10);
  EXPECT_DOUBLE_EQ(FirstNode(e, 0).Y, 10);
  // Every segment is kept, the path still closed.
  EXPECT_TRUE(e.RouteItems.GetShape(1).Curve().GetPath(0).Closed());
  EXPECT_EQ(e.RouteItems.GetShape(1).Curve().GetPath(0).SegmentCount(), 4);
  e.Options.FChangeFirstPoint = 5;  // right-bottom corners
  Route(e);
  EXPECT_DOUBLE_EQ(FirstNode(e, 0).X, 10);
  EXPECT_DOUBLE_EQ(FirstNode(e, 0).Y, 0);
  EXPECT_DOUBLE_EQ(FirstNode(e, 1).X, 110);
  EXPECT_DOUBLE_EQ(FirstNode(e, 1).Y, 0);
}

TEST(RouteEngine, SearchLinesOrderThePathsTheyCross) {
  TRouteEngine e;
  // Three squares on a row, one far above it.
  AddShape(e, {Rect(0, 0, 10, 10)});
  AddShape(e, {Rect(20, 0, 30, 10)});
  AddShape(e, {Rect(40, 0, 50, 10)});
  AddShape(e, {Rect(23, 50, 33, 60)});
  Ready(e);
  e.Options.FBestDirection = kRouteBestSearchPath;
  // Without lines: the plain nearest order.
  const std::vector<int32_t> plain = Route(e);
  e.Options.FBestDirection = kRouteBestNearest;
  EXPECT_EQ(Route(e), plain);
  // A line drawn from right to left through the row: 2, 1, 0; the square
  // above the middle one takes the place of its node nearest the line
  // (37 mm along it, between the middle and the left square).
  e.Options.FBestDirection = kRouteBestSearchPath;
  e.SearchPath.AddShapeLine(60, 5, -10, 5, true);
  EXPECT_EQ(Route(e), (std::vector<int32_t>{2, 1, 3, 0}));
}

// Letters with counters: two outlines, each with a hole, and a dot.
void AddRings(TRouteEngine& e) {
  AddShape(e, {Rect(0, 0, 30, 30)});      // 0 outline
  AddShape(e, {Rect(10, 10, 20, 20)});    // 1 its counter
  AddShape(e, {Rect(100, 0, 130, 30)});   // 2 outline
  AddShape(e, {Rect(105, 5, 125, 25)});   // 3 its counter
  AddShape(e, {Rect(110, 10, 120, 20)});  // 4 a part inside the counter
  AddShape(e, {Rect(60, 0, 70, 10)});     // 5 alone
}

TEST(RouteEngine, SequencesByNesting) {
  struct Case {
    int32_t sequence;
    std::vector<int32_t> order;
  };
  for (const Case& c : {
           Case{2, {4, 3, 1, 0, 5, 2}},  // deepest first, then level by level
           Case{3, {0, 1, 5, 2, 3, 4}},  // each outline, then its children depth first
           Case{4, {1, 0, 5, 4, 3, 2}},  // each family reversed
       }) {
    TRouteEngine e;
    AddRings(e);
    Ready(e);
    e.Options.FBestDirection = kRouteBestNearest;
    e.Options.FSequenceCB = c.sequence;
    EXPECT_EQ(Route(e), c.order) << c.sequence;
  }
}

TEST(RouteEngine, ColoursBandsAndReverse) {
  {
    TRouteEngine e;
    AddShape(e, {Rect(0, 0, 10, 10)}, 0x0000ff);
    AddShape(e, {Rect(20, 0, 30, 10)}, -1, -1);  // key 0
    AddShape(e, {Rect(40, 0, 50, 10)}, 0x0000ff);
    AddShape(e, {Rect(60, 0, 70, 10)}, 0);  // black fill: key 0 too
    Ready(e);
    e.Options.FBestDirection = kRouteBestNearest;
    e.Options.FSequenceCB = 1;
    EXPECT_EQ(Route(e), (std::vector<int32_t>{0, 2, 1, 3}));  // 1 before 3 on equal moves
    EXPECT_EQ(e.ColourKeyOf(1), 0);
    e.Options.FReverse = true;
    EXPECT_EQ(Route(e), (std::vector<int32_t>{3, 1, 2, 0}));
  }
  {
    // A column of squares 100 mm apart, routed from the top down; bands of
    // 200 mm from the bottom take them two by two.
    TRouteEngine e;
    for (int i = 0; i < 4; ++i) AddShape(e, {Rect(0, 100.0 * i, 10, 100.0 * i + 10)});
    Ready(e);
    e.Options.FBestDirection = kRouteBestNearest;
    e.Options.FOrigin = 1;  // left-top
    EXPECT_EQ(Route(e), (std::vector<int32_t>{3, 2, 1, 0}));
    e.Options.FBlockEnable = true;
    e.Options.FBlockHeight = 200;
    EXPECT_EQ(Route(e), (std::vector<int32_t>{1, 0, 3, 2}));
    e.Options.FBlockHeight = 10000;  // one band: unchanged
    EXPECT_EQ(Route(e), (std::vector<int32_t>{3, 2, 1, 0}));
  }
}

TEST(RouteEngine, DirectionsByParentParity) {
  struct Case {
    int32_t mode;
    bool outerCW, innerCW;
  };
  for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}, Case{4, false, false}}) {
    TRouteEngine e;
    AddRings(e);
    Ready(e);
    e.Options.FChangeCurveDirection = c.mode;
    e.ChangeRouteDirections();
    auto cw = [&](int32_t i) { return e.RouteItems.GetShape(i).Curve().GetPath(0).Area() > 0; };
    EXPECT_EQ(cw(0), c.outerCW) << c.mode;
    EXPECT_EQ(cw(1), c.innerCW) << c.mode;
    EXPECT_EQ(cw(4), c.outerCW) << c.mode;  // two parents: outer again
  }
}

TEST(RouteEngine, HandMadeOrder) {
  TRouteEngine e;
  AddRings(e);
  Ready(e);
  e.Options.FBestDirection = kRouteBestManual;
  const double k = 1.0;                            // a pixel per millimetre: 5 mm reach
  EXPECT_FALSE(e.TakeManualRouteItem(80, 50, k));  // over nothing
  e.TakeManualSnapshot();
  EXPECT_TRUE(e.TakeManualRouteItem(61, 10, k));   // the lone square's top edge
  EXPECT_FALSE(e.TakeManualRouteItem(61, 10, k));  // taken already
  EXPECT_EQ(e.RouteOrder, (std::vector<int32_t>{5, 0, 1, 2, 3, 4}));
  // "Parent - child" takes a whole family, outline first, by depth.
  e.Options.FSequenceCB = 3;
  EXPECT_TRUE(e.TakeManualRouteItem(110, 15, k));  // the innermost part
  EXPECT_EQ(e.RouteOrder, (std::vector<int32_t>{5, 2, 3, 4, 0, 1}));
  // "Child-parent" the reverse.
  e.Options.FSequenceCB = 4;
  EXPECT_TRUE(e.TakeManualRouteItem(0, 15, k));
  EXPECT_EQ(e.RouteOrder, (std::vector<int32_t>{5, 2, 3, 4, 1, 0}));
  EXPECT_TRUE(e.RestoreManualSnapshot());
  EXPECT_EQ(e.RouteOrder, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(e.ManualCount, -1);
  EXPECT_TRUE(e.TakeManualRouteItem(61, 10, k));
  e.EraseManualOrder();
  EXPECT_EQ(e.RouteOrder, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

// A seeded sheet of squares, circles and open lines, several with one colour.
void AddSheet(TRouteEngine& e, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(0, 400), y(0, 200), size(2, 20);
  std::uniform_int_distribution<int> kind(0, 9), colour(0, 2);
  for (int i = 0; i < n; ++i) {
    // Every tenth point lands on a 10 mm grid, so that ties occur.
    const bool grid = i % 10 == 0;
    const double px = grid ? std::round(x(rng) / 10) * 10 : x(rng);
    const double py = grid ? std::round(y(rng) / 10) * 10 : y(rng);
    const double s = size(rng);
    const int k = kind(rng);
    const int32_t fill = colour(rng) == 0 ? -1 : 0x10 * colour(rng);
    if (k == 0) {
      AddShape(e, {Line(px, py, px + s, py + s / 2)}, fill);
    } else if (k < 4) {
      TZelkOnePath c;
      c.CreatePathCircle(px, py, s / 2);
      AddShape(e, {c}, fill);
    } else if (k < 6) {
      AddShape(e, {Rect(px, py, px + s, py + s), Rect(px + s / 4, py + s / 4, px + s / 2, py + s / 2)}, fill);
    } else {
      AddShape(e, {Rect(px, py, px + s, py + s)}, fill);
    }
  }
}

TEST(RouteEngine, TheTreeGivesThePlainScansOrder) {
  struct Case {
    int32_t best, sequence, firstNode, unit;
    bool reverse, centre;
  };
  const Case cases[] = {
      {kRouteBestNearest, 0, 0, 0, false, false},    {kRouteBestNearest, 0, 1, 0, true, false},
      {kRouteBestHorizontal, 0, 0, 0, false, false}, {kRouteBestVertical, 1, 1, 1, true, false},
      {kRouteBestNearest, 2, 0, 0, true, false},     {kRouteBestNearest, 3, 1, 0, false, false},
      {kRouteBestHorizontal, 4, 0, 0, false, true},  {kRouteBestSearchPath, 0, 1, 0, true, false},
      {kRouteBestSearchPath, 1, 0, 1, false, true},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> orders[2];
    std::vector<TNodeSimple> firsts[2];
    for (int literal = 0; literal < 2; ++literal) {
      TRouteEngine e;
      AddSheet(e, 300, 7);
      e.SourceShapes.ApproximateShapes(4, true);
      e.SearchPath.AddShapeLine(0, 100, 400, 120, true);
      e.SearchPath.AddShapeLine(400, 20, 0, 40, true);
      e.LiteralScans = literal == 1;
      e.Options.FBestDirection = c.best;
      e.Options.FSequenceCB = c.sequence;
      e.Options.FChangeFirstPoint = c.firstNode;
      e.Options.FProcessUnit = c.unit;
      e.Options.FAllowReverse = c.reverse;
      e.Options.FUseCenter = c.centre;
      orders[literal] = Route(e);
      for (int32_t i = 0; i < e.RouteItems.ShapeCount(); ++i)
        for (int32_t p = 0; p < e.RouteItems.GetShape(i).Curve().PathCount(); ++p)
          firsts[literal].push_back(FirstNode(e, i, p));
    }
    ASSERT_EQ(orders[0], orders[1]) << c.best << " " << c.sequence << " " << c.firstNode;
    ASSERT_EQ(firsts[0].size(), firsts[1].size());
    for (size_t i = 0; i < firsts[0].size(); ++i) {
      EXPECT_EQ(firsts[0][i].X, firsts[1][i].X);
      EXPECT_EQ(firsts[0][i].Y, firsts[1][i].Y);
    }
  }
}

}  // namespace
}  // namespace zelk
