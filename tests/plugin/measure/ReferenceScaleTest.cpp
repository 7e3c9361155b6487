// Reference scale: the scale from the two sizes in their units, the
// selection scaled as one about the document's reference point in one undo
// step, a scale of 0 and an empty selection, and the values kept.
//
// In millimetres, Y up: R1 is 20 x 10 from (10, 80), R2 10 x 10 from
// (50, 60); together they span x 10..60, y 60..90.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "plugin/core/Options.h"
#include "plugin/measure/ReferenceScaleForm.h"

namespace zelk {
namespace {

using test::BoxMM;

constexpr const char* kShapes = R"(
    <rect x="10" y="10" width="20" height="10" zelk:name="R1" />
    <rect x="50" y="30" width="10" height="10" zelk:name="R2" />)";

class ReferenceScaleTest : public test::ArrangeFixture {};

TEST_F(ReferenceScaleTest, TheScaleFromTwoSizes) {
  EXPECT_DOUBLE_EQ(ReferenceScalePercent(100, 50), 50);
  EXPECT_DOUBLE_EQ(ReferenceScalePercent(100, 101.6), 101.6);
  EXPECT_EQ(ReferenceScalePercent(0, 40), 0);
  EXPECT_EQ(ReferenceScalePercent(0, 0), 0);
}

TEST_F(ReferenceScaleTest, ApplyScalesTheSelectionAsOneShapeInOneStep) {
  Open(test::Drawing(kShapes));
  Select({"R1", "R2"});
  RunReferenceScale();
  TRefScaleFm* form = ReferenceScaleWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Reference scale");
  EXPECT_FALSE(form->RScale->Enabled());

  // 100 mm drawn, 4 inches wanted.
  Run("set OVal 100\nset NUnits inch\nset NVal 4\n");
  EXPECT_DOUBLE_EQ(form->NVal->Value(), 101.6);
  EXPECT_DOUBLE_EQ(form->RScale->Value(), 101.6);
  EXPECT_EQ(form->RScale->Text(), "101.60");

  // About the lower left corner of the two (the drawing's reference point):
  // the gap between them grows too.
  Run("click Button1\n");
  EXPECT_EQ(Box("R1"), (BoxMM{10, 80.32, 20.32, 10.16}));
  EXPECT_EQ(Box("R2"), (BoxMM{50.64, 60, 10.16, 10.16}));
  ExpectStateKept();
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(Box("R1"), (BoxMM{10, 80, 20, 10}));

  // Another reference point stays put instead: the centre.
  HostSetReferencePoint(doc, HostRefPoint::Center);
  Run("set NUnits mm\nset NVal 50\nclick Button1\n");
  EXPECT_EQ(Box("R2"), (BoxMM{42.5, 67.5, 5, 5}));
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
  EXPECT_EQ(doc->UndoSteps(), 1);

  // Nothing selected.
  HostClearSelection(doc);
  Run("click Button1\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});

  // A selection without extent cannot be scaled.
  Open(test::Drawing(R"(<g zelk:name="E" />)"));
  Select({"E"});
  ui.Boxes.clear();
  Run("click Button1\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe selected shapes have no extent."});
  Open(test::Drawing(kShapes));

  // "Original size" 0: scale 0, and Apply does nothing.
  ui.Boxes.clear();
  Select({"R1"});
  Run("set OVal 0\nclick Button1\n");
  EXPECT_EQ(form->RScale->Value(), 0);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(ReferenceScaleTest, TheValuesAreKeptForTheNextWindow) {
  Open(test::Drawing(kShapes));
  RunReferenceScale();
  TRefScaleFm* form = ReferenceScaleWindow();
  RunReferenceScale();  // while it is up, nothing happens
  EXPECT_EQ(ReferenceScaleWindow(), form);
  Run("set OUnits inch\nset OVal 2\nset NVal 254\nkey RefScaleFm Esc\n");
  EXPECT_FALSE(form->Visible());
  EXPECT_DOUBLE_EQ(IniReadFloat(FormSettingsFile("TRefScaleFm"), "Form", "OVal", 0), 50.8);

  RunReferenceScale();
  form = ReferenceScaleWindow();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->OUnits->ItemIndex(), 1);
  EXPECT_EQ(form->OVal->Text(), "2.0000");
  EXPECT_EQ(form->NVal->Text(), "254.00");
  EXPECT_DOUBLE_EQ(form->RScale->Value(), 500);
}

}  // namespace
}  // namespace zelk
