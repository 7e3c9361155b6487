// The smoothed edge roll's geometry: edges and bend allowances worked out
// by hand, the bend circles, where the strip is cut, the milling passes,
// the legends and where everything lands.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/signs/EdgeRoll2018Strip.h"

namespace zelk {
namespace {

using edgeroll2018::TSegmentsOrder;
using edgeroll2018::TSegmentsOrderOne;
using edgeroll2018::TStripCuts;

constexpr double kPi = std::numbers::pi;

// A polyline path through the points, closed back to the first one when
// asked.
TZelkOnePath Polyline(const std::vector<TNodeSimple>& points, bool closed) {
  TZelkOnePath path;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    TZelkOneSegment s;
    s.MakeLine(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y);
    path.AddSegment(s);
  }
  if (closed) path.ClosePath();
  path.ApproximatePath(4);
  return path;
}

// A working shape of the paths, oriented as the dialog does.
void AddShape(TEdgeRoll2018Mode& mode, const std::vector<TZelkOnePath>& paths) {
  TZelkOneShape shape;
  for (const TZelkOnePath& p : paths) shape.AddPath(p);
  mode.Shapes.AddShape(shape, true);
  mode.OrientClosedPaths();
}

// The 100 mm square from (0, 0), clockwise with Y up.
const std::vector<TNodeSimple> kSquare = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};

TEdgeRoll2018Params SquareParams() {
  TEdgeRoll2018Params p;
  p.T = 4;
  p.K = 0.5;
  p.R = 4;
  p.R2 = 6;
  p.MinAngle = 30;
  return p;
}

TEST(EdgeRoll2018Edges, AClockwiseSquareBendsRightWithTheOutsideRadius) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  TZelkOnePath square = Polyline(kSquare, true);
  const TSegmentsOrder order = mode.SplitPathIntoEdges(square);
  ASSERT_EQ(order.Count, 4);
  // Every bend: setback 4 / tan(45) = 4 and half bend (pi/2)(4 - 1)/2; the
  // closing corner takes min(4 / tan(45), 4) = 4 off the last edge.
  const double half = 3 * kPi / 4;
  const struct {
    double leafStart, bendStart, leafEnd, bendEnd, length, length2;
  } want[] = {{0, 0, 4, half, 100 - 4 + half, 100},
              {4, half, 4, half, 100 - 8 + 2 * half, 100},
              {4, half, 4, half, 100 - 8 + 2 * half, 100},
              {4, half, 0, 0, 100 - 4 + half - 4, 96}};
  for (int i = 0; i < 4; ++i) {
    const TSegmentsOrderOne& e = order.Item[static_cast<size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.StartSegment, i);
    EXPECT_EQ(e.EndSegment, i);
    EXPECT_NEAR(e.LeafStart, want[i].leafStart, 1e-9);
    EXPECT_NEAR(e.BendStart, want[i].bendStart, 1e-9);
    EXPECT_NEAR(e.LeafEnd, want[i].leafEnd, 1e-9);
    EXPECT_NEAR(e.BendEnd, want[i].bendEnd, 1e-9);
    EXPECT_NEAR(e.Length, want[i].length, 1e-9);
    EXPECT_NEAR(e.Length2, want[i].length2, 1e-9);
  }
  EXPECT_EQ(mode.Problems.ShapeCount(), 0);
}

TEST(EdgeRoll2018Edges, AHoleBendsLeftWithTheInsideRadiusAndGainsItsClosingCorner) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  TZelkOnePath hole = Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);  // counter-clockwise
  const TSegmentsOrder order = mode.SplitPathIntoEdges(hole);
  ASSERT_EQ(order.Count, 4);
  // R2 6: setback 6, half bend (pi/2)(6 + 4/2 x 0.5)/2 on the neutral
  // radius R2 + T K / 2; the closing corner adds 4 to the last edge.
  const double half = (kPi / 2) * 7 / 2;
  EXPECT_NEAR(order.Item[1].LeafStart, 6, 1e-9);
  EXPECT_NEAR(order.Item[1].BendStart, half, 1e-9);
  EXPECT_NEAR(order.Item[1].Length, 100 - 12 + 2 * half, 1e-9);
  EXPECT_NEAR(order.Item[3].Length, 100 - 6 + half + 4, 1e-9);
  EXPECT_NEAR(order.Item[3].Length2, 104, 1e-9);
}

