// DXF and HPGL export: the parameters, the collection of the selection
// through the host and the flattening of its segments.

#include "plugin/cutting/DXFForm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/HostScopes.h"

namespace zelk {

// Prepares an export's parameters, reads the selected shapes into plain geometry and flattens that
// geometry into polylines. The steps share Data and Params: CollectDXFData fills the segments,
// FlattenDXFData derives one polyline per segment, and the piece lists it leaves empty are filled
// by the arc fitting. They must run in that order, each only after the one before answered true.
// Host objects are touched only while collecting; from then on the work is on numbers in the
// export unit. The counting methods read the piece lists, so they give 0 until pieces are fitted.
TDXFExportParams MakeDXFExportParams(int32_t format, double lineToleranceMM, double arcToleranceMM, int32_t inchUnits,
                                     bool linesOnly, int32_t origin, bool showSimulation, bool divideByLayer,
                                     bool withColors) {
  TDXFExportParams p;
  p.Format = format;
  // Format 1, HPGL, overrides the unit choice, so a dialog left on inches still gives millimetres.
  p.InchUnits = format == 1 ? 0 : inchUnits;
  const double toUnit = p.InchUnits == 1 ? 25.4 : 1.0;
  // An inch export divides by 25.4: 0.0254 mm becomes 0.001 inch. Values already in inches must
  // not be passed in, or they would be divided twice.
  p.LineTolerance = lineToleranceMM / toUnit;
  p.ArcTolerance = arcToleranceMM / toUnit;
  p.LinesOnly = linesOnly;
  p.Origin = origin;
  // With arcs, flattening and arc fitting each work to this tolerance, so each gets half: an
  // ArcTolerance of 0.002 gives 0.001. Lines alone have one such step and get the whole.
  p.WorkTolerance = linesOnly ? p.LineTolerance : p.ArcTolerance / 2;
  p.ShowSimulation = showSimulation;
  p.DivideByLayer = divideByLayer;
  p.WithColors = withColors;
  return p;
}

int32_t TSubPath::PieceCount() const {
  int32_t n = 0;
  for (const TArcLines& a : ArcLine) n += a.Count();
  return n;
}

void TDXFExport::Progress(int base, int32_t i) const {
  // The shape count is the divisor below, so an empty collection has to leave here.
  if (!OnProgress || Data.ShapeCount() == 0) return;
  // The 64-bit factor keeps 30 * i from overflowing. With 10 shapes and base 40, shape 3 reports
  // 49; as i stays below the count, base + 30 is not reached.
  OnProgress(base + static_cast<int>(30LL * i / Data.ShapeCount()));
}

int32_t TDXFExport::PolylineCount() const {
  int32_t n = 0;
  for (const TShape& s : Data.Shape)
    for (const TSubPath& sp : s.Sbp)
      if (sp.PieceCount() > 0) ++n;
  return n;
}

int32_t TDXFExport::PieceCount() const {
  int32_t n = 0;
  for (const TShape& s : Data.Shape)
    for (const TSubPath& sp : s.Sbp) n += sp.PieceCount();
  return n;
}

int32_t TDXFExport::ArcCount() const {
  int32_t n = 0;
  for (const TShape& s : Data.Shape)
    for (const TSubPath& sp : s.Sbp)
      for (const TArcLines& a : sp.ArcLine)
        for (const TOneArcLine& piece : a.Item)
          if (piece.b != 0) ++n;
  // A straight piece has a bulge of exactly 0, so the exact comparison is enough to pick out the
  // arcs.
  return n;
}

namespace {

std::string UnderscoredLayerName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

TNodeP ReadNode(const HostNodeRef& node) {
  return {HostNodeX(node), HostNodeY(node), static_cast<int16_t>(HostNodeType(node))};
}

// The sub-paths of one curve, appended to the shape's.
void ReadCurve(const HostShapeRef& member, int32_t color, TShape& out) {
  const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(member));
  const int count = HostSubPathsCount(subPaths);
  // Host collections count from 1 up to and including the count, unlike the vectors filled here.
  for (int i = 1; i <= count; ++i) {
    const HostSubPathRef subPath = HostSubPathsItem(subPaths, i);
    const HostSegmentsRef segments = HostSubPathSegments(subPath);
    const int n = HostSegmentsCount(segments);
    // A host may report a third segment type; it is read as a curve.
    for (int k = 1; k <= n; ++k) {
      const HostSegmentRef seg = HostSegmentsItem(segments, k);
      // Done in a pass of its own before anything is read, so that the types and control points
      // below are those of the converted segments.
      if (HostSegmentType(seg) == 2) HostSetSegmentType(seg, 1);
    }
    // The reference stays valid because nothing else is appended to Sbp until this sub-path is
    // finished.
    TSubPath& sp = out.Sbp.emplace_back();
    sp.Color = color;
    sp.Closed = HostSubPathClosed(subPath);
    sp.Seg.reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
      const HostSegmentRef seg = HostSegmentsItem(segments, k);
      TSegment& s = sp.Seg.emplace_back();
      s.type_ = static_cast<int16_t>(HostSegmentType(seg));
      s.p1 = ReadNode(HostSegmentStartNode(seg));
      s.p4 = ReadNode(HostSegmentEndNode(seg));
      if (s.type_ != 0) {
        s.p2 = {HostSegmentStartControlX(seg), HostSegmentStartControlY(seg)};
        s.p3 = {HostSegmentEndControlX(seg), HostSegmentEndControlY(seg)};
      } else {
        // Control points at the middle give a line a usable direction at both ends for the angles
        // in FlattenDXFData. A line from (0, 0) to (10, 4) gets (5, 2) twice.
        s.p2 = s.p3 = {(s.p1.x + s.p4.x) / 2, (s.p1.y + s.p4.y) / 2};
      }
    }
  }
}

