#pragma once
// The center-line engine: turns one closed glyph outline with its holes into
// center-line curves. The outline is filled into a 300 x 300 raster, thinned
// to a one-cell skeleton, spaced into points, joined into a graph, cleaned,
// merged into straight lines, refined at junctions and corners, resampled,
// fitted with lines and Bezier curves and written as paths of a curve.
//
// The work runs in eighteen stages, one call of RunCenterLineStage each, on
// the state below. The state lives in one engine object per run (one glyph at
// a time, one thread). Its fields are public: every stage reads and writes
// them, the caller reads the scale and origin to map the result back to
// millimetres, and tests look at the intermediate arrays.
//
// Raster coordinates: a cell is (Row, Col), Col from the model X and Row from
// the model Y (Row 0 is the lowest Y); its index is Row * RasterWidth + Col.
// A model value v (mm) maps to Trunc((Trunc(v * 10000) - origin) * GlyphScale)
// + 5; a raster coordinate r maps back to (r - 5) / GlyphScale / 10000 +
// origin / 10000. A read outside the raster reads 0.
//
// Two methods give identical results: Plain works each stage out cell by
// cell and pair by pair (the reference and the baseline of the benchmark);
// Fast caches inscribed radii, thins 64 cells at a time and only near the
// cells that changed, spaces only the set cells, keeps each unjoined point's
// nearest joined point and finds line pairs through their shared ends.
//
// A run, as the center-line procedure makes it for one outer path and its
// holes (the input is a copy: stage 0 rewrites its flattening points):
//
//   TCenterLineEngine engine;          // Fast
//   engine.GlyphCurve = &input;        // flattened, with path boxes
//   engine.CenterCurve = &center;      // empty
//   engine.ResetCenterLine();
//   for (uint32_t stage = 0; stage <= 17; ++stage)
//     if (engine.RunCenterLineStage(stage) == -1) break;  // no center line
//
// The paths of center then hold cubic segments in raster coordinates (X a
// column, Y a row), to be mapped back with GlyphScale and GlyphOrigin.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkOneCurve;

// A point of a fitted piece: x a column, y a row.
struct BezierPoint {
  double x = 0;
  double y = 0;
};

// One fitted piece of a center line, from point p1 to point p2.
struct Polynomial {
  int32_t p1 = 0;
  int32_t p2 = 0;
  BezierPoint cp1;
  BezierPoint cp2;
  int8_t PolyOrder = 1;  // 1 straight line, 2 quadratic, 3 cubic
  double err_all = 0;    // sum of the squared distances of the fitted points
  double err_max = 0;    // largest squared distance
};

// Where a line goes when the lines are compacted (corner stage).
struct trinfo {
  uint16_t fromn = 0;
  uint16_t ton = 0;
  uint16_t ton_new = 0;
};

// One output segment before it is chained into a path (raster coordinates).
struct TSeg {
  int32_t Type_ = 0;
  int32_t x1 = 0, y1 = 0;
  int32_t cpx1 = 0, cpy1 = 0;
  int32_t cpx2 = 0, cpy2 = 0;
  int32_t x2 = 0, y2 = 0;
  bool enable = false;
};

// Box of the filled cells; -1 where no cell is filled.
struct TSkeletonBox {
  int32_t MaxRow = -1;
  int32_t MaxCol = -1;
  int32_t MinRow = -1;
  int32_t MinCol = -1;
};

struct TGlyphOrigin {
  int32_t X = 0;
  int32_t Y = 0;
};

enum class TCenterLineMethod { Plain, Fast };

// A candidate of the graph stages' short lists: squared distance and point.
struct TCandidate {
  int32_t dist = 0;
  int32_t point = 0;
  friend bool operator==(const TCandidate&, const TCandidate&) = default;
};

// Keeps at most seven candidates. A new one that finds the list full is
// pushed through it: wherever it is nearer than the stored one the two
// change places, and what comes out at the end is dropped. The list so keeps
// the seven nearest, in an order that decides ties later.
void PushCandidate(std::vector<TCandidate>& list, TCandidate c);

class TCenterLineEngine {
 public:
  explicit TCenterLineEngine(TCenterLineMethod method = TCenterLineMethod::Fast);

  // Empties every array and count, sets the tuning constants and the nominal
  // raster size 300 x 300; GlyphCurve and CenterCurve stay.
  void ResetCenterLine();
  // Runs one stage: 1 to go on, -1 to stop the run. Stages above 17 do
  // nothing and give 1.
  int32_t RunCenterLineStage(uint32_t stage);
  // The progress texts of the pass loops. They reach no user; LogSink, when
  // set, sees them (tests).
  void EngineLog(const std::string& text);
  std::function<void(const std::string&)> LogSink;

  TCenterLineMethod Method() const { return FMethod; }

