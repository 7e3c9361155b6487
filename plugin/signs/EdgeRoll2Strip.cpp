// The classic edge roll: reading the outlines, splitting them into edges,
// drawing the strips with their markers and legends, grouping and placing
// them. The flange strip is in EdgeRoll2Flange.cpp.

#include "plugin/signs/EdgeRoll2Strip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostView.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassSegment.h"
#include "plugin/signs/EdgeRoll2StripRun.h"

namespace zelk {

namespace {

// Unrolls the outlines of the selected curves into flat strips below the selection.
// RunClassicEdgeRoll sets the document up, then CollectEdgeShapes reads the outlines into Shapes
// and undoes its own changes, and DrawAll draws from that copy. Within a shape the paths lie in
// pairs: an even index holds the outline to copy, the odd index after it the path whose lengths
// are measured, and that one is empty when no strip can be made. The even step prepares the
// ranges, Outline and MadeShapes that the odd step fills, groups and places, so the two must run
// in this order. NextY carries the position downwards from one strip to the next.
constexpr double kPi = std::numbers::pi;
// Corners flatter than this (0.98 pi, 176.4 degrees) add no thickness.
constexpr double kFlatCorner = 3.078760800517997;

// The point opposite p, as far from through as p is. With through (10, 0) and p (13, 4) it gives
// (7, -4). At the free end of an open path this stands in for the missing neighbour, so that the
// angle there comes out as straight on.
TNodeSimple Mirror(const TNodeSimple& through, const TNodeSimple& p) {
  return {2 * through.X - p.X, 2 * through.Y - p.Y};
}

double Angle(const TNodeSimple& a, const TNodeSimple& m, const TNodeSimple& b) {
  return AngleBetween(a.X, a.Y, m.X, m.Y, b.X, b.Y);
}

HostColorRef Rgb(int r, int g, int b) { return HostCreateRGBColor(HostApp, r, g, b); }

// Reads a sub-path again after the host changed it.
TZelkOnePath ReadSubPath(const HostSubPathRef& sp) {
  TZelkOnePath path;
  path.CreatePathFromSbp(sp, false);
  return path;
}

// Whether the point lies inside an odd number of the curve's other closed
// sub-paths: the sub-path it starts is then a hole.
bool IsOuter(const HostSubPathsRef& subPaths, int self, double x, double y) {
  // Starts at true and flips for each enclosing path: a point inside none or two of the others
  // gives true, inside one gives false. Open sub-paths enclose nothing and are passed over.
  bool outer = true;
  for (int j = 1, n = HostSubPathsCount(subPaths); j <= n; ++j) {
    if (j == self) continue;
    const HostSubPathRef other = HostSubPathsItem(subPaths, j);
    if (HostSubPathClosed(other) && HostSubPathPointPosition(other, x, y, 0.0001) == HostPointPosition::Inside)
      outer = !outer;
  }
  return outer;
}

// Turns the host sub-path so that outer paths run clockwise and holes
// counter-clockwise (positive area times the sign), reading it again when
// it was turned; the path's Tag becomes the sign.
void Orient(TZelkOnePath& path, const HostSubPathRef& sp, int sign) {
  // A sign of -1 with an area of 50 gives -50, so the path is turned. The host does the turning,
  // which leaves the segments in path out of date until they are read again. The tag has to be set
  // last, because the new reading replaces the whole path object.
  if (sign * path.Area() < 0) {
    HostSubPathOp22(sp);
    path = ReadSubPath(sp);
  }
  path.SetTag(sign);
}

}  // namespace

// Compares the handles on both sides of each join between neighbouring segments. The join from the
// last segment back to the first is not tested, so edge 0 begins at the path's start even on a
// closed outline. A path without segments still yields one edge, 0 to 0, so callers must check the
// segment count before using it.
edgeroll::TSegmentsOrder SplitOutlineIntoEdges(const TZelkOnePath& path, double minAngle) {
  edgeroll::TSegmentsOrder order;
  order.Count = 1;
  order.Item.push_back({0, 0, {}});
  const int32_t n = path.SegmentCount();
  for (int32_t k = 0; k + 1 < n; ++k) {
    const TZelkOneSegment& a = path.GetSegment(k);
    const TZelkOneSegment& b = path.GetSegment(k + 1);
    const double turn = Angle(a.EndControlNode(), a.EndNode(), b.StartControlNode());
    // The angle between the handles is 180 degrees where the path runs straight on, so the
    // difference is how far it bends. A square corner gives 180 - 90 = 90 and splits at a minimum
    // of 30; a bend of exactly the minimum does not split.
    if (180 - std::abs(turn * 180 / kPi) > minAngle) {
      order.Item.back().EndSegment = k;
      order.Item.push_back({k + 1, k + 1, {}});
      ++order.Count;
    }
  }
  // The last edge is still open here and takes all remaining segments. The maximum keeps the index
  // at 0 for an empty path.
  order.Item.back().EndSegment = std::max(n - 1, 0);
  return order;
}

// The length comes in millimetres: 1500 becomes 1.500M with units 1, and 254 becomes 10.00" with
// units 2; other values of units leave millimetres. The angle is the one between the handles, so a
// square corner reads 90 and a nearly straight join close to 180. Its sign appears as the turn,
// with zero counted as left.
std::string EdgeLegendLine(int32_t index, double length, double aEnd, int32_t units) {
  const char sep = DecimalSeparator();
  std::string text = std::to_string(index) + " -  Length=";
  if (units == 1) text += FloatToStrFixed(length / 1000, 3, sep) + "M";
  else if (units == 2) text += FloatToStrFixed(length / 25.4, 2, sep) + "\"";
  else text += FloatToStrFixed(length, 1, sep) + "mm";
  text += aEnd > 0 ? "  Turn=Right" : " Turn=Left";
  text += "  Angle=" + FloatToStrFixed(std::abs(aEnd * 180 / kPi), 0, sep);
  return text;
}

std::string EdgeTurnLabel(double aEnd) {
  return std::string(aEnd > 0 ? "Turn=Right" : "Turn=Left") +
         "  Angle=" + FloatToStrFixed(std::abs(aEnd * 180 / kPi), 0, DecimalSeparator());
}

double EdgeThicknessAllowance(double a, double t) {
  // Written as a negated comparison so that an angle that is not a number also gives 0.
  if (!(std::abs(a) < kFlatCorner)) return 0;
  // Half the thickness over the tangent of half the corner angle, whichever way the corner turns.
  // With t = 2 a square corner adds 1 / tan(45) = 1, and a sharper one of 60 degrees adds 1.73.
  // Near the flat limit it would be about 0.03, so little is lost by dropping it there.
  return std::abs((t / 2) / std::tan(a / 2));
}

// ---- The run ------------------------------------------------------------------------

TClassicEdgeRoll::TClassicEdgeRoll(const TEdgeRollParams& params) : p_(params) {}

void TClassicEdgeRoll::CollectEdgeShapes() {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  // Every change made to read the outlines is taken back at the end.
  CommandGroupScope group(doc, "edge", GroupEnd::Undo);
  {
    OptimizationScope optimize(HostApp);
    ConvertSelectionToCurves(false);
    const HostShapeRef selection = HostSelectionShape(HostApp);
    // The selection's box is kept for placing the strips: its left side aligns them, its bottom is
    // where NextY starts, and its height sets the gap between them.
    SelLeft = HostBoxLeft(selection);
    SelTop = HostBoxTop(selection);
    SelBottom = HostBoxBottom(selection);
    NextY = SelBottom;
    HostShapeOp45(selection);
    const HostShapesRef selected = HostShapeShapes(selection);
    // The shapes are listed before any of them is worked on, because reading a path pair can
    // create new shapes in the document.
    std::vector<HostShapeRef> shapes;
    for (int i = 1, n = HostShapesCount(selected); i <= n; ++i) shapes.push_back(HostShapesItem(selected, i));
    for (const HostShapeRef& shape : shapes) {
      try {
        if (HostShapeType(shape) != HostShapeKind::Curve) continue;
        std::vector<TZelkOnePath> paths;
        const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(shape));
        for (int i = 1, n = HostSubPathsCount(subPaths); i <= n; ++i) {
          try {
            // Both paths are read before either is stored. A failure halfway therefore adds
            // neither, and the even and odd places in the list stay in step.
            TZelkOnePath outline, measured;
            ReadPathPair(subPaths, i, outline, measured);
            paths.push_back(std::move(outline));
            paths.push_back(std::move(measured));
          } catch (const HostError&) {
            // A sub-path that cannot be read gets no strip; the others do.
          }
        }
        Shapes.push_back(std::move(paths));
      } catch (const HostError&) {
        // A shape that cannot be read is left out; the others get strips.
      }
    }
    optimize.Restore();
  }
  group.Close();

