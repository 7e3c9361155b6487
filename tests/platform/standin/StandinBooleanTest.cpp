// Lines and areas cut by shapes (the part outside, or inside, a cutter),
// and where a point lies against a sub-path.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

using Piece = std::pair<double, double>;  // from x (or y) to x (or y)
using Pieces = std::vector<Piece>;

class StandinBooleanTest : public ::testing::Test {
 protected:
  StandinBooleanTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  // A curve of closed squares, given as (left, bottom, size).
  HostShapeRef Squares(std::initializer_list<std::array<double, 3>> squares) {
    // Three segments and the closing make the four sides: (0, 10, 10) runs (0, 10), (10, 10), (10,
    // 20), (0, 20) and back.
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    for (const auto& [l, b, size] : squares) {
      const HostSubPathRef sp = HostCreateSubPath(c, l, b);
      HostAppendLineSegment(sp, l + size, b);
      HostAppendLineSegment(sp, l + size, b + size);
      HostAppendLineSegment(sp, l, b + size);
      HostSetSubPathClosed(sp, -1);
    }
    return HostCreateCurveShape(Layer(), c);
  }
  HostShapeRef Group(std::initializer_list<HostShapeRef> shapes) {
    const HostShapeRangeRef r = HostCreateShapeRange(app_);
    for (const auto& s : shapes) HostRangeAdd(r, s);
    return HostRangeGroup(r);
  }
  HostShapeRef HLine(double y, double x1, double x2) { return HostCreateLineSegment(Layer(), x1, y, x2, y); }

  // The pieces of a cut horizontal line at y: every node on y exactly.
  static Pieces HPieces(const HostShapeRef& result, double y) {
    Pieces out;
    // An empty handle gives no pieces, so it compares equal to an empty expectation.
    if (!result) return out;
    const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(result));
    for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
      const HostSubPathRef sp = HostSubPathsItem(sps, i);
      EXPECT_FALSE(HostSubPathClosed(sp));
      // Compared without a tolerance: a cut may compute a new x, but must not let y drift.
      EXPECT_EQ(HostNodeY(HostSubPathStartNode(sp)), y);
      EXPECT_EQ(HostNodeY(HostSubPathEndNode(sp)), y);
      // Start comes before end, so a piece also shows its direction; one running right to left has
      // the larger x first.
      out.emplace_back(HostNodeX(HostSubPathStartNode(sp)), HostNodeX(HostSubPathEndNode(sp)));
    }
    return out;
  }

  // Must stay declared before doc_: members are initialised in declaration order, and the document
  // is made from the application.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

// Each cutter is tried for the part outside and the part inside, which together must make up the
// whole line from -5 to 35.
TEST_F(StandinBooleanTest, ALineCutBySquaresRingsGroupsAndNothing) {
  struct Case {
    const char* what;
    bool inside;  // 77 (the part inside) or 76 (the part outside)
    Pieces want;
  };
  // Line y = 15 from x = -5 to 35 against each cutter.
  const auto cutters = [this](int which) -> HostShapeRef {
    // Built anew for each case, since the loop below deletes the cutter after use.
    switch (which) {
      case 0: return Squares({{0, 10, 10}});                          // a square over 0..10
      // Both squares are drawn the same way round, so the hole comes from their overlap within one
      // curve and not from opposite directions.
      case 1: return Squares({{0, 0, 30}, {10, 10, 10}});             // a ring, hole 10..20
      // As separate shapes in a group the same squares are united: the small one adds nothing, and
      // the line is inside from 0 to 30 without a gap.
      case 2: return Group({Squares({{0, 0, 30}}), Squares({{10, 10, 10}})});  // the ring's pieces
      case 3: return Group({Squares({{0, 10, 10}}), Squares({{20, 10, 10}})});  // two squares
      default: return Squares({{100, 100, 1}});                        // nothing on the line
    }
  };
  // The row index is the number passed to cutters, so rows and switch cases must keep the same
  // order. The first square spans x 0..10 and y 10..20, so the line at y = 15 is cut at 0 and 10,
  // leaving -5..0 and 10..35 outside.
  const Case cases[][2] = {
      {{"square", false, {{-5, 0}, {10, 35}}}, {"square", true, {{0, 10}}}},
      {{"ring whole", false, {{-5, 0}, {10, 20}, {30, 35}}}, {"ring whole", true, {{0, 10}, {20, 30}}}},
      {{"ring pieces", false, {{-5, 0}, {30, 35}}}, {"ring pieces", true, {{0, 30}}}},
      {{"two squares", false, {{-5, 0}, {10, 20}, {30, 35}}}, {"two squares", true, {{0, 10}, {20, 30}}}},
      {{"nothing", false, {{-5, 35}}}, {"nothing", true, {}}},
  };
  for (int which = 0; which < 5; ++which) {
    for (const Case& c : cases[which]) {
      SCOPED_TRACE(std::string(c.what) + (c.inside ? " inside" : " outside"));
      const HostShapeRef body = cutters(which);
      const HostShapeRef line = HLine(15, -5, 35);
      // The name is set on the line alone, so finding it on the result shows that the result takes
      // after the target and not the cutter.
      HostSetShapeName(line, "weedline");
      const HostShapeRef result =
          c.inside ? HostShapeBoolean77(body, line, -1, 0) : HostShapeBoolean76(body, line, -1, 0);
      EXPECT_EQ(HPieces(result, 15), c.want);
      EXPECT_EQ(static_cast<bool>(result), !c.want.empty());  // nothing left: an empty handle
      if (result) {
        EXPECT_EQ(HostGetShapeName(result), "weedline");
      }
      // A handle to a deleted shape throws on access, which is how these tests tell whether a
      // shape was kept. The flags -1, 0 keep the body and use up the line.
      EXPECT_THROW(HostShapeType(line), HostError);  // the line was not kept
      HostShapeType(body);                            // the body was
      HostDeleteShape(body);
      if (result) HostDeleteShape(result);
    }
  }
}

