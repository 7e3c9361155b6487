#pragma once
// The route optimizer's ordering engine: it re-orders the paths of the
// selected shapes so that a cutter working through them in creation order
// travels as little as possible with the tool lifted, picks start nodes and
// directions, keeps colours together, cuts inner contours first, follows a
// search line drawn over the preview or takes a hand-made order.
//
// One tie rule decides every choice: among candidate entry points the one of
// the smallest cost wins, and on equal costs the first in scan order (item,
// path, node, the start node of an open path before its end node). The
// nearest searches run on a k-d tree of the entry points; LiteralScans switches
// to the plain scan over every free item, which gives the same order and is
// kept to check the tree against.
//
// All coordinates are millimetres of the shape model, Y upwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

// The dialog's options, as item indices of its lists.
struct TRouteOptions {
  int32_t FOrigin = 0;                // 0 left-bottom, 1 left-top, 2 right-top, 3 right-bottom
  int32_t FBestDirection = 0;         // 0 horizontal, 1 vertical, 2 nearest, 3 nearest to search path, 4 manual
  int32_t FSequenceCB = 0;            // 0 none, 1 by colour, 2 inside-outside, 3 parent-child, 4 child-parent
  int32_t FProcessUnit = 0;           // 0 each path, 1 selected groups
  int32_t FChangeFirstPoint = 0;      // 0 no, 1 nearest, 2..5 box corners
  int32_t FChangeCurveDirection = 0;  // 0 no, 1 CW+CCW, 2 CCW+CW, 3 CW+CW, 4 CCW+CCW
  bool FUseCenter = false;
  bool FAllowReverse = false;
  bool FReverse = false;
  bool FLeaveOriginal = true;
  bool FBlockEnable = false;
  int32_t FBlockOrientaionCB = 1;  // 0 horizontal, 1 vertical
  double FBlockHeight = 500;
};

inline constexpr int32_t kRouteBestHorizontal = 0;
inline constexpr int32_t kRouteBestVertical = 1;
inline constexpr int32_t kRouteBestNearest = 2;
inline constexpr int32_t kRouteBestSearchPath = 3;
inline constexpr int32_t kRouteBestManual = 4;

class TRouteEngine {
 public:
  TRouteEngine();
  ~TRouteEngine();
  TRouteEngine(const TRouteEngine&) = delete;
  TRouteEngine& operator=(const TRouteEngine&) = delete;

  // The selection as collected; the engine never changes it.
  TZelkShapes SourceShapes;
  // The work items, rebuilt from SourceShapes before every run.
  TZelkShapes RouteItems;
  // The output order: a permutation of 0 .. item count - 1.
  std::vector<int32_t> RouteOrder;
  // The lines drawn over the preview, one line shape each, in drawing order.
  TZelkShapes SearchPath;
  // The hand-made order: the taken items in ManualList[0 .. ManualCount],
  // ItemFree false for them.
  std::vector<int32_t> ManualList;
  int32_t ManualCount = -1;
  std::vector<bool> ItemFree;

  TRouteOptions Options;
  // Told the percentage (0 .. 100) once per placed item; the dialog moves
  // its progress bar and lets the window system breathe.
  std::function<void(int32_t)> OnProgress;
  // Plain scans over every free item instead of the tree.
  bool LiteralScans = false;

  // Items by the process unit (0: one per path, 1: one per shape); the
  // order is reset to 0 .. N - 1 when the count changes.
  void RebuildRouteItems(int32_t ProcessUnit);
  // Sizes the hand-made order to the item count and empties it.
  void EraseManualOrder();
  void TakeManualSnapshot();
  // Restores the snapshot when its lists are as long as the current ones.
  bool RestoreManualSnapshot();

  // Start nodes of closed paths at the corner of their box chosen by
  // FChangeFirstPoint 2 .. 5.
  void SetFirstNodeToCorner();
  // Computes RouteOrder from RouteItems and the options; may rotate and
  // reverse item paths.
  void OptimizeRouteOrder();
  // The free item nearest to (X, Y) under the filters (-1: none), or -1;
  // rotates or reverses the winning path.
  int32_t FindNearestRouteItem(int32_t ColourFilter, int32_t LevelFilter, double X, double Y);
  // Places the nearest free child of Parent and, depth first, its
  // descendants; false when there is none.
  bool PlaceChildRouteItems(int32_t Parent, double X, double Y);
  // Sets closed path directions by FChangeCurveDirection (outer and inner by
  // the parity of their parents).
  void ChangeRouteDirections();
  // Travel with the tool lifted from the start corner through the order.
  double RouteCarriageUpLength();
  // One step of the hand-made order at a preview point; PrKoeff is the
  // preview's pixels per millimetre. True when something was taken.
  bool TakeManualRouteItem(double X, double Y, double PrKoeff);

  // The start corner of the items' box chosen by FOrigin.
  TNodeSimple StartPoint() const;
  // The colour key of an item: its fill, else its outline, else 0.
  int32_t ColourKeyOf(int32_t Item) const;

 private:
  struct Candidate;
  class Pool;
  struct RunState;

  void PrepareRun();
  void ComputeNesting();
  void ComputeSearchPositions();
  void BuildPools();
  void PlaceItem(int32_t Item);
  int32_t FindLiteral(int32_t ColourFilter, int32_t LevelFilter, double X, double Y);
  int32_t FindIndexed(int32_t ColourFilter, int32_t LevelFilter, double X, double Y);
  void ApplyWinner(int32_t Item, int32_t Path, int32_t Node, bool Reversed);
  void AppendCandidates(int32_t Item, std::vector<Candidate>& out) const;
  bool UsesSearchRule() const;
  double Cost(double x, double y, double ex, double ey, double& dx, double& dy) const;
  TNodeSimple ExitPoint(int32_t Item);
  TNodeSimple BoxCentre(int32_t Item) const;
  void BlockOutput();
  void Progress(int32_t Placed, int32_t N);

  std::unique_ptr<RunState> run_;

  struct Snapshot {
    std::vector<int32_t> RouteOrder;
    std::vector<int32_t> ManualList;
    std::vector<bool> ItemFree;
    int32_t ManualCount = -1;
    bool Taken = false;
  } snapshot_;
};

}  // namespace zelk
