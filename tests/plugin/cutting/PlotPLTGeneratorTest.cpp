#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "CutJobFixtures.h"
#include "plugin/cutting/PlotPLTGenerator.h"

namespace zelk {
namespace {

using test::Add;
using test::Mm;
using test::Polyline;
using test::Square;
constexpr double kPi = std::numbers::pi;

std::vector<int32_t> Order(const TPlotState& s) {
  return std::vector<int32_t>(s.PlotOrder.Item.begin() + 1, s.PlotOrder.Item.begin() + 1 + s.PlotOrder.Count);
}

void SetOrder(TPlotState& s, std::vector<int32_t> items) {
  s.PlotOrder.Item = {0};
  s.PlotOrder.Item.insert(s.PlotOrder.Item.end(), items.begin(), items.end());
  s.PlotOrder.Count = static_cast<int32_t>(items.size());
}

TEST(PlotOrder, SubPathOrderFromEnabledColoursAndQuality) {
  TCMXColorOrder colors;
  TCMXColorOneRec red, blue, off;
  red.Shape = {0, 7, 3};
  red.ShapeCount = 2;
  blue.Shape = {0, 5};
  blue.ShapeCount = 1;
  off.Shape = {0, 1};
  off.ShapeCount = 1;
  off.Enable = false;
  colors.Item = {{}, red, off, blue};
  colors.Count = 3;

  TPlotState s;
  s.FirstDownPending = false;
  s.GreedyFailed = true;
  BuildPlotOrder(s, colors);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{3, 5, 7}));  // not colour by colour
  EXPECT_TRUE(s.FirstDownPending);
  EXPECT_FALSE(s.GreedyFailed);

  struct Case {
    int32_t combo;
    double tolerance;
  };
  for (const Case c : {Case{0, 0.025}, Case{1, 0.05}, Case{2, 0.1}, Case{3, 0.5}, Case{4, 1.0}, Case{9, 0.025},
                       Case{-1, 0.025}}) {
    s.PlotParameters.CurveQualityCombo = c.combo;
    BuildPlotOrder(s, colors);
    EXPECT_DOUBLE_EQ(s.PlotParameters.CurveQualityVal, c.tolerance) << c.combo;
  }
}

TEST(PlotGeometry, AnglesAndLengths) {
  EXPECT_DOUBLE_EQ(PlotVectorAngle(5, 5, 5, 5), -kPi / 2);
  EXPECT_DOUBLE_EQ(PlotVectorAngle(0, 0, -1, 0), kPi);
  EXPECT_DOUBLE_EQ(PlotVectorAngle(0, 0, 0, -3), -kPi / 2);
  EXPECT_EQ(PlotSegmentLength(0, 0, 10, 10), 14);  // 14.14 truncated
  EXPECT_EQ(PlotSegmentLength(0, 0, -300000, 400000), 500000);
  // Differences come out in [-pi, pi], negative angles taken as their turn.
  EXPECT_NEAR(PlotAngleDifference(0.1, 2 * kPi - 0.1), 0.2, 1e-12);
  EXPECT_NEAR(PlotAngleDifference(-0.1, 0.1), -0.2, 1e-12);
  EXPECT_NEAR(PlotAngleDifference(kPi / 2, -kPi / 2), -kPi, 1e-12);
  EXPECT_NEAR(PlotAngleDifference(3, -3), 6 - 2 * kPi, 1e-12);

  TCMXRecords job;
  Add(job, Polyline({Mm(0, 0), Mm(10, 0)}));
  Add(job, Polyline({Mm(13, 4), Mm(20, 20)}));
  EXPECT_DOUBLE_EQ(PlotLinkDistance(job, 2, 1), 5.0);  // end of 1 to start of 2
  EXPECT_NEAR(PlotLinkDistance(job, 1, 2), std::hypot(20, 20), 1e-12);
}

