// The flat pattern of the finger-joint box: what the values make (sizes,
// counts, the lid rules), what they cannot make, and above all that the
// panels go together: every row of tabs meets a row of notches or slots of
// the same places, and no two panels overlap on the sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/FingerJointFormPanels.h"

namespace zelk {
namespace {

using Interval = std::pair<double, double>;
using Intervals = std::vector<Interval>;

TFingerJointBoxParams Box(double w = 100, double h = 100, double d = 100, double finger = 20, double t = 3) {
  TFingerJointBoxParams p;
  p.Width = w;
  p.Height = h;
  p.Depth = d;
  p.FingerWidth = finger;
  p.Thickness = t;
  return p;
}

std::unique_ptr<TZelkShapes> Build(const TFingerJointBoxParams& p) { return BuildFingerJointBoxShapes(p); }

// The main shape: the last of the result.
TZelkOneCurve& Main(TZelkShapes& shapes) { return shapes.GetShape(shapes.ShapeCount() - 1).Curve(); }

// The corners of a path of straight segments.
TNodeSimpleArr Polygon(const TZelkOnePath& path) {
  TNodeSimpleArr out;
  for (int32_t i = 0; i < path.SegmentCount(); ++i) out.push_back(path.GetSegment(i).StartNode());
  return out;
}

// Where a line across the polygon lies inside it: the line y = at
// (horizontal) or x = at, as intervals of the other coordinate.
Intervals InsideAlong(const TZelkOnePath& path, double at, bool horizontal) {
  const TNodeSimpleArr p = Polygon(path);
  std::vector<double> cuts;
  for (size_t i = 0; i < p.size(); ++i) {
    const TNodeSimple a = p[i], b = p[(i + 1) % p.size()];
    const double a1 = horizontal ? a.Y : a.X, b1 = horizontal ? b.Y : b.X;
    const double a2 = horizontal ? a.X : a.Y, b2 = horizontal ? b.X : b.Y;
    if ((a1 < at) != (b1 < at)) cuts.push_back(a2 + (at - a1) / (b1 - a1) * (b2 - a2));
  }
  std::sort(cuts.begin(), cuts.end());
  Intervals out;
  for (size_t i = 0; i + 1 < cuts.size(); i += 2) out.push_back({cuts[i], cuts[i + 1]});
  return out;
}

// The gaps between intervals within [from, to].
Intervals Gaps(const Intervals& inside, double from, double to) {
  Intervals out;
  double at = from;
  for (const Interval& i : inside) {
    if (i.first > at + 1e-9) out.push_back({at, i.first});
    at = std::max(at, i.second);
  }
  if (to > at + 1e-9) out.push_back({at, to});
  return out;
}

// Intervals moved by d, or mirrored (x := d - x) and put in order.
Intervals Shifted(Intervals in, double d) {
  for (Interval& i : in) i = {i.first + d, i.second + d};
  return in;
}
Intervals Mirrored(Intervals in, double d) {
  for (Interval& i : in) i = {d - i.second, d - i.first};
  std::sort(in.begin(), in.end());
  return in;
}

void ExpectSame(const Intervals& a, const Intervals& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].first, b[i].first, 1e-9) << i;
    EXPECT_NEAR(a[i].second, b[i].second, 1e-9) << i;
  }
}

std::string BoxText(const TRectDbl& r) {
  char b[96];
  std::snprintf(b, sizeof b, "%g %g %g %g", r.Left, r.Bottom, r.Right, r.Top);
  return b;
}

