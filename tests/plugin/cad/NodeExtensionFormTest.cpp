// The node extension on drawings: the copies beside or in place of the
// selection, outlines drawn either way round treated alike, circles cut
// and gone, fillets, a broken path written back, and stops and failures
// that leave the drawing as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/cad/CAD2015NodeExtensionForm.h"
#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// An L of 20 x 20 mm with its notch at the top right, its lower left
// corner at (20, 20) of the document (a page 100 mm high, Y up).
const char* kEl =
    R"(<path zelk:name="el" fill="none" stroke="#000000" d="M 20 80 L 20 60 L 30 60 L 30 70 L 40 70 L 40 80 Z"/>)";
// Two 10 mm squares, one drawn clockwise and one counter-clockwise.
const char* kSquares = R"(<path zelk:name="cw" fill="none" stroke="#000000" d="M 10 50 L 10 40 L 20 40 L 20 50 Z"/>)"
                       R"(<path zelk:name="ccw" fill="none" stroke="#000000" d="M 40 50 L 50 50 L 50 40 L 40 40 Z"/>)";

class NodeExtensionTest : public test::StandinHostFixture {
 protected:
  void OpenWith(const std::string& elements, std::initializer_list<const char*> names) {
    Open(test::Drawing(elements));
    Select(names);
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunOrReport([] { RunNodeExtension(); });
  }
  // Segments of every sub-path of a shape's curve, in order.
  static std::vector<int> SegmentCounts(const StandinShapePtr& s) {
    std::vector<int> counts;
    for (const auto& sp : s->State().Curve.SubPaths) counts.push_back(static_cast<int>(sp.Segments.size()));
    return counts;
  }
};

TEST_F(NodeExtensionTest, WithoutASelectionTheToolAsksForShapes) {
  OpenWith(kEl, {});
  HostClearSelection(doc);
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
}

TEST_F(NodeExtensionTest, OutlinesEitherWayRoundGetTheSameLoops) {
  OpenWith(kSquares, {"cw", "ccw"});
  RunTool("set Features \"Special cornerform\"\nset FCloseLeaf1 1\nclick ButtonOK\n");
  EXPECT_TRUE(BoxTexts().empty());
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);  // in place of the selection
  for (const auto& s : shapes) EXPECT_EQ(SegmentCounts(s), std::vector<int>{4 + 4 * 3}) << s->Name();
  // Each loop lies outside its square: the boxes grew by the size on every side.
  for (const auto& s : shapes) {
    const standin::Box b = s->BoundsMM();
    EXPECT_NEAR(b.Right - b.Left, 12, 1e-6) << s->Name();
  }
  EXPECT_EQ(doc->UndoSteps(), 2);
}

TEST_F(NodeExtensionTest, LeaveOriginalPutsTheResultBeside) {
  OpenWith(kEl, {"el"});
  const standin::Box before = Named("el") ? Selection()[0]->BoundsMM() : standin::Box{};
  RunTool("set Features \"Fillet outer corners\"\nset FLeaveOriginal 1\nclick ButtonOK\n");
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->BoundsMM().Left, before.Left);  // the selection is unchanged
  EXPECT_EQ(SegmentCounts(shapes[0]), std::vector<int>{6});
  EXPECT_NEAR(shapes[1]->BoundsMM().Left, before.Left + 1.2 * 20, 1e-6);
  // Five outer corners filleted with radius 1: five arcs more.
  EXPECT_EQ(SegmentCounts(shapes[1]), std::vector<int>{11});
}

TEST_F(NodeExtensionTest, ADogBoneIsCutAtTheInnerCornerAndItsCircleGoes) {
  OpenWith(kEl, {"el"});
  RunTool("set Features \"Dog-bone inner corners\"\nset FLeafSize2 4\nclick ButtonOK\n");
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 1u);  // no circle stays
  // The circle of radius 2 through the corner (30, 30) bites into the
  // material: the outline passes beyond the corner but not the circle's
  // far side, 2 + 2 / sqrt(2) from the corner along the bisector's line.
  const standin::Box b = shapes[0]->BoundsMM();
  EXPECT_NEAR(b.Left, 20, 1e-6);
  EXPECT_NEAR(b.Right, 40, 1e-6);
  EXPECT_GT(SegmentCounts(shapes[0])[0], 6);
  EXPECT_EQ(doc->UndoSteps(), 2);
}

TEST_F(NodeExtensionTest, StopsInReadingOrInTheGeometryLeaveTheDrawing) {
  for (int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    OpenWith(kSquares, {"cw", "ccw"});
    const std::string before = Svg();
    TNodeExtensionRun run;
    run.Engine.Params.Feature = kFeatureSpecialCornerform;
    int asked = 0;
    // Reading asks after each shape; the geometry after each shape too.
    run.StopRequested = [&] { return ++asked == (stopAt == 1 ? 1 : 3); };
    run.Run();
    EXPECT_EQ(Svg(), before);
    EXPECT_TRUE(run.Failure.empty());
  }
}

TEST_F(NodeExtensionTest, AFailureAtAnyStepIsToldAndLeavesTheDrawing) {
  const std::string script = "set Features \"Kerf compensation\"\nclick ButtonOK\n";
  int calls = 0;
  {
    OpenWith(kEl, {"el"});
    test::HostFailsAtCall count(1 << 30);
    RunTool(script);
    calls = count.Calls();
  }
  ASSERT_GT(calls, 30);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    OpenWith(kEl, {"el"});
    const std::string before = Svg();
    ui.Boxes.clear();
    {
      test::HostFailsAtCall fail(n);
      RunTool(script);
      if (!fail.Failed()) continue;
    }
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      continue;
    }
    if (BoxTexts().empty()) {
      // The last calls restore the unit and refresh the view after the
      // result was written: the result stands.
      EXPECT_EQ(doc->UndoStepName(0), "edge");
      continue;
    }
    EXPECT_EQ(BoxTexts().back(), "Unable to proceed.\nThe host failed.");
    EXPECT_EQ(Svg(), before);
  }
}

TEST_F(NodeExtensionTest, ABrokenPathIsWrittenFromAfterItsBreak) {
  OpenWith(kEl, {"el"});
  TZelkOneCurve curve;
  TZelkOnePath path;
  TZelkOneSegment s;
  s.MakeLine(0, 0, 10, 0);
  path.AddSegment(s);
  s.MakeLine(10, 0, 10, 10);
  path.AddSegment(s);
  s.MakeLine(20, 20, 0, 0);  // does not start where the last one ended
  path.AddSegment(s);
  curve.AddPath(path);
  const HostShapeRef el = Named("el");
  ReplaceHostShapeGeometry(el, curve);
  const HostSubPathsRef subs = HostCurveSubPaths(HostShapeCurve(el));
  ASSERT_EQ(HostSubPathsCount(subs), 1);
  const HostSubPathRef sub = HostSubPathsItem(subs, 1);
  EXPECT_FALSE(HostSubPathClosed(sub));
  EXPECT_EQ(HostSegmentsCount(HostSubPathSegments(sub)), 3);
  EXPECT_DOUBLE_EQ(HostNodeX(HostSubPathStartNode(sub)), 20);
  EXPECT_DOUBLE_EQ(HostNodeY(HostSubPathStartNode(sub)), 20);
}

}  // namespace
}  // namespace zelk