TEST(EdgeRoll2018Edges, GentleTurnsMakeOneEdgeWithTheirSmoothCorrections) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  mode.P.MinAngle = 90;
  // Turns of 20 degrees and of exactly 90: neither exceeds the minimum.
  const double a20 = 20 * kPi / 180;
  const std::vector<TNodeSimple> pts = {{0, 0}, {50, 0}, {50 + 40 * std::cos(a20), 40 * std::sin(a20)}};
  TZelkOnePath gentle = Polyline(pts, false);
  TZelkOnePath square = Polyline({{0, 0}, {0, 100}, {100, 100}}, false);
  // A smooth junction of corner angle a takes 2 ((pi - |a|) T K / 2 - T K / tan(|a| / 2)).
  const auto smooth = [](double a) { return 2 * ((kPi - a) * 2 / 2 - 2 / std::tan(a / 2)); };
  const struct {
    TZelkOnePath* path;
    double lines, corner;
  } cases[] = {{&gentle, 90, kPi - a20}, {&square, 200, kPi / 2}};
  for (const auto& c : cases) {
    const TSegmentsOrder order = mode.SplitPathIntoEdges(*c.path);
    ASSERT_EQ(order.Count, 1);
    const TSegmentsOrderOne& e = order.Item[0];
    EXPECT_EQ(e.EndSegment, 1);
    EXPECT_NEAR(e.LeafStart + e.BendStart + e.LeafEnd + e.BendEnd, 0, 1e-9);
    EXPECT_NEAR(e.Length, e.Length2, 1e-9);
    // The parallel copy runs T K = 2 inside the turn: each straight line
    // keeps its length, the smooth corrections come on top.
    EXPECT_NEAR(e.Length2, c.lines + smooth(c.corner), 1e-6);
  }
}

TEST(EdgeRoll2018Edges, EdgesTooShortForTheirBendsAndTurnsStraightBackAreMarked) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  // The middle edge, 3 long, has setbacks of 4 on both sides.
  TZelkOnePath narrow = Polyline({{0, 0}, {0, 100}, {3, 100}, {3, 0}}, false);
  const TSegmentsOrder order = mode.SplitPathIntoEdges(narrow);
  ASSERT_EQ(order.Count, 3);
  ASSERT_EQ(mode.Problems.ShapeCount(), 2);  // one cross of two lines
  mode.Problems.RecalculateBoundBox();
  const TRectDbl cross = mode.Problems.BoundBox();
  EXPECT_NEAR((cross.Left + cross.Right) / 2, 1.5, 1e-9);
  EXPECT_NEAR((cross.Bottom + cross.Top) / 2, 100, 1e-9);
  EXPECT_NEAR(cross.Right - cross.Left, 90.0 / 2, 1e-9);  // D / 4 each way

  // Straight back along itself: no endless setback, a marker at the turn.
  TEdgeRoll2018Mode back;
  back.P = SquareParams();
  TZelkOnePath spike = Polyline({{0, 0}, {100, 0}, {50, 0}}, false);
  const TSegmentsOrder edges = back.SplitPathIntoEdges(spike);
  ASSERT_EQ(edges.Count, 2);
  for (const TSegmentsOrderOne& e : edges.Item) {
    EXPECT_TRUE(std::isfinite(e.Length));
    EXPECT_TRUE(std::isfinite(e.LeafStart + e.LeafEnd));
  }
  EXPECT_NEAR(edges.Item[0].LeafEnd, 0, 1e-12);
  ASSERT_GE(back.Problems.ShapeCount(), 2);
  const TRectDbl first = back.Problems.GetShape(0).BoundBox();
  EXPECT_NEAR((first.Left + first.Right) / 2, 100, 1e-9);
}

