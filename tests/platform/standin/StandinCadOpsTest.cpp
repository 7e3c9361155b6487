// What the CAD tools ask of the host beyond nodes: ranges moved, placed,
// sized, skewed, mirrored and turned about their rotation centre; booleans
// on targets of several shapes; a shape standing for an earlier selection;
// fills and outlines taken from other shapes; the force-fillet contours;
// guidelines, the rulers' unit and linear dimensions, through the drawing's
// file.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDimension.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostGuides.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostTextRange.h"
#include "platform/standin/StandinGuides.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"

namespace zelk {
namespace {

constexpr double kTol = 1e-9;

class StandinCadOpsTest : public ::testing::Test {
 protected:
  StandinCadOpsTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  // A closed curve through the points, named.
  HostShapeRef Polygon(const std::string& name, std::vector<std::pair<double, double>> points) {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i) HostAppendLineSegment(sp, points[i].first, points[i].second);
    HostSetSubPathClosed(sp, -1);
    const HostShapeRef s = HostCreateCurveShape(Layer(), c);
    HostSetShapeName(s, name);
    return s;
  }
  HostShapeRef Square(const std::string& name, double l, double b, double size) {
    return Polygon(name, {{l, b}, {l + size, b}, {l + size, b + size}, {l, b + size}});
  }
  HostShapeRangeRef Range(std::initializer_list<HostShapeRef> shapes) {
    const HostShapeRangeRef r = HostCreateShapeRange(app_);
    for (const auto& s : shapes) HostRangeAdd(r, s);
    return r;
  }
  static std::vector<std::pair<double, double>> Nodes(const HostShapeRef& s) {
    std::vector<std::pair<double, double>> out;
    const HostSubPathRef sp = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), 1);
    const HostNodesRef nodes = HostSubPathNodes(sp);
    for (int i = 1; i <= HostNodesCount(nodes); ++i) {
      const HostNodeRef n = HostNodesItem(nodes, i);
      out.emplace_back(HostNodeX(n), HostNodeY(n));
    }
    return out;
  }
  static void ExpectBox(const HostShapeRef& s, double l, double b, double r, double t, double tol = kTol) {
    EXPECT_NEAR(HostBoxLeft(s), l, tol);
    EXPECT_NEAR(HostBoxBottom(s), b, tol);
    EXPECT_NEAR(HostBoxRight(s), r, tol);
    EXPECT_NEAR(HostBoxTop(s), t, tol);
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

// The area of a curve of straight closed sub-paths (holes the other way).
double NetArea(const HostShapeRef& shape) {
  double area = 0;
  const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(shape));
  for (int i = 1; i <= HostSubPathsCount(sps); ++i) {
    const HostSegmentsRef segs = HostSubPathSegments(HostSubPathsItem(sps, i));
    for (int k = 1; k <= HostSegmentsCount(segs); ++k) {
      const HostNodeRef a = HostSegmentStartNode(HostSegmentsItem(segs, k));
      const HostNodeRef b = HostSegmentEndNode(HostSegmentsItem(segs, k));
      area += HostNodeX(a) * HostNodeY(b) - HostNodeX(b) * HostNodeY(a);
    }
  }
  return std::abs(area / 2);
}

TEST_F(StandinCadOpsTest, RangesMovePlaceSizeSkewMirrorAndTurnTogetherOneStepEach) {
  // Two squares side by side: the range's box is (0, 0)-(30, 10).
  const HostShapeRef a = Square("a", 0, 0, 10), b = Square("b", 20, 0, 10);
  const HostShapeRangeRef r = Range({a, b});
  HostSetReferencePoint(doc_, HostRefPoint::BottomLeft);
  const int steps = doc_->UndoSteps();

  HostRangeOp23(r, 5, -2);
  ExpectBox(b, 25, -2, 35, 8);
  HostRangeSetPosition(r, 100, 50);  // bottom left to (100, 50)
  ExpectBox(a, 100, 50, 110, 60);
  HostSetReferencePoint(doc_, HostRefPoint::Center);
  double w = 0, h = 0;
  HostRangeGetSize(r, w, h);
  EXPECT_NEAR(w, 30, kTol);
  EXPECT_NEAR(h, 10, kTol);
  HostRangeSetSize(r, 60, 5);  // about the centre (115, 55)
  ExpectBox(a, 85, 52.5, 105, 57.5);
  ExpectBox(b, 125, 52.5, 145, 57.5);
  // Left to right about the box's centre: a and b change places.
  HostRangeOp40(r, 1);
  ExpectBox(a, 125, 52.5, 145, 57.5);
  HostRangeRotateAbout(r, 90, 0, 0);
  ExpectBox(a, -57.5, 125, -52.5, 145);
  EXPECT_EQ(doc_->UndoSteps(), steps + 5);
  HostUndo(doc_, 5);
  ExpectBox(a, 0, 0, 10, 10);
  EXPECT_THROW(HostRangeOp40(r, 4), HostError);
  EXPECT_THROW(HostRangeOp37(r, 10, 5), HostError);  // only horizontal skews
}

