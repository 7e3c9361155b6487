// Effects 4 to 6 of tool 31 on small drawings whose results are worked out
// by hand: the contour's steps and corner kinds, the magic trim's order,
// offsets and failures, and the slice's strips and gaps.
//
// In millimetres with Y up: the plate spans (50, 40) to (100, 60); the
// squares R1 (10, 10)-(40, 40), R2 (30, 20)-(60, 50) and R3 (20, 30)-(50,
// 60) overlap one another; B1 (110, 60)-(140, 90) and B2 (130, 60)-(160,
// 90) overlap by a band 10 wide; C (162, 60)-(190, 90) lies 2 mm right of
// B2.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "platform/standin/StandinArea.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/effects/FX04_ContourForm.h"
#include "plugin/effects/FX05_TrimForm.h"
#include "plugin/effects/FX06_SliceForm.h"
#include "plugin/effects/FX07_FilletForm.h"
#include "plugin/effects/FX08_MultForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr const char* kShapes = R"(
    <path d="M 50 60 L 100 60 L 100 40 L 50 40 Z" zelk:name="Plate" fill="#FF8000" stroke="#000000" stroke-width="0.5"/>
    <path d="M 10 90 L 40 90 L 40 60 L 10 60 Z" zelk:name="R1" fill="#FF0000"/>
    <path d="M 30 80 L 60 80 L 60 50 L 30 50 Z" zelk:name="R2" fill="#00FF00"/>
    <path d="M 20 70 L 50 70 L 50 40 L 20 40 Z" zelk:name="R3" fill="#0000FF"/>
    <path d="M 110 40 L 140 40 L 140 10 L 110 10 Z" zelk:name="B1" fill="#FF0000"/>
    <path d="M 130 40 L 160 40 L 160 10 L 130 10 Z" zelk:name="B2" fill="#00FF00"/>
    <path d="M 162 40 L 190 40 L 190 10 L 162 10 Z" zelk:name="C" fill="#0000FF"/>)";

struct Box {
  double left, bottom, right, top;
};

class ContourTrimSliceTest : public test::StandinHostFixture {
 protected:
  ContourTrimSliceTest() { Reopen(); }
  ~ContourTrimSliceTest() override { FinalizeMainForm(); }

  void Reopen() {
    Open(test::Drawing(kShapes));
    HostSetReferencePoint(doc, HostRefPoint::Center);  // to see it kept
  }

  // The area a shape covers, and that two shapes share (mm²).
  static double Area(const HostShapeRef& shape) {
    return standin::AreaMM2(standin::ShapeArea(*StandinShapeOf(shape), 1e-4, false));
  }
  static double Common(const HostShapeRef& a, const HostShapeRef& b) {
    return standin::AreaMM2(standin::CommonArea(standin::ShapeArea(*StandinShapeOf(a), 1e-4, false),
                                                standin::ShapeArea(*StandinShapeOf(b), 1e-4, false)));
  }

  // The boxes of a curve's sub-paths in millimetres, from the lowest (then
  // leftmost) up.
  std::vector<Box> SubPathBoxes(const HostShapeRef& shape) {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    std::vector<Box> boxes;
    const HostSubPathsRef paths = HostCurveSubPaths(HostShapeCurve(shape));
    for (int i = 1; i <= HostSubPathsCount(paths); ++i) {
      double x = 0, y = 0, w = 0, h = 0;
      HostSubPathGetBoundingBox(HostSubPathsItem(paths, i), x, y, w, h);
      boxes.push_back({x, y, x + w, y + h});
    }
    HostSetDocumentUnit(doc, HostUnit::Inch);
    std::sort(boxes.begin(), boxes.end(),
              [](const Box& a, const Box& b) { return a.bottom != b.bottom ? a.bottom < b.bottom : a.left < b.left; });
    return boxes;
  }

  // The slice's result: the one top-level shape none of the others.
  StandinShapePtr Sliced() const {
    const std::vector<std::string> others = {"R1", "R2", "R3", "B1", "B2", "C"};
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (std::find(others.begin(), others.end(), s->State().Name) == others.end()) return s;
    return nullptr;
  }