  // Works on the copies after the undo, so the document is not touched. Both values are the
  // largest over all paths, so that the strips share one offset and one marker size. An outline
  // 300 wide and 100 high asks for an offset of 360 and a marker of 400 / 40 = 10. Counted from
  // the outline's left side, that offset puts the strip clear of its right side.
  for (auto& shape : Shapes)
    for (TZelkOnePath& path : shape) {
      if (path.SegmentCount() == 0) continue;
      path.ApproximatePath(4);
      const TRectDbl& b = path.BoundBox();
      StripOffset = std::max(StripOffset, 1.2 * (b.Right - b.Left));
      MarkerSize = std::max(MarkerSize, ((b.Top - b.Bottom) + (b.Right - b.Left)) / 40);
    }
}

// Without thickness the measured path is a copy of the outline, tag included. With thickness it is
// a contour at half the thickness, and each early return leaves it empty, which DrawAll takes as
// no strip. Open sub-paths end that way, since only closed ones have an inside to step towards.
void TClassicEdgeRoll::ReadPathPair(const HostSubPathsRef& subPaths, int index, TZelkOnePath& outline,
                                    TZelkOnePath& measured) {
  const HostSubPathRef sp = HostSubPathsItem(subPaths, index);
  outline = ReadSubPath(sp);
  const bool closed = HostSubPathClosed(sp);
  if (closed && (p_.UseThickness || p_.Flange)) {
    const HostNodeRef first = HostSubPathStartNode(sp);
    Orient(outline, sp, IsOuter(subPaths, index, HostNodeX(first), HostNodeY(first)) ? 1 : -1);
  }
  if (!p_.UseThickness) {
    measured = outline;
    return;
  }
  measured = TZelkOnePath();  // the placeholder: no strip
  if (!closed) return;
  try {
    // The start node is fetched again because Orient may have turned the sub-path since it was
    // first read.
    const HostNodeRef start = HostSubPathStartNode(sp);
    const HostPoint s{HostNodeX(start), HostNodeY(start)};
    const bool outer = IsOuter(subPaths, index, s.X, s.Y);
    const HostShapeRef alone = HostCreateCurveShape(HostActiveLayer(HostApp), HostSubPathAsCurve(sp));
    // For side 1 an outer path steps inwards and a hole outwards, so both move into the material
    // between them. For the other side both move away from it.
    const int direction =
        (p_.ThicknessSide == 1) == outer ? HostContourDirection::Inside : HostContourDirection::Outside;
    const HostEffectRef contour =
        HostCreateContour(alone, direction, p_.Thickness / 2, 1, 0, Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(0, 0, 0), 0, 0,
                          HostContourEnd::Square, HostContourCorner::Mitre, 0.0);
    if (!HostContourValue16(contour)) return;
    const HostShapeRef ring = HostRangeItem(HostSeparateEffect(contour), 1);
    const HostSubPathsRef ringPaths = HostCurveSubPaths(HostShapeCurve(ring));
    // A contour that fell apart into several paths no longer matches the outline edge by edge, so
    // it gets no strip.
    if (HostSubPathsCount(ringPaths) != 1) return;
    const HostSubPathRef c = HostSubPathsItem(ringPaths, 1);
    // The contour starts at its node nearest the outline's start, so that
    // edge 0 begins where it does on the outline.
    const HostNodesRef nodes = HostSubPathNodes(c);
    double best = 2147483647.0;
    int nearest = 0;
    for (int k = 1, n = HostNodesCount(nodes); k <= n; ++k) {
      const HostNodeRef node = HostNodesItem(nodes, k);
      const double dx = HostNodeX(node) - s.X, dy = HostNodeY(node) - s.Y;
      // The squared distance is enough, as it is only compared. Of nodes equally near, the first
      // one wins.
      const double d = dx * dx + dy * dy;
      if (d < best) {
        best = d;
        nearest = k;
      }
    }
    // Nothing to move when the nearest node is already the first.
    if (nearest > 1) {
      HostNodeOp22(HostNodesItem(nodes, nearest));
      HostSetSubPathClosed(c, -1);
    }
    HostSubPathOp22(c);
    // The path is read after the changes to its start and direction, and Orient then settles the
    // direction by the sign of its area. The tag it leaves decides the colour of the outline's
    // copy.
    TZelkOnePath path = ReadSubPath(c);
    Orient(path, c, outer ? 1 : -1);
    measured = std::move(path);
  } catch (const HostError&) {
    measured = TZelkOnePath();  // no contour at half the thickness: no strip
  }
}

