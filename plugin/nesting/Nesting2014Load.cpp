// Loading the shapes to nest: the records built from the tool's shape
// collection and the host shapes, with the three stored outlines of every
// shape, the automatic choice between them, and the choice per run.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"

namespace zelk {

// --- Loading ---

namespace {

// Fills one nesting record per shape and later copies one of its outlines into the list Sbp.
// LoadNestShapesFromSelection collects the selection, sets the path directions and calls
// LoadNestShapes, which resets the state, sizes the records and loads them one by one. Each load
// stores exact curves, merged boxes and one overall box, then ClassifyNestShape reads the first
// two to set AnalyzeVal. PickNestApproximation needs these finished records and can run again when
// the settings change. Failures are gathered in NestFailure and NestErrorFlag.
int32_t NestColorOf(const TNestState& S, const TShapeColor& color) {
  const int32_t outline = color.Outline >= 0 ? color.Outline : 0;
  switch (S.NestTakeColorFrom) {
    case 1:
      return color.Fill >= 0 ? color.Fill : 0;
    case 2:
      return outline;
    default:
      return color.Fill >= 0 ? color.Fill : outline;
  }
}

TBezierNode Pt(const TNodeSimple& p) { return {p.X, p.Y, 0, 0}; }

// The braces fill by position, so this order (left, right, bottom, top) must stay the same as in
// TNestRect.
TNestRect NestRectOf(const TRectDbl& r) { return {r.Left, r.Right, r.Bottom, r.Top}; }

// The path's start node lies inside an odd number of the shape's other
// closed paths.
bool InsideOtherPaths(TZelkOneCurve& curve, int32_t k) {
  TZelkOnePath& path = curve.GetPath(k);
  // A path without segments has no start node to test and counts as not inside.
  if (path.SegmentCount() == 0) return false;
  const TNodeSimple start = path.GetSegment(0).StartNode();
  bool hole = false;
  for (int32_t m = 0; m < curve.PathCount(); ++m) {
    if (m == k) continue;
    TZelkOnePath& other = curve.GetPath(m);
    if (!other.Closed()) continue;
    // Each enclosing path flips the answer: a path inside one ring is a hole, a path inside two
    // rings is an island and solid again.
    if (other.IsPointInsidePath(start.X, start.Y)) hole = !hole;
  }
  return hole;
}

// The exact outline: one sub-path per path, as cubic control points.
void BuildExactRepresentation(TNestOneRec& r, TZelkOneCurve& curve, const TNestNode& center) {
  // A path without segments still gets an entry, so entry k of SbpBez belongs to path k of the
  // curve when the list starts empty.
  for (int32_t k = 0; k < curve.PathCount(); ++k) {
    TZelkOnePath& path = curve.GetPath(k);
    TNestSbpOneRec s;
    s.Center = center;
    if (path.SegmentCount() > 0) {
      // One start point and three points per segment: four segments make 13 points.
      s.Bezier.reserve(static_cast<size_t>(path.SegmentCount()) * 3 + 1);
      s.Bezier.push_back(Pt(path.GetSegment(0).StartNode()));
      for (int32_t g = 0; g < path.SegmentCount(); ++g) {
        const TZelkOneSegment& seg = path.GetSegment(g);
        if (seg.Type_() == 1) {
          s.Bezier.push_back(Pt(seg.StartControlNode()));
          s.Bezier.push_back(Pt(seg.EndControlNode()));
        } else {
          // A straight segment becomes a cubic whose control points lie on its ends, so A to B is
          // stored as A, A, B, B and the step of three points holds for both kinds.
          s.Bezier.push_back(Pt(seg.StartNode()));
          s.Bezier.push_back(Pt(seg.EndNode()));
        }
        s.Bezier.push_back(Pt(seg.EndNode()));
      }
    }
    s.BezierCount = static_cast<int32_t>(s.Bezier.size());
    const bool closed = path.Closed();
    s.Attr = static_cast<uint16_t>((closed ? nestSbpClosed : 0) | nestSbpCurve | (path.Type_() == 1 ? nestSbpOuter : 0));
    if (closed) {
      const double sign = InsideOtherPaths(curve, k) ? -1.0 : 1.0;
      // The size of the path's area is used without its sign, so the sum does not depend on the
      // path's direction. A plate of 100 with a hole of 20 and an island of 5 in it gives 100 - 20
      // + 5 = 85. Open paths add nothing.
      r.Area += std::fabs(path.Area()) * sign;
    }
    r.SbpBez.push_back(std::move(s));
    r.SbpBezCount = static_cast<int32_t>(r.SbpBez.size());
  }
}

// Boxes of the paths, each merged with every later box it overlaps until a
// pass merges nothing.
void BuildMergedBoxes(TNestOneRec& r, TZelkOneCurve& curve, const TNestNode& center) {
  const int32_t n = curve.PathCount();
  std::vector<TRectDbl> boxes(static_cast<size_t>(n));
  std::vector<bool> live(static_cast<size_t>(n), true);
  for (int32_t k = 0; k < n; ++k) boxes[k] = curve.GetPath(k).BoundBox();
  for (int32_t i = 0; i < n; ++i) {
    if (!live[i]) continue;
    // A box that has grown can reach one that was passed over earlier, so the pass is repeated.
    // With the same height and x ranges 0..10, 20..30 and 8..22, the first pass takes only the
    // third box and grows to 0..22; the second pass then takes the middle one.
    bool merged = true;
    while (merged) {
      merged = false;
      for (int32_t j = i + 1; j < n; ++j) {
        if (!live[j]) continue;
        TRectDbl& a = boxes[i];
        const TRectDbl& b = boxes[j];
        if (!BoundsOverlap(a.Left, a.Right, a.Bottom, a.Top, b.Left, b.Right, b.Bottom, b.Top)) continue;
        a.Left = std::min(a.Left, b.Left);
        a.Bottom = std::min(a.Bottom, b.Bottom);
        a.Right = std::max(a.Right, b.Right);
        a.Top = std::max(a.Top, b.Top);
        // The absorbed box lives on inside box i and must not be compared or written out again.
        live[j] = false;
        merged = true;
      }
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    if (!live[k]) continue;
    TNestSbpOneRec s;
    s.Attr = nestSbpBox;
    s.Center = center;
    s.Rect = NestRectOf(boxes[k]);
    r.SbpRec.push_back(std::move(s));
  }
  r.SbpRecCount = static_cast<int32_t>(r.SbpRec.size());
}

void LoadOneNestShape(TNestState& S, int32_t W, TZelkOneShape& shape, const HostDocumentRef& document) {
  // The builders called below append to the record's lists without clearing them, so the record
  // must arrive with empty lists.
  TNestOneRec& r = S.NestRecords.Shape[W];
  r.UserAttr = (W == 0 && S.LumraParameters.Use_Last_As_Container) ? 0x1111 : 0x111;
  r.Original.OriginalShape = shape.OriginalPointer();
  r.Original.Color = NestColorOf(S, shape.Color());
  r.Original.Layer = shape.Color().Layer;

  const TRectDbl& box = shape.BoundBox();
  if (const HostShapeRef& host = shape.OriginalPointer()) {
    // With the centre as reference point, the position read next is the middle of the shape; the
    // bottom left corner is set again after the reading.
    HostSetReferencePoint(document, HostRefPoint::Center);
    const double x = HostGetPositionX(host);
    const double y = HostGetPositionY(host);
    // The host turns the shape about its own centre from now on.
    HostSetRotationCenterX(host, x);
    HostSetRotationCenterY(host, y);
    r.Original.StartAngle = HostGetRotationAngle(host);
    r.Original.CenterX = x;
    r.Original.CenterY = y;
    r.Original.Width = HostGetSizeWidth(host);
    r.Original.Height = HostGetSizeHeight(host);
    HostSetReferencePoint(document, HostRefPoint::BottomLeft);
  } else {
    // A shape built by a tool: its model box stands for the host's.
    r.Original.CenterX = (box.Left + box.Right) / 2;
    r.Original.CenterY = (box.Bottom + box.Top) / 2;
    r.Original.Width = box.Right - box.Left;
    r.Original.Height = box.Top - box.Bottom;
  }

  r.SbpBezCount = r.SbpRecCount = r.SbpComCount = 0;
  // The exception handler in LoadNestShapes takes these three flags back when anything below
  // throws.
  r.SbpBezAdded = r.SbpRecAdded = r.SbpComAdded = true;
  r.AnalyzeVal = 1;
  r.Area = 0;

  TZelkOneCurve& curve = shape.Curve();
  r.CenterIsOnShape = curve.IsPointInsideCurve(r.Original.CenterX, r.Original.CenterY);
  TNestNode center;
  // The centre is stored in ten-thousandths, so 12.5 becomes 125000, while the curve points and
  // boxes keep their unscaled values.
  center.x = Round32(r.Original.CenterX * 10000);
  center.y = Round32(r.Original.CenterY * 10000);

  BuildExactRepresentation(r, curve, center);
  // This is the shorter side of the box: 200 by 50 gives 50.
  r.MaxSize = std::min(box.Right - box.Left, box.Top - box.Bottom);
  BuildMergedBoxes(r, curve, center);

  TNestSbpOneRec one;
  one.Attr = nestSbpBox;
  one.Center = center;
  one.Rect = NestRectOf(curve.BoundBox());
  r.SbpCom.push_back(std::move(one));
  r.SbpComCount = 1;

  // The classification reads the exact outlines and the merged boxes, so both must be built by
  // now.
  r.AnalyzeVal = ClassifyNestShape(S, W);
}

}  // namespace

void LoadNestShapes(TNestState& S, TZelkShapes& shapes) {
  ResetNestUnit(S);
  shapes.ApproximateShapes(4, true);
  const int32_t count = shapes.ShapeCount();
  const auto fail = [&S](const std::string& why) {
    // The first reason is kept; later failures leave it as it is.
    if (S.NestFailure.empty()) S.NestFailure = why;
    S.NestErrorFlag = true;
  };
  try {
    const HostDocumentRef document = HostActiveDocument(HostApp);
    // The rotation centres set here are one step "Nesting", taken back when
    // a shape could not be loaded; the empty step "Nesting" then stands in
    // its place. Unit, reference point and optimisation come back however
    // the loading ends.
    CommandGroupScope group(document, "Nesting", GroupEnd::UndoIfFailed);
    OptimizationScope optimize(HostApp);
    DocumentUnitScope mm(document);
    ReferencePointScope corner(document, HostRefPoint::BottomLeft);
    // The active page's size, in millimetres here.
    const HostGridRef grid = HostDocumentGrid(document);
    // The unit scope above must already be in force, or these values would come in the document's
    // own unit.
    S.NestPageWidth = HostDocumentGridValue15(grid);
    S.NestPageHeight = HostDocumentGridValue17(grid);
    AllocNestShapes(S, count);
    const TRectDbl& box = shapes.BoundBox();
    // The bottom left corner of the box round all shapes becomes the origin of the sheets.
    S.NestSheetOriginX = box.Left;
    S.NestSheetOriginY = box.Bottom;
    S.NestSelectionWidth = box.Right - box.Left;
    HostSetReferencePoint(document, HostRefPoint::Center);
    for (int32_t W = 0; W < count; ++W) {
      // The percentage is cut down to a whole number before the shape is loaded: index 3 of 8
      // reports 37, and 100 is not reached here.
      if (S.NestProgressBar) S.NestProgressBar(static_cast<int32_t>(Trunc(static_cast<double>(W) / count * 100)));
      // A shape that fails is marked as not loaded; the others go on, and
      // the loading counts as failed.
      try {
        LoadOneNestShape(S, W, shapes.GetShape(W), document);
      } catch (const std::exception& e) {
        TNestOneRec& r = S.NestRecords.Shape[W];
        // With all three flags off, PickNestApproximation falls through to the overall box, and as
        // that list is emptied here, the shape gets no sub-paths from it.
        r.SbpBezAdded = r.SbpRecAdded = r.SbpComAdded = false;
        r.SbpComCount = 0;
        r.SbpCom.clear();
        fail(e.what());
      }
    }
    // The scopes are ended by hand, in reverse order of their making, so that the settings are
    // back before the command group is kept or undone.
    corner.Restore();
    mm.Restore();
    optimize.Restore();
    group.Close(S.NestErrorFlag ? GroupEnd::Undo : GroupEnd::Keep);
    if (S.NestErrorFlag) CommandGroupScope(document, "Nesting").Close();
  } catch (const std::exception& e) {
    fail(e.what());
  }
  ResetNestProgress(S);
}

bool LoadNestShapesFromSelection(TNestState& S, TZelkShapes& shapes) {
  S.NestErrorFlag = false;
  shapes.CollectDataFromSelection(true);
  // An empty selection returns false with NestErrorFlag still off, which tells it apart from a
  // failed load.
  if (shapes.ShapeCount() == 0) return false;
  // The directions must be set before loading, because the exact outline copies the nodes in the
  // order they have then.
  OrientNestPaths(shapes);
  LoadNestShapes(S, shapes);
  return !S.NestErrorFlag;
}

void OrientNestPaths(TZelkShapes& shapes) {
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    TZelkOneCurve& curve = shapes.GetShape(i).Curve();
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      TZelkOnePath& path = curve.GetPath(k);
      if (!path.Closed()) continue;
      const double sign = InsideOtherPaths(curve, k) ? -1.0 : 1.0;
      // Outer paths are to have a positive area and holes a negative one. A hole with area +20
      // gives -1 * 20, below zero, and is turned round; an area of zero is left alone.
      if (sign * path.Area() < 0) path.ReverseDirection();
    }
  }
}