  // The group of a live contour's steps, the steps from the innermost out.
  StandinShapePtr ContourGroup() const {
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->State().EffectKind == StandinEffectKind::Contour) return s;
    return nullptr;
  }

  void ExpectStateKept() const {
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_FALSE(app->Optimization());
  }
};

// --- the contour ---

TEST_F(ContourTrimSliceTest, TheContourStaysLiveWithItsCornerKind) {
  struct Case {
    const char* corner;
    double area;  // of the 2 mm step round the 50 x 20 plate
  };
  // Square corners keep the box; round ones lose (4 - pi) r² in all; bevels
  // a triangle of r²/2 at each corner.
  const Case cases[] = {{"Square", 54.0 * 24}, {"Round", 54.0 * 24 - (4 - 3.14159265) * 4}, {"Bevel", 54.0 * 24 - 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    Reopen();
    Select({"Plate"});
    ui.LoadScript(std::string("set Corner ") + c.corner + "\nset Offset 2\nset Steps 1\nclick Button1\nclose\n");
    RunFXContour();
    EXPECT_TRUE(ui.Boxes.empty());
    ExpectStateKept();
    // The launch's grouping, and the contour.
    ASSERT_EQ(doc->UndoSteps(), 2);
    EXPECT_EQ(doc->UndoStepName(0), "FXContour");
    const StandinShapePtr group = ContourGroup();
    ASSERT_NE(group, nullptr);
    // Linked to the group that Apply made of the selection (the launch's
    // group inside it); not separated.
    const StandinShapePtr control = group->State().EffectOf.lock();
    ASSERT_NE(control, nullptr);
    const StandinShapePtr plate = StandinShapeOf(Named("Plate"));
    EXPECT_EQ(plate->State().Group.lock()->State().Group.lock(), control);
    EXPECT_EQ(HostEffectsCount(HostShapeObject78(control)), 1);
    ASSERT_EQ(group->State().Members.size(), 1u);
    const StandinShapeState& step = group->State().Members[0]->State();
    EXPECT_NEAR(Area(group->State().Members[0]), c.area, 0.01);
    EXPECT_TRUE(step.Outline.Visible);
    EXPECT_EQ(step.Outline.Color.R, 255);
    EXPECT_EQ(step.Outline.Color.G, 0);
    EXPECT_EQ(step.Fill.Color.R + step.Fill.Color.G + step.Fill.Color.B, 3 * 255);
  }
}

TEST_F(ContourTrimSliceTest, TenStepsAtTheLimitsAndApplyReplaces) {
  // Beyond the limits the fields hold 10 steps and 0.001 mm (an offset of
  // 0 would fail); the second Apply replaces the first.
  Select({"Plate"});
  ui.LoadScript(
      "set Corner Square\nset Steps 11\nset Offset 0\nprint Steps\nclick Button1\n"
      "set Offset 1\nclick Button1\nclose\n");
  RunFXContour();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Steps: 10"}));
  ASSERT_EQ(doc->UndoSteps(), 2);
  size_t contours = 0;
  for (const StandinShapePtr& s : doc->TopLevelShapes())
    contours += s->State().EffectKind == StandinEffectKind::Contour;
  EXPECT_EQ(contours, 1u);
  const StandinShapePtr group = ContourGroup();
  ASSERT_NE(group, nullptr);
  const auto& steps = group->State().Members;
  ASSERT_EQ(steps.size(), 10u);
  // 1 mm apart, the outermost at the back: 70 x 40 with square corners.
  for (size_t k = 0; k < steps.size(); ++k) {
    const double d = static_cast<double>(10 - k);
    EXPECT_NEAR(Area(steps[k]), (50 + 2 * d) * (20 + 2 * d), 1e-6) << k;
  }
}

// --- the magic trim ---

TEST_F(ContourTrimSliceTest, TheMagicTrimCutsInTheSelectionsOrder) {
  struct Case {
    const char* what;
    std::vector<const char*> selection;  // as the host lists it
    const char* values;
    std::vector<double> areas;  // of the selected shapes, in that order
    double common;              // shared by the first two afterwards
  };
  const Case cases[] = {
      // R1 cuts R2 and R3; R2 less R1 then cuts R3 less R1; nothing of
      // the first overlaps the second any more: 900, 900 - 200, 900 - 500.
      {"three at 0", {"R1", "R2", "R3"}, "set Offset 0\n", {900, 700, 400}, 0},
      // B1 widened by 2 cuts B2 back to x 142; B2 no longer overlaps B1.
      {"outside", {"B1", "B2"}, "set Offset 2\n", {900, 540}, 0},
      // B1 narrowed by 2 cuts a band 8 x 26 out of B2; B2 so cut and
      // narrowed starts at x 140 and leaves B1 whole: part of the overlap
      // (92 mm²) stays.
      {"inside", {"B1", "B2"}, "set Method Inside\nset Offset 2\n", {900, 692}, 92},
      // Within 5 mm but apart: not cut.
      {"apart", {"B2", "C"}, "set Offset 5\n", {900, 840}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen();
    const std::vector<std::string> order = [&] {
      std::vector<std::string> names;
      for (const StandinShapePtr& s : doc->TopLevelShapes()) names.push_back(s->State().Name);
      return names;
    }();
    const auto fill = [&] { return StandinShapeOf(Named(c.selection[1]))->State().Fill.Color; };
    const auto fillBefore = fill();
    HostClearSelection(doc);
    for (auto n = c.selection.rbegin(); n != c.selection.rend(); ++n) HostSelectShape(Named(*n));
    ui.LoadScript(std::string("set Corner Square\n") + c.values + "click Button1\n");
    RunFXTrim();
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_TRUE(ui.OpenForms().empty());  // Apply closed the dialog
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 1);  // no grouping at the launch
    EXPECT_EQ(doc->UndoStepName(0), "FXTrim");
    for (size_t i = 0; i < c.selection.size(); ++i)
      EXPECT_NEAR(Area(Named(c.selection[i])), c.areas[i], 1e-6) << c.selection[i];
    EXPECT_NEAR(Common(Named(c.selection[0]), Named(c.selection[1])), c.common, 1e-6);
    if (c.selection.size() == 3) {
      EXPECT_NEAR(Common(Named("R1"), Named("R3")), 0, 1e-6);
      EXPECT_NEAR(Common(Named("R2"), Named("R3")), 0, 1e-6);
    }
    // Each trimmed shape took its place in the stacking order, its fill
    // and its name; nothing else was left behind.
    std::vector<std::string> now;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) now.push_back(s->State().Name);
    EXPECT_EQ(now, order);
    EXPECT_EQ(fill().R, fillBefore.R);
    EXPECT_EQ(fill().G, fillBefore.G);
    EXPECT_EQ(fill().B, fillBefore.B);
  }

  // Close trims nothing; one shape is not enough.
  Reopen();
  const std::string before = Svg();
  Select({"B1", "B2"});
  ui.LoadScript("set Offset 0\nclick Button2\n");
  RunFXTrim();
  Select({"B1"});
  RunFXTrim();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Svg(), before);
}

