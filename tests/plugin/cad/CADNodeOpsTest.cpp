// The CAD operations from selected nodes (tangent, perpendicular, bisector,
// a line between two nodes) and the mirror about a clicked line: the lines
// where they must lie, the refusals, and mirrored copies that are true
// mirror images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/cad/CAD2014NodeOps.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

// Two curve segments through a smooth node at (40, 30) whose handles lie at
// (30, 30) and (50, 30).
const char* kSmooth =
    R"(<path zelk:name="arc" fill="none" stroke="#000000" d="M 10 50 C 10 70 30 70 40 70 C 50 70 70 70 70 50" zelk:nodes="010"/>)";
// A square from (10, 10) to (50, 50), run to the right from its lower left
// corner.
const char* kSquare = R"(<path zelk:name="sq" fill="none" stroke="#000000" d="M 10 90 L 50 90 L 50 50 L 10 50 Z"/>)";

class CADNodeOpsTest : public test::CADOperationTest {
 protected:
  void SelectNodes(const char* name, const std::vector<size_t>& nodes) {
    Select({name});
    std::dynamic_pointer_cast<StandinShape>(Named(name))->SetSelectedNodes(nodes);
  }
  // The line the operation drew: the last shape, red.
  std::vector<standin::Pt> DrawnLine() {
    const auto shapes = Shapes();
    EXPECT_TRUE(IsRed(shapes.back()));
    return NodesOf(shapes.back());
  }
};

TEST_F(CADNodeOpsTest, TangentPerpendicularAndBisectorAtASmoothNode) {
  OpenMM(kSmooth);
  SelectNodes("arc", {1});
  RunOperation(9);
  auto line = DrawnLine();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[0].X, 50, 1e-9);  // from the outgoing handle to the incoming one
  EXPECT_NEAR(line[1].X, 30, 1e-9);
  EXPECT_NEAR(line[0].Y, 30, 1e-9);
  EXPECT_NEAR(line[1].Y, 30, 1e-9);
  EXPECT_EQ(doc->UndoStepName(0), "Remove segment");

  RunOperation(10);  // the same line turned square about the node
  const standin::Box b = Shapes().back()->BoundsMM();
  EXPECT_NEAR(b.Left, 40, 1e-9);
  EXPECT_NEAR(b.Right, 40, 1e-9);
  EXPECT_NEAR(b.Bottom, 20, 1e-9);
  EXPECT_NEAR(b.Top, 40, 1e-9);

  // The bisector at a smooth node: from the node square to the curve, as
  // long as the incoming handle.
  RunOperation(11);
  const standin::Box s = Shapes().back()->BoundsMM();
  EXPECT_NEAR(s.Left, 40, 1e-9);
  EXPECT_NEAR(s.Right, 40, 1e-9);
  EXPECT_NEAR(s.Bottom, 20, 1e-9);
  EXPECT_NEAR(s.Top, 30, 1e-9);
  EXPECT_EQ(doc->UndoSteps(), 3);
}

TEST_F(CADNodeOpsTest, RefusalsComeBeforeAnythingIsDrawn) {
  struct Case {
    const char* shape;
    const char* name;
    std::vector<size_t> nodes;
    int operation;
    const char* box;
  };
  const Case cases[] = {
      {kSquare, "sq", {1}, 9, "Can not create tangent curve."},  // a cusp
      {kSquare, "sq", {1}, 10, "Can not create perpenricular."},
      {kSmooth, "arc", {0}, 11, "Can not create bisector."},  // an open path's ends
      {kSmooth, "arc", {2}, 11, "Can not create bisector."},
      {kSquare, "sq", {0, 1}, 9, "Select one node."},
      {kSquare, "sq", {}, 11, "Select one node."},
      {kSquare, "sq", {1}, 12, "Select two nodes on curve."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.operation) + " " + c.name);
    OpenMM(c.shape);
    SelectNodes(c.name, c.nodes);
    ui.Boxes.clear();
    RunOperation(c.operation);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(doc->UndoSteps(), 0);
  }
}

TEST_F(CADNodeOpsTest, BisectorOfACornerLiesOnItsDiagonal) {
  // The square's lower right corner (50, 10), between two lines; and the
  // same corner reached by a curve whose last handle lies on the bottom.
  const char* corners[] = {
      kSquare,
      R"(<path zelk:name="sq" fill="none" stroke="#000000" d="M 10 90 C 20 90 40 90 50 90 L 50 50 L 10 50 Z"/>)",
  };
  for (const char* corner : corners) {
    SCOPED_TRACE(corner);
    OpenMM(corner);
    SelectNodes("sq", {1});
    RunOperation(11);
    EXPECT_TRUE(BoxTexts().empty());
    const auto line = DrawnLine();
    ASSERT_EQ(line.size(), 2u);
    for (const auto& p : line) EXPECT_NEAR(p.X + p.Y, 60, 1e-9);  // on x + y = 60
    EXPECT_NEAR(line[0].X, 50, 1e-9);                             // from the corner
    EXPECT_LT(std::min(line[0].X, line[1].X), 50 - 1);            // into the square
    EXPECT_EQ(doc->UndoSteps(), 1);
  }
}