TEST(FingerJointBoxTest, TheHundredMillimetreCubeWithTwentyMillimetreFingers) {
  auto shapes = Build(Box());
  ASSERT_TRUE(shapes);
  ASSERT_EQ(shapes->ShapeCount(), 1);
  const TShapeColor& style = shapes->GetShape(0).Color();
  EXPECT_EQ(style.Fill, -1);
  EXPECT_EQ(style.Outline, 255);
  EXPECT_EQ(style.Width, 0.001);
  TZelkOneCurve& main = Main(*shapes);
  // Floor, lid, left and right side walls, front and back walls, s = t + r
  // = 3.5 apart (r from the tool diameter, compensation or not).
  std::vector<std::string> boxes;
  for (int32_t i = 0; i < main.PathCount(); ++i) boxes.push_back(BoxText(main.GetPath(i).BoundBox()));
  EXPECT_EQ(boxes, (std::vector<std::string>{"0 0 100 100", "0 207 100 307", "-103.5 0 -3.5 100", "103.5 0 203.5 100",
                                             "0 103.5 100 203.5", "0 310.5 100 410.5"}));
  // nW = nH = nD = Trunc(94 / 20) = 4, periods of 23.5: the floor's corners
  // at (3, 3) and its first tab from 8.875 to 20.625 out to x = 0.
  const TNodeSimpleArr floor = Polygon(main.GetPath(0));
  ASSERT_GE(floor.size(), 6u);
  const TNodeSimpleArr start(floor.begin(), floor.begin() + 6);
  EXPECT_EQ(start, (TNodeSimpleArr{{3, 3}, {3, 8.875}, {0, 8.875}, {0, 20.625}, {3, 20.625}, {3, 32.375}}));
  ExpectSame(InsideAlong(main.GetPath(0), 1.5, false),
             {{8.875, 20.625}, {32.375, 44.125}, {55.875, 67.625}, {79.375, 91.125}});
  for (TNodeSimple k : {TNodeSimple{3, 97}, TNodeSimple{97, 97}, TNodeSimple{97, 3}})
    EXPECT_NE(std::find(floor.begin(), floor.end(), k), floor.end()) << k.X << " " << k.Y;
}

// Every joint of the box: the tabs of one panel along the line where it
// meets another are exactly that panel's notches, or its slots. D is the
// height of the walls.
void ExpectJointsFit(const TFingerJointBoxParams& p, double D) {
  auto shapes = Build(p);
  ASSERT_TRUE(shapes);
  TZelkOneCurve& main = Main(*shapes);
  const double t = p.Thickness, s = t + p.ToolDiameter / 2, W = p.Width, H = p.Height;
  const bool cover = !p.WithoutCover && !p.SlidingLid;
  const TZelkOnePath& floor = main.GetPath(0);
  const int32_t first = cover ? 2 : 1;
  const TZelkOnePath& left = main.GetPath(first);
  const TZelkOnePath& front = main.GetPath(first + 2);

  // Floor and front wall: the floor's tabs along its top are the notches
  // in the front wall's bottom (s higher).
  ExpectSame(InsideAlong(floor, H - t / 2, true), Gaps(InsideAlong(front, H + s + t / 2, true), t, W - t));
  // Floor and left wall: along the floor's left side, the wall (mirrored,
  // its foot at x = -s).
  ExpectSame(InsideAlong(floor, t / 2, false), Gaps(InsideAlong(left, -s - t / 2, false), t, H - t));
  // Left wall and front wall: the wall's notches along its top meet the
  // front wall's left tabs; depth runs leftwards from -s on the wall and
  // upwards from H + s on the front wall.
  ExpectSame(Shifted(InsideAlong(front, t / 2, false), -(H + s)),
             Mirrored(Gaps(InsideAlong(left, H - t / 2, true), -s - D + t, -s - t), -s));

  // Each divider's tabs are the slots cut for it: the bottom row in the
  // floor, the side rows in both side walls.
  const int32_t perDivider = p.Dividers > 0 ? (main.PathCount() - first - 4) / p.Dividers - 1 : 0;  // slots
  for (int32_t i = 1; i <= p.Dividers; ++i) {
    SCOPED_TRACE("divider " + std::to_string(i));
    const int32_t at = first + 4 + (i - 1) * (perDivider + 1);
    const TZelkOnePath& divider = main.GetPath(at);
    const double bottom = -i * (D + s);
    const double line = i * H / (p.Dividers + 1);
    Intervals floorSlots, leftSlots, rightSlots;
    for (int32_t k = at + 1; k <= at + perDivider; ++k) {
      const TRectDbl b = main.GetPath(k).BoundBox();
      EXPECT_NEAR(b.Top - b.Bottom, t, 1e-9);
      EXPECT_NEAR((b.Top + b.Bottom) / 2, line, 1e-9);
      if (b.Left >= 0 && b.Right <= W) floorSlots.push_back({b.Left, b.Right});
      else if (b.Right < 0) leftSlots.push_back({b.Left, b.Right});
      else rightSlots.push_back({b.Left, b.Right});
    }
    std::sort(floorSlots.begin(), floorSlots.end());
    std::sort(leftSlots.begin(), leftSlots.end());
    std::sort(rightSlots.begin(), rightSlots.end());
    ExpectSame(InsideAlong(divider, bottom + t / 2, true), floorSlots);
    const Intervals sideTabs = Shifted(InsideAlong(divider, t / 2, false), -bottom);  // depth from the floor
    ExpectSame(sideTabs, Mirrored(leftSlots, -s));
    ExpectSame(sideTabs, Shifted(rightSlots, -(W + s)));
  }
}

