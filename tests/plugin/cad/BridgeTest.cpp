// Create links: where bridges go along a path (by distance, by count,
// spread evenly), the gaps inside a bridge, and the tool on drawings: the
// gaps cut out of the paths, Swap, the manual clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin/cad/BridgeForm.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using bridges::BridgeSteps;
using bridges::PlanBridges;
using bridges::TBridgeSettings;

TEST(BridgePlan, CountsDistancesAndStarts) {
  const TBridgeSettings byDistance{
      .BL = 20, .SL = 5, .GL = 5, .Lmin = 10, .Dist = 100, .Count = 4, .Method = 1, .Distribute = false};
  TBridgeSettings spread = byDistance;
  spread.Distribute = true;
  TBridgeSettings byCount = byDistance;
  byCount.Method = 2;
  struct Case {
    const char* what;
    TBridgeSettings s;
    double length;
    bool closed;
    int count;
    double dist, start;
  } cases[] = {
      {"closed 1000 by distance", byDistance, 1000, true, 9, 100, 0},
      {"closed 1000 spread", spread, 1000, true, 9, 1000.0 / 9 - 20, 0},
      {"open 500 spread", spread, 500, false, 5, (500.0 - 100) / 6, (500.0 - 100) / 6},
      {"open with one bridge keeps the distance", spread, 130, false, 1, 100, 100},
      {"shorter than a bridge", byDistance, 15, false, 0, 0, 0},
      {"not longer than the least length", byDistance, 10, true, 0, 0, 0},
      {"count 4 on 50", byCount, 50, true, 0, 0, 0},
      {"count 4 on 100", byCount, 100, true, 4, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto plan = PlanBridges(c.s, c.length, c.closed);
    EXPECT_EQ(plan.Count, c.count);
    if (c.count == 0) continue;
    EXPECT_NEAR(plan.Dist, c.dist, 1e-9);
    EXPECT_NEAR(plan.Start, c.start, 1e-9);
  }
}

TEST(BridgePlan, GapsInsideABridge) {
  struct Case {
    const char* what;
    double gap, stroke, v, length;
    std::vector<std::vector<double>> gaps;
    double lastNode;
  } cases[] = {
      // The node at 20 is made, but no third gap begins there.
      {"gaps of 5, strokes of 5", 5, 5, 0, 1000, {{0, 5}, {10, 15}}, 20},
      {"gaps of 6, strokes of 5", 6, 5, 100, 1000, {{100, 106}, {111, 117}}, 117},
      {"stops before the end", 5, 5, 490, 500, {{490, 495}}, 495},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TBridgeSettings s{.BL = 20, .SL = c.stroke, .GL = c.gap};
    const auto step = BridgeSteps(s, c.v, c.length);
    ASSERT_EQ(step.Gaps.size(), c.gaps.size());
    for (size_t k = 0; k < c.gaps.size(); ++k) {
      EXPECT_DOUBLE_EQ(step.Nodes[step.Gaps[k].first], c.gaps[k][0]);
      EXPECT_DOUBLE_EQ(step.Nodes[step.Gaps[k].second], c.gaps[k][1]);
    }
    EXPECT_DOUBLE_EQ(step.Nodes.back(), c.lastNode);
  }
  // Neither gap nor stroke: no bridge rather than no end.
  EXPECT_TRUE(BridgeSteps({.BL = 20, .SL = 0, .GL = 0}, 0, 100).Nodes.empty());
}

class BridgeTest : public test::StandinHostFixture {
 protected:
  BridgeTest() {
    // The clicks in the drawing come from the script.
    app->SetPickSource([this](bool area) {
      const DocumentPick p = ui.PickInDocument(area);
      return StandinPick{.Result = p.cancelled ? 1 : 0, .X1 = p.x1, .Y1 = p.y1, .X2 = p.x2, .Y2 = p.y2};
    });
  }
  ~BridgeTest() override { FinalizeMainForm(); }
  // The lengths of the named shape's sub-paths (straight pieces), sorted.
  std::vector<double> Pieces(const std::string& name) const {
    std::vector<double> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) {
      if (s->Name() != name) continue;
      for (const auto& sub : s->OutlineCurveMM().SubPaths) {
        double length = 0;
        const size_t n = sub.Nodes.size();
        for (size_t k = 0; k < sub.Segments.size(); ++k) {
          const auto& a = sub.Nodes[k];
          const auto& b = sub.Nodes[(k + 1) % n];
          length += std::hypot(b.X - a.X, b.Y - a.Y);
        }
        out.push_back(length);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static void ExpectPieces(const std::vector<double>& got, const std::vector<std::pair<int, double>>& runs) {
    std::vector<double> want;
    for (const auto& [count, length] : runs) want.insert(want.end(), static_cast<size_t>(count), length);
    std::sort(want.begin(), want.end());
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;
  }
};

constexpr const char* kSquare1000 = R"(<path d="M 0 0 L 250 0 L 250 250 L 0 250 Z" zelk:name="sq"/>)";

TEST_F(BridgeTest, AutoCutsTheGapsOutOfAClosedPath) {
  TBridgeSettings s{.BL = 20, .SL = 5, .GL = 5, .Lmin = 10, .Dist = 100, .Method = 1, .Distribute = false};
  Open(test::Drawing(kSquare1000));
  Select({"sq"});
  bridges::CreateAutoBridges(s, nullptr);
  // Bridges at 0, 120, ..., 960: gaps [0, 5] and [10, 15] in each.
  ExpectPieces(Pieces("sq"), {{9, 5}, {8, 105}, {1, 25}});
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "CreateBridge");

  HostUndo(doc, 1);
  Select({"sq"});
  s.Distribute = true;  // every 1000 / 9
  bridges::CreateAutoBridges(s, nullptr);
  ExpectPieces(Pieces("sq"), {{9, 5}, {9, 1000.0 / 9 - 15}});

  // Swap with two bridges by count: only the gaps' pieces are left.
  HostUndo(doc, 1);
  Select({"sq"});
  s.Method = 2;
  s.Count = 2;
  s.Swap = true;
  bridges::CreateAutoBridges(s, nullptr);
  ExpectPieces(Pieces("sq"), {{4, 5}});
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(BridgeTest, OpenPathsSpreadEachFromTheDialogsDistance) {
  Open(test::Drawing(R"(<path d="M 0 50 L 500 50 M 0 70 L 300 70" zelk:name="lines"/>)"));
  Select({"lines"});
  bridges::CreateAutoBridges({.BL = 20, .SL = 5, .GL = 5, .Lmin = 10, .Dist = 100, .Method = 1, .Distribute = true},
                             nullptr);
  // 500: five bridges 400 / 6 apart, as far from both ends; 300: three
  // bridges 60 apart (from the dialog's 100, not the first path's).
  const double d = 400.0 / 6;
  ExpectPieces(Pieces("lines"), {{1, d}, {5, 5}, {5, d + 5}, {1, 60}, {3, 5}, {3, 65}});
}

TEST_F(BridgeTest, ShapesThatAreNotCurvesStopTheRun) {
  Open(test::Drawing(std::string(kSquare1000) + R"(<rect x="10" y="10" width="20" height="10" zelk:name="r"/>)"));
  Select({"sq", "r"});
  bridges::CreateAutoBridges({.BL = 20, .SL = 5, .GL = 5}, nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Ungroup and convert to curves all shapes before processing.\nGroups are not allowed."});
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(BridgeTest, ManualBridgesFromTheClickedPoints) {
  // A line 100 mm long from x = 10, 50 mm up.
  Open(test::Drawing(R"(<path d="M 10 50 L 110 50" zelk:name="line"/>)"));
  HostClearSelection(doc);
  ui.LoadScript(
      "set B1 20\nset B2 5\nset B3 5\nclick ButtonManual\n"
      "point 105 50\n"  // 5 mm before the end: not room for a bridge
      "point 30 50\n"
      "esc\n");
  RunCreateLinks();
  ui.RunScript();
  // Gaps [30, 35] and [40, 45].
  ExpectPieces(Pieces("line"), {{1, 20}, {1, 5}, {1, 65}});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Press ESC when done"});
  EXPECT_EQ(doc->UndoSteps(), 1);
  TBridgeFm* form = FindToolWindow<TBridgeFm>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());

  // The hint is told once; Esc at once changes nothing.
  ui.LoadScript("click ButtonManual\nesc\n");
  ui.RunScript();
  EXPECT_EQ(BoxTexts().size(), 1u);
  // Closing the window stores its values.
  ui.LoadScript("key BridgeFm Esc\n");
  ui.RunScript();
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TBridgeFm"), "Form", "B1", 0), 20);
}

TEST_F(BridgeTest, OneMethodAtATime) {
  Open(test::Drawing(kSquare1000));
  Select({"sq"});
  RunCreateLinks();
  TBridgeFm* form = FindToolWindow<TBridgeFm>();
  ASSERT_NE(form, nullptr);
  Run("click Method2\n");
  EXPECT_FALSE(form->Method1->Checked());
  EXPECT_TRUE(form->ABCount->Enabled());
  EXPECT_FALSE(form->ABDist->Enabled());
  EXPECT_FALSE(form->FDistribute->Enabled());
  Run("click Swap\n");
  EXPECT_TRUE(form->Method2->Checked());
  Run("click Method1\n");
  EXPECT_FALSE(form->Method2->Checked());
  EXPECT_TRUE(form->FDistribute->Enabled());
  RunCreateLinks();  // a second launch: the same window
  EXPECT_EQ(FindToolWindow<TBridgeFm>(), form);
  Run("key BridgeFm Esc\n");
}

}  // namespace
}  // namespace zelk
