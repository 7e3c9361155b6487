// The host's effects and the operations on areas and stacking that they
// build on: contours and extrusions, live and separated; welds, trims and
// the overlap test on shapes, groups and nested areas, skews, putting a
// shape behind another and taking it out of the selection.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

// The area a curve of straight closed sub-paths fills, with holes running
// the other way round (as areas come back from the host).
double NetArea(const HostShapeRef& shape) {
  // Shoelace sum: twice the signed area is the sum of ax * by - bx * ay over the segments, so a
  // counter-clockwise ring adds its area and a clockwise one takes it away. For the square 0..10
  // the right and top edges give 100 each and the other two 0, which halves to 100. The chords
  // stand in for the segments, so a bent segment would be measured wrongly.
  double area = 0;
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(shape));
  for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
    const HostSubPathRef sp = HostSubPathsItem(sps, i);
    const HostSegmentsRef segs = HostSubPathSegments(sp);
    for (int k = 1; k <= HostSegmentsCount(segs); ++k) {
      const HostSegmentRef s = HostSegmentsItem(segs, k);
      const HostNodeRef a = HostSegmentStartNode(s), b = HostSegmentEndNode(s);
      area += HostNodeX(a) * HostNodeY(b) - HostNodeX(b) * HostNodeY(a);
    }
  }
  return area / 2;
}

// The distance from p to the nearest point of the box's outline.
double DistanceToBox(double x, double y, double left, double bottom, double right, double top) {
  // dx and dy are how far the point lies beyond the box on each axis, 0 while it is between the
  // two sides. For the box 0, 0, 100, 50 the point (-6, -8) gives 6 and 8, a distance of 10 to the
  // corner.
  const double dx = std::max({left - x, 0.0, x - right}), dy = std::max({bottom - y, 0.0, y - top});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  // Inside or on the box both are 0, so the nearest of the four sides decides.
  return std::min({x - left, right - x, y - bottom, top - y});
}

int SubPaths(const HostShapeRef& shape) { return HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))); }