TEST(FingerJointBoxTest, EveryRowOfTabsMeetsItsNotchesOrSlots) {
  struct Case {
    const char* name;
    TFingerJointBoxParams p;
    double wallHeight;
  };
  std::vector<Case> cases;
  cases.push_back({"cube", Box(), 100});
  cases.push_back({"flat tray, fine fingers", Box(300, 180, 40, 7, 4), 40});
  TFingerJointBoxParams dividers = Box(200, 150, 60, 15, 3);
  dividers.Dividers = 3;
  cases.push_back({"three dividers", dividers, 60});
  dividers.WithoutCover = true;
  cases.push_back({"three dividers, open", dividers, 57});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectJointsFit(c.p, c.wallHeight);
  }
}

TEST(FingerJointBoxTest, WithoutFingersThePanelsArePlainRectanglesAndNoSlotsAreCut) {
  TFingerJointBoxParams p = Box(100, 80, 60, 0.5, 3);
  p.Dividers = 2;
  auto shapes = Build(p);
  ASSERT_TRUE(shapes);
  TZelkOneCurve& main = Main(*shapes);
  ASSERT_EQ(main.PathCount(), 8);  // six panels and two dividers
  std::vector<std::string> boxes;
  for (int32_t i = 0; i < main.PathCount(); ++i) {
    EXPECT_EQ(main.GetPath(i).SegmentCount(), 4) << i;
    boxes.push_back(BoxText(main.GetPath(i).BoundBox()));
  }
  // The floor inside the walls, the end walls between the side walls, the
  // dividers under the lid.
  EXPECT_EQ(boxes,
            (std::vector<std::string>{"3 3 97 77", "3 150 97 224", "-63.5 0 -3.5 80", "103.5 0 163.5 80",
                                      "3 83.5 97 143.5", "3 230.5 97 290.5", "3 -60.5 97 -6.5", "3 -124 97 -70"}));
}