  // --- Engine state ---

  // The input outline: one outer path followed by its holes, flattened.
  // Stage 0 writes its flattening points as integer offsets in units of
  // 1e-4 mm from the glyph's lower left corner. Not owned.
  TZelkOneCurve* GlyphCurve = nullptr;
  // The output: stage 17 appends one path per center line. Not owned.
  TZelkOneCurve* CenterCurve = nullptr;

  int32_t DefaultRasterWidth = 300;
  int32_t DefaultRasterHeight = 300;
  int32_t RasterWidth = 0;
  int32_t RasterHeight = 0;
  double GlyphScale = 0;  // raster cells per 1e-4 mm
  TGlyphOrigin GlyphOrigin;
  std::vector<uint8_t> FillRaster;      // 1 inside the glyph
  std::vector<uint8_t> SkeletonRaster;  // cell codes; one code per point from stage 15
  TSkeletonBox SkeletonBox;
  std::vector<uint16_t> SkeletonPoints;  // (Row, Col) pairs
  int32_t PointCount = 0;
  std::vector<uint16_t> TreeEdges;  // pairs of point indices
  int32_t EdgeCount = 0;
  std::vector<uint16_t> Lines;  // (start point, end point) pairs
  uint16_t LineCount = 0;
  std::vector<uint16_t> LinePoints;  // (line, point) pairs
  uint16_t LinePointCount = 0;
  std::vector<uint16_t> LoosePoints;  // (Row, Col) pairs
  uint16_t LoosePointCount = 0;
  std::vector<Polynomial> Polynomials;
  uint16_t PolynomialCount = 0;

  double LineFitMeanLimit = 0.65;
  double LineFitMaxLimit = 2.0;
  double JunctionWeight = 1.6;
  double DoubleJunctionWeight = 1.8;
  double ReductionLimit1 = 3.0;
  double ReductionLimit2 = 9.0;

  static constexpr int32_t StraightMergeAngle = 175;
  static constexpr int32_t CornerWalkLimit = 6;
  static constexpr double LongLineFactor = 2.0;
  static constexpr int32_t CornerAngleLimit = 110;

  // --- Stages ---

  bool RasterizeGlyph();                                         // 0
  static void FindSkeletonBox(const std::vector<uint8_t>& raster, int32_t width, int32_t height,
                              TSkeletonBox& box);               // 1
  void ThinGlyph();                                              // 2
  void ThinRuns();                                               // 3
  void SpacePoints();                                            // 4
  int32_t BuildPointTree();                                      // 5, 9
  void LinkLooseEnds();                                          // 6, 10
  void PruneSpurs();                                             // 7
  void MergeJunctions();                                         // 8
  void MergeLines();                                             // 11
  int32_t RefineJunctions();                                     // 12, first; the junctions moved
  void SnapShortEnds();                                          // 12, second
  void RefineLines();                                            // 13
  void AdjustPoints();                                           // 14
  void ExtendLineEnds();                                         // 14, last
  void ResampleLines();                                          // 15
  void ReducePolynomials();                                      // 16
  void OutputCenterLines();                                      // 17
  // How far a cell lies beside the middle of its stroke: half a cell
  // across an even-width stroke, else nothing (X a column, Y a row).
  TNodeSimple StrokeMiddleOffset(int32_t Row, int32_t Col) const;

  // Fits one piece (PolyOrder asked for in piece: 1, 2 or 3) to the first n
  // points of S: fills p1, p2, the control points, PolyOrder and the errors.
  // False when the points give no solution.
  bool FitPolynomial(const std::vector<int32_t>& S, int32_t n, Polynomial& piece) const;

  // The leaf test of stage 2 on a 0/1 raster of this engine's size.
  bool MatchLeafTemplate(const std::vector<uint8_t>& raster, int32_t Row, int32_t Col) const;

  // --- Raster and graph routines ---

