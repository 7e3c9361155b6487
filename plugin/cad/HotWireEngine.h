#pragma once
// The path model of tool 51, "Hotwire cutting" (also CAD operation 23). A hot
// wire never leaves the foam, so each contour must be reached from the one
// before along the wire's own track: the user picks two paths at a time and
// they are merged into one closed path joined by a double bridge, a line
// from a node of the first to a node of the second and the same line back.
// Merging again chains outlines, holes, further parts, the corner points
// 1 mm outside the block and the block's edges (helpers) into one cut.

#include <array>
#include <cstdint>
#include <memory>

#include "plugin/core/ShapesClass.h"

namespace zelk {

// A path picked in the editor: the shape, the path, the node (the segment
// it starts), the point clicked (mm) and 5 preview pixels in millimetres at
// the time of the click.
struct THotWirePick {
  bool Picked = false;
  int32_t ShapeIndex = 0;
  int32_t PathIndex = 0;
  int32_t NodeIndex = 0;
  double X = 0;
  double Y = 0;
  double SnapDistance = 0;
};

// Manual: both nodes picked by the user. Semiautomatic: the source is a
// chain that every picked target joins at its nearest place.
enum class THotWireMode { Manual, Semiautomatic };

class THotWireModel {
 public:
  THotWireModel();

  // The paths as they stand; every merge builds a new set.
  std::unique_ptr<TZelkShapes> Working;
  // The prepared set that Reset goes back to.
  std::unique_ptr<TZelkShapes> Pristine;
  // The box of the prepared selection, without the corner points.
  TRectDbl Box = EmptyRectDbl();
  THotWirePick Source, Target;
  THotWireMode Mode = THotWireMode::Manual;

  // Orients and approximates the working set (the selection as read, every
  // path closed), notes its box, adds the four corner points (each a shape
  // of one closed path of two zero-length segments) and keeps a copy as
  // the prepared set.
  void PrepareHotWireShapes();
  // Adds the helper rectangle Tag (0 left, 1 top, 2 right, 3 bottom): 1 mm
  // outside that side of the box and 0.001 mm thick.
  void AddHotWireHelper(int32_t Tag);
  // Merges the target path into the source path by a double bridge (both
  // must be picked). Without UseShapeNodesOnly a node is inserted where a
  // pick lies farther than the source's snap distance from its node (in
  // Semiautomatic mode the source point is the source path's point nearest
  // to the target point first).
  void MergeHotWirePaths(bool UseShapeNodesOnly);

  // The undo ring of the last three merges.
  void SaveUndo();
  // Back to the set before the last saved merge; false (nothing changed)
  // when there is none. Drops both picks.
  bool Undo();
  int32_t UndoCount() const { return undoCount_; }
  // Back to the prepared set; drops the picks and empties the undo ring.
  void Reset();

  // The shape lies wholly left or right of the box: output leaves it out.
  bool OutsideBox(const TZelkOneShape& Shape) const;
  // Paths of all shapes of the working set.
  int32_t PathCount() const;

 private:
  std::array<std::unique_ptr<TZelkShapes>, 3> undo_;
  int32_t undoCount_ = 0;
  int32_t undoPosition_ = 0;
};

// Writes the working set as one undo step "FoamCutter": every shape that
// meets the box horizontally as a new curve on the active layer, no fill,
// a blue hairline of 0.001 mm, all of them placed with their box's lower
// left corner 1.2 of their width right of the selection's left edge, on
// its bottom edge. The selection stays. A host failure takes the step back
// and passes on.
void WriteHotWirePaths(THotWireModel& Model);

}  // namespace zelk
