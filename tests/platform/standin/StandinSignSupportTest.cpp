// What the sign tools rely on of the host beyond the effects: the shapes
// selected at one moment kept as one shape, the selection combined into
// one curve, node ranges filled node by node and filleted, directions along
// sub-paths, the layers of a page in their stored order, and the LED
// output's rectangles by their corner, selection by range and the
// selection exported as a bitmap.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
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

using Names = std::vector<std::string>;
using Points = std::initializer_list<std::array<double, 2>>;

class StandinSignSupportTest : public ::testing::Test {
 protected:
  StandinSignSupportTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument()) {}

  HostLayerRef Layer() const { return HostActiveLayer(app_); }
  HostShapeRef Named(const HostShapeRef& s, const char* name) const {
    HostSetShapeName(s, name);
    return s;
  }
  HostShapeRef Line(const char* name, double x1, double y1, double x2, double y2) const {
    return Named(HostCreateLineSegment(Layer(), x1, y1, x2, y2), name);
  }
  HostShapeRef Poly(Points points, bool closed) const {
    const HostCurveRef c = HostCreateCurve(app_, doc_);
    const HostSubPathRef sp = HostCreateSubPath(c, points.begin()->at(0), points.begin()->at(1));
    for (auto p = points.begin() + 1; p != points.end(); ++p) HostAppendLineSegment(sp, p->at(0), p->at(1));
    if (closed) HostSetSubPathClosed(sp, -1);
    return HostCreateCurveShape(Layer(), c);
  }
  static HostSubPathRef Sub(const HostShapeRef& s, int i = 1) {
    return HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), i);
  }
  static Names NamesOf(const HostShapesRef& shapes) {
    Names out;
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostGetShapeName(HostShapesItem(shapes, i)));
    return out;
  }
  Names Selected() const { return NamesOf(HostShapeShapes(HostSelectionShape(app_))); }
  Names Stack() const {
    Names names;
    for (const auto& s : doc_->TopLevelShapes()) names.push_back(s->Name());
    return names;
  }
  void Select(std::initializer_list<HostShapeRef> shapes) const {
    HostClearSelection(doc_);
    for (const auto& s : shapes) HostSelectShape(s);
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinSignSupportTest, ACopyRefStandsForTheShapesSelectedWhenItWasMade) {
  // A tube support: a hole and a cross of two lines, styled as one.
  const HostShapeRef hole = Named(HostCreateEllipse2(Layer(), 50, 50, 2.5), "hole");
  const HostShapeRef first = Line("first", 34, 34, 66, 66), second = Line("second", 34, 66, 66, 34);
  const HostShapeRef other = Line("other", 0, 0, 10, 0);
  EXPECT_THROW(HostShapeCopyRef(HostSelectionShape(app_)), HostError);  // nothing selected
  Select({hole, first, second});
  const HostShapeRef support = HostShapeCopyRef(HostSelectionShape(app_));
  EXPECT_THROW(HostShapeCopyRef(hole), HostError);  // only the selection

  // Selecting something else later changes nothing of it.
  Select({other});
  EXPECT_EQ(NamesOf(HostShapeShapes(support)), (Names{"second", "first", "hole"}));
  EXPECT_DOUBLE_EQ(HostBoxLeft(support), 34);
  EXPECT_DOUBLE_EQ(HostBoxTop(support), 66);

  // Its outline reaches every member and nothing else, in one step each.
  const int steps = doc_->UndoSteps();
  HostSetOutlineWidth(HostShapeOutline(support), 1.0);
  HostSetOutlineColor(HostShapeOutline(support), HostCreateRGBColor(app_, 0, 0, 255));
  EXPECT_EQ(doc_->UndoSteps(), steps + 2);
  for (const HostShapeRef& s : {hole, first, second}) {
    EXPECT_EQ(HostOutlineWidth(HostShapeOutline(s)), 1.0);
    EXPECT_EQ(HostColorBlue(HostOutlineColor(HostShapeOutline(s))), 255);
  }
  EXPECT_NE(HostOutlineWidth(HostShapeOutline(other)), 1.0);
  HostUndo(doc_, 1);
  EXPECT_EQ(HostColorBlue(HostOutlineColor(HostShapeOutline(hole))), 0);
  EXPECT_EQ(HostOutlineWidth(HostShapeOutline(hole)), 1.0);

  // Selecting it selects its members, listed as when it was made.
  HostSelectShape(support);
  EXPECT_EQ(Selected(), (Names{"second", "first", "hole", "other"}));

  // A range takes its members: eyelet marks made of parts group as parts.
  const HostShapeRangeRef marks = HostCreateShapeRange(app_);
  HostRangeAdd(marks, other);
  HostRangeAdd(marks, support);
  HostRangeAdd(marks, support);
  ASSERT_EQ(HostRangeCount(marks), 4);
  EXPECT_EQ(HostRangeItem(marks, 2), second);
  const HostShapeRef group = HostRangeGroup(marks);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(group)), 4);

  // Members that go leave it.
  HostDeleteShape(first);
  EXPECT_EQ(NamesOf(HostShapeShapes(support)), (Names{"second", "hole"}));
  HostUndo(doc_, 1);
  EXPECT_EQ(NamesOf(HostShapeShapes(support)), (Names{"second", "first", "hole"}));
  EXPECT_THROW(HostGroupSelection(support), HostError);
}

