// The mounts of the facade cassettes: the stud notch's profile, the checks
// that keep notches and screw holes inside the side walls, the screw holes'
// places and the top flange's cut-outs.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CassetteFixtures.h"
#include "plugin/panels/Cassette2018FormFacade.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

using namespace cassette_test;

const std::string kMounts = "Can not place mounts with this parameters.";

class CassetteFacadeMountsTest : public test::PresenterFixture {
 protected:
  ~CassetteFacadeMountsTest() override { Cassette().CassetteShapes = std::make_unique<TZelkShapes>(); }
};

// Where a segment leaves its start and arrives at its end.
TNodeSimple Leaving(const TZelkOneSegment& s) {
  const TNodeSimple to = s.Type_() ? s.StartControlNode() : s.EndNode();
  return {to.X - s.StartNode().X, to.Y - s.StartNode().Y};
}
TNodeSimple Arriving(const TZelkOneSegment& s) {
  const TNodeSimple from = s.Type_() ? s.EndControlNode() : s.StartNode();
  return {s.EndNode().X - from.X, s.EndNode().Y - from.Y};
}

TEST_F(CassetteFacadeMountsTest, TheNotchIsAChannelFromTheWallsEdgeAndASlotUpToTheStud) {
  struct Case {
    const char* what;
    int32_t type;
    bool custom;
    int segments;
    double floor, roof;  // the channel's, below the stud
  };
  // NSR 10: a = 15 and b = 40 below the stud, or 15 and 30 from a custom
  // NSCT 20 and NSCB 30.
  const Case cases[] = {{"Notched (stud)", 2, false, 8, -55, -15},
                        {"Notched (stud) v2", 3, false, 5, -55, -15},
                        {"custom size", 2, true, 8, -45, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Example(cmFacadeMounts2);
    p.NMethod = c.type;
    p.NSCE = c.custom;
    p.NSCT = 20;
    p.NSCB = 30;
    TZelkOnePath notch = FacadeNotchProfile(p);
    ASSERT_EQ(notch.SegmentCount(), c.segments);
    EXPECT_FALSE(notch.Closed());
    // From the channel's floor to its roof on the wall's outer edge, NSX -
    // PL = -30 from the stud; the slot's top 5 above the stud.
    const TNodeSimple& start = notch.GetSegment(0).StartNode();
    const TNodeSimple& end = notch.GetSegment(c.segments - 1).EndNode();
    EXPECT_EQ(start.X, -30);
    EXPECT_EQ(start.Y, c.floor);
    EXPECT_EQ(end.X, -30);
    EXPECT_EQ(end.Y, c.roof);
    ExpectBox(BoxOf(notch), -30, c.floor, 5, 5);
    if (c.type != 2) continue;
    // Rounded: no kink anywhere along the round notch.
    for (int32_t i = 0; i + 1 < c.segments; ++i) {
      const TNodeSimple in = Arriving(notch.GetSegment(i)), out = Leaving(notch.GetSegment(i + 1));
      EXPECT_NEAR(in.X * out.Y - in.Y * out.X, 0, 1e-9) << "joint " << i;
      EXPECT_GT(in.X * out.X + in.Y * out.Y, 0) << "joint " << i;
    }
  }
  TCassetteParameters none = Example(cmFacadeMounts2);
  for (const int32_t type : {0, 1}) {
    none.NMethod = type;
    EXPECT_EQ(FacadeNotchProfile(none).SegmentCount(), 0);
  }
}

TEST_F(CassetteFacadeMountsTest, MountsMustStayInsideTheSideWalls) {
  struct Case {
    const char* what;
    int32_t method;
    std::function<void(TCassetteParameters&)> change;
    bool fits;
  };
  // The examples' walls are 50 deep, the face 400 high; NSR 10, NSX 20, 4 mm
  // material.
  const Case cases[] = {
      {"the defaults", cmFacadeMounts2, [](TCassetteParameters&) {}, true},
      {"a notch 5.5 NSR above the face's bottom", cmFacadeMounts2, [](TCassetteParameters& p) { p.NLY1 = 55; }, true},
      {"lower", cmFacadeMounts2, [](TCassetteParameters& p) { p.NRY1 = 54.9; }, false},
      {"cut walls need a wall's height more", cmFacadeMounts, [](TCassetteParameters& p) { p.NLY1 = 105; }, true},
      {"cut walls, lower", cmFacadeMounts, [](TCassetteParameters& p) { p.NLY1 = 104.9; }, false},
      {"the same for method 13", cmFacadeOverlap3, [](TCassetteParameters& p) { p.NRY1 = 104.9; }, false},
      {"overlap 2 as method 9", cmFacadeOverlap2, [](TCassetteParameters& p) { p.NRY1 = 55; }, true},
      {"the slot 4 + 5 + 41 = 50 into a wall of 50", cmFacadeMounts2, [](TCassetteParameters& p) { p.NSX = 41; }, true},
      {"the slot through the fold", cmFacadeMounts2, [](TCassetteParameters& p) { p.NSX = 41.5; }, false},
      {"the slot 4 + 5 + 20 into a right wall of 29", cmFacadeMounts2, [](TCassetteParameters& p) { p.PR = 29; }, true},
      {"a shallower right wall", cmFacadeMounts2, [](TCassetteParameters& p) { p.PR = 28.9; }, false},
      {"the highest at the face's top", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NLY3E = p.NLY4E = true;
         p.NLY3 = p.NLY4 = 50;
       },
       true},
      {"above it", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NRY2 = 100.1;
         p.NRY3E = true;
       },
       false},
      {"cut walls: a wall below the top", cmFacadeMounts, [](TCassetteParameters& p) { p.NRY2 = 200; }, true},
      {"cut walls: higher", cmFacadeMounts, [](TCassetteParameters& p) { p.NRY2 = 200.1; }, false},
      // The fourth notch stands above the third's distance even with the
      // third off: 150 + 150 + 150 + 60 = 510, above the face.
      {"a fourth without a third", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NRY4E = true;
         p.NRY4 = 60;
       },
       false},
      // A custom notch reaching 75 below its stud is checked by its depth.
      {"a deep custom notch", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NSCE = true;
         p.NSCT = 20;
         p.NSCB = 60;
         p.NLY1 = 70;
       },
       false},
      {"a deep custom notch high enough", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NSCE = true;
         p.NSCT = 20;
         p.NSCB = 60;
         p.NLY1 = p.NRY1 = 75;
       },
       true},
      // Screw holes: 4 + 2.5 + NIX within the wall.
      {"screw holes", cmFacadeMounts2, [](TCassetteParameters& p) { p.NMethod = 1; }, true},
      {"screw holes at 43.5", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NMethod = 1;
         p.NIX = 43.5;
       },
       true},
      {"screw holes at 43.6", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NMethod = 1;
         p.NIX = 43.6;
       },
       false},
      {"screw holes low in the wall", cmFacadeMounts2,
       [](TCassetteParameters& p) {
         p.NMethod = 1;
         p.NLY1 = 1;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCassetteParameters p = Example(c.method);
    c.change(p);
    p = Grid(p);
    const TCassetteFeature f = CassetteFacadeMounts(p);
    EXPECT_EQ(f.Shape != nullptr, c.fits);
    EXPECT_EQ(f.Refusal, c.fits ? "" : kMounts);
  }
  // No mounts, and nothing said: "None", or a method without facade mounts.
  for (const auto& [method, type] : {std::pair{cmFacadeMounts2, 0}, {cmFacadeTriangle, 2}, {cmGrid, 1}}) {
    TCassetteParameters p = Example(method);
    p.NMethod = type;
    p.NLY1 = 0;  // would be refused
    const TCassetteFeature f = CassetteFacadeMounts(p);
    EXPECT_FALSE(f.Shape);
    EXPECT_EQ(f.Refusal, "");
  }
}

