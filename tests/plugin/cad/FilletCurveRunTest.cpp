// The fillet curve run over the selection: settings, refusals, and curves
// rounded and written back into the same shapes in one undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/HostCurve.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostSubPath.h"
#include "platform/base/IniFile.h"
#include "plugin/cad/Fillet2014Form.h"
#include "plugin/cad/FilletCurveRun.h"
#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class FilletCurveRunTest : public test::StandinHostFixture {
 protected:
  void Settings(double radius, int threshAngle) {
    const std::string file = FilletSettingsFile();
    IniWriteString(file, "Form", "nnTubeRoundD", std::to_string(radius));
    IniWriteInteger(file, "Form", "nnThreshAngle", threshAngle);
  }
  // Segment kinds of the shape's first path: "L" line, "C" curve.
  std::string Kinds(const char* name) const {
    const HostSegmentsRef segs = HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(Named(name))), 1));
    std::string out;
    for (int i = 1; i <= HostSegmentsCount(segs); ++i) out += HostSegmentType(HostSegmentsItem(segs, i)) ? "C" : "L";
    return out;
  }
};

TEST_F(FilletCurveRunTest, SettingsDefaultsAndThreshold) {
  const FilletSettings def = ReadFilletSettings();
  EXPECT_EQ(def.ThreshAngle, 170);
  EXPECT_DOUBLE_EQ(def.Radius, 20);
  EXPECT_EQ(def.Factor, 3);
  EXPECT_FALSE(def.Force);
  struct Case {
    int angle;
    double threshold;
  } cases[] = {{170, 0.26}, {120, 1.0472}, {200, 0.349}, {60, 2.0944}, {180, 0.26}};
  for (const Case& c : cases) {
    FilletSettings s;
    s.ThreshAngle = c.angle;
    EXPECT_NEAR(s.Threshold(), c.threshold, 1e-4) << c.angle;
  }
}

TEST_F(FilletCurveRunTest, CurvesAreRoundedInPlace) {
  Settings(5, 170);
  Open(test::Drawing(
      R"(<path d="M 10 90 L 110 90 L 40 20 Z" zelk:name="triangle" fill="#FF0000"/>)"
      R"(<path d="M 130 80 L 130 20 C 130 6.6666666666667 150 6.6666666666667 150 20 L 150 80 C 150 93.333333333333 130 93.333333333333 130 80 Z" zelk:name="stadium"/>)"
      R"(<path d="M 10 10 L 60 10 L 60 40 L 110 40" zelk:name="open" fill="none" stroke="#000000"/>)"));
  Select({"triangle", "stadium", "open"});
  FilletSelection();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->UndoSteps(), 1);
  // Three fillets, the two other sides and both halves of the longest side.
  EXPECT_EQ(Kinds("triangle"), "CCCCCCC");
  // No corner: the same four segments, the extra node on the long side gone.
  const std::string stadium = Kinds("stadium");
  EXPECT_EQ(stadium.size(), 4u);
  EXPECT_EQ(std::count(stadium.begin(), stadium.end(), 'L'), 2);
  // Both inner corners of the open path; its ends stay.
  EXPECT_EQ(Kinds("open").size(), 5u);
  const HostSubPathRef open = HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(Named("open"))), 1);
  const HostNodesRef nodes = HostSubPathNodes(open);
  const double x0 = HostNodeX(HostNodesItem(nodes, 1)), xn = HostNodeX(HostNodesItem(nodes, HostNodesCount(nodes)));
  EXPECT_NEAR(std::fabs(xn - x0), 100 / 25.4, 1e-6);  // the document is back in inches
}

TEST_F(FilletCurveRunTest, OnlyTheCornerTurningFurthestIsRounded) {
  // Directions 0, 90, 180, 270 degrees: only the turn from 270 back to 0
  // exceeds 120 degrees.
  Settings(20, 60);
  Open(test::Drawing(R"(<path d="M 10 90 L 110 90 L 110 30 L 10 30 Z" zelk:name="r"/>)"));
  Select({"r"});
  FilletSelection();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Kinds("r").size(), 6u);
}