// Expects an even path index, as it also looks at the measured path that follows. The reference
// point set here stays in force while the strip is drawn and placed, so positions mean the lower
// left corner; RunClassicEdgeRoll puts the user's own back.
HostShapeRef TClassicEdgeRoll::CreateEdgeOutlineShape(int shape, int path) {
  HostSetReferencePoint(HostActiveDocument(HostApp), HostRefPoint::BottomLeft);
  const std::vector<TZelkOnePath>& paths = Shapes[static_cast<size_t>(shape)];
  const HostShapeRef outline = Made(paths[static_cast<size_t>(path)].CreateShapeInDocument());
  if (!outline) throw HostError("An outline without segments cannot be copied.");
  // The path group holds the copy first of all.
  HostRangeAdd(PathGroup, outline);
  HostSetNoFill(HostShapeFill(outline));
  const HostOutlineRef pen = HostShapeOutline(outline);
  HostSetOutlineWidth(pen, 0.001);
  // The tag comes from the measured path: blue for an outer path, red for a hole, black where no
  // direction was settled.
  const int tag = paths[static_cast<size_t>(path) + 1].Tag();
  HostSetOutlineColor(pen, tag < 0 ? Rgb(255, 0, 0) : tag > 0 ? Rgb(0, 0, 255) : Rgb(0, 0, 0));
  return outline;
}