// Gives every test its own application with one new document. The helpers build shapes through the
// host's functions, as the effects would meet them, while Stack reads the document directly.
class StandinEffectsTest : public ::testing::Test {
 protected:
  StandinEffectsTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  HostShapeRef Square(double left, double bottom, double size, const char* name = "") {
    // The host takes left, top, right, bottom with Y upwards, hence bottom + size in second place:
    // Square(5, 5, 10) spans 5 to 15 both ways.
    const HostShapeRef s = HostCreateRectangle(Layer(), left, bottom + size, left + size, bottom);
    HostSetShapeName(s, name);
    return s;
  }
  HostShapeRef Group(std::initializer_list<HostShapeRef> shapes) {
    const HostShapeRangeRef r = HostCreateShapeRange(app_);
    for (const auto& s : shapes) HostRangeAdd(r, s);
    return HostRangeGroup(r);
  }
  // Names run from the back of the stack to the front. Shapes without a name show as empty
  // strings, which is how contour groups and curves appear in the expectations.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& s : doc_->TopLevelShapes()) names.push_back(s->Name());
    return names;
  }

  // The first point of a list starts its sub-path and the rest append lines, so no list may be
  // empty. Closing supplies the last edge, so the starting point is not repeated; one flag serves
  // all the sub-paths.
  HostShapeRef Curve(std::initializer_list<std::initializer_list<std::array<double, 2>>> subPaths, bool closed) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    for (const auto& points : subPaths) {
      const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
      for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
      if (closed) HostSetSubPathClosed(sp, -1);
    }
    return HostCreateCurveShape(Layer(), c);
  }
  HostColorRef Rgb(int r, int g, int b) const { return HostCreateRGBColor(app_, r, g, b); }
  // Fixes the colours so that tests can recognise them: the red comes back as the steps' outline
  // colour, and the blue of 200 as the fill of the outermost step.
  HostEffectRef Contour(const HostShapeRef& shape, int direction, double offset, int steps, int end, int corner) {
    return HostCreateContour(shape, direction, offset, steps, 0, Rgb(255, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 200), 0, 0,
                             end, corner, 0.0);
  }

  // Must stay declared before doc_: members are initialised in the order of declaration, and doc_
  // is made by calling app_.
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinEffectsTest, ContourStepsAreTheAreaOffsetByEachCornerKind) {
  struct Case {
    const char* what;
    int shape;  // 0 the rectangle 100 x 50, 1 a ring (100 square, hole 40), 2 a line, 3 an L of lines
    // Direction 1 goes outwards and 0 inwards. End 0, 1, 2 is butt, round, square and matters for
    // open lines; corner 0, 2, 4 is bevel, round, mitre.
    int direction, steps, end, corner;
    double offset;
    int made;      // steps that came out
    double area;   // of the outermost step made
    int subPaths;  // of that step
  };
  const double pi = std::numbers::pi;
  // Going 10 out, a 100 x 50 rectangle gains 300 * 10 along its sides, and at its four corners 4 *
  // 50 bevelled, 100 pi rounded or 400 mitred. Inwards by tens it leaves 80 x 30, then 60 x 10,
  // then nothing: two steps of ten. The ring's band is 30 wide and shrinks from both edges, so it
  // is used up at 15 and 14 steps of 1 come out.
  const Case cases[] = {
      {"rectangle out, bevel", 0, 1, 1, 0, 0, 10, 1, 5000 + 3000 + 200, 1},
      {"rectangle out, round", 0, 1, 1, 1, 2, 10, 1, 5000 + 3000 + 100 * pi, 1},
      {"rectangle out, mitre", 0, 1, 1, 2, 4, 10, 1, 120 * 70, 1},
      {"rectangle in, round", 0, 0, 1, 1, 2, 10, 1, 80 * 30, 1},
      {"rectangle out, 10 steps", 0, 1, 10, 2, 4, 1, 10, 120 * 70, 1},
      {"rectangle in, vanishing", 0, 0, 10, 2, 4, 10, 2, 80 * 30, 1},
      {"ring out", 1, 1, 1, 2, 4, 10, 1, 120 * 120 - 20 * 20, 2},
      {"ring in, 100 steps", 1, 0, 100, 2, 4, 1, 14, 98 * 98 - 42 * 42, 2},
      {"line, butt", 2, 1, 1, 0, 4, 5, 1, 1000, 1},
      {"line, round", 2, 1, 1, 1, 4, 5, 1, 1000 + 25 * pi, 1},
      {"line, square", 2, 1, 1, 2, 4, 5, 1, 1100, 1},
      {"line inwards", 2, 0, 1, 2, 4, 5, 0, 0, 0},
      {"L, bevel", 3, 1, 1, 0, 0, 5, 1, 1487.5, 1},
      {"L, round", 3, 1, 1, 0, 2, 5, 1, 1475 + 25 * pi / 4, 1},
      {"L, mitre", 3, 1, 1, 0, 4, 5, 1, 1500, 1},
      {"wider than the shape", 0, 0, 1, 2, 4, 25, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostShapeRef shape;
    switch (c.shape) {
      case 0: shape = HostCreateRectangle(Layer(), 0, 50, 100, 0); break;
      case 1:
        // Both squares run counter-clockwise here, so NetArea of this input would add the hole.
        // The expected areas therefore also require that the contour hands its hole back running
        // the other way.
        shape = Curve({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}}, true);
        break;
      // The line has no area of its own: 5 to either side make 100 * 10 = 1000, round ends add two
      // half circles, 25 pi together, and square ends add 2 * 5 * 10.
      case 2: shape = HostCreateLineSegment(Layer(), 0, 0, 100, 0); break;
      // The arms cover 1000 + 500 less the 5 x 5 square they share inside the bend, 1475. The
      // outside of the bend then adds 12.5 bevelled, 25 pi / 4 rounded or 25 mitred.
      default: shape = Curve({{{0, 0}, {100, 0}, {100, 50}}}, false); break;
    }
    // Read after the shape is made, so that the difference below counts the contour alone.
    const int steps = doc_->UndoSteps();
    const HostEffectRef effect = Contour(shape, c.direction, c.offset, c.steps, c.end, c.corner);
    const HostShapeRef live = HostContourValue16(effect);
    // An offset that leaves no area still returns an effect, but one without a live group.
    // Separating it gives an empty range instead of an error, and no undo step is recorded.
    if (c.made == 0) {
      EXPECT_FALSE(live);
      EXPECT_EQ(HostRangeCount(HostSeparateEffect(effect)), 0);
      EXPECT_EQ(doc_->UndoSteps(), steps);  // nothing changed
      HostDeleteShape(shape);
      continue;
    }
    ASSERT_TRUE(live);
    // However many steps the contour has, a single undo removes it.
    EXPECT_EQ(doc_->UndoSteps(), steps + 1);
    const HostShapesRef made = HostShapeShapes(live);
    ASSERT_EQ(HostShapesCount(made), c.made);
    // The outermost step lies at the back.
    const HostShapeRef outer = HostShapesItem(made, 1);
    // Arcs lie within a micrometre of the circle.
    const bool arcs = c.corner == 2 || (c.end == 1 && c.shape >= 2);
    // Chords up to 0.001 inside arcs of radius 10, about 63 long in all, lose roughly 63 * 0.001 *
    // 2 / 3 = 0.04, hence the 0.05. Results with straight edges are held to rounding error.
    EXPECT_NEAR(NetArea(outer), c.area, arcs ? 0.05 : 1e-6);
    EXPECT_EQ(SubPaths(outer), c.subPaths);
    HostDeleteShape(live);
    HostDeleteShape(shape);
  }
}

