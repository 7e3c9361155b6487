// Align and distribute: the places of the 33 align buttons, B larger than
// A, a selection of other than two shapes, rows and columns with outlines
// counted, one undo step per action, and the window with its three stored
// values.
//
// In millimetres, Y up: A is 100 x 50 with its lower left corner at
// (20, 10), so its centre is (70, 35); B is 20 x 10.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ArrangeFixture.h"
#include "platform/base/IniFile.h"
#include "plugin/core/Options.h"
#include "plugin/measure/AlignForm.h"

namespace zelk {
namespace {

using test::BoxMM;

class AlignTest : public test::ArrangeFixture {
 protected:
  void OpenAB(const char* b = R"(<rect x="150" y="5" width="20" height="10" zelk:name="B" />)") {
    Open(test::Drawing(std::string(R"(<rect x="20" y="40" width="100" height="50" zelk:name="A" />)") + b));
    Select({"A", "B"});
  }
};

TEST_F(AlignTest, EachTagPutsBInItsPlaceInOneUndoStep) {
  struct Case {
    int tag;
    double left, bottom;  // where B's box lands
  };
  const Case cases[] = {
      {1, 0, 60},    {5, 120, 60},  {7, 20, 50},  {9, 100, 50}, {13, 60, 30}, {17, 20, 10},
      {19, 100, 10}, {21, 0, 0},    {25, 120, 0}, {26, 10, 55}, {27, 60, 55}, {28, 110, 55},
      {29, 10, 30},  {30, 110, 30}, {31, 10, 5},  {32, 60, 5},  {33, 110, 5},
  };
  OpenAB();
  const BoxMM before = Box("B");
  for (const Case& c : cases) {
    AlignShapes(c.tag);
    EXPECT_EQ(Box("B"), (BoxMM{c.left, c.bottom, 20, 10})) << "tag " << c.tag;
    EXPECT_EQ(Box("A"), (BoxMM{20, 10, 100, 50})) << "tag " << c.tag;
    ExpectStateKept();
    // The move is the action's only undo step.
    ASSERT_EQ(doc->UndoSteps(), 1) << "tag " << c.tag;
    HostUndo(doc, 1);
    EXPECT_EQ(Box("B"), before) << "tag " << c.tag;
  }

  // Another tag moves nothing.
  AlignShapes(34);
  EXPECT_EQ(Box("B"), before);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(AlignTest, ABiggerBSticksOutOnTheOtherSide) {
  OpenAB(R"(<rect x="0" y="0" width="150" height="80" zelk:name="B" />)");
  AlignShapes(7);  // inside, top left: B's left and top edges on A's
  EXPECT_EQ(Box("B"), (BoxMM{20, -20, 150, 80}));
  AlignShapes(19);  // inside, bottom right
  EXPECT_EQ(Box("B"), (BoxMM{-30, 10, 150, 80}));
}

TEST_F(AlignTest, OnlyTwoSelectedShapesAreAligned) {
  OpenAB(R"(<rect x="150" y="5" width="20" height="10" zelk:name="B" />
            <rect x="150" y="50" width="5" height="5" zelk:name="C" />)");
  for (auto names : {std::vector<const char*>{"A"}, {"A", "B", "C"}, {}}) {
    HostClearSelection(doc);
    for (const char* n : names) HostSelectShape(Named(n));
    ui.Boxes.clear();
    AlignShapes(13);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select two shapes."}) << names.size();
  }
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Box("B"), (BoxMM{150, 85, 20, 10}));
}

// Three shapes selected right to left, with outlines 2 mm, none and 1 mm.
constexpr const char* kRow = R"(
    <rect x="100" y="60" width="20" height="10" stroke="#000" stroke-width="2" zelk:name="R1" />
    <rect x="60" y="20" width="10" height="30" zelk:name="R2" />
    <rect x="10" y="40" width="30" height="20" stroke="#000" stroke-width="1" zelk:name="R3" />)";

TEST_F(AlignTest, DistributeLaysOutInSelectionOrderFromTheLowerLeft) {
  struct Case {
    bool withOutline;
    int direction;
    double distance;
    BoxMM r1, r2, r3;
  };
  // The selection's box: x 10..120, y 30..80 (Y up: R1 at y 30..40, R2 at
  // 50..80, R3 at 40..60).
  const Case cases[] = {
      // A row: each keeps its y; the outlines touch at distance 0.
      {true, 1, 0, {11, 30, 20, 10}, {32, 50, 10, 30}, {42.5, 40, 30, 20}},
      {true, 1, -5, {11, 30, 20, 10}, {27, 50, 10, 30}, {32.5, 40, 30, 20}},
      // Without outlines the boxes touch.
      {false, 1, 0, {10, 30, 20, 10}, {30, 50, 10, 30}, {40, 40, 30, 20}},
      // A column: each keeps its x.
      {true, 2, 0, {100, 31, 20, 10}, {60, 42, 10, 30}, {10, 72.5, 30, 20}},
  };
  for (const Case& c : cases) {
    Open(test::Drawing(kRow));
    Select({"R1", "R2", "R3"});
    DistributeShapes(c.withOutline, c.direction, c.distance);
    EXPECT_EQ(Box("R1"), c.r1) << c.direction << " " << c.distance;
    EXPECT_EQ(Box("R2"), c.r2) << c.direction << " " << c.distance;
    EXPECT_EQ(Box("R3"), c.r3) << c.direction << " " << c.distance;
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "Distribute");
  }

