// The host operations that read and build the shape model: ranges made
// into groups, the shapes under a shape, lengths, segment and node types,
// fills, outlines and their colours, layers and file names.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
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
#include "support/TempRoot.h"

namespace zelk {
namespace {

// Tests reading and building the shape model against one small SVG drawing, parsed afresh for each
// test. It has a back layer and an active front layer, a group nested in a group, and an ellipse
// with a named CMYK fill. The tests look shapes up by name, act on them through the Host functions
// and compare names, measures, undo counts or the drawing's SVG text. That text serves as a
// snapshot: if it is the same before and after, an edit did not touch the drawing or was fully
// undone.
constexpr const char* kDrawing = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="200mm" height="100mm" viewBox="0 0 200 100">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="200" zelk:height="100">
    <g zelk:layer="Back">
      <rect x="0" y="0" width="5" height="5" zelk:name="back" fill="none" stroke="#000000" stroke-width="0.2" />
    </g>
    <g zelk:layer="Front" zelk:active="1">
      <g zelk:name="pair">
        <rect x="10" y="80" width="20" height="10" zelk:name="a" fill="none" stroke="#000000" stroke-width="0.2" />
        <g zelk:name="inner">
          <rect x="40" y="80" width="20" height="10" zelk:name="b" fill="none" stroke="#000000" stroke-width="0.2" />
        </g>
      </g>
      <rect x="70" y="80" width="20" height="10" zelk:name="c" fill="none" stroke="#000000" stroke-width="0.2" />
      <ellipse cx="50" cy="50" rx="10" ry="10" zelk:name="round" fill="#00ff00" zelk:fill-cmyk="100 0 100 0" zelk:fill-name="Green" stroke="none" />
    </g>
  </g>
</svg>
)";

// The document is added to the application as well as parsed, because the tests also reach it
// through App(), for the active layer and the selection.
class StandinShapeOpsTest : public ::testing::Test {
 protected:
  StandinShapeOpsTest() : app_(StandinApplication::Create()), doc_(ParseSvgDocument(kDrawing, "ops.svg")) {
    app_->AddDocument(doc_);
  }

  HostApplicationRef App() const { return app_; }
  HostDocumentRef Doc() const { return doc_; }
  // The search goes into groups, so "b" is found two levels down. A missing or doubled name
  // throws, which ends the test there instead of letting it go on with the wrong shape.
  HostShapeRef Named(const std::string& name) const {
    const HostShapeRangeRef found = HostShapesFindAll(HostDocumentShapes(Doc()), name);
    if (HostRangeCount(found) != 1) throw HostError("no single shape named " + name);
    return HostRangeItem(found, 1);
  }
  // Host items count from 1. The order of the range is kept, since the tests compare it too.
  static std::vector<std::string> Names(const HostShapeRangeRef& range) {
    std::vector<std::string> out;
    for (int i = 1; i <= HostRangeCount(range); ++i) out.push_back(HostGetShapeName(HostRangeItem(range, i)));
    return out;
  }
  int TopLevelCount() const { return HostShapesCount(HostDocumentShapes(Doc())); }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinShapeOpsTest, AllShapesOpensGroupsAtAnyDepth) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(HostShapeAllShapes(Named("pair"))), (V{"a", "b"}));
  EXPECT_EQ(Names(HostShapeAllShapes(Named("c"))), (V{"c"}));
  HostSelectShape(Named("pair"));
  HostSelectShape(Named("c"));
  // The last selected shape comes first, hence c before the members of pair.
  EXPECT_EQ(Names(HostShapeAllShapes(HostSelectionShape(App()))), (V{"c", "a", "b"}));

  // A range as a shapes collection: found recursively, groups before their
  // members; deleted shapes are left out.
  const HostShapeRangeRef range = HostCreateShapeRange(App());
  HostRangeAdd(range, Named("pair"));
  HostRangeAdd(range, Named("c"));
  EXPECT_EQ(Names(HostShapesFindAll(HostRangeShapes(range), "", 0, -1)), (V{"pair", "a", "inner", "b", "c"}));
  const HostShapesRef shapes = HostRangeShapes(range);
  HostDeleteShape(Named("c"));
  // The collection was taken before the deletion yet now counts 1, so it follows later changes,
  // while the range goes on holding the deleted shape.
  EXPECT_EQ(HostShapesCount(shapes), 1);
  EXPECT_EQ(HostRangeCount(range), 2);
}