TEST_F(StandinEffectsTest, AContourOfAContourRoundsOnlyWhatTheOffsetsRound) {
  // 5 out rounds the corners, 10 in makes them sharp again, 5 out rounds
  // them with a radius of 5: 100 x 50 less four corners of (4 - pi) 25 / 4.
  HostShapeRef s = HostCreateRectangle(Layer(), 0, 50, 100, 0);
  // Item 1 of the separated parts is the new curve and feeds the next pass. The sizes go from 100
  // x 50 to 110 x 60 with corners of radius 5, to 90 x 40 with sharp corners, and back to 100 x 50
  // with rounded ones.
  for (const auto& [direction, offset] : {std::pair{1, 5.0}, std::pair{0, 10.0}, std::pair{1, 5.0}})
    s = HostRangeItem(HostSeparateEffect(Contour(s, direction, offset, 1, 1, 2)), 1);
  EXPECT_NEAR(NetArea(s), 5000 - (4 - std::numbers::pi) * 25, 0.03);  // arcs as chords within 1 um
  EXPECT_NEAR(HostGetSizeWidth(s), 100, 1e-6);
  EXPECT_NEAR(HostGetSizeHeight(s), 50, 1e-6);
}

TEST_F(StandinEffectsTest, RoundContoursKeepTheirDistanceToAMicrometre) {
  const HostShapeRef r = HostCreateRectangle(Layer(), 0, 50, 100, 0);
  const HostShapeRef step = HostShapesItem(HostShapeShapes(HostContourValue16(Contour(r, 1, 10, 1, 1, 2))), 1);
  const HostSubPathRef sp = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(step)), 1);
  const HostSegmentsRef segs = HostSubPathSegments(sp);
  // Guards the loop against passing on a coarse shape: chords within 0.001 of a circle of radius
  // 10 need about 220 pieces for the full turn, while bevelled corners would give just 8 segments.
  ASSERT_GT(HostSegmentsCount(segs), 100);
  for (int i = 1; i <= HostSegmentsCount(segs); ++i) {
    const HostSegmentRef s = HostSegmentsItem(segs, i);
    const double ax = HostNodeX(HostSegmentStartNode(s)), ay = HostNodeY(HostSegmentStartNode(s));
    const double bx = HostNodeX(HostSegmentEndNode(s)), by = HostNodeY(HostSegmentEndNode(s));
    EXPECT_NEAR(DistanceToBox(ax, ay, 0, 0, 100, 50), 10, 1e-6);
    // A chord is farthest from its arc at its middle, so the ends must lie on the exact distance
    // and the middle may fall short by the micrometre.
    EXPECT_NEAR(DistanceToBox((ax + bx) / 2, (ay + by) / 2, 0, 0, 100, 50), 10, 1e-3 + 1e-6);
  }
}