HostShapeRef TClassicEdgeRoll::CreateEdgeNumberMarker(const std::string& text, double size, double x, double y) {
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const HostShapeRef circle = Made(HostCreateEllipse2(layer, x, y, size / 2, size / 2, 0, 360, 0));
  HostSetNoFill(HostShapeFill(circle));
  HostSetUniformFill(HostShapeFill(circle), Rgb(255, 255, 255));
  const HostOutlineRef pen = HostShapeOutline(circle);
  HostSetNoOutline(pen);
  HostSetOutlineColor(pen, Rgb(0, 0, 0));
  HostSetOutlineWidth(pen, size / 100);

  const HostShapeRef number =
      Made(HostCreateArtisticText(layer, 0, 0, text, 2057, -1, "Arial", 500, 0, 0, 0, HostTextAlign::Left));
  HostConvertToCurves(number);
  HostSetUniformFill(HostShapeFill(number), Rgb(0, 100, 0));
  HostSetNoOutline(HostShapeOutline(number));
  const double w = HostGetSizeWidth(number), h = HostGetSizeHeight(number);
  // Scales the number so that its larger side fills 0.6 of the circle. At size 10, a number 4 wide
  // and 12 high has a factor of 0.6 / 1.2 = 0.5 and ends up 2 by 6. A zero size would give an
  // infinite, zero or undefined factor, and the number then keeps its size.
  double k = 0.6 / std::max(w / size, h / size);
  if (!std::isfinite(k) || !(k > 0)) k = 1;
  HostSetSize(number, w * k, h * k);
  HostShapeOp98(number, circle, -1);
  // The number goes with its circle wherever the strip is placed.
  const HostShapeRangeRef marker = HostCreateShapeRange(HostApp);
  HostRangeAdd(marker, circle);
  HostRangeAdd(marker, number);
  return Made(HostRangeGroup(marker));
}