TEST_F(StandinShapeOpsTest, GroupingARangeMovesItsShapesAndUndoPutsThemBack) {
  const std::string before = SvgDocumentText(*doc_);
  // These references stay with their shapes into the new group and back out on undo, as the later
  // layer checks on back show.
  const HostShapeRef a = Named("a"), b = Named("b"), c = Named("c"), back = Named("back");
  const HostShapeRef gone = HostCreateRectangle(HostActiveLayer(App()), 0, 1, 1, 0);
  HostDeleteShape(gone);
  // The count already includes making and deleting the extra rectangle, two steps that cancel out
  // in the drawing. With the grouping, the undo below goes back 1 + 2 = 3 steps.
  const int steps = doc_->UndoSteps();

  HostBeginCommandGroup(Doc(), "Group");
  // A member of a group, a top-level shape, a shape of another layer and a
  // deleted one (passed over) make one group on the first shape's layer.
  const HostShapeRangeRef range = HostCreateShapeRange(App());
  for (const HostShapeRef& s : {b, c, back, gone}) HostRangeAdd(range, s);
  // The members take the order of the range: b, c, back. As b lies on layer 2, back moves there
  // from layer 1.
  const HostShapeRef group = HostRangeGroup(range);
  HostEndCommandGroup(Doc());

  EXPECT_EQ(HostShapeType(group), HostShapeKind::Group);
  EXPECT_EQ(Names(HostShapeAllShapes(group)), (std::vector<std::string>{"b", "c", "back"}));
  EXPECT_EQ(HostLayerValue50(HostShapeLayer(back)), 2);
  EXPECT_EQ(HostLayerValue50(HostShapeLayer(group)), 2);
  // "inner" lost its only member and went; "pair" keeps "a".
  EXPECT_EQ(HostRangeCount(HostShapesFindAll(HostDocumentShapes(Doc()), "inner")), 0);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(Named("pair"))), 1);
  // There were four at the start; c and back went into the group, which itself counts as one.
  EXPECT_EQ(TopLevelCount(), 3);  // pair, round, the new group

  ASSERT_EQ(doc_->UndoSteps(), steps + 1);
  HostUndo(Doc(), doc_->UndoSteps() - steps + 2);  // also the rectangle made and deleted
  EXPECT_EQ(SvgDocumentText(*doc_), before);
  EXPECT_EQ(HostLayerValue50(HostShapeLayer(back)), 1);

  // What cannot be grouped.
  const HostShapeRangeRef nested = HostCreateShapeRange(App());
  // A group and its own member cannot go into one new group, and an empty range makes none. Both
  // refusals must leave the drawing as it was.
  HostRangeAdd(nested, Named("pair"));
  HostRangeAdd(nested, a);
  EXPECT_THROW(HostRangeGroup(nested), HostError);
  EXPECT_THROW(HostRangeGroup(HostCreateShapeRange(App())), HostError);
  EXPECT_EQ(SvgDocumentText(*doc_), before);
}

TEST_F(StandinShapeOpsTest, LengthsAndTypesOfSegmentsAndNodes) {
  const HostShapeRef c = Named("c"), round = Named("round");
  // Converting gives the rectangle and the ellipse the sub-paths, segments and nodes that are read
  // below.
  HostConvertToCurves(c);
  HostConvertToCurves(round);
  const HostSubPathRef box = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(c)), 1);
  const HostSubPathRef circle = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(round)), 1);
  // The rectangle is 20 x 10, so the way round it is 2 * (20 + 10) = 60.
  EXPECT_DOUBLE_EQ(HostSubPathLength(box), 60);
  // Four cubic quarters come within 0.03 % of the circle.
  EXPECT_NEAR(HostSubPathLength(circle), 20 * std::numbers::pi, 0.02);
  HostSetDocumentUnit(Doc(), HostUnit::Inch);
  EXPECT_DOUBLE_EQ(HostSubPathLength(box), 60 / 25.4);
  HostSetDocumentUnit(Doc(), HostUnit::Millimeter);

  // A line made a curve keeps its course; setting the type it has changes
  // nothing, not even the history.
  const HostSegmentRef first = HostSegmentsItem(HostSubPathSegments(box), 1);
  const double length = HostSegmentLength(first);
  const int steps = doc_->UndoSteps();
  HostSetSegmentType(first, 1);
  EXPECT_EQ(HostSegmentType(first), 1);
  EXPECT_NEAR(HostSegmentLength(first), length, 1e-9);
  // The first control point lies a third of the way to the end node: on a level 20 mm edge, 6.67
  // mm from the start. On an upright edge both nodes share one x, and the control point must have
  // it too.
  EXPECT_NEAR(HostSegmentStartControlX(first),
              HostNodeX(HostSegmentStartNode(first)) +
                  (HostNodeX(HostSegmentEndNode(first)) - HostNodeX(HostSegmentStartNode(first))) / 3,
              1e-9);
  HostSetSegmentType(first, 1);
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  EXPECT_THROW(HostSetSegmentType(first, 2), HostError);

  const HostNodeRef node = HostSegmentEndNode(first);
  HostSetNodeType(node, HostNodeKind::Symmetrical);
  EXPECT_EQ(HostNodeType(node), HostNodeKind::Symmetrical);
  EXPECT_THROW(HostSetNodeType(node, 3), HostError);
  // The two steps are the node type and the segment type. Had the refused calls or the repeated
  // type left a step, this undo would not get back to the line.
  HostUndo(Doc(), 2);
  EXPECT_EQ(HostSegmentType(first), 0);
  EXPECT_EQ(HostNodeType(node), HostNodeKind::Cusp);
}