TEST_F(CassetteFacadeMountsTest, ScrewHolesComeInPairsTheRightSideFirst) {
  TCassetteParameters p = Example(cmFacadeMounts2);
  p.NMethod = 1;
  p.NLY1 = p.NLY2 = p.NLY3 = p.NLY4 = 80;
  p.NRY1 = p.NRY2 = p.NRY3 = p.NRY4 = 70;
  p.NLY3E = p.NLY4E = p.NRY3E = p.NRY4E = true;
  const TCassetteFeature f = CassetteFacadeMounts(p);
  ASSERT_TRUE(f.Shape);
  EXPECT_EQ(f.Shape->Color().Outline, 0);
  EXPECT_EQ(f.Shape->Color().Fill, -1);
  ASSERT_EQ(f.Shape->Curve().PathCount(), 16);
  // 20 in from the blank's sides (0 .. 400), NIY 30 apart about each height
  // above the face's bottom at 100.
  std::vector<TNodeSimple> expected;
  for (const auto& [x, step] : {std::pair{380.0, 70.0}, {20.0, 80.0}}) {
    for (int i = 1; i <= 4; ++i) {
      expected.push_back({x, 100 + i * step - 15});
      expected.push_back({x, 100 + i * step + 15});
    }
  }
  ExpectPoints(Centres(*f.Shape, 0, 16), expected);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(0)), 377.5, 152.5, 382.5, 157.5);

  // The fourth pair above the third's distance with the third off.
  p.NRY3E = false;
  p.NLY3E = p.NLY4E = false;
  const TCassetteFeature g = CassetteFacadeMounts(p);
  ASSERT_EQ(g.Shape->Curve().PathCount(), 10);
  ExpectPoints(Centres(*g.Shape, 4, 2), {{380, 365}, {380, 395}});
}

