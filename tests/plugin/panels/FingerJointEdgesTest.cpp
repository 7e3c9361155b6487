// The edges of a finger-jointed panel and the slots for the dividers: the
// node layout of every cutting mode, the fingers where they belong after
// kerf and cutter compensation, the turn into place, the corners where two
// edges meet, and the slots.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/panels/FingerJointFormPanels.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

// The points of a node list with the repeats of its corners dropped.
TNodeSimpleArr Corners(const TNodeSimpleArr& nodes) {
  TNodeSimpleArr out;
  for (const TNodeSimple& p : nodes)
    if (out.empty() || std::abs(out.back().X - p.X) > 1e-12 || std::abs(out.back().Y - p.Y) > 1e-12) out.push_back(p);
  return out;
}

void ExpectPoints(const TNodeSimpleArr& actual, const TNodeSimpleArr& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].X, expected[i].X, 1e-9) << "point " << i;
    EXPECT_NEAR(actual[i].Y, expected[i].Y, 1e-9) << "point " << i;
  }
}

// One edge in its own coordinates (no turn, at the origin).
TNodeSimpleArr Edge(const TFingerCutOptions& o, int n, bool tabs, double pitch, bool straight = false) {
  TFingerPanelBuilder b(o);
  b.BuildFingerJointEdge(n, tabs, straight, pitch, 0, 0, 0);
  return b.PanelNodes;
}

TFingerCutOptions Options(const char* mode, int relief = 0) {
  TFingerJointBoxParams p;
  p.Thickness = 3;
  p.ToolDiameter = 1;
  p.Direction = relief;
  p.KerfHalfWidth = 0.2;
  p.OvercutSize = 0.5;
  p.LockSize = 0.3;
  const std::string m = mode;
  p.Compensate = m.find("comp") != std::string::npos;
  p.Kerf = m.find("kerf") != std::string::npos;
  p.Overcut = m.find("overcut") != std::string::npos;
  p.Lock = m.find("lock") != std::string::npos;
  return MakeFingerCutOptions(p);
}

TEST(FingerCutOptionsTest, EachOptionHoldsOnlyWhereItsRulesAllow) {
  TFingerJointBoxParams p;
  p.Compensate = p.Kerf = p.Overcut = p.Lock = true;
  p.ToolDiameter = 1;
  p.KerfHalfWidth = 0.2;
  p.OvercutSize = 0.5;
  p.LockSize = 0.3;
  // A compensated cutter path takes neither kerf nor overcut.
  TFingerCutOptions o = MakeFingerCutOptions(p);
  EXPECT_TRUE(o.ToolCompensation);
  EXPECT_FALSE(o.Kerf);
  EXPECT_FALSE(o.Overcut);
  EXPECT_TRUE(o.Lock);
  EXPECT_DOUBLE_EQ(o.Offset(), 0.5);
  // A tool of no diameter compensates nothing: kerf and overcut apply.
  p.ToolDiameter = 0;
  o = MakeFingerCutOptions(p);
  EXPECT_FALSE(o.ToolCompensation);
  EXPECT_TRUE(o.Kerf);
  EXPECT_TRUE(o.Overcut);
  EXPECT_DOUBLE_EQ(o.Offset(), 0.2);
  // Sizes of 0 switch their options off.
  p.KerfHalfWidth = p.OvercutSize = p.LockSize = 0;
  o = MakeFingerCutOptions(p);
  EXPECT_FALSE(o.Kerf || o.Overcut || o.Lock);
  EXPECT_DOUBLE_EQ(o.Offset(), 0);
}

TEST(FingerJointEdgeTest, NodeCountsOfEveryModeKeepTheCurveLayout) {
  struct Case {
    const char* mode;
    bool tabs;
    int perPeriod;  // nodes per period between the two ends' pairs
  };
  const Case cases[] = {
      {"plain", true, 12},        {"plain", false, 12}, {"kerf", true, 12},  {"overcut", true, 30},
      {"overcut", false, 30},     {"lock", true, 30},   {"lock", false, 12},  // notches never carry locks
      {"overcut lock", true, 48}, {"comp", true, 24},   {"comp", false, 24}, {"comp lock", true, 42},
      {"comp lock", false, 24},
  };
  for (const Case& c : cases) {
    for (int relief : {0, 1}) {
      for (int n : {1, 3}) {
        SCOPED_TRACE(std::string(c.mode) + (c.tabs ? " tabs" : " notches") + " relief " + std::to_string(relief) +
                     " n " + std::to_string(n));
        const TNodeSimpleArr nodes = Edge(Options(c.mode, relief), n, c.tabs, 10);
        EXPECT_EQ(nodes.size(), static_cast<size_t>(2 + c.perPeriod * n + 2));
        EXPECT_EQ((nodes.size() - 1) % 3, 0u);
      }
    }
  }
  // A plain edge is one straight segment whatever the options.
  const TNodeSimpleArr straight = Edge(Options("overcut lock"), 4, true, 10, true);
  ExpectPoints(straight, {{0, 0}, {0, 0}, {0, 40}, {0, 40}});
}