TEST_F(StandinEffectsTest, ALiveContourStaysLinkedUntilSeparated) {
  const HostShapeRef below = HostCreateRectangle(Layer(), 0, 1, 1, 0);
  HostSetShapeName(below, "below");
  const HostShapeRef r = HostCreateRectangle(Layer(), 0, 50, 100, 0);
  HostSetShapeName(r, "control");
  // Set before the contour is made. The steps must show this width although Contour is not given
  // one, so it has to come from the control.
  HostSetOutlineWidth(HostShapeOutline(r), 0.5);
  const HostEffectRef effect = Contour(r, 1, 2, 3, 2, 4);
  const HostShapeRef group = HostContourValue16(effect);
  ASSERT_TRUE(group);
  // Behind the control, linked to it, in the outline colour, fills blended.
  EXPECT_EQ(Stack(), (std::vector<std::string>{"below", "", "control"}));
  // HostShapeObject78 leads from the control to its effects, and HostShapeValue101 leads back from
  // the group, or from a step in it, to the control. Both directions are checked because
  // separating has to clear both.
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 1);
  EXPECT_EQ(HostShapeValue101(group), r);
  const HostShapesRef steps = HostShapeShapes(group);
  ASSERT_EQ(HostShapesCount(steps), 3);
  for (int i = 1; i <= 3; ++i) {
    const HostShapeRef s = HostShapesItem(steps, i);
    EXPECT_EQ(HostShapeValue101(s), r);
    EXPECT_EQ(HostColorRed(HostOutlineColor(HostShapeOutline(s))), 255);
    EXPECT_EQ(HostOutlineWidth(HostShapeOutline(s)), 0.5);
    // Item 1 is the outermost of the three steps: the widths are 112, 108 and 104, each offset of
    // 2 counting on both sides.
    EXPECT_NEAR(HostGetSizeWidth(s), 100 + 2 * 2 * (4 - i), 1e-9);  // outermost first
    EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(s))), (std::vector<int>{200, 100, 0}[i - 1]));
  }
  const HostShapeRangeRef range = HostEffectRange(effect);
  ASSERT_EQ(HostRangeCount(range), 2);
  EXPECT_EQ(HostRangeItem(range, 1), r);
  EXPECT_EQ(HostRangeItem(range, 2), group);

  // Separated: plain shapes; three steps stay a group, innermost last.
  const HostShapeRangeRef parts = HostSeparateEffect(effect);
  // The order is the reverse of HostEffectRange, which puts the control first: here the contour
  // leads and the control follows. Other tests rely on this when they take item 1.
  ASSERT_EQ(HostRangeCount(parts), 2);
  EXPECT_EQ(HostRangeItem(parts, 1), group);
  EXPECT_EQ(HostRangeItem(parts, 2), r);
  EXPECT_FALSE(HostShapeValue101(HostShapesItem(steps, 3)));
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 0);
  EXPECT_FALSE(HostContourValue16(effect));
  // A second separation is an error, unlike separating a contour that made no steps, which gives
  // an empty range.
  EXPECT_THROW(HostSeparateEffect(effect), HostError);
  // Without bounds the sub-range holds just the first item here, so the control drops out and the
  // contour remains.
  const HostShapeRangeRef contour = HostRangeSubRange(parts);
  ASSERT_EQ(HostRangeCount(contour), 1);
  EXPECT_EQ(HostRangeItem(contour, 1), group);

  // Undo takes the separation back, then the contour.
  HostUndo(doc_, 1);
  // The handles taken before the separation work again after the undo: the same effect finds the
  // same group.
  EXPECT_EQ(HostContourValue16(effect), group);
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 1);
  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"below", "control"}));
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 0);
}

TEST_F(StandinEffectsTest, OneSeparatedStepIsOneCurveInTheGroupsPlace) {
  // A group's members count united; the ring of a letter with a hole
  // keeps both its sub-paths.
  const HostShapeRef a =
      Curve({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}}, true);
  const HostShapeRef b = HostCreateRectangle(Layer(), 90, 50, 150, 0);
  const HostShapeRef g = Group({a, b});
  HostSetShapeName(g, "g");
  const HostShapeRangeRef parts = HostSeparateEffect(Contour(g, 1, 1, 1, 2, 4));
  ASSERT_EQ(HostRangeCount(parts), 2);
  const HostShapeRef ring = HostRangeItem(parts, 1);
  EXPECT_EQ(HostShapeType(ring), HostShapeKind::Curve);
  EXPECT_EQ(SubPaths(ring), 2);
  // The union is 150 x 50 with 100 x 50 on top of it. Offset by 1 that makes 152 x 52 and 102 x
  // 50, the join between them having moved up by 1, while the hole shrinks from 40 to 38.
  EXPECT_NEAR(NetArea(ring), 152 * 52 + 102 * 50 - 38 * 38, 1e-6);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"", "g"}));
  EXPECT_FALSE(HostShapeValue101(ring));
}