TEST_F(CassetteFacadeMountsTest, TheUnitsMountsAddScrewHolesAtOnceAndHandTheNotchBack) {
  TCassetteParameters& p = Cassette().P = Example(cmFacadeMounts2);
  StartCassetteBuild();
  p.NMethod = 1;
  std::unique_ptr<TZelkOneShape> holes = CreateFacadeMounts();
  EXPECT_EQ(Cassette().CassetteShapes->ShapeCount(), 1);
  EXPECT_EQ(NotchProfileOf(p, *holes).SegmentCount(), 0);

  StartCassetteBuild();
  p.NMethod = 3;
  std::unique_ptr<TZelkOneShape> notch = CreateFacadeMounts();
  EXPECT_EQ(Cassette().CassetteShapes->ShapeCount(), 0);
  EXPECT_EQ(NotchProfileOf(p, *notch).SegmentCount(), 5);

  p.NLY1 = 10;
  std::unique_ptr<TZelkOneShape> refused = CreateFacadeMounts();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->Curve().PathCount(), 0);
  EXPECT_EQ(NotchProfileOf(p, *refused).SegmentCount(), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMounts});
}

TEST_F(CassetteFacadeMountsTest, TheTopFlangeIsCutOnlyWhenDeeperThanTheCutOuts) {
  TCassetteParameters p = Example(cmFacadeMounts2);
  p.ZT = p.NTD;
  EXPECT_FALSE(CassetteTopMountCutouts(Grid(p)).Shape);
  p.ZT = 50;
  p = Grid(p);
  TCassetteFeature f = CassetteTopMountCutouts(p);
  ASSERT_TRUE(f.Shape);
  ASSERT_EQ(f.Shape->Curve().PathCount(), 2);
  // In the middle of the top flange (550 .. 600): the round hole 20 in from
  // the face's right edge (350) first, the 10 x 5 window 20 in from its left
  // edge (50).
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(0)), 325, 572.5, 330, 577.5);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(1)), 70, 572.5, 80, 577.5);
  p.NTM = true;
  f = CassetteTopMountCutouts(p);
  ExpectBox(BoxOf(f.Shape->Curve().GetPath(0)), 320, 572.5, 330, 577.5);
  EXPECT_EQ(f.Shape->Curve().GetPath(0).SegmentCount(), 4);
}

}  // namespace
}  // namespace zelk