TEST_F(ContourTrimSliceTest, AFailedTrimSaysSoAndLeavesTheDrawingAsItWas) {
  const auto trim = [&] {
    Reopen();
    Select({"R1", "R2", "R3"});
    auto form = std::make_unique<TFXTrimFm>();
    form->Offset->SetValue(1);
    return form;
  };
  int calls = 0;
  {
    auto form = trim();
    test::HostFailsAtCall count(1 << 30);
    ASSERT_TRUE(form->ApplyEffect());
    calls = count.Calls();
  }
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    auto form = trim();
    const std::string before = Svg();
    ui.Boxes.clear();
    TakeToolFailure();
    {
      test::HostFailsAtCall fail(n);
      form->ApplyEffect();
      ASSERT_TRUE(fail.Failed());
    }
    if (ui.Boxes.empty()) continue;  // only the view's refresh failed
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos);
    EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    if (ui.Boxes[0].text.rfind("Convert selection to curves.\n", 0) != 0) {
      // Opening or closing the step failed: told as the host's failure;
      // the optimisation, which the next run finds, as the user would.
      EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
      app->SetOptimization(false);
      continue;
    }
    ++told;
    EXPECT_EQ(Svg(), before);
    ExpectStateKept();
  }
  EXPECT_GT(told, 10);
}