TEST_F(StandinEffectsTest, ExtrusionsLieBehindTheShapeTowardsTheVanishingPoint) {
  struct Case {
    // Kind 0 shrinks the back face towards the vanishing point and kind 4 moves it without
    // changing its size. Depth is a percentage of the way.
    int kind;
    double depth;
    // At depth 50, kind 0 brings each corner halfway to (110, 5): x 0 and 20 become 55 and 65, y 0
    // and 10 become 2.5 and 7.5. Kind 4 shifts the whole face by half of 100, to 50 and 70.
    double backLeft, backBottom, backRight, backTop;
    // For kind 0 the hull is the 20 x 10 front plus a trapezoid 45 long whose ends are 10 and 5
    // high, 537.5 together. For kind 4 it is a plain rectangle, 70 x 10 or 120 x 10.
    double side;  // the side surface of a convex shape fills the hull of both faces
  };
  // A 20 x 10 rectangle from (0, 0); the vanishing point 100 right of its
  // centre, at (110, 5).
  for (const Case& c : {Case{0, 50, 55, 2.5, 65, 7.5, 200 + 45 * 15 / 2.0}, Case{4, 50, 50, 0, 70, 10, 700},
                        Case{4, 100, 100, 0, 120, 10, 1200}}) {
    // Packs both values into one number for the failure message: kind 4 at depth 100 reads 4100.
    SCOPED_TRACE(c.kind * 1000 + c.depth);
    const HostShapeRef r = HostCreateRectangle(Layer(), 0, 10, 20, 0);
    HostSetUniformFill(HostShapeFill(r), Rgb(0, 128, 0));
    // The 100, 0 places the vanishing point relative to the shape's centre, not on the page.
    const HostEffectRef effect =
        HostCreateExtrude(r, c.kind, 0, 100, 0, c.depth, 0, nullptr, nullptr, 0.0, 45.0, nullptr, 0);
    const HostShapeRangeRef range = HostEffectRange(effect);
    ASSERT_EQ(HostRangeCount(range), 2);
    EXPECT_EQ(HostRangeItem(range, 1), r);
    const HostShapeRef group = HostRangeItem(range, 2);
    EXPECT_EQ(HostShapeValue101(group), r);
    const HostShapesRef parts = HostShapeShapes(group);
    ASSERT_EQ(HostShapesCount(parts), 2);
    const HostShapeRef back = HostShapesItem(parts, 1), side = HostShapesItem(parts, 2);
    EXPECT_NEAR(HostBoxLeft(back), c.backLeft, 1e-9);
    EXPECT_NEAR(HostBoxBottom(back), c.backBottom, 1e-9);
    EXPECT_NEAR(HostBoxRight(back), c.backRight, 1e-9);
    EXPECT_NEAR(HostBoxTop(back), c.backTop, 1e-9);
    EXPECT_NEAR(HostBoxLeft(side), 0, 1e-9);
    EXPECT_NEAR(HostBoxRight(side), c.backRight, 1e-9);
    EXPECT_EQ(HostColorGreen(HostFillColor(HostShapeFill(side))), 128);
    EXPECT_NEAR(NetArea(side), c.side, 1e-6);
    // Welded, the faces make one shape, which leaves the effect.
    const HostShapeRef welded = HostShapeBoolean75(back, side, 0, 0);
    EXPECT_FALSE(HostShapeValue101(welded));
    // With both faces used up by the weld, the control has no effect left either.
    EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 0);
    HostDeleteShape(group);
    HostDeleteShape(r);
  }
}

TEST_F(StandinEffectsTest, TheBackFaceOfAnExtrudedRingKeepsItsHole) {
  // A ring, 100 square with a hole of 40, moved a tenth of the way to a
  // point 100 right of its centre: a face as large as the ring, and the
  // inner edges' sweep inside the hole.
  const HostShapeRef ring =
      Curve({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}}, true);
  const HostEffectRef effect = HostCreateExtrude(ring, 4, 0, 100, 0, 10);
  const HostShapesRef parts = HostShapeShapes(HostRangeItem(HostEffectRange(effect), 2));
  ASSERT_EQ(HostShapesCount(parts), 2);
  const HostShapeRef back = HostShapesItem(parts, 1), side = HostShapesItem(parts, 2);
  EXPECT_EQ(SubPaths(back), 2);
  EXPECT_NEAR(NetArea(back), 100 * 100 - 40 * 40, 1e-6);
  EXPECT_NEAR(HostBoxLeft(back), 10, 1e-9);
  // Only the upright edges sweep an area when the move is sideways: two of 100 and two of 40, each
  // by 10. The level edges slide along themselves, and the four strips do not meet, so 2800 is a
  // plain sum.
  EXPECT_NEAR(NetArea(side), 2 * 100 * 10 + 2 * 40 * 10, 1e-6);
}