namespace {

// The largest number of values of the sorted list within 15 % of one of
// them, counted in order and ending at the first value too far away once a
// close one was met.
int32_t MostSimilar(const std::vector<double>& sorted) {
  // The list must be in ascending order and hold no negative values. In 10, 10.5, 11, 20 the first
  // three lie within 15 % of 10, so the result is 3; an empty list gives 0.
  int32_t best = 0;
  for (double v : sorted) {
    int32_t count = 0;
    bool met = false;
    for (double w : sorted) {
      // The distance is measured relative to v; a zero v would divide by zero and therefore
      // matches only equal values.
      const bool close = v != 0 ? std::fabs(v - w) / v < 0.15 : w == v;
      if (close) {
        ++count;
        met = true;
      } else if (met) {
        break;
      }
    }
    best = std::max(best, count);
  }
  return best;
}

}  // namespace

int32_t ClassifyNestShape(const TNestState& S, int32_t i) {
  const TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  std::vector<double> widths, heights;
  for (int32_t k = 0; k < r.SbpRecCount; ++k) {
    if (k >= r.SbpBezCount || (r.SbpBez[k].Attr & nestSbpOuter) == 0) continue;
    widths.push_back(r.SbpRec[k].Rect.Right - r.SbpRec[k].Rect.Left);
    heights.push_back(r.SbpRec[k].Rect.Top - r.SbpRec[k].Rect.Bottom);
  }
  // With six or fewer boxes collected, the exact outline is the automatic choice.
  if (widths.size() <= 6) return 1;
  std::sort(widths.begin(), widths.end());
  std::sort(heights.begin(), heights.end());
  const int32_t most = std::max(MostSimilar(widths), MostSimilar(heights));
  // More than 70 % must be alike in width or in height: 8 of 10 gives 2, the merged boxes, while 7
  // of 10 stays at 1.
  return static_cast<double>(most) / static_cast<double>(widths.size()) > 0.7 ? 2 : 1;
}