TEST_F(StandinSignSupportTest, CombiningTakesTheLastSelectedShapesPlaceAndStyleAndItsSubPathsFirst) {
  // A: a rectangle on the bottom layer; B: an ellipse (no curve yet) on a
  // layer above, under another shape there.
  const HostShapeRef a = Named(HostCreateRectangle(Layer(), 0, 10, 20, 0), "A");
  HostSetUniformFill(HostShapeFill(a), HostCreateRGBColor(app_, 255, 0, 0));
  const HostLayerRef top = HostCreateLayer(HostActivePage(app_), "Top");
  const HostShapeRef b = Named(HostCreateEllipse2(top, 50, 5, 5), "B");
  HostSetUniformFill(HostShapeFill(b), HostCreateRGBColor(app_, 0, 255, 0));
  HostSetOutlineWidth(HostShapeOutline(b), 0.7);
  Named(HostCreateRectangle(top, 0, 1, 1, 0), "over");
  Select({a, b});
  const int steps = doc_->UndoSteps();

  const HostShapeRef one = HostCombineSelection(HostSelectionShape(app_));
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  ASSERT_EQ(HostShapeType(one), HostShapeKind::Curve);
  EXPECT_EQ(HostGetShapeName(one), "B");
  EXPECT_EQ(HostColorGreen(HostFillColor(HostShapeFill(one))), 255);
  EXPECT_EQ(HostOutlineWidth(HostShapeOutline(one)), 0.7);
  EXPECT_EQ(HostLayerName(HostShapeLayer(one)), "Top");
  EXPECT_EQ(Stack(), (Names{"B", "over"}));
  EXPECT_EQ(Selected(), Names{"B"});
  // Sub-path 1 is B's (the old tube a division deletes), then A's.
  ASSERT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(one))), 2);
  EXPECT_DOUBLE_EQ(HostSubPathSizeWidth(Sub(one, 1)), 10);
  EXPECT_EQ(HostSegmentType(HostSegmentsItem(HostSubPathSegments(Sub(one, 1)), 1)), HostSegmentKind::Curve);
  EXPECT_DOUBLE_EQ(HostSubPathSizeWidth(Sub(one, 2)), 20);

  // The curve survives the drawing's file.
  const auto back = ParseSvgDocument(SvgDocumentText(*doc_), "combined.svg");
  const auto& layers = back->Pages().front()->Layers;
  ASSERT_EQ(layers.size(), 2u);
  ASSERT_EQ(layers[1]->Shapes().size(), 2u);
  const auto& read = layers[1]->Shapes().front()->State();
  EXPECT_EQ(read.Name, "B");
  ASSERT_EQ(read.Curve.SubPaths.size(), 2u);
  EXPECT_EQ(read.Curve.SubPaths[0].Segments.size(), 4u);

  HostUndo(doc_, 1);
  EXPECT_EQ(Stack(), (Names{"A", "B", "over"}));
  EXPECT_EQ(HostShapeType(b), HostShapeKind::Ellipse);
}