TEST_F(StandinCadOpsTest, IsometricStepsTurnASquareIntoAnIsometricFace) {
  // As the isometric views do it: size by (0.8165, 0.8165 cos 30), skew by
  // (30, 0), turn by -30 about the rotation centre. A positive skew moves
  // the top to the left, so the square's sides end 30 degrees below the
  // horizontal and upright, both 81.65 long.
  const HostShapeRef s = Square("s", 0, 0, 100);
  HostSetReferencePoint(doc_, HostRefPoint::Center);
  const HostShapeRangeRef r = Range({s});
  const double c = std::cos(30 * 3.14159 / 180);
  double w = 0, h = 0;
  HostRangeGetSize(r, w, h);
  HostRangeSetSize(r, w * 0.8165, h * c * 0.8165);
  HostRangeOp37(r, 30, 0);
  const std::vector<std::pair<double, double>> skewed = Nodes(s);
  EXPECT_NEAR(skewed[3].first - skewed[0].first, -std::tan(std::numbers::pi / 6) * h * c * 0.8165, 1e-9);
  HostRangeRotateAbout(r, -30, HostRangeGetValue49(r), HostRangeGetValue51(r));
  const auto n = Nodes(s);
  const double bx = n[1].first - n[0].first, by = n[1].second - n[0].second;
  const double ux = n[3].first - n[0].first, uy = n[3].second - n[0].second;
  EXPECT_NEAR(std::hypot(bx, by), 81.65, 1e-9);
  EXPECT_NEAR(std::atan2(by, bx) * 180 / std::numbers::pi, -30, 1e-9);
  EXPECT_NEAR(ux, 0, 1e-4);  // upright to the precision of the factors
  EXPECT_NEAR(uy, 81.65, 1e-4);
}

TEST_F(StandinCadOpsTest, TheRotationCentreIsTheBoxCentreUntilSetAndCopiesKeepItWhereItLiesToThem) {
  const HostShapeRef a = Square("a", 0, 0, 10);
  const HostShapeRangeRef r = Range({a});
  EXPECT_DOUBLE_EQ(HostRangeGetValue49(r), 5);
  EXPECT_DOUBLE_EQ(HostRangeGetValue51(r), 5);
  HostRangeSetValue50(r, 20);
  HostRangeSetValue52(r, 0);
  EXPECT_DOUBLE_EQ(HostRangeGetValue49(r), 20);
  EXPECT_DOUBLE_EQ(HostRangeGetValue51(r), 0);
  const HostShapeRangeRef copy = HostRangeDuplicate(r, 100, 50);
  EXPECT_DOUBLE_EQ(HostRangeGetValue49(copy), 120);
  EXPECT_DOUBLE_EQ(HostRangeGetValue51(copy), 50);
  // A turn of the copy goes about its centre: (100..110) turned by 180
  // about x = 120 lands on 130..140.
  HostRangeRotate(copy, 180);
  ExpectBox(HostRangeItem(copy, 1), 130, 40, 140, 50);
  // Moving the shapes moves the centre with them; the document's unit counts.
  HostRangeOp23(r, 1, 1);
  HostSetDocumentUnit(doc_, HostUnit::Centimeter);
  EXPECT_DOUBLE_EQ(HostRangeGetValue49(r), 2.1);
  EXPECT_DOUBLE_EQ(HostRangeGetValue51(r), 0.1);
}