HostShapeRef TClassicEdgeRoll::CreateEdgeLegendText(const std::string& text, double x, double y) {
  const HostShapeRef legend = Made(HostCreateArtisticText(HostActiveLayer(HostApp), 0, 0, text, 2057, -1, "Arial", 18,
                                                          0, 0, 0, HostTextAlign::Left));
  HostConvertToCurves(legend);
  HostSetUniformFill(HostShapeFill(legend), Rgb(0, 100, 0));
  HostSetNoOutline(HostShapeOutline(legend));
  HostSetPosition(legend, x, y);
  return legend;
}

// Writes the turn found at the end of the previous edge, which is the corner where this edge
// starts; aStart, measured at the same corner, picks red or blue. The text is turned to run down
// the strip's depth.
void TClassicEdgeRoll::WriteInEdgeLabel(double x, double yb, double aStart) {
  const double d = p_.Depth;
  const HostShapeRef label = Made(HostCreateArtisticText(HostActiveLayer(HostApp), 0, 0, Label, 2057, -1, "Arial", 18,
                                                         0, 0, 0, HostTextAlign::Left));
  HostConvertToCurves(label);
  HostSetPosition(label, x, yb + d - 0.1 * d);
  HostShapeSetPoint124(label, HostBoxLeft(label), HostBoxBottom(label));
  const double w = HostGetSizeWidth(label), h = HostGetSizeHeight(label);
  if (h > 0.1 && w > 0.1) {
    // Fits the text's length to 0.8 of the depth and keeps its proportions: at depth 100, a text
    // 40 by 5 has k = 0.5 and becomes 80 by 10. Starting a tenth below the top edge, it leaves a
    // tenth free at the bottom too.
    const double k = w / (0.8 * d);
    HostSetSize(label, 0.8 * d, h / k);
  } else if (w > 0.1) {
    HostSetSizeWidth(label, d);
  }
  HostSetRotationAngle(label, -90);
  HostSetUniformFill(HostShapeFill(label), aStart > 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255));
  HostSetNoOutline(HostShapeOutline(label));
  HostRangeAdd(Markers, label);
}

void TClassicEdgeRoll::FinishEdgeText(int32_t index, double edgeLength, double aStart, double aEnd, double x,
                                      double yb) {
  Legend += EdgeLegendLine(index, edgeLength, aEnd, p_.Units) + "\r";
  // Must come before Label is replaced, since it still holds the previous edge's turn. The first
  // edge finds it empty and gets no text.
  if (p_.LegendMode == 1 && !Label.empty()) WriteInEdgeLabel(x, yb, aStart);
  Label = EdgeTurnLabel(aEnd);
}