  static int32_t SquaredDistance(int32_t R1, int32_t C1, int32_t R2, int32_t C2) {
    return (R1 - R2) * (R1 - R2) + (C1 - C2) * (C1 - C2);
  }
  bool LineOfSight(int32_t R1, int32_t C1, int32_t R2, int32_t C2) const;
  bool CircleInside(int32_t Row, int32_t Col, double Radius) const;
  double InscribedRadius(int32_t Row, int32_t Col);
  double MinRadiusAlong(int32_t R1, int32_t C1, int32_t R2, int32_t C2);
  static double RadToDeg(double x);
  static double VertexAngle(int32_t AR, int32_t AC, int32_t VR, int32_t VC, int32_t BR, int32_t BC);
  bool PathWithin(int32_t From, int32_t To, int32_t Prev, double MaxLength, double Length) const;
  // Whether an edge from From to To would close a loop round an empty
  // cell with the shortest way along the edges between them (true when
  // there is no such way: the edge closes no loop).
  bool LoopHoldsHole(int32_t From, int32_t To) const;
  static bool IsLineEnd(const std::vector<uint16_t>& pairs, int32_t n, int32_t point);
  int32_t LineLengthSquared(int32_t line) const;
  int32_t LinePointTotal(int32_t line) const;
  int32_t NextAlongLines(int32_t Prev, int32_t Point) const;
  int32_t LineLength(int32_t line) const;
  // Whether (Row, Col) lies strictly between the ends of the segment on its
  // dominant axis (rows when the rows differ more).
  static bool WithinSegmentSpan(int32_t R1, int32_t C1, int32_t R2, int32_t C2, double Row, double Col);
  // Moves (Row, Col) onto the nearer end when it lies beyond the segment on
  // its dominant axis; the truncated squared distance moved, 0 when it stays.
  static int32_t ClampToSegmentSpan(double& Row, double& Col, int32_t R1, int32_t C1, int32_t R2, int32_t C2);

  // Point helpers.
  int32_t PointRow(int32_t k) const { return SkeletonPoints[2 * static_cast<size_t>(k)]; }
  int32_t PointCol(int32_t k) const { return SkeletonPoints[2 * static_cast<size_t>(k) + 1]; }
  // Code of a raster cell, 0 outside the raster.
  uint8_t CellCode(int32_t Row, int32_t Col) const;
  uint8_t PointCode(int32_t k) const { return CellCode(PointRow(k), PointCol(k)); }
  void SetCellCode(int32_t Row, int32_t Col, uint8_t code);
  // FillRaster value, 0 outside the raster.
  uint8_t Filled(int32_t Row, int32_t Col) const;
  bool InRaster(int32_t Row, int32_t Col) const {
    return Row >= 0 && Col >= 0 && Row < RasterHeight && Col < RasterWidth;
  }
  size_t CellIndex(int32_t Row, int32_t Col) const {
    return static_cast<size_t>(Row) * static_cast<size_t>(RasterWidth) + static_cast<size_t>(Col);
  }
  // SkeletonBox within the raster (Min above Max when nothing is left).
  TSkeletonBox ScanBox() const;
  // Number of edge ends at a point, counting stops at limit.
  int32_t PointDegree(int32_t point, int32_t limit = 0x7fffffff) const;

 private:
  double ComputeInscribedRadius(int32_t Row, int32_t Col) const;
  void PrepareRadii();
  bool CircleInsidePadded(int32_t Row, int32_t Col, int32_t k) const;
  void ThinGlyphPlain(std::vector<uint8_t>& A, std::vector<uint8_t>& B);
  void ThinGlyphFast(std::vector<uint8_t>& A, std::vector<uint8_t>& B);
  bool Peelable(const std::vector<uint8_t>& A, int32_t Row, int32_t Col) const;
  void SpacePointsPlain();
  void SpacePointsFast();
  int32_t RingSum(int32_t Row, int32_t Col) const;
  void ClearRing(int32_t Row, int32_t Col);
  void JoinPoint(int32_t k);
  void AppendEdge(int32_t a, int32_t b);
  void BuildPointTreePasses();
  void BuildPointTreePassesFast();
  // The end of a tree pass whose nearest pair (From unjoined, To joined, in
  // sight, at squared distance best) is not close: the best scored pair
  // among the pair's neighbours joins.
  void ChooseAmongNeighbours(int32_t From, int32_t To, int32_t best);
  void MergeLinesPlain();
  void MergeLinesFast();
  // Mean and largest distance of the carried points of two lines from the
  // chord of their merge (case: which ends are shared).
  void LinePairFit(int32_t a, int32_t b, int32_t shareCase, const std::vector<int32_t>* entriesA,
                   const std::vector<int32_t>* entriesB, double& mean, double& mx) const;
  void MergeLinePair(int32_t a, int32_t b, int32_t shareCase);
  bool RefineThreeWayJunction(int32_t J);
  void RefineCrossing(int32_t J, int32_t degree);
  void SplitCrossing(int32_t J, int32_t lineI, int32_t lineJ, int32_t Ai, int32_t Aj, int32_t row, int32_t col);
  // New coordinates for a point; withCode: its raster code moves with it.
  void MovePoint(int32_t p, int32_t row, int32_t col, bool withCode);

  TCenterLineMethod FMethod;
  // Fast radii: per cell, negative until computed (FillRaster does not
  // change after stage 0), FillRaster with a free border of two cells, and
  // the Chebyshev distance of each of its cells to the nearest empty one.
  std::vector<int16_t> FRadiusCache;
  std::vector<uint8_t> FPaddedFill;
  std::vector<uint16_t> FChebyshev;
};

}  // namespace zelk