TEST(FingerJointEdgeTest, TabsAndNotchesSitInTheMiddleHalfOfTheirPeriods) {
  // Without offset a tab of period k runs out to -t and back over
  // k p + p/4 .. k p + 3p/4; a notch cuts as deep into the panel.
  ExpectPoints(Corners(Edge(Options("plain"), 2, true, 8)),
               {{0, 0}, {0, 2}, {-3, 2}, {-3, 6}, {0, 6}, {0, 10}, {-3, 10}, {-3, 14}, {0, 14}, {0, 16}});
  ExpectPoints(Corners(Edge(Options("plain"), 1, false, 8)), {{0, 0}, {0, 2}, {3, 2}, {3, 6}, {0, 6}, {0, 8}});
}

TEST(FingerJointEdgeTest, KerfWidensTabsAndNarrowsNotches) {
  // k = 0.2: the outline lies k outside; a tab is 2k wider and k longer, a
  // notch 2k narrower and k shallower than the nominal 4 x 3.
  ExpectPoints(Corners(Edge(Options("kerf"), 1, true, 8)),
               {{-0.2, 0}, {-0.2, 1.8}, {-3.2, 1.8}, {-3.2, 6.2}, {-0.2, 6.2}, {-0.2, 8}});
  ExpectPoints(Corners(Edge(Options("kerf"), 1, false, 8)),
               {{-0.2, 0}, {-0.2, 2.2}, {2.8, 2.2}, {2.8, 5.8}, {-0.2, 5.8}, {-0.2, 8}});
}

TEST(FingerJointEdgeTest, CompensationRunsTheCutterIntoEveryInnerCorner) {
  // r = 0.5: the cutter's centre keeps r off the material and runs out by r
  // to the corner point, across the edge ("Down") or along it ("Side").
  ExpectPoints(Corners(Edge(Options("comp", 0), 1, true, 8)), {{-0.5, 0},
                                                               {-0.5, 1.5},
                                                               {0, 1.5},
                                                               {-0.5, 1.5},
                                                               {-3.5, 1.5},
                                                               {-3.5, 6.5},
                                                               {-0.5, 6.5},
                                                               {0, 6.5},
                                                               {-0.5, 6.5},
                                                               {-0.5, 8}});
  ExpectPoints(Corners(Edge(Options("comp", 1), 1, false, 8)), {{-0.5, 0},
                                                                {-0.5, 2.5},
                                                                {2.5, 2.5},
                                                                {2.5, 2},
                                                                {2.5, 2.5},
                                                                {2.5, 5.5},
                                                                {2.5, 6},
                                                                {2.5, 5.5},
                                                                {-0.5, 5.5},
                                                                {-0.5, 8}});
}

