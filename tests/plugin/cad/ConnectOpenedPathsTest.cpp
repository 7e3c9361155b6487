// Connect open paths: which sub-paths join into chains (the search through
// the grid of ends against trying every sub-path in every pass), and the
// tool on drawings: chains built in the host, closed ends, styles kept,
// one undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostDocument.h"
#include "plugin/cad/ConnectOpenedPaths2014Form.h"
#include "plugin/cad/ConnectOpenedPathsEngine.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using connect_paths::ChainOpenPaths;
using connect_paths::ChainOpenPathsPlain;
using connect_paths::TChain;
using connect_paths::TStartEnd;

// A chain written as "first: index/case index/case ...".
std::string Describe(const std::vector<TChain>& chains) {
  std::string out;
  for (const TChain& c : chains) {
    out += std::to_string(c.First) + ":";
    for (const auto& a : c.Attached) out += " " + std::to_string(a.Index) + "/" + std::to_string(a.Case);
    out += ";";
  }
  return out;
}

TEST(ConnectOpenedPathsEngine, ChainsAsThePassesFindThem) {
  struct Case {
    const char* what;
    std::vector<TStartEnd> ends;
    double tolerance;
    std::string chains;
  } cases[] = {
      {"tolerance 0 joins nothing", {{0, 0, 10, 0}, {10, 0, 10, 10}}, 0, "0:;1:;"},
      {"ends exactly one tolerance apart stay apart", {{0, 0, 10, 0}, {10, 0.01, 10, 10}}, 0.01, "0:;1:;"},
      // B meets A's end by its start (3); C then meets the new end (10, 10)
      // by its end (4) and is taken reversed.
      {"three lines", {{0, 0, 10, 0}, {10, 0.005, 10, 10}, {0, 10, 10, 10}}, 0.01, "0: 1/3 2/4;"},
      // The first within reach in order is taken, not the nearest: 1 is
      // farther from the end than 2 but comes first.
      {"first fit", {{0, 0, 10, 0}, {10.009, 0, 20, 0}, {10, 0, 30, 5}}, 0.01, "0: 1/3;2:;"},
      // Both ends of 1 meet the chain's start equally: the later case wins.
      {"later case on a tie", {{5, 0, 10, 0}, {5, 1, 5, -1}}, 2, "0: 1/2;"},
      {"prepending", {{10, 0, 20, 0}, {10, 0, 0, 0}, {-10, 0, 0, 0}}, 0.01, "0: 1/1 2/2;"},
      // 2 is out of reach of the chain in the first pass until 3 joins;
      // the second pass takes it.
      {"a second pass", {{0, 0, 10, 0}, {50, 0, 60, 0}, {20, 0, 30, 0}, {10, 0, 20, 0}}, 0.01, "0: 3/3 2/3;1:;"},
      {"a sub-path that closes itself is a chain alone", {{0, 0, 0, 0.001}, {5, 5, 6, 6}}, 0.01, "0:;1:;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<bool> free(c.ends.size(), true);
    EXPECT_EQ(Describe(ChainOpenPaths(c.ends, free, c.tolerance)), c.chains);
    EXPECT_EQ(Describe(ChainOpenPathsPlain(c.ends, free, c.tolerance)), c.chains);
  }
}

TEST(ConnectOpenedPathsEngine, TheGridFindsWhatEveryPassFinds) {
  // Broken outlines: short pieces whose ends lie near other pieces' ends,
  // in shuffled order and directions, some ends on one point, and a few
  // closed ones that take no part.
  std::mt19937 random(5);
  for (const double tolerance : {0.01, 0.5, 3.0}) {
    std::vector<TStartEnd> ends;
    std::uniform_real_distribution<double> at(0, 200), jitter(-0.004, 0.004);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int outline = 0; outline < 60; ++outline) {
      const double cx = at(random), cy = at(random);
      double x = cx, y = cy;
      for (int k = 0; k < 8; ++k) {
        const double nx = cx + 5 * (k % 3), ny = cy + 4 * (k % 2) + k;
        TStartEnd e{x + jitter(random), y + jitter(random), nx, ny};
        if (coin(random)) e = {e.x2, e.y2, e.x1, e.y1};
        ends.push_back(e);
        x = nx, y = ny;
      }
    }
    std::shuffle(ends.begin(), ends.end(), random);
    std::vector<bool> free(ends.size(), true);
    for (size_t i = 0; i < free.size(); i += 17) free[i] = false;
    std::vector<int> starts;
    const auto fast = ChainOpenPaths(ends, free, tolerance, [&](int i) { starts.push_back(i); });
    EXPECT_EQ(Describe(fast), Describe(ChainOpenPathsPlain(ends, free, tolerance))) << tolerance;
    ASSERT_EQ(starts.size(), fast.size());
    for (size_t k = 0; k < fast.size(); ++k) EXPECT_EQ(starts[k], fast[k].First);
  }
}