// --- the slice ---

TEST_F(ContourTrimSliceTest, SliceStripsAndGapsFillTheShape) {
  struct Case {
    const char* values;
    std::vector<Box> strips;  // from the bottom (left) up
  };
  const Case cases[] = {
      // Equal strips, equal gaps: (20 - 3 x 4) / 2 = 4.
      {"set Quantity 3\nset LWidth 4\n", {{50, 40, 100, 44}, {50, 48, 100, 52}, {50, 56, 100, 60}}},
      // Two strips, one gap of 20 - 10.
      {"set Quantity 2\nset LWidth 5\n", {{50, 40, 100, 45}, {50, 55, 100, 60}}},
      // Strips 2, 4, 8 and gaps 4, 2 (6 shared as 1 : 0.5).
      {"set Quantity 3\nset LWidth 2\nset LAcs 2\nset SAcs 0.5\n",
       {{50, 40, 100, 42}, {50, 46, 100, 50}, {50, 52, 100, 60}}},
      // Vertical: across the width, from the left.
      {"set Variant Vertical\nset Quantity 3\nset LWidth 10\n",
       {{50, 40, 60, 60}, {70, 40, 80, 60}, {90, 40, 100, 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values);
    Reopen();
    Select({"Plate"});
    // The values of the last case are kept: each starts from the defaults.
    ui.LoadScript(std::string("set Variant Horizontal\nset LAcs 1\nset SAcs 1\n") + c.values +
                  "click Button1\nclose\n");
    RunFXSlice();
    EXPECT_TRUE(ui.Boxes.empty());
    ExpectStateKept();
    ASSERT_EQ(doc->UndoSteps(), 2);
    EXPECT_EQ(doc->UndoStepName(0), "FXSlice");
    // The plate gave way to one curve of strips; the gaps' rectangles are
    // gone.
    EXPECT_EQ(doc->TopLevelShapes().size(), 7u);
    const StandinShapePtr sliced = Sliced();
    ASSERT_NE(sliced, nullptr);
    EXPECT_EQ(sliced->State().Type, HostShapeKind::Curve);
    const std::vector<Box> boxes = SubPathBoxes(sliced);
    ASSERT_EQ(boxes.size(), c.strips.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NEAR(boxes[i].left, c.strips[i].left, 1e-6) << i;
      EXPECT_NEAR(boxes[i].bottom, c.strips[i].bottom, 1e-6) << i;
      EXPECT_NEAR(boxes[i].right, c.strips[i].right, 1e-6) << i;
      EXPECT_NEAR(boxes[i].top, c.strips[i].top, 1e-6) << i;
    }
  }
}

TEST_F(ContourTrimSliceTest, StripsThatFillTheShapeOrMoreThanThat) {
  // Exactly: gaps of no width, nothing cut away.
  Select({"Plate"});
  ui.LoadScript("set Quantity 2\nset LWidth 10\nclick Button1\nclose\n");
  RunFXSlice();
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_NEAR(Area(Sliced()), 1000, 1e-6);

  // Wider together than the shape: said, nothing cut; the step is still
  // one, and Cancel takes it back.
  Reopen();
  Select({"Plate"});
  ui.LoadScript("close\n");
  RunFXSlice();
  const std::string launched = Svg();
  ui.LoadScript("set Quantity 3\nset LWidth 10\nclick Button1\nclose\n");
  RunFXSlice();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Bad parameters."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_EQ(doc->UndoStepName(0), "FXSlice");
  HostUndo(doc, 2);
  EXPECT_EQ(Svg(), launched);
}

TEST_F(ContourTrimSliceTest, TheAccelerationsKeepTheirValueInEveryUnit) {
  // In metres the width is typed in metres; the factors stay factors.
  Select({"Plate"});
  ui.LoadScript(
      "set esUnits M\nset Quantity 3\nset LWidth 0.004\nset LAcs 1\nset SAcs 1\nprint LWidth\nprint LAcs\n"
      "click Button1\nclose\n");
  RunFXSlice();
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"LWidth: 0.004000", "LAcs: 1.00"}));
  const std::vector<Box> boxes = SubPathBoxes(Sliced());
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NEAR(boxes[1].bottom, 48, 1e-6);
  const std::string settings = FormSettingsFile("TFXSliceFm");
  EXPECT_DOUBLE_EQ(IniReadFloat(settings, "Form", "LAcs", 0), 1);
  EXPECT_DOUBLE_EQ(IniReadFloat(settings, "Form", "LWidth", 0), 4);
}

