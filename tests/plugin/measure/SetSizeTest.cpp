// Set size: the lock-ratio rules, the largest, smallest and typed sizes
// about each shape's centre, one undo step per click, a host failure, and
// the window made once that restores its values at every start.
//
// In millimetres, Y up: S1 is 40 x 20 centred on (30, 80), S2 10 x 30 on
// (65, 75), S3 20 x 20 on (110, 80).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "plugin/core/Options.h"
#include "plugin/measure/SetSize2014Form.h"

namespace zelk {
namespace {

using test::BoxMM;

constexpr const char* kShapes = R"(
    <rect x="10" y="10" width="40" height="20" zelk:name="S1" />
    <rect x="60" y="10" width="10" height="30" zelk:name="S2" />
    <rect x="100" y="10" width="20" height="20" zelk:name="S3" />
    <path d="M 10 50 L 60 50" zelk:name="L" />)";

class SetSizeTest : public test::ArrangeFixture {
 protected:
  void OpenShapes() {
    Open(test::Drawing(kShapes));
    Select({"S1", "S2", "S3"});
  }
  std::vector<BoxMM> Boxes() const { return {Box("S1"), Box("S2"), Box("S3")}; }
};

TEST_F(SetSizeTest, TheLockRatioRules) {
  struct Case {
    int mode;
    bool lock;
    TShapeSize current;
    bool changes;
    TShapeSize out;
  };
  const TShapeSize target{10, 7};
  const Case cases[] = {
      {ssWidth, true, {4, 2}, true, {10, 5}},
      {ssWidth, true, {0.01, 5}, false, {}},  // no width to scale from
      {ssWidth, true, {0.02, 5}, true, {10, 2500}},
      {ssWidth, true, {5, 0.01}, true, {10, 0.01}},  // a line keeps its height
      {ssHeight, true, {4, 2}, true, {14, 7}},
      {ssHeight, true, {5, 0.01}, false, {}},
      {ssHeight, true, {0.005, 5}, true, {0.005, 7}},
      {ssBoth, true, {4, 2}, true, {10, 7}},  // both targets: the ratio goes
      {ssWidth, false, {4, 2}, true, {10, 2}},
      {ssHeight, false, {0, 2}, true, {0, 7}},
      {4, false, {4, 2}, false, {}},
  };
  for (const Case& c : cases) {
    TShapeSize out{-1, -1};
    EXPECT_EQ(NewShapeSize(c.mode, c.lock, c.current, target, out), c.changes)
        << c.mode << " " << c.lock << " " << c.current.Width << " x " << c.current.Height;
    if (!c.changes) continue;
    EXPECT_DOUBLE_EQ(out.Width, c.out.Width) << c.mode << " " << c.current.Width;
    EXPECT_DOUBLE_EQ(out.Height, c.out.Height) << c.mode << " " << c.current.Width;
  }
}

TEST_F(SetSizeTest, ShapesGetTheChosenSizeAboutTheirCentresInOneStep) {
  struct Case {
    TSetSizeParams params;
    int mode;
    std::vector<BoxMM> boxes;
  };
  using enum TSetSizeSource;
  const Case cases[] = {
      {{.Source = Maximum}, ssBoth, {{10, 65, 40, 30}, {45, 60, 40, 30}, {90, 65, 40, 30}}},
      {{.Source = Maximum, .LockRatio = true}, ssHeight, {{0, 65, 60, 30}, {60, 60, 10, 30}, {95, 65, 30, 30}}},
      {{.Source = Minimum, .LockRatio = true}, ssWidth, {{25, 77.5, 10, 5}, {60, 60, 10, 30}, {105, 75, 10, 10}}},
      {{.Source = Minimum}, ssHeight, {{10, 70, 40, 20}, {60, 65, 10, 20}, {100, 70, 20, 20}}},
      {{.Source = Specified, .SpecWidth = 50, .SpecHeight = 5},
       ssBoth,
       {{5, 77.5, 50, 5}, {40, 72.5, 50, 5}, {85, 77.5, 50, 5}}},
  };
  for (const Case& c : cases) {
    OpenShapes();
    SetShapesSize(c.params, c.mode);
    EXPECT_EQ(Boxes(), c.boxes) << c.mode;
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "SetSize");
    EXPECT_TRUE(ui.Boxes.empty());
  }

  // One shape at its own maximum keeps its size.
  Open(test::Drawing(kShapes));
  Select({"S1"});
  SetShapesSize({}, ssBoth);
  EXPECT_EQ(Box("S1"), (BoxMM{10, 70, 40, 20}));

  // Nothing selected: nothing, not even an undo step.
  Open(test::Drawing(kShapes));
  SetShapesSize({}, ssBoth);
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(SetSizeTest, AHostFailureIsReportedAndTheStepKeepsWhatWasDone) {
  // The line has no height to be given one: S1 is done, S3 is not reached.
  Open(test::Drawing(kShapes));
  Select({"S1", "L", "S3"});
  RunSetSize();
  Run("click Button3\n");
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Unable to proceed.\nA shape without width or height cannot be given one.");
  EXPECT_EQ(Box("S1"), (BoxMM{5, 70, 50, 20}));
  EXPECT_EQ(Box("S3"), (BoxMM{100, 70, 20, 20}));
  ExpectStateKept();
  ASSERT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(Box("S1"), (BoxMM{10, 70, 40, 20}));
}

TEST_F(SetSizeTest, TheWindowIsMadeOnceAndRestoresItsValuesAtEveryStart) {
  OpenShapes();
  RunSetSize();
  TSetSize2014Fm* form = SetSizeWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Set size");
  EXPECT_TRUE(form->T_PanelSetSizeMax->Checked());

  // The buttons: width, with the smallest width and the ratio kept.
  Run("set T_PanelSetSizeMin 1\nset T_PanelLockRatio 1\nclick Button1\n");
  EXPECT_FALSE(form->T_PanelSetSizeMax->Checked());
  EXPECT_EQ(Box("S1"), (BoxMM{25, 77.5, 10, 5}));
  // A typed size in inches, both sides.
  Run("set T_PanelSetSizeSpec 1\nset ecUnits inch\nset SpecWidth 2\nset SpecHeight 1\nclick Button3\n");
  EXPECT_EQ(Box("S2"), (BoxMM{39.6, 62.3, 50.8, 25.4}));
  EXPECT_EQ(doc->UndoSteps(), 2);

  Run("click ButtonClose\n");
  EXPECT_FALSE(form->Visible());
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TSetSize2014Fm"), "Form", "SpecWidth", 0), 50.8);
  // What the file holds at the next start is shown, in the same window.
  IniWriteString(FormSettingsFile("TSetSize2014Fm"), "Form", "SpecWidth", "127");
  RunSetSize();
  EXPECT_EQ(SetSizeWindow(), form);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Set size");  // translated once
  EXPECT_TRUE(form->T_PanelSetSizeSpec->Checked());
  EXPECT_TRUE(form->T_PanelLockRatio->Checked());
  EXPECT_EQ(form->SpecWidth->Text(), "5.0000");
  RunSetSize();  // while it is up, nothing happens
  Run("key SetSize2014Fm Esc\n");
  EXPECT_FALSE(form->Visible());
}

}  // namespace
}  // namespace zelk