TEST_F(FilletCurveRunTest, RefusalsLeaveTheDrawing) {
  Open(test::Drawing(R"(<rect x="10" y="10" width="20" height="10" zelk:name="box"/>)"
                     R"(<path d="M 50 50 L 90 50 L 90 90 Z" zelk:name="p"/>)"));
  HostClearSelection(doc);
  FilletSelection();
  Select({"p", "box"});
  FilletSelection();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Convert selection to curves."}));
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Kinds("p"), "LLL");
}

TEST_F(FilletCurveRunTest, DialogStoresItsValuesAndKeepsTheHiddenOnes) {
  const std::string file = FilletSettingsFile();
  IniWriteInteger(file, "Form", "nnThreshAngle", 60);
  IniWriteInteger(file, "Form", "nnTubeRoundFactor", 4);
  Open(test::Drawing(R"(<path d="M 10 90 L 110 90 L 110 30 L 10 30 Z" zelk:name="r"/>)"));
  Select({"r"});
  ui.LoadScript("set nnTubeRoundD 20\nclick Button1\n");
  RunFilletCurve();
  ui.RunScript();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Kinds("r").size(), 6u);  // only the corner turning by 270 degrees
  const FilletSettings s = ReadFilletSettings();
  EXPECT_DOUBLE_EQ(s.Radius, 20);
  EXPECT_EQ(s.ThreshAngle, 60);
  EXPECT_EQ(s.Factor, 4);
  // Without a selection the dialog still opens; OK stores, then the run refuses.
  HostClearSelection(doc);
  ui.LoadScript("set nnTubeRoundD 7\nclick Button1\n");
  RunFilletCurve();
  ui.RunScript();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_DOUBLE_EQ(ReadFilletSettings().Radius, 7);
}

TEST_F(FilletCurveRunTest, AHostFailureTakesTheWholeStepBack) {
  Settings(5, 170);
  Open(test::Drawing(R"(<path d="M 10 90 L 110 90 L 40 20 Z" zelk:name="a" fill="#FF0000"/>)"
                     R"(<path d="M 120 90 L 190 90 L 150 20 Z" zelk:name="b" stroke="#0000FF"/>)"));
  const std::string before = Svg();
  const int unit = HostGetDocumentUnit(doc), point = HostGetReferencePoint(doc);
  int calls = 0;
  {
    Select({"a", "b"});
    test::HostFailsAtCall count(1 << 30);
    FilletSelection();
    calls = count.Calls();
  }
  HostUndo(doc, 1);
  ASSERT_EQ(Svg(), before);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    Select({"a", "b"});
    const std::string selected = Svg();
    ui.Boxes.clear();
    {
      test::HostFailsAtCall fail(n);
      RunOrReport([] { FilletSelection(); });  // as the dispatcher does
    }
    if (ui.Boxes.empty()) {
      // A failure the curve conversion passes over (nothing was left to
      // convert): the run went on and made its one step.
      EXPECT_EQ(doc->UndoSteps(), 1);
      HostUndo(doc, 1);
      continue;
    }
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos) << ui.Boxes[0].text;
    EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    // Nothing half written stays behind: no step, the drawing as it was.
    while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
    if (doc->UndoSteps() == 1) {
      // Only the view's refresh after the step failed: the step is whole.
      EXPECT_NE(Svg().find("zelk:nodes=\"0000000\""), std::string::npos);
      HostUndo(doc, 1);
    }
    EXPECT_EQ(doc->UndoSteps(), 0);
    if (HostGetDocumentUnit(doc) != unit || HostGetReferencePoint(doc) != point) {
      // Only when putting them back was what failed (then told).
      HostSetDocumentUnit(doc, unit);
      HostSetReferencePoint(doc, point);
    }
    EXPECT_EQ(Svg(), selected);
  }
}

}  // namespace
}  // namespace zelk
