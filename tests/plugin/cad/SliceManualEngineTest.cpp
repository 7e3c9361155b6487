// Manual slicing on the shape model: pieces made of the artwork, cuts
// along lines and bands, and what a cut that cannot be made leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/cad/SliceManualEngine.h"

namespace zelk {
namespace {

TZelkOnePath Rect(double left, double bottom, double right, double top) {
  TZelkOnePath p;
  p.CreatePathRectangle(left, top, right, bottom);
  return p;
}

TZelkOnePath Circle(double x, double y, double r) {
  TZelkOnePath p;
  p.CreatePathCircle(x, y, r);
  return p;
}

// One collected shape of the given paths, made into pieces.
void Organize(TZelkShapes& pieces, std::initializer_list<TZelkOnePath> paths) {
  TZelkOneShape shape;
  for (const TZelkOnePath& p : paths) shape.AddPath(p);
  pieces.AddShape(shape, true);
  OrganizeSlicePieces(pieces);
}

// The area a piece covers: its outer contour less its holes.
double Area(TZelkOneShape& piece) {
  double a = 0;
  for (int32_t p = 0; p < piece.Curve().PathCount(); ++p) a += piece.Curve().GetPath(p).Area();
  return a;
}

struct Box {
  double left, bottom, right, top;
};

Box BoxOf(TZelkOneShape& piece) {
  piece.ApproximateShape(4);
  const TRectDbl& b = piece.BoundBox();
  return {b.Left, b.Bottom, b.Right, b.Top};
}

// Every path of every piece is closed, every outer runs clockwise and
// every hole the other way.
void ExpectWellFormed(TZelkShapes& pieces) {
  for (int32_t s = 0; s < pieces.ShapeCount(); ++s) {
    TZelkOneCurve& c = pieces.GetShape(s).Curve();
    ASSERT_GT(c.PathCount(), 0) << s;
    for (int32_t p = 0; p < c.PathCount(); ++p) {
      TZelkOnePath& path = c.GetPath(p);
      EXPECT_TRUE(path.Closed()) << "piece " << s << " path " << p;
      EXPECT_EQ(path.Area() > 0, p == 0) << "piece " << s << " path " << p;
    }
  }
}

// Pieces sorted by their left edge, then bottom edge.
std::vector<Box> Boxes(TZelkShapes& pieces) {
  std::vector<Box> out;
  for (int32_t s = 0; s < pieces.ShapeCount(); ++s) out.push_back(BoxOf(pieces.GetShape(s)));
  std::sort(out.begin(), out.end(),
            [](const Box& a, const Box& b) { return a.left != b.left ? a.left < b.left : a.bottom < b.bottom; });
  return out;
}

void ExpectBox(const Box& b, double left, double bottom, double right, double top) {
  EXPECT_NEAR(b.left, left, 1e-6);
  EXPECT_NEAR(b.bottom, bottom, 1e-6);
  EXPECT_NEAR(b.right, right, 1e-6);
  EXPECT_NEAR(b.top, top, 1e-6);
}

TEST(SliceManualEngine, PiecesAreOuterContoursWithTheHolesInThem) {
  // A frame with an island in its hole, and a lone circle: three pieces,
  // narrowest contour first, holes turned counter-clockwise.
  TZelkShapes pieces;
  Organize(pieces, {Rect(0, 0, 100, 100), Rect(10, 10, 90, 90), Rect(40, 40, 60, 60)});
  Organize(pieces, {Circle(200, 50, 5)});
  ASSERT_EQ(pieces.ShapeCount(), 3);
  ExpectWellFormed(pieces);
  EXPECT_EQ(pieces.GetShape(0).Curve().PathCount(), 1);  // the island
  EXPECT_NEAR(Area(pieces.GetShape(0)), 400, 1e-9);
  ASSERT_EQ(pieces.GetShape(1).Curve().PathCount(), 2);  // the frame and its hole
  EXPECT_NEAR(Area(pieces.GetShape(1)), 10000 - 6400, 1e-9);
  TZelkOnePath& hole = pieces.GetShape(1).Curve().GetPath(1);
  for (int32_t k = 0; k < hole.SegmentCount(); ++k) EXPECT_EQ(hole.GetSegment(k).Tag(), -1);
  EXPECT_EQ(pieces.GetShape(1).Curve().GetPath(0).GetSegment(0).Tag(), 1);
  EXPECT_NEAR(Area(pieces.GetShape(2)), 25 * std::numbers::pi, 0.1);
}

TEST(SliceManualEngine, RotatingAPathStartsItAtThePoint) {
  TZelkOnePath square = Rect(0, 0, 10, 10);
  square.ReverseDirection();  // clockwise from (0, 0): up the left edge first
  const struct {
    double x, y;
    int32_t segments;
    TNodeSimple start;
  } cases[] = {
      {-1, 4, 5, {0, 4}},         // beside an edge: the edge is split there
      {0, 0, 4, {0, 0}},          // on the first node
      {10.5, 10.5, 4, {10, 10}},  // off a corner: the corner's node
  };
  for (const auto& c : cases) {
    std::unique_ptr<TZelkOnePath> r = RotatePathToPoint(square, c.x, c.y);
    EXPECT_EQ(r->SegmentCount(), c.segments) << c.x << "," << c.y;
    EXPECT_EQ(r->GetSegment(0).StartNode(), c.start) << c.x << "," << c.y;
    EXPECT_TRUE(r->Closed());
    EXPECT_NEAR(r->Area(), 100, 1e-9);
  }
  // From length 34 back round to length 4: 10 mm of path, ending on the
  // left edge at (0, 4).
  std::unique_ptr<TZelkOnePath> part = PathBetweenOffsets(square, 4, 34);
  EXPECT_NEAR(part->Length(), 10, 1e-9);
  EXPECT_EQ(part->GetSegment(0).StartNode(), (TNodeSimple{6, 0}));
  EXPECT_EQ(part->GetSegment(part->SegmentCount() - 1).EndNode(), (TNodeSimple{0, 4}));
}

TEST(SliceManualEngine, SegmentsChainEitherWayAndOpenChainsStay) {
  TZelkOneSegment a, b, c, d;
  a.MakeLine(0, 0, 10, 0);
  b.MakeLine(10, 10, 10, 0);  // runs the other way
  c.MakeLine(10, 10, 0, 0);
  d.MakeLine(50, 50, 60, 60);  // alone
  std::unique_ptr<TZelkOneShape> chained = ChainSegments({&a, &d, &c, &b});
  ASSERT_EQ(chained->Curve().PathCount(), 2);
  TZelkOnePath& triangle = chained->Curve().GetPath(0);
  EXPECT_EQ(triangle.SegmentCount(), 3);
  EXPECT_TRUE(triangle.Closed());
  EXPECT_NEAR(std::fabs(triangle.Area()), 50, 1e-9);
  EXPECT_FALSE(chained->Curve().GetPath(1).Closed());
}

TEST(SliceManualEngine, ALineAcrossARectangleMakesTwoRectangles) {
  TZelkShapes pieces;
  Organize(pieces, {Rect(0, 0, 40, 20)});
  std::string hint;
  ASSERT_TRUE(CutPiecesAlongLine(pieces, {20, -10}, {20, 30}, hint));
  EXPECT_EQ(hint, "");
  ASSERT_EQ(pieces.ShapeCount(), 2);
  ExpectWellFormed(pieces);
  const std::vector<Box> b = Boxes(pieces);
  ExpectBox(b[0], 0, 0, 20, 20);
  ExpectBox(b[1], 20, 0, 40, 20);
  EXPECT_NEAR(Area(pieces.GetShape(0)), 400, 1e-9);
  EXPECT_NEAR(Area(pieces.GetShape(1)), 400, 1e-9);
}

TEST(SliceManualEngine, ALineThroughTwoShapesCutsEachInTurn) {
  TZelkShapes pieces;
  Organize(pieces, {Rect(0, 0, 10, 10)});
  Organize(pieces, {Rect(20, 0, 30, 10)});
  std::string hint;
  ASSERT_TRUE(CutPiecesAlongLine(pieces, {-5, 4}, {35, 4}, hint));
  ASSERT_EQ(pieces.ShapeCount(), 4);
  ExpectWellFormed(pieces);
  const std::vector<Box> b = Boxes(pieces);
  ExpectBox(b[0], 0, 0, 10, 4);
  ExpectBox(b[1], 0, 4, 10, 10);
  ExpectBox(b[2], 20, 0, 30, 4);
  ExpectBox(b[3], 20, 4, 30, 10);
}

TEST(SliceManualEngine, ALineThroughARingOpensTheHoleThenSplitsTheRing) {
  TZelkShapes pieces;
  Organize(pieces, {Circle(0, 0, 20), Circle(0, 0, 10)});
  const double ring = Area(pieces.GetShape(0));
  std::string hint;
  ASSERT_TRUE(CutPiecesAlongLine(pieces, {-30, 1}, {30, 1}, hint));
  ASSERT_EQ(pieces.ShapeCount(), 2);
  ExpectWellFormed(pieces);
  for (int32_t s = 0; s < 2; ++s) EXPECT_EQ(pieces.GetShape(s).Curve().PathCount(), 1);
  // One half below the line, the other above it. The arcs are split on
  // the curve itself, where their flattening meets the line: within a few
  // micrometres.
  const std::vector<Box> b = Boxes(pieces);
  EXPECT_NEAR(Area(pieces.GetShape(0)) + Area(pieces.GetShape(1)), ring, 0.1);
  EXPECT_NEAR(std::min(b[0].top, b[1].top), 1, 0.005);
  EXPECT_NEAR(std::max(b[0].bottom, b[1].bottom), 1, 0.005);
}

TEST(SliceManualEngine, CutsThatCannotBeMadeSayWhyAndChangeNothing) {
  const struct {
    const char* what;
    TNodeSimple p1, p2;
  } cases[] = {
      {"ends inside", {20, -10}, {20, 10}},
      {"misses", {-10, 30}, {50, 30}},
      {"through a corner", {-10, -10}, {50, 50}},  // the corner counts twice, as two crossings in one place
  };
  for (const auto& c : cases) {
    TZelkShapes pieces;
    Organize(pieces, {Rect(0, 0, 40, 20)});
    std::string hint;
    EXPECT_FALSE(CutPiecesAlongLine(pieces, c.p1, c.p2, hint)) << c.what;
    EXPECT_EQ(hint, "Bad shapes or parameters! Can not process.") << c.what;
    ASSERT_EQ(pieces.ShapeCount(), 1) << c.what;
    EXPECT_NEAR(Area(pieces.GetShape(0)), 800, 1e-9) << c.what;
  }
}

TEST(SliceManualEngine, BandsLeaveAGapOrAnOverlapOfTwiceTheirHalfWidth) {
  const struct {
    double v;
    double leftRight, rightLeft, area;
  } cases[] = {{-2, 18, 22, 360}, {2, 22, 18, 440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    TZelkShapes pieces;
    Organize(pieces, {Rect(0, 0, 40, 20)});
    CutPiecesWithBand(pieces, {20, -10}, {20, 30}, c.v);
    ASSERT_EQ(pieces.ShapeCount(), 2);
    ExpectWellFormed(pieces);
    const std::vector<Box> b = Boxes(pieces);
    ExpectBox(b[0], 0, 0, c.leftRight, 20);
    ExpectBox(b[1], c.rightLeft, 0, 40, 20);
    EXPECT_NEAR(Area(pieces.GetShape(0)), c.area, 1e-6);
    EXPECT_NEAR(Area(pieces.GetShape(1)), c.area, 1e-6);
  }
}

TEST(SliceManualEngine, AnOverlappingBandFollowsTheArtworkAcrossIt) {
  // A circle cut by a band 4 mm wide through its centre: each half reaches
  // over the band along the circle, not along the band's straight edge.
  TZelkShapes pieces;
  Organize(pieces, {Circle(0, 0, 10)});
  const double whole = Area(pieces.GetShape(0));
  CutPiecesWithBand(pieces, {0, -20}, {0, 20}, 2);
  ASSERT_EQ(pieces.ShapeCount(), 2);
  ExpectWellFormed(pieces);
  // The band's edges meet the circle where its flattening does: within a
  // few micrometres of x = +-2.
  const std::vector<Box> b = Boxes(pieces);
  EXPECT_NEAR(b[0].left, -10, 1e-6);
  EXPECT_NEAR(b[0].right, 2, 0.005);
  EXPECT_NEAR(b[1].left, -2, 0.005);
  EXPECT_NEAR(b[1].right, 10, 1e-6);
  // Each half is the half circle and the strip of it 2 mm beyond the centre.
  const double strip = 2 * (2 * std::sqrt(96.0) + 100 * std::asin(0.2));  // the circle's area for |x| < 2, halved
  EXPECT_NEAR(Area(pieces.GetShape(0)), whole / 2 + strip / 2, 0.05);
  EXPECT_NEAR(Area(pieces.GetShape(1)), whole / 2 + strip / 2, 0.05);
}

TEST(SliceManualEngine, ABandEndingInsideCutsASlotAndOneWhollyInsideNothing) {
  TZelkShapes pieces;
  Organize(pieces, {Rect(0, 0, 40, 20)});
  CutPiecesWithBand(pieces, {20, -10}, {20, 10}, -2);
  ASSERT_EQ(pieces.ShapeCount(), 1);
  ExpectWellFormed(pieces);
  EXPECT_NEAR(Area(pieces.GetShape(0)), 800 - 4 * 10, 1e-6);
  ExpectBox(BoxOf(pieces.GetShape(0)), 0, 0, 40, 20);

  CutPiecesWithBand(pieces, {5, 15}, {35, 15}, -2);
  ASSERT_EQ(pieces.ShapeCount(), 1);
  EXPECT_NEAR(Area(pieces.GetShape(0)), 760, 1e-6);
}

}  // namespace
}  // namespace zelk