// The outline colour as R + 256 G + 65536 B, or 0 without a plain outline.
int32_t OutlineColor(const HostShapeRef& member) {
  const HostOutlineRef outline = HostShapeOutline(member);
  // 0 is also the value of black, so a caller cannot tell a black outline from no plain outline.
  if (HostOutlineType(outline) != HostOutlineKind::Solid) return 0;
  const HostColorRef color = HostOutlineColor(outline);
  HostColorConvertToRGB(color);
  // Red sits in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. The conversion above must
  // come first, or the three parts might not be RGB values.
  return HostColorRed(color) + 256 * HostColorGreen(color) + 65536 * HostColorBlue(color);
}

bool Finite(const TNodeD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

bool TDXFExport::CollectDXFData() {
  Data = {};
  FailReason.clear();
  try {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    // Caught at the end of this method like a host failure, so the caller sees false and this text
    // in FailReason.
    if (!doc) throw HostError("No document.");
    // The copy and its conversion are taken back when the group ends, also
    // after a failure: the drawing and its selection stay as they were.
    CommandGroupScope group(doc, "Collect DXF data", GroupEnd::Undo);
    DocumentUnitScope unit(doc, HostUnit::Millimeter);
    // Changes the unit inside the scope just opened, which still puts back the document's own unit
    // at the end. Coordinates read from here on are in the export unit.
    if (Params.InchUnits == 1) HostSetDocumentUnit(doc, HostUnit::Inch);
    OptimizationScope optimize(HostApp);

    // The copy lies exactly over the original. The steps below convert, read and delete the
    // selection, so they rely on the copy being what is selected from here on.
    HostDuplicateShape(HostSelectionShape(HostApp), 0, 0);
    ConvertSelectionToCurves(false);

    const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
    const int count = HostShapesCount(selected);
    std::vector<HostShapeRef> shapes;
    // The shapes are gathered first, so later steps do not depend on positions in a host
    // collection that shrinks as shapes are deleted.
    for (int i = 1; i <= count; ++i) shapes.push_back(HostShapesItem(selected, i));
    // Sized once, so the references taken in the loop stay valid. A shape without curves keeps an
    // entry with no sub-paths.
    Data.Shape.resize(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
      Progress(10, static_cast<int32_t>(i));
      const HostShapeRef& shape = shapes[i];
      TShape& out = Data.Shape[i];
      const HostLayerRef layer = HostShapeLayer(shape);
      out.LayerIndex = HostLayerValue50(layer);
      out.LayerName = UnderscoredLayerName(HostLayerName(layer));
      HostShapeRangeRef members;
      if (HostShapeType(shape) == HostShapeKind::Group) {
        members = HostShapesFindAll(HostShapeShapes(shape));
      } else {
        // A single shape is wrapped in a range of one, so groups and single shapes go through the
        // same loop.
        members = HostCreateShapeRange(HostApp);
        HostRangeAdd(members, shape);
      }
      const int n = HostRangeCount(members);
      for (int k = 1; k <= n; ++k) {
        const HostShapeRef member = HostRangeItem(members, k);
        // Whatever is still not a curve after the conversion is left out of the export.
        if (HostShapeType(member) != HostShapeKind::Curve) continue;
        ReadCurve(member, OutlineColor(member), out);
      }
    }
    for (const HostShapeRef& shape : shapes) HostDeleteShape(shape);

    optimize.Restore();
    unit.Restore();
    // The group is opened with GroupEnd::Undo, so closing it takes the work back on success too.
    // Optimisation and unit end first, in the reverse order of their opening.
    group.Close();
    return true;
  } catch (const std::exception& e) {
    FailReason = e.what();
  }
  // Reached only after a failure; half-read shapes are dropped so that no later step works on
  // them.
  Data = {};
  return false;
}

bool TDXFExport::FlattenDXFData() {
  FailReason.clear();
  const double tol = Params.WorkTolerance;
  for (int32_t i = 0; i < Data.ShapeCount(); ++i) {
    Progress(40, i);
    for (TSubPath& sp : Data.Shape[static_cast<size_t>(i)].Sbp) {
      // One entry per segment, so index k means the same segment in Seg, Pline and ArcLine.
      // Reassigning both also clears the results of an earlier run.
      sp.Pline.assign(sp.Seg.size(), {});
      sp.ArcLine.assign(sp.Seg.size(), {});
      for (size_t k = 0; k < sp.Seg.size(); ++k) {
        const TSegment& s = sp.Seg[k];
        TPline& pl = sp.Pline[k];
        const TNodeD p1{s.p1.x, s.p1.y}, p4{s.p4.x, s.p4.y};
        pl.Node.push_back(p1);
        if (s.type_ != 0) {
          // A failing piece is marked once per segment: its subdivision
          // fails on and on with the same overflow.
          bool marked = false;
          TFlatnessFailure mark;
          if (OnFlatnessFailure)
            mark = [&](const TNodeD& a, const TNodeD& b) {
              if (!marked) OnFlatnessFailure(a, b);
              marked = true;
            };
          FlattenCubic(0, p1, s.p2, s.p3, p4, tol, pl.Node, mark);
        }
        // Both ends are added here because FlattenCubic appends only inner points. A line
        // therefore has exactly two nodes.
        pl.Node.push_back(p4);
        pl.StartAngle = VectorAngle2Pi(p1, s.p2);
        // Points back into the segment, against the direction of travel: a line from (0, 0) to
        // (10, 0) has a start angle of 0 and an end angle of pi.
        pl.EndAngle = VectorAngle2Pi(p4, s.p3);
        // Overflowing numbers must stop here, before the origin search and the later steps
        // calculate with them.
        if (!std::all_of(pl.Node.begin(), pl.Node.end(), Finite)) {
          FailReason = "A curve lies too far out to be exported.";
          return false;
        }
      }
    }
  }

  if (Params.Origin != 1) return true;
  // Left-bottom: the nodes' box starts at (m, m), m a little more than the
  // larger tolerance, so that no coordinate is negative.
  const double m = std::max(Params.LineTolerance, Params.ArcTolerance) + 0.1;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  for (const TShape& shape : Data.Shape)
    for (const TSubPath& sp : shape.Sbp)
      for (const TPline& pl : sp.Pline)
        for (const TNodeD& n : pl.Node) {
          // Only polyline nodes count. Control points may lie outside the curve, and including
          // them would push the drawing away from the corner.
          minX = std::min(minX, n.x);
          minY = std::min(minY, n.y);
        }
  if (!std::isfinite(minX)) return true;  // nothing to move
  // (x - least x) + m rather than x - (least x - m): the least node lands
  // on m exactly.
  auto move = [&](double& x, double& y) {
    // With a least x of -20 and m = 0.15, a node at -5 moves to 15.15 and the least node to 0.15.
    x = (x - minX) + m;
    y = (y - minY) + m;
  };
  for (TShape& shape : Data.Shape)
    for (TSubPath& sp : shape.Sbp) {
      for (TPline& pl : sp.Pline)
        for (TNodeD& n : pl.Node) move(n.x, n.y);
      // The segments move along with their polylines so both stay in one coordinate system. The
      // stored angles need no update, since a shift does not change directions.
      for (TSegment& s : sp.Seg) {
        move(s.p1.x, s.p1.y);
        move(s.p2.x, s.p2.y);
        move(s.p3.x, s.p3.y);
        move(s.p4.x, s.p4.y);
      }
    }
  return true;
}

}  // namespace zelk
