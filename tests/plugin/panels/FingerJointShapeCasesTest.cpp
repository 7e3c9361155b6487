// What must hold of the drawings the finger-joint shape's tool cases
// (tests/cases/54) expect, measured on the saved drawing itself, so that a
// snapshot of a wrong result cannot pass: the parts of every selected shape,
// their colours, the strips of every outline and their lengths, that the
// blocks lie apart below the selection, and what the run left alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "support/CaseDrawing.h"

namespace zelk {
namespace {

using Box = test::CaseBox;

struct SubPath {
  Box box;
  bool closed = false;
  std::vector<standin::NodeData> nodes;
};

// One member of the written group: a part of one selected shape.
struct Part {
  unsigned outline = 0;  // 0xRRGGBB
  bool filled = false;
  std::vector<SubPath> paths;
  Box box;

  std::vector<const SubPath*> Closed() const {
    std::vector<const SubPath*> out;
    for (const SubPath& p : paths)
      if (p.closed) out.push_back(&p);
    return out;
  }
};

struct Written {
  std::vector<std::string> untouched;  // the names of the other shapes
  std::vector<Part> parts;             // the group's members, in order
};

Written Read(const std::string& name) {
  const test::CaseDrawing drawing = test::ReadCaseDrawing(ZELK_CASES_DIR, 54, name);
  Written w;
  w.untouched = drawing.untouched;
  for (const StandinShapePtr& m : drawing.written) {
    Part part;
    part.outline = test::OutlineRgb(*m);
    part.filled = m->State().Fill.Uniform;
    for (const auto& sp : m->OutlineCurveMM().SubPaths) {
      const SubPath p{test::NodeBox(sp), sp.Closed, sp.Nodes};
      part.box.left = std::min(part.box.left, p.box.left);
      part.box.right = std::max(part.box.right, p.box.right);
      part.box.bottom = std::min(part.box.bottom, p.box.bottom);
      part.box.top = std::max(part.box.top, p.box.top);
      part.paths.push_back(p);
    }
    w.parts.push_back(std::move(part));
  }
  return w;
}

std::vector<double> Rounded(std::vector<double> v) {
  for (double& x : v) x = std::round(x * 1000) / 1000;
  return v;
}

// The tops of a strip part's rows, highest first.
std::vector<double> RowTops(const Part& strips) {
  std::vector<double> tops;
  for (const SubPath* p : strips.Closed())
    if (std::none_of(tops.begin(), tops.end(), [&](double t) { return std::fabs(t - p->box.top) < 1e-6; }))
      tops.push_back(p->box.top);
  std::sort(tops.rbegin(), tops.rend());
  return tops;
}

TEST(FingerJointShapeCasesTest, TheSignsLettersAndFrameEachGetABaseAndNumberedStrips) {
  const Written w = Read("sign");
  EXPECT_EQ(w.untouched, (std::vector<std::string>{"O", "D", "A", "Frame"}));
  // Per selected shape, O, D, A and the frame: base, strips and legend.
  ASSERT_EQ(w.parts.size(), 12u);
  const double D = 20, t = 2;
  struct Expect {
    size_t outlines;  // the shape's paths: base outlines and strip rows
    size_t strips;    // stretches between corners
  };
  const Expect expect[] = {{2, 2}, {2, 4}, {2, 11}, {1, 4}};
  double top = 10 - D;  // the selection's bottom, less D
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Part& base = w.parts[3 * i];
    const Part& strips = w.parts[3 * i + 1];
    const Part& legend = w.parts[3 * i + 2];
    EXPECT_EQ(base.outline, 0x000000u);
    EXPECT_EQ(strips.outline, 0x000000u);
    EXPECT_EQ(legend.outline, 0x00FF00u);
    EXPECT_FALSE(base.filled || strips.filled || legend.filled);
    // The base: one closed outline per path of the shape, at the left of
    // the selection, D below what came before; the strips D below it.
    EXPECT_EQ(base.Closed().size(), expect[i].outlines);
    EXPECT_EQ(base.paths.size(), expect[i].outlines);
    EXPECT_NEAR(base.box.top, top, t + 1e-9);
    EXPECT_GE(base.box.left, 10 - 1e-9);
    EXPECT_LE(base.box.left, 10 + t);
    EXPECT_NEAR(strips.box.top, base.box.bottom - D, t + 1e-9);
    top = strips.box.bottom - D;
    // Every strip is D high; each path has its row, 2 D apart.
    const std::vector<const SubPath*> walls = strips.Closed();
    ASSERT_EQ(walls.size(), expect[i].strips);
    for (const SubPath* s : walls) EXPECT_NEAR(s->box.Height(), D, 1e-9);
    const std::vector<double> rows = RowTops(strips);
    ASSERT_EQ(rows.size(), expect[i].outlines);
    if (rows.size() == 2) {
      EXPECT_NEAR(rows[0] - rows[1], 2 * D, 1e-9);
    }
    // The numbers lie on their strips.
    for (const SubPath& g : legend.paths) {
      const Box& b = g.box;
      EXPECT_TRUE(std::any_of(walls.begin(), walls.end(), [&](const SubPath* s) {
        return b.left > s->box.left && b.right < s->box.right && b.bottom > s->box.bottom && b.top < s->box.top;
      }));
    }
  }
  // The frame: its base as big as it, the strips as long as its sides (each
  // shortened by t at its end corner and given a tongue of t there).
  const Part& frame = w.parts[9];
  EXPECT_NEAR(frame.box.Width(), 280, 1e-9);
  EXPECT_NEAR(frame.box.Height(), 100, 1e-9);
  std::vector<double> sides;
  for (const SubPath* s : w.parts[10].Closed()) sides.push_back(s->box.Width());
  EXPECT_EQ(Rounded(sides), (std::vector<double>{280, 100, 280, 100}));
  // No two parts other than a legend and its strips share any of the sheet.
  for (size_t a = 0; a < w.parts.size(); ++a)
    for (size_t b = a + 1; b < w.parts.size(); ++b)
      if (a % 3 != 2 && b % 3 != 2) {
        EXPECT_FALSE(w.parts[a].box.Meets(w.parts[b].box)) << a << " and " << b;
      }
}

TEST(FingerJointShapeCasesTest, TheRingInInchesIsSeparateFingersAndTwoStripsBentToLength) {
  const Written w = Read("ring-inches-separate");
  EXPECT_EQ(w.untouched, (std::vector<std::string>{"Ring", "Label"}));
  ASSERT_EQ(w.parts.size(), 3u);  // pieces, strips, the plain ring
  const Part& pieces = w.parts[0];
  const Part& strips = w.parts[1];
  const Part& ring = w.parts[2];
  const double t = 3.175, D = 25.4, R = 40, r = 25;
  // The ring where the base would be: D below the selection.
  ASSERT_EQ(ring.Closed().size(), 2u);
  EXPECT_NEAR(ring.box.Width(), 2 * R, 1e-6);
  EXPECT_NEAR(ring.box.top, 110 - D, 1e-6);  // the ring's bottom, Y upwards
  const double cx = ring.box.left + R, cy = ring.box.top - R;
  // Every piece is closed and lies in the ring's material, against the
  // outline or the hole.
  EXPECT_EQ(pieces.Closed().size(), pieces.paths.size());
  EXPECT_GE(pieces.paths.size(), 10u);
  for (const SubPath& p : pieces.paths) {
    double lo = 1e300, hi = 0;
    for (const auto& n : p.nodes) {
      const double d = std::hypot(n.X - cx, n.Y - cy);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    const bool outer = hi > (R + r) / 2;
    EXPECT_NEAR(outer ? hi : lo, outer ? R : r, 0.05);
    EXPECT_NEAR(outer ? lo : hi, outer ? R - t : r + t, 0.1);
  }
  // One strip per circle, D high, below the ring; each as long as its
  // bending line (30 % of t from the bend's inner face) plus the tongue of
  // its lock.
  const std::vector<const SubPath*> walls = strips.Closed();
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_NEAR(strips.box.top, ring.box.bottom - D, 1e-6);
  const double pi = std::numbers::pi;
  EXPECT_NEAR(walls[0]->box.Width(), 2 * pi * (R - 0.7 * t) + t, 0.1);
  EXPECT_NEAR(walls[1]->box.Width(), 2 * pi * (r + 0.3 * t) + t, 0.1);
  for (const SubPath* s : walls) EXPECT_NEAR(s->box.Height(), D, 1e-9);
  // Kerf slots of two dashes across the bends.
  EXPECT_GT(strips.paths.size(), 100u);
}

}  // namespace
}  // namespace zelk
