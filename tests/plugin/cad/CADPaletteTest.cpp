// The CAD palette and the dispatcher of the CAD operations: the palette made
// once and shown again, its buttons and their operations, the wait window
// (numbers without an operation, only the low byte counting, failures told
// once it is gone), and the isometric views.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/cad/CAD2014Form.h"
#include "plugin/cad/CAD2014WaitForm.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "support/HostFakes.h"
#include "tests/plugin/cad/CADTestKit.h"

namespace zelk {
namespace {

class CADPaletteTest : public test::CADOperationTest {
 protected:
  ~CADPaletteTest() override { FinalizeMainForm(); }
  static TCAD2014Fm* Palette() { return FindToolWindow<TCAD2014Fm>(); }
};

TEST_F(CADPaletteTest, ThePaletteIsMadeOnceAndShownAgainOnItsLastTab) {
  OpenMM("");
  RunCADTools(-1);
  TCAD2014Fm* palette = Palette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->Visible());
  EXPECT_FALSE(palette->Modal());
  EXPECT_EQ(palette->Caption(), "Zelk 6 - CAD tools");
  EXPECT_EQ(palette->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_TRUE(palette->KeyPreview);
  EXPECT_EQ(palette->PageControl1->ActivePage(), palette->TabSheet3);

  // While it is open from its first showing, a second start does nothing:
  // the tab the user chose stays.
  palette->PageControl1->UserSelectPage(1);
  RunCADTools(-1);
  EXPECT_EQ(Palette(), palette);
  EXPECT_EQ(palette->PageControl1->ActivePage(), palette->TabSheet2);

  // Esc and Close hide it; the next start shows the same window on the tab
  // it had.
  Run("key CAD2014Fm Esc\n");
  EXPECT_FALSE(palette->Visible());
  RunCADTools(-5);
  EXPECT_EQ(Palette(), palette);
  EXPECT_TRUE(palette->Visible());
  EXPECT_EQ(palette->PageControl1->ActivePage(), palette->TabSheet2);
  Run("click ButtonClose\n");
  EXPECT_FALSE(palette->Visible());
  RunCADTools(-1);
  EXPECT_TRUE(palette->Visible());
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(CADPaletteTest, EveryOperationHasItsButtonInTabOrder) {
  OpenMM("");
  RunCADTools(-1);
  const TCAD2014Fm& p = *Palette();
  struct Row {
    const TButton* button;
    const char* name;
    const char* caption;
    int tag;
    const TTabSheet* page;
    const TImageList* images;
  };
  const Row rows[] = {
      {p.C_ChangeDirection, "C_ChangeDirection", "Change curve direction", 25, p.TabSheet1, p.CurveEditorImageList},
      {p.C_CutFromCurve, "C_CutFromCurve", "Cut from curve", 0, p.TabSheet1, p.CurveEditorImageList},
      {p.C_BreakToParts, "C_BreakToParts", "Break to equal parts", 1, p.TabSheet1, p.CurveEditorImageList},
      {p.C_DeleteSegment, "C_DeleteSegment", "Delete segment", 2, p.TabSheet1, p.CurveEditorImageList},
      {p.C_ExtractSegment, "C_ExtractSegment", "Extract segment", 3, p.TabSheet1, p.CurveEditorImageList},
      {p.C_DuplicatePath, "C_DuplicatePath", "Duplicate path", 4, p.TabSheet1, p.CurveEditorImageList},
      {p.C_DeletePath, "C_DeletePath", "Delete path", 5, p.TabSheet1, p.CurveEditorImageList},
      {p.C_ExtractPath, "C_ExtractPath", "Extract path", 6, p.TabSheet1, p.CurveEditorImageList},
      {p.C_ShowHoles, "C_ShowHoles", "Show holes", 7, p.TabSheet1, p.CurveEditorImageList},
      {p.Button11, "Button11", "Set curve direction", 32, p.TabSheet1, p.CurveEditorImageList},
      {p.N_MakeFirstPoint, "N_MakeFirstPoint", "Set first point", 24, p.TabSheet2, p.NodesImageList2},
      {p.N_TwoPoints, "N_TwoPoints", "Two points information", 8, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Tangent, "N_Tangent", "Make tangent", 9, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Perpendicular, "N_Perpendicular", "Make perpendicular", 10, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Bisector, "N_Bisector", "Make bisector", 11, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Connect, "N_Connect", "Connect two points", 12, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Move, "N_Move", "Move point", 13, p.TabSheet2, p.NodeEditorImageList},
      {p.N_Extension, "N_Extension", "Node extension", 22, p.TabSheet2, p.NodesImageList2},
      {p.T_IsoLeft, "T_IsoLeft", "Isometric: left", 14, p.TabSheet3, p.ToolsImageList},
      {p.T_IsoTop, "T_IsoTop", "Isometric: top", 15, p.TabSheet3, p.ToolsImageList},
      {p.T_IsoRight, "T_IsoRight", "Isometric: right", 16, p.TabSheet3, p.ToolsImageList},
      {p.T_PickAngle, "T_PickAngle", "Pick angle", 17, p.TabSheet3, p.ToolsImageList},
      {p.T_Mirror, "T_Mirror", "Mirror", 18, p.TabSheet3, p.ToolsImageList},
      {p.Button1, "Button1", "Break apart", 19, p.TabSheet3, p.ToolsImageList},
      {p.Button2, "Button2", "Force fillet", 20, p.TabSheet3, p.ToolsImageList},
      {p.Button3, "Button3", "Fillet curve", 21, p.TabSheet3, p.ToolsImageList},
      {p.Button4, "Button4", "Hotwire cutting", 23, p.TabSheet3, p.ToolsImageList},
      {p.Button5, "Button5", "Route optimizer", 26, p.TabSheet3, p.ToolsImageList},
      {p.Button6, "Button6", "Finger joint box", 27, p.TabSheet3, p.ToolsImageList},
      {p.Button7, "Button7", "Finger joint shape", 28, p.TabSheet3, p.ToolsImageList},
      {p.Button8, "Button8", "Create dimensions", 29, p.TabSheet3, p.ToolsImageList},
      {p.Button9, "Button9", "Volume calculator", 30, p.TabSheet3, p.ToolsImageList},
      {p.Button10, "Button10", "Sandwich group", 31, p.TabSheet3, p.ToolsImageList},
      {p.Button12, "Button12", "Flange", 33, p.TabSheet3, p.ToolsImageList},
  };
  std::vector<bool> seen(34, false);
  std::vector<const TControl*> order;
  const Row* before = nullptr;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.button->Name(), r.name);
    EXPECT_EQ(r.button->Caption(), r.caption);
    EXPECT_EQ(r.button->Tag(), r.tag);
    EXPECT_EQ(r.button->Parent(), r.page);
    EXPECT_EQ(r.button->Images, r.images);
    ASSERT_GE(r.button->ImageIndex(), 0);
    ASSERT_LT(r.button->ImageIndex(), r.images->Count());
    EXPECT_NE(r.images->LargeImages[static_cast<size_t>(r.button->ImageIndex())], nullptr);
    // One under the other in tab order, full width, inside the page.
    if (before && before->page == r.page) {
      EXPECT_GE(r.button->Top(), before->button->Top() + before->button->Height());
    }
    EXPECT_LE(r.button->Top() + r.button->Height(), p.PageControl1->Height() - 24);
    EXPECT_GE(r.button->Width(), p.ClientWidth() - 20);
    seen[static_cast<size_t>(r.tag)] = true;
    order.push_back(r.button);
    before = &r;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 34);
  // The tab order is the order of the pages' buttons (bevels between them).
  std::vector<const TControl*> tabOrder;
  for (const TTabSheet* page : {p.TabSheet1, p.TabSheet2, p.TabSheet3})
    for (int i = 0; i < page->ControlCount(); ++i)
      if (dynamic_cast<const TButton*>(page->Controls(i))) tabOrder.push_back(page->Controls(i));
  EXPECT_EQ(tabOrder, order);
}

TEST_F(CADPaletteTest, TheWaitWindowRunsItsOperationsAndClosesByItself) {
  OpenMM(R"(<rect zelk:name="r" x="10" y="10" width="20" height="10"/>)");
  // Show holes runs in the wait window without the palette being made;
  // nothing is selected, so it asks for shapes.
  RunCADTools(7);
  EXPECT_EQ(Palette(), nullptr);
  EXPECT_EQ(CADOperationIndex, 7);
  const std::vector<std::string> showHoles = BoxTexts();
  ASSERT_EQ(showHoles.size(), 1u);
  // Only the low byte counts: 263 is 7 again, 256 is 0 (cut from curve).
  ui.Boxes.clear();
  RunCADTools(263);
  EXPECT_EQ(CADOperationIndex, 7);
  EXPECT_EQ(BoxTexts(), showHoles);
  ui.Boxes.clear();
  RunCADTools(0);
  const std::vector<std::string> cut = BoxTexts();
  ui.Boxes.clear();
  RunCADTools(256);
  EXPECT_EQ(CADOperationIndex, 0);
  EXPECT_EQ(BoxTexts(), cut);
  // A number without an operation opens the window, which closes itself.
  ui.Boxes.clear();
  const std::string before = Svg();
  for (int n : {34, 40, 255}) {
    RunCADTools(n);
    EXPECT_EQ(CADOperationIndex, n);
  }
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Svg(), before);
  EXPECT_TRUE(ui.OpenForms().empty());
}