void CopyNestSubPaths(TNestState& S, int32_t i, int32_t count, const std::vector<TNestSbpOneRec>& source) {
  TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  // The count is held within the source list, so a negative or too large value cannot read past
  // it.
  r.SbpCount = std::clamp(count, 0, static_cast<int32_t>(source.size()));
  // The old sub-paths are dropped and fresh ones made, so members not copied below keep their
  // default values.
  r.Sbp.assign(static_cast<size_t>(r.SbpCount), TNestSbpOneRec{});
  for (int32_t k = 0; k < r.SbpCount; ++k) {
    const TNestSbpOneRec& s = source[k];
    TNestSbpOneRec& d = r.Sbp[k];
    d.Attr = s.Attr;
    d.Center = s.Center;
    d.NodeCount = s.NodeCount;
    d.Node = s.Node;
    d.BezierCount = s.BezierCount;
    d.Bezier = s.Bezier;
    d.Rect = s.Rect;
  }
}

void PickNestApproximation(TNestState& S) {
  for (int32_t i = 0; i < S.NestRecords.Count; ++i) {
    TNestOneRec& r = S.NestRecords.Shape[i];
    const int32_t group = r.UserAttr & nestApproxMask;
    // A group of at least nestApproxHigh carries the shape's own choice: 48 gives 48 / 16 - 1 = 2.
    // Below that, the setting common to all shapes is used.
    int32_t choice = group < nestApproxHigh ? S.LumraParameters.Approximation
                                            : static_cast<int32_t>(RoundHalfEven(group / 16.0 - 1));
    // The container ignores both settings and asks for the exact outline, 1.
    if ((r.UserAttr & nestContainerMask) == nestContainer) choice = 1;
    // Zero means automatic and takes the class found while loading; after that 1 is the exact
    // outline, 2 the merged boxes and 3 the overall box.
    if (choice == 0) choice = r.AnalyzeVal;
    choice = std::clamp(choice, 1, 3);
    if (choice == r.SbpLastFillType) continue;
    // The choice asked for is remembered, not the one the fallback below may end with, so the same
    // request next time is skipped without copying again.
    r.SbpLastFillType = choice;
    if (choice == 1 && !r.SbpBezAdded) choice = 2;
    if (choice == 2 && !r.SbpRecAdded) choice = 3;
    if (choice == 1) {
      CopyNestSubPaths(S, i, r.SbpBezCount, r.SbpBez);
    } else if (choice == 2) {
      CopyNestSubPaths(S, i, r.SbpRecCount, r.SbpRec);
    } else {
      CopyNestSubPaths(S, i, r.SbpComCount, r.SbpCom);
    }
  }
}

}  // namespace zelk