// Lays the edges from Edges side by side, with total as the running length, so each edge starts
// where the one before it ended. DrawAll must have split this same path first, because the edges
// hold segment indices into it.
void TClassicEdgeRoll::DrawEdgeStrip(int shape, int path) {
  const TZelkOnePath& m = Shapes[static_cast<size_t>(shape)][static_cast<size_t>(path)];
  const HostLayerRef layer = HostActiveLayer(HostApp);
  const int32_t n = m.SegmentCount();
  const bool closed = m.Closed();
  const double s = MarkerSize, D = p_.Depth, N = p_.Overlap;
  Legend.clear();
  Label.clear();
  double total = 0;
  const double x0 = m.BoundBox().Left + StripOffset;
  for (int32_t i = 0; i < Edges.Count; ++i) {
    const edgeroll::TSegmentsOrderOne& e = Edges.Item[static_cast<size_t>(i)];
    const bool last = i == Edges.Count - 1;
    const TZelkOneSegment& first = m.GetSegment(e.StartSegment);
    const TZelkOneSegment& end = m.GetSegment(e.EndSegment);
    // The same number is drawn twice, here at the edge's first node on the outline and later below
    // its part of the strip, so that the two can be matched.
    HostRangeAdd(Markers, CreateEdgeNumberMarker(std::to_string(i), s, first.StartNode().X, first.StartNode().Y));

    double edgeLength = 0;
    for (int32_t k = e.StartSegment; k <= e.EndSegment; ++k) edgeLength += m.GetSegment(k).LengthFromCDR();

    const TNodeSimple& S = first.StartNode();
    const TNodeSimple& SC = first.StartControlNode();
    // The neighbour's handle gives the corner angle. At the start of a closed path the neighbour
    // is the last segment; an open path keeps the mirrored point, which reads as 180 degrees and
    // so adds no thickness. The far end of the edge is handled the same way.
    TNodeSimple P = Mirror(S, SC);
    if (e.StartSegment > 0) P = m.GetSegment(e.StartSegment - 1).EndControlNode();
    else if (closed) P = m.GetSegment(n - 1).EndControlNode();
    const double aStart = Angle(P, S, SC);
    const TNodeSimple& E = end.EndNode();
    const TNodeSimple& EC = end.EndControlNode();
    TNodeSimple Q = Mirror(E, EC);
    if (e.EndSegment < n - 1) Q = m.GetSegment(e.EndSegment + 1).StartControlNode();
    else if (closed) Q = m.GetSegment(0).StartControlNode();
    const double aEnd = Angle(EC, E, Q);

    // Both corners of the edge add their share: 100 long between two square corners at thickness 2
    // becomes 102. This has to happen before the positions are worked out, as the next edge starts
    // after the lengthened one.
    if (p_.UseThickness)
      edgeLength += EdgeThicknessAllowance(aStart, p_.Thickness) + EdgeThicknessAllowance(aEnd, p_.Thickness);

    const double yb = HostBoxBottom(Outline);
    const double left = x0 + total, right = x0 + total + edgeLength;
    HostRangeAdd(Markers, CreateEdgeNumberMarker(std::to_string(i), s, left, yb - s));
    // With rectangles each edge has its own box. Otherwise a line closes each edge, and the last
    // one gets a line only when an overlap follows it.
    if (p_.DrawRectangles) HostRangeAdd(Rectangles, Made(HostCreateRectangle(layer, left, yb + D, right, yb)));
    else if (!last || (!p_.UseThickness && N > 0))
      HostRangeAdd(Lines, Made(HostCreateLineSegment(layer, right, yb, right, yb + D)));
    if (last) {
      if (p_.DrawRectangles && !p_.UseThickness && N > 0)
        HostRangeAdd(Rectangles, Made(HostCreateRectangle(layer, right, yb + D, right + N, yb)));
      // One frame round the whole strip takes the place of the single boxes. Edges of 100 and 50
      // with an overlap of 10 give a frame 160 long with lines at 100 and 150. With thickness in
      // use the overlap is left out.
      if (!p_.DrawRectangles)
        HostRangeAdd(Rectangles, Made(HostCreateRectangle(layer, x0, yb + D, right + (p_.UseThickness ? 0 : N), yb)));
    }
    FinishEdgeText(i, edgeLength, aStart, aEnd, left, yb);
    total += edgeLength;
  }
  HostRangeAdd(Markers, CreateEdgeLegendText(Legend, x0 + total + 100, HostBoxBottom(Outline)));
}

void TClassicEdgeRoll::GroupEdgeStrip() {
  // A strip of one edge without an overlap has no separator lines: an
  // empty range makes no group.
  if (HostRangeCount(Markers) > 0) HostRangeAdd(PathGroup, Made(HostRangeGroup(Markers)));
  const auto add = [&](const HostShapeRangeRef& range, int r, int g, int b) {
    if (HostRangeCount(range) == 0) return;
    const HostShapeRef group = Made(HostRangeGroup(range));
    HostSetNoFill(HostShapeFill(group));
    HostSetOutlineColor(HostShapeOutline(group), Rgb(r, g, b));
    HostRangeAdd(PathGroup, group);
  };
  add(Rectangles, 0, 0, 0);
  add(Lines, 255, 0, 0);
  Made(HostRangeGroup(PathGroup));
}

