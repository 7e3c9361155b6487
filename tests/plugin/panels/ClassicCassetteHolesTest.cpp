// The classic cassette tool's corner holes: the refusals with their exact
// tests, where each hole of the corner patterns lands, the copies at the
// other corners as mirror images (turned onto the bottom flange for the
// symmetric method), the lips turned by the wall angle and the templates'
// lines turned round.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClassicCassetteFixtures.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "plugin/core/HostScopes.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2Fm.h"

namespace zelk {
namespace {

using test::Box;
using test::Defaults;
using test::NetArea;

constexpr const char* kRefused = "Can not place holes with this parameters.";
constexpr const char* kUnequal =
    "Can not place holes with this parameters.\rTo make holes on 2nd pass, please, make all sides equal (for 1st "
    "pass).";

struct Centre {
  double x, y;
};

class ClassicCassetteHolesTest : public test::ClassicCassetteFixture {
 protected:
  // The centres of the sub-paths' boxes, and their node counts.
  static std::vector<Centre> Centres(const HostShapeRef& s) {
    std::vector<Centre> out;
    for (const Box& b : SubPathBoxes(s)) out.push_back({(b.left + b.right) / 2, (b.bottom + b.top) / 2});
    return out;
  }
  static std::vector<size_t> NodeCounts(const HostShapeRef& s) {
    std::vector<size_t> out;
    for (const auto& sp : S(s).OutlineCurveMM().SubPaths) out.push_back(sp.Nodes.size());
    return out;
  }
};

void ExpectAt(const Centre& c, double x, double y, double tol = 1e-6) {
  EXPECT_NEAR(c.x, x, tol);
  EXPECT_NEAR(c.y, y, tol);
}

using Builder = void (*)(HostShapeRef&);

TEST_F(ClassicCassetteHolesTest, EachBuilderRefusesByItsOwnTests) {
  struct Case {
    const char* what;
    Builder build;
    int32_t method;
    std::function<void(TCassetteParameters&)> change;
    std::string refusal;  // empty: made
  };
  const auto passes = [](double first, double second) {
    return [=](TCassetteParameters& p) {
      p.PL = p.PR = p.PT = p.PB = first;
      p.ZL = p.ZR = p.ZT = p.ZB = second;
    };
  };
  // With DCW 1 and DOD 4 a hole-on-edge pattern needs second passes of
  // 3 + 2 + 5 = 10 for "one" and 15 for "two"; method 7 first passes of
  // 4 + 2 + 4 = 10.
  const auto thin = [](std::function<void(TCassetteParameters&)> more) {
    return [=](TCassetteParameters& p) {
      p.DCW = 1;
      p.DOD = 4;
      more(p);
    };
  };
  const auto two = [](std::function<void(TCassetteParameters&)> more) {
    return [=](TCassetteParameters& p) {
      p.DOE = 2;
      more(p);
    };
  };
  const Case cases[] = {
      {"overlap corner: no left wall", Cas2CreateOverlapCornerHoles, cmFacadeOverlapClassic,
       [](TCassetteParameters& p) { p.PL = 0; }, kRefused},
      {"overlap corner: holes as wide as the walls", Cas2CreateOverlapCornerHoles, cmFacadeOverlapClassic,
       [&](TCassetteParameters& p) {
         passes(20, 30)(p);
         p.DOD = 20;
       },
       ""},
      {"overlap corner: wider", Cas2CreateOverlapCornerHoles, cmFacadeOverlapClassic,
       [&](TCassetteParameters& p) {
         passes(20, 30)(p);
         p.DOD = 21;
       },
       kRefused},
      {"hole on edge: one, second passes of 10", Cas2CreateEdgeHoles, cmHoleOnEdge, thin(passes(50, 10)), ""},
      {"hole on edge: one, 9.99", Cas2CreateEdgeHoles, cmHoleOnEdge, thin(passes(50, 9.99)), kRefused},
      {"symmetric: two, 15", Cas2CreateEdgeHolesSymmetric, cmHoleOnEdgeNonAsym, thin(two(passes(50, 15))), ""},
      {"V2: two, 14.99", Cas2CreateEdgeHolesV2, cmHoleOnEdgeV2, thin(two(passes(50, 14.99))), kRefused},
      {"hole on edge: no top wall", Cas2CreateEdgeHoles, cmHoleOnEdge, [](TCassetteParameters& p) { p.PT = 0; },
       kRefused},
      {"overlap edge: first passes of 10", Cas2CreateOverlapEdgeHoles, cmFacadeOverlapHoleOnEdge, thin(passes(10, 30)),
       ""},
      {"overlap edge: 9.99", Cas2CreateOverlapEdgeHoles, cmFacadeOverlapHoleOnEdge, thin(passes(9.99, 30)), kRefused},
      {"classic: a first pass unequal", Cas2CreateClassicHoles, cmClassic,
       [](TCassetteParameters& p) {
         p.PL = p.PR = p.PT = 20;
         p.PB = 25;
       },
       kUnequal},
      {"classic: a second pass of 0 is told first", Cas2CreateClassicHoles, cmClassic3Tools,
       [](TCassetteParameters& p) {
         p.PB = 25;
         p.ZR = 0;
       },
       kRefused},
      {"classic: one, second passes of 10", Cas2CreateClassicHoles, cmClassic, thin(passes(50, 10)), ""},
      {"classic: two, 14.99", Cas2CreateClassicHoles, cmClassic, thin(two(passes(50, 14.99))), kRefused},
  };
  DocumentUnitScope mm(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Defaults(c.method);
    p.DOE = 1;
    c.change(p);
    Use(p);
    ui.Boxes.clear();
    const size_t before = Shapes();
    HostShapeRef s = Named("Label");
    c.build(s);
    EXPECT_EQ(static_cast<bool>(s), c.refusal.empty());
    EXPECT_EQ(Shapes(), before + (s ? 1 : 0));  // every piece joined or gone
    EXPECT_EQ(BoxTexts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.refusal});
    if (s) HostDeleteShape(s);
  }
  // "no": nothing, nothing said, whatever the sizes.
  for (Builder build : {Cas2CreateOverlapCornerHoles, Cas2CreateOverlapEdgeHoles, Cas2CreateEdgeHoles,
                        Cas2CreateEdgeHolesSymmetric, Cas2CreateEdgeHolesV2, Cas2CreateClassicHoles}) {
    TCassetteParameters p = Defaults(cmClassic);
    p.PL = 0;
    Use(p);
    ui.Boxes.clear();
    HostShapeRef s = Named("Label");
    build(s);
    EXPECT_FALSE(s);
    EXPECT_TRUE(ui.Boxes.empty());
  }
}

// Holes of diameter 0 pass the checks, and the host cannot make them:
// each builder stops quietly and takes away what it had made (the line
// templates, the plates).
TEST_F(ClassicCassetteHolesTest, ABuilderStoppedByTheHostLeavesNothingBehind) {
  const std::pair<Builder, int32_t> builders[] = {{Cas2CreateOverlapCornerHoles, cmFacadeOverlapClassic},
                                                  {Cas2CreateOverlapEdgeHoles, cmFacadeMounts},
                                                  {Cas2CreateEdgeHoles, cmHoleOnEdge},
                                                  {Cas2CreateEdgeHolesSymmetric, cmHoleOnEdgeNonAsym},
                                                  {Cas2CreateEdgeHolesV2, cmHoleOnEdgeV2},
                                                  {Cas2CreateClassicHoles, cmClassic}};
  DocumentUnitScope mm(doc);
  for (const auto& [build, method] : builders) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Defaults(method);
    p.DOE = 1;
    p.DOD = 0;
    Use(p);
    const size_t before = Shapes();
    HostShapeRef s = Named("Label");
    build(s);
    EXPECT_FALSE(s);
    EXPECT_EQ(Shapes(), before);
  }
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(ClassicCassetteHolesTest, OverlapCornerHolesSitInTheWallsBesideTheFaceCorners) {
  TCassetteParameters p = Defaults(cmFacadeOverlapClassic);
  p.DOE = 1;
  p.PL = 40;
  p.PR = 60;
  p.PT = 30;
  p.PB = 20;
  Use(p);
  DocumentUnitScope mm(doc);
  HostShapeRef s;
  Cas2CreateOverlapCornerHoles(s);
  ASSERT_TRUE(s);
  const double x2 = P().X2, x3 = P().X3, y1 = P().Y1, y2 = P().Y2, y3 = P().Y3;
  const std::vector<Centre> c = Centres(s);
  ASSERT_EQ(c.size(), 8u);
  const Centre expected[8] = {{x2 + 10, y1 + 10}, {x2 - 20, y2 + 20}, {x2 - 20, y3 - 20}, {x2 + 15, y3 + 15},
                              {x3 - 15, y3 + 15}, {x3 + 30, y3 - 30}, {x3 + 30, y2 + 30}, {x3 - 10, y1 + 10}};
  for (size_t i = 0; i < 8; ++i) ExpectAt(c[i], expected[i].x, expected[i].y);
}

// The copies at the bottom right, bottom left and top left are the top
// right group mirrored about the face's centre lines; the symmetric method
// then turns the bottom ones onto the bottom flange (mirrored about the
// diagonal through their face corner).
TEST_F(ClassicCassetteHolesTest, HoleOnEdgeCornersAreMirrorImagesOfTheTopRightOne) {
  for (int32_t method : {cmHoleOnEdge, cmHoleOnEdgeNonAsym, cmHoleOnEdgeV2}) {
    SCOPED_TRACE(method);
    TCassetteParameters p = Defaults(method);
    p.DOE = 1;
    p.PW = 400;
    p.PH = 300;
    p.PL = p.PR = p.PT = p.PB = 45;  // m = the second pass, 30
    Use(p);
    DocumentUnitScope mm(doc);
    HostShapeRef s;
    if (method == cmHoleOnEdge) Cas2CreateEdgeHoles(s);
    if (method == cmHoleOnEdgeNonAsym) Cas2CreateEdgeHolesSymmetric(s);
    if (method == cmHoleOnEdgeV2) Cas2CreateEdgeHolesV2(s);
    ASSERT_TRUE(s);
    const double m = 30, X2 = P().X2, X3 = P().X3, X4 = P().X4, X5 = P().X5, Y2 = P().Y2, Y3 = P().Y3, Y4 = P().Y4,
                 Y5 = P().Y5;
    const std::vector<Centre> c = Centres(s);
    const size_t n = method == cmHoleOnEdgeV2 ? 7 : 5;  // holes and the plate
    ASSERT_EQ(c.size(), 4 * n);
    // The top right group: the holes in the table's order, then the plate.
    std::vector<Centre> top;
    if (method == cmHoleOnEdgeV2) {
      top = {{X4 - m / 3, Y4 + m / 3},
             {X3 - 45 + m / 3, Y4 + m / 3},
             {X4 + m / 3, Y3 - 45 - m},
             {X5 - m / 3, Y5 + 7 * m / 3},
             {X5 - 2 * m / 3, Y5 + 8 * m / 3},
             {X5 - m / 3, Y5 + m},
             {X5 - m / 2, Y5 + (3 * m + m / 2) / 2}};
    } else {
      // Both plates (inset by DCW + 1 or 2 DCW) are centred alike.
      top = {{X4 - m / 3, Y4 + m / 3},
             {X4 + m / 3, Y3 - 45 - m / 3},
             {X5 - m / 3, Y5 - 2 * m / 3},
             {X5 - m / 3, Y5 - 4 * m / 3},
             {X5 - m / 2, Y5 - 5 * m / 6}};
    }
    for (size_t i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const Centre g = top[i];
      ExpectAt(c[i], g.x, g.y, 1e-6);
      const Centre g1{g.x, Y2 + Y3 - g.y}, g2{X2 + X3 - g.x, Y2 + Y3 - g.y}, g3{X2 + X3 - g.x, g.y};
      ExpectAt(c[3 * n + i], g3.x, g3.y, 1e-6);
      if (method != cmHoleOnEdgeNonAsym) {
        ExpectAt(c[n + i], g1.x, g1.y, 1e-6);
        ExpectAt(c[2 * n + i], g2.x, g2.y, 1e-6);
      } else {
        ExpectAt(c[n + i], X3 + Y2 - g1.y, Y2 + X3 - g1.x, 1e-6);
        ExpectAt(c[2 * n + i], X2 + g2.y - Y2, Y2 + g2.x - X2, 1e-6);
      }
    }
    HostDeleteShape(s);
  }
}

TEST_F(ClassicCassetteHolesTest, OverlapEdgeHolesTurnThePlatesHolesByTheWallAngle) {
  for (const double angle : {90.0, 80.0}) {
    SCOPED_TRACE(angle);
    TCassetteParameters p = Defaults(cmFacadeMounts);
    p.DOE = 1;
    p.DZA = angle;
    p.PL = p.PR = p.PT = p.PB = 60;  // m = 60
    p.ZT = 40;
    p.NTD = 60;  // deeper than the flange: drawn all the same
    Use(p);
    DocumentUnitScope mm(doc);
    HostShapeRef s;
    Cas2CreateOverlapEdgeHoles(s);
    ASSERT_TRUE(s);
    const double X3 = P().X3, X5 = P().X5, Y3 = P().Y3, Y5 = P().Y5, X2 = P().X2;
    const std::vector<Centre> c = Centres(s);
    ASSERT_EQ(c.size(), 2 + 4 * 5u);
    // The stud hole and slot first.
    ExpectAt(c[0], X3 - 20 - 30, Y5 - 20);
    ExpectAt(c[1], X2 + 20 + 5, Y5 - 20);
    ExpectAt(c[2], X3 + 20, Y3 + 40);
    ExpectAt(c[3], X3 + 20, Y3 - 40);
    // c3 and c4 turned apart about the blank's corner by half the angle's
    // difference from square.
    const double turn = (90 - angle) / 2 * std::numbers::pi / 180;
    const auto about = [&](double x, double y, double a) {
      return Centre{X5 + (x - X5) * std::cos(a) - (y - Y5) * std::sin(a),
                    Y5 + (x - X5) * std::sin(a) + (y - Y5) * std::cos(a)};
    };
    const Centre c3 = about(X5 + 20, Y5 + 40, turn), c4 = about(X5 + 40, Y5 + 20, -turn);
    ExpectAt(c[4], c3.x, c3.y, 1e-6);
    ExpectAt(c[5], c4.x, c4.y, 1e-6);
    // The plate from (X5 + DCW + 1, Y5 + DCW + 1), as far beyond the holes
    // on the far sides.
    const double r = 1.5, a = X5 + 5, b = Y5 + 5;
    const double l = std::min(c3.x, c4.x) - r, rt = std::max(c3.x, c4.x) + r;
    const double t = std::max(c3.y, c4.y) + r, bt = std::min(c3.y, c4.y) - r;
    const std::vector<Box> boxes = SubPathBoxes(s);
    test::ExpectBox(boxes[6], {a, b, a + (rt - l) + 2 * (l - a), b + (t - bt) + 2 * (t - b)}, 1e-6);
    HostDeleteShape(s);
  }
}

TEST_F(ClassicCassetteHolesTest, ClassicHolesLandOnTheLipsAndTheCornerPlate) {
  // All passes 50, the face's top right corner at (400, 500).
  TCassetteParameters p = Defaults(cmClassic);
  p.DOE = 1;
  p.PW = 300;
  p.PH = 400;
  p.PL = p.PR = p.PT = p.PB = 50;
  p.ZL = p.ZR = p.ZT = p.ZB = 50;
  Use(p);
  ASSERT_EQ(P().X3, 400);
  ASSERT_EQ(P().Y3, 500);
  DocumentUnitScope mm(doc);
  HostShapeRef s;
  Cas2CreateClassicHoles(s);
  ASSERT_TRUE(s);
  // Per corner: c (line, hole), e (hole, line), the plate (an L of six
  // corners), a (line, hole), b (hole, line).
  const std::vector<size_t> corner = {2, 4, 4, 2, 6, 2, 4, 4, 2};
  std::vector<size_t> all;
  for (int i = 0; i < 4; ++i) all.insert(all.end(), corner.begin(), corner.end());
  ASSERT_EQ(NodeCounts(s), all);
  const std::vector<Centre> c = Centres(s);
  // The lips' holes, not turned at 90 degrees; the plate's holes moved out
  // of the face by D less half of DCW + 1 (z = 50, D = 50 sqrt 2).
  const double shift = 50 * std::sqrt(2.0) - 2.5;
  ExpectAt(c[1], 350, 575);
  ExpectAt(c[2], 475, 450);
  ExpectAt(c[6], 350 + shift, 475 + shift);
  ExpectAt(c[7], 375 + shift, 450 + shift);
  EXPECT_NEAR(c[6].x, 418.21, 0.005);
  EXPECT_NEAR(c[6].y, 543.21, 0.005);
  EXPECT_NEAR(c[7].x, 443.21, 0.005);
  EXPECT_NEAR(c[7].y, 518.21, 0.005);
  // The plate: the corner square less the face reduced by 50, an L.
  const double D = 50 * std::sqrt(2.0);
  const double side = D - 10, bite = D - 5 - 50;
  EXPECT_NEAR(SubPathArea(s, 4), side * side - bite * bite, 1e-3);
  // The templates' lines run from the corner's inside outwards now: a's
  // from (350, 450), moved with the plate.
  const standin::CurveData curve = S(s).OutlineCurveMM();
  const auto& aLine = curve.SubPaths[5];
  EXPECT_NEAR(aLine.Nodes[0].X, 350 + shift, 1e-6);
  EXPECT_NEAR(aLine.Nodes[0].Y, 450 + shift, 1e-6);
  const auto& cLine = curve.SubPaths[0];  // c's, mirrored above the top edge
  EXPECT_NEAR(cLine.Nodes[0].X, 350, 1e-6);
  EXPECT_NEAR(cLine.Nodes[0].Y, 600, 1e-6);
  // The bottom left copy mirrors the top right one through the face's
  // centre (250, 300).
  ExpectAt(c[18 + 1], 500 - 350, 600 - 575);
  ExpectAt(c[18 + 6], 500 - 350 - shift, 600 - 475 - shift);
  HostDeleteShape(s);

  // At 80 degrees the lips' copies turn by -5 and 5 degrees about their
  // fold corners (400, 550) and (450, 500).
  p.DZA = 80;
  Use(p);
  Cas2CreateClassicHoles(s);
  ASSERT_TRUE(s);
  const std::vector<Centre> turned = Centres(s);
  const double a = -5 * std::numbers::pi / 180;
  ExpectAt(turned[1], 400 + (-50) * std::cos(a) - 25 * std::sin(a), 550 + (-50) * std::sin(a) + 25 * std::cos(a), 1e-6);
  ExpectAt(turned[2], 450 + 25 * std::cos(-a) - (-50) * std::sin(-a), 500 + 25 * std::sin(-a) + (-50) * std::cos(-a),
           1e-6);
  EXPECT_TRUE(ui.Boxes.empty());
}

}  // namespace
}  // namespace zelk