TEST_F(StandinShapeOpsTest, FillAndOutlineCopiesLeaveTheShapeAlone) {
  const HostShapeRef round = Named("round");
  const std::string before = SvgDocumentText(*doc_);

  // A copy's colour converted to RGB: the shape keeps its CMYK colour.
  const HostFillRef fill = HostFillObject24(HostShapeFill(round));
  ASSERT_EQ(HostFillType(fill), HostFillKind::Uniform);
  const HostColorRef green = HostFillColor(fill);
  EXPECT_EQ(HostColorName(green), "Green");
  // A colour can carry a name without belonging to a palette; asking it for its palette then
  // throws.
  EXPECT_EQ(HostColorPaletteID(green), kHostNoPaletteID);
  EXPECT_THROW(HostColorPalette(green), HostError);
  EXPECT_THROW(HostColorName(green, 1), HostError);
  // Full cyan and full yellow leave no red and no blue, so CMYK 100 0 100 0 becomes 0, 255, 0.
  HostColorConvertToRGB(green);
  EXPECT_EQ(HostColorRed(green), 0);
  EXPECT_EQ(HostColorGreen(green), 255);
  EXPECT_EQ(HostColorBlue(green), 0);
  const HostOutlineRef copy = HostOutlineCopyObject(HostShapeOutline(round));
  EXPECT_EQ(HostOutlineType(copy), HostOutlineKind::None);
  EXPECT_EQ(HostOutlineWidth(copy), 0);
  // A width turns the copy's missing outline solid, while the shape's own outline stays None.
  HostSetOutlineWidth(copy, 2);
  EXPECT_EQ(HostOutlineType(copy), HostOutlineKind::Solid);
  EXPECT_EQ(SvgDocumentText(*doc_), before);
  EXPECT_EQ(HostOutlineType(HostShapeOutline(round)), HostOutlineKind::None);

  // The live colours of a shape change the shape, one undo step each.
  HostSetColorRGB(HostFillColor(HostShapeFill(round)), 1, 2, 3);
  const HostOutlineRef outline = HostShapeOutline(round);
  HostSetOutlineWidth(outline, 0.5);
  HostSetColorRGB(HostOutlineColor(outline), 4, 5, 6);
  const StandinShapeState& s = StandinShapeOf(round)->State();
  EXPECT_EQ(s.Fill.Color, StandinColorValue::Rgb(1, 2, 3));
  EXPECT_EQ(s.Outline.Color, StandinColorValue::Rgb(4, 5, 6));
  // The width is kept in millimetres and converted when read, so 0.5 mm reads as 0.5 / 25.4
  // inches.
  HostSetDocumentUnit(Doc(), HostUnit::Inch);
  EXPECT_DOUBLE_EQ(HostOutlineWidth(outline), 0.5 / 25.4);
  HostSetNoFill(HostShapeFill(round));
  EXPECT_EQ(HostFillType(HostShapeFill(round)), HostFillKind::None);
  // The colour of a missing fill reads without giving it a fill.
  HostColorRed(HostFillColor(HostShapeFill(round)));
  EXPECT_EQ(HostFillType(HostShapeFill(round)), HostFillKind::None);
  HostSetDocumentUnit(Doc(), HostUnit::Millimeter);
  // The four steps are the fill colour, the outline width, the outline colour and the removed
  // fill. Changing the unit and reading the missing fill's colour add none.
  HostUndo(Doc(), 4);
  EXPECT_EQ(SvgDocumentText(*doc_), before);
}

TEST_F(StandinShapeOpsTest, LayersAndFileName) {
  // The value is the layer's place on its page, counted from 1 in the drawing's order: Back is 1
  // and Front is 2.
  EXPECT_EQ(HostLayerValue50(HostDocumentActiveLayer(Doc())), 2);
  EXPECT_EQ(HostLayerValue50(HostShapeLayer(Named("b"))), 2);
  // The selection shape has no layer to give, unlike a group, whose layer can be read.
  EXPECT_THROW(HostShapeLayer(HostSelectionShape(App())), HostError);
  EXPECT_EQ(HostDocumentFileName(Doc()), "ops.svg");
  test::TempRoot root;
  const std::string path = (root / "saved.svg").string();
  app_->SaveDocument(doc_, path);
  // Saving replaces the name given at parsing with the whole path.
  EXPECT_EQ(HostDocumentFileName(Doc()), path);
  EXPECT_EQ(HostVersionNumber(App()), StandinApplication::kVersionNumber);
  EXPECT_FALSE(HostShapeValue101(Named("a")));
  EXPECT_EQ(HostRangeCount(HostShapeEffectRange(Named("a"))), 0);
  EXPECT_FALSE(HostShapeLocked(Named("a")));
}

}  // namespace
}  // namespace zelk
