// Tool 14, "Make center line", on the stand-in host: one line shape per
// selected shape that gives one, selected, in one undo step, the selected
// shapes untouched; what the summary says; and a run that fails part way.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostShapeRange.h"
#include "platform/standin/StandinDocument.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class MakeCenterLineTest : public test::StandinHostFixture {
 protected:
  ~MakeCenterLineTest() override { TakeToolSummary(); }

  // The shapes the run added (the drawing's top-level shapes after the
  // first count ones).
  std::vector<StandinShapePtr> Added(size_t count) const {
    const std::vector<StandinShapePtr> all = doc->TopLevelShapes();
    return {all.begin() + static_cast<std::ptrdiff_t>(count), all.end()};
  }
};

// A 100 x 20 mm bar (centre line at y = 50 mm), an "O" with its hole, an open
// line, and a shape of two separate squares.
constexpr const char* kShapes =
    R"(<rect x="50" y="40" width="100" height="20" zelk:name="bar" fill="#000000" />
       <path d="M 10 10 C 30 10 40 20 40 30 C 40 40 30 50 10 50 C -10 50 -20 40 -20 30 C -20 20 -10 10 10 10 Z
                M 10 18 C 0 18 -8 24 -8 30 C -8 36 0 42 10 42 C 20 42 28 36 28 30 C 28 24 20 18 10 18 Z"
             zelk:name="ring" fill="#000000" fill-rule="evenodd" />
       <path d="M 20 80 L 120 90" zelk:name="open" fill="none" stroke="#000000" />
       <path d="M 160 10 L 190 10 L 190 20 L 160 20 Z M 160 30 L 190 30 L 190 40 L 160 40 Z"
             zelk:name="pair" fill="#000000" />)";

TEST_F(MakeCenterLineTest, DrawsOneSelectedLinePerShapeInOneUndoStep) {
  Open(test::Drawing(kShapes));
  Select({"bar", "ring", "open", "pair"});
  const std::string before = Svg();
  const size_t shapes = doc->TopLevelShapes().size();

  RunMakeCenterLine();

  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(TakeToolSummary(), "Make center line: 4 shapes, 3 with a center line (4 paths), 1 without");
  const std::vector<StandinShapePtr> lines = Added(shapes);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Selection(), lines);
  // In the selection's order: the bar's line along its middle (the ends
  // alike on both sides), the ring's one loop, the pair's two lines in one
  // shape.
  const standin::Box bar = lines[0]->BoundsMM();
  EXPECT_NEAR(bar.Bottom, 50, 0.18);
  EXPECT_NEAR(bar.Top, 50, 0.18);
  EXPECT_NEAR((bar.Left + bar.Right) / 2, 100, 1e-6);
  const standin::CurveData ring = lines[1]->State().Curve;
  ASSERT_EQ(ring.SubPaths.size(), 1u);
  EXPECT_TRUE(ring.SubPaths[0].Closed);
  EXPECT_EQ(lines[2]->State().Curve.SubPaths.size(), 2u);
  for (const StandinShapePtr& line : lines) {
    EXPECT_EQ(line->State().Type, HostShapeKind::Curve);
    EXPECT_EQ(line->State().Layer.lock(), lines[0]->State().Layer.lock());
  }

  // The selected shapes stay as they were, the unit too; one undo takes
  // every line back and restores the selection.
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(MakeCenterLineTest, WithoutALineNothingIsWrittenAndTheSelectionStays) {
  Open(test::Drawing(kShapes));
  Select({"open"});
  const std::string before = Svg();
  RunMakeCenterLine();
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(Selection(), std::vector<StandinShapePtr>{doc->TopLevelShapes()[2]});
  EXPECT_EQ(TakeToolSummary(), "Make center line: 1 shapes, 0 with a center line (0 paths), 1 without");
}