TEST_F(StandinCadOpsTest, ShapeOpsBreakApartAndCopyTheSelectionAsARange) {
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  for (double x : {0.0, 20.0}) {
    const HostSubPathRef sp = HostCreateSubPath(c, x, 0);
    HostAppendLineSegment(sp, x + 10, 0);
    HostAppendLineSegment(sp, x + 10, 10);
    HostSetSubPathClosed(sp, -1);
  }
  const HostShapeRef two = HostCreateCurveShape(Layer(), c);
  HostSetShapeName(two, "two");
  HostSetUniformFill(HostShapeFill(two), HostCreateRGBColor(app_, 0, 0, 255));
  const HostShapeRef other = Square("other", 50, 0, 5);
  HostShapeOp73(two);
  const HostShapesRef shapes = HostDocumentShapes(doc_);
  ASSERT_EQ(HostDocumentShapesCount(shapes), 3);
  for (int i = 1; i <= 2; ++i) {
    const HostShapeRef piece = HostDocumentShapesItem(shapes, i);
    EXPECT_EQ(HostGetShapeName(piece), "two");
    EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(piece))), 255);
    EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(piece))), 1);
  }
  EXPECT_THROW(HostDocumentShapesItem(shapes, 4), HostError);

  HostClearSelection(doc_);
  HostSelectShape(HostDocumentShapesItem(shapes, 1));
  HostSelectShape(other);
  const HostShapeRangeRef copies = HostShapeOp155(HostSelectionShape(app_), 0, 30);
  ASSERT_EQ(HostRangeCount(copies), 2);
  EXPECT_EQ(HostGetShapeName(HostRangeItem(copies, 1)), "other");  // selected last, listed first
  EXPECT_DOUBLE_EQ(HostBoxBottom(HostRangeItem(copies, 1)), 30);
  EXPECT_EQ(HostRangeCount(HostSelectionRange(app_)), 2);
  HostRangeOp20(copies);
  EXPECT_EQ(HostDocumentShapesCount(shapes), 3);
}

TEST_F(StandinCadOpsTest, BooleansOnSeveralShapesCutEachAloneKeepTheirLooksAndGroupTheResults) {
  const HostShapeRef red = Square("red", 0, 0, 10), blue = Square("blue", 20, 0, 10);
  HostSetUniformFill(HostShapeFill(red), HostCreateRGBColor(app_, 255, 0, 0));
  HostSetUniformFill(HostShapeFill(blue), HostCreateRGBColor(app_, 0, 0, 255));
  // A band over the lower halves of both.
  const auto band = [&] { return Polygon("band", {{-5, -5}, {35, -5}, {35, 5}, {-5, 5}}); };

  struct Case {
    const char* what;
    bool inside;  // 77, else 76
    bool grouped;  // the two shapes selected as one group
    double area;  // of each piece
  };
  for (const Case& k : {Case{"copy-ref of two, trimmed", false, false, 50},
                        Case{"copy-ref of two, intersected", true, false, 50},
                        Case{"copy-ref of a group, intersected", true, true, 50}}) {
    SCOPED_TRACE(k.what);
    const int steps = doc_->UndoSteps();
    HostClearSelection(doc_);
    if (k.grouped) {
      HostSelectShape(HostRangeGroup(Range({red, blue})));
    } else {
      HostSelectShape(red);
      HostSelectShape(blue);
    }
    const HostShapeRef target = HostShapeCopyRef(HostSelectionShape(app_));
    HostClearSelection(doc_);  // the copy-ref keeps standing for what was selected
    const HostShapeRef cutter = band();
    const HostShapeRef out = k.inside ? HostShapeBoolean77(cutter, target, 0, 0) : HostShapeBoolean76(cutter, target, 0, 0);
    ASSERT_TRUE(out);
    ASSERT_EQ(HostShapeType(out), HostShapeKind::Group);
    const HostShapesRef pieces = HostShapeShapes(out);
    ASSERT_EQ(HostShapesCount(pieces), 2);
    EXPECT_EQ(HostGetShapeName(HostShapesItem(pieces, 1)), "red");
    EXPECT_EQ(HostColorRed(HostFillColor(HostShapeFill(HostShapesItem(pieces, 1)))), 255);
    EXPECT_EQ(HostColorBlue(HostFillColor(HostShapeFill(HostShapesItem(pieces, 2)))), 255);
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(NetArea(HostShapesItem(pieces, i)), k.area, 1e-6);
    EXPECT_NEAR(HostBoxBottom(out), k.inside ? 0 : 5, 1e-9);
    // Cutter and targets are gone: only the group is left.
    EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc_)), 1);
    HostUndo(doc_, doc_->UndoSteps() - steps);
  }
  // A group given itself is one area: one curve in its first shape's looks.
  const HostShapeRef pair = HostRangeGroup(Range({red, blue}));
  const HostShapeRef out = HostShapeBoolean77(band(), pair, 0, 0);
  EXPECT_EQ(HostShapeType(out), HostShapeKind::Curve);
  EXPECT_NEAR(NetArea(out), 100, 1e-6);
}