TEST(EdgeRoll2018Edges, TheRefinementFindsTheBendCircleBetweenStraightEdges) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  mode.P.FixFace = true;
  TZelkOnePath square = Polyline(kSquare, true);
  TSegmentsOrder order = mode.SplitPathIntoEdges(square);
  const TSegmentsOrder base = order;
  mode.RefineBendsByFillet(square, order);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TSegmentsOrderOne& e = order.Item[static_cast<size_t>(i)];
    const TSegmentsOrderOne& b = base.Item[static_cast<size_t>(i)];
    EXPECT_NEAR(e.LeafStart, b.LeafStart, 1e-6);
    EXPECT_NEAR(e.BendStart, b.BendStart, 1e-6);
    EXPECT_NEAR(e.LeafEnd, b.LeafEnd, 1e-6);
    EXPECT_NEAR(e.BendEnd, b.BendEnd, 1e-6);
    EXPECT_NEAR(e.Length, b.Length, 1e-6);
  }
  // Three inner bends, each a circle and its two radii.
  EXPECT_EQ(mode.Refinements.ShapeCount(), 9);

  // The circle at the top left corner: radius 4 inside the square,
  // touching both sides 4 from the corner.
  TZelkOnePath up = Polyline({{0, 0}, {0, 100}}, false);
  TZelkOnePath east = Polyline({{0, 100}, {100, 100}}, false);
  const auto circle = mode.FindBendCircle(east, up, 4);
  ASSERT_TRUE(circle.Exists);
  EXPECT_NEAR(circle.Node.X, 4, 1e-9);
  EXPECT_NEAR(circle.Node.Y, 96, 1e-9);
  EXPECT_NEAR(circle.NodeOnSource.X, 4, 1e-9);
  EXPECT_NEAR(circle.NodeOnSource.Y, 100, 1e-9);
  EXPECT_NEAR(circle.NodeOnTarget.X, 0, 1e-9);
  EXPECT_NEAR(circle.NodeOnTarget.Y, 96, 1e-9);
  EXPECT_NEAR(circle.OffsetSource, 4, 1e-9);
  EXPECT_NEAR(circle.OffsetTarget, 4, 1e-9);
  EXPECT_NEAR(circle.BendLength, 3 * kPi / 2, 1e-9);
  EXPECT_DOUBLE_EQ(circle.Radius, 4);
}

TEST(EdgeRoll2018Edges, ABendWithoutACircleKeepsItsBaseValuesAndNoMarker) {
  TEdgeRoll2018Mode mode;
  mode.P = SquareParams();
  mode.P.FixFace = true;
  // The second edge is 1 long: the offset lines 4 inside never cross.
  TZelkOnePath hook = Polyline({{0, 0}, {10, 0}, {10, -1}}, false);
  TSegmentsOrder order = mode.SplitPathIntoEdges(hook);
  const TSegmentsOrder base = order;
  mode.RefineBendsByFillet(hook, order);
  ASSERT_EQ(order.Count, 2);
  EXPECT_DOUBLE_EQ(order.Item[1].LeafStart, base.Item[1].LeafStart);
  EXPECT_DOUBLE_EQ(order.Item[0].BendEnd, base.Item[0].BendEnd);
  EXPECT_EQ(mode.Refinements.ShapeCount(), 0);
}

// A path of straight edges of the lengths with bends of the half widths
// between them.
TSegmentsOrder Edges(const std::vector<double>& lengths, double bendEnd, double bendStart) {
  TSegmentsOrder order;
  for (size_t i = 0; i < lengths.size(); ++i) {
    TSegmentsOrderOne e;
    e.Length = lengths[i];
    if (i > 0) e.BendStart = bendStart;
    if (i + 1 < lengths.size()) e.BendEnd = bendEnd;
    order.Item.push_back(e);
  }
  order.Count = static_cast<int32_t>(order.Item.size());
  return order;
}