// The run tells its progress before each shape; a Stop takes it back
// whole, lines written before it included.
TEST_F(MakeCenterLineTest, AStoppedRunWritesNothing) {
  Open(test::Drawing(kShapes));
  Select({"bar", "ring", "open", "pair"});
  const std::string before = Svg();
  std::vector<int64_t> told;
  TMakeCenterLineRun run;
  run.Progress = [&](int64_t done, int64_t total) {
    EXPECT_EQ(total, 4);
    told.push_back(done);
    return done < 2;
  };
  RunMakeCenterLinesCommand(run);
  EXPECT_EQ(told, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_TRUE(run.Stopped);
  EXPECT_EQ(run.LinedShapes, 0);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
}

TEST_F(MakeCenterLineTest, WithoutASelectionItAsksForOne) {
  Open(test::Drawing(kShapes));
  HostClearSelection(doc);
  const std::string before = Svg();
  RunMakeCenterLine();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & 0xF0u, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(TakeToolSummary(), "");
}

TEST_F(MakeCenterLineTest, WaitWindowIsTheToolsOwn) {
  TCenterLine2014Fm form;
  EXPECT_EQ(form.Caption(), "Zelk 6 - Make center line");
  EXPECT_EQ(form.ClientWidth(), 200);
  EXPECT_EQ(form.ClientHeight(), 51);
  EXPECT_EQ(form.Label1->Caption(), "Wait...");
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_EQ(form.Timer1->Interval(), 10u);
  EXPECT_TRUE(form.KeyPreview);
  EXPECT_TRUE(form.ToolWindowStyle);
  EXPECT_EQ(form.FormStyle(), TFormStyle::fsStayOnTop);
}

// A range whose shapes cannot be selected: the run fails after writing.
class UnselectableRange : public IHostShapeRange {
 public:
  explicit UnselectableRange(HostShapeRangeRef inner) : inner_(std::move(inner)) {}
  int Count() override { return inner_->Count(); }
  HostShapeRef Item(int index) override { return inner_->Item(index); }
  void Add(const HostShapeRef& shape) override { inner_->Add(shape); }
  HostShapesRef Shapes() override { return inner_->Shapes(); }
  HostShapeRef Group() override { return inner_->Group(); }
  void Select() override { throw HostError("The shapes cannot be selected."); }

 private:
  HostShapeRangeRef inner_;
};

class UnselectingHost : public test::ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  HostShapeRangeRef CreateShapeRange() override {
    return std::make_shared<UnselectableRange>(ForwardingHost::CreateShapeRange());
  }
};

TEST_F(MakeCenterLineTest, FailureAfterWritingIsToldAndTheLinesStayInOneStep) {
  Open(test::Drawing(kShapes));
  Select({"bar", "pair"});
  const std::string before = Svg();
  const size_t shapes = doc->TopLevelShapes().size();
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<UnselectingHost>(app); });

  RunMakeCenterLine();

  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe shapes cannot be selected."});
  EXPECT_EQ(Added(shapes).size(), 2u);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_TRUE(ui.OpenForms().empty());
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

// A host that fails at any one operation of a run: either the run is whole
// (the failure was in a step whose loss changes nothing), or it says why,
// puts the document back, and undoing the run's step brings back the
// drawing as it was.
TEST_F(MakeCenterLineTest, AHostFailureAtAnyStepIsToldAndLeavesNothingHalfDone) {
  Open(test::Drawing(kShapes));
  const std::string before = Svg();
  int calls = 0;
  {
    Select({"bar", "ring", "pair"});
    test::HostFailsAtCall count(1 << 30);
    RunMakeCenterLine();
    calls = count.Calls();
  }
  // The lines' step, after the step that selects the shapes again once
  // they are read.
  const int wholeSteps = doc->UndoSteps();
  const std::string whole = TakeToolSummary();
  ASSERT_EQ(whole, "Make center line: 3 shapes, 3 with a center line (4 paths), 0 without");
  HostUndo(doc, wholeSteps);
  ASSERT_EQ(Svg(), before);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    Select({"bar", "ring", "pair"});
    const int steps = doc->UndoSteps();
    {
      test::HostFailsAtCall fail(n);
      // As the plug-in's entry runs every tool.
      RunOrReport([] { RunMakeCenterLine(); });
      ASSERT_TRUE(fail.Failed());
    }
    EXPECT_TRUE(ui.OpenForms().empty());
    const std::string summary = TakeToolSummary();
    if (ui.Boxes.empty()) {
      EXPECT_EQ(summary, whole);
      EXPECT_EQ(TakeToolFailure(), "");
    } else {
      // "Unable to proceed." (the run, or the shapes left without a line),
      // or the shape collection's own message that the shapes could not be
      // read; each with the host's reason.
      ++told;
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos) << ui.Boxes[0].text;
      EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    }
    const bool restored =
        HostGetDocumentUnit(doc) == HostUnit::Inch && doc->CommandGroupDepth() == 0 && !app->Optimization();
    if (!restored) {
      // Only when putting it back was what failed; as the user would:
      EXPECT_FALSE(ui.Boxes.empty());
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
    }
    // The steps of a whole run, one more only when the failure was the
    // host's taking back of the reading (then told); undoing them gives the
    // drawing as it was.
    EXPECT_LE(doc->UndoSteps(), steps + wholeSteps + (ui.Boxes.empty() ? 0 : 1));
    while (doc->UndoSteps() > steps) HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
  }
  EXPECT_GT(told, 0);
}

}  // namespace
}  // namespace zelk