TEST(FingerJointEdgeTest, OvercutArcsSwingThroughTheMaterialBehindTheCorner) {
  // The first inner corner of a tab, K = (0, 2), ov = 0.5: three quarter
  // arcs from 0.5 before K along the edge, round through the panel (u > 0),
  // to 0.5 beyond K along the tab's side, handles 0.55 ov.
  const TNodeSimpleArr nodes = Edge(Options("overcut"), 1, true, 8);
  const TNodeSimpleArr arc(nodes.begin() + 2, nodes.begin() + 14);
  ExpectPoints(arc, {{0, 1.5},
                     {0, 1.5},
                     {0.275, 1.5},
                     {0.5, 1.725},
                     {0.5, 2},
                     {0.5, 2.275},
                     {0.275, 2.5},
                     {0, 2.5},
                     {-0.275, 2.5},
                     {-0.5, 2.275},
                     {-0.5, 2},
                     {-0.5, 2}});
  // Every arc's end points lie ov from a corner of the nominal outline.
  TZelkOneCurve curve;
  curve.AddPathFromNodesArray(nodes, 1.0);
  curve.ApproximateCurve(8);
  const TZelkOnePath& path = curve.GetPath(0);
  int cubics = 0;
  for (int32_t i = 0; i < path.SegmentCount(); ++i) {
    const TZelkOneSegment& s = path.GetSegment(i);
    if (s.Type_() != 1) continue;
    ++cubics;
    // The middle of each quarter arc lies on the circle (the 0.55 handle
    // is within 0.1 % of a true quarter circle).
    const TNodeSimple mid = s.GetApproxNode(s.ApproxNodeCount() / 2);
    double best = 1e9;
    for (TNodeSimple k : {TNodeSimple{0, 2}, TNodeSimple{0, 6}})
      best = std::min(best, std::abs(std::hypot(mid.X - k.X, mid.Y - k.Y) - 0.5));
    EXPECT_LT(best, 0.002);
  }
  EXPECT_EQ(cubics, 6);
}

TEST(FingerJointEdgeTest, LockBumpsSwellTheTabsSidesOverTheirMiddleThird) {
  // lk = 0.3 on a tab 3 deep: each side bulges outward (below v = 2, above
  // v = 6) between t/3 and 2t/3 of its length.
  ExpectPoints(Corners(Edge(Options("lock"), 1, true, 8)), {{0, 0},
                                                            {0, 2},
                                                            {-1, 2},
                                                            {-1.125, 1.7},
                                                            {-1.5, 1.7},
                                                            {-1.875, 1.7},
                                                            {-2, 2},
                                                            {-3, 2},
                                                            {-3, 6},
                                                            {-2, 6},
                                                            {-1.875, 6.3},
                                                            {-1.5, 6.3},
                                                            {-1.125, 6.3},
                                                            {-1, 6},
                                                            {0, 6},
                                                            {0, 8}});
}

TEST(FingerJointEdgeTest, TheAngleTurnsTheEdgeCounterClockwiseAboutItsOrigin) {
  TFingerPanelBuilder b(Options("plain"));
  // -pi/2: along +X, the panel's side (u > 0) towards -Y.
  b.BuildFingerJointEdge(1, false, false, 8, -kPi / 2, 10, 20);
  ExpectPoints(Corners(b.PanelNodes), {{10, 20}, {12, 20}, {12, 17}, {16, 17}, {16, 20}, {18, 20}});
  EXPECT_EQ(b.RingIndex, 1);
  ExpectPoints(b.EdgeRing[0], b.PanelNodes);
}

// A square panel of four tab edges from (3, 3), as the box's floor is drawn.
TNodeSimpleArr Square(const TFingerCutOptions& o, int n, double pitch) {
  TFingerPanelBuilder b(o);
  const double far = 3 + n * pitch;
  b.BuildFingerJointEdge(n, true, false, pitch, 0, 3, 3);
  b.BuildFingerJointEdge(n, true, false, pitch, -kPi / 2, 3, far);
  b.BuildFingerJointEdge(n, true, false, pitch, -kPi, far, far);
  b.BuildFingerJointEdge(n, true, false, pitch, -3 * kPi / 2, far, 3);
  EXPECT_EQ(b.RingIndex, 0);
  b.JoinPanelEdges();
  return b.PanelNodes;
}

TEST(FingerJointJoinTest, TheEdgesMeetInThePanelsCornersIntoOneClosedOutline) {
  struct Case {
    const char* mode;
    double pitch;
    double corner;  // the outline's corners lie this far outside the edge lines
  };
  // The last case has end segments of no length (a quarter period equal to
  // the cutter's radius): the corner comes from the edges' offset lines.
  const Case cases[] = {{"plain", 10, 0}, {"kerf", 10, 0.2}, {"comp", 10, 0.5}, {"comp", 2, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " pitch " + std::to_string(c.pitch));
    const TNodeSimpleArr nodes = Square(Options(c.mode), 3, c.pitch);
    EXPECT_EQ((nodes.size() - 1) % 3, 0u);
    const double lo = 3 - c.corner, hi = 3 + 3 * c.pitch + c.corner;
    EXPECT_NEAR(nodes.front().X, lo, 1e-9);
    EXPECT_NEAR(nodes.front().Y, lo, 1e-9);
    EXPECT_EQ(nodes.front(), nodes.back());
    int found = 0;
    for (TNodeSimple k : {TNodeSimple{lo, hi}, TNodeSimple{hi, hi}, TNodeSimple{hi, lo}}) {
      int copies = 0;
      for (const TNodeSimple& p : nodes) copies += std::abs(p.X - k.X) < 1e-9 && std::abs(p.Y - k.Y) < 1e-9;
      found += copies == 3;  // in, the point, out
    }
    EXPECT_EQ(found, 3);
  }
}

