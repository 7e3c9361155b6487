// Pick angle (operation 17) and the force fillet (operation 20): the
// direction told or that no curve was found; corners rounded by the
// contours into one red group, failures and shapes that are no curves
// counted, and the selection left as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/cad/CAD2014ForceFilletForm.h"
#include "plugin/core/ToolSummary.h"
#include "support/HostFakes.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

class CADForceFilletTest : public test::CADOperationTest {};

TEST_F(CADForceFilletTest, PickAngleTellsTheDirectionOrThatNoneWasFound) {
  // A line rising at 45 degrees, and a rectangle that is no curve.
  OpenMM(R"(<path zelk:name="l" fill="none" stroke="#000" d="M 10 90 L 50 50"/>)"
         R"(<rect zelk:name="r" x="100" y="40" width="40" height="20"/>)");
  RunOperation(17, "point 30 30\n");
  RunOperation(17, "point 100 50\n");  // the rectangle's edge
  RunOperation(17, "point 180 90\n");  // empty space
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::string>{"Angle: 45.00", "Can not find shape at point.", "Can not find shape at point."}));
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONINFORMATION, static_cast<unsigned>(MB_ICONINFORMATION));
  // A document without shapes is not even asked for a click.
  OpenMM("");
  ui.Boxes.clear();
  RunOperation(17, "point 30 30\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Can not find shape at point."});
  EXPECT_EQ(ui.UnusedActions().size(), 1u);
}

// The area inside a curve's closed sub-paths (holes taken off by their sense).
double AreaOf(const StandinShapePtr& s) {
  double area = 0;
  for (const auto& sp : s->State().Curve.SubPaths) {
    double sum = 0;
    const auto points = standin::FlattenSubPath(sp, 0.01, 10000);
    for (size_t i = 0; i < points.size(); ++i) {
      const auto& a = points[i];
      const auto& b = points[(i + 1) % points.size()];
      sum += a.X * b.Y - b.X * a.Y;
    }
    area += sum;
  }
  return std::abs(area) / 2;
}

TEST_F(CADForceFilletTest, ARectangleGetsRoundCornersInARedGroup) {
  const char* kRect = R"(<path zelk:name="r" fill="#ccc" stroke="#000" d="M 20 80 L 120 80 L 120 30 L 20 30 Z"/>)";
  OpenMM(kRect);
  Select({"r"});
  const std::string before = Svg();
  // Radius 0: nothing happens.
  RunOperation(20, "set Radius 0\nclick ButtonOK\n");
  EXPECT_EQ(Svg(), before);
  RunOperation(20, "set Radius 5\nclick ButtonOK\n");
  EXPECT_TRUE(ui.Boxes.empty()) << BoxTexts()[0];
  const auto shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  const StandinShapePtr group = shapes[1];
  const auto members = group->State().Members;
  ASSERT_EQ(members.size(), 1u);
  const StandinShapePtr& round = members[0];
  EXPECT_TRUE(IsRed(round));
  EXPECT_NEAR(round->State().Outline.WidthMM, 1.0, 1e-9);
  EXPECT_FALSE(round->State().Fill.Filled());
  // 100 x 50 with four corners of radius 5: 5000 - (4 - pi) 25.
  const auto box = round->State().Curve.Bounds();
  EXPECT_NEAR(box.Right - box.Left, 100, 0.05);
  EXPECT_NEAR(box.Top - box.Bottom, 50, 0.05);
  EXPECT_NEAR(AreaOf(round), 5000 - (4 - std::numbers::pi) * 25, 1.0);
  // The rectangle itself is as it was; one undo step.
  EXPECT_EQ(NodesOf(shapes[0]).size(), 4u);
  EXPECT_EQ(doc->UndoStepName(0), "Force fillet");
}

TEST_F(CADForceFilletTest, EachPathOnOrOffAndShapesThatAreNoCurves) {
  // A ring (outer square and hole) and a bitmap.
  const char* kShapes =
      R"(<path zelk:name="o" fill="#ccc" stroke="#000" d="M 20 90 L 80 90 L 80 30 L 20 30 Z M 35 75 L 35 45 L 65 45 L 65 75 Z"/>)"
      R"(<image zelk:name="b" x="120" y="20" width="30" height="20"/>)";
  for (const bool each : {true, false}) {
    SCOPED_TRACE(each);
    OpenMM(kShapes);
    Select({"o", "b"});
    ui.Boxes.clear();
    RunOperation(20, std::string("set Radius 3\nset EachPath ") + (each ? "1" : "0") + "\nclick ButtonOK\n");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad shapes. 1+0"});
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    // Each path on its own: two results; the whole curve: one with both.
    const auto members = shapes[2]->State().Members;
    std::vector<StandinShapePtr> results = members.empty() ? std::vector<StandinShapePtr>{shapes[2]} : members;
    ASSERT_EQ(results.size(), each ? 2u : 1u);
    size_t subPaths = 0;
    for (const auto& s : results) subPaths += s->State().Curve.SubPaths.size();
    EXPECT_EQ(subPaths, 2u);
  }
}

TEST_F(CADForceFilletTest, AHostFailureIsToldAndLeavesOneStep) {
  const char* kRect = R"(<path zelk:name="r" fill="none" stroke="#000" d="M 20 80 L 120 80 L 120 30 L 20 30 Z"/>)";
  const char* kScript = "set Radius 5\nclick ButtonOK\n";
  OpenMM(kRect);
  Select({"r"});
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    RunOperation(20, kScript);
    calls = count.Calls();
  }
  ASSERT_TRUE(ui.Boxes.empty());
  for (int n : test::FailurePoints(calls, 30)) {
    SCOPED_TRACE(std::to_string(n) + " of " + std::to_string(calls));
    OpenMM(kRect);
    Select({"r"});
    ui.Boxes.clear();
    TakeToolFailure();
    {
      test::HostFailsAtCall fail(n);
      RunOperation(20, kScript);
    }
    // A failure inside a path's contours counts that path as failed; any
    // other is told with its reason. Only a step shape that could not be
    // removed passes unsaid (it stays beside the result). The drawing is
    // one step further at most.
    if (ui.Boxes.empty()) {
      EXPECT_GE(Shapes().size(), 2u);
    }
    for (const auto& b : ui.Boxes)
      EXPECT_TRUE(b.text.starts_with("Unable to proceed.") || b.text.starts_with("Bad shapes.")) << b.text;
    EXPECT_LE(doc->UndoSteps(), 1);
    // A host that fails at the very call that closes the group keeps it
    // open, and that is told.
    if (doc->CommandGroupDepth() != 0) {
      EXPECT_FALSE(ui.Boxes.empty());
    }
  }
}

}  // namespace
}  // namespace zelk
