// Effects 7 and 8 of tool 31: the corners of a 30 x 30 square processed by
// each method, at every node or at the first selected node of each
// sub-path, the selections the corners refuse; and the random copies'
// offsets, sizes and angles, drawn four numbers a copy.
//
// In millimetres with Y up: the square Q spans (10, 10) to (40, 40), its
// nodes from (10, 10) anticlockwise; Two holds the same square with nodes
// 2 and 3 selected, and a second square (60, 10)-(90, 40) with none.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostShape.h"
#include "platform/standin/StandinArea.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/effects/FX07_FilletForm.h"
#include "plugin/effects/FX08_MultForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

constexpr const char* kShapes = R"(
    <path d="M 10 90 L 40 90 L 40 60 L 10 60 Z" zelk:name="Q" fill="#FF8000"/>
    <path d="M 10 90 L 40 90 L 40 60 L 10 60 Z M 60 90 L 90 90 L 90 60 L 60 60 Z" zelk:selected-nodes="2 3"
          zelk:name="Two" fill="#2060C0"/>
    <rect x="120" y="60" width="20" height="30" zelk:name="Rect"/>
    <g zelk:name="G"><path d="M 150 90 L 170 90 L 170 60 Z" zelk:name="InG"/></g>)";

class CornersRandomCopyTest : public test::StandinHostFixture {
 protected:
  CornersRandomCopyTest() { Reopen(); }
  ~CornersRandomCopyTest() override {
    ReleaseRandomSeed();
    FinalizeMainForm();
  }

  void Reopen() {
    Open(test::Drawing(kShapes));
    HostSetReferencePoint(doc, HostRefPoint::Center);
  }

  static double Area(const HostShapeRef& shape) {
    return standin::AreaMM2(standin::ShapeArea(*StandinShapeOf(shape), 1e-4, false));
  }

  // The nodes of a curve in millimetres.
  std::vector<std::pair<double, double>> Nodes(const HostShapeRef& shape) {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    std::vector<std::pair<double, double>> out;
    const HostNodesRef nodes = HostCurveNodes(HostShapeCurve(shape));
    for (int i = 1; i <= HostNodesCount(nodes); ++i) {
      const HostNodeRef n = HostNodesItem(nodes, i);
      out.emplace_back(HostNodeX(n), HostNodeY(n));
    }
    HostSetDocumentUnit(doc, HostUnit::Inch);
    return out;
  }
  static bool Has(const std::vector<std::pair<double, double>>& nodes, double x, double y) {
    for (const auto& [nx, ny] : nodes)
      if (std::abs(nx - x) < 1e-9 && std::abs(ny - y) < 1e-9) return true;
    return false;
  }
};

// --- process corners ---

TEST_F(CornersRandomCopyTest, EveryCornerByEachMethod) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    const char* method;
    double area;  // of the 30 x 30 square, radius 5 (and 10)
  };
  const Case cases[] = {
      {"1. Fillet", 900 - (4 - kPi) * 25},         // a quarter arc in each corner
      {"2. Scallop", 900 - kPi * 25},              // a quarter circle out of each
      {"3. Chamfer", 900 - 4 * 12.5},              // 5 along both sides (Radius2 ignored)
      {"4. Chamfer adv", 900 - 4 * 5 * 10 / 2.0},  // 5 before, 10 after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Reopen();
    Select({"Q"});
    ui.LoadScript(std::string("set Method ") + c.method +
                  "\nset Radius 5\nset Radius2 10\nset OneNode 0\nclick Button1\nclose\n");
    RunFXFillet();
    EXPECT_TRUE(ui.Boxes.empty());
    ASSERT_EQ(doc->UndoSteps(), 1);  // nothing grouped at the launch
    EXPECT_EQ(doc->UndoStepName(0), "FXFillet");
    EXPECT_NEAR(Area(Named("Q")), c.area, 0.005);  // arcs as cubic curves
    EXPECT_FALSE(Has(Nodes(Named("Q")), 10, 10));
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  }
}