TEST_F(StandinCadOpsTest, ACopyRefStandsForTheShapesSelectedWhenItWasMade) {
  const HostShapeRef a = Square("a", 0, 0, 10), b = Square("b", 20, 0, 10), c = Square("c", 50, 50, 5);
  HostSelectShape(a);
  HostSelectShape(b);
  const HostShapeRef s = HostShapeCopyRef(HostSelectionShape(app_));
  HostClearSelection(doc_);
  HostSelectShape(c);
  ExpectBox(s, 0, 0, 30, 10);
  // A copy of it (the slicing tiles' way): its own two shapes.
  const HostShapeRef d = HostDuplicateShape(s, 0, 0);
  EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc_)), 5);
  ExpectBox(d, 0, 0, 30, 10);
  HostDeleteShape(d);
  HostClearSelection(doc_);
  HostSelectShape(s);
  EXPECT_EQ(HostRangeCount(HostSelectionRange(app_)), 2);
  const int steps = doc_->UndoSteps();
  HostDeleteShape(s);
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc_)), 1);
  EXPECT_THROW(HostDeleteShape(s), HostError);  // nothing left to stand for
  HostUndo(doc_, 1);
  EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc_)), 3);
}

TEST_F(StandinCadOpsTest, FillsAndOutlinesCopiedAndAMissingFillColoured) {
  const HostShapeRef from = Square("from", 0, 0, 10), to = Square("to", 20, 0, 10);
  HostSetUniformFill(HostShapeFill(from), HostCreateRGBColor(app_, 10, 20, 30));
  HostSetOutlineWidth(HostShapeOutline(from), 0.5);
  HostSetOutlineColor(HostShapeOutline(from), HostCreateRGBColor(app_, 200, 0, 0));
  HostSetNoFill(HostShapeFill(to));
  HostSetNoOutline(HostShapeOutline(to));
  HostFillCopyFrom(HostShapeFill(to), HostShapeFill(from));
  HostOutlineCopyFrom(HostShapeOutline(to), HostShapeOutline(from));
  EXPECT_EQ(StandinShapeOf(to)->State().Fill, StandinShapeOf(from)->State().Fill);
  EXPECT_EQ(StandinShapeOf(to)->State().Outline, StandinShapeOf(from)->State().Outline);

  // The smart divider's grey: no fill, then its colour set, gives a
  // uniform fill of that colour, one step.
  HostSetNoFill(HostShapeFill(to));
  const int steps = doc_->UndoSteps();
  HostSetColorRGB(HostFillColor(HostShapeFill(to)), 150, 150, 150);
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  EXPECT_EQ(HostFillType(HostShapeFill(to)), HostFillKind::Uniform);
  EXPECT_EQ(StandinShapeOf(to)->State().Fill.Color, StandinColorValue::Rgb(150, 150, 150));
  HostUndo(doc_, 1);
  EXPECT_EQ(HostFillType(HostShapeFill(to)), HostFillKind::None);
}

TEST_F(StandinCadOpsTest, ContoursOutInOutRoundTheCornersOfARectangle) {
  // The force fillet's three contours with radius 5: the corners of a
  // 100 x 50 rectangle become quarter circles of radius 5.
  const HostShapeRef rect = Polygon("r", {{0, 0}, {100, 0}, {100, 50}, {0, 50}});
  const HostColorRef red = HostCreateRGBColor(app_, 255, 0, 0), white = HostCreateRGBColor(app_, 255, 255, 255);
  HostShapeRef s = rect;
  for (const auto& [direction, offset] : {std::pair{1, 5.0}, std::pair{0, 10.0}, std::pair{1, 5.0}}) {
    const HostEffectRef e =
        HostCreateContour(s, direction, offset, 1, 0, red, white, white, 0, 0, 2, 2, 0, 0);
    ASSERT_TRUE(HostContourValue16(e));
    const HostShapeRangeRef parts = HostSeparateEffect(e);
    ASSERT_EQ(HostRangeCount(parts), 2);
    EXPECT_EQ(HostRangeItem(parts, 2), s);  // item 2 the source
    s = HostRangeItem(parts, 1);
  }
  ExpectBox(s, 0, 0, 100, 50, 1e-6);
  // The arcs are flattened within 0.001 mm: the four lose less than their
  // length (a circle's) times that.
  const double area = NetArea(s), exact = 5000 - (4 - std::numbers::pi) * 25;
  EXPECT_LT(area, exact);
  EXPECT_GT(area, exact - 2 * std::numbers::pi * 5 * 0.001);
}

