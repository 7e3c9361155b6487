/*
 * Dispatches the numbered stages of a center-line run and supplies the queries on the raster and
 * the graph that can serve them: sight lines, inscribed radii, angles, path lengths and walks
 * along lines. The raster queries read FillRaster through Filled, which gives 0 outside the
 * raster, so they can probe past the edge without tests of their own. Radii have two routes, a
 * direct one and a cached one, which must agree to the last bit. The cache is built on the first
 * radius asked for, so FillRaster has to be final by then. The graph queries scan the flat pair
 * arrays TreeEdges and Lines up to their counts, with no index to keep up to date.
 */
#include "plugin/centerline/CenterLine2014Glyph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/base/NumberFormat.h"

namespace zelk {

TCenterLineEngine::TCenterLineEngine(TCenterLineMethod method) : FMethod(method) { ResetCenterLine(); }

// GlyphScale, GlyphOrigin and SkeletonBox are not touched here and keep their last values.
void TCenterLineEngine::ResetCenterLine() {
  LineFitMeanLimit = 0.65;
  LineFitMaxLimit = 2.0;
  JunctionWeight = 1.6;
  DoubleJunctionWeight = 1.8;
  ReductionLimit1 = 3.0;
  ReductionLimit2 = 9.0;
  Polynomials.clear();
  TreeEdges.clear();
  FillRaster.clear();
  SkeletonRaster.clear();
  SkeletonPoints.clear();
  Lines.clear();
  LinePoints.clear();
  LoosePoints.clear();
  PointCount = 0;
  EdgeCount = 0;
  LineCount = 0;
  LinePointCount = 0;
  PolynomialCount = 0;
  LoosePointCount = 0;
  RasterWidth = 0;
  RasterHeight = 0;
  DefaultRasterWidth = 300;
  DefaultRasterHeight = 300;
  // InscribedRadius rebuilds the cache only when its size does not fit the raster. Without this
  // clear, a second glyph with a raster of the same size would be given the radii of the first.
  FRadiusCache.clear();
  FPaddedFill.clear();
  FChebyshev.clear();
}

void TCenterLineEngine::EngineLog(const std::string& text) {
  if (LogSink) LogSink(text);
}

// The order of the stages is the caller's duty; nothing here checks that earlier stages have run.
int32_t TCenterLineEngine::RunCenterLineStage(uint32_t stage) {
  switch (stage) {
    case 0:
      return RasterizeGlyph() ? 1 : -1;
    case 1: {
      FindSkeletonBox(FillRaster, RasterWidth, RasterHeight, SkeletonBox);
      const TSkeletonBox& b = SkeletonBox;
      const bool set = b.MaxRow != -1 && b.MaxCol != -1 && b.MinRow != -1 && b.MinCol != -1;
      // At least one free row or column must remain on each side of the filled cells. In a raster
      // 300 wide, MinCol must be 1 or more and MaxCol 298 or less.
      if (!set || !(b.MaxRow < RasterHeight - 1 && b.MaxCol < RasterWidth - 1 && b.MinRow > 0 && b.MinCol > 0))
        return -1;
      return 1;
    }
    case 2:
      ThinGlyph();
      return 1;
    case 3:
      ThinRuns();
      return 1;
    case 4:
      SpacePoints();
      return 1;
    case 5:
    // The tree is built a second time after stages 7 and 8 have changed the graph.
    case 9:
      BuildPointTree();
      return 1;
    case 6:
      LinkLooseEnds();
      return EdgeCount < 1 ? -1 : 1;
    case 7:
      PruneSpurs();
      return EdgeCount < 1 ? -1 : 1;
    case 8:
      MergeJunctions();
      return EdgeCount < 1 ? -1 : 1;
    case 10:
      // Unlike stage 6, the second linking goes on even when no edge is left.
      LinkLooseEnds();
      return 1;
    case 11:
      MergeLines();
      return 1;
    case 12:
      // Junctions are settled before short ends are snapped.
      RefineJunctions();
      SnapShortEnds();
      return 1;
    case 13:
      RefineLines();
      return 1;
    case 14:
      AdjustPoints();
      return 1;
    case 15:
      ResampleLines();
      return 1;
    case 16:
      ReducePolynomials();
      return 1;
    case 17:
      OutputCenterLines();
      return 1;
    default:
      return 1;
  }
}

// ---- Cells ----------------------------------------------------------------------

uint8_t TCenterLineEngine::CellCode(int32_t Row, int32_t Col) const {
  // The size test makes codes read as 0, and writes do nothing, as long as SkeletonRaster has not
  // been given its full size.
  if (!InRaster(Row, Col) || SkeletonRaster.size() < FillRaster.size()) return 0;
  return SkeletonRaster[CellIndex(Row, Col)];
}

void TCenterLineEngine::SetCellCode(int32_t Row, int32_t Col, uint8_t code) {
  if (!InRaster(Row, Col) || SkeletonRaster.size() < FillRaster.size()) return;
  SkeletonRaster[CellIndex(Row, Col)] = code;
}

uint8_t TCenterLineEngine::Filled(int32_t Row, int32_t Col) const {
  if (!InRaster(Row, Col) || FillRaster.empty()) return 0;
  return FillRaster[CellIndex(Row, Col)];
}

// Clamps a copy, so SkeletonBox itself stays as it was found.
TSkeletonBox TCenterLineEngine::ScanBox() const {
  TSkeletonBox b = SkeletonBox;
  b.MinRow = std::max(b.MinRow, 0);
  b.MinCol = std::max(b.MinCol, 0);
  b.MaxRow = std::min(b.MaxRow, RasterHeight - 1);
  b.MaxCol = std::min(b.MaxCol, RasterWidth - 1);
  if (SkeletonRaster.size() < FillRaster.size() || SkeletonBox.MinRow < 0 || SkeletonBox.MinCol < 0) {
    // Min 0 with Max -1 makes loops from Min to Max run zero times, so callers need no separate
    // test for an empty box.
    b.MinRow = b.MinCol = 0;
    b.MaxRow = b.MaxCol = -1;
  }
  return b;
}

// Counts entries, not edges, in the flat array of edge ends. A small limit ends the scan early
// when a caller only needs to know whether a point has, say, three ends.
int32_t TCenterLineEngine::PointDegree(int32_t point, int32_t limit) const {
  int32_t n = 0;
  for (int32_t e = 0; e < 2 * EdgeCount && n < limit; ++e)
    if (TreeEdges[static_cast<size_t>(e)] == point) ++n;
  return n;
}

// ---- Raster routines ------------------------------------------------------------

namespace {

// The g-th of n steps from a to b, truncated.
inline int32_t Sample(int32_t g, int32_t a, int32_t b, int32_t n) {
  // The start is added before truncation, so for raster coordinates the result rounds down in both
  // directions: step 1 of 4 from 10 to 7 is 9.25 and gives 9. n must not be 0.
  return static_cast<int32_t>(static_cast<double>(g * (b - a)) / n + a);
}

}  // namespace

// Steps along the longer axis, so no row or column of that axis is skipped. The two end cells are
// not tested; equal or adjacent cells therefore see each other whatever they hold.
bool TCenterLineEngine::LineOfSight(int32_t R1, int32_t C1, int32_t R2, int32_t C2) const {
  const int32_t n = std::max(std::abs(C2 - C1), std::abs(R2 - R1));
  for (int32_t g = 1; g <= n - 1; ++g)
    if (Filled(Sample(g, R1, R2, n), Sample(g, C1, C2, n)) != 1) return false;
  return true;
}

// Tests only a ring of cells, eight mirrored ones per step, not the interior. For radius 3.1, i
// starts at 3, R2 is 10 and d is 6: the offsets (3,0), (3,1) and (3,2) are tested, then i drops to
// 2, below j = 3, and the loop ends.
bool TCenterLineEngine::CircleInside(int32_t Row, int32_t Col, double Radius) const {
  int32_t i = static_cast<int32_t>(RoundHalfEven(Radius));
  const int32_t R2 = static_cast<int32_t>(RoundHalfEven(Radius * Radius));
  int32_t j = 0;
  int32_t d = i * i - i;
  bool result = true;
  while (result && i >= j) {
    result = Filled(Row - i, Col + j) == 1 && Filled(Row - i, Col - j) == 1 && Filled(Row + i, Col + j) == 1 &&
             Filled(Row + i, Col - j) == 1 && Filled(Row - j, Col + i) == 1 && Filled(Row - j, Col - i) == 1 &&
             Filled(Row + j, Col + i) == 1 && Filled(Row + j, Col - i) == 1;
    ++j;
    if (R2 - (2 * j - 1) <= d) {
      --i;
      d -= 2 * i;
    }
  }
  return result;
}

// Radius 0.1 tests just the cell itself, so an empty cell and a filled one whose next ring fails
// both give 0.1. The loop ends because a ring that leaves the raster reads 0.
double TCenterLineEngine::ComputeInscribedRadius(int32_t Row, int32_t Col) const {
  double last = 0.1;
  for (int32_t k = 0;; ++k) {
    const double r = 0.1 + k;  // the same value as the fast method's
    if (!CircleInside(Row, Col, r)) break;
    last = r;
  }
  return last;
}

// Fast: the radius of a cell is computed once. All cells within Chebyshev
// distance k of a cell are read by the tests of the radii up to k + 0.1, so
// those tests hold below the Chebyshev distance to the nearest empty cell,
// and testing starts there. The tests run on a copy of FillRaster with a
// free border of two cells: a test that reaches past the raster reads an
// empty cell on an axis first (the first cell tested at each radius lies on
// an axis), fails there, and so reads at most one cell beyond the raster.
void TCenterLineEngine::PrepareRadii() {
  const int32_t stride = RasterWidth + 4, rows = RasterHeight + 4;
  const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(rows);
  FPaddedFill.assign(cells, 0);
  FChebyshev.assign(cells, 0);
  FRadiusCache.assign(static_cast<size_t>(RasterWidth) * static_cast<size_t>(RasterHeight), -1);
  // Only the box of the filled cells holds filled cells.
  TSkeletonBox box;
  FindSkeletonBox(FillRaster, RasterWidth, RasterHeight, box);
  // With no filled cell the distances stay 0, and each cell's radius comes out as 0.1.
  if (box.MinRow < 0) return;
  for (int32_t r = box.MinRow; r <= box.MaxRow; ++r)
    for (int32_t c = box.MinCol; c <= box.MaxCol; ++c)
      FPaddedFill[static_cast<size_t>((r + 2) * stride + c + 2)] = FillRaster[CellIndex(r, c)] == 1 ? 1 : 0;
  // Chebyshev distance to the nearest empty cell, in two passes over the
  // box: the row before (or after) first, then along the row.
  uint16_t* t = FChebyshev.data();
  const uint8_t* f = FPaddedFill.data();
  const int32_t c0 = box.MinCol + 2, c1 = box.MaxCol + 2;
  std::vector<uint16_t> m(static_cast<size_t>(stride), 0);
  // The downward pass knows only the neighbours above and to the left. In a filled block of 5 by 5
  // cells, the middle cell of the last row gets 3 here, and the upward pass lowers it to 1.
  for (int32_t r = box.MinRow + 2; r <= box.MaxRow + 2; ++r) {
    const uint16_t* up = t + (r - 1) * stride;
    uint16_t* row = t + r * stride;
    const uint8_t* fr = f + r * stride;
    for (int32_t c = c0; c <= c1; ++c)
      m[static_cast<size_t>(c)] = std::min(std::min(up[c - 1], up[c]), up[c + 1]);
    uint16_t left = row[c0 - 1];
    for (int32_t c = c0; c <= c1; ++c) {
      const uint16_t v = static_cast<uint16_t>(std::min(m[static_cast<size_t>(c)], left) + 1);
      left = fr[c] ? v : 0;
      row[c] = left;
    }
  }
  for (int32_t r = box.MaxRow + 2; r >= box.MinRow + 2; --r) {
    const uint16_t* down = t + (r + 1) * stride;
    uint16_t* row = t + r * stride;
    for (int32_t c = c0; c <= c1; ++c)
      m[static_cast<size_t>(c)] = std::min(std::min(down[c - 1], down[c]), down[c + 1]);
    uint16_t right = row[c1 + 1];
    for (int32_t c = c1; c >= c0; --c) {
      const uint16_t v = static_cast<uint16_t>(std::min(m[static_cast<size_t>(c)], right) + 1);
      // Empty cells hold 0 from the first pass and the minimum keeps them there, so the fill is
      // not read again.
      right = std::min(row[c], v);
      row[c] = right;
    }
  }
}

// Must follow CircleInside step for step, or the two methods would differ. The cell must lie in
// the raster. Joining with & reads all eight cells even after an empty one, which is why the
// border has to cover each of those reads.
bool TCenterLineEngine::CircleInsidePadded(int32_t Row, int32_t Col, int32_t k) const {
  const int32_t stride = RasterWidth + 4;
  const uint8_t* f = FPaddedFill.data() + (Row + 2) * stride + Col + 2;
  const double Radius = 0.1 + k;
  int32_t i = static_cast<int32_t>(RoundHalfEven(Radius));
  const int32_t R2 = static_cast<int32_t>(RoundHalfEven(Radius * Radius));
  int32_t j = 0;
  int32_t d = i * i - i;
  while (i >= j) {
    const int32_t is = i * stride, js = j * stride;
    if (!(f[-is + j] & f[-is - j] & f[is + j] & f[is - j] & f[-js + i] & f[-js - i] & f[js + i] & f[js - i]))
      return false;
    ++j;
    if (R2 - (2 * j - 1) <= d) {
      --i;
      d -= 2 * i;
    }
  }
  return true;
}

double TCenterLineEngine::InscribedRadius(int32_t Row, int32_t Col) {
  // Cells outside the raster have no cache entry and take the direct route.
  if (FMethod == TCenterLineMethod::Plain || !InRaster(Row, Col)) return ComputeInscribedRadius(Row, Col);
  if (FRadiusCache.size() != static_cast<size_t>(RasterWidth) * static_cast<size_t>(RasterHeight)) PrepareRadii();
  // The cache holds k of the radius 0.1 + k (-1: not known yet); 0.1 + k is
  // formed as the plain method forms it.
  int16_t& cached = FRadiusCache[CellIndex(Row, Col)];
  if (cached < 0) {
    const int32_t t = FChebyshev[static_cast<size_t>((Row + 2) * (RasterWidth + 4) + Col + 2)];
    // At distance t the rings up to t - 1 are known to hold, so the first one tested is t. The
    // centre of a filled 5 by 5 block has t = 3: k starts at 2, ring 3 meets empty cells, and the
    // radius is 2.1. Testing may go on past t, since the nearest empty cell can be a corner the
    // ring misses.
    int32_t k = t > 0 ? t - 1 : 0;
    if (t > 0)
      while (CircleInsidePadded(Row, Col, k + 1)) ++k;
    cached = static_cast<int16_t>(k);
  }
  return 0.1 + cached;
}

// Finds the narrowest place on the way. Both end cells count, unlike in LineOfSight, and equal
// ends give 0, which also keeps Sample from dividing by 0.
double TCenterLineEngine::MinRadiusAlong(int32_t R1, int32_t C1, int32_t R2, int32_t C2) {
  const int32_t n = std::max(std::abs(C2 - C1), std::abs(R2 - R1));
  if (n == 0) return 0;
  double m = 0;
  for (int32_t g = 0; g <= n; ++g) {
    const double r = InscribedRadius(Sample(g, R1, R2, n), Sample(g, C1, C2, n));
    if (g == 0 || r < m) m = r;
  }
  return m;
}

double TCenterLineEngine::RadToDeg(double x) { return x * 180 / std::numbers::pi; }

// Angle at V between the arms to A and B, in degrees: 180 means straight on, 0 means doubling
// back. An arm without length also gives 0, before it could cause a division by 0.
double TCenterLineEngine::VertexAngle(int32_t AR, int32_t AC, int32_t VR, int32_t VC, int32_t BR, int32_t BC) {
  if ((AR == VR && AC == VC) || (BR == VR && BC == VC)) return 0;
  const double ar = AR - VR, ac = AC - VC, br = BR - VR, bc = BC - VC;
  const double c = (ar * br + ac * bc) / (std::sqrt(ar * ar + ac * ac) * std::sqrt(br * br + bc * bc));
  // Angles within about 2.6 degrees of 0 or 180 snap to those values, which also keeps rounding
  // from pushing the argument of acos out of its range.
  if (c > 0.999) return 0;
  if (c < -0.999) return 180;
  return RadToDeg(std::acos(c));
}

// ---- Graph routines -------------------------------------------------------------

bool TCenterLineEngine::PathWithin(int32_t From, int32_t To, int32_t Prev, double MaxLength, double Length) const {
  // Length is the way already walked. A first call passes 0, and Prev is then ignored; in the
  // recursion it bars the step straight back.
  const bool honourPrev = Length != 0;
  auto touches = [&](int32_t e, int32_t p) {
    return TreeEdges[2 * static_cast<size_t>(e)] == p || TreeEdges[2 * static_cast<size_t>(e) + 1] == p;
  };
  auto edgeLength = [&](int32_t e) {
    const int32_t a = TreeEdges[2 * static_cast<size_t>(e)], b = TreeEdges[2 * static_cast<size_t>(e) + 1];
    return std::sqrt(static_cast<double>(SquaredDistance(PointRow(a), PointCol(a), PointRow(b), PointCol(b))));
  };
  for (int32_t e = 0; e < EdgeCount; ++e) {
    const int32_t a = TreeEdges[2 * static_cast<size_t>(e)], b = TreeEdges[2 * static_cast<size_t>(e) + 1];
    // A direct edge decides at once, even with false, because no detour between the same two
    // points can be shorter.
    if (((a == From && b == To) || (a == To && b == From)) && !(honourPrev && touches(e, Prev)))
      return Length + edgeLength(e) < MaxLength;
  }
  for (int32_t e = 0; e < EdgeCount; ++e) {
    if (!touches(e, From) || (honourPrev && touches(e, Prev))) continue;
    const double m = Length + edgeLength(e);
    // The limit is strict and also ends the recursion: points are whole cells, so an edge between
    // distinct points adds at least 1. With edges of 3 and 4 in a row, the far point is within 8
    // but not within 7.
    if (m < MaxLength) {
      const int32_t a = TreeEdges[2 * static_cast<size_t>(e)], b = TreeEdges[2 * static_cast<size_t>(e) + 1];
      const int32_t other = a == From ? b : a;
      if (PathWithin(other, To, From, MaxLength, m)) return true;
    }
  }
  return false;
}

bool TCenterLineEngine::IsLineEnd(const std::vector<uint16_t>& pairs, int32_t n, int32_t point) {
  bool seen = false;
  for (int32_t k = 0; k < 2 * n; ++k) {
    if (pairs[static_cast<size_t>(k)] != point) continue;
    if (seen) return false;
    seen = true;
  }
  // A point that occurs in no pair also counts as an end.
  return true;
}

int32_t TCenterLineEngine::LineLengthSquared(int32_t line) const {
  const int32_t a = Lines[2 * static_cast<size_t>(line)], b = Lines[2 * static_cast<size_t>(line) + 1];
  return SquaredDistance(PointRow(a), PointCol(a), PointRow(b), PointCol(b));
}

int32_t TCenterLineEngine::LineLength(int32_t line) const {
  // Truncated, not rounded: a line over 3 rows and 3 columns has length 4.
  return static_cast<int32_t>(std::sqrt(static_cast<double>(LineLengthSquared(line))));
}

int32_t TCenterLineEngine::LinePointTotal(int32_t line) const {
  int32_t n = 0;
  for (int32_t k = 0; k < LinePointCount; ++k)
    if (LinePoints[2 * static_cast<size_t>(k)] == line) ++n;
  return n;
}

int32_t TCenterLineEngine::NextAlongLines(int32_t Prev, int32_t Point) const {
  // Getting Point itself back tells the caller that the walk ends here.
  if (IsLineEnd(Lines, LineCount, Point)) return Point;
  if (LineCount == 0) return 0;
  int32_t best = 0;
  double bestAngle = 0;
  for (int32_t l = 0; l < LineCount; ++l) {
    const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
    int32_t x;
    if (s == Point && e != Prev)
      x = e;
    else if (e == Point && s != Prev)
      x = s;
    else
      continue;
    const double a = VertexAngle(PointRow(Prev), PointCol(Prev), PointRow(Point), PointCol(Point), PointRow(x),
                                 PointCol(x));
    // The straightest continuation wins, and on equal angles the earlier line. If no angle is
    // above 0, the result is 0, the same value as point index 0.
    if (a > bestAngle) {
      bestAngle = a;
      best = x;
    }
  }
  return best;
}

}  // namespace zelk
