// The nodes window: two neighbouring nodes measured in the rulers' unit
// (values cut to two decimals before the differences), what is not two
// neighbours, and moving the selected nodes by an offset or to a point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostDocument.h"
#include "plugin/cad/CAD2014NodesForm.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

// A path from (10, 0) over (13.509, 4.004) to (30, 20), and a closed
// triangle; Y up from the page's bottom edge, 100 mm high.
const char* kShapes = R"(<path zelk:name="p" fill="none" stroke="#000" d="M 10 100 L 13.509 95.996 L 30 80"/>)"
                      R"(<path zelk:name="t" fill="none" stroke="#000" d="M 100 90 L 140 90 L 120 60 Z"/>)"
                      R"(<rect zelk:name="r" x="150" y="10" width="20" height="10"/>)";

class CADNodesDialogTest : public test::CADOperationTest {
 protected:
  CADNodesDialogTest() {
    OpenMM(kShapes);
    doc->SetRulerUnit(HostUnit::Millimeter);
  }
  ~CADNodesDialogTest() override { FinalizeMainForm(); }
  // Nodes counted from 0 through the curve.
  void SelectNodes(const char* name, const std::vector<size_t>& nodes) {
    Select({name});
    std::dynamic_pointer_cast<StandinShape>(Named(name))->SetSelectedNodes(nodes);
  }
  static TCAD2014NodesFm& Form() { return *FindToolWindow<TCAD2014NodesFm>(); }
  static std::vector<std::string> InfoLines() { return Form().N_PanelNodeStatRichEdit->Lines().Lines(); }
};

TEST_F(CADNodesDialogTest, TwoNeighbouringNodesAreMeasured) {
  SelectNodes("p", {0, 1});
  RunOperation(8);
  ASSERT_NE(FindToolWindow<TCAD2014NodesFm>(), nullptr);
  EXPECT_TRUE(Form().Visible());
  EXPECT_EQ(Form().Caption(), "Zelk 6 - CAD tools");
  EXPECT_EQ(Form().PageControl1->ActivePageIndex(), 0);
  // 13.509 and 4.004 are cut to 13.5 and 4 first: the chord is that of
  // (3.5, 4), 5.3150 cut to 5.31, the direction 48.81 degrees; the segment
  // itself is 5.3240 long.
  EXPECT_EQ(InfoLines(),
            (std::vector<std::string>{"Two nodes info", "", "dX = 3.500", "dY = 4.000", "a  = 48.810", "C  = 5.310",
                                      "L  = 5.320", "", "N1 ( 10.000 , 0.000 )", "N2 ( 13.500 , 4.000 )"}));
  const TRichEdit& edit = *Form().N_PanelNodeStatRichEdit;
  EXPECT_EQ(edit.LineFont(0).Style, fsBold);
  EXPECT_EQ(edit.LineFont(0).Name, "Courier new");
  EXPECT_EQ(edit.LineFont(0).Size(), 8);
  EXPECT_EQ(edit.LineFont(2).Style, 0);
  EXPECT_EQ(edit.LineFont(2).Color, clBlack);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);

  // In inch rulers the same nodes read in inches (0.3937 cut to 0.39).
  doc->SetRulerUnit(HostUnit::Inch);
  Run("click ButtonUpdateInfo\n");
  EXPECT_EQ(InfoLines().at(8), "N1 ( 0.390 , 0.000 )");
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
}

TEST_F(CADNodesDialogTest, WhatIsNotTwoNeighboursSaysSoInRed) {
  struct Case {
    const char* name;
    std::vector<size_t> nodes;
  };
  for (const Case& c : {Case{"t", {0, 2}},     // the closing segment of a closed path
                        Case{"p", {0, 1, 2}},  // three nodes
                        Case{"p", {0, 2}},     // not neighbours
                        Case{"r", {}}}) {      // a rectangle: no nodes to read
    SCOPED_TRACE(c.name);
    if (c.nodes.empty()) Select({c.name});
    else SelectNodes(c.name, c.nodes);
    RunOperation(8);
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"Two nodes info", "", "Select two neighboring nodes."}));
    EXPECT_EQ(Form().N_PanelNodeStatRichEdit->LineFont(2).Color, clRed);
  }
  Select({"p", "t"});
  RunOperation(8);
  EXPECT_EQ(InfoLines().back(), "Select two neighboring nodes.");
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(CADNodesDialogTest, SelectedNodesMoveByAnOffsetOrToAPoint) {
  SelectNodes("t", {0, 1, 2});
  RunOperation(13);
  EXPECT_EQ(Form().PageControl1->ActivePageIndex(), 1);
  Run("set N_PanelOffsetNewCoord 1\nset N_PanelOffsetDX 50\nset N_PanelOffsetDY 20\nclick Button2\n");
  const std::vector<standin::Pt> t = NodesOf(Shapes()[1]);
  ASSERT_EQ(t.size(), 3u);
  for (const auto& n : t) {
    EXPECT_NEAR(n.X, 50, 1e-9);
    EXPECT_NEAR(n.Y, 20, 1e-9);
  }
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Move nodes");

  // By an offset in inch rulers: 1 is an inch.
  doc->SetRulerUnit(HostUnit::Inch);
  SelectNodes("p", {1});
  Run("set N_PanelOffsetOffset 1\nset N_PanelOffsetDX 1\nset N_PanelOffsetDY 0\nclick Button2\n");
  const std::vector<standin::Pt> p = NodesOf(Shapes()[0]);
  EXPECT_NEAR(p[1].X, 13.509 + 25.4, 1e-9);
  EXPECT_NEAR(p[1].Y, 4.004, 1e-9);
  EXPECT_NEAR(p[0].X, 10, 1e-9);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Millimeter);
  EXPECT_TRUE(ui.Boxes.empty());

  // A curve without selected nodes, then nothing selected.
  SelectNodes("p", {});
  Run("click Button2\n");
  HostClearSelection(doc);
  Run("click Button2\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Nothing was changed!", "Select nodes!"}));
}

}  // namespace
}  // namespace zelk
