// The route optimizer as the user meets it: the paths written in route
// order beside or in place of the selection, their colours, the carriage-up
// label, the preview's gestures and buttons, and failures that lose nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/host/HostShape.h"
#include "plugin/cad/RouteOptimizerForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// A 2 mm square with its first node at its lower left corner (x, y) of
// the document (Y up on a page 100 mm high).
std::string Square(const char* name, double x, double y, const char* style) {
  const double top = 100 - y;
  return "<path zelk:name=\"" + std::string(name) + "\" " + style + " d=\"M " + std::to_string(x) + " " +
         std::to_string(top) + " L " + std::to_string(x + 2) + " " + std::to_string(top) + " L " +
         std::to_string(x + 2) + " " + std::to_string(top - 2) + " L " + std::to_string(x) + " " +
         std::to_string(top - 2) + " Z\"/>";
}

class RouteToolTest : public test::StandinHostFixture {
 protected:
  RouteToolTest() { OpenRow(); }
  // Three squares on a row, drawn from right to left.
  void OpenRow() {
    Open(test::Drawing(Square("far", 100, 10, "fill=\"#FF0000\" stroke=\"none\"") +
                       Square("mid", 50, 10, "fill=\"none\" stroke=\"#0000FF\"") +
                       Square("near", 10, 10, "fill=\"none\" stroke=\"none\"")));
    Select({"far", "mid", "near"});
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunOrReport([] { RunRouteOptimizer(); });
  }
  // The group written last and its members' names, bottom to top.
  StandinShapePtr Written() const { return doc->TopLevelShapes().back(); }
  std::vector<std::string> Names(const StandinShapePtr& group) const {
    std::vector<std::string> names;
    for (const auto& m : group->State().Members) names.push_back(m->Name());
    return names;
  }
};

TEST_F(RouteToolTest, WithoutASelectionTheToolAsksForShapes) {
  HostClearSelection(doc);
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
}

TEST_F(RouteToolTest, OkWithoutApplyWritesTheRouteBesideTheSelection) {
  RunTool("click ButtonOK\n");
  EXPECT_TRUE(BoxTexts().empty());
  // The writing is one step, after the collection's own.
  ASSERT_GE(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  ASSERT_EQ(doc->TopLevelShapes().size(), 4u);  // the three squares kept, and the group
  const StandinShapePtr group = Written();
  // Stacked in route order: left to right from the lower left corner.
  EXPECT_EQ(Names(group), (std::vector<std::string>{"near", "mid", "far"}));
  // 1.2 of its width (92 mm) right of the selection's left edge.
  const standin::Box b = group->BoundsMM();
  EXPECT_NEAR(b.Left, 10 + 1.2 * 92, 1e-6);
  EXPECT_NEAR(b.Bottom, 10, 1e-6);
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0], group);
  // Colours from each shape's record: none stays none.
  const auto& members = group->State().Members;
  EXPECT_FALSE(members[0]->State().Fill.Filled());
  EXPECT_FALSE(members[0]->State().Outline.Visible);
  EXPECT_TRUE(members[2]->State().Fill.Filled());
  EXPECT_TRUE(members[1]->State().Outline.Visible);
}

TEST_F(RouteToolTest, WithoutLeaveOriginalTheRouteTakesTheSelectionsPlace) {
  RunTool("set FLeaveOriginal 0\nset FBestDirection Nearest\nset FReverse 1\nclick ButtonApply\nclick ButtonOK\n");
  ASSERT_EQ(doc->TopLevelShapes().size(), 1u);
  const StandinShapePtr group = Written();
  EXPECT_EQ(Names(group), (std::vector<std::string>{"far", "mid", "near"}));  // reversed
  EXPECT_NEAR(group->BoundsMM().Left, 10, 1e-6);
  EXPECT_NEAR(group->BoundsMM().Bottom, 10, 1e-6);
  EXPECT_EQ(doc->UndoStepName(0), "edge");
  HostUndo(doc, 1);
  EXPECT_EQ(doc->TopLevelShapes().size(), 3u);
}

TEST_F(RouteToolTest, CancelAndEscLeaveTheDrawing) {
  const std::string before = Svg();
  RunTool("click ButtonApply\nclick ButtonCancel\n");
  RunTool("click ButtonApply\nkey ButtonApply Esc\n");
  EXPECT_EQ(Svg(), before);
}

// Every failure of the host while writing takes the step back and keeps
// the selected shapes, also without "Leave original".
TEST_F(RouteToolTest, AFailureWhileWritingLosesNothing) {
  const std::string script = "set FLeaveOriginal 0\nclick ButtonApply\nclick ButtonOK\n";
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    RunTool(script);
    calls = count.Calls();
  }
  ASSERT_GT(calls, 20);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    OpenRow();
    const std::string before = Svg();
    ui.Boxes.clear();
    {
      test::HostFailsAtCall fail(n);
      RunTool(script);
      if (!fail.Failed()) continue;
    }
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
      // Only when closing the step was what failed; as the user would:
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      continue;
    }
    if (BoxTexts().empty()) {
      // A name or the view's refresh that failed: the route stands.
      EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
      continue;
    }
    if (BoxTexts().back() != "Unable to proceed.\nThe host failed.") continue;  // told by the collection
    EXPECT_EQ(Svg(), before);
  }
}