  // A single shape: nothing, not even an undo step.
  Open(test::Drawing(kRow));
  Select({"R1"});
  DistributeShapes(true, 1, 10);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(AlignTest, HostFailuresAreReportedWithTheDocumentStatePutBack) {
  // An empty group has no position to read or set.
  OpenAB(R"(<rect x="150" y="5" width="20" height="10" zelk:name="B" /><g zelk:name="E" />)");
  RunAlign();
  Select({"A", "E"});
  Run("click T_PanelSB13\n");
  Select({"B", "A", "E"});
  Run("click T_PanelDistrBV\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Unable to proceed.\nAn empty shape has no position.",
                                                  "Unable to proceed.\nAn empty shape has no position."}));
  ExpectStateKept();
  // What distribute did before the failure is its one step.
  EXPECT_EQ(Box("B"), (BoxMM{150, 10, 20, 10}));
  EXPECT_EQ(Box("A"), (BoxMM{20, 20, 100, 50}));
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Distribute");
}

TEST_F(AlignTest, TheWindowShowsDistributeFirstAndKeepsThreeValues) {
  OpenAB();
  RunAlign();
  TAlignFm* form = AlignWindow();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_EQ(form->Caption(), "Zelk 6 - Align");
  EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
  EXPECT_EQ(form->T_PanelSB[6]->Name(), "T_PanelSB7");
  EXPECT_EQ(form->T_PanelSB[6]->Parent(), form->T_PanelBar1);  // an inside place lies on A's frame
  RunAlign();                                                  // while it is up, nothing happens
  EXPECT_EQ(AlignWindow(), form);

  // The buttons run the actions; the distance follows the unit.
  Run("click T_PanelSB13\n");
  EXPECT_EQ(Box("B"), (BoxMM{60, 30, 20, 10}));
  Run("set ecUnits inch\nset T_PanelDistrOffset 1\nset T_PanelDistrOutline 1\nclick T_PanelDistrBH\n");
  EXPECT_DOUBLE_EQ(form->T_PanelDistrOffset->Value(), 25.4);
  EXPECT_EQ(Box("B"), (BoxMM{145.4, 30, 20, 10}));  // A's right edge + 25.4
  EXPECT_EQ(doc->UndoSteps(), 2);
  Run("click T_PanelSB1\n");
  EXPECT_EQ(doc->UndoSteps(), 3);
  Select({"A"});
  Run("click T_PanelSB1\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select two shapes."});

  // Closing saves only the three values; the next start is a new window
  // with them.
  Run("key AlignFm Esc\n");
  EXPECT_FALSE(form->Visible());
  std::vector<std::string> keys = IniFile::Load(FormSettingsFile("TAlignFm")).ReadSection("Form");
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"T_PanelDistrOffset", "T_PanelDistrOutline", "ecUnits"}));
  RunAlign();
  form = AlignWindow();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->ecUnits->ItemIndex(), 2);
  EXPECT_DOUBLE_EQ(form->T_PanelDistrOffset->Value(), 25.4);
  EXPECT_EQ(form->T_PanelDistrOffset->Text(), "1.0000");
  EXPECT_TRUE(form->T_PanelDistrOutline->Checked());
  Run("click Button1\n");
  EXPECT_FALSE(form->Visible());
}

}  // namespace
}  // namespace zelk
