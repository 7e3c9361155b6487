#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "CutJobFixtures.h"
#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk {
namespace {

using test::Add;
using test::Mm;
using test::Polyline;

constexpr uint8_t kStart = 0x00, kLine = 0x40, kCurve = 0x80, kControl = 0xC0;

TEST(CmxJobRecords, PolyCurveGivesOneRecordPerSubPathWithSegments) {
  const std::vector<TCMXPoint> pts{{9, 9},   {0, 0},   {10, 0}, {10, 5}, {5, 10}, {0, 10},
                                   {20, 20}, {30, 20}, {40, 40}};
  // A stray point before the first start, a line and a curve, a second
  // sub-path with one line, and a lone start point at the end.
  const std::vector<uint8_t> types{kLine, kStart, kLine | 0x03, kControl, kControl, kCurve, kStart, kLine, kStart};
  TCMXCommandStyle style;
  style.MaskFill = true;
  style.FillIndex = 2;
  style.MaskOutline = true;
  style.OutlineAccepted = true;
  style.OutlineColor = 0x0000FF;
  style.OutlineWidth = 5000;
  const std::vector<int32_t> colors{0, 0x112233, 0};  // entry 2 is black

  TCMXRecords job;
  EXPECT_EQ(AppendCmxPolyCurveRecords(job, pts, types, -5, 50, 45, -6, style, colors), 2);
  ASSERT_EQ(job.SbpCount, 2);
  const TCMXOneRecord& a = job.Sbp[1];
  const TCMXOneRecord& b = job.Sbp[2];
  EXPECT_EQ(a.Node, (std::vector<TCMXPoint>{{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 5}, {5, 10}, {0, 10}}));
  EXPECT_EQ(a.NodeCount, 7);
  EXPECT_EQ(b.Node, (std::vector<TCMXPoint>{{20, 20}, {20, 20}, {30, 20}, {30, 20}}));
  // The box stored with the command, for every sub-path.
  EXPECT_EQ(a.BoundBox, (TCMXRect{-5, 45, -6, 50}));
  EXPECT_EQ(b.BoundBox, a.BoundBox);
  EXPECT_EQ(a.Attr, 0x1000 | 0x2000 | 0x0500 | 0x0A00);
  EXPECT_EQ(b.Attr, a.Attr | 0x0002);
  EXPECT_EQ(a.ColorFill, 1);  // black is stored as 1
  EXPECT_EQ(a.ColorOut, 0x0000FF);
  EXPECT_EQ(a.WidthOut, 5000);
  EXPECT_EQ(a.PointCount, 0);
  EXPECT_FALSE(a.SbpIsDuplicate);

  // Without any start point nothing is made.
  EXPECT_EQ(AppendCmxPolyCurveRecords(job, pts, std::vector<uint8_t>(pts.size(), kLine), 0, 0, 0, 0, style, colors), 0);
  EXPECT_EQ(job.SbpCount, 2);
}

TEST(CmxJobRecords, FillIndexZeroAndRectangles) {
  const std::vector<int32_t> colors{0, 0x00FF00};
  TCMXCommandStyle style;
  style.MaskFill = true;
  style.FillIndex = 0;
  TCMXRecords job;
  AppendCmxPolyCurveRecords(job, std::vector<TCMXPoint>{{0, 0}, {1, 1}}, std::vector<uint8_t>{kStart, kLine}, 0, 1, 1,
                            0, style, colors);
  // The outline as the reader builds it; the stored box runs round the pen.
  const TCMXPoint a{-10, -40}, b{-10, 20}, c{30, 20}, d{30, -40};
  const std::vector<TCMXPoint> outline{a, b, c, d, a};
  const std::vector<uint8_t> types{kStart, kLine, kLine, kLine, kLine | 0x08};
  AppendCmxRectangleRecord(job, outline, types, -12, 22, 32, -42, true, style, colors);
  AppendCmxRectangleRecord(job, outline, types, -12, 22, 32, -42, false, style, colors);
  ASSERT_EQ(job.SbpCount, 3);
  EXPECT_EQ(job.Sbp[1].ColorFill, 0);  // a PolyCurve takes only indices above 0
  EXPECT_EQ(job.Sbp[2].ColorFill, 1);  // a Rectangle takes index 0: entry 0 raised to 1
  EXPECT_EQ(job.Sbp[2].Attr, 0x1000 | 0x2000);
  EXPECT_EQ(job.Sbp[3].ColorFill, 0);  // attributes not read
  EXPECT_EQ(job.Sbp[3].Attr, 0);

  EXPECT_EQ(job.Sbp[2].Node, (std::vector<TCMXPoint>{a, a, b, b, b, c, c, c, d, d, d, a, a}));
  EXPECT_EQ(job.Sbp[2].NodeCount, 13);
  EXPECT_EQ(job.Sbp[2].BoundBox, (TCMXRect{-12, 32, -42, 22}));
}

TEST(CmxJobFlattening, StraightSegmentsKeepTheirNodes) {
  TCMXRecords job;
  TCMXOneRecord r = Polyline({Mm(0, 0), Mm(30, 0), Mm(30, 40)});
  r.Point.clear();
  r.PointCount = 0;
  Add(job, r);
  ASSERT_TRUE(FlattenCmxRecords(job, 15, true, 1, 0.0025));
  EXPECT_EQ(job.Sbp[1].Point, (std::vector<TCMXPoint>{Mm(0, 0), Mm(30, 0), Mm(30, 40)}));
  EXPECT_EQ(job.Sbp[1].PointCount, 3);
  EXPECT_EQ(job.Sbp[1].BoundBox, (TCMXRect{0, 300000, 0, 400000}));
  EXPECT_DOUBLE_EQ(job.Sbp[1].Length, 70.0);
  EXPECT_FALSE(FlattenCmxRecords(job, 4, false, 2, 0));  // no such record
}

// A cubic segment from (0, 0) to (100, 0) mm with its controls above the chord.
TCMXOneRecord Arch() {
  TCMXOneRecord r;
  r.Node = {Mm(0, 0), Mm(0, 55), Mm(100, 55), Mm(100, 0)};
  r.NodeCount = 4;
  return r;
}

TEST(CmxJobFlattening, AfterLoadingACurveHas34Points) {
  TCMXRecords job;
  Add(job, Arch());
  ASSERT_TRUE(FlattenCmxRecords(job, 4, false, -1, 0.0));
  const auto& p = job.Sbp[1].Point;
  ASSERT_EQ(p.size(), 34u);
  EXPECT_EQ(p.front(), Mm(0, 0));
  EXPECT_EQ(p.back(), Mm(100, 0));
  EXPECT_EQ(job.Sbp[1].Length, 0.0);
  // Points run from left to right; the box is theirs.
  EXPECT_TRUE(std::is_sorted(p.begin(), p.end(), [](auto& a, auto& b) { return a.X < b.X; }));
  EXPECT_EQ(job.Sbp[1].BoundBox.Top, std::max_element(p.begin(), p.end(), [](auto& a, auto& b) {
                                       return a.Y < b.Y;
                                     })->Y);
}

TEST(CmxJobFlattening, QualityBoundsTheDeviation) {
  TCMXRecords job;
  Add(job, Arch());
  auto bezier = [](double t) {
    const double u = 1 - t;
    return std::pair{3 * u * t * t * 100 + t * t * t * 100, 3 * u * u * t * 55 + 3 * u * t * t * 55};
  };
  double trueLength = 0;
  for (int k = 1; k <= 10000; ++k) {
    const auto [x0, y0] = bezier((k - 1) / 10000.0);
    const auto [x1, y1] = bezier(k / 10000.0);
    trueLength += std::hypot(x1 - x0, y1 - y0);
  }
  size_t previous = 0;
  for (double tol : {0.5, 0.05, 0.025}) {
    ASSERT_TRUE(FlattenCmxRecords(job, 15, true, 1, tol * tol));
    const auto& p = job.Sbp[1].Point;
    EXPECT_GT(p.size(), previous);
    previous = p.size();
    // Every point of the curve lies within the tolerance of the polyline.
    double worst = 0;
    for (int k = 0; k <= 1000; ++k) {
      const auto [x, y] = bezier(k / 1000.0);
      double best = 1e9;
      for (size_t i = 1; i < p.size(); ++i) {
        const double ax = p[i - 1].X / 1e4, ay = p[i - 1].Y / 1e4, bx = p[i].X / 1e4, by = p[i].Y / 1e4;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
      }
      worst = std::max(worst, best);
    }
    EXPECT_LE(worst, tol + 0.001) << "tolerance " << tol;
    EXPECT_LE(job.Sbp[1].Length, trueLength + 0.001);
    EXPECT_NEAR(job.Sbp[1].Length, trueLength, 0.5);
  }
}

TEST(CmxJobSimplify, DropsPointsOnTheLineOfTheirRun) {
  TCMXRecords job;
  TCMXOneRecord line;
  for (int i = 0; i < 10; ++i) line.Point.push_back(Mm(i * 5, i * 2));
  line.PointCount = 10;
  Add(job, line);
  Add(job, Polyline({Mm(0, 0), Mm(10, 0), Mm(20, 0), Mm(20, 10), Mm(20, 20)}));
  // A bump of 0.04 mm stays under a tolerance of 0.1 mm (half of it counts),
  // one of 0.06 mm does not.
  Add(job, Polyline({Mm(0, 0), Mm(10, 0), Mm(20, 0.04), Mm(30, 0), Mm(40, 0), Mm(50, 0)}));
  Add(job, Polyline({Mm(0, 0), Mm(10, 0), Mm(20, 0.06), Mm(30, 0), Mm(40, 0), Mm(50, 0)}));
  for (int32_t i = 1; i <= 4; ++i) SimplifyCmxRecord(job, i, 0.1);
  EXPECT_EQ(job.Sbp[1].Point, (std::vector<TCMXPoint>{Mm(0, 0), Mm(40, 16), Mm(45, 18)}));
  EXPECT_EQ(job.Sbp[1].PointCount, 3);
  EXPECT_EQ(job.Sbp[2].Point, (std::vector<TCMXPoint>{Mm(0, 0), Mm(20, 0), Mm(20, 10), Mm(20, 20)}));
  EXPECT_EQ(job.Sbp[3].Point, (std::vector<TCMXPoint>{Mm(0, 0), Mm(40, 0), Mm(50, 0)}));
  EXPECT_EQ(job.Sbp[4].PointCount, 6);
}

TEST(CmxJobDuplicates, EarlierOfEqualSubPathsIsMarked) {
  // Node offsets of the third record against the first: within 999 job
  // units on a node it is still the same sub-path, from 1000 on it is not.
  struct Case {
    int32_t offset;
    bool duplicate;
  };
  for (const Case c : {Case{0, true}, Case{999, true}, Case{1000, false}}) {
    TCMXRecords job;
    TCMXOneRecord sq = test::Square(0, 0, 10);
    Add(job, sq);
    Add(job, test::Square(50, 0, 10));
    TCMXOneRecord other = sq;
    other.Node[5].X += c.offset;  // a node in the middle of the path
    Add(job, other);
    UpdateCmxPointRects(job);
    for (int32_t i = 1; i <= 3; ++i) job.Sbp[i].BoundBox = job.Sbp[i].PointRect;
    EXPECT_EQ(MarkCmxDuplicates(job, true), c.duplicate) << c.offset;
    EXPECT_EQ(job.Sbp[1].SbpIsDuplicate, c.duplicate) << c.offset;
    EXPECT_FALSE(job.Sbp[2].SbpIsDuplicate);
    EXPECT_FALSE(job.Sbp[3].SbpIsDuplicate);
    EXPECT_FALSE(MarkCmxDuplicates(job, false));
    EXPECT_FALSE(job.Sbp[1].SbpIsDuplicate);
  }
}

TEST(CmxJobDuplicates, ALaterNearMissDoesNotClearAMark) {
  TCMXRecords job;
  const TCMXOneRecord sq = test::Square(0, 0, 10);
  Add(job, sq);
  Add(job, sq);  // the same sub-path again
  TCMXOneRecord near = sq;
  near.Node[5].X += 5000;  // same start, box and node count, one node 0.5 mm away
  Add(job, near);
  for (int32_t i = 1; i <= 3; ++i) job.Sbp[i].BoundBox = {0, 100000, 0, 100000};
  EXPECT_TRUE(MarkCmxDuplicates(job, true));
  EXPECT_TRUE(job.Sbp[1].SbpIsDuplicate);
  EXPECT_FALSE(job.Sbp[2].SbpIsDuplicate);
  EXPECT_FALSE(job.Sbp[3].SbpIsDuplicate);
}

TEST(CmxJobDuplicates, MarksAsAComparisonOfEveryPairWould) {
  // Copies, near copies (nodes moved by up to 1200 units, starts on both
  // sides of the 1000-unit cells, at negative coordinates too) and records
  // marked before: the marks are those of comparing every pair.
  std::mt19937 random(11);
  auto jitter = [&](int32_t span) { return static_cast<int32_t>(random() % static_cast<unsigned>(2 * span + 1)) - span; };
  auto equal = [](const TCMXOneRecord& a, const TCMXOneRecord& b) {
    auto d2 = [](TCMXPoint p, TCMXPoint q) {
      const double dx = static_cast<double>(p.X) - q.X, dy = static_cast<double>(p.Y) - q.Y;
      return dx * dx + dy * dy;
    };
    if (d2(a.Point[0], b.Point[0]) >= 999999.0) return false;
    if (std::llabs(int64_t{a.BoundBox.Left} - b.BoundBox.Left) + std::llabs(int64_t{a.BoundBox.Right} - b.BoundBox.Right) +
            std::llabs(int64_t{a.BoundBox.Bottom} - b.BoundBox.Bottom) + std::llabs(int64_t{a.BoundBox.Top} - b.BoundBox.Top) >=
        3996)
      return false;
    if (a.Node.size() != b.Node.size()) return false;
    for (size_t k = 0; k < a.Node.size(); ++k)
      if (d2(a.Node[k], b.Node[k]) > 999999.0) return false;
    return true;
  };
  for (int trial = 0; trial < 3; ++trial) {
    TCMXRecords job;
    for (int i = 0; i < 600; ++i) {
      TCMXOneRecord r;
      if (i > 0 && random() % 3 == 0) {
        r = job.Sbp[1 + random() % static_cast<unsigned>(i)];  // a copy of an earlier record
        const int32_t span = static_cast<int32_t>(random() % 1300);
        for (TCMXPoint& p : r.Node) p = {p.X + jitter(span), p.Y + jitter(span)};
        r.SbpIsDuplicate = false;
      } else {
        r = test::Square(static_cast<double>(jitter(30)) / 10, static_cast<double>(jitter(30)) / 10, 1 + random() % 3);
      }
      r.Point = {r.Node.front()};
      r.SbpIsDuplicate = random() % 20 == 0;  // marked before
      TCMXRect box = kEmptyCmxRect;
      for (const TCMXPoint& p : r.Node)
        box = {std::min(box.Left, p.X), std::max(box.Right, p.X), std::min(box.Bottom, p.Y), std::max(box.Top, p.Y)};
      r.BoundBox = box;
      Add(job, r);
    }
    std::vector<bool> expected(job.Sbp.size(), false);
    bool any = false;
    for (int32_t i = 1; i <= job.SbpCount; ++i) {
      const TCMXOneRecord& ri = job.Sbp[static_cast<size_t>(i)];
      if (ri.SbpIsDuplicate) {
        expected[static_cast<size_t>(i)] = true;
        continue;
      }
      for (int32_t j = i + 1; j <= job.SbpCount && !expected[static_cast<size_t>(i)]; ++j) {
        const TCMXOneRecord& rj = job.Sbp[static_cast<size_t>(j)];
        if (!rj.SbpIsDuplicate && equal(ri, rj)) expected[static_cast<size_t>(i)] = any = true;
      }
    }
    EXPECT_EQ(MarkCmxDuplicates(job, true), any);
    int32_t marked = 0;
    for (int32_t i = 1; i <= job.SbpCount; ++i) {
      EXPECT_EQ(job.Sbp[static_cast<size_t>(i)].SbpIsDuplicate, expected[static_cast<size_t>(i)]) << "record " << i;
      marked += job.Sbp[static_cast<size_t>(i)].SbpIsDuplicate;
    }
    EXPECT_GT(marked, 100);
  }
}

TEST(CmxJobColours, GroupsByFillElseOutlineInOrderOfFirstUse) {
  TCMXRecords job;
  auto add = [&](int32_t fill, int32_t out, double x) {
    TCMXOneRecord r = test::Square(x, 0, 10);
    r.ColorFill = fill;
    r.ColorOut = out;
    Add(job, r);
  };
  add(0, 0xFF, 0);       // red outline
  add(1, 0, 20);         // black fill
  add(0, 0, 40);         // black outline, no fill
  add(0, 0xFF, 60);      // red outline again
  add(0xFF, 0x00, 80);   // red fill joins the red group
  TCMXOneRecord empty;   // no points: an empty box
  Add(job, empty);
  UpdateCmxPointRects(job);
  EXPECT_EQ(job.Sbp[6].PointRect, kEmptyCmxRect);

  TCMXColorOrder order;
  GroupCmxByColor(job, order);
  ASSERT_EQ(order.Count, 3);
  EXPECT_EQ(order.Item[1].Color, 0xFF);
  EXPECT_EQ(order.Item[1].Shape, (std::vector<int32_t>{0, 1, 4, 5}));
  EXPECT_EQ(order.Item[1].ShapeCount, 3);
  EXPECT_EQ(order.Item[1].Rect, (TCMXRect{0, 900000, 0, 100000}));
  EXPECT_TRUE(order.Item[1].Enable);
  EXPECT_EQ(order.Item[2].Color, 1);
  EXPECT_EQ(order.Item[2].Shape, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(order.Item[3].Color, 0);
  EXPECT_EQ(order.Item[3].Shape, (std::vector<int32_t>{0, 3, 6}));
  EXPECT_EQ(order.Item[3].Rect, (TCMXRect{400000, 500000, 0, 100000}));
}

}  // namespace
}  // namespace zelk
