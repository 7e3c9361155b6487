// What must hold of the drawings the cassette tool's cases (tests/cases/24)
// expect, measured on the saved drawing itself, so that a snapshot taken of
// a wrong blank cannot pass: the cut contour, the fold lines in their order
// and the wall mounts, with their sizes and places.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CassetteCaseDrawing.h"

namespace zelk {
namespace {

using namespace cassette_case;

TEST(CassetteCasesTest, TheGridIsTheWholeBlankFoldedAtEveryPassWithMountsInItsSideFlanges) {
  const Written w = Read("grid");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.members.size(), 3u);  // contour, fold lines, mounts

  // 300 x 400 and 50 all round twice: a 500 x 600 rectangle.
  const Member& contour = w.members[0];
  ExpectHairline(contour, 0x000000);
  ASSERT_EQ(contour.subPaths.size(), 1u);
  const SubPath& blank = contour.subPaths[0];
  EXPECT_TRUE(blank.closed);
  EXPECT_EQ(blank.segments, 4u);
  EXPECT_NEAR(blank.box.Width(), 500, 1e-9);
  EXPECT_NEAR(blank.box.Height(), 600, 1e-9);

  // Left, right, bottom, top; the outer flange's line first on each side;
  // every line across the whole blank.
  const Member& folds = w.members[1];
  ExpectHairline(folds, 0xFF0000);
  ASSERT_EQ(folds.subPaths.size(), 8u);
  const double at[] = {50, 100, 450, 400, 50, 100, 550, 500};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Box& b = folds.subPaths[i].box;
    EXPECT_FALSE(folds.subPaths[i].closed);
    EXPECT_EQ(folds.subPaths[i].segments, 1u);
    if (i < 4) {
      EXPECT_NEAR(b.left - blank.box.left, at[i], 1e-9);
      EXPECT_NEAR(b.Width(), 0, 1e-9);
      EXPECT_NEAR(b.Height(), 600, 1e-9);
    } else {
      EXPECT_NEAR(b.bottom - blank.box.bottom, at[i], 1e-9);
      EXPECT_NEAR(b.Height(), 0, 1e-9);
      EXPECT_NEAR(b.Width(), 500, 1e-9);
    }
  }

  // Four keyholes 10 wide and 30 high, 15 in from the blank's sides, their
  // upper ends 270 and 150 above the face's bottom edge (100 up), each
  // inside its outer side flange beside the face.
  const Member& mounts = w.members[2];
  ExpectHairline(mounts, 0x000000);
  ASSERT_EQ(mounts.subPaths.size(), 4u);
  const double centreX[] = {15, 485, 15, 485}, upperCentreY[] = {370, 370, 250, 250};
  const Box leftFlange{blank.box.left, blank.box.bottom + 100, blank.box.left + 50, blank.box.bottom + 500};
  const Box rightFlange{blank.box.right - 50, blank.box.bottom + 100, blank.box.right, blank.box.bottom + 500};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const SubPath& k = mounts.subPaths[i];
    EXPECT_TRUE(k.closed);
    EXPECT_EQ(k.segments, 12u);
    EXPECT_NEAR(k.box.Width(), 10, 1e-9);
    EXPECT_NEAR(k.box.Height(), 30, 1e-9);
    EXPECT_NEAR((k.box.left + k.box.right) / 2 - blank.box.left, centreX[i], 1e-9);
    EXPECT_NEAR(k.box.top - 2.5 - blank.box.bottom, upperCentreY[i], 1e-9);
    EXPECT_TRUE(k.box.Within(i % 2 ? rightFlange : leftFlange));
  }
}

TEST(CassetteCasesTest, AGridWithoutPassesIsTheFaceAlone) {
  const Written w = Read("grid-no-passes");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.members.size(), 1u);  // no fold lines, and no room for mounts
  ASSERT_EQ(w.members[0].subPaths.size(), 1u);
  const SubPath& face = w.members[0].subPaths[0];
  EXPECT_TRUE(face.closed);
  EXPECT_NEAR(face.box.Width(), 300, 1e-9);
  EXPECT_NEAR(face.box.Height(), 400, 1e-9);
}

}  // namespace
}  // namespace zelk