TEST_F(CornersRandomCopyTest, OneNodeTakesTheFirstSelectedNodeOfEachSubPath) {
  Select({"Two"});
  ui.LoadScript("set Method 3. Chamfer\nset Radius 5\nset OneNode 1\nclick Button1\nclose\n");
  RunFXFillet();
  EXPECT_TRUE(ui.Boxes.empty());
  // Node 2, (40, 10), is cut off; node 3, (40, 40), selected too, stays;
  // the second square has no selected node and stays whole.
  EXPECT_NEAR(Area(Named("Two")), 1800 - 12.5, 1e-6);
  const auto nodes = Nodes(Named("Two"));
  EXPECT_FALSE(Has(nodes, 40, 10));
  EXPECT_TRUE(Has(nodes, 35, 10));
  EXPECT_TRUE(Has(nodes, 40, 15));
  EXPECT_TRUE(Has(nodes, 40, 40));
  for (auto [x, y] : {std::pair{60.0, 10.0}, {90.0, 10.0}, {90.0, 40.0}, {60.0, 40.0}}) EXPECT_TRUE(Has(nodes, x, y));

  // No selected node at all: nothing changes, and the step is still one.
  Reopen();
  const std::string before = Svg();
  Select({"Q"});
  ui.LoadScript("set OneNode 1\nclick Button1\nclose\n");
  RunFXFillet();
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(CornersRandomCopyTest, OnlyCurvesHaveTheirCornersProcessed) {
  const std::string refused = "Convert selection to curves.\rGroups are not allowed.";
  struct Case {
    std::vector<const char*> selection;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {{}, {"Select shapes."}},
      {{"Q", "Rect"}, {refused}},
      {{"G"}, {refused}},
  };
  const std::string before = Svg();
  for (const Case& c : cases) {
    ui.Boxes.clear();
    HostClearSelection(doc);
    for (const char* name : c.selection) HostSelectShape(Named(name));
    ui.LoadScript("click Button1\nclose\n");
    RunFXFillet();
    EXPECT_EQ(BoxTexts(), c.boxes);
    ASSERT_FALSE(ui.Boxes.empty());
    EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  }
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(Svg(), before);
}

// --- random copy ---

TEST_F(CornersRandomCopyTest, RandomCopiesDrawFourNumbersEach) {
  // The copies' centres and sizes (mm) by a run of the dialog.
  struct Copy {
    double x, y, w, h, angle;
  };
  const auto run = [&](const std::string& values) {
    Reopen();
    Select({"Q"});
    FixRandomSeed(42);
    ui.LoadScript("set Quantity 20\n" + values + "click Button1\nclose\n");
    RunFXMult();
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(doc->UndoStepName(0), "FXMult");
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    std::vector<Copy> copies;
    const auto top = doc->TopLevelShapes();
    for (const StandinShapePtr& s : top)
      if (s->State().Type == HostShapeKind::Group && s->State().Name != "G")
        copies.push_back({(HostBoxLeft(s) + HostBoxRight(s)) / 2, (HostBoxBottom(s) + HostBoxTop(s)) / 2,
                          HostGetSizeWidth(s), HostGetSizeHeight(s), HostGetRotationAngle(s)});
    HostSetDocumentUnit(doc, HostUnit::Inch);
    // The source, then the copies: each was made right above the source.
    std::reverse(copies.begin() + 1, copies.end());
    EXPECT_EQ(copies.size(), 21u);
    return copies;
  };
  // The numbers each copy draws, in their order.
  FixRandomSeed(42);
  struct Draws {
    int32_t ry, rx, s, r;
  };
  std::vector<Draws> draws;
  for (int i = 0; i < 20; ++i) {
    Draws d;
    d.ry = Random(2 * 100 * 1000);
    d.rx = Random(2 * 300 * 1000);
    d.s = Random(100) + 50;
    d.r = Random(360);
    draws.push_back(d);
  }

  const std::vector<Copy> plain = run("set DX 300\nset DY 100\nset Scale 0\nset Rotate 0\n");
  const std::vector<Copy> scaled = run("set DX 300\nset DY 100\nset Scale 1\nset Rotate 0\n");
  const std::vector<Copy> turned = run("set DX 300\nset DY 100\nset Scale 0\nset Rotate 1\n");
  ASSERT_EQ(plain.size(), 21u);
  for (size_t i = 1; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    const Draws& d = draws[i - 1];
    // Offsets from the source in thousandths, -DX .. DX and -DY .. DY.
    EXPECT_NEAR(plain[i].x - plain[0].x, d.rx / 1000.0 - 300, 1e-6);
    EXPECT_NEAR(plain[i].y - plain[0].y, d.ry / 1000.0 - 100, 1e-6);
    EXPECT_NEAR(plain[i].w, 30, 1e-9);
    // Scaled about the centre (the document's reference point), at the
    // same places; turned ones keep their size.
    EXPECT_NEAR(scaled[i].x, plain[i].x, 1e-6);
    EXPECT_NEAR(scaled[i].y, plain[i].y, 1e-6);
    EXPECT_NEAR(scaled[i].w, 30.0 * d.s / 100, 1e-6);
    EXPECT_NEAR(scaled[i].h, 30.0 * d.s / 100, 1e-6);
    EXPECT_NEAR(turned[i].x, plain[i].x, 1e-6);
    EXPECT_NEAR(turned[i].angle, d.r, 1e-9);
  }
}

TEST_F(CornersRandomCopyTest, WithoutAnAreaEveryCopyLiesOnTheSource) {
  Select({"Q"});
  ui.LoadScript("set Quantity 5\nset DX 0\nset DY 0\nset Scale 0\nset Rotate 0\nclick Button1\nclose\n");
  RunFXMult();
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  int copies = 0;
  for (const StandinShapePtr& s : doc->TopLevelShapes()) {
    if (s->State().Type != HostShapeKind::Group || s->State().Name == "G") continue;
    ++copies;
    EXPECT_NEAR(HostBoxLeft(s), 10, 1e-9);
    EXPECT_NEAR(HostBoxBottom(s), 10, 1e-9);
    EXPECT_NEAR(HostBoxRight(s), 40, 1e-9);
    EXPECT_NEAR(HostBoxTop(s), 40, 1e-9);
  }
  EXPECT_EQ(copies, 6);
}

}  // namespace
}  // namespace zelk