class ConnectOpenedPathsTest : public test::StandinHostFixture {
 protected:
  using Path = std::vector<std::pair<double, double>>;
  // Every sub-path of the named shape as its nodes (millimetres, Y up), a
  // closed one marked by a last node equal to its first.
  std::vector<Path> Paths(const std::string& name) const {
    std::vector<Path> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) {
      if (s->Name() != name) continue;
      for (const auto& sub : s->OutlineCurveMM().SubPaths) {
        Path p;
        for (const auto& n : sub.Nodes) p.emplace_back(n.X, n.Y);
        if (sub.Closed) p.push_back(p.front());
        out.push_back(p);
      }
    }
    return out;
  }
  static void ExpectPath(const Path& got, const Path& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, want[k].first, 1e-9) << k;
      EXPECT_NEAR(got[k].second, want[k].second, 1e-9) << k;
    }
  }
};

// The drawing's page is 100 mm high: an SVG y of 80 is 20 mm up.
constexpr const char* kThreeLines =
    R"(<path d="M 20 80 L 30 80 M 30 79.995 L 30 70 M 20 70 L 30 70" zelk:name="lines" fill="none" )"
    R"(stroke="#FF0000" stroke-width="0.5"/>)";

TEST_F(ConnectOpenedPathsTest, JoinsTheLinesOfAShapeIntoOneChain) {
  Open(test::Drawing(kThreeLines));
  Select({"lines"});
  const int unit = HostGetDocumentUnit(doc);
  ConnectOpenedPaths(0.01);
  const auto paths = Paths("lines");
  ASSERT_EQ(paths.size(), 1u);
  // B's start moved onto A's end; C taken from its end.
  ExpectPath(paths[0], {{20, 20}, {30, 20}, {30, 30}, {20, 30}});
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "LinkCurve");
  EXPECT_EQ(HostGetDocumentUnit(doc), unit);
  // The new shape keeps the old one's style and name.
  const std::string svg = Svg();
  EXPECT_NE(svg.find("#ff0000"), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke-width=\"0.5"), std::string::npos) << svg;
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ConnectOpenedPathsTest, ClosesClosedFirstAndKeepsShapesApart) {
  Open(test::Drawing(
      // An open piece first, then a closed square, then a path whose own
      // ends nearly meet; a second shape's line touches the first one's.
      R"(<path d="M 10 90 L 20 90 M 50 50 L 60 50 L 60 40 Z M 70 90 L 80 90 L 80 80 L 70.005 90" zelk:name="a"/>)"
      R"(<path d="M 20 90 L 30 90" zelk:name="b"/>)"
      R"(<rect x="100" y="10" width="20" height="10" zelk:name="r"/>)"));
  Select({"a", "b", "r"});
  ConnectOpenedPaths(0.01);
  const auto a = Paths("a");
  ASSERT_EQ(a.size(), 3u);
  ExpectPath(a[0], {{50, 50}, {60, 50}, {60, 60}, {50, 50}});  // the closed one comes first
  ExpectPath(a[1], {{10, 10}, {20, 10}});
  // Closed on itself: the host closes it with a line over the gap.
  EXPECT_EQ(a[2].front(), a[2].back());
  EXPECT_EQ(a[2].size(), 5u);
  ASSERT_EQ(Paths("b").size(), 1u);  // not joined with a
  ExpectPath(Paths("b")[0], {{20, 10}, {30, 10}});
  const auto r = Paths("r");  // the rectangle, now a closed curve
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].front(), r[0].back());
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(Paths("a").size(), 3u);
  EXPECT_EQ(Paths("a")[0].size(), 2u);  // as it was: the open piece first
}

