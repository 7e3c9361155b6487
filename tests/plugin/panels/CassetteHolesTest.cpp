// The cassette's corner holes: where each family puts its holes and windows
// on the example blank (a 300 x 400 face, every pass 50: the face from
// (100, 100) to (400, 500), the blank 500 x 600), how the corners copy
// one another, and which passes refuse holes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "CassetteFixtures.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

using namespace cassette_test;

const std::string kHoles = "Can not place holes with this parameters.";

TNodeSimple Turned(TNodeSimple p, TNodeSimple about, double degrees) {
  const double a = degrees * std::numbers::pi / 180, dx = p.X - about.X, dy = p.Y - about.Y;
  return {about.X + dx * std::cos(a) - dy * std::sin(a), about.Y + dx * std::sin(a) + dy * std::cos(a)};
}

class CassetteHolesTest : public test::PresenterFixture {};

TEST_F(CassetteHolesTest, ClassicHolesSitOnTheCornerPlateAndTheOuterFlanges) {
  TCassetteParameters p = Example(cmClassic);
  TCassetteFeature f = CassetteHolesClassic(p);
  ASSERT_TRUE(f.Shape);
  TZelkOneShape& s = *f.Shape;
  EXPECT_EQ(s.Color().Outline, 0);
  EXPECT_EQ(s.Color().Fill, -1);
  // Per corner: the window, a hole each side of the corner's diagonal, a
  // hole in the top and one in the right outer flange.
  ASSERT_EQ(s.Curve().PathCount(), 4 * 5);
  TZelkOnePath& window = s.Curve().GetPath(0);
  ExpectBox(BoxOf(window), 405, 505, 465.711, 565.711);
  // The window's corner that reached into the face's inner part is cut
  // away: an L of six edges.
  EXPECT_EQ(window.SegmentCount(), 6);
  const double d = 50 * std::sqrt(2.0);  // the plate's diagonal square
  EXPECT_NEAR(std::fabs(window.Area()), (d - 10) * (d - 10) - (d - 55) * (d - 55), 1e-6);
  ExpectPoints(Centres(s, 1, 4), {{420.711, 545.711}, {445.711, 520.711}, {350, 575}, {475, 450}});
  // Bottom right, bottom left, top left: mirrored about the face's middle.
  ExpectBox(BoxOf(s.Curve().GetPath(5)), 405, 34.289, 465.711, 95);
  ExpectBox(BoxOf(s.Curve().GetPath(10)), 34.289, 34.289, 95, 95);
  ExpectBox(BoxOf(s.Curve().GetPath(15)), 34.289, 505, 95, 565.711);
  ExpectPoints(Centres(s, 18, 2), {{150, 575}, {25, 450}});

  // Two holes each side of the diagonal and on each flange.
  p.DOE = 2;
  f = CassetteHolesClassic(p);
  ASSERT_EQ(f.Shape->Curve().PathCount(), 4 * 9);
  ExpectPoints(Centres(*f.Shape, 1, 8), {{420.711, 537.377},
                                         {437.377, 554.044},
                                         {437.377, 520.711},
                                         {454.044, 537.377},
                                         {350, 583.333},
                                         {366.667, 566.667},
                                         {483.333, 450},
                                         {466.667, 466.667}});
}

TEST_F(CassetteHolesTest, ClassicFlangeHolesTurnWithTheWallAngle) {
  TCassetteParameters p = Example(cmClassic);
  p.DZA = 100;
  TCassetteFeature f = CassetteHolesClassic(p);
  ASSERT_TRUE(f.Shape);
  // The plate keeps its place; the top flange's hole turns 5 degrees about
  // the flange's corner (400, 550), the right one -5 degrees about (450, 500).
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(0)), 405, 505, 465.711, 565.711);
  ExpectPoints(
      Centres(*f.Shape, 1, 4),
      {{420.711, 545.711}, {445.711, 520.711}, Turned({350, 575}, {400, 550}, 5), Turned({475, 450}, {450, 500}, -5)});
}