TEST(FingerJointBoxTest, TheLidRulesSetTheWallHeight) {
  struct Case {
    const char* name;
    bool withoutCover, sliding, inner;
    double wallHeight;  // of the front wall
    int shapes;         // 2 with grooves
    int panels;         // outlines before any divider
  };
  // Entered 100 x 100 x 100, t 3, g 3.
  const Case cases[] = {
      {"closed box", false, false, false, 100, 1, 6},
      {"closed box, inner sizes", false, false, true, 106, 1, 6},
      {"without cover", true, false, false, 97, 1, 5},
      {"without cover, inner sizes", true, false, true, 106, 1, 5},
      {"sliding lid", false, true, false, 94, 2, 6},  // 5 panels and the lid
      {"sliding lid, inner sizes", false, true, true, 103, 2, 6},
      {"without cover wins over the sliding lid", true, true, false, 97, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFingerJointBoxParams p = Box();
    p.WithoutCover = c.withoutCover;
    p.SlidingLid = c.sliding;
    p.InnerSize = c.inner;
    auto shapes = Build(p);
    ASSERT_TRUE(shapes);
    EXPECT_EQ(shapes->ShapeCount(), c.shapes);
    TZelkOneCurve& main = Main(*shapes);
    EXPECT_EQ(main.PathCount(), c.panels);
    const bool cover = c.panels == 6 && c.shapes == 1;
    const TRectDbl front = main.GetPath(cover ? 4 : 3).BoundBox();
    EXPECT_NEAR(front.Top - front.Bottom, c.wallHeight, 1e-9);
  }
}

TEST(FingerJointBoxTest, ValuesThatMakeNoBoxAreRefused) {
  struct Case {
    const char* name;
    TFingerJointBoxParams p;
    bool builds;
  };
  std::vector<Case> cases;
  // 2t + F against the sizes as entered, inner sizes or not.
  cases.push_back({"width just fits", Box(26, 100, 100), true});
  cases.push_back({"width too small", Box(25.9, 100, 100), false});
  cases.push_back({"height too small", Box(100, 25.9, 100), false});
  cases.push_back({"depth too small", Box(100, 100, 25.9), false});
  TFingerJointBoxParams inner = Box(25.9, 100, 100);
  inner.InnerSize = true;
  cases.push_back({"inner sizes are judged as entered", inner, false});
  // A finger of at least four cutter radii.
  TFingerJointBoxParams comp = Box(100, 100, 100, 1.9);
  comp.Compensate = true;
  cases.push_back({"finger below 2 with a 1 mm cutter", comp, false});
  comp.FingerWidth = 2;
  cases.push_back({"finger 2 with a 1 mm cutter", comp, true});
  comp.Compensate = false;
  comp.FingerWidth = 1.9;
  cases.push_back({"no compensation, no limit", comp, true});
  // Walls that the lid rules leave no height between their joints.
  TFingerJointBoxParams sliding = Box(100, 100, 26);
  sliding.SlidingLid = true;
  sliding.GrooveSize = 10;
  cases.push_back({"sliding lid grooves eat the walls", sliding, false});
  sliding.GrooveSize = 4.9;  // D = 16.2 > 2t
  cases.push_back({"sliding lid leaves some wall", sliding, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.p) != nullptr, c.builds);
  }
}

TEST(FingerJointBoxTest, ASlidingLidRunsInGroovesOfTheRaisedWalls) {
  TFingerJointBoxParams p = Box(120, 80, 60, 12, 3);
  p.SlidingLid = true;
  p.GrooveSize = 2;
  p.Hole = true;
  p.HoleSize = 20;
  p.Dividers = 2;
  auto shapes = Build(p);
  ASSERT_TRUE(shapes);
  ASSERT_EQ(shapes->ShapeCount(), 2);
  const TZelkOneShape& grooveShape = shapes->GetShape(0);
  EXPECT_EQ(grooveShape.Color().Outline, 65536);
  EXPECT_EQ(grooveShape.Color().Fill, -1);
  EXPECT_EQ(grooveShape.Color().Width, 0.001);
  TZelkOneCurve& main = Main(*shapes);
  // D = 60 - 2g = 56; s = 3.5. The side walls and the back wall are 2g
  // taller than the front wall; each groove lies D to D + g from the
  // wall's foot.
  const TRectDbl left = main.GetPath(1).BoundBox(), right = main.GetPath(2).BoundBox(),
                 front = main.GetPath(3).BoundBox(), back = main.GetPath(4).BoundBox();
  EXPECT_NEAR(front.Top - front.Bottom, 56, 1e-9);
  EXPECT_NEAR(back.Top - back.Bottom, 60, 1e-9);
  EXPECT_NEAR(left.Right - left.Left, 60, 1e-9);
  EXPECT_NEAR(right.Right - right.Left, 60, 1e-9);
  TZelkOneCurve& grooves = const_cast<TZelkOneShape&>(grooveShape).Curve();
  ASSERT_EQ(grooves.PathCount(), 3);
  EXPECT_EQ(BoxText(grooves.GetPath(0).BoundBox()), "-61.5 0 -59.5 80");  // -s - D - g .. -s - D
  EXPECT_EQ(BoxText(grooves.GetPath(1).BoundBox()), "179.5 0 181.5 80");  // W + s + D ..
  EXPECT_EQ(BoxText(grooves.GetPath(2).BoundBox()), "3 199 117 201");     // t in from the ends
  // The lid, W - t wide and H - t/2 long, and its hole, below the last
  // divider (at -2 (D + s) = -119).
  const int32_t n = main.PathCount();
  EXPECT_EQ(BoxText(main.GetPath(n - 2).BoundBox()), "1.5 -202.5 118.5 -124");
  const TRectDbl hole = main.GetPath(n - 1).BoundBox();
  EXPECT_NEAR((hole.Left + hole.Right) / 2, 60, 1e-6);
  EXPECT_NEAR((hole.Top + hole.Bottom) / 2, 20 - 3.5 - 80 - 119, 1e-6);
  EXPECT_NEAR(hole.Right - hole.Left, 20, 1e-3);
}