TEST(EdgeRoll2018Strip, CutsFallEveryMaxLengthAndNeverInABend) {
  TEdgeRoll2018Mode mode;
  mode.P.T = 4;
  const struct {
    TSegmentsOrder order;
    double lmax;
    std::vector<double> cuts;
  } cases[] = {
      {Edges({250}, 0, 0), 100, {100, 200}},
      {Edges({250}, 0, 0), 2147483647.0, {}},  // no max length
      {Edges({100}, 0, 0), 100, {}},           // not longer than a piece
      // Leaf 86, bend zone 10 widened by 4 on both sides up to 104, leaf
      // 91: 100 moves back to 86, the next cut is 186.
      {Edges({95, 100}, 5, 5), 100, {86, 186}},
  };
  for (const auto& c : cases) {
    mode.P.Lmax = c.lmax;
    const TStripCuts cuts = mode.PlanStripCuts(c.order);
    EXPECT_EQ(cuts.Cuts, c.cuts);
    EXPECT_EQ(cuts.n, static_cast<int32_t>(c.cuts.size()));
  }
}

TEST(EdgeRoll2018Strip, PiecesStandOneDepthApartAndStripsStackUpwards) {
  TEdgeRoll2018Mode mode;
  mode.P.D = 90;
  mode.P.Lmax = 100;
  const TStripCuts cuts = mode.PlanStripCuts(Edges({250}, 0, 0));
  EXPECT_DOUBLE_EQ(cuts.Total, 250);
  EXPECT_DOUBLE_EQ(mode.BuildStripOutline(cuts), 0);
  TZelkOneCurve& pieces = mode.Strips.GetShape(0).Curve();
  ASSERT_EQ(pieces.PathCount(), 3);
  const double want[3][2] = {{0, 100}, {190, 290}, {380, 430}};
  for (int k = 0; k < 3; ++k) {
    const TRectDbl& b = pieces.GetPath(k).BoundBox();
    EXPECT_NEAR(b.Left, want[k][0], 1e-9);
    EXPECT_NEAR(b.Right, want[k][1], 1e-9);
    EXPECT_NEAR(b.Bottom, 0, 1e-9);
    EXPECT_NEAR(b.Top, 90, 1e-9);
  }
  EXPECT_EQ(mode.Strips.GetShape(0).Color().Outline, 0);
  EXPECT_EQ(mode.Strips.GetShape(0).Color().Fill, -1);
  // The next strip: one depth above, and the cutter's allowance round it.
  mode.P.UseToolsD = true;
  mode.P.Dc = 4;
  EXPECT_DOUBLE_EQ(mode.BuildStripOutline(mode.PlanStripCuts(Edges({50}, 0, 0))), 180);
  const TRectDbl& next = mode.Strips.GetShape(1).BoundBox();
  EXPECT_NEAR(next.Left, -2, 1e-9);
  EXPECT_NEAR(next.Right, 52, 1e-9);
  EXPECT_NEAR(next.Bottom, 178, 1e-9);
  EXPECT_NEAR(next.Top, 272, 1e-9);
}

// The nodes of a path's segments in order: each segment's start, then the
// last end.
std::vector<TNodeSimple> Nodes(const TZelkOnePath& path) {
  std::vector<TNodeSimple> out;
  for (int32_t c = 0; c < path.SegmentCount(); ++c) out.push_back(path.GetSegment(c).StartNode());
  if (path.SegmentCount() > 0) out.push_back(path.GetSegment(path.SegmentCount() - 1).EndNode());
  return out;
}