TEST_F(CassetteHolesTest, HoleOnEdgeHolesAndWindowsSitInTheCornerEars) {
  TCassetteParameters p = Example(cmHoleOnEdge);
  TCassetteFeature f = CassetteHolesHoleOnEdge(p);
  ASSERT_TRUE(f.Shape);
  TZelkOneShape& s = *f.Shape;
  ASSERT_EQ(s.Curve().PathCount(), 4 * 5);
  ExpectPoints(Centres(s, 0, 2), {{433.333, 566.667}, {466.667, 433.333}});
  ExpectBox(BoxOf(s.Curve().GetPath(2)), 455, 521.667, 495, 595);
  ExpectPoints(Centres(s, 3, 2), {{483.333, 566.667}, {483.333, 533.333}});
  ExpectPoints(Centres(s, 5, 1), {{66.667, 566.667}});  // the top-left copy
  ExpectPoints(Centres(s, 10, 1), {{66.667, 33.333}});
  ExpectPoints(Centres(s, 15, 1), {{433.333, 33.333}});

  // The non asymmetric method insets its window by twice the material and
  // mirrors its bottom corners across their diagonals.
  f = CassetteHolesHoleOnEdgeNonAsym(Example(cmHoleOnEdgeNonAsym));
  ASSERT_TRUE(f.Shape);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(2)), 458, 524.667, 492, 592);
  ExpectPoints(Centres(*f.Shape, 5, 1), {{66.667, 566.667}});
  ExpectPoints(Centres(*f.Shape, 10, 2), {{33.333, 66.667}, {166.667, 33.333}});
  ExpectPoints(Centres(*f.Shape, 15, 2), {{466.667, 66.667}, {333.333, 33.333}});

  // V2: seven paths a corner, the window and three holes on the ear above
  // the blank.
  f = CassetteHolesHoleOnEdgeV2(Example(cmHoleOnEdgeV2));
  ASSERT_TRUE(f.Shape);
  ASSERT_EQ(f.Shape->Curve().PathCount(), 4 * 7);
  ExpectPoints(Centres(*f.Shape, 0, 3), {{433.333, 566.667}, {366.667, 566.667}, {466.667, 400}});
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(3)), 458, 633, 492, 742);
  ExpectPoints(Centres(*f.Shape, 4, 3), {{483.333, 716.667}, {466.667, 733.333}, {483.333, 650}});
}

TEST_F(CassetteHolesTest, FacadeHolesSitBesideTheFaceCornersAndInTheEars) {
  // Method 6: two in each first pass beside a face corner.
  TCassetteFeature f = CassetteHolesFacadeOverlap(Example(cmFacadeOverlapClassic));
  ASSERT_TRUE(f.Shape);
  ExpectPoints(Centres(*f.Shape, 0, 8),
               {{125, 75}, {75, 125}, {75, 475}, {125, 525}, {375, 525}, {425, 475}, {425, 125}, {375, 75}});

  // Method 8 (no side flanges: the face from x 50 to 350, the blank 400
  // wide): per corner the two ear holes, their window and two holes beside
  // the face; then the top flange's cut-outs, right and left.
  TCassetteParameters p = Example(cmFacadeMounts);
  f = CassetteHolesFacade(p);
  ASSERT_TRUE(f.Shape);
  TZelkOneShape& s = *f.Shape;
  ASSERT_EQ(s.Curve().PathCount(), 4 * 5 + 2);
  ExpectPoints(Centres(s, 0, 2), {{416.667, 633.333}, {433.333, 616.667}});
  ExpectBox(BoxOf(s.Curve().GetPath(2)), 405, 605, 445, 645);
  ExpectPoints(Centres(s, 3, 2), {{366.667, 533.333}, {366.667, 466.667}});
  ExpectPoints(Centres(s, 5, 1), {{-16.667, 633.333}});
  ExpectBox(BoxOf(s.Curve().GetPath(20)), 325, 572.5, 330, 577.5);  // a circle of NTD 5
  ExpectBox(BoxOf(s.Curve().GetPath(21)), 70, 572.5, 80, 577.5);

  // A rectangle on the right too, at the user's height above the wall.
  p.NTM = true;
  p.NCTE = true;
  p.NCTV = 20;
  f = CassetteHolesFacade(p);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(20)), 320, 567.5, 330, 572.5);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(21)), 70, 567.5, 80, 572.5);

  // The ear holes turn with the wall angle about the blank's corner.
  p = Example(cmFacadeOverlapHoleOnEdge);
  p.DZA = 95;
  f = CassetteHolesFacade(p);
  ASSERT_EQ(f.Shape->Curve().PathCount(), 4 * 5);  // no cut-outs but for method 8
  ExpectPoints(Centres(*f.Shape, 0, 2),
               {Turned({516.667, 633.333}, {500, 600}, -2.5), Turned({533.333, 616.667}, {500, 600}, 2.5)});

  // The user's own places, the same for every corner method.
  p = Example(cmFacadeOverlapHoleOnEdge);
  p.NCCE = true;
  p.NCCV1 = 10;
  p.NCCV2 = 20;
  p.NCCV3 = 30;
  p.NCCV4 = 40;
  f = CassetteHolesFacade(p);
  ExpectPoints(Centres(*f.Shape, 0, 8),
               {{90, 80}, {60, 130}, {90, 520}, {60, 470}, {410, 520}, {440, 470}, {410, 80}, {440, 130}});
}

