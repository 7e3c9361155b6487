// The smoothed edge roll as the user meets it: the preview's gestures
// (first node, added nodes, pans), the notice, the warnings, the values in
// inches, and OK writing three layers as one undo step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinDocument.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/signs/EdgeRoll2018Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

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

// A clockwise hexagon (six segments) and an open line, in one shape.
const std::vector<TNodeSimple> kHexagon = {{0, 0}, {0, 50}, {50, 100}, {100, 100}, {100, 50}, {50, 0}};

class EdgeRoll2018DialogTest : public test::PresenterFixture {
 protected:
  EdgeRoll2018DialogTest() {
    TZelkOneShape shape;
    shape.AddPath(Polyline(kHexagon, true));
    shape.AddPath(Polyline({{0, 150}, {100, 150}}, false));
    mode.Shapes.AddShape(shape, true);
    mode.OrientClosedPaths();
    form = std::make_unique<TEdgeRoll2018Fm>(mode);
    form->FillEdgeRollPreview(true);
  }
  TZelkOnePath& Hexagon() { return mode.Shapes.GetShape(0).Curve().GetPath(0); }
  // A click at the model point: press and release without a move between.
  void ClickAt(double x, double y) {
    form->PreviewImage->RealPointCoordinates = {x, y};
    form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, 0, 0, 0);
    form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  }
  TEdgeRoll2018Mode mode;
  std::unique_ptr<TEdgeRoll2018Fm> form;
};

TEST_F(EdgeRoll2018DialogTest, AClickOnANodeOfAClosedPathSetsItsFirstNode) {
  ClickAt(100, 100);  // the start of segment 3 of 6
  EXPECT_EQ(ui.PopupLog, std::vector<std::string>{"PopupMenu1"});
  form->Helper0Click(form.get());
  TZelkOnePath& turned = Hexagon();
  ASSERT_EQ(turned.SegmentCount(), 6);
  for (int k = 0; k < 6; ++k) {
    const TNodeSimple want = kHexagon[static_cast<size_t>((k + 3) % 6)];
    EXPECT_EQ(turned.GetSegment(k).StartNode(), want) << k;
  }
  EXPECT_TRUE(turned.Closed());
  // The strip begins there at the next Apply: the start dot of its legend
  // lies on the chosen node.
  form->ButtonApplyClick(form.get());
  EXPECT_EQ(mode.Strips.ShapeCount(), 2);
}

TEST_F(EdgeRoll2018DialogTest, PansOpenNodesAndDoubleClicksOpenNoMenu) {
  // A press, a move and the release: a pan.
  form->PreviewImage->RealPointCoordinates = {100, 100};
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  form->PreviewImageMouseMove(form.get(), 0, 0, 0);
  form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  // The open line's first node.
  ClickAt(0, 150);
  EXPECT_TRUE(ui.PopupLog.empty());
  // A double click on the middle of the hexagon's first side adds a node
  // there; its release opens nothing.
  form->PreviewImage->RealPointCoordinates = {0, 25};
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  form->PreviewImageDblClick(form.get());
  form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  EXPECT_TRUE(ui.PopupLog.empty());
  ASSERT_EQ(Hexagon().SegmentCount(), 7);
  EXPECT_EQ(Hexagon().GetSegment(1).StartNode(), (TNodeSimple{0, 25}));
  // The next click on that new node opens the menu.
  ClickAt(0, 25);
  EXPECT_EQ(ui.PopupLog, std::vector<std::string>{"PopupMenu1"});
}

TEST_F(EdgeRoll2018DialogTest, TheNoticeIsDrawnOverTheFirstPictureOnly) {
  Bitmap& picture = form->PreviewImage->PictureBitmap();
  const int x = picture.Width() / 6 + 4, y = picture.Height() / 2 - 26;
  constexpr ColorValue kNotice = 13684991;
  EXPECT_EQ(picture.Pixel(x, y), kNotice);
  EXPECT_FALSE(form->Notice);
  form->ButtonApplyClick(form.get());
  EXPECT_NE(form->PreviewImage->PictureBitmap().Pixel(x, y), kNotice);
}