TEST_F(StandinEffectsTest, EffectsRefuseWhatTheyCannotMake) {
  const HostShapeRef r = HostCreateRectangle(Layer(), 0, 10, 20, 0);
  // One argument is wrong in each call: the direction, an offset of 0, no steps, and a corner code
  // between the known ones.
  EXPECT_THROW(Contour(r, 2, 1, 1, 2, 4), HostError);
  EXPECT_THROW(Contour(r, 1, 0, 1, 2, 4), HostError);
  EXPECT_THROW(Contour(r, 1, 1, 0, 2, 4), HostError);
  EXPECT_THROW(Contour(r, 1, 1, 1, 2, 3), HostError);
  // Refused here are kind 1, a depth above 100 percent, and a value other than 0 in the argument
  // after the kind.
  EXPECT_THROW(HostCreateExtrude(r, 1, 0, 0, 0, 10), HostError);
  EXPECT_THROW(HostCreateExtrude(r, 0, 0, 0, 0, 101), HostError);
  EXPECT_THROW(HostCreateExtrude(r, 0, 1, 0, 0, 10), HostError);
  // A refused call must not leave a half-made effect on the shape.
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(r)), 0);
}

TEST_F(StandinEffectsTest, WeldTrimAndOverlapOfTouchingNestedDisjointAndGroupedAreas) {
  // The shape is the square 0..10; the target varies.
  struct Case {
    const char* what;
    double weld, trim;         // areas (trim: the target less the shape; 0: nothing left)
    int weldPaths, trimPaths;  // sub-paths of the results
    bool overlap;
  };
  // For the overlapping squares the weld is 100 + 100 - 25 and the trim 100 - 25. Sharing an edge
  // joins two squares into one sub-path without counting as overlap; sharing just a corner leaves
  // two. Trimming the larger square around the shape cuts a hole, hence two sub-paths.
  const Case cases[] = {
      {"overlapping", 175, 75, 1, 1, true},   {"touching", 200, 100, 1, 1, false}, {"inside it", 100, 0, 1, 0, true},
      {"around it", 400, 300, 1, 2, true},    {"apart", 200, 100, 2, 1, false},    {"a group", 275, 175, 2, 2, true},
      {"corner only", 200, 100, 2, 1, false},
  };
  // The numbers follow the order of the cases above, with the corner case as the default. A new
  // target is built for every round because the operations replace it.
  const auto target = [this](int which) -> HostShapeRef {
    switch (which) {
      case 0: return Square(5, 5, 10, "t");
      case 1: return Square(10, 0, 10, "t");
      case 2: return Square(2, 2, 6, "t");
      case 3: return Square(-5, -5, 20, "t");
      case 4: return Square(20, 0, 10, "t");
      case 5: {
        const HostShapeRef g = Group({Square(5, 5, 10, "t1"), Square(20, 0, 10, "t2")});
        HostSetShapeName(g, "t");
        return g;
      }
      default: return Square(10, 10, 10, "t");
    }
  };
  for (int i = 0; i < 7; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    for (bool weld : {true, false}) {
      // This one and the one above bracket the target in the stack, far from the areas under test,
      // so that a result landing in the wrong place shows.
      const HostShapeRef below = Square(100, 100, 1, "below");
      const HostShapeRef t = target(i);
      HostSetUniformFill(HostShapeFill(t), HostCreateRGBColor(app_, 0, 0, 255));
      const HostShapeRef above = Square(100, 100, 1, "above");
      const HostShapeRef shape = Square(0, 0, 10, "s");
      EXPECT_EQ(HostShapeOp52(shape, t), c.overlap);
      EXPECT_EQ(HostShapeOp52(t, shape), c.overlap);
      // The third argument decides whether the first shape is kept: 0 lets the weld consume it, -1
      // makes the trim leave it.
      const HostShapeRef r = weld ? HostShapeBoolean75(shape, t, 0, 0) : HostShapeBoolean76(shape, t, -1, 0);
      const double want = weld ? c.weld : c.trim;
      if (want == 0) {
        // A target wholly covered by the shape is trimmed to nothing, which comes back as an empty
        // reference and not as an empty curve.
        EXPECT_FALSE(r);
      } else {
        ASSERT_TRUE(r);
        // A trimmed group is a group of its members each trimmed alone.
        const HostShapeRangeRef pieces = HostShapeAllShapes(r);
        EXPECT_EQ(HostShapeType(r), !weld && i == 5 ? HostShapeKind::Group : HostShapeKind::Curve);
        double area = 0;
        int paths = 0;
        for (int k = 1; k <= HostRangeCount(pieces); ++k) {
          area += NetArea(HostRangeItem(pieces, k));
          paths += SubPaths(HostRangeItem(pieces, k));
        }
        EXPECT_NEAR(area, want, 1e-9);
        EXPECT_EQ(paths, weld ? c.weldPaths : c.trimPaths);
        // In the target's style, name and place.
        EXPECT_EQ(HostGetShapeName(r), "t");
        EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(r))), 255);
        const std::vector<std::string> weldStack{"below", "t", "above"}, trimStack{"below", "t", "above", "s"};
        EXPECT_EQ(Stack(), weld ? weldStack : trimStack);
      }
      EXPECT_EQ(StandinShapeOf(shape)->IsLive(), !weld);  // the trim kept the shape
      // Clears the page so that the next round's stack holds its own shapes alone.
      for (const auto& s : doc_->TopLevelShapes()) s->Delete();
    }
  }
}

