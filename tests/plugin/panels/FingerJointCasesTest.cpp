// What must hold of the drawings the finger-joint box's tool cases
// (tests/cases/53) expect, measured on the saved drawing itself, so that a
// snapshot taken of a wrong result cannot pass: the panels and the holes in
// them, their sizes, that no two panels share any of the sheet, and what the
// run left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/CaseDrawing.h"

namespace zelk {
namespace {

using Box = test::CaseBox;

// One written curve: the boxes of its outer outlines (the panels) and of
// the outlines inside them (slots, holes, grooves).
struct Curve {
  std::vector<Box> panels, holes;
  unsigned outline = 0;  // its outline colour, 0xRRGGBB
};

struct Written {
  std::vector<std::string> untouched;  // the names of the other shapes
  std::vector<Curve> curves;           // the group's members, in order
};

Written Read(const std::string& name) {
  const test::CaseDrawing drawing = test::ReadCaseDrawing(ZELK_CASES_DIR, 53, name);
  Written w;
  w.untouched = drawing.untouched;
  for (const StandinShapePtr& m : drawing.written) {
    Curve c;
    c.outline = test::OutlineRgb(*m);
    std::vector<Box> boxes;
    for (const auto& sp : m->OutlineCurveMM().SubPaths) {
      EXPECT_TRUE(sp.Closed);
      boxes.push_back(test::NodeBox(sp));
    }
    for (const Box& b : boxes) {
      const bool inner = std::any_of(boxes.begin(), boxes.end(), [&](const Box& o) { return b.Inside(o); });
      (inner ? c.holes : c.panels).push_back(b);
    }
    w.curves.push_back(std::move(c));
  }
  return w;
}

// Width x height of each panel, in drawing order.
std::vector<std::string> Sizes(const std::vector<Box>& panels) {
  std::vector<std::string> out;
  for (const Box& b : panels) {
    char s[64];
    std::snprintf(s, sizeof s, "%.3f x %.3f", b.Width(), b.Height());
    out.push_back(s);
  }
  return out;
}

void ExpectApart(const std::vector<Box>& panels) {
  for (size_t a = 0; a < panels.size(); ++a)
    for (size_t b = a + 1; b < panels.size(); ++b) EXPECT_FALSE(panels[a].Meets(panels[b])) << a << " and " << b;
}

void ExpectHeld(const std::vector<Box>& inner, const std::vector<Box>& panels) {
  for (const Box& h : inner)
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(), [&](const Box& p) { return h.Inside(p); }));
}

// The grooves lie in their walls, touching the edges they run to.
void ExpectWithin(const std::vector<Box>& grooves, const std::vector<Box>& walls) {
  for (const Box& g : grooves)
    EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [&](const Box& w) { return g.Within(w); }));
}

TEST(FingerJointCasesTest, TheCubeIsSixPanelsOfItsSizesApart) {
  const Written w = Read("cube");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.curves.size(), 1u);
  const Curve& c = w.curves[0];
  EXPECT_EQ(c.outline, 0xFF0000u);
  // Floor and lid 100 x 100, the side walls 100 deep, the end walls 100
  // wide, all with the tabs out to the outer size.
  EXPECT_EQ(Sizes(c.panels), (std::vector<std::string>{"100.000 x 100.000", "100.000 x 100.000", "100.000 x 100.000",
                                                       "100.000 x 100.000", "100.000 x 100.000", "100.000 x 100.000"}));
  EXPECT_TRUE(c.holes.empty());
  ExpectApart(c.panels);
}

TEST(FingerJointCasesTest, TheSlidingLidBoxHoldsItsDividersInSlotsAndItsLidInGrooves) {
  const Written w = Read("sliding-lid-dividers");
  EXPECT_EQ(w.untouched, std::vector<std::string>{"Label"});
  ASSERT_EQ(w.curves.size(), 2u);
  const Curve& grooves = w.curves[0];
  const Curve& main = w.curves[1];
  EXPECT_EQ(grooves.outline, 0x000001u);
  EXPECT_EQ(main.outline, 0xFF0000u);
  // 160 x 120 x 80, t 4, g 3, kerf 0.1 all round: walls D = 80 - 2g = 74
  // high, the side and back walls 2g higher; three dividers; the lid W - t
  // by H - t/2.
  EXPECT_EQ(Sizes(main.panels),
            (std::vector<std::string>{"160.200 x 120.200", "80.200 x 120.200", "80.200 x 120.200", "160.200 x 74.200",
                                      "160.200 x 80.200", "160.200 x 74.200", "160.200 x 74.200", "160.200 x 74.200",
                                      "156.200 x 118.200"}));
  ExpectApart(main.panels);
  // The lid lies below the last divider.
  EXPECT_LT(main.panels[8].top, main.panels[7].bottom);
  // Per divider 10 floor slots (152 / 15) and 4 in each side wall (66 / 15),
  // each a finger's half period by t less the kerf; and the lid's hole.
  ASSERT_EQ(main.holes.size(), 3u * (10 + 2 * 4) + 1);
  ExpectHeld(main.holes, main.panels);
  for (size_t i = 0; i + 1 < main.holes.size(); ++i) EXPECT_NEAR(main.holes[i].Height(), 3.8, 1e-9) << i;
  EXPECT_NEAR(main.holes.back().Width(), 25, 1e-9);
  // Three grooves, each 3 wide, in the raised walls: along the whole side
  // walls, and along the back wall between the side walls' thickness.
  EXPECT_EQ(Sizes(grooves.panels), (std::vector<std::string>{"3.000 x 120.200", "3.000 x 120.200", "152.200 x 3.000"}));
  ExpectWithin(grooves.panels, main.panels);
}

TEST(FingerJointCasesTest, TheOpenTrayInInchesIsFivePanelsOffsetByTheCuttersRadius) {
  const Written w = Read("open-tray-inches");
  ASSERT_EQ(w.curves.size(), 1u);
  const Curve& c = w.curves[0];
  // 8 x 5 x 2 inches inside, 1/4 inch stock: 8.5 x 5.5 x 2.5 inches outside
  // (215.9 x 139.7 x 63.5 mm), no lid; every outline r = 1/16 inch
  // (1.5875 mm) outside the panel, where the cutter's centre runs.
  EXPECT_EQ(Sizes(c.panels), (std::vector<std::string>{"219.075 x 142.875", "66.675 x 142.875", "66.675 x 142.875",
                                                       "219.075 x 66.675", "219.075 x 66.675"}));
  EXPECT_TRUE(c.holes.empty());
  ExpectApart(c.panels);
}

}  // namespace
}  // namespace zelk
