// Replace with a master shape: copies at the replaced shapes' centres, with
// and without their angle, the master selected among them, the progress,
// one undo step, host failures that lose no shape, and the window's
// buttons with the master that outlives the window.
//
// In millimetres, Y up: the master M is 10 x 4 centred on (15, 88); T1 is
// 20 x 10 centred on (60, 45); T2 is 30 x 6 centred on (115, 47), turned by
// 30 degrees in the tests that need it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "plugin/measure/ReplaceForm.h"

namespace zelk {
namespace {

using test::BoxMM;

constexpr const char* kShapes = R"(
    <rect x="10" y="10" width="10" height="4" zelk:name="M" />
    <rect x="50" y="50" width="20" height="10" zelk:name="T1" />
    <rect x="100" y="50" width="30" height="6" zelk:name="T2" />
    <g zelk:name="E" />)";

class ReplaceTest : public test::ArrangeFixture {
 protected:
  void OpenShapes() {
    Open(test::Drawing(kShapes));
    master = Named("M");
  }
  // The shapes named M (the master and its copies), in stacking order.
  std::vector<HostShapeRef> Ms() const {
    std::vector<HostShapeRef> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->Name() == "M") out.push_back(s);
    return out;
  }
  std::vector<HostShapeRef> SelectedShapes() const {
    const std::vector<StandinShapePtr> selected = Selection();
    return {selected.begin(), selected.end()};
  }
  bool Lives(const char* name) const { return HostRangeCount(HostShapesFindAll(HostDocumentShapes(doc), name)) > 0; }

  HostShapeRef master;
};

TEST_F(ReplaceTest, CopiesTakeTheCentresAndAnglesOfTheShapesInOneStep) {
  for (bool preserveAngle : {false, true}) {
    OpenShapes();
    HostSetRotationAngle(Named("T2"), 30);
    const int steps = doc->UndoSteps();
    Select({"T1", "M", "T2"});
    std::vector<int> progress;
    ReplaceWithMaster({.MasterShape = master, .PreserveAngle = preserveAngle},
                      [&progress](int percent) { progress.push_back(percent); });

    EXPECT_FALSE(Lives("T1"));
    EXPECT_FALSE(Lives("T2"));
    const std::vector<HostShapeRef> ms = Ms();
    ASSERT_EQ(ms.size(), 3u);
    // Each copy lies just above the master.
    const HostShapeRef copy2 = ms[1], copy1 = ms[2];
    EXPECT_EQ(ms[0], master);
    EXPECT_EQ(Box(master), (BoxMM{10, 86, 10, 4}));
    EXPECT_EQ(Box(copy1), (BoxMM{55, 43, 10, 4}));
    if (preserveAngle) {
      // Turned about its centre: 10 cos 30 + 4 sin 30 wide.
      const BoxMM b = Box(copy2);
      EXPECT_NEAR(b.w, 10.660254038, 1e-6);
      EXPECT_NEAR(b.h, 8.464101615, 1e-6);
      EXPECT_NEAR(b.x + b.w / 2, 115, 1e-9);
      EXPECT_NEAR(b.y + b.h / 2, 47, 1e-9);
      EXPECT_DOUBLE_EQ(HostGetRotationAngle(copy2), 30);
    } else {
      EXPECT_EQ(Box(copy2), (BoxMM{110, 45, 10, 4}));
      EXPECT_DOUBLE_EQ(HostGetRotationAngle(copy2), 0);
    }
    // The copies and the master, which was selected, are the selection.
    EXPECT_EQ(SelectedShapes(), (std::vector<HostShapeRef>{copy1, master, copy2}));
    EXPECT_EQ(progress, (std::vector<int>{0, 66}));
    ExpectStateKept();

    ASSERT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "Kelvra replace");
    HostUndo(doc, 1);
    EXPECT_TRUE(Lives("T1"));
    EXPECT_TRUE(Lives("T2"));
    EXPECT_EQ(Ms().size(), 1u);
  }
}

TEST_F(ReplaceTest, AHostFailureLosesNoShapeAndKeepsWhatWasDone) {
  // T1 is replaced, then the empty group has no centre to read.
  OpenShapes();
  Select({"T1", "E", "T2"});
  RunReplaceProgress({.MasterShape = master});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nAn empty shape has no position."});
  EXPECT_FALSE(Lives("T1"));
  EXPECT_TRUE(Lives("E"));
  EXPECT_TRUE(Lives("T2"));
  EXPECT_EQ(Ms().size(), 2u);
  ExpectStateKept();
  ASSERT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_TRUE(Lives("T1"));
  EXPECT_EQ(Ms().size(), 1u);

  // An empty master: its copy cannot be placed, and the shape it was to
  // replace stays.
  ui.Boxes.clear();
  Select({"T1"});
  RunReplaceProgress({.MasterShape = Named("E")});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nAn empty shape has no position."});
  EXPECT_TRUE(Lives("T1"));
}

TEST_F(ReplaceTest, TheWindowSetsTheMasterAndReplacesWithIt) {
  OpenShapes();
  RunReplace();
  TReplaceFm* form = ReplaceWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Replace");
  EXPECT_FALSE(form->ReplAngle->Checked());

  // No master yet; none or two shapes cannot become it.
  Select({"T1"});
  Run("click SpeedButton3\n");
  for (auto names : {std::vector<const char*>{}, {"M", "T1"}}) {
    HostClearSelection(doc);
    for (const char* n : names) HostSelectShape(Named(n));
    Run("click SpeedButton2\n");
  }
  HostClearSelection(doc);
  Run("click SpeedButton3\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Set master-shape.", "Select one shape.", "Select one shape.",
                                                  "Select shapes."}));
  EXPECT_EQ(doc->UndoSteps(), 0);

  // The master is set; the replacement runs in its progress window, and the
  // undo button takes it back.
  ui.Boxes.clear();
  Select({"M"});
  Run("click SpeedButton2\n");
  EXPECT_EQ(ReplaceState().MasterShape, master);
  Select({"T1"});
  Run("set ReplAngle 1\nclick SpeedButton3\n");
  EXPECT_TRUE(ReplaceState().PreserveAngle);
  EXPECT_FALSE(Lives("T1"));
  EXPECT_EQ(ui.OpenForms(), std::vector<TForm*>{form});  // the progress window went
  Run("click UndoButton\n");
  EXPECT_TRUE(Lives("T1"));
  EXPECT_TRUE(ui.Boxes.empty());

  // A deleted master is no master, until its deletion is undone.
  HostDeleteShape(master);
  Select({"T1"});
  Run("click SpeedButton3\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Set master-shape."});
  HostUndo(doc, 1);

  // The master outlives the window; "Preserve angle" starts cleared.
  Run("click ApplyButton\n");
  EXPECT_FALSE(form->Visible());
  RunReplace();
  form = ReplaceWindow();
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->ReplAngle->Checked());
  Select({"T1", "T2"});
  Run("click SpeedButton3\n");
  EXPECT_FALSE(Lives("T1"));
  EXPECT_FALSE(Lives("T2"));
  EXPECT_EQ(Ms().size(), 3u);
  Run("key ReplaceFm Esc\n");
  EXPECT_FALSE(form->Visible());

  // The plug-in's unload releases it.
  FinalizeMainForm();
  EXPECT_EQ(ReplaceState().MasterShape, nullptr);
  EXPECT_EQ(ReplaceWindow(), nullptr);
}

}  // namespace
}  // namespace zelk