TEST(EdgeRoll2018Strip, MillingPassesFillTheBendAndAlternateOverThePath) {
  TEdgeRoll2018Mode mode;
  mode.P.D = 90;
  mode.P.UseToolsD = true;
  mode.P.Dc = 2;
  mode.P.Dm = 4;
  // Bends 10 (2.5 tools), 8 (2 tools) and 3 wide (narrower than the tool),
  // in the middle of the strip at 100, 200 and 300.
  TSegmentsOrder order = Edges({100, 100, 100, 100}, 5, 5);
  order.Item[1].BendEnd = order.Item[2].BendStart = 4;
  order.Item[2].BendEnd = order.Item[3].BendStart = 1.5;
  mode.BuildBendMilling(order, {}, 0);
  ASSERT_EQ(mode.Milling.ShapeCount(), 1);
  TZelkOneCurve& bends = mode.Milling.GetShape(0).Curve();
  ASSERT_EQ(bends.PathCount(), 3);
  const std::vector<std::vector<TNodeSimple>> want = {
      {{97, 91}, {97, -1}, {100, -1}, {100, 91}, {103, 91}, {103, -1}},  // first from top to bottom
      {{198, -1}, {198, 91}, {202, 91}, {202, -1}},                      // quarter points
      {{300, -1}, {300, 91}},                                            // one line in the middle
  };
  for (int i = 0; i < 3; ++i) {
    const std::vector<TNodeSimple> got = Nodes(bends.GetPath(i));
    ASSERT_EQ(got.size(), want[static_cast<size_t>(i)].size()) << i;
    for (size_t j = 0; j < got.size(); ++j) {
      EXPECT_NEAR(got[j].X, want[static_cast<size_t>(i)][j].X, 1e-9) << i << " " << j;
      EXPECT_NEAR(got[j].Y, want[static_cast<size_t>(i)][j].Y, 1e-9) << i << " " << j;
    }
  }
  EXPECT_EQ(mode.Milling.GetShape(0).Color().Outline, 255);

  // Without the tools: the bend zone as a rectangle, shifted with the cut
  // before it by one depth.
  TEdgeRoll2018Mode plain;
  plain.P.D = 90;
  plain.BuildBendMilling(Edges({100, 100}, 5, 3), {1, {50}, 200}, 0);
  const TRectDbl zone = plain.Milling.GetShape(0).Curve().GetPath(0).BoundBox();
  EXPECT_NEAR(zone.Left, 185, 1e-9);
  EXPECT_NEAR(zone.Right, 193, 1e-9);
  EXPECT_NEAR(zone.Bottom, 0, 1e-9);
  EXPECT_NEAR(zone.Top, 90, 1e-9);
}

TEST(EdgeRoll2018Strip, AHoleCarriesItsLettersLegendWithTheStartOnTheHole) {
  TEdgeRoll2018Mode mode;
  mode.P.D = 90;
  // An outer square with a square hole, both drawn clockwise: the hole is
  // turned round.
  AddShape(mode, {Polyline(kSquare, true), Polyline({{25, 25}, {25, 75}, {75, 75}, {75, 25}}, true)});
  TZelkOneCurve& letter = mode.Shapes.GetShape(0).Curve();
  ASSERT_LT(letter.GetPath(1).Area(), 0);
  const TNodeSimple holeStart = letter.GetPath(1).GetSegment(0).StartNode();
  mode.BuildEdgeRollForPath(0, 0);
  mode.BuildEdgeRollForPath(0, 1);
  ASSERT_EQ(mode.Legends.ShapeCount(), 2);
  for (int i = 0; i < 2; ++i) {
    TZelkOneCurve& legend = mode.Legends.GetShape(i).Curve();
    ASSERT_EQ(legend.PathCount(), 3);  // outer, hole and the start circle
    // The letter scaled to a third of the depth: 100 mm to 30.
    const TRectDbl outer = legend.GetPath(0).BoundBox();
    EXPECT_NEAR(outer.Right - outer.Left, 30, 1e-6);
    EXPECT_NEAR(outer.Top - outer.Bottom, 30, 1e-6);
    // The legend stands in the middle third of its strip.
    const double strip = mode.Strips.GetShape(i).BoundBox().Bottom;
    EXPECT_NEAR(mode.Legends.GetShape(i).BoundBox().Bottom - strip, 30, 1e-6);
    // The circle, D / 80 across each way, on the start of the strip's path.
    const TRectDbl dot = legend.GetPath(2).BoundBox();
    EXPECT_NEAR(dot.Right - dot.Left, 2 * 90.0 / 80, 1e-3);
    const TNodeSimple start = i == 0 ? TNodeSimple{0, 0} : holeStart;
    EXPECT_NEAR((dot.Left + dot.Right) / 2 - outer.Left, start.X * 0.3, 1e-3) << i;
    EXPECT_NEAR((dot.Bottom + dot.Top) / 2 - outer.Bottom, start.Y * 0.3, 1e-3) << i;
  }
  EXPECT_EQ(mode.Legends.GetShape(0).Color().Outline, 65025);
}