TEST_F(StandinEffectsTest, SkewsSlantAboutTheReferencePoint) {
  for (const auto& [code, left, right] :
       {std::array<double, 3>{HostRefPoint::BottomLeft, -10, 20}, std::array<double, 3>{HostRefPoint::Center, -5, 25},
        std::array<double, 3>{HostRefPoint::TopLeft, 0, 30}}) {
    SCOPED_TRACE(code);
    // The code travels in an array of doubles beside the two expected edges, hence the cast back.
    HostSetReferencePoint(doc_, static_cast<int>(code));
    const HostShapeRef r = HostCreateRectangle(Layer(), 0, 10, 20, 0);
    // At 45 degrees a point moves sideways by its height above the reference point. From the
    // bottom the top edge goes 10 left, giving -10 to 20; from the centre the edges go 5 either
    // way; from the top the bottom edge goes 10 right, giving 0 to 30.
    HostShapeOp33(r, 45, 0);  // x' = x - (y - y_ref)
    EXPECT_NEAR(HostBoxLeft(r), left, 1e-12);
    EXPECT_NEAR(HostBoxRight(r), right, 1e-12);
    EXPECT_EQ(HostBoxBottom(r), 0);
    EXPECT_EQ(HostBoxTop(r), 10);
    HostDeleteShape(r);
  }
  // A negative angle slants the other way; curves slant node by node.
  HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
  const HostShapeRef line = HostCreateLineSegment(Layer(), 0, 0, 0, 10);
  HostShapeOp33(line, -40.51, 0);
  EXPECT_NEAR(HostNodeX(HostSubPathEndNode(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(line)), 1))),
              10 * std::tan(40.51 * std::numbers::pi / 180), 1e-12);
  // A slant along the other axis is refused, and so is 90 degrees, whose tangent has no finite
  // value.
  EXPECT_THROW(HostShapeOp33(line, 10, 5), HostError);
  EXPECT_THROW(HostShapeOp33(line, 90, 0), HostError);
}

TEST_F(StandinEffectsTest, PlaceBehindPutsTheShapeDirectlyBehindInTheOthersContainer) {
  const HostShapeRef a = Square(0, 0, 1, "a"), b = Square(2, 0, 1, "b");
  const HostShapeRef g = Group({Square(4, 0, 1, "m1"), Square(6, 0, 1, "m2")});
  HostSetShapeName(g, "g");
  const HostShapeRef c = Square(8, 0, 1, "c");
  // Bundles the three moves so that the one undo at the end takes them all back.
  HostBeginCommandGroup(doc_, "behind");
  HostPlaceBehind(c, a);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"c", "a", "b", "g"}));
  // The container follows the other shape: b leaves the layer and becomes a member of g, between
  // m1 and m2.
  HostPlaceBehind(b, HostShapesItem(HostShapeShapes(g), 2));  // into the group, below m2
  const HostShapesRef members = HostShapeShapes(g);
  ASSERT_EQ(HostShapesCount(members), 3);
  EXPECT_EQ(HostGetShapeName(HostShapesItem(members, 2)), "b");
  HostPlaceBehind(b, c);  // out of the group again
  EXPECT_EQ(Stack(), (std::vector<std::string>{"b", "c", "a", "g"}));
  HostEndCommandGroup(doc_);
  EXPECT_THROW(HostPlaceBehind(a, a), HostError);
  // A group cannot go behind its own member, since it would have to lie inside itself.
  EXPECT_THROW(HostPlaceBehind(g, HostShapesItem(HostShapeShapes(g), 1)), HostError);
  // Undoing one step reaches the whole bundle, which also shows that the two refused calls
  // recorded nothing.
  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"a", "b", "g", "c"}));
  EXPECT_EQ(HostShapesCount(HostShapeShapes(g)), 2);
}