TEST(PlotTransform, MirrorAndScaleTruncateTowardZero) {
  for (const bool mirror : {false, true}) {
    TCMXRecords job;
    Add(job, Polyline({{-99, -49}, {1, 0}, {300, 150}, {-101, -52}}));
    Add(job, Polyline({{7, 7}}));  // not in the order
    TPlotState s;
    SetOrder(s, {1});
    s.PlotRect = {-100, 150, 300, -50};
    s.PlotScaleX = 50;
    s.PlotScaleY = 33;
    s.PlotParameters.Mirror = mirror;
    MirrorScaleJob(s, job);
    const std::vector<TCMXPoint> expected =
        mirror ? std::vector<TCMXPoint>{{199, 0}, {149, 16}, {0, 66}, {200, 0}}
               : std::vector<TCMXPoint>{{0, 0}, {50, 16}, {200, 66}, {0, 0}};  // -0.5 and -0.66 give 0
    EXPECT_EQ(job.Sbp[1].Point, expected) << mirror;
    EXPECT_EQ(job.Sbp[2].Point, (std::vector<TCMXPoint>{{7, 7}}));
    EXPECT_EQ(s.PlotRect.Left, 0);
    EXPECT_EQ(s.PlotRect.Bottom, 0);
    EXPECT_EQ(s.PlotRect.Right, 200);
    EXPECT_EQ(s.PlotRect.Top, 66);
  }
}

TEST(PlotTransform, AxisSwapOffsetsAndKnifeMargin) {
  for (const bool rotate : {false, true}) {
    TCMXRecords job;
    Add(job, Polyline({{100, 50}}));
    TPlotState s;
    SetOrder(s, {1});
    s.PlotRect = {0, 200, 500, 0};
    s.PlotOffsetX = 10;
    s.PlotOffsetY = 20;
    s.PlotParameters.KnifeOffset = 0.12345;  // 1234 job units plus the 1000 of the margin
    s.PlotParameters.RotateAxis = rotate;
    RotateOffsetPlotJob(s, job);
    if (rotate) {
      EXPECT_EQ(job.Sbp[1].Point[0], (TCMXPoint{50 + 20 + 2234, 500 - 100 + 10 + 2234}));
      EXPECT_EQ(s.PlotRect.Right, 200 + 20 + 2234);
      EXPECT_EQ(s.PlotRect.Top, 500 + 10 + 2234);
    } else {
      EXPECT_EQ(job.Sbp[1].Point[0], (TCMXPoint{100 + 10 + 2234, 50 + 20 + 2234}));
      EXPECT_EQ(s.PlotRect.Right, 500 + 10 + 2234);
      EXPECT_EQ(s.PlotRect.Top, 200 + 20 + 2234);
    }
    EXPECT_EQ(s.PlotRect.Left, 0);
    EXPECT_EQ(s.PlotRect.Bottom, 0);
  }
}

TEST(PlotTransform, CropMarkModeKeepsTheCutOnTheMarks) {
  // The carriage setting of -0.1 mm in crop-mark mode takes back the 0.1 mm
  // of the margin; the knife offset must not be added to it there.
  struct Case {
    int32_t cropMark;
    double knife;
    int64_t margin;
  };
  for (const Case c : {Case{0, 0, 1000}, Case{0, 0.5, 6000}, Case{1, 0, 1000}, Case{1, 0.5, 1000}}) {
    TCMXRecords job;
    Add(job, Polyline({{100, 50}}));
    TPlotState s;
    SetOrder(s, {1});
    s.PlotRect = {0, 200, 500, 0};
    s.PlotParameters.KnifeOffset = c.knife;
    s.PlotParameters.CropMark = c.cropMark;
    s.PlotParameters.RotateAxis = false;
    EXPECT_EQ(PlotJobMargin(s.PlotParameters), c.margin);
    RotateOffsetPlotJob(s, job);
    EXPECT_EQ(job.Sbp[1].Point[0], (TCMXPoint{static_cast<int32_t>(100 + c.margin), static_cast<int32_t>(50 + c.margin)}))
        << c.cropMark << " " << c.knife;
    EXPECT_EQ(s.PlotRect.Right, 500 + c.margin);
  }
}