TEST(EdgeRoll2018Strip, EveryPieceHasItsLegendWithOneMoreTallyBar) {
  TEdgeRoll2018Mode mode;
  mode.P.D = 90;
  mode.P.Dm = 3;
  mode.P.Lmax = 150;
  AddShape(mode, {Polyline({{0, 0}, {400, 0}}, false)});
  mode.BuildEdgeRollForPath(0, 0);
  ASSERT_EQ(mode.Strips.GetShape(0).Curve().PathCount(), 3);  // cut at 150 and 300
  ASSERT_EQ(mode.Legends.ShapeCount(), 3);
  for (int k = 0; k < 3; ++k) {
    TZelkOneCurve& legend = mode.Legends.GetShape(k).Curve();
    // The line, its start circle and k + 1 bars 3.6 apart.
    ASSERT_EQ(legend.PathCount(), 2 + k + 1) << k;
    const TRectDbl first = legend.GetPath(2).BoundBox();
    const TRectDbl last = legend.GetPath(2 + k).BoundBox();
    EXPECT_NEAR(last.Left - first.Left, 3.6 * k, 1e-6);
    // Each on its own piece.
    const TRectDbl piece = mode.Strips.GetShape(0).Curve().GetPath(k).BoundBox();
    const TRectDbl box = mode.Legends.GetShape(k).BoundBox();
    EXPECT_GE(box.Left, piece.Left) << k;
    EXPECT_LE(box.Right, piece.Right) << k;
  }
  // After a cut the legend stands min(max(Dm, (o - W) / 2), D / 3) into
  // the piece: 30 here.
  EXPECT_NEAR(mode.Legends.GetShape(1).BoundBox().Left - mode.Strips.GetShape(0).Curve().GetPath(1).BoundBox().Left, 30,
              1e-6);
}

TEST(EdgeRoll2018Strip, TheStripsStandOneDepthBelowTheSelection) {
  TEdgeRoll2018Mode mode;
  mode.P.D = 50;
  AddShape(mode, {Polyline({{10, 200}, {10, 300}, {110, 300}, {110, 200}}, true)});
  AddShape(mode, {Polyline({{200, 200}, {200, 260}, {260, 260}, {260, 200}}, true)});
  EXPECT_FALSE(mode.ComputeEdgeRoll());
  ASSERT_EQ(mode.Strips.ShapeCount(), 2);
  const TRectDbl first = mode.Strips.GetShape(0).BoundBox();
  const TRectDbl second = mode.Strips.GetShape(1).BoundBox();
  EXPECT_NEAR(second.Top, 200 - 50, 1e-9);  // the top of the stack
  EXPECT_NEAR(first.Left, 10, 1e-9);        // from the selection's left edge
  EXPECT_NEAR(second.Bottom - first.Top, 50, 1e-9);
  // The legends went along, the markers would not.
  EXPECT_LT(mode.Legends.BoundBox().Top, 200);
  EXPECT_EQ(mode.Milling.ShapeCount(), 2);
}

}  // namespace
}  // namespace zelk