TEST_F(StandinEffectsTest, ALastMemberPutBehindAnotherShapeLeavesNoEmptyGroup) {
  const HostShapeRef a = Square(0, 0, 1, "a");
  const HostShapeRef g = Group({Square(4, 0, 1, "m")});
  HostPlaceBehind(HostShapesItem(HostShapeShapes(g), 1), a);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"m", "a"}));
  // The group went with its last member, so the handle still held here no longer names a usable
  // shape.
  EXPECT_THROW(HostShapeType(g), HostError);
}

TEST_F(StandinEffectsTest, DeselectingTakesOnlyThatShapeOutOfTheSelection) {
  const HostShapeRef a = Square(0, 0, 1, "a"), b = Square(2, 0, 1, "b"), c = Square(4, 0, 1, "c");
  HostSelectShape(a);
  HostSelectShape(b);
  HostShapeOp54(a);
  HostShapeOp54(c);  // not selected: nothing
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(app_));
  ASSERT_EQ(HostShapesCount(selected), 1);
  EXPECT_EQ(HostGetShapeName(HostShapesItem(selected, 1)), "b");
}

TEST_F(StandinEffectsTest, LiveEffectsSurviveSavingAndReadingSeparatedOnesArePlain) {
  const HostShapeRef r = HostCreateRectangle(Layer(), 0, 50, 100, 0);
  HostSetShapeName(r, "control");
  Contour(r, 1, 2, 3, 2, 4);
  // A second effect on the same control goes directly behind it, in front of the contour, which
  // gives the order contour, extrusion, control checked below.
  HostCreateExtrude(r, 4, 0, 50, 50, 20);
  const HostShapeRef other = HostCreateRectangle(Layer(), 200, 50, 250, 0);
  HostSeparateEffect(Contour(other, 0, 5, 1, 2, 4));
  const std::string text = SvgDocumentText(*doc_);
  EXPECT_NE(text.find("zelk:effect=\"contour\""), std::string::npos);
  EXPECT_NE(text.find("zelk:effect=\"extrude\""), std::string::npos);

  const auto back = ParseSvgDocument(text, "effects.svg");
  // Comparing the text written again covers whatever the writer puts out, not just the properties
  // checked one by one below.
  EXPECT_EQ(SvgDocumentText(*back), text);  // read and written again, the same
  const std::vector<StandinShapePtr> shapes = back->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 5u);  // contour, extrusion, control, the separated ring, its shape
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(shapes[2])), 2);
  EXPECT_EQ(HostShapeValue101(shapes[0]), shapes[2]);
  // Item 2 is the side surface: the link to the control has to be restored for the members of the
  // group as well as for the group.
  EXPECT_EQ(HostShapeValue101(HostShapesItem(HostShapeShapes(shapes[1]), 2)), shapes[2]);
  EXPECT_EQ(HostShapeType(shapes[3]), HostShapeKind::Curve);
  EXPECT_FALSE(HostShapeValue101(shapes[3]));
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(shapes[4])), 0);
  // Breaking the link in the file leaves a plain group.
  std::string broken = text;
  // 16 is the length of the text being replaced. Just the first link is changed, to a number meant
  // to match no shape, so one of the control's two effects stays. If the text were not found,
  // replace would throw.
  broken.replace(broken.find("zelk:control=\"1\""), 16, "zelk:control=\"9\"");
  const auto loose = ParseSvgDocument(broken, "loose.svg");
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(loose->TopLevelShapes()[2])), 1);
}

}  // namespace
}  // namespace zelk