TEST_F(StandinSignSupportTest, AnEmptyNodeRangeFilledCornerByCornerFilletsASquare) {
  const HostShapeRef square = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, true);
  const HostNodesRef nodes = HostSubPathNodes(Sub(square));
  ASSERT_EQ(HostNodesCount(nodes), 4);  // the closed sub-path's start once
  const HostShapeRef line = Poly({{0, 0}, {5, 5}}, false);
  const HostNodeRangeRef range = HostCreateNodeRange(app_);
  const int steps = doc_->UndoSteps();
  HostNodeRangeFillet(range, 5, -1);  // empty: nothing, and no step
  EXPECT_EQ(doc_->UndoSteps(), steps);
  for (int i = 1; i <= 4; ++i) HostNodeRangeAdd(range, HostNodesItem(nodes, i));
  HostNodeRangeAdd(range, HostNodesItem(nodes, 1));
  EXPECT_EQ(HostNodeRangeCount(range), 4);
  EXPECT_THROW(HostNodeRangeAdd(range, HostNodesItem(HostCurveNodes(HostShapeCurve(line)), 1)), HostError);

  HostNodeRangeFillet(range, 5, -1);
  EXPECT_EQ(doc_->UndoSteps(), steps + 1);
  EXPECT_EQ(HostNodeRangeCount(range), 0);  // the corners are gone
  // Each corner: arc ends 5 from it along both edges, the arc's middle
  // 5 (sqrt 2 - 1) from it.
  const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {20, 0}, {20, 20}, {0, 20}}};
  const HostNodesRef after = HostSubPathNodes(Sub(square));
  for (const auto& [cx, cy] : corners) {
    int ends = 0;
    double nearest = 1e9;
    for (int i = 1; i <= HostNodesCount(after); ++i) {
      const double d = std::hypot(HostNodeX(HostNodesItem(after, i)) - cx, HostNodeY(HostNodesItem(after, i)) - cy);
      if (std::abs(d - 5) < 1e-9) ++ends;
      nearest = std::min(nearest, d);
    }
    EXPECT_EQ(ends, 2) << cx << "," << cy;
    EXPECT_NEAR(nearest, 5 * (std::sqrt(2.0) - 1), 1e-9) << cx << "," << cy;
  }
  HostUndo(doc_, 1);
  EXPECT_EQ(HostNodesCount(HostSubPathNodes(Sub(square))), 4);
}

TEST_F(StandinSignSupportTest, DirectionsAlongSubPathsInDegrees) {
  // An open L-turned-U (right, up, left), a quarter circle turning left,
  // a curve whose first control lies on its start node, a line down.
  const HostShapeRef u = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false);
  const double k = 0.5522847498307936 * 10;
  const HostCurveRef c = HostCreateCurve(app_, doc_);
  HostAppendCurveSegment(HostCreateSubPath(c, 10, 0), 0, 10, 10, k, k, 10);
  HostAppendCurveSegment(HostCreateSubPath(c, 0, 0), 20, 0, 0, 0, 10, 10);
  const HostShapeRef arcs = HostCreateCurveShape(Layer(), c);
  const HostShapeRef down = Poly({{0, 10}, {0, 0}}, false);
  struct Case {
    const char* what;
    HostShapeRef shape;
    int subPath;
    double position;
    int kind;
    double degrees;
  };
  const Case cases[] = {
      {"start", u, 1, 0, 0, 0},
      {"along the first edge", u, 1, 5, 0, 0},
      {"at a corner: the edge leaving it", u, 1, 10, 0, 90},
      {"half way, as a fraction", u, 1, 0.5, 1, 90},
      {"the last edge", u, 1, 25, 0, 180},
      {"the end", u, 1, 1, 1, 180},
      {"down", down, 1, 3, 0, 270},
      {"arc start", arcs, 1, 0, 1, 90},
      {"arc middle", arcs, 1, 0.5, 1, 135},
      {"arc end", arcs, 1, 1, 1, 180},
      {"a control on the start node", arcs, 2, 0, 0, 45},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    EXPECT_NEAR(HostSubPathOp35(Sub(t.shape, t.subPath), t.position, t.kind), t.degrees, 1e-9);
  }
  // Points as fractions of the length too.
  double x = 0, y = 0;
  HostSubPathPointAt(Sub(u), 0.5, 1, x, y);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 5);
  // Lengths in the document's unit.
  HostSetDocumentUnit(doc_, HostUnit::Centimeter);
  EXPECT_EQ(HostSubPathOp35(Sub(u), 1.5, 0), 90);
  EXPECT_EQ(HostSubPathOp35(Sub(u), 2.5, 0), 180);
  for (const auto& [position, kind] : {std::array<double, 2>{3.5, 0}, {1.5, 1}, {-0.1, 1}, {0, 2}})
    EXPECT_THROW(HostSubPathOp35(Sub(u), position, static_cast<int>(kind)), HostError);
  HostSubPathRef bare = HostCreateSubPath(HostCreateCurve(app_, doc_), 0, 0);
  EXPECT_THROW(HostSubPathOp35(bare, 0, 0), HostError);  // no length, no direction
}