// --- failures of the host ---

TEST_F(ContourTrimSliceTest, AHostFailureInAnEffectIsToldAndCancelTakesItBack) {
  // Each effect's dialog as its launcher leaves it, with small values.
  struct Effect {
    const char* name;
    std::function<std::unique_ptr<TFXEffectFm>()> make;
  };
  const auto withSource = [this](std::unique_ptr<TFXEffectFm> form) {
    Select({"Plate"});
    form->Source = HostGroupSelection(HostSelectionShape(HostApp));
    return form;
  };
  const Effect effects[] = {
      {"contour",
       [&] {
         auto form = std::make_unique<TFXContourFm>();
         form->Steps->SetValue(3);
         return withSource(std::move(form));
       }},
      {"slice",
       [&] {
         auto form = std::make_unique<TFXSliceFm>();
         form->Quantity->SetValue(3);
         form->LWidth->SetValue(4);
         return withSource(std::move(form));
       }},
      {"corners",
       [&] {
         auto form = std::make_unique<TFXFilletFm>();
         form->Radius->SetValue(3);
         Select({"R1", "R2"});
         form->Shapes = {Named("R1"), Named("R2")};
         return std::unique_ptr<TFXEffectFm>(std::move(form));
       }},
      {"random copy",
       [&] {
         auto form = std::make_unique<TFXMultFm>();
         form->Quantity->SetValue(3);
         form->DX->SetValue(10);
         form->DY->SetValue(10);
         return withSource(std::move(form));
       }},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    Reopen();
    auto form = e.make();
    const std::string launched = Svg();
    // The random copies the same at every Apply.
    const auto apply = [&] {
      FixRandomSeed(7);
      return form->ApplyEffect();
    };
    int calls = 0;
    {
      test::HostFailsAtCall count(1 << 30);
      ASSERT_TRUE(apply());
      calls = count.Calls();
    }
    const std::string whole = Svg();
    form->CancelEffect();
    ASSERT_EQ(Svg(), launched);
    int told = 0;
    for (int n : test::FailurePoints(calls, 20)) {
      SCOPED_TRACE(n);
      // A whole application first, which the failing Apply takes back.
      ASSERT_TRUE(apply());
      ui.Boxes.clear();
      TakeToolFailure();
      {
        test::HostFailsAtCall fail(n);
        apply();
        ASSERT_TRUE(fail.Failed());
      }
      if (ui.Boxes.empty()) {
        EXPECT_EQ(Svg(), whole);  // only the view's refresh failed
      } else {
        ++told;
        ASSERT_EQ(ui.Boxes.size(), 1u);
        EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\nThe host failed.", 0), 0u) << ui.Boxes[0].text;
        EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
      }
      // Putting the state back may be what failed; as the user would:
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
      HostSetReferencePoint(doc, HostRefPoint::Center);
      // Whatever the failure left is one step, which Cancel takes back.
      form->CancelEffect();
      EXPECT_EQ(Svg(), launched);
    }
    EXPECT_GT(told, 0);
  }
  ReleaseRandomSeed();
}

}  // namespace
}  // namespace zelk