TEST(FingerJointJoinTest, EdgesOfThreeNodesLessEachAreConcatenated) {
  TFingerPanelBuilder b(Options("plain"));
  for (int i = 0; i < 4; ++i) b.BuildFingerJointEdge(2, true, false, 10, -i * kPi / 2, 0, 0);
  const size_t edges = b.EdgeRing[0].size() + b.EdgeRing[1].size() + b.EdgeRing[2].size() + b.EdgeRing[3].size();
  b.JoinPanelEdges();
  EXPECT_EQ(b.PanelNodes.size(), edges - 3);
}

TEST(FingerSlotTest, APlainSlotIsItsRectangleFromTheMiddleOfItsBottom) {
  TFingerPanelBuilder b(Options("plain"));
  b.BuildFingerSlot(6, 3, 10, 20);
  EXPECT_EQ(b.PanelNodes.size(), 16u);
  ExpectPoints(Corners(b.PanelNodes), {{13, 20}, {10, 20}, {10, 23}, {16, 23}, {16, 20}, {13, 20}});
}

TEST(FingerSlotTest, OffsetsShrinkTheHoleAndReliefAndOvercutReachTheTrueCorners) {
  // Kerf: the beam runs k inside the hole.
  TFingerPanelBuilder kerf(Options("kerf"));
  kerf.BuildFingerSlot(6, 3, 0, 0);
  ExpectPoints(Corners(kerf.PanelNodes), {{3, 0.2}, {0.2, 0.2}, {0.2, 2.8}, {5.8, 2.8}, {5.8, 0.2}, {3, 0.2}});

  // Compensation: r inside, and out to each true corner and back, up and
  // down ("Down") or sideways ("Side").
  TFingerPanelBuilder down(Options("comp", 0));
  down.BuildFingerSlot(6, 3, 0, 0);
  EXPECT_EQ(down.PanelNodes.size(), 40u);
  ExpectPoints(Corners(down.PanelNodes), {{3, 0.5},
                                          {0.5, 0.5},
                                          {0.5, 0},
                                          {0.5, 0.5},
                                          {0.5, 2.5},
                                          {0.5, 3},
                                          {0.5, 2.5},
                                          {5.5, 2.5},
                                          {5.5, 3},
                                          {5.5, 2.5},
                                          {5.5, 0.5},
                                          {5.5, 0},
                                          {5.5, 0.5},
                                          {3, 0.5}});
  TFingerPanelBuilder side(Options("comp", 1));
  side.BuildFingerSlot(6, 3, 0, 0);
  const TNodeSimpleArr sideCorners = Corners(side.PanelNodes);
  EXPECT_EQ(sideCorners[2], (TNodeSimple{0, 0.5}));
  EXPECT_EQ(sideCorners[8], (TNodeSimple{6, 2.5}));

  // Overcut: each corner of the hole is cleared by an arc through the
  // material outside it, entering and leaving ov from the corner.
  TFingerPanelBuilder over(Options("overcut"));
  over.BuildFingerSlot(6, 3, 0, 0);
  const TNodeSimpleArr& n = over.PanelNodes;
  EXPECT_EQ(n.size(), 52u);
  const TNodeSimple expectedEnds[4][2] = {
      {{0.5, 0}, {0, 0.5}}, {{0, 2.5}, {0.5, 3}}, {{5.5, 3}, {6, 2.5}}, {{6, 0.5}, {5.5, 0}}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const size_t at = 2 + 12 * static_cast<size_t>(k);
    EXPECT_EQ(n[at], expectedEnds[k][0]);
    EXPECT_EQ(n[at + 11], expectedEnds[k][1]);
    // It swings outside the hole.
    for (size_t end : {at + 4, at + 7}) EXPECT_TRUE(n[end].X < 0 || n[end].X > 6 || n[end].Y < 0 || n[end].Y > 3);
  }
}

}  // namespace
}  // namespace zelk