TEST_F(StandinBooleanTest, PiecesLieExactlyOnTheirLineInLineOrder) {
  const HostShapeRef body = Squares({{0, 0, 10}, {20, 0, 10}});
  // A vertical line keeps its x; a combined target of two lines gives its
  // pieces line by line, each in the line's own direction.
  const HostShapeRef vertical = HostCreateLineSegment(Layer(), 5.123456789, 20, 5.123456789, -7.1);
  // The line runs down from 20 to -7.1 through the square over y 0..10, so the parts outside are
  // 20 to 10 and 0 to -7.1. The original end points are compared exactly, the computed cut with
  // DOUBLE_EQ.
  const HostShapeRef v = HostShapeBoolean76(body, vertical, -1, -1);
  const HostSubPathsRef vs = HostCurveSubPaths(HostShapeCurve(v));
  ASSERT_EQ(HostSubPathsCount(vs), 2);
  for (int i = 1; i <= 2; ++i)
    for (const HostNodeRef& n : {HostSubPathStartNode(HostSubPathsItem(vs, i)), HostSubPathEndNode(HostSubPathsItem(vs, i))})
      EXPECT_EQ(HostNodeX(n), 5.123456789);
  EXPECT_EQ(HostNodeY(HostSubPathStartNode(HostSubPathsItem(vs, 1))), 20);
  EXPECT_DOUBLE_EQ(HostNodeY(HostSubPathEndNode(HostSubPathsItem(vs, 1))), 10);
  EXPECT_EQ(HostNodeY(HostSubPathEndNode(HostSubPathsItem(vs, 2))), -7.1);

  const HostShapeRangeRef lines = HostCreateShapeRange(app_);
  HostRangeAdd(lines, HLine(5, 35, -5));  // right to left
  HostRangeAdd(lines, HLine(2.5, -5, 35));
  const HostShapeRef both = HostShapeBoolean76(body, HostCombineRange(lines), -1, 0);
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(both));
  // Each line loses 0..10 and 20..30 and keeps three pieces. Items 1 to 3 are 35 to 30, 20 to 10
  // and 0 to -5 of the first line, so item 4 begins the second.
  ASSERT_EQ(HostSubPathsCount(sps), 6);
  EXPECT_EQ(HostNodeX(HostSubPathStartNode(HostSubPathsItem(sps, 1))), 35);
  EXPECT_EQ(HostNodeY(HostSubPathStartNode(HostSubPathsItem(sps, 4))), 2.5);
  EXPECT_EQ(HostNodeX(HostSubPathStartNode(HostSubPathsItem(sps, 4))), -5);

  // A slanted line's pieces stay on it.
  const HostShapeRef slant = HostCreateLineSegment(Layer(), -3, -1, 33, 11);
  const HostShapeRef cut = HostShapeBoolean77(body, slant, -1, -1);
  const HostSubPathsRef cs = HostCurveSubPaths(HostShapeCurve(cut));
  // The slant is y = x / 3, so it enters the first square at its corner (0, 0) and leaves the
  // second at its corner (30, 10). Touching corners must not add or lose a piece.
  ASSERT_EQ(HostSubPathsCount(cs), 2);
  for (int i = 1; i <= 2; ++i) {
    const HostNodeRef n = HostSubPathEndNode(HostSubPathsItem(cs, i));
    EXPECT_NEAR(HostNodeY(n), -1 + (HostNodeX(n) + 3) / 3, 1e-12);
  }
}