// The dialog on its own, over an engine filled by hand.
class RouteDialogTest : public test::PresenterFixture {
 protected:
  RouteDialogTest() {
    for (double x : {0.0, 40.0, 100.0}) {
      TZelkOneShape s;
      TZelkOnePath p;
      p.CreatePathRectangle(x, 10, x + 10, 0);
      s.AddPath(p);
      engine.SourceShapes.AddShape(s, false);
    }
    engine.SourceShapes.ApproximateShapes(4, true);
    engine.RebuildRouteItems(0);
    engine.EraseManualOrder();
    form = std::make_unique<TRouteOptimizerFm>(engine);
    form->ReadRouteOptions();
    form->BuildRoutePreview(engine.RouteItems, true);
  }
  void At(double x, double y) { form->PreviewImage->RealPointCoordinates = {x, y}; }
  TRouteEngine engine;
  std::unique_ptr<TRouteOptimizerFm> form;
};

TEST_F(RouteDialogTest, TheLabelTheArrowsAndHideShapes) {
  // From (0, 0) to the squares' first nodes at x 0, 40 and 100.
  form->ecUnits->SetItemIndex(2);
  form->ButtonApplyClick(form.get());
  EXPECT_EQ(form->CarUpLabel->Caption(), "Carriage up " + std::string("3.94") + " inch");
  const TZelkPreviewShapes& preview = form->PreviewImage->Shapes;
  ASSERT_EQ(preview.Count, 4);  // the route and three items
  ASSERT_EQ(preview.Shape[0].PathCount, 3);
  // A move of 40 mm: its arrow head's barbs are 0.4 mm long.
  const TZelkPrevireSegment& barb = preview.Shape[0].Path[1].Segment[1];
  EXPECT_NEAR(std::hypot(barb.EndNodeX - barb.StartNodeX, barb.EndNodeY - barb.StartNodeY), 0.4, 1e-9);
  form->ButtonHideShapesClick(form.get());
  EXPECT_EQ(form->ButtonHideShapes->Caption(), "Show original");
  EXPECT_FALSE(preview.Shape[1].Path[0].Enabled);
  EXPECT_TRUE(preview.Shape[0].Path[0].Enabled);
  form->ButtonHideShapesClick(form.get());
  EXPECT_EQ(form->ButtonHideShapes->Caption(), "Hide shapes");
  EXPECT_TRUE(preview.Shape[1].Path[0].Enabled);
}

TEST_F(RouteDialogTest, CtrlDragsDrawSearchLinesAndSweepsTakeItems) {
  form->FBestDirection->SetItemIndex(kRouteBestSearchPath);
  // Without Ctrl the preview pans: no line.
  At(120, 5);
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  At(-10, 5);
  form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, 0, 0, 0);
  EXPECT_EQ(engine.SearchPath.ShapeCount(), 0);
  At(120, 5);
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, ssCtrl, 0, 0);
  At(-10, 5);
  form->PreviewImageMouseUp(form.get(), TMouseButton::mbLeft, ssCtrl, 0, 0);
  ASSERT_EQ(engine.SearchPath.ShapeCount(), 1);
  EXPECT_TRUE(form->ButtonEraseSearchPath->Visible());
  form->ButtonApplyClick(form.get());
  EXPECT_EQ(engine.RouteOrder, (std::vector<int32_t>{2, 1, 0}));  // along the line, right to left
  form->ButtonEraseSearchPathClick(form.get());
  EXPECT_EQ(engine.SearchPath.ShapeCount(), 0);
  EXPECT_FALSE(form->ButtonEraseSearchPath->Visible());

  // "Manual": a Ctrl sweep over nothing takes nothing, over a square takes it.
  form->FBestDirection->SetItemIndex(kRouteBestManual);
  form->ButtonEraseManualSearchClick(form.get());
  form->PreviewImage->PrKoeff = 1;  // 5 mm reach
  At(70, 50);
  form->PreviewImageMouseDown(form.get(), TMouseButton::mbLeft, ssCtrl, 0, 0);
  form->PreviewImageMouseMove(form.get(), ssCtrl, 0, 0);
  EXPECT_EQ(engine.ManualCount, -1);
  At(105, 0);
  form->PreviewImageMouseMove(form.get(), ssCtrl, 0, 0);
  EXPECT_EQ(engine.ManualCount, 0);
  EXPECT_EQ(engine.RouteOrder, (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(form->PreviewImage->Shapes.Shape[3].Path[0].PenWidth, 2);
  form->ButtonEraseManualSearchUndoClick(form.get());
  EXPECT_EQ(engine.RouteOrder, (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
}  // namespace zelk