TEST_F(StandinCadOpsTest, GuidelinesLieOnTheirOwnLayerAndRoundTripWithTheRulersUnit) {
  const std::string svg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="200mm" height="100mm" viewBox="0 0 200 100" zelk:ruler-unit="in">
  <g zelk:page="1" zelk:width="200" zelk:height="100"><g zelk:layer="Layer 1"><rect x="10" y="10" width="30" height="20"/></g></g>
  <zelk:guide orientation="vertical" position="25.5"/>
  <zelk:guide orientation="horizontal" position="40"/>
</svg>
)";
  const auto doc = ParseSvgDocument(svg, "guides.svg");
  EXPECT_EQ(HostRulerUnit(HostDocumentRulers(doc)), HostUnit::Inch);
  EXPECT_EQ(HostDocumentShapesCount(HostDocumentShapes(doc)), 1);  // guidelines are no page's shapes
  const HostShapesRef guides = HostLayerShapes(HostShapeLayer(HostDocumentShape107(doc)));
  ASSERT_EQ(HostShapesCount(guides), 2);
  const HostShapeRef v = HostShapesItem(guides, 1), h = HostShapesItem(guides, 2);
  EXPECT_EQ(HostShapeType(v), HostShapeKind::Guideline);
  EXPECT_EQ(HostShapeObject97Value(HostShapeObject97(v)), HostGuideOrientation::Vertical);
  EXPECT_EQ(HostShapeObject97Value(HostShapeObject97(h)), HostGuideOrientation::Horizontal);
  EXPECT_DOUBLE_EQ(HostBoxLeft(v), 25.5);
  EXPECT_DOUBLE_EQ(HostBoxRight(v), 25.5);
  EXPECT_DOUBLE_EQ(HostBoxTop(h), 40);
  EXPECT_DOUBLE_EQ(HostBoxBottom(h), 40);
  EXPECT_THROW(HostShapeObject97(HostDocumentShapesItem(HostDocumentShapes(doc), 1)), HostError);

  const std::string saved = SvgDocumentText(*doc);
  EXPECT_NE(saved.find("zelk:ruler-unit=\"in\""), std::string::npos);
  EXPECT_EQ(SvgDocumentText(*ParseSvgDocument(saved, "again.svg")), saved);

  // What cannot be read counts as not given, and the reading says so.
  std::string bad = svg;
  bad.replace(bad.find("\"in\""), 4, "\"furlong\"");
  bad.replace(bad.find("\"horizontal\""), 12, "\"slanted\"");
  bad.replace(bad.find("\"25.5\""), 6, "\"left\"");
  const auto damaged = ParseSvgDocument(bad, "bad.svg");
  EXPECT_EQ(HostRulerUnit(HostDocumentRulers(damaged)), HostUnit::Millimeter);
  EXPECT_THROW(HostDocumentShape107(damaged), HostError);
  EXPECT_NE(damaged->ReadApproximations().find("3 unreadable values ignored"), std::string::npos)
      << damaged->ReadApproximations();

  // Without guidelines or a rulers' unit: none, and millimetres.
  EXPECT_THROW(HostDocumentShape107(doc_), HostError);
  EXPECT_EQ(HostRulerUnit(HostDocumentRulers(doc_)), HostUnit::Millimeter);
  AddGuideline(*doc_, HostGuideOrientation::Vertical, 12);
  EXPECT_EQ(HostShapesCount(HostLayerShapes(HostShapeLayer(HostDocumentShape107(doc_)))), 1);
  HostUndo(doc_, 1);
  EXPECT_THROW(HostDocumentShape107(doc_), HostError);
}