// Print-and-cut marks around a 100 x 50 mm design whose box runs from
// (20, 20) to (120, 70) mm: the 10 mm circles (closed) 5 mm outside the
// corners, the L marks moved 10 mm out (open, 10 x 10 mm boxes as well),
// the diagonal, a label letter under the frame and two circles between the
// corners.
struct MarkedJob {
  TCMXRecords job;
  int32_t design = 0, lowerLeft = 0, upperRight = 0;
  std::vector<int32_t> marks;  // every other mark
};

MarkedJob RolandJob(bool printed, bool lMarks = true, bool circles = true, double designRight = 120) {
  MarkedJob m;
  auto mark = [&](TCMXOneRecord r) {
    r.PrintedMark = printed;
    return Add(m.job, std::move(r));
  };
  m.design = Add(m.job, Polyline({Mm(20, 20), Mm(designRight, 20), Mm(designRight, 70), Mm(20, 70), Mm(20, 20)}));
  if (lMarks) {
    m.marks.push_back(mark(Polyline({Mm(10, 0), Mm(10, 10), Mm(0, 10)})));
    m.marks.push_back(mark(Polyline({Mm(0, 0), Mm(10, 10)})));
    m.marks.push_back(mark(Polyline({Mm(10, 90), Mm(10, 80), Mm(0, 80)})));
    m.marks.push_back(mark(Polyline({Mm(130, 90), Mm(130, 80), Mm(140, 80)})));
    m.marks.push_back(mark(Polyline({Mm(130, 0), Mm(130, 10), Mm(140, 10)})));
    m.marks.push_back(mark(Square(65, 1, 8)));
  }
  if (circles) {
    m.lowerLeft = mark(Square(10, 10, 10));
    m.marks.push_back(mark(Square(10, 70, 10)));
    m.upperRight = mark(Square(120, 70, 10));
    m.marks.push_back(mark(Square(120, 10, 10)));
    m.marks.push_back(mark(Square(65, 70, 10)));
    m.marks.push_back(mark(Square(65, 10, 10)));
  }
  FlattenCmxRecords(m.job, 4, false, -1, 0.0);
  UpdateCmxPointRects(m.job);
  return m;
}

TEST(PlotCropMarks, TheCutterRegistersOnThePrintedCirclesAndNoMarkIsCut) {
  // The whole mark group: the L marks widen the job's box and are 10 mm
  // square too, but only a printed circle registers.
  MarkedJob m = RolandJob(true);
  TCropMarkSearch found = FindCropMarks(m.job);
  EXPECT_EQ(found.LowerLeft, m.lowerLeft);
  EXPECT_EQ(found.UpperRight, m.upperRight);
  TPlotState s;
  LeaveOutPrintedMarks(s, m.job, found);
  BuildPlotOrder(s, test::OneColor(m.job));
  // The registration marks stay to place the job (the job file leaves out
  // what lies in its corners), also when their colour is not to be cut;
  // every other mark is out.
  EXPECT_EQ(Order(s), (std::vector<int32_t>{m.design, m.lowerLeft, m.upperRight}));
  TCMXColorOrder designOnly = test::OneColor(m.job);
  designOnly.Item[1].Shape = {0, m.design};
  designOnly.Item[1].ShapeCount = 1;
  BuildPlotOrder(s, designOnly);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{m.design, m.lowerLeft, m.upperRight}));

  // Marks not found (a design reaching beyond the circles, or no circles):
  // no printed mark is cut all the same.
  for (const MarkedJob& other : {RolandJob(true, true, true, 135), RolandJob(true, true, false)}) {
    found = FindCropMarks(other.job);
    EXPECT_FALSE(found.Found());
    LeaveOutPrintedMarks(s, other.job, found);
    BuildPlotOrder(s, test::OneColor(other.job));
    EXPECT_EQ(Order(s), std::vector<int32_t>{other.design});
  }

  // A drawing that does not know its marks: the circles are found as long
  // as they alone frame the design, and nothing is left out.
  m = RolandJob(false, false, true);
  found = FindCropMarks(m.job);
  EXPECT_EQ(found.LowerLeft, m.lowerLeft);
  EXPECT_EQ(found.UpperRight, m.upperRight);
  LeaveOutPrintedMarks(s, m.job, found);
  BuildPlotOrder(s, test::OneColor(m.job));
  EXPECT_EQ(s.PlotOrder.Count, m.job.SbpCount);
}

