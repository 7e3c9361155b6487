// The classic cassette tool's mounts: the refusals, where the keyholes,
// screw holes, stud notches and stud slots land and what they look like,
// what a run cuts from the outline, and a builder stopped by an error
// leaving nothing behind.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ClassicCassetteFixtures.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/standin/StandinGeometry.h"
#include "plugin/core/HostScopes.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2Fm.h"

namespace zelk {
namespace {

using test::Box;
using test::CornerArea;
using test::Defaults;
using test::ExpectBox;
using test::kPi;
using test::NetArea;

class ClassicCassetteMountsTest : public test::ClassicCassetteFixture {};

// --- Wall mounts ---

TEST_F(ClassicCassetteMountsTest, WallMountsAreRefusedAtTheFirstTestThatFails) {
  struct Case {
    const char* what;
    std::function<void(TCassetteParameters&)> change;
    bool made;
  };
  const Case cases[] = {
      {"the defaults, two", [](TCassetteParameters&) {}, true},
      {"the widening no wider than the slot", [](TCassetteParameters& p) { p.WW = p.WD; }, false},
      {"the upper mount above the face", [](TCassetteParameters& p) { p.WRY2 = 901; }, false},
      {"at the face's top: allowed", [](TCassetteParameters& p) { p.WRY2 = 900; }, true},
      {"too wide for a side flange", [](TCassetteParameters& p) { p.ZR = 27.9; }, false},
      {"the lower mounts within the flange's depth of the bottom", [](TCassetteParameters& p) { p.WLY1 = 59; }, false},
      {"the same for the grid, which does not test it",
       [](TCassetteParameters& p) {
         p.WLY1 = 59;
         p.MethodIndex = cmGrid;
       },
       true},
      {"the same with only the upper mounts",
       [](TCassetteParameters& p) {
         p.WLY1 = 59;
         p.WMethod = 1;
       },
       true},
      {"too close to the blank's edge", [](TCassetteParameters& p) { p.WX = 7.4; }, false},
      // No outer tangents exist: refused before anything is drawn.
      {"a slot no longer than its widening", [](TCassetteParameters& p) { p.WH = p.WW; }, false},
      {"a slot as long as it is wide", [](TCassetteParameters& p) { p.WH = p.WD; }, false},
  };
  DocumentUnitScope mm(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Defaults(cmClassic);
    p.WMethod = 2;
    c.change(p);
    Use(p);
    ui.Boxes.clear();
    const size_t before = Shapes();
    HostShapeRef s = Named("Label");
    Cas2CreateWallMounts(s);
    EXPECT_EQ(static_cast<bool>(s), c.made);
    EXPECT_EQ(Shapes(), before + (c.made ? 1 : 0));
    EXPECT_EQ(BoxTexts(), c.made ? std::vector<std::string>{}
                                 : std::vector<std::string>{"Can not place mounts with this parameters."});
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    if (s) HostDeleteShape(s);
  }
  // "no": nothing, nothing said, the reference point set all the same.
  TCassetteParameters p = Defaults(cmClassic);
  p.WW = p.WD;
  Use(p);
  HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
  ui.Boxes.clear();
  HostShapeRef s;
  Cas2CreateWallMounts(s);
  EXPECT_FALSE(s);
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
}

// Whether a point lies in the keyhole about the origin: the three circles
// and the polygon of their outer tangents' touching points, worked out
// here on their own.
bool InKeyhole(double x, double y, double f, double h, double o) {
  if (x * x + y * y <= f * f || x * x + (y - o) * (y - o) <= h * h || x * x + (y + o) * (y + o) <= h * h) return true;
  // Between the points where the outer tangents touch B and A (or C) the
  // outline runs along the tangent, f from B's centre and h from A's: at
  // sine (f - h) / o against the axis.
  const double ay = std::abs(y);
  const double sine = (f - h) / o, cosine = std::sqrt(1 - sine * sine);
  if (ay < f * sine || ay > o + h * sine) return false;
  return std::abs(x) <= (f - ay * sine) / cosine;
}

TEST_F(ClassicCassetteMountsTest, WallMountsLandWithTheirUpperEndsWhereTheHeightsSay) {
  TCassetteParameters p = Defaults(cmClassic);
  p.WMethod = 2;
  p.WLY1 = 100;
  p.WLY2 = 300;
  p.WRY1 = 150;
  p.WRY2 = 200;
  Use(p);
  DocumentUnitScope mm(doc);
  const size_t before = Shapes();
  HostShapeRef s;
  Cas2CreateWallMounts(s);
  ASSERT_TRUE(s);
  EXPECT_EQ(Shapes(), before + 1);  // every piece joined or gone
  const double f = 5, h = 2.5, o = 12.5, y2 = P().Y2, right = P().FlatWidth - 15;
  // Circle A's centre: 400 and 350 above the face bottom for the upper
  // mounts, 100 and 150 for the lower ones (the left first).
  const double centres[4][2] = {{15, y2 + 400}, {right, y2 + 350}, {15, y2 + 100}, {right, y2 + 150}};
  const std::vector<Box> boxes = SubPathBoxes(s);
  ASSERT_EQ(boxes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double x = centres[i][0], ya = centres[i][1];
    ExpectBox(boxes[i], {x - f, ya - 2 * o - h, x + f, ya + h}, 1e-4);
  }
  // The outline of one slot against the keyhole worked out here, on a
  // grid of 0.01 mm.
  double sampled = 0;
  const double step = 0.01;
  for (double x = -f + step / 2; x < f; x += step)
    for (double y = -o - h + step / 2; y < o + h; y += step)
      if (InKeyhole(x, y, f, h, o)) sampled += step * step;
  EXPECT_NEAR(SubPathArea(s, 0), sampled, 0.05);
  EXPECT_GT(sampled, kPi * f * f + 2 * kPi * h * h / 2 + 20);  // the tangent strips count
  // A black hairline without fill.
  EXPECT_EQ(S(s).State().Outline.WidthMM, 0.003);
  EXPECT_EQ(S(s).State().Outline.Color.R + S(s).State().Outline.Color.G + S(s).State().Outline.Color.B, 0);
  EXPECT_FALSE(S(s).State().Fill.Uniform);

  // "two" with no height between the pairs: the upper pair only.
  HostDeleteShape(s);
  p.WLY2 = 0;
  Use(p);
  Cas2CreateWallMounts(s);
  ASSERT_TRUE(s);
  EXPECT_EQ(SubPathBoxes(s).size(), 2u);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(ClassicCassetteMountsTest, AWallMountStoppedByAnErrorLeavesNothingBehind) {
  TCassetteParameters p = Defaults(cmClassic);
  p.WMethod = 2;
  Use(p);
  // No outline to take the colour from: the last step fails.
  ClassicCassette().Cas2FirstPass = {};
  DocumentUnitScope mm(doc);
  const size_t before = Shapes();
  HostShapeRef s = Named("Label");
  Cas2CreateWallMounts(s);
  EXPECT_FALSE(s);
  EXPECT_EQ(Shapes(), before);
  EXPECT_TRUE(ui.Boxes.empty());
}

// --- Facade mounts ---

TEST_F(ClassicCassetteMountsTest, FacadeMountsAreMadeOnlyForTheirMethodsAndWhenTheyFit) {
  struct Case {
    const char* what;
    int32_t method, type;
    std::function<void(TCassetteParameters&)> change;
    bool made, refused;
  };
  const auto none = [](TCassetteParameters&) {};
  const Case cases[] = {
      {"\"None\"", cmFacadeMounts, 0, none, false, false},
      {"not a facade method", cmFacadeOverlapHoleOnEdge, 1, none, false, false},
      {"screw holes, method 8", cmFacadeMounts, 1, none, true, false},
      // Method 8 counts the wall under the mounts: 300 + 50 > 349.
      {"method 8 above the face", cmFacadeMounts, 1, [](TCassetteParameters& p) { p.PH = 349; }, false, true},
      {"method 9 does not count it", cmFacadeMounts2, 1, [](TCassetteParameters& p) { p.PH = 349; }, true, false},
      {"method 9 above the face", cmFacadeMounts2, 2, [](TCassetteParameters& p) { p.PH = 299; }, false, true},
      // u = 5/2 + 20 = 22.5, plus 8: 30.5 > 30.
      {"screw holes too far in", cmFacadeOverlap2, 1, [](TCassetteParameters& p) { p.PL = 30; }, false, true},
      // u = 10/2 + 20 = 25, plus 8: 33 > 32.
      {"notches too far in", cmFacadeOverlapDouble, 2, [](TCassetteParameters& p) { p.PR = 32; }, false, true},
      {"notches that fit", cmFacadeOverlapDouble, 2, [](TCassetteParameters& p) { p.PR = 33; }, true, false},
  };
  DocumentUnitScope mm(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Defaults(c.method);
    p.NMethod = c.type;
    c.change(p);
    Use(p);
    ui.Boxes.clear();
    const size_t before = Shapes();
    HostShapeRef s = Named("Label");
    Cas2CreateFacadeMounts(s);
    EXPECT_EQ(static_cast<bool>(s), c.made);
    EXPECT_EQ(Shapes(), before + (c.made ? 1 : 0));
    EXPECT_EQ(ui.Boxes.size(), c.refused ? 1u : 0u);
    if (s) HostDeleteShape(s);
  }
}

TEST_F(ClassicCassetteMountsTest, ScrewHolesComeInPairsTheRightSideFirst) {
  TCassetteParameters p = Defaults(cmFacadeOverlap2);
  p.NMethod = 1;
  p.NRY1 = 150;
  p.NRY2 = 250;
  Use(p);
  DocumentUnitScope mm(doc);
  HostShapeRef s;
  Cas2CreateFacadeMounts(s);
  ASSERT_TRUE(s);
  const double x5 = P().X5, y2 = P().Y2, r = 2.5;
  // Pair by pair, the lower hole first: right lower, right upper, left
  // lower, left upper, measured from the blank's edges.
  const double centres[8][2] = {{x5 - 20, y2 + 135}, {x5 - 20, y2 + 165}, {x5 - 20, y2 + 385}, {x5 - 20, y2 + 415},
                                {20, y2 + 85},       {20, y2 + 115},      {20, y2 + 285},      {20, y2 + 315}};
  const std::vector<Box> boxes = SubPathBoxes(s);
  ASSERT_EQ(boxes.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(boxes[i], {centres[i][0] - r, centres[i][1] - r, centres[i][0] + r, centres[i][1] + r}, 1e-6);
  }
}

TEST_F(ClassicCassetteMountsTest, StudNotchesHookTowardsTheBlanksEdgesWithEveryCornerRounded) {
  TCassetteParameters p = Defaults(cmFacadeOverlap2);
  p.NMethod = 2;
  p.PL = 40;  // the arms run the deeper wall's depth, 50
  Use(p);
  DocumentUnitScope mm(doc);
  const size_t before = Shapes();
  HostShapeRef s;
  Cas2CreateFacadeMounts(s);
  ASSERT_TRUE(s);
  EXPECT_EQ(Shapes(), before + 1);  // the two patterns are gone
  const double x2 = P().X2, x3 = P().X3, y2 = P().Y2;
  // 10 wide, from 5 above the point to 55 below; the arm 15 to 55 below,
  // 50 from the point outwards. The point lies 25 beyond the face.
  const std::vector<Box> boxes = SubPathBoxes(s);
  ASSERT_EQ(boxes.size(), 4u);
  const Box expected[4] = {{x3 + 20, y2 + 45, x3 + 75, y2 + 105},
                           {x3 + 20, y2 + 245, x3 + 75, y2 + 305},
                           {x2 - 75, y2 + 45, x2 - 20, y2 + 105},
                           {x2 - 75, y2 + 245, x2 - 20, y2 + 305}};
  // The slot and the arm, less five convex corners, plus the inner one.
  const double area = 10 * 60 + 45 * 40 - 5 * CornerArea(5) + CornerArea(5);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(boxes[i], expected[i], 1e-4);
    EXPECT_NEAR(SubPathArea(s, i), area, 1e-3);
  }
  // The arm's edge at 15 below runs straight from the inner corner's arc
  // to the outer one's: the notch is not filled up there.
  const standin::CurveData c = S(s).OutlineCurveMM();
  const standin::SubPathData& first = c.SubPaths[0];
  bool armEdge = false;
  for (size_t k = 0; k < first.Segments.size(); ++k) {
    const auto& a = first.Nodes[k];
    const auto& b = first.Nodes[first.EndIndex(k)];
    if (std::abs(a.Y - (y2 + 85)) < 1e-9 && std::abs(b.Y - (y2 + 85)) < 1e-9 && std::abs(a.X - b.X) > 30)
      armEdge = true;
  }
  EXPECT_TRUE(armEdge);
  // No style of their own: the run cuts them out.
  EXPECT_NE(S(s).State().Outline.WidthMM, 0.003);
}

TEST_F(ClassicCassetteMountsTest, TheRunCutsTheNotchesOutOfTheOutline) {
  // Overlap 2 with walls of 50: each notch reaches 25 beyond the blank's
  // side, so the part cut is the notch less its arm's outer 25 mm (two
  // rounded corners).
  const auto outlineArea = [&](int32_t type) {
    TCassetteParameters p = Defaults(cmFacadeOverlap2);
    p.PW = 300;
    p.PH = 400;
    p.NMethod = type;
    Use(p);
    EXPECT_TRUE(DrawClassicCassette());
    // The outline is the only closed black shape selected.
    for (const StandinShapePtr& sh : Selection())
      if (sh->State().Outline.Color.R == 0 && sh->State().Outline.Color.G == 0 &&
          !sh->OutlineCurveMM().SubPaths.empty() && sh->OutlineCurveMM().SubPaths[0].Closed)
        return NetArea(sh->OutlineCurveMM());
    ADD_FAILURE() << "no outline";
    return 0.0;
  };
  const double plain = outlineArea(0);
  const double notched = outlineArea(2);
  const double notch = 10 * 60 + 45 * 40 - 4 * CornerArea(5);
  const double outside = 25 * 40 - 2 * CornerArea(5);
  EXPECT_NEAR(plain - notched, 4 * (notch - outside), 0.01);
  EXPECT_TRUE(ui.Boxes.empty());
}

// --- Stud slots ---

TEST_F(ClassicCassetteMountsTest, StudSlotsSitInTheMiddleOfTheTopFlange) {
  struct Case {
    const char* what;
    bool slot;        // "->": a slot on the right too
    double ntw, ntd;  // slot length and width
    double zt;
    bool made;
    double rightArea, leftArea;
  };
  const Case cases[] = {
      {"a round hole and a slot", false, 20, 6, 40, true, kPi * 9, 20 * 6 - 4 * CornerArea(3)},
      {"two slots", true, 20, 6, 40, true, 20 * 6 - 4 * CornerArea(3), 20 * 6 - 4 * CornerArea(3)},
      // Shorter than wide: the ends' radius is half the length.
      {"slots shorter than wide", true, 4, 6, 40, true, 4 * 6 - 4 * CornerArea(2), 4 * 6 - 4 * CornerArea(2)},
      {"a flange as deep as the slot is wide", false, 20, 6, 6, false, 0, 0},
  };
  DocumentUnitScope mm(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Defaults(cmFacadeMounts2);
    p.NTM = c.slot;
    p.NTW = c.ntw;
    p.NTD = c.ntd;
    p.ZT = c.zt;
    Use(p);
    HostShapeRef s = Named("Label");
    Cas2CreateStudSlots(s);
    ASSERT_EQ(static_cast<bool>(s), c.made);
    if (!s) continue;
    const double yc = P().Y5 - c.zt / 2, r = c.ntd / 2;
    const double rightEnd = P().X3 - 20;
    const std::vector<Box> boxes = SubPathBoxes(s);
    ASSERT_EQ(boxes.size(), 2u);
    ExpectBox(boxes[0], {rightEnd - (c.slot ? c.ntw : c.ntd), yc - r, rightEnd, yc + r}, 1e-4);
    ExpectBox(boxes[1], {P().X2 + 20, yc - r, P().X2 + 20 + c.ntw, yc + r}, 1e-4);
    EXPECT_NEAR(SubPathArea(s, 0), c.rightArea, 0.02);  // arcs as cubics
    EXPECT_NEAR(SubPathArea(s, 1), c.leftArea, 0.02);
    HostDeleteShape(s);
  }
  EXPECT_TRUE(ui.Boxes.empty());
}

}  // namespace
}  // namespace zelk