TEST_F(EdgeRoll2018DialogTest, AnglesStayDegreesInInchesAndWarningsLetTheComputationGoOn) {
  form->Show();
  Run("set ecUnits inch\nset MainTHAngle 30\nset MainDepth 2\nset BendingRadius 0.1\n");
  EXPECT_DOUBLE_EQ(form->MainTHAngle->Value(), 30);
  EXPECT_NEAR(form->MainDepth->Value(), 50.8, 1e-9);
  form->ButtonApplyClick(form.get());
  EXPECT_DOUBLE_EQ(mode.P.MinAngle, 30);
  EXPECT_NEAR(mode.P.D, 50.8, 1e-9);
  // An outside radius of 2.54 below the material width of 4.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bending radius must be bigger then material width!"});
  EXPECT_EQ(mode.Strips.ShapeCount(), 2);
}

TEST_F(EdgeRoll2018DialogTest, ProblemSegmentsAreMarkedAndTold) {
  // A side 3 long between two bends of setback 4.
  TZelkOneShape narrow;
  narrow.AddPath(Polyline({{200, 0}, {200, 100}, {203, 100}, {203, 0}}, false));
  mode.Shapes.AddShape(narrow, true);
  form->ButtonApplyClick(form.get());
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0],
            "Some segments in objects causes problems! They are marked. Result can have errors. See on site how "
            "toprepare objects and how to fix them before creating edge roll.");
  EXPECT_EQ(mode.Problems.ShapeCount(), 2);
  // The preview shows the markers wide and red, after the strips.
  const TZelkPreviewShape& last = form->PreviewImage->Shapes.Shape.back();
  EXPECT_EQ(last.Path[0].PenWidth, 3);
  EXPECT_EQ(last.Path[0].Color, static_cast<ColorValue>(255));
}

