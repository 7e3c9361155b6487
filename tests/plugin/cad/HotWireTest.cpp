// The hot wire: merges by double bridges (outline and hole, two shapes, the
// node rule, a corner point), the undo ring, the editor's picking (drags,
// Manual and Semiautomatic chains, helpers and Reset), and the tool on a
// drawing (output, Esc, bad input, failures).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CadToolFixture.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostShape.h"
#include "plugin/cad/HotWireForm.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "support/FontCacheRelease.h"

namespace zelk {
namespace {

TZelkOnePath Polygon(std::initializer_list<TNodeSimple> points) {
  TZelkOnePath path;
  const std::vector<TNodeSimple> v(points);
  for (size_t k = 0; k < v.size(); ++k) {
    TZelkOneSegment s;
    const TNodeSimple& b = v[(k + 1) % v.size()];
    s.MakeLine(v[k].X, v[k].Y, b.X, b.Y);
    path.AddSegment(s);
  }
  return path;
}

// An axis-parallel rectangle, clockwise from its lower left corner.
TZelkOnePath Rect(double l, double b, double r, double t) { return Polygon({{l, b}, {l, t}, {r, t}, {r, b}}); }

void AddShape(THotWireModel& m, std::initializer_list<TZelkOnePath> paths) {
  TZelkOneShape shape;
  for (const TZelkOnePath& p : paths) shape.Curve().AddPath(p);
  shape.ApproximateShape(4);
  m.Working->AddShape(shape, true);
}

TNodeSimple NodeOf(THotWireModel& m, int32_t shape, int32_t path, int32_t node) {
  return m.Working->GetShape(shape).Curve().GetPath(path).GetSegment(node).StartNode();
}

THotWirePick Pick(THotWireModel& m, int32_t shape, int32_t path, int32_t node, double snap = 1) {
  const TNodeSimple n = NodeOf(m, shape, path, node);
  return {.Picked = true,
          .ShapeIndex = shape,
          .PathIndex = path,
          .NodeIndex = node,
          .X = n.X,
          .Y = n.Y,
          .SnapDistance = snap};
}

// The segment counts of every path, shape by shape.
std::vector<std::vector<int32_t>> Layout(THotWireModel& m) {
  std::vector<std::vector<int32_t>> out;
  for (int32_t s = 0; s < m.Working->ShapeCount(); ++s) {
    out.emplace_back();
    TZelkOneCurve& c = m.Working->GetShape(s).Curve();
    for (int32_t p = 0; p < c.PathCount(); ++p) out.back().push_back(c.GetPath(p).SegmentCount());
  }
  return out;
}

// The 100 x 50 part at the origin with a 20 x 10 hole, prepared.
void PreparePart(THotWireModel& m) {
  AddShape(m, {Rect(0, 0, 100, 50), Rect(40, 20, 60, 30)});
  m.PrepareHotWireShapes();
}

TEST(HotWireModel, PreparationAddsFourCornerPointsOutsideTheBox) {
  THotWireModel m;
  PreparePart(m);
  EXPECT_EQ(m.Box, (TRectDbl{0, 50, 100, 0}));
  EXPECT_EQ(Layout(m), (std::vector<std::vector<int32_t>>{{4, 4}, {2}, {2}, {2}, {2}}));
  const TNodeSimple corners[] = {{-1, -1}, {-1, 51}, {101, 51}, {101, -1}};
  for (int32_t k = 0; k < 4; ++k) {
    TZelkOnePath& point = m.Working->GetShape(k + 1).Curve().GetPath(0);
    EXPECT_TRUE(point.Closed());
    EXPECT_EQ(point.GetSegment(0).StartNode(), corners[k]);
    EXPECT_EQ(point.GetSegment(1).EndNode(), corners[k]);
    EXPECT_TRUE(m.OutsideBox(m.Working->GetShape(k + 1)));
  }
  // The hole runs the other way round.
  EXPECT_GT(m.Working->GetShape(0).Curve().GetPath(0).Area(), 0);
  EXPECT_LT(m.Working->GetShape(0).Curve().GetPath(1).Area(), 0);
  EXPECT_EQ(m.Pristine->ShapeCount(), 5);
}

TEST(HotWireModel, AnOutlineAndItsHoleBecomeOnePath) {
  THotWireModel m;
  PreparePart(m);
  m.Source = Pick(m, 0, 0, 0);
  m.Target = Pick(m, 0, 1, 2);
  const TNodeSimple from = NodeOf(m, 0, 0, 0), to = NodeOf(m, 0, 1, 2);
  m.MergeHotWirePaths(true);
  // The corner points first, then the merged shape without the hole.
  ASSERT_EQ(Layout(m), (std::vector<std::vector<int32_t>>{{2}, {2}, {2}, {2}, {10}}));
  TZelkOnePath& path = m.Working->GetShape(4).Curve().GetPath(0);
  EXPECT_TRUE(path.Closed());
  EXPECT_EQ(path.GetSegment(0).StartNode(), from);
  EXPECT_EQ(path.GetSegment(4).StartNode(), from);  // the bridge
  EXPECT_EQ(path.GetSegment(4).EndNode(), to);
  EXPECT_EQ(path.GetSegment(5).StartNode(), to);  // the hole from its node all round
  EXPECT_EQ(path.GetSegment(8).EndNode(), to);
  EXPECT_EQ(path.GetSegment(9).EndNode(), from);  // and back
  EXPECT_NEAR(path.Area(), 5000 - 200, 1e-6);
}

TEST(HotWireModel, TheRestOfASecondShapeStaysAShapeAtTheEnd) {
  THotWireModel m;
  AddShape(m, {Rect(200, 0, 220, 20)});
  AddShape(m, {Rect(0, 0, 100, 50), Rect(40, 20, 60, 30)});
  m.PrepareHotWireShapes();
  m.Source = Pick(m, 0, 0, 0);
  m.Target = Pick(m, 1, 0, 0);
  m.MergeHotWirePaths(true);
  ASSERT_EQ(Layout(m), (std::vector<std::vector<int32_t>>{{2}, {2}, {2}, {2}, {10}, {4}}));
  EXPECT_LT(m.Working->GetShape(5).Curve().GetPath(0).Area(), 0);  // the hole
  // New shapes carry no colours and no host shape.
  EXPECT_EQ(m.Working->GetShape(4).Color().Outline, -1);
  EXPECT_FALSE(m.Working->GetShape(4).OriginalPointer());
}

// A pick farther than the snap distance from its node gets a node of its
// own where the path passes nearest; within it the node is used.
TEST(HotWireModel, ANodeIsInsertedOnlyBeyondTheSnapDistance) {
  struct Case {
    TNodeSimple sourceAt, targetAt;
    bool nodesOnly;
    int32_t segments;
    TNodeSimple from, to;
  } cases[] = {
      {{0.5, 0.3}, {40.5, 20.2}, false, 10, {0, 0}, {40, 20}},  // within 1 mm: the nodes
      {{0, 3}, {40, 23}, false, 12, {0, 3}, {40, 23}},          // 3 mm up the left edges
      {{0.2, 3}, {40, 23}, false, 12, {0, 3}, {40, 23}},        // onto the path
      {{0, 3}, {40, 23}, true, 10, {0, 0}, {40, 20}},           // only shape nodes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceAt.X << "," << c.sourceAt.Y << " nodes only " << c.nodesOnly);
    THotWireModel m;
    AddShape(m, {Rect(0, 0, 100, 50)});
    AddShape(m, {Rect(40, 20, 60, 30)});  // a shape of its own: an outline
    m.PrepareHotWireShapes();
    m.Source = Pick(m, 0, 0, 0);
    m.Source.X = c.sourceAt.X;
    m.Source.Y = c.sourceAt.Y;
    m.Target = Pick(m, 1, 0, 0);
    m.Target.X = c.targetAt.X;
    m.Target.Y = c.targetAt.Y;
    m.MergeHotWirePaths(c.nodesOnly);
    TZelkOnePath& path = m.Working->GetShape(m.Working->ShapeCount() - 1).Curve().GetPath(0);
    ASSERT_EQ(path.SegmentCount(), c.segments);
    const int32_t bridge = c.segments == 10 ? 4 : 5;
    EXPECT_NEAR(path.GetSegment(bridge).StartNode().X, c.from.X, 1e-9);
    EXPECT_NEAR(path.GetSegment(bridge).StartNode().Y, c.from.Y, 1e-9);
    EXPECT_NEAR(path.GetSegment(bridge).EndNode().X, c.to.X, 1e-9);
    EXPECT_NEAR(path.GetSegment(bridge).EndNode().Y, c.to.Y, 1e-9);
    EXPECT_TRUE(path.Closed());
  }
}

TEST(HotWireModel, ACornerPointMergedStartsTheCutOutsideTheBlock) {
  THotWireModel m;
  PreparePart(m);
  m.Source = Pick(m, 1, 0, 0);  // the lower left corner point
  m.Target = Pick(m, 0, 0, 0);
  m.MergeHotWirePaths(false);
  // The point's shape became the merged one; the part's hole stays after it.
  ASSERT_EQ(Layout(m), (std::vector<std::vector<int32_t>>{{2}, {2}, {2}, {8}, {4}}));
  TZelkOnePath& path = m.Working->GetShape(3).Curve().GetPath(0);
  EXPECT_EQ(path.GetSegment(0).StartNode(), (TNodeSimple{-1, -1}));
  EXPECT_EQ(path.GetSegment(0).EndNode(), (TNodeSimple{-1, -1}));  // the point's two segments
  EXPECT_EQ(path.GetSegment(1).EndNode(), (TNodeSimple{-1, -1}));
  EXPECT_EQ(path.GetSegment(2).EndNode(), (TNodeSimple{0, 0}));  // the bridge
  EXPECT_FALSE(m.OutsideBox(m.Working->GetShape(3)));
}

TEST(HotWireModel, UndoTakesBackTheLastThreeMerges) {
  THotWireModel m;
  AddShape(m, {Rect(0, 0, 100, 50)});
  m.PrepareHotWireShapes();
  // The outline picks up the four corner points one after the other.
  std::vector<std::vector<std::vector<int32_t>>> after;
  for (int k = 0; k < 4; ++k) {
    const int32_t chain = k == 0 ? 0 : m.Working->ShapeCount() - 1;
    const int32_t point = k == 0 ? 1 : 0;
    m.Source = Pick(m, chain, 0, 0);
    m.Target = Pick(m, point, 0, 0);
    m.SaveUndo();
    m.MergeHotWirePaths(true);
    after.push_back(Layout(m));
  }
  EXPECT_EQ(after.back(), (std::vector<std::vector<int32_t>>{{4 + 4 * 4}}));
  EXPECT_EQ(m.UndoCount(), 3);
  EXPECT_TRUE(m.Undo());
  EXPECT_EQ(Layout(m), after[2]);
  EXPECT_TRUE(m.Undo());
  EXPECT_TRUE(m.Undo());
  EXPECT_EQ(Layout(m), after[0]);
  EXPECT_EQ(m.UndoCount(), 0);
  EXPECT_FALSE(m.Undo());
  EXPECT_EQ(Layout(m), after[0]);
  m.Reset();
  EXPECT_EQ(m.Working->ShapeCount(), 5);
}

// --- the editor ---

class HotWireEditorTest : public test::PresenterFixture {
 protected:
  void Build(std::initializer_list<TZelkOnePath> paths) {
    AddShape(model, paths);
    model.PrepareHotWireShapes();
    form = std::make_unique<THotWireFm>(model);
    form->ShowHotWireShapes(*model.Working, true);
  }
  // A click at a point of the drawing: the mouse comes there, is pressed
  // and released without moving.
  void Click(double x, double y, TMouseButton button = TMouseButton::mbLeft) {
    form->PreviewImage->RealPointCoordinates = {x, y};
    form->PreviewImageMouseMove(form.get(), 0, 0, 0);
    form->PreviewImageMouseDown(form.get(), button, 0, 0, 0);
    form->PreviewImageMouseUp(form.get(), button, 0, 0, 0);
  }
  THotWireModel model;
  std::unique_ptr<THotWireFm> form;
};

TEST_F(HotWireEditorTest, ADragNeverPicks) {
  Build({Rect(0, 0, 100, 50), Rect(40, 20, 60, 30)});
  form->PreviewImage->RealPointCoordinates = {0, 25};
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  form->PreviewImageMouseMove(form.get(), 0, 0, 0);
  form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  EXPECT_FALSE(model.Source.Picked);
  // A click on empty space after a pick drops it in Manual mode.
  Click(0, 25);
  EXPECT_TRUE(model.Source.Picked);
  Click(20, 10);
  EXPECT_FALSE(model.Source.Picked);
}

TEST_F(HotWireEditorTest, ManualClicksOnOutlineAndHoleMergeThem) {
  Build({Rect(0, 0, 100, 50), Rect(40, 20, 60, 30)});
  EXPECT_EQ(form->Label1->Caption(), "Path count 6");  // the corner points count too
  Click(0.01, 50);                                     // by the outline's top left node
  ASSERT_TRUE(model.Source.Picked);
  EXPECT_EQ(model.Source.PathIndex, 0);
  EXPECT_EQ(model.Source.NodeIndex, 1);
  EXPECT_DOUBLE_EQ(model.Source.SnapDistance, 5 / form->PreviewImage->PrKoeff);
  EXPECT_EQ(form->PreviewImage->Shapes.Shape[0].Path[0].PenWidth, 3);
  // The outline again moves the source pick.
  Click(100, 0.01);
  EXPECT_EQ(model.Source.NodeIndex, 3);
  EXPECT_FALSE(model.Target.Picked);
  Click(60, 30);
  EXPECT_FALSE(model.Source.Picked);
  EXPECT_EQ(form->Label1->Caption(), "Path count 5");
  EXPECT_TRUE(form->Button5->Enabled());
  TZelkOnePath& path = model.Working->GetShape(4).Curve().GetPath(0);
  ASSERT_EQ(path.SegmentCount(), 10);
  EXPECT_EQ(path.GetSegment(4).StartNode(), (TNodeSimple{100, 0}));
  EXPECT_EQ(path.GetSegment(4).EndNode(), (TNodeSimple{60, 30}));
  form->Button5Click(form.get());
  EXPECT_EQ(model.Working->ShapeCount(), 5);
  EXPECT_FALSE(form->Button5->Enabled());
}

TEST_F(HotWireEditorTest, SemiautomaticClicksChainThreeHoles) {
  Build({Rect(0, 0, 200, 50), Rect(20, 20, 40, 30), Rect(90, 20, 110, 30), Rect(160, 20, 180, 30)});
  form->Button3Click(form.get());
  EXPECT_FALSE(form->Button3->Enabled());
  EXPECT_TRUE(form->Button4->Enabled());
  Click(100, 50);  // the outline's top edge
  for (double x : {30.0, 100.0, 170.0}) {
    Click(x, 30);  // each hole's top edge
    ASSERT_TRUE(model.Source.Picked) << x;
    EXPECT_EQ(model.Source.ShapeIndex, 4);
    EXPECT_EQ(model.Source.PathIndex, 0);
  }
  ASSERT_EQ(model.Working->ShapeCount(), 5);
  TZelkOneCurve& chain = model.Working->GetShape(4).Curve();
  ASSERT_EQ(chain.PathCount(), 1);
  TZelkOnePath& path = chain.GetPath(0);
  EXPECT_TRUE(path.Closed());
  EXPECT_NEAR(path.Area(), 200 * 50 - 3 * 200, 1e-6);
  // Each hole joined by its own bridge there and back, straight up from
  // the hole's top edge to the outline's.
  int bridges = 0;
  for (int32_t k = 0; k < path.SegmentCount(); ++k) {
    const TZelkOneSegment& s = path.GetSegment(k);
    if (s.StartNode().X == s.EndNode().X && std::fabs(s.StartNode().Y - s.EndNode().Y) == 20) ++bridges;
  }
  EXPECT_EQ(bridges, 6);
}

TEST_F(HotWireEditorTest, HelpersOnceEachAndResetKeepsThemUsed) {
  Build({Rect(0, 0, 100, 50)});
  form->Helper0Click(form->Helper1);
  form->Helper0Click(form->Helper1);  // once only
  ASSERT_EQ(model.Working->ShapeCount(), 6);
  TZelkOneShape& top = model.Working->GetShape(5);
  EXPECT_NEAR(top.BoundBox().Bottom, 51, 1e-9);
  EXPECT_NEAR(top.BoundBox().Top, 51.001, 1e-9);
  EXPECT_NEAR(top.BoundBox().Left, 0, 1e-9);
  EXPECT_NEAR(top.BoundBox().Right, 100, 1e-9);
  EXPECT_FALSE(model.OutsideBox(top));
  form->Helper0Click(form->Helper0);
  EXPECT_TRUE(model.OutsideBox(model.Working->GetShape(6)));  // the left one is left out by output
  Click(0.01, 50);
  Click(50, 51);
  EXPECT_TRUE(form->Button5->Enabled());
  form->Button2Click(form.get());
  EXPECT_EQ(model.Working->ShapeCount(), 5);
  EXPECT_FALSE(model.Source.Picked);
  EXPECT_FALSE(form->Button5->Enabled());
  EXPECT_FALSE(form->Helper0->Enabled);
  EXPECT_FALSE(form->Helper1->Enabled);
  EXPECT_TRUE(form->Helper2->Enabled);
  EXPECT_EQ(form->Label1->Caption(), "Path count 5");
}

// --- the tool on a drawing ---

// The 100 x 50 part with a hole at (20, 20) of the document (page 100 mm
// high, Y up), and an open line.
const char* kDrawing =
    R"(<path zelk:name="part" fill="#808080" stroke="#000000" d="M 20 80 L 20 30 L 120 30 L 120 80 Z M 60 60 L 80 60 L 80 50 L 60 50 Z"/>)"
    R"(<path zelk:name="line" fill="none" stroke="#000000" d="M 10 10 L 50 10"/>)";

class HotWireToolTest : public test::CadToolFixture {
 protected:
  HotWireToolTest() : CadToolFixture(kDrawing, {"part"}, [] { RunFoamCutting(); }) {
    ForceDirectories("C:\\Zelk\\temp");  // the exchange file's folder, made by the plug-in's entry
  }
};

TEST_F(HotWireToolTest, ApplyWritesTheShapesAsReadBesideTheSelection) {
  RunTool("set UseShapeNodesOnly 1\nclick Button1\n");
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);  // the corner points are left out
  EXPECT_EQ(doc->UndoStepName(0), "FoamCutter");
  const StandinShapePtr cut = doc->TopLevelShapes().back();
  const standin::Box b = cut->BoundsMM();
  EXPECT_NEAR(b.Left, 20 + 1.2 * 100, 1e-6);
  EXPECT_NEAR(b.Bottom, 20, 1e-6);
  EXPECT_NEAR(b.Right - b.Left, 100, 1e-6);
  EXPECT_EQ(cut->State().Curve.SubPaths.size(), 2u);
  EXPECT_FALSE(cut->State().Fill.Filled());
  EXPECT_TRUE(cut->State().Outline.Visible);
  EXPECT_NEAR(cut->State().Outline.WidthMM, 0.001, 1e-9);
  EXPECT_EQ(cut->State().Outline.Color, StandinColorValue::Rgb(0, 0, 255));
  // The selection is as it was.
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0]->Name(), "part");
  EXPECT_EQ(IniReadInteger(FormSettingsFile("THotWireFm"), "Form", "UseShapeNodesOnly", 0), 1);
}

TEST_F(HotWireToolTest, EscWritesNothingButKeepsTheValues) {
  const std::string before = Svg();
  RunTool("set FAutoDrawNodes 0\nkey Button1 Esc\n");
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(IniReadInteger(FormSettingsFile("THotWireFm"), "Form", "FAutoDrawNodes", 1), 0);
}

TEST_F(HotWireToolTest, NothingSelectedOrAnOpenPathStopsTheTool) {
  HostClearSelection(doc);
  RunTool("");
  Select({"part", "line"});
  RunTool("");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Bad shapes. All paths must be closed!"}));
}

TEST_F(HotWireToolTest, AFailureWhileWritingIsToldAndLosesNothing) {
  ExpectWriteFailuresLoseNothing("key Button1 Esc\n", "click Button1\n");
}

}  // namespace
}  // namespace zelk