void TClassicEdgeRoll::DropUnfinishedStrip() noexcept {
  // The groups were made last: deleting them first takes their members.
  for (auto made = MadeShapes.rbegin(); made != MadeShapes.rend(); ++made) {
    try {
      HostDeleteShape(*made);
    } catch (const HostError&) {
      // Gone with its group already, or what cannot be deleted stays in
      // the run's undo step; the failure that ended the run is the one to
      // tell.
    }
  }
  MadeShapes.clear();
}

void TClassicEdgeRoll::DrawAll() {
  for (size_t si = 0; si < Shapes.size(); ++si) {
    const int shape = static_cast<int>(si);
    for (size_t pi = 0; pi < Shapes[si].size(); ++pi) {
      const int path = static_cast<int>(pi);
      try {
        // The even step starts a new strip with empty ranges. Clearing MadeShapes here means that
        // a later failure deletes the shapes of the current strip and not those of finished ones.
        if (pi % 2 == 0) {
          PathGroup = HostCreateShapeRange(HostApp);
          Markers = HostCreateShapeRange(HostApp);
          Rectangles = HostCreateShapeRange(HostApp);
          Lines = HostCreateShapeRange(HostApp);
          MadeShapes.clear();
          Outline = CreateEdgeOutlineShape(shape, path);
          continue;
        }
        const TZelkOnePath& m = Shapes[si][pi];
        // An empty measured path counts as no strip, adds no legend and leaves NextY where it was.
        if (m.SegmentCount() < 1) continue;
        Edges = SplitOutlineIntoEdges(m, p_.MinAngle);
        if (p_.Flange) DrawEdgeFlangeStrip(shape, path);
        else DrawEdgeStrip(shape, path);
        GroupEdgeStrip();
        const double h = HostRangeGetHeight(PathGroup);
        // Moves down by the strip's height and a gap of a fifth of the selection's height. With
        // the selection's bottom at 0, its height 50 and a strip 120 high, NextY becomes -130 and
        // the strip fills -130 to -10. The position is the lower left corner, hence the height is
        // taken off first.
        NextY = NextY - h - (SelTop - SelBottom) / 5;
        HostRangeSetPosition(PathGroup, SelLeft, NextY);
      } catch (const std::exception&) {
        // The strips placed so far stay; a strip the failure cut short
        // would lie half drawn over its outline.
        DropUnfinishedStrip();
        throw;
      }
      if (pi % 2 == 1) {
        ++Result.Strips;
        Result.Legends.push_back(Legend);
      }
    }
  }
}

// The unit and reference point are set before anything is read, since lengths and positions depend
// on them. Collecting ends its own undone group before the drawing group opens, so the strips form
// a separate undo step. A failure while drawing is reported in the result together with the strips
// already placed; one that escapes the collecting goes to the caller.
TEdgeRollResult RunClassicEdgeRoll(const TEdgeRollParams& params) {
  TClassicEdgeRoll run(params);
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  DocumentUnitScope mm(doc);
  ReferencePointScope corner(doc, HostGetReferencePoint(doc));
  run.CollectEdgeShapes();
  {
    CommandGroupScope group(doc, "edge");
    OptimizationScope optimize(HostApp);
    try {
      run.DrawAll();
    } catch (const HostError& e) {
      // The strips placed so far stay; the run says why it stopped.
      run.Result.Failure = e.what();
    } catch (const std::exception& e) {
      run.Result.Failure = e.what();
    }
    optimize.Restore();
    group.Close();
  }
  try {
    HostRefreshView(HostActiveView(HostApp));
  } catch (const HostError&) {
    // Only the view lags behind; the strips are drawn.
  }
  corner.Restore();
  mm.Restore();
  return run.Result;
}

}  // namespace zelk