TEST(FingerJointBoxTest, KerfWidensTheSlidingLid) {
  TFingerJointBoxParams p = Box(120, 80, 60, 12, 3);
  p.SlidingLid = true;
  p.Kerf = true;
  p.KerfHalfWidth = 0.1;
  auto shapes = Build(p);
  ASSERT_TRUE(shapes);
  TZelkOneCurve& main = Main(*shapes);
  EXPECT_EQ(BoxText(main.GetPath(main.PathCount() - 1).BoundBox()), "1.4 -83.6 118.6 -4.9");
}

// The panels' outlines (no slots, no hole): none overlaps another, each is
// closed, and everything else lies inside one of them.
TEST(FingerJointBoxTest, NoTwoPanelsOverlapOnTheSheet) {
  struct Case {
    const char* name;
    TFingerJointBoxParams p;
  };
  std::vector<Case> cases;
  TFingerJointBoxParams p = Box(150, 90, 70, 10, 4);
  p.Dividers = 3;
  cases.push_back({"lid and dividers", p});
  p.SlidingLid = true;
  p.Hole = true;
  p.GrooveSize = 3;
  cases.push_back({"sliding lid with a hole and dividers", p});
  p.Dividers = 10;
  p.Hole = false;
  p.Lock = true;
  p.LockSize = 0.5;
  p.Overcut = true;
  p.OvercutSize = 0.5;
  cases.push_back({"ten dividers, locks and overcuts", p});
  TFingerJointBoxParams q = Box(60, 200, 45, 8, 6);
  q.InnerSize = true;
  q.WithoutCover = true;
  q.Compensate = true;
  q.ToolDiameter = 3;
  q.Dividers = 1;
  cases.push_back({"open, inner sizes, compensated cutter", q});
  q.Compensate = false;
  q.Kerf = true;
  q.KerfHalfWidth = 0.15;
  q.Direction = 1;
  cases.push_back({"open, kerf", q});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shapes = Build(c.p);
    ASSERT_TRUE(shapes);
    TZelkOneCurve& main = Main(*shapes);
    main.ApproximateCurve(4);  // tells the panels from the holes in them
    std::vector<TRectDbl> panels, inner;
    for (int32_t i = 0; i < main.PathCount(); ++i) {
      TZelkOnePath& path = main.GetPath(i);
      EXPECT_TRUE(path.Closed()) << i;
      (path.Type_() == 1 ? panels : inner).push_back(path.BoundBox());
    }
    for (size_t a = 0; a < panels.size(); ++a)
      for (size_t b = a + 1; b < panels.size(); ++b)
        EXPECT_FALSE(BoxesOverlap(panels[a].Left, panels[a].Top, panels[a].Right, panels[a].Bottom, panels[b].Left,
                                  panels[b].Top, panels[b].Right, panels[b].Bottom))
            << BoxText(panels[a]) << " and " << BoxText(panels[b]);
    for (const TRectDbl& r : inner) {
      const bool held = std::any_of(panels.begin(), panels.end(), [&](const TRectDbl& o) {
        return r.Left > o.Left && r.Right < o.Right && r.Bottom > o.Bottom && r.Top < o.Top;
      });
      EXPECT_TRUE(held) << BoxText(r);
    }
  }
}

}  // namespace
}  // namespace zelk