// Sub-paths as short open strokes, so that start and end can be chosen.
int32_t Stroke(TCMXRecords& job, double x1, double y1, double x2, double y2) {
  return Add(job, Polyline({Mm(x1, y1), Mm(x2, y2)}));
}

TPlotState SortState(const TCMXRecords& job, int32_t mode, double blockMm, std::vector<int32_t> order) {
  TPlotState s;
  SetOrder(s, std::move(order));
  s.PlotParameters.SortCombo = mode;
  s.SortBlockUnits = blockMm * 10000;
  s.PlotRect = {0, -2147483647, -2147483647, 0};
  for (size_t i = 1; i < job.Sbp.size(); ++i) s.PlotRect.Top = std::max(s.PlotRect.Top, job.Sbp[i].PointRect.Top);
  return s;
}

TEST(PlotSort, BlocksFromTheBottomKeepTheirOrder) {
  TCMXRecords job;
  Stroke(job, 0, 15, 5, 15);     // block 1
  Stroke(job, 0, 2, 5, 2);       // block 0
  Stroke(job, 0, 25, 5, 25);     // block 2
  Stroke(job, 9, 9.9999, 0, 12);  // block 0 (bottom just below 10 mm)
  UpdateCmxPointRects(job);
  TPlotState s = SortState(job, 1, 10, {1, 2, 3, 4});
  SortPlotOrder(s, job);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{2, 4, 1, 3}));

  s = SortState(job, 1, 0, {1, 2, 3, 4});  // no block height: no sort
  SortPlotOrder(s, job);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(PlotSort, OptimisedBlocksFollowNearestNeighbourAndTheRelocationPass) {
  TCMXRecords job;
  // Block 0: a greedy chain from the origin takes a, b, c, d; the pass then
  // moves d between b and c (its start is 10 mm from b's end, where c's end
  // lies 48 mm before it).
  const int32_t a = Stroke(job, 0, 0, 10, 0);
  const int32_t b = Stroke(job, 11, 0, 50, 0);
  const int32_t c = Stroke(job, 52, 0, 12, 0);
  const int32_t d = Stroke(job, 60, 0, 60, 5);
  // Block 1 (from 100 mm): two sub-paths stay as they are, however far apart.
  const int32_t e = Stroke(job, 500, 150, 500, 160);
  const int32_t f = Stroke(job, 0, 150, 0, 160);
  // Block 2: three sub-paths in greedy order from the last point of block 0's chain.
  const int32_t g = Stroke(job, 100, 210, 100, 220);
  const int32_t h = Stroke(job, 70, 210, 80, 210);
  const int32_t k = Stroke(job, 20, 210, 30, 210);
  UpdateCmxPointRects(job);
  TPlotState s = SortState(job, 2, 100, {d, c, b, a, e, f, g, h, k});
  SortPlotOrder(s, job);
  EXPECT_FALSE(s.GreedyFailed);
  // Block 0's chain ends at d's end (60, 5): h is nearest, then g (from
  // h's end at 80 mm), then k.
  EXPECT_EQ(Order(s), (std::vector<int32_t>{a, b, d, c, e, f, h, g, k}));
}

TEST(PlotSort, EqualDistancesPickTheLaterMember) {
  TCMXRecords job;
  const int32_t a = Stroke(job, 10, 0, 20, 0);
  const int32_t b = Stroke(job, 0, 10, 0, 20);  // as far from the origin as a
  const int32_t c = Stroke(job, 50, 50, 60, 60);
  UpdateCmxPointRects(job);
  TPlotState s = SortState(job, 2, 1000, {a, b, c});
  SortPlotOrder(s, job);
  EXPECT_EQ(Order(s), (std::vector<int32_t>{b, a, c}));
}