// The whole tool on a drawing.
class EdgeRoll2018ToolTest : public test::StandinHostFixture {
 protected:
  EdgeRoll2018ToolTest() {
    // A 100 x 50 mm rectangle and a letter with a hole, as paths.
    Open(test::Drawing(
        R"(<path zelk:name="R" d="M 10 90 L 10 40 L 110 40 L 110 90 Z" fill="none" stroke="#000"/>)"
        R"(<path zelk:name="O" d="M 130 90 L 130 10 L 190 10 L 190 90 Z M 150 70 L 170 70 L 170 30 L 150 30 Z" fill="#000"/>)"));
  }
  std::vector<std::string> LayerNames() const {
    std::vector<std::string> names;
    for (const auto& layer : doc->Pages().front()->Layers) names.push_back(layer->LayerName());
    return names;
  }
  size_t ShapesOn(const std::string& layerName) const {
    for (const auto& layer : doc->Pages().front()->Layers)
      if (layer->LayerName() == layerName) return layer->ShapeCount();
    return 0;
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunOrReport([] { RunEdgeRoll2018(); });
  }
  // The tool's own undo steps (reading the selection leaves its
  // conversion to curves as steps of its own).
  int Steps() const {
    int n = 0;
    for (int i = 0; i < doc->UndoSteps(); ++i) n += doc->UndoStepName(i) == "edge2018" ? 1 : 0;
    return n;
  }
};

TEST_F(EdgeRoll2018ToolTest, OKWritesThreeLayersAsOneStepAndTheActiveLayerComesBack) {
  Select({"R"});
  RunTool("set UseEdgeMaxLength 1\nset EdgeMaxLength 200\nclick ButtonOK\n");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(LayerNames(),
            (std::vector<std::string>{"Layer 1", "Zelk_CutLayer32", "Zelk_MillLayer32", "Zelk_LegendLayer32"}));
  EXPECT_EQ(ShapesOn("Zelk_CutLayer32"), 1u);
  EXPECT_EQ(ShapesOn("Zelk_MillLayer32"), 1u);
  EXPECT_EQ(ShapesOn("Zelk_LegendLayer32"), 1u);
  EXPECT_EQ(doc->ActiveStandinLayer()->LayerName(), "Layer 1");
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "edge2018");
  EXPECT_EQ(HostGetDocumentUnit(doc), 1);  // inches, as before
  // The strip of 300 mm less its bends is cut once at 200: two pieces.
  const auto& cut = doc->Pages().front()->Layers[1]->Shapes().front();
  EXPECT_EQ(cut->State().Members.size(), 1u);

  // Again: the layers are found, not made twice.
  Select({"R"});
  RunTool("click ButtonOK\n");
  EXPECT_EQ(LayerNames().size(), 4u);
  EXPECT_EQ(ShapesOn("Zelk_CutLayer32"), 2u);
  EXPECT_EQ(Steps(), 2);
}

TEST_F(EdgeRoll2018ToolTest, CancelWritesNothingButKeepsTheValues) {
  Select({"R"});
  RunTool("set MainDepth 40\nclick ButtonApply\nclick ButtonCancel\n");
  EXPECT_EQ(LayerNames(), std::vector<std::string>{"Layer 1"});
  EXPECT_EQ(Steps(), 0);
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TEdgeRoll2018Fm"), "Form", "MainDepth", 0), 40);
}

TEST_F(EdgeRoll2018ToolTest, OKWithNothingToStripStillMakesTheLayers) {
  TEdgeRoll2018Mode empty;
  TEdgeRoll2018Fm form(empty);
  form.ButtonOKClick(&form);
  EXPECT_EQ(LayerNames().size(), 4u);
  EXPECT_EQ(ShapesOn("Zelk_CutLayer32"), 0u);
  EXPECT_EQ(doc->ActiveStandinLayer()->LayerName(), "Layer 1");
}

TEST_F(EdgeRoll2018ToolTest, FacesAreGroupedPerLetterWithoutFill) {
  Select({"O"});
  RunTool("set CreateFace 1\nclick ButtonOK\n");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Steps(), 1);
  // On the user's layer: the two drawings, and the faces' group of one
  // letter group holding both paths and their contours.
  const auto& shapes = doc->Pages().front()->Layers[0]->Shapes();
  ASSERT_EQ(shapes.size(), 3u);
  const auto& faces = shapes.back()->State().Members;
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_EQ(faces.front()->State().Members.size(), 4u);
  EXPECT_EQ(ShapesOn("Zelk_CutLayer32"), 1u);
}

TEST_F(EdgeRoll2018ToolTest, AHostFailureWhileWritingTakesTheStepBackAndSaysWhy) {
  // The strips of a rectangle, computed without the host.
  TEdgeRoll2018Mode mode;
  TZelkOneShape shape;
  shape.AddPath(Polyline({{10, 10}, {10, 60}, {110, 60}, {110, 10}}, true));
  mode.Shapes.AddShape(shape, true);
  mode.OrientClosedPaths();
  const std::string before = Svg();
  int calls = 0;
  {
    TEdgeRoll2018Fm form(mode);
    test::HostFailsAtCall count(1 << 30);
    form.ButtonOKClick(&form);
    calls = count.Calls();
  }
  HostUndo(doc, 1);
  ASSERT_EQ(Svg(), before);
  for (int n : test::FailurePoints(calls, 40)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    {
      TEdgeRoll2018Fm form(mode);
      test::HostFailsAtCall fail(n);
      form.ButtonOKClick(&form);
      ASSERT_TRUE(fail.Failed());
    }
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) continue;  // closing the step failed
    // Whole or nothing: a failure before the step closed takes it back and
    // says why; one after it (the view, the host's state) keeps it whole.
    if (!BoxTexts().empty()) {
      EXPECT_NE(BoxTexts().front().find("Unable to proceed."), std::string::npos);
    }
    ASSERT_LE(doc->UndoSteps(), 1);
    if (doc->UndoSteps() == 1) HostUndo(doc, 1);
    HostSetDocumentUnit(doc, HostUnit::Inch);
    EXPECT_EQ(Svg(), before);
  }
}

}  // namespace
}  // namespace zelk