TEST_F(CassetteHolesTest, PassesTooSmallForHolesAreRefused) {
  using Routine = TCassetteFeature (*)(const TCassetteParameters&);
  enum Outcome { Built, Refused, Nothing };
  struct Case {
    const char* what;
    Routine routine;
    int32_t method;
    void (*change)(TCassetteParameters&);
    Outcome outcome;
  };
  // With DCW 4 and DOD 3 one hole needs a second pass of 21, two need 28;
  // the facade methods need a first pass of 21.
  const Case cases[] = {
      {"second pass 10, one hole", CassetteHolesClassic, cmClassic,
       [](TCassetteParameters& p) { p.ZL = p.ZR = p.ZT = p.ZB = 10; }, Refused},
      {"second pass 21, one hole", CassetteHolesClassic, cmClassic,
       [](TCassetteParameters& p) { p.ZL = p.ZR = p.ZT = p.ZB = 21; }, Built},
      {"second pass 21, two holes", CassetteHolesHoleOnEdge, cmHoleOnEdge,
       [](TCassetteParameters& p) {
         p.ZL = p.ZR = p.ZT = p.ZB = 21;
         p.DOE = 2;
       },
       Refused},
      {"second pass 28, two holes", CassetteHolesHoleOnEdgeV2, cmHoleOnEdgeV2,
       [](TCassetteParameters& p) {
         p.ZL = p.ZR = p.ZT = p.ZB = 28;
         p.DOE = 2;
       },
       Built},
      {"no bottom wall", CassetteHolesHoleOnEdgeNonAsym, cmHoleOnEdgeNonAsym, [](TCassetteParameters& p) { p.PB = 0; },
       Refused},
      {"no holes asked for", CassetteHolesClassic, cmClassic, [](TCassetteParameters& p) { p.DOE = 0; }, Nothing},
      {"second-pass locks instead", CassetteHolesClassic, cmClassic, [](TCassetteParameters& p) { p.D2Locks = true; },
       Nothing},
      {"second-pass locks instead", CassetteHolesHoleOnEdge, cmHoleOnEdge,
       [](TCassetteParameters& p) { p.D2Locks = true; }, Nothing},
      {"the non asymmetric method has no such locks", CassetteHolesHoleOnEdgeNonAsym, cmHoleOnEdgeNonAsym,
       [](TCassetteParameters& p) { p.D2Locks = true; }, Built},
      {"first pass 2 under holes of 3", CassetteHolesFacadeOverlap, cmFacadeOverlapClassic,
       [](TCassetteParameters& p) { p.PL = p.PR = p.PT = p.PB = 2; }, Refused},
      {"first pass 3 takes holes of 3", CassetteHolesFacadeOverlap, cmFacadeOverlapClassic,
       [](TCassetteParameters& p) { p.PL = p.PR = p.PT = p.PB = 3; }, Built},
      {"no left wall", CassetteHolesFacadeOverlap, cmFacadeOverlapClassic, [](TCassetteParameters& p) { p.PL = 0; },
       Refused},
      {"first pass 20", CassetteHolesFacade, cmFacadeOverlap3,
       [](TCassetteParameters& p) { p.PL = p.PR = p.PT = p.PB = 20; }, Refused},
      {"first pass 21", CassetteHolesFacade, cmFacadeOverlap3,
       [](TCassetteParameters& p) { p.PL = p.PR = p.PT = p.PB = 21; }, Built},
      {"first-pass locks instead", CassetteHolesFacade, cmFacadeMounts,
       [](TCassetteParameters& p) { p.D1Locks = true; }, Nothing},
      {"first-pass locks instead", CassetteHolesFacade, cmFacadeOverlapHoleOnEdge,
       [](TCassetteParameters& p) { p.D1Locks = true; }, Nothing},
      {"method 13 has no such locks", CassetteHolesFacade, cmFacadeOverlap3,
       [](TCassetteParameters& p) { p.D1Locks = true; }, Built},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Example(c.method);
    c.change(p);
    p = Grid(p);
    const TCassetteFeature f = c.routine(p);
    EXPECT_EQ(f.Shape != nullptr, c.outcome == Built);
    EXPECT_EQ(f.Refusal, c.outcome == Refused ? kHoles : "");
  }

  // Classic holes need equal first passes, and say so on a second line.
  TCassetteParameters p = Example(cmClassic);
  p.PB = 49;
  const TCassetteFeature f = CassetteHolesClassic(Grid(p));
  EXPECT_FALSE(f.Shape);
  EXPECT_EQ(f.Refusal, kHoles + "\rTo make holes on 2nd pass, please, make all sides equal (for 1st pass).");
}

}  // namespace
}  // namespace zelk
