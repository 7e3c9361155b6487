#pragma once
// The nesting engine's own routines and records, shared by its units
// (loading, preparation, placement, search, output) and their tests. The
// dialog and the launcher use Nesting2014Unit.h alone.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/nesting/Nesting2014Unit.h"

namespace zelk {

// --- The state ---

// n fresh shape records.
void AllocNestShapes(TNestState& S, int32_t n);
// Zeroes shape i's placement except EnableToPlace.
void ClearNestPlacement(TNestState& S, int32_t i);
void CopyNestSubPaths(TNestState& S, int32_t i, int32_t count, const std::vector<TNestSbpOneRec>& source);
// 2 ("Middle (text)") for a shape of many similar boxes, else 1 ("High").
int32_t ClassifyNestShape(const TNestState& S, int32_t i);

// Sets the progress position truncate(fraction x 100) (above 99 shown as 100)
// and, when it changed, processes pending window messages. Always true.
bool ShowNestProgress(TNestState& S, double fraction);
// The progress position back to 0.
void ResetNestProgress(TNestState& S);
bool NestStopRequested(const TNestState& S);
// The zero-distance option is on (for the state's parameters, or for p).
bool NestZeroDistance(const TNestState& S);
bool NestZeroDistanceOf(const TLumraParameters& p);
// The distance every two parts keep (mm): the distance entered when the
// zero-distance option is on, else the whole millimetres the dialog shows.
double NestKeptDistance(const TLumraParameters& p);
// The sheets gone.
void ResetNestSheets(TNestState& S);

// --- Preparation before each run ---

// Flattens every sub-path of shape i into absolute nodes; false after
// Stop.
bool BuildNestNodes(TNestState& S, int32_t i, int32_t maxDepth, double tolerance);
// The start point, the subdivision points when the cubic is curved, the end.
TBezierNodeArr FlattenCubicSegment(const TBezierNode& P0, const TBezierNode& P1, const TBezierNode& P2,
                                   const TBezierNode& P3, double tolerance, int32_t maxDepth);
// Thins sub-path s of shape i: nodes within tolerance / 2 of a chord go.
void SimplifyNestNodes(TNestState& S, int32_t i, int32_t s, double tolerance);
// Adds the shape's net area to Original.Scale.
void NestShapeArea(TNestState& S, int32_t i);
// The zero-distance outline and its contour (empty when the option is off).
void BuildHighResSegments(TNestState& S, int32_t i);
void FindNestCheckPoints(TNestState& S, int32_t i);
// Pre-rotation and candidate angles.
void FindNestAngles(TNestState& S, int32_t i);
// Colour or layer groups.
void GroupNestShapes(TNestState& S);
// Every node and check point of shape i to integer cell offsets at angle.
void TurnNestNodes(TNestState& S, int32_t i, double angle);
// Bounds of the nodes at the current angle.
TNestRectInt NestNodeBounds(const TNestState& S, int32_t i);
// Direction of the integer vector in (-pi, pi]; a zero vector gives -pi/2.
double NestVectorAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The point turned by angle about the origin.
TNodeSimple TurnNestPoint(double angle, double x, double y);
// The candidates' test cells of shape i (after FindNestAngles); each
// candidate's Rect becomes the box of its cells.
void BuildNestCandidates(TNestState& S, int32_t i);
// How close to its outline a placed shape i marks cells: the distance the
// parts keep, the error of its nodes and of the roughest shape's, and with
// the zero-distance option the half cell by which its exact centre may lie
// off its cell's middle in each direction.
double NestMarkReach(const TNestState& S, const TLumraParameters& P, int32_t i);

// --- Placement and search ---

// The state one run changes: the sheets, every shape's placement and its
// placed zero-distance outline. The run works on one of these (the search's
// worker threads each on their own copy) and leaves its result in
// NestSheets and the shapes' Place. Shape geometry and candidates are read
// from the state's records, which a run does not change.
class TNestRun {
 public:
  // The state's parameter record and placements, no sheets.
  explicit TNestRun(const TNestState& state);

  const TNestState& S;
  TLumraParameters P;
  TBlock Sheets;
  std::vector<TNestPlacedShape> Place;
  std::vector<TNestPlacedShape> PlaceTemp;
  // Per shape, per sub-path. Copies of a run share these; a run replaces
  // a shared one with its own before it changes it.
  std::vector<std::shared_ptr<std::vector<TNestPlacedSbp>>> HighRes;

  // Appends a sheet: free, with its padding border occupied.
  void AddNestSheet();
  // Finds a position for shape i; raises objective when placed.
  bool NestPlaceShape(int32_t i, int32_t& objective);
  // Marks placed shape i on its sheet: dilated outline, filled inside,
  // holes filled unless shapes may go inside, bridges between sub-paths.
  void RasterNestShape(int32_t i, bool outline, bool fill, bool clearBridges);
  // 0 starts recording sheet changes; 1 copies Place to PlaceTemp; 2 puts
  // the sheets back as they were at 0; 3 copies PlaceTemp to Place (and
  // places the zero-distance outlines again).
  void NestSnapshot(int32_t mode);
  // The collision tests of shape i at candidate j with its centre on cell
  // (X, Y) of sheet s, each after the one before passed: true when free,
  // else the first occupied cell. TestNestCover tests every cell the shape
  // covers.
  bool TestNestCheckPoints(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const;
  bool TestNestNodes(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const;
  bool TestNestCover(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const;
  void PolishNestPlacement(int32_t i);
  void FinishNestPlacement(int32_t i);
  // Slides shape i by exact geometry: 0 down, 1 left, 2 right.
  void NestSlideShape(int32_t i, int32_t direction);
  // The zero-distance outline of shape i at Place's exact centre turned by
  // angle: mode 1 the outline, 2 the contour, 3 both.
  void PlaceHighResNodes(int32_t i, int32_t mode, double angle);
  // (sheet, row) where the scan of shape i starts.
  void FindLookAlikeStart(int32_t i, int32_t& sheet, int32_t& row) const;
  // The container's marking: its inside free, everything else occupied.
  void MarkNestContainer();
  // Marks cells (x, y0 .. y1) of sheet s occupied.
  void SetCells(int32_t s, int32_t x, int32_t y0, int32_t y1);

 private:
  // All four tests at one position.
  bool Free(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const;
  void OrWord(int32_t s, size_t index, uint64_t bits);
  void InvertSheet(int32_t s);

  struct JournalEntry {
    int32_t Sheet;
    int64_t Index;  // -1: the sheet was not allocated
    uint64_t Old;
  };
  bool journaling_ = false;
  std::vector<JournalEntry> journal_;
  int32_t savedCount_ = 0;
  std::vector<bool> savedEnable_;
};

// Largest first by the box at the second candidate angle (the only one for
// shapes with one); equal keys keep their order.
void SortNestOrderBySize(const TNestState& S, TOrder& order);
void FindLookAlikes(TNestState& S, const TOrder& order);
// Random swaps within chunk c of NestGenOrder.
void NestShuffleChunk(TNestState& S, int32_t c);
void ShuffleNestOrder(std::vector<TGenOneShape>& shapes);

}  // namespace zelk
