#include <gtest/gtest.h>

#include <vector>

#include "plugin/core/ShapesClass.h"
#include "plugin/core/shapes/ShapesTestUtil.h"

namespace zelk {
namespace {

// The nodes of a polyline path: its segments' start points and the last end.
std::vector<TNodeSimple> Nodes(TZelkOnePath& p) {
  std::vector<TNodeSimple> out;
  for (int32_t i = 0; i < p.SegmentCount(); ++i) out.push_back(p.GetSegment(i).StartNode());
  if (p.SegmentCount() > 0) out.push_back(p.GetSegment(p.SegmentCount() - 1).EndNode());
  return out;
}

using Pts = std::vector<TNodeSimple>;

TEST(Curve, StrokeFontTextAdvancesByGlyphWidths) {
  TZelkOneCurve c;
  // Size 9 makes one grid unit a millimetre; "#" has no glyph and adds
  // nothing, "é" neither.
  c.AddPathText("A#-\xC3\xA9" "1", 9, 100, 50);
  ASSERT_EQ(c.PathCount(), 4);
  EXPECT_EQ(Nodes(c.GetPath(0)), (Pts{{101, 50}, {101, 56}, {103, 59}, {106, 59}, {106, 50}}));
  EXPECT_EQ(Nodes(c.GetPath(1)), (Pts{{101, 54}, {106, 54}}));
  EXPECT_EQ(Nodes(c.GetPath(2)), (Pts{{108, 54}, {112, 54}}));  // "-" from Left + 7
  EXPECT_EQ(Nodes(c.GetPath(3)), (Pts{{114, 56}, {116, 59}, {116, 50}}));  // "1" from Left + 13
  EXPECT_FALSE(c.Approximated());

  // Descenders, the space (advance only) and a single point ("!").
  TZelkOneCurve d;
  d.AddPathText("g ,!", 18, 0, 0);
  ASSERT_EQ(d.PathCount(), 4);
  EXPECT_EQ(Nodes(d.GetPath(1)), (Pts{{10, 12}, {10, -4}, {8, -6}, {4, -6}, {2, -4}}));
  EXPECT_EQ(Nodes(d.GetPath(2)), (Pts{{24, 0}, {24, -2}}));  // "," after 6 + 5 units
  EXPECT_EQ(Nodes(d.GetPath(3)), (Pts{{28, 0}, {28, 0}}));
  const TZelkOneSegment& s = d.GetPath(2).GetSegment(0);
  EXPECT_EQ(s.Type_(), 0);
  EXPECT_EQ(s.StartControlNode(), s.StartNode());
  EXPECT_EQ(s.EndControlNode(), s.EndNode());
  EXPECT_EQ(StrokeFontSymbols().size(), 71u);
}

TEST(Curve, NodeArrays) {
  TZelkOneCurve c;
  c.AddPathFromNodesArray({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 1);  // 5 nodes: no path
  c.AddPolyLineFromNodesArray({{1, 1}}, 1);                              // one node: no path
  EXPECT_EQ(c.PathCount(), 0);

  // Seven nodes at the reader's scale: a cubic, and a cubic whose controls
  // lie on its ends, which becomes a line.
  c.AddPathFromNodesArray({{0, 0}, {10000, 20000}, {30000, 20000}, {40000, 0}, {40000, 0}, {0, 0}, {0, 0}}, 0.0001);
  ASSERT_EQ(c.PathCount(), 1);
  TZelkOnePath& p = c.GetPath(0);
  ASSERT_EQ(p.SegmentCount(), 2);
  EXPECT_EQ(p.GetSegment(0).Type_(), 1);
  EXPECT_EQ(p.GetSegment(0).StartControlNode(), (TNodeSimple{1, 2}));
  EXPECT_EQ(p.GetSegment(0).StartNodeType(), 0);
  EXPECT_EQ(p.GetSegment(1).Type_(), 0);
  EXPECT_TRUE(p.Closed());
  EXPECT_FALSE(p.Approximated());

  c.AddPolyLineFromNodesArray({{1, 1}, {2, 1}, {2, 3}}, 2);
  EXPECT_EQ(Nodes(c.GetPath(1)), (Pts{{2, 2}, {4, 2}, {4, 6}}));
}

TEST(Curve, ApproximationClassifiesContoursAndHoles) {
  TZelkOneCurve c;
  c.AddPathCircle(0, 0, 20);
  c.AddPathCircle(0, 0, 10);
  c.AddPathRectangle(-2, -2, 2, 2);  // an island inside the hole
  c.AddPathLine(30, 0, 40, 0);
  EXPECT_EQ(c.GetPath(3).Length(), 10);  // reading Length approximates the path
  c.ApproximateCurve(4);
  EXPECT_TRUE(c.Approximated());
  EXPECT_EQ(c.GetPath(0).Type_(), 1);
  EXPECT_EQ(c.GetPath(1).Type_(), -1);
  EXPECT_EQ(c.GetPath(2).Type_(), 1);
  EXPECT_EQ(c.GetPath(3).Type_(), 0);
  EXPECT_NEAR(c.BoundBox().Left, -20, 1e-3);
  EXPECT_NEAR(c.BoundBox().Right, 40, 1e-9);
  // The rectangle runs clockwise from its lower left corner.
  EXPECT_GT(c.GetPath(2).Area(), 0);

  EXPECT_TRUE(c.IsPointInsideCurve(15, 0));
  EXPECT_FALSE(c.IsPointInsideCurve(5, 0));  // in the hole
  EXPECT_TRUE(c.IsPointInsideCurve(0, 0));   // on the island
  EXPECT_NEAR(c.DistanceToPoint(35, 3), 3, 1e-9);

  c.DeletePath(0);  // the old hole is now an outer contour
  EXPECT_EQ(c.PathCount(), 3);
  EXPECT_EQ(c.GetPath(0).Type_(), 1);
  EXPECT_EQ(c.GetPath(1).Type_(), -1);
  c.DeletePath(7);
  EXPECT_EQ(c.PathCount(), 3);
}

TEST(Curve, OwnershipOfPaths) {
  TZelkOneCurve c;
  // Without paths: a fresh empty path each time, owned by the curve.
  TZelkOnePath& e = c.GetPath(0);
  e.CreatePathRectangle(0, 1, 1, 0);
  EXPECT_EQ(c.GetPath(3).SegmentCount(), 0);
  EXPECT_EQ(c.PathCount(), 0);
  EXPECT_EQ(c.DistanceToPoint(0, 0), kMaxInt32Dbl);

  c.AddPath(test::Rectangle(0, 10, 10, 0));
  c.AddPathLine(0, 0, 5, 0);
  EXPECT_EQ(&c.GetPath(-1), &c.GetPath(0));  // out of range: path 0
  EXPECT_EQ(&c.GetPath(2), &c.GetPath(0));
  c.SetPath(1, c.GetPath(1));  // storing a path over itself
  EXPECT_EQ(c.GetPath(1).SegmentCount(), 1);
  c.SetPath(0, c.GetPath(1));
  EXPECT_EQ(c.GetPath(0).SegmentCount(), 1);
  EXPECT_THROW(c.SetPath(2, c.GetPath(0)), std::out_of_range);

  const std::unique_ptr<TZelkOneCurve> copy = c.GetCopy();
  EXPECT_EQ(copy->PathCount(), 2);
  EXPECT_NE(&copy->GetPath(0), &c.GetPath(0));
  c.SetPathCount(1);
  EXPECT_EQ(c.PathCount(), 1);
  c.SetPathCount(3);
  EXPECT_EQ(c.GetPath(2).SegmentCount(), 0);
  EXPECT_TRUE(c.HasPath());
}

}  // namespace
}  // namespace zelk
