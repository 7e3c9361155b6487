// Create carrier: enlarged boxes, merged where they meet, rectangles,
// corner marks and frames, each shape taken with its carrier and every
// shape left selected.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostDocument.h"
#include "plugin/cad/BoundBox2014Form.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class BoundBoxTest : public test::StandinHostFixture {
 protected:
  // The shapes the tool made (all but the named originals), as their
  // sub-paths' boxes: left, bottom, right, top in millimetres, Y up.
  struct Made {
    std::vector<standin::Box> boxes;
    std::vector<standin::SubPathData> subPaths;
  };
  std::vector<Made> Carriers() const {
    std::vector<Made> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) {
      if (!s->Name().empty()) continue;
      Made m;
      for (const auto& sub : s->OutlineCurveMM().SubPaths) {
        standin::CurveData one;
        one.SubPaths.push_back(sub);
        m.boxes.push_back(one.Bounds());
        m.subPaths.push_back(sub);
      }
      out.push_back(m);
    }
    return out;
  }
  static void ExpectBox(const standin::Box& b, double left, double bottom, double right, double top) {
    EXPECT_NEAR(b.Left, left, 1e-9);
    EXPECT_NEAR(b.Bottom, bottom, 1e-9);
    EXPECT_NEAR(b.Right, right, 1e-9);
    EXPECT_NEAR(b.Top, top, 1e-9);
  }
};

// Boxes in millimetres, Y up (the page is 100 mm high): A from (10, 10) to
// (30, 20), B from (32, 10) to (40, 20), C from (42, 10) to (58, 20). They
// are selected in the order A, C, B.
constexpr const char* kABC = R"(<rect x="10" y="80" width="20" height="10" zelk:name="A"/>)"
                             R"(<rect x="32" y="80" width="8" height="10" zelk:name="B"/>)"
                             R"(<rect x="42" y="80" width="16" height="10" zelk:name="C"/>)";

TEST_F(BoundBoxTest, BoxesThatMeetShareOneCarrier) {
  struct Case {
    const char* what;
    TBoundBoxParams p;
    std::vector<std::vector<double>> carriers;  // left, bottom, right, top
    size_t selected;
  } cases[] = {
      // Gaps of 1 make A and B touch (31 = 31), B and C too (41 = 41), but
      // not A and C: C, listed before B, joins A's entry in a second pass
      // once A has grown by B.
      {"A-B-C chain", {.GapLeft = 1, .GapRight = 1, .GapBottom = 1, .GapTop = 1}, {{9, 9, 59, 21}}, 4},
      {"merging off",
       {.RemoveInters = false, .GapLeft = 1, .GapRight = 1, .GapBottom = 1, .GapTop = 1},
       {{9, 9, 31, 21}, {41, 9, 59, 21}, {31, 9, 41, 21}},
       6},
      {"gaps 0: on the boxes, which do not meet", {}, {{10, 10, 30, 20}, {42, 10, 58, 20}, {32, 10, 40, 20}}, 6},
      // Only downwards: the boxes stay apart.
      {"bottom 5", {.GapBottom = 5}, {{10, 5, 30, 20}, {42, 5, 58, 20}, {32, 5, 40, 20}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(test::Drawing(kABC));
    Select({"A", "C", "B"});
    CreateCarriers(c.p);
    const auto made = Carriers();
    ASSERT_EQ(made.size(), c.carriers.size());
    for (size_t k = 0; k < made.size(); ++k) {
      ASSERT_EQ(made[k].boxes.size(), 1u);
      const auto& want = c.carriers[k];
      ExpectBox(made[k].boxes[0], want[0], want[1], want[2], want[3]);
    }
    EXPECT_EQ(Selection().size(), c.selected);  // every shape, and the carriers with their shapes
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "BoundBox");
    app->CloseDocument(doc);
  }
}

TEST_F(BoundBoxTest, CornersAndFrames) {
  Open(test::Drawing(R"(<rect x="10" y="80" width="20" height="10" zelk:name="A"/>)"));
  Select({"A"});
  // Arms of 8 on a 10 mm high side reach past the middle: four marks still.
  CreateCarriers({.Method = 1, .Size = 8});
  auto made = Carriers();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0].subPaths.size(), 4u);
  const double arms[4][6] = {
      {18, 10, 10, 10, 10, 18}, {10, 12, 10, 20, 18, 20}, {22, 20, 30, 20, 30, 12}, {30, 18, 30, 10, 22, 10}};
  for (size_t k = 0; k < 4; ++k) {
    const auto& sub = made[0].subPaths[k];
    EXPECT_FALSE(sub.Closed);
    ASSERT_EQ(sub.Nodes.size(), 3u);
    for (size_t n = 0; n < 3; ++n) {
      EXPECT_NEAR(sub.Nodes[n].X, arms[k][2 * n], 1e-9) << k << " " << n;
      EXPECT_NEAR(sub.Nodes[n].Y, arms[k][2 * n + 1], 1e-9) << k << " " << n;
    }
  }
  HostUndo(doc, 1);
  Select({"A"});
  CreateCarriers({.Method = 2, .FrameWidth = 1});
  made = Carriers();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0].subPaths.size(), 2u);  // one curve: the ring
  ExpectBox(made[0].boxes[0], 10, 10, 30, 20);
  ExpectBox(made[0].boxes[1], 9, 9, 31, 21);
}