TEST_F(StandinCadOpsTest, DimensionsOfARectangleOutsideAndInside) {
  // The box (0, 0)-(100, 40): a height dimension with its text at
  // (108, 20) and a width dimension with its text at (50, -8).
  const auto dim = [&](double x1, double y1, double x2, double y2, double tx, double ty, int units) {
    return HostCreateLinearDimension(Layer(), HostDimensionKind::Slanted, HostCreateSnapPoint(app_, x1, y1),
                                     HostCreateSnapPoint(app_, x2, y2), -1, tx, ty, 0, 2, -1, units, 1, 0, 0, -1, "",
                                     "", -1.0, nullptr, nullptr, "", 0, nullptr);
  };
  const int steps = doc_->UndoSteps();
  const HostShapeRef height = dim(0, 0, 0, 40, 108, 20, HostDimensionUnit::Millimeter);
  const HostShapeRef width = dim(0, 40, 100, 40, 50, -8, HostDimensionUnit::Inch);
  EXPECT_EQ(doc_->UndoSteps(), steps + 2);
  EXPECT_EQ(HostShapeType(height), HostShapeKind::Dimension);
  // A search through groups finds the dimensions, not what draws them.
  EXPECT_EQ(HostRangeCount(HostShapesFindAll(HostDocumentShapes(doc_), "", 0, -1)), 2);
  EXPECT_EQ(HostRangeCount(HostShapesFindAll(HostDocumentShapes(doc_), "", HostShapeKind::Dimension, -1)), 2);

  // Members: extension lines, dimension line, arrow heads, the value.
  const auto member = [](const HostShapeRef& d, int i) { return HostShapesItem(HostShapeShapes(d), i); };
  ASSERT_EQ(HostShapesCount(HostShapeShapes(height)), 4);
  ExpectBox(member(height, 2), 108, 0, 108, 40);  // the dimension line through the text's point
  EXPECT_NEAR(HostBoxRight(member(height, 1)), 110, kTol);  // extension lines 2 beyond it
  ExpectBox(member(height, 3), 107.25, 0, 108.75, 40);  // arrows from the ends inwards
  EXPECT_EQ(HostTextRangeText(HostTextStory(member(height, 4))), "40.00 mm");
  EXPECT_EQ(HostTextRangeText(HostTextStory(member(width, 4))), "3.94 in");
  ExpectBox(member(width, 2), 0, -8, 100, -8);
  // The upright value reads from below, left of its line.
  EXPECT_LT(HostBoxRight(member(height, 4)), 108);
  EXPECT_NEAR((HostBoxTop(member(height, 4)) + HostBoxBottom(member(height, 4))) / 2, 20, 0.5);
  EXPECT_GT(HostBoxBottom(member(width, 4)), -8);

  // Through the file, moved: still dimensions, their points moved along.
  HostMoveShape(height, 10, 0);
  const std::string saved = SvgDocumentText(*doc_);
  const auto again = ParseSvgDocument(saved, "dims.svg");
  EXPECT_EQ(SvgDocumentText(*again), saved);
  const HostShapesRef shapes = HostDocumentShapes(again);
  ASSERT_EQ(HostDocumentShapesCount(shapes), 2);
  EXPECT_EQ(HostShapeType(HostDocumentShapesItem(shapes, 1)), HostShapeKind::Dimension);
  EXPECT_NE(saved.find("zelk:dimension=\"2 10 0 10 40 118 20 "), std::string::npos);
  // Converted to curves, a dimension is a group of curves.
  HostConvertToCurves(height);
  EXPECT_EQ(HostShapeType(height), HostShapeKind::Group);
  EXPECT_EQ(HostShapeType(member(height, 4)), HostShapeKind::Curve);

  EXPECT_THROW(dim(5, 5, 5, 5, 0, 0, HostDimensionUnit::Millimeter), HostError);
  EXPECT_THROW(dim(0, 0, 10, 0, 5, 5, 77), HostError);
}

TEST_F(StandinCadOpsTest, DimensionTextsFollowPrecisionUnitLeadingZeroAndAffixes) {
  struct Case {
    double mm;
    int precision;
    bool units;
    int unit;
    bool leading;
    const char* prefix;
    const char* suffix;
    const char* want;
  };
  for (const Case& k : {Case{100, 2, true, HostDimensionUnit::Millimeter, true, "", "", "100.00 mm"},
                        Case{100, 0, false, HostDimensionUnit::Millimeter, true, "", "", "100"},
                        Case{500, 3, true, HostDimensionUnit::Meter, false, "", "", ".500 m"},
                        Case{500, 3, true, HostDimensionUnit::Meter, true, "L=", " max", "L=0.500 m max"},
                        Case{25.4, 1, true, HostDimensionUnit::Inch, true, "", "", "1.0 in"},
                        Case{0.001, 1, false, HostDimensionUnit::Millimeter, true, "", "", "0.0"}}) {
    EXPECT_EQ(HostDimensionText(k.mm, k.precision, k.units, k.unit, k.leading, k.prefix, k.suffix), k.want);
  }
  EXPECT_THROW(HostDimensionText(1, 11, true, HostDimensionUnit::Millimeter, true, "", ""), HostError);
}

}  // namespace
}  // namespace zelk