TEST_F(CADPaletteTest, AFailureInTheWaitWindowIsToldOnceItIsGone) {
  OpenMM(R"(<rect zelk:name="r" x="50" y="0" width="100" height="100"/>)");
  Select({"r"});
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    RunOperation(14);
    calls = count.Calls();
  }
  ASSERT_TRUE(ui.Boxes.empty());
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    OpenMM(R"(<rect zelk:name="r" x="50" y="0" width="100" height="100"/>)");
    Select({"r"});
    ui.Boxes.clear();
    TakeToolFailure();
    {
      test::HostFailsAtCall fail(n);
      RunOperation(14);
    }
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.", 0), 0u) << ui.Boxes[0].text;
    EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos);
    EXPECT_TRUE(ui.OpenForms().empty());
    EXPECT_LE(doc->UndoSteps(), 1);
  }
}

// The corners of a shape's first sub-path, in order.
using Corners = std::vector<standin::Pt>;

// Turns the corners of a square about centre as an isometric view does:
// scaled to the cube's face, skewed, then rotated (degrees, anticlockwise).
Corners IsometricView(const Corners& in, standin::Pt centre, double skew, double rotation) {
  const double k = 0.8165, c = std::cos(30 * 3.14159 / 180);
  const double t = std::tan(skew * std::numbers::pi / 180), a = rotation * std::numbers::pi / 180;
  Corners out;
  for (const standin::Pt& p : in) {
    double x = (p.X - centre.X) * k, y = (p.Y - centre.Y) * c * k;
    x -= y * t;
    out.push_back({centre.X + x * std::cos(a) - y * std::sin(a), centre.Y + x * std::sin(a) + y * std::cos(a)});
  }
  return out;
}