TEST_F(BoundBoxTest, TheDialogStoresOnEveryCloseButNotItsPage) {
  Open(test::Drawing(kABC));
  Select({"A"});
  ui.LoadScript(
      "set FMethod Corners\nset PageControl1 Method 2\nset FGapBottom 5\nset FSize 3\n"
      "key BoundBoxFm Esc\n");
  RunCreateCarrier();
  EXPECT_EQ(doc->UndoSteps(), 0);  // Esc makes nothing
  const std::string settings = FormSettingsFile("TBoundBoxFm");
  EXPECT_EQ(IniReadInteger(settings, "Form", "FMethod", -1), 1);
  EXPECT_DOUBLE_EQ(IniReadFloat(settings, "Form", "FGapBottom", 0), 5);
  // Next time "Method 1" is in front, and its gaps (0) are the ones taken.
  ui.LoadScript("click Button1\n");
  RunCreateCarrier();
  const auto made = Carriers();
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made[0].subPaths.size(), 4u);  // corners, as stored
  ExpectBox(made[0].boxes[0], 10, 10, 13, 13);
}

TEST_F(BoundBoxTest, WithoutASelectionItWarns) {
  Open(test::Drawing(kABC));
  HostClearSelection(doc);
  RunCreateCarrier();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(BoundBoxTest, AHostFailureIsToldAndTheRunTakenBack) {
  Open(test::Drawing(kABC));
  const std::string before = Svg();
  const int unit = HostGetDocumentUnit(doc), point = HostGetReferencePoint(doc);
  const TBoundBoxParams frame{.Method = 2, .GapLeft = 1, .GapRight = 1, .GapBottom = 1, .GapTop = 1};
  int calls = 0;
  {
    Select({"A", "C", "B"});
    test::HostFailsAtCall count(1 << 30);
    CreateCarriers(frame);
    calls = count.Calls();
  }
  HostUndo(doc, 1);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    Select({"A", "C", "B"});
    ui.Boxes.clear();
    bool failed = false;
    {
      test::HostFailsAtCall fail(n);
      CreateCarriers(frame);
      failed = fail.Failed();
    }
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    if (!failed) {  // a run that reads less than the first one (its collections kept)
      EXPECT_TRUE(ui.Boxes.empty());
      HostUndo(doc, 1);
      continue;
    }
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].text.find("Unable to proceed."), std::string::npos) << ui.Boxes[0].text;
    EXPECT_FALSE(TakeToolFailure().empty());
    if (doc->UndoSteps() == 1) {
      // Only putting the unit or the reference point back, or the view's
      // refresh, failed: the step is whole.
      EXPECT_EQ(Carriers().size(), 1u);
      HostUndo(doc, 1);
    }
    EXPECT_EQ(doc->UndoSteps(), 0);
    if (HostGetDocumentUnit(doc) != unit || HostGetReferencePoint(doc) != point) {
      HostSetDocumentUnit(doc, unit);  // what failed, and was told
      HostSetReferencePoint(doc, point);
    }
    EXPECT_TRUE(Carriers().empty());
  }
  HostClearSelection(doc);
  Select({"A", "C", "B"});
  EXPECT_EQ(Svg(), before);
}

}  // namespace
}  // namespace zelk
