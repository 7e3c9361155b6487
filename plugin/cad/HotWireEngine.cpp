// The hot wire's paths: preparation, helpers, the double-bridge merge, the
// undo ring and the output.

#include "plugin/cad/HotWireEngine.h"

#include <cmath>
#include <utility>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"

namespace zelk {

namespace {

// Chains closed paths into one cut by building a new working set for every merge. Preparation
// orients the paths, notes the box and adds the corner points; helpers and the output test then
// refer to that box, which merging does not update. Picks are plain indexes into the working set,
// so whatever replaces the set has to drop or re-aim them. Merging records nothing for undo: the
// caller saves the set first. Output draws the set in the document and skips shapes beside the
// box.
TZelkOneSegment Line(const TNodeSimple& a, const TNodeSimple& b) {
  TZelkOneSegment s;
  s.MakeLine(a.X, a.Y, b.X, b.Y);
  return s;
}

double Distance(const TNodeSimple& a, double x, double y) { return PointDistance(a.X, a.Y, x, y, false); }

// Inserts a node into the path where it passes nearest to (x, y) unless
// the node that starts segment node lies within delta of the point; the
// node to bridge from.
int32_t NodeNear(TZelkOnePath& path, int32_t node, double x, double y, double delta) {
  if (Distance(path.GetSegment(node).StartNode(), x, y) <= delta) return node;
  double rx = 0, ry = 0;
  int32_t index = 0;
  path.AddPoint(x, y, rx, ry, index);
  // The count is read after the insertion. An index equal to it wraps to the start of the closed
  // path: 5 in a path that now has 5 segments gives 0.
  return index % path.SegmentCount();
}

}  // namespace

THotWireModel::THotWireModel() : Working(std::make_unique<TZelkShapes>()), Pristine(std::make_unique<TZelkShapes>()) {
  for (auto& entry : undo_) entry = std::make_unique<TZelkShapes>();
}

void THotWireModel::PrepareHotWireShapes() {
  Working->FixDirections();
  Working->ApproximateShapes(4, true);
  // Taken before the corner points are added, because they must lie outside it: a box from X 0 to
  // 100 gets points at -1 and 101, which OutsideBox rejects until a merge ties them to something
  // inside.
  Box = Working->BoundBox();
  const TNodeSimple corners[] = {{Box.Left - 1, Box.Bottom - 1},
                                 {Box.Left - 1, Box.Top + 1},
                                 {Box.Right + 1, Box.Top + 1},
                                 {Box.Right + 1, Box.Bottom - 1}};
  for (const TNodeSimple& c : corners) {
    Working->AddShapeLine(c.X, c.Y, c.X, c.Y, true);
    TZelkOnePath& point = Working->GetShape(Working->ShapeCount() - 1).Curve().GetPath(0);
    point.AddSegment(Line(c, c));
  }
  Working->ApproximateShapes(4, true);
  Pristine = Working->GetCopy();
}

// The box is not widened by a helper. With a box of 0 to 100 in X and 0 to 50 in Y, Tag 0 spans X
// -1 to -1.001 and Y 0 to 50. A Tag outside 0 to 3 adds nothing.
void THotWireModel::AddHotWireHelper(int32_t Tag) {
  const TRectDbl& b = Box;
  TZelkOneShape helper;
  switch (Tag) {
    case 0: helper.Curve().AddPathRectangle(b.Left - 1, b.Bottom, b.Left - 1.001, b.Top); break;
    case 1: helper.Curve().AddPathRectangle(b.Left, b.Top + 1, b.Right, b.Top + 1.001); break;
    case 2: helper.Curve().AddPathRectangle(b.Right + 1, b.Top, b.Right + 1.001, b.Bottom); break;
    case 3: helper.Curve().AddPathRectangle(b.Right, b.Bottom - 1, b.Left, b.Bottom - 1.001); break;
    default: return;
  }
  helper.ApproximateShape(4);
  Working->AddShape(helper, true);
}

// The picks must name two different paths; if they were the same, the loop that rebuilds the
// source shape would skip the merged path. Both paths are copied first, so the nodes inserted
// below and the early return for an empty path leave the working set untouched.
void THotWireModel::MergeHotWirePaths(bool UseShapeNodesOnly) {
  const int32_t s = Source.ShapeIndex, t = Target.ShapeIndex;
  const int32_t p = Source.PathIndex, q = Target.PathIndex;
  TZelkOnePath source(Working->GetShape(s).Curve().GetPath(p));
  TZelkOnePath target(Working->GetShape(t).Curve().GetPath(q));
  if (source.SegmentCount() == 0 || target.SegmentCount() == 0) return;
  int32_t i = Source.NodeIndex % source.SegmentCount();
  int32_t j = Target.NodeIndex % target.SegmentCount();
  if (!UseShapeNodesOnly) {
    double sx = Source.X, sy = Source.Y;
    if (Mode == THotWireMode::Semiautomatic) {
      double offset = 0, segmentOffset = 0;
      int32_t segment = 0;
      source.GetNearestPoint(Target.X, Target.Y, sx, sy, offset, segment, segmentOffset);
    }
    const double delta = Source.SnapDistance;
    i = NodeNear(source, i, sx, sy, delta);
    j = NodeNear(target, j, Target.X, Target.Y, delta);
  }

  // The source from its node all the way round, the bridge, the target
  // from its node all the way round and the bridge back.
  TZelkOnePath merged;
  // Counted after the insertions, which lengthen the paths. With 4 and 6 segments and i = 2 the
  // order is source 2, 3, 0, 1, the bridge, six target segments and the bridge back, 12 in all.
  // The walk is continuous only because both paths are closed.
  const int32_t n = source.SegmentCount(), m = target.SegmentCount();
  for (int32_t k = 0; k < n; ++k) merged.AddSegment(source.GetSegment((i + k) % n));
  const TNodeSimple from = source.GetSegment(i).StartNode();
  const TNodeSimple to = target.GetSegment(j).StartNode();
  merged.AddSegment(Line(from, to));
  for (int32_t k = 0; k < m; ++k) merged.AddSegment(target.GetSegment((j + k) % m));
  merged.AddSegment(Line(to, from));

  auto next = std::make_unique<TZelkShapes>();
  for (int32_t k = 0; k < Working->ShapeCount(); ++k)
    if (k != s && k != t) next->AddShape(Working->GetShape(k), false);
  TZelkOneShape joined;
  int32_t mergedIndex = 0;
  TZelkOneCurve& sourceCurve = Working->GetShape(s).Curve();
  for (int32_t k = 0; k < sourceCurve.PathCount(); ++k) {
    if (t == s && k == q) continue;
    if (k == p) {
      // Leaving out a target path of the same shape moves later ones down: with p = 2 and q = 0
      // the merged path lands at 1.
      mergedIndex = joined.Curve().PathCount();
      joined.Curve().AddPath(merged);
    } else {
      joined.Curve().AddPath(sourceCurve.GetPath(k));
    }
  }
  joined.ApproximateShape(4);
  next->AddShape(joined, false);
  if (Mode == THotWireMode::Semiautomatic) {
    // Read before the rest of the target's shape is appended, while the joined shape is still the
    // last one.
    Source.ShapeIndex = next->ShapeCount() - 1;
    Source.PathIndex = mergedIndex;
  }
  if (t != s) {
    TZelkOneShape rest;
    TZelkOneCurve& targetCurve = Working->GetShape(t).Curve();
    for (int32_t k = 0; k < targetCurve.PathCount(); ++k)
      if (k != q) rest.Curve().AddPath(targetCurve.GetPath(k));
    if (rest.Curve().HasPath()) {
      rest.ApproximateShape(4);
      next->AddShape(rest, false);
    }
  }
  next->ApproximateShapes(4, true);
  // Frees the old set, so references into its shapes and paths end here.
  Working = std::move(next);
}

// A fourth save overwrites the oldest: the slots written are 0, 1, 2 and 0 again, which leaves the
// position at 1 and the count at 3.
void THotWireModel::SaveUndo() {
  undo_[static_cast<size_t>(undoPosition_)] = Working->GetCopy();
  undoPosition_ = (undoPosition_ + 1) % 3;
  undoCount_ = std::min(undoCount_ + 1, 3);
}

bool THotWireModel::Undo() {
  if (undoCount_ == 0) return false;
  --undoCount_;
  // Adding 2 modulo 3 steps one slot back: from position 1 to slot 0, the newest of those four
  // saves.
  undoPosition_ = (undoPosition_ + 2) % 3;
  Source.Picked = Target.Picked = false;
  Working = undo_[static_cast<size_t>(undoPosition_)]->GetCopy();
  return true;
}

void THotWireModel::Reset() {
  Source.Picked = Target.Picked = false;
  Working = Pristine->GetCopy();
  undoCount_ = 0;
  undoPosition_ = 0;
}

// Compares X alone and strictly. A shape that touches a side of the box counts as inside, and so
// do the top and bottom helpers, which span its width.
bool THotWireModel::OutsideBox(const TZelkOneShape& Shape) const {
  const TRectDbl& b = Shape.BoundBox();
  return b.Left > Box.Right || b.Right < Box.Left;
}

int32_t THotWireModel::PathCount() const {
  int32_t n = 0;
  for (int32_t k = 0; k < Working->ShapeCount(); ++k) n += Working->GetShape(k).Curve().PathCount();
  return n;
}

void WriteHotWirePaths(THotWireModel& Model) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  CommandGroupScope group(document, "FoamCutter", GroupEnd::UndoIfFailed);
  DocumentUnitScope mm(document);
  ReferencePointScope corner(document, HostRefPoint::BottomLeft);
  OptimizationScope optimize(HostApp);
  const HostShapeRef selection = HostSelectionShape(HostApp);
  const double x0 = HostBoxLeft(selection);
  const double y0 = HostBoxBottom(selection);
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  TZelkShapes& shapes = *Model.Working;
  shapes.ApproximateShapes(4, true);
  for (int32_t k = 0; k < shapes.ShapeCount(); ++k) {
    const TZelkOneShape& shape = shapes.GetShape(k);
    if (Model.OutsideBox(shape)) continue;  // an unmerged corner point or side helper
    const HostShapeRef written = shape.CreateShapeInDocument();
    if (!written) continue;  // no path with a segment
    HostRangeAdd(range, written);
    HostSetNoFill(HostShapeFill(written));
    const HostOutlineRef outline = HostShapeOutline(written);
    HostSetOutlineWidth(outline, 0.001);
    HostSetColorRGB(HostOutlineColor(outline), 0, 0, 255);
  }
  // The width is that of all new shapes together: a selection starting at X 10 and a range 100
  // wide give 130. The position refers to the lower left corner, so the reference point is
  // restored only afterwards.
  if (HostRangeCount(range) > 0) HostRangeSetPosition(range, x0 + 1.2 * HostRangeGetWidth(range), y0);
  corner.Restore();
  mm.Restore();
  group.Close();
  optimize.Restore();
  RefreshActiveView();
}

}  // namespace zelk