TEST_F(CADPaletteTest, IsometricViewsOfASquare) {
  constexpr const char* kSquare =
      R"(<path zelk:name="sq" fill="none" stroke="#000" d="M 50 0 L 150 0 L 150 100 L 50 100 Z"/>)";
  // Its corners in the document (Y up from the page's bottom edge).
  const Corners square = {{50, 100}, {150, 100}, {150, 0}, {50, 0}};
  struct Case {
    int operation;
    const char* group;
    double skew, rotation;
  };
  for (const Case& c : {Case{14, "Isometric Left", 30, -30}, Case{15, "Isometric Top", -30, -30},
                        Case{16, "Isometric Right", -30, 30}}) {
    SCOPED_TRACE(c.group);
    // From the palette, in a drawing in inches with its reference point at
    // the top left: both are as they were afterwards.
    Open(test::Drawing(kSquare));
    HostSetReferencePoint(doc, HostRefPoint::TopLeft);
    Select({"sq"});
    RunCADTools(-1);
    Run(std::string("set PageControl1 #2\nclick ") +
        (c.operation == 14   ? "T_IsoLeft"
         : c.operation == 15 ? "T_IsoTop"
                             : "T_IsoRight") +
        "\n");
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::TopLeft);
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), c.group);
    const Corners want = IsometricView(square, {100, 50}, c.skew, c.rotation);
    const Corners got = NodesOf(Shapes().at(0));
    ASSERT_GE(got.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i].X, want[i].X, 1e-6) << i;
      EXPECT_NEAR(got[i].Y, want[i].Y, 1e-6) << i;
    }
  }
  // The left face has a vertical edge of 81.65 mm (100 x 0.8165) and one of
  // the same length falling at 30 degrees; the right face is its mirror.
  const Corners left = IsometricView(square, {100, 50}, 30, -30);
  const Corners right = IsometricView(square, {100, 50}, -30, 30);
  EXPECT_NEAR(left[0].X, left[3].X, 1e-9);
  EXPECT_NEAR(left[0].Y - left[3].Y, 81.65, 1e-3);
  EXPECT_NEAR(left[1].Y - left[0].Y, -81.65 / 2, 1e-3);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(right[i].X, 200 - left[(5 - i) % 4].X, 1e-9) << i;
    EXPECT_NEAR(right[i].Y, left[(5 - i) % 4].Y, 1e-9) << i;
  }
}

TEST_F(CADPaletteTest, IsometricWithoutSelectionTouchesNothing) {
  Open(test::Drawing(R"(<rect zelk:name="r" x="50" y="0" width="100" height="100"/>)"));
  const std::string before = Svg();
  RunOperation(16);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
}

}  // namespace
}  // namespace zelk