TEST_F(ConnectOpenedPathsTest, CurveSegmentsKeepTheirControlPoints) {
  // A curve piece joined reversed before the start of a line.
  Open(test::Drawing(R"(<path d="M 50 50 L 60 50 M 40 60 C 40 55 45 50 50 50" zelk:name="c"/>)"));
  Select({"c"});
  const auto before = doc->TopLevelShapes()[0]->OutlineCurveMM();
  ConnectOpenedPaths(0.01);
  const auto after = doc->TopLevelShapes()[0]->OutlineCurveMM();
  ASSERT_EQ(after.SubPaths.size(), 1u);
  const auto& sub = after.SubPaths[0];
  ASSERT_EQ(sub.Segments.size(), 2u);
  // Case 2: the curve runs into the chain's start as it did into (50, 50).
  const auto& curve = before.SubPaths[1];
  EXPECT_EQ(sub.Segments[0].Type, curve.Segments[0].Type);
  EXPECT_NEAR(sub.StartControl(0).X, curve.StartControl(0).X, 1e-9);
  EXPECT_NEAR(sub.StartControl(0).Y, curve.StartControl(0).Y, 1e-9);
  EXPECT_NEAR(sub.EndControl(0).X, curve.EndControl(0).X, 1e-9);
  EXPECT_NEAR(sub.EndControl(0).Y, curve.EndControl(0).Y, 1e-9);
  EXPECT_NEAR(sub.Nodes[0].X, 40, 1e-9);
}

TEST_F(ConnectOpenedPathsTest, TheDialogRunsOnceAndStoresItsValues) {
  Open(test::Drawing(kThreeLines));
  Select({"lines"});
  ui.LoadScript("set ecUnits inch\nset Tolerance 0.001\nclick ButtonOK\n");
  RunConnectOpenPaths();
  ui.RunScript();
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(Paths("lines").size(), 1u);  // 0.001 inch reaches over 0.005 mm
  const std::string settings = FormSettingsFile("TConnectOpenedPaths2014Fm");
  EXPECT_NEAR(IniReadFloat(settings, "Form", "Tolerance", 0), 0.0254, 1e-9);
  EXPECT_EQ(IniReadInteger(settings, "Form", "ecUnits", -1), 2);

  // Esc: nothing runs, the values are stored all the same.
  HostUndo(doc, 1);
  Select({"lines"});
  ui.LoadScript("set ecUnits mm\nkey ConnectOpenedPaths2014Fm Esc\n");
  RunConnectOpenPaths();
  EXPECT_EQ(IniReadInteger(settings, "Form", "ecUnits", -1), 0);
  EXPECT_EQ(Paths("lines").size(), 3u);
}

TEST_F(ConnectOpenedPathsTest, WithoutASelectionItAsks) {
  Open(test::Drawing(kThreeLines));
  HostClearSelection(doc);
  RunConnectOpenPaths();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(ConnectOpenedPathsTest, AHostFailureIsToldAndTheRunTakenBack) {
  Open(test::Drawing(kThreeLines));
  const std::string before = Svg();
  const int unit = HostGetDocumentUnit(doc);
  int calls = 0;
  {
    Select({"lines"});
    test::HostFailsAtCall count(1 << 30);
    ConnectOpenedPaths(0.01);
    calls = count.Calls();
  }
  HostUndo(doc, 1);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    HostClearSelection(doc);
    Select({"lines"});
    ui.Boxes.clear();
    {
      test::HostFailsAtCall fail(n);
      ConnectOpenedPaths(0.01);
    }
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    if (ui.Boxes.empty()) {  // passed over by the curve conversion: the run went on
      EXPECT_EQ(Paths("lines").size(), 1u);
      while (doc->UndoSteps() > 0) HostUndo(doc, 1);
      continue;
    }
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].text.find("Unable to proceed."), std::string::npos) << ui.Boxes[0].text;
    EXPECT_FALSE(TakeToolFailure().empty());
    if (doc->UndoSteps() == 1) {
      // Only putting the unit back or the view's refresh failed: the step
      // is whole.
      EXPECT_EQ(Paths("lines").size(), 1u);
      HostUndo(doc, 1);
    }
    EXPECT_EQ(doc->UndoSteps(), 0);
    if (HostGetDocumentUnit(doc) != unit) HostSetDocumentUnit(doc, unit);  // what failed, and was told
    EXPECT_EQ(Paths("lines").size(), 3u);                                  // as it was
  }
  HostClearSelection(doc);
  Select({"lines"});
  EXPECT_EQ(Svg(), before);
}

}  // namespace
}  // namespace zelk