TEST_F(StandinBooleanTest, AreasAndKeepFlags) {
  const HostShapeRef body = Squares({{5, 5, 10}});
  const HostShapeRef target = Squares({{0, 0, 10}});
  HostSetOutlineWidth(HostShapeOutline(target), 0.7);
  HostSetShapeName(target, "target");
  // The square less the body: an L of area 75, with the target's outline
  // and name, where the target lay.
  const HostShapeRef less = HostShapeBoolean76(body, target, 0, -1);
  // The flags 0, -1 are the reverse of the earlier cases: the body is used up and the target
  // stays.
  EXPECT_THROW(HostShapeType(body), HostError);
  EXPECT_EQ(HostShapeType(target), HostShapeKind::Curve);
  ASSERT_TRUE(less);
  EXPECT_DOUBLE_EQ(HostOutlineWidth(HostShapeOutline(less)), 0.7);
  EXPECT_EQ(HostGetShapeName(less), "target");
  const auto shapes = doc_->TopLevelShapes();
  // Only the kept target and the new shape remain, with the result listed after the target.
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[1], StandinShapeOf(less));
  const HostSubPathRef l = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(less)), 1);
  EXPECT_TRUE(HostSubPathClosed(l));
  // The corners are (0, 0), (10, 0), (10, 5), (5, 5), (5, 10) and (0, 10); a seventh segment would
  // mean a side was split.
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(l)), 6);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(less), 10);

  // A new body is needed because the first boolean deleted the old one. The squares share 5..10
  // both ways, hence left 5 and width 5, and with both flags 0 neither input survives.
  const HostShapeRef inside = HostShapeBoolean77(Squares({{5, 5, 10}}), target, 0, 0);
  ASSERT_TRUE(inside);
  EXPECT_DOUBLE_EQ(HostBoxLeft(inside), 5);
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(inside), 5);
  EXPECT_THROW(HostShapeType(target), HostError);
  // A shape cannot cut itself, even when both flags ask to keep it.
  EXPECT_THROW(HostShapeBoolean76(inside, inside, -1, -1), HostError);
  // One undo takes back a boolean with its deletions.
  HostUndo(doc_, 1);
  // The refused call above must leave no undo step, or this single undo would not reach the
  // boolean that deleted the target.
  EXPECT_EQ(HostShapeType(target), HostShapeKind::Curve);
}

TEST_F(StandinBooleanTest, WhereAPointLiesAgainstASubPath) {
  const HostShapeRef square = Squares({{0, 0, 10}});
  const HostSubPathRef sq = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(square)), 1);
  const HostShapeRef line = HLine(0.1, 0, 10);
  const HostSubPathRef ln = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1);
  struct Case {
    // Points at the handles sq and ln above, which outlive the table.
    const HostSubPathRef* sp;
    double x, y, tol;
    int want;
  };
  // With a tolerance of 1 the point (5, -0.5) counts as on the edge, although it lies 0.5 outside
  // the square. The line ends at x = 10 and is not extended, so (11, 0.1) is outside despite
  // having the right y.
  const Case cases[] = {
      {&sq, 5, 5, 1e-20, HostPointPosition::Inside},   {&sq, 5, 0, 1e-20, HostPointPosition::On},
      {&sq, 0, 0, 1e-20, HostPointPosition::On},       {&sq, 15, 5, 1e-20, HostPointPosition::Outside},
      {&sq, 5, -0.5, 1, HostPointPosition::On},        {&ln, 3.3, 0.1, 1e-20, HostPointPosition::On},
      {&ln, 3.3, 0.2, 1e-20, HostPointPosition::Outside}, {&ln, 11, 0.1, 1e-20, HostPointPosition::Outside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HostSubPathPointPosition(*c.sp, c.x, c.y, c.tol), c.want) << c.x << " " << c.y;
  // A negative tolerance is refused, even for a corner point that would otherwise be on the
  // outline.
  EXPECT_THROW(HostSubPathPointPosition(sq, 0, 0, -1), HostError);
}

}  // namespace
}  // namespace zelk