TEST_F(StandinSignSupportTest, LayersComeInTheirStoredOrder) {
  const auto doc = ParseSvgDocument(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="100mm" height="100mm" viewBox="0 0 100 100">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="100" zelk:height="100">
    <g zelk:layer="Zelk_CutLayer32"/>
    <g zelk:layer="Layer 1" zelk:active="1"/>
    <g zelk:layer="Zelk_LegendLayer32"/>
  </g>
</svg>
)",
      "layers.svg");
  app_->AddDocument(doc);
  const HostLayersRef layers = HostPageLayers(HostActivePage(doc));
  ASSERT_EQ(HostPageLayersCount(layers), 3);
  Names names;
  for (int i = 1; i <= 3; ++i) names.push_back(HostLayerName(HostPageLayersItem(layers, i)));
  EXPECT_EQ(names, (Names{"Zelk_CutLayer32", "Layer 1", "Zelk_LegendLayer32"}));
  EXPECT_THROW(HostPageLayersItem(layers, 0), HostError);
  EXPECT_THROW(HostPageLayersItem(layers, 4), HostError);
}

TEST_F(StandinSignSupportTest, TheLEDOutputsRectanglesSelectionAndArtworkBitmap) {
  HostSetDocumentUnit(doc_, HostUnit::Millimeter);
  const HostShapeRef r = Named(HostCreateLayerShape46(HostLayerOf(doc_), 10, 20, 30, 40), "r");
  EXPECT_EQ(HostBoxLeft(r), 10);
  EXPECT_EQ(HostBoxBottom(r), 20);
  EXPECT_EQ(HostBoxRight(r), 40);
  EXPECT_EQ(HostBoxTop(r), 60);
  EXPECT_FALSE(HostShapeFlag174(r));
  HostSetUniformFill(HostShapeFill(r), HostCreateRGBColor(app_, 0, 0, 255));
  HostSetNoOutline(HostShapeOutline(r));
  const HostShapeRef l = Line("l", 50, 20, 60, 30);

  // A range held by the document joins the selection.
  HostSelectShape(l);
  const HostShapeRangeRef range = HostCreateShapeRange(app_);
  HostRangeAdd(range, r);
  HostDocumentObject117Op(HostDocumentObject117(doc_, range));
  EXPECT_EQ(doc_->Selection().size(), 2u);

  // The selected shapes in their box (10 .. 60 x 20 .. 60 mm) on white.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "zelk-standin-export-test.bmp";
  const HostExportOptionsRef options = HostExportOptions(app_);
  HostExportOptionsSet9(options, 100);
  const auto exportAs = [&](int filter, int type, int w, int h) {
    return HostExportBitmap(doc_, file.string(), filter, HostExportRange::Selection, type, w, h, 300, 300, 1, 0, 0, -1,
                            0, 0, options, 0);
  };
  HostFinishExport(exportAs(HostBitmapFilter::BMP, HostImageType::RGB24, 500, 400));
  const auto data = ReadBinaryFile(file.string());
  ASSERT_TRUE(data);
  const Bitmap b = DecodeBmp(*data);
  EXPECT_EQ(b.Width(), 500);
  EXPECT_EQ(b.Height(), 400);
  EXPECT_EQ(b.Row(200)[100] & 0xFFFFFFu, 0x0000FFu);  // the blue rectangle
  EXPECT_EQ(b.Row(200)[450] & 0xFFFFFFu, 0xFFFFFFu);  // white beside the line

  EXPECT_THROW(exportAs(770, HostImageType::RGB24, 10, 10), HostError);
  EXPECT_THROW(exportAs(HostBitmapFilter::BMP, 6, 10, 10), HostError);
  EXPECT_THROW(exportAs(HostBitmapFilter::BMP, HostImageType::RGB24, 0, 10), HostError);
  // Shapes deleted since the export began are not drawn; with none left
  // the export fails and the file stays as it was.
  const HostExportFilterRef later = exportAs(HostBitmapFilter::BMP, HostImageType::RGB24, 10, 10);
  HostDeleteShape(r);
  HostDeleteShape(l);
  EXPECT_THROW(HostFinishExport(later), HostError);
  EXPECT_EQ(ReadBinaryFile(file.string()), data);
  HostClearSelection(doc_);
  EXPECT_THROW(exportAs(HostBitmapFilter::BMP, HostImageType::RGB24, 10, 10), HostError);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace zelk