TEST_F(CADNodeOpsTest, ConnectTwoPointsJoinsNodesOfDifferentPaths) {
  OpenMM(R"(<path zelk:name="two" fill="none" stroke="#000000" d="M 10 90 L 50 90 M 60 50 L 90 50"/>)");
  SelectNodes("two", {0, 3});
  RunOperation(12);
  const auto line = DrawnLine();
  ASSERT_EQ(line.size(), 2u);
  EXPECT_NEAR(line[0].X, 10, 1e-9);
  EXPECT_NEAR(line[0].Y, 10, 1e-9);
  EXPECT_NEAR(line[1].X, 90, 1e-9);
  EXPECT_NEAR(line[1].Y, 50, 1e-9);
}

// (x, y) mirrored about the line through (x1, y1) and (x2, y2).
standin::Pt Reflect(double x1, double y1, double x2, double y2, double x, double y) {
  const double dx = x2 - x1, dy = y2 - y1, t = ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy);
  const double fx = x1 + t * dx, fy = y1 + t * dy;
  return {2 * fx - x, 2 * fy - y};
}

TEST_F(CADNodeOpsTest, MirrorMakesTheMirrorImageBeyondTheLine) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;  // the line
    double px, py;          // the click on it
  };
  // A right triangle centred at (60, 20): (50, 15), (70, 15), (50, 25).
  const char* triangle = R"(<path zelk:name="tri" fill="none" stroke="#000000" d="M 50 85 L 70 85 L 50 75 Z"/>)";
  const Case cases[] = {
      {"x = 100", 100, 0, 100, 90, 100, 50},
      {"y = 0", 0, 0, 190, 0, 150, 0},
      {"30 degrees", 100, 0, 100 + 80 * std::cos(M_PI / 6), 80 * std::sin(M_PI / 6), 100 + 40 * std::cos(M_PI / 6),
       40 * std::sin(M_PI / 6)},
      {"through the centre", 0, 20, 190, 20, 150, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char line[200];
    std::snprintf(line, sizeof line,
                  R"(<path zelk:name="line" fill="none" stroke="#000000" d="M %.17g %.17g L %.17g %.17g"/>)", c.x1,
                  100 - c.y1, c.x2, 100 - c.y2);
    OpenMM(std::string(triangle) + line);
    Select({"tri"});
    const StandinShapePtr tri = Selection()[0];
    ui.Boxes.clear();
    RunOperation(18, "point " + std::to_string(c.px) + " " + std::to_string(c.py) + "\n");
    EXPECT_TRUE(BoxTexts().empty());
    const auto shapes = Shapes();
    ASSERT_EQ(shapes.size(), 3u);
    const auto made = std::find_if(shapes.begin(), shapes.end(),
                                   [&](const StandinShapePtr& s) { return s != tri && s->Name() != "line"; });
    ASSERT_NE(made, shapes.end());
    const auto copy = NodesOf(*made);
    ASSERT_EQ(copy.size(), 3u);
    for (const auto& p : NodesOf(tri)) {
      const standin::Pt want = Reflect(c.x1, c.y1, c.x2, c.y2, p.X, p.Y);
      const bool found = std::any_of(copy.begin(), copy.end(), [&](const standin::Pt& q) {
        return std::abs(q.X - want.X) < 1e-6 && std::abs(q.Y - want.Y) < 1e-6;
      });
      EXPECT_TRUE(found) << "(" << p.X << ", " << p.Y << ") -> (" << want.X << ", " << want.Y << ")";
    }
    // The selection stays; the copy is one step.
    ASSERT_EQ(Selection().size(), 1u);
    EXPECT_EQ(Selection()[0], tri);
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "Mirror");
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
  }
}

TEST_F(CADNodeOpsTest, MirrorPlacementMovesAndTurnsAsWorkedOut) {
  // Centre (60, 20), line x = 100: moved by (80, 0), no turn.
  TMirrorPlacement m = MirrorPlacement(100, 0, 100, 90, 60, 20);
  EXPECT_EQ(m.FX, 100);
  EXPECT_EQ(m.FY, 20);
  EXPECT_EQ(m.Phi, 0);
  // Centre (10, 30), line y = 0: moved by (0, -60), turned 540 degrees.
  m = MirrorPlacement(0, 0, 100, 0, 10, 30);
  EXPECT_EQ(m.FY, 0);
  EXPECT_EQ(m.Phi, 270);
  // The centre on a 30 degree line: square to the line.
  m = MirrorPlacement(0, 0, std::cos(M_PI / 6), std::sin(M_PI / 6), 0, 0);
  EXPECT_NEAR(m.Phi, 120, 1e-9);
}

TEST_F(CADNodeOpsTest, MirrorNeedsAStraightTwoNodeLineAtTheClick) {
  struct Case {
    const char* script;
    const char* box;
  };
  const Case cases[] = {
      {"point 150 90\n", "Can not find mirror line at point."},
      {"point 120 10\n", "Select simple path with two nodes."},  // a rectangle's outline
      {"point 10 50\n", "Select simple path with two nodes."},   // a path of two segments
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    OpenMM(R"(<rect zelk:name="r" x="110" y="70" width="30" height="20" fill="none" stroke="#000000"/>)"
           R"(<path zelk:name="v" fill="none" stroke="#000000" d="M 10 90 L 10 50 L 30 50"/>)"
           R"(<path zelk:name="tri" fill="none" stroke="#000000" d="M 50 85 L 70 85 L 50 75 Z"/>)");
    Select({"tri"});
    ui.Boxes.clear();
    RunOperation(18, c.script);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(Shapes().size(), 3u);
    EXPECT_EQ(doc->UndoSteps(), 0);
  }
}

}  // namespace
}  // namespace zelk