// The greedy chain as a scan of every member left, in list order, keeping
// the last of the nearest.
std::vector<int32_t> ScannedChain(const TCMXRecords& job, std::vector<int32_t> left, TCMXPoint at) {
  std::vector<int32_t> chain;
  while (!left.empty()) {
    size_t best = 0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (size_t m = 0; m < left.size(); ++m) {
      const TCMXPoint& p = job.Sbp[static_cast<size_t>(left[m])].Point.front();
      const double dx = static_cast<double>(at.X) - p.X, dy = static_cast<double>(at.Y) - p.Y;
      if (dx * dx + dy * dy <= bestDist) {
        bestDist = dx * dx + dy * dy;
        best = m;
      }
    }
    chain.push_back(left[best]);
    at = job.Sbp[static_cast<size_t>(left[best])].Point.back();
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return chain;
}

TEST(PlotSort, LargeBlocksChainAsAScanOfEveryMemberWould) {
  // Blocks of 400 and more keep the greedy chain alone. Starts and ends on a
  // coarse lattice give many equal distances and shared starts, which the
  // later member wins.
  std::mt19937 random(7);
  for (int trial = 0; trial < 4; ++trial) {
    TCMXRecords job;
    std::vector<int32_t> items;
    auto lattice = [&](int range) { return static_cast<double>(random() % static_cast<unsigned>(range)) * 2.5; };
    const int n = 400 + trial * 300;
    const int range = trial % 2 == 0 ? 6 : 40;  // crowded or spread
    for (int i = 0; i < n; ++i) {
      const double x1 = lattice(range), y1 = lattice(range), x2 = lattice(range), y2 = lattice(range);
      items.push_back(Stroke(job, x1, y1, x2, y2));
    }
    UpdateCmxPointRects(job);
    TPlotState s = SortState(job, 2, 1000, items);
    SortPlotOrder(s, job);
    EXPECT_FALSE(s.GreedyFailed);
    EXPECT_EQ(Order(s), ScannedChain(job, items, {0, 0})) << "trial " << trial;
  }
}

TEST(PlotStartPoints, ByAngleMovesTheStartIntoTheFirstSegment) {
  TCMXRecords job;
  const int32_t sq1 = Add(job, Square(0, 0, 10));
  const int32_t open = Add(job, Polyline({Mm(0, 20), Mm(5, 20)}));
  const int32_t sq2 = Add(job, Square(20, 0, 10));
  const int32_t tri = Add(job, Polyline({Mm(40, 0), Mm(41, 0), Mm(41, 5), Mm(40, 0)}));
  TPlotState s;
  SetOrder(s, {sq1, open, sq2, tri});
  s.PlotParameters.ChangeFirstPointCombo = 1;
  s.PlotParameters.ChangeFirstPointAngleCombo = 1;  // "0" after every sub-path
  s.PlotParameters.RotateAxis = false;              // first reference: 90 degrees
  ChangeFirstPoints(s, job);
  // The first square starts on its upward side, 5 mm in (G = 100001, S = 50000).
  const TCMXPoint q1{100000, 49999};
  EXPECT_EQ(job.Sbp[sq1].Point, (std::vector<TCMXPoint>{q1, Mm(10, 10), Mm(0, 10), Mm(0, 0), Mm(10, 0), q1}));
  EXPECT_EQ(job.Sbp[sq1].PointCount, 6);
  EXPECT_EQ(job.Sbp[open].Point, (std::vector<TCMXPoint>{Mm(0, 20), Mm(5, 20)}));
  // Reference 0: the square keeps its start corner and moves into the bottom side.
  const TCMXPoint q2{249999, 0};
  EXPECT_EQ(job.Sbp[sq2].Point, (std::vector<TCMXPoint>{q2, Mm(30, 0), Mm(30, 10), Mm(20, 10), Mm(20, 0), q2}));
  // A first segment of exactly 1 mm is not split.
  EXPECT_EQ(job.Sbp[tri].Point, (std::vector<TCMXPoint>{Mm(40, 0), Mm(41, 0), Mm(41, 5), Mm(40, 0)}));
}

TEST(PlotStartPoints, AutoAngleFollowsTheLastSegment) {
  TCMXRecords job;
  // The open stroke ends heading left; the square then starts on its top side.
  const int32_t open = Add(job, Polyline({Mm(50, 50), Mm(40, 50)}));
  const int32_t sq = Add(job, Square(0, 0, 0.5));  // sides of 0.5 mm: no shift
  TPlotState s;
  SetOrder(s, {open, sq});
  s.PlotParameters.ChangeFirstPointCombo = 1;
  s.PlotParameters.ChangeFirstPointAngleCombo = 0;
  ChangeFirstPoints(s, job);
  EXPECT_EQ(job.Sbp[sq].Point,
            (std::vector<TCMXPoint>{Mm(0.5, 0.5), Mm(0, 0.5), Mm(0, 0), Mm(0.5, 0), Mm(0.5, 0.5)}));
}

TEST(PlotStartPoints, ByDistanceStartsNearestTheLastEnd) {
  TCMXRecords job;
  const int32_t a = Add(job, Polyline({Mm(20, 20), Mm(10, 20), Mm(10, 10), Mm(20, 10), Mm(20, 20)}));
  const int32_t b = Add(job, Polyline({Mm(35, 5), Mm(30, 5), Mm(30, 0), Mm(35, 0), Mm(35, 5)}));
  TPlotState s;
  SetOrder(s, {a, b});
  s.PlotParameters.ChangeFirstPointCombo = 2;
  ChangeFirstPoints(s, job);
  EXPECT_EQ(job.Sbp[a].Point, (std::vector<TCMXPoint>{Mm(10, 10), Mm(20, 10), Mm(20, 20), Mm(10, 20), Mm(10, 10)}));
  EXPECT_EQ(job.Sbp[b].Point, (std::vector<TCMXPoint>{Mm(30, 5), Mm(30, 0), Mm(35, 0), Mm(35, 5), Mm(30, 5)}));
}

TEST(PlotOvercut, RunsOverTheStartForTheLength) {
  TCMXRecords job;
  const int32_t sq = Add(job, Square(0, 0, 10));
  const int32_t steps = Add(job, Polyline({Mm(0, 0), Mm(1, 0), Mm(2, 0), Mm(3, 0), Mm(3, 3), Mm(0, 0)}));
  const int32_t open = Add(job, Polyline({Mm(0, 0), Mm(10, 0)}));
  auto run = [&](double value, int32_t passes, bool close) {
    TCMXRecords copy = job;
    TPlotState s;
    SetOrder(s, {sq, steps, open});
    s.PlotPassCount = passes;
    s.PlotParameters.CloseCurve = close;
    s.PlotParameters.CloseCurveVal = value;
    AddPlotOvercut(s, copy);
    return copy;
  };
  TCMXRecords r = run(3, 1, true);
  EXPECT_EQ(r.Sbp[sq].Point.size(), 6u);
  EXPECT_EQ(r.Sbp[sq].Point.back(), Mm(3, 0));
  EXPECT_EQ(r.Sbp[sq].PointCount, 6);
  EXPECT_EQ(r.Sbp[open].Point.size(), 2u);
  // 1 mm steps: whole segments until the overlap times 1.1 exceeds 2.1 mm.
  r = run(2.1, 1, true);
  EXPECT_EQ(std::vector<TCMXPoint>(r.Sbp[steps].Point.begin() + 6, r.Sbp[steps].Point.end()),
            (std::vector<TCMXPoint>{Mm(1, 0), Mm(2, 0)}));
  r = run(2.5, 1, true);
  EXPECT_EQ(std::vector<TCMXPoint>(r.Sbp[steps].Point.begin() + 6, r.Sbp[steps].Point.end()),
            (std::vector<TCMXPoint>{Mm(1, 0), Mm(2, 0), Mm(2.5, 0)}));
  // The point inside a segment truncates after the division: 1.2 mm of a 3 mm side.
  TCMXRecords small;
  const int32_t three = Add(small, Square(0, 0, 3));
  TPlotState s3;
  SetOrder(s3, {three});
  s3.PlotPassCount = 1;
  s3.PlotParameters.CloseCurve = true;
  s3.PlotParameters.CloseCurveVal = 1.2;
  AddPlotOvercut(s3, small);
  EXPECT_EQ(small.Sbp[three].Point.back(), (TCMXPoint{12000, 0}));
  EXPECT_EQ(run(3, 2, true).Sbp[sq].Point.size(), 5u);  // a second pass cuts the start again anyway
  EXPECT_EQ(run(3, 1, false).Sbp[sq].Point.size(), 5u);
}

TEST(PlotPrepare, JobUpToFiveMillimetresLargerThanTheLayoutRuns) {
  for (const int32_t slack : {0, -1}) {
    TCMXRecords job;
    Add(job, Square(0, 0, 100));
    TPlotState s;
    s.LayoutRect = {0, 950000 + slack, 0, 1000000};  // 95 mm wide
    std::vector<int> progress;
    TPlotPrepareOptions options;
    options.Progress = [&](int p) { progress.push_back(p); };
    const bool ran = PreparePlotJob(s, job, test::OneColor(job), options);
    EXPECT_EQ(ran, slack == 0);
    if (ran) {
      EXPECT_EQ(progress, (std::vector<int>{0, 30, 60, 60, 65, 70, 75, 80, 85, 90, 95}));
      EXPECT_EQ(s.PlotRect.Right, 1000000 + 1000);  // origin margin of 0.1 mm
    } else {
      EXPECT_EQ(progress, (std::vector<int>{0, 30}));
    }
  }
}

TEST(PlotPrepare, JobsBeyondThePlottersCoordinatesAreRefused) {
  // Job coordinates are 32-bit numbers of 1/10000 mm: 214.7 m. A job that
  // fits the layout may still reach beyond them once scaled, offset and
  // compensated, or with its parking point behind it. Here the job runs
  // along the media (the drawing's Y, the axes not turned).
  struct Case {
    const char* what;
    double lengthMm;
    std::function<void(TPlotState&)> setup;
    bool refused;
  };
  const Case cases[] = {
      {"150 m", 150000, [](TPlotState&) {}, false},
      {"150 m at 200 %", 150000, [](TPlotState& s) { s.PlotScaleY = 200; }, true},
      {"107 m at 200 %", 107000, [](TPlotState& s) { s.PlotScaleY = 200; }, false},
      {"110 m, compensation 200 %", 110000, [](TPlotState& s) { s.PlotParameters.ScaleFactorY = 200; }, true},
      {"214 m offset by 1 m", 214000, [](TPlotState& s) { s.PlotOffsetY = 10000000; }, true},
      {"200 m parked 20 m behind", 200000,
       [](TPlotState& s) {
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 20000;
       },
       true},
      {"200 m parked behind, the axes turned", 200000,
       [](TPlotState& s) {
         s.PlotParameters.RotateAxis = true;
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 20000;
       },
       true},
      {"200 m parked 10 m behind", 200000,
       [](TPlotState& s) {
         s.PlotParameters.RollDown = true;
         s.PlotParameters.RollDownValue = 10000;
       },
       false},
  };
  for (const Case& c : cases) {
    TCMXRecords job;
    const int32_t length = static_cast<int32_t>(c.lengthMm * 10000);
    Add(job, Polyline({{0, 0}, {100000, 0}, {100000, length}, {0, length}, {0, 0}}));
    TPlotState s;
    s.PlotParameters.RotateAxis = false;
    s.LayoutRect = {0, 100000, 0, length};
    c.setup(s);
    EXPECT_EQ(PreparePlotJob(s, job, test::OneColor(job)), !c.refused) << c.what;
    EXPECT_EQ(s.BeyondPlotterRange, c.refused) << c.what;
    if (c.refused) {
      EXPECT_EQ(job.Sbp[1].Point[2], (TCMXPoint{100000, length})) << c.what;  // not yet transformed
    }
  }
}

}  // namespace
}  // namespace zelk
