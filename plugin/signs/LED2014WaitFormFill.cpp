// LED fills: the inside of the selected letters covered with modules on a
// rotated grid (with or without every other row shifted, or along the grid
// rows cut to the letter), along rows of inset outlines, along the letters'
// centre lines, along a circle, spiral, star or master-shape pattern, or at
// random.
//
// Every fill takes the selection converted to curves, builds its helper
// shapes in the document (insets, grid lines, patterns, pieces cut out),
// reads them and takes them back in one undo (TLEDPreparation), computes
// the LEDs in the shape model and outputs them. The inset of a letter is
// its inward contour by the edge gap plus half a module (0.01 between
// centres), so that no module reaches over the letter's edge.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/ui/Forms.h"
#include "plugin/centerline/CenterLine2014Form.h"
#include "plugin/core/CurveInsideIndex.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX09_CircleFill.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

TLEDFillParameters LEDFillParameters;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The contour corners: the end kind and the corner kind of the host's
// contour, sharp unless told.
struct TContourCorners {
  int End = HostContourEnd::Square;
  int Corner = HostContourCorner::Mitre;
};
constexpr TContourCorners kSharp{};

void BadParameters() { ZelkMessageBox(TranslateText("Bad parameters."), MB_OK | MB_ICONERROR); }

// The first shape of a contour of the shape, separated from it; empty when
// the contour gives nothing.
HostShapeRef ContourShape(const HostShapeRef& shape, int direction, double offset, int steps,
                          const TContourCorners& corners) {
  const HostColorRef black = HostCreateRGBColor(HostApp, 0, 0, 0);
  const HostEffectRef contour =
      HostCreateContour(shape, direction, offset, steps, 0, black, black, black, 0, 0, corners.End, corners.Corner, 0);
  if (!HostContourValue16(contour)) return nullptr;
  return HostShapesItem(HostRangeShapes(HostSeparateEffect(contour)), 1);
}

// The shapes of a contour without its control, as a range; empty when the
// contour gives nothing.
HostShapeRangeRef ContourRange(const HostShapeRef& shape, int direction, double offset, int steps) {
  const HostColorRef black = HostCreateRGBColor(HostApp, 0, 0, 0);
  const HostEffectRef contour =
      HostCreateContour(shape, direction, offset, steps, 0, black, black, black, 0, 0, kSharp.End, kSharp.Corner, 0);
  if (!HostContourValue16(contour)) return nullptr;
  return HostRangeSubRange(HostSeparateEffect(contour));
}

// The module's half height that keeps it off the letter's edge: 0.01
// between centres.
double EdgeHalf() { return LEDOptions.BetweenCenters ? 0.01 : LEDOptions.LEDHeight / 2; }

// The shape's inset (empty when it has none).
HostShapeRef LEDInset(const HostShapeRef& shape) {
  return ContourShape(shape, HostContourDirection::Inside, LEDFillParameters.FillEdgeGap + EdgeHalf(), 1, kSharp);
}

// The selected shapes as the fills take them, read into preview for the
// LED preview.
std::vector<HostShapeRef> FillSelection(TZelkShapes& preview) {
  std::vector<HostShapeRef> selected = SelectedLEDShapes();
  if (LEDOptions.OnlyPreview)
    for (const HostShapeRef& s : selected) preview.AddShapeFromCDR(s, false);
  return selected;
}

// The insets of the selected shapes read into area; a shape the host
// fails on is skipped.
void ReadInsets(const std::vector<HostShapeRef>& selected, TZelkShapes& area) {
  for (const HostShapeRef& s : selected) {
    try {
      if (const HostShapeRef inset = LEDInset(s)) area.AddShapeFromCDR(inset, false);
    } catch (const HostError&) {
      // This shape gets no LEDs; the others are filled.
    }
  }
}

// The part of the pattern inside each cutter (lines cut to pieces), read
// into work; then the pieces are the selection. A cutter the host fails on
// gives no piece. Answers which cutters gave one.
std::vector<bool> CutPieces(const HostDocumentRef& document, const std::vector<HostShapeRef>& cutters,
                            const HostShapeRef& pattern, TZelkShapes& work) {
  std::vector<bool> cut(cutters.size(), false);
  std::vector<HostShapeRef> pieces;
  for (size_t i = 0; i < cutters.size(); ++i) {
    try {
      if (const HostShapeRef piece = HostShapeBoolean77(cutters[i], pattern, -1, -1)) {
        work.AddShapeFromCDR(piece, false);
        pieces.push_back(piece);
        cut[i] = true;
      }
    } catch (const HostError&) {
      // This letter gets no LEDs.
    }
  }
  HostClearSelection(document);
  for (const HostShapeRef& piece : pieces) HostSelectShape(piece);
  return cut;
}

// The frame of the fills that work on the insets alone: each inset with
// paths is filled by fill (window messages let through before each), then
// beforeOutput runs and the LEDs are output.
template <class Fill, class BeforeOutput>
void FillInsets(Fill&& fill, BeforeOutput&& beforeOutput) {
  TZelkShapes area, preview;
  TLEDPreparation preparation;
  ReadInsets(FillSelection(preview), area);
  preparation.End();

  area.ApproximateShapes(4, true);
  PlacedLEDs.clear();
  for (int32_t i = 0; i < area.ShapeCount(); ++i) {
    TZelkOneShape& shape = area.GetShape(i);
    if (shape.Curve().PathCount() == 0) continue;
    ProcessMessages();
    fill(shape);
  }
  beforeOutput();
  OutputLEDs(&preview);
}
template <class Fill>
void FillInsets(Fill&& fill) {
  FillInsets(std::forward<Fill>(fill), [] {});
}

// LEDs along every path of the collection (approximated), appended to
// PlacedLEDs.
void PlaceAlongAllPaths(TZelkShapes& work, double spacing) {
  TOneLEDArr leds;
  for (int32_t i = 0; i < work.ShapeCount(); ++i) {
    TZelkOneCurve& curve = work.GetShape(i).Curve();
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      PlaceLEDsAlongPath(curve.GetPath(k), LEDOptions.LEDIndex, -1, LEDOptions.LEDWidth, LEDOptions.LEDHeight, spacing,
                         -1, LEDOptions.BetweenCenters, leds);
      AppendLEDs(leds);
    }
  }
}

// trunc(v) as a whole number that an int64 holds.
int64_t Trunc64(double v) {
  constexpr double kMost = 9.0e18;
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kMost, kMost)));
}

}  // namespace

// ---- Selection and master shape ---------------------------------------------

std::vector<HostShapeRef> SelectedLEDShapes() {
  ConvertSelectionToCurves(false);
  const HostShapeRef selection = HostSelectionShape(HostApp);
  HostShapeOp45(selection);
  std::vector<HostShapeRef> selected;
  const HostShapesRef shapes = HostShapeShapes(selection);
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) selected.push_back(HostShapesItem(shapes, i));
  return selected;
}

void SetLEDMasterShape() {
  TLEDFillParameters& f = LEDFillParameters;
  f.MasterShape = nullptr;
  try {
    const HostShapesRef shapes = HostShapeShapes(HostSelectionShape(HostApp));
    if (HostShapesCount(shapes) == 1) {
      const HostShapeRef shape = HostShapesItem(shapes, 1);
      if (HostShapeType(shape) == HostShapeKind::Curve &&
          HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape))) == 1) {
        f.MasterShape = shape;
        return;
      }
    }
  } catch (const HostError&) {
    // Told below, as any other selection that gives no master shape.
  }
  ZelkMessageBox(TranslateText("Select shape with one path."), MB_OK | MB_ICONWARNING);
}

void RunLEDFillMethod() {
  const TLEDFillParameters& f = LEDFillParameters;
  switch (f.FillType) {
    case 0:
      if (f.AutoMatch) AutoMatchFillLEDs(f.MatrixAngle);
      else MatrixFillLEDs(false, f.MatrixAngle);
      break;
    case 1: MatrixFillLEDs(true, f.ShiftAngle); break;
    case 2: IslandFillLEDs(); break;
    case 3: CenterLineFillLEDs(); break;
    case 4: ShapeFillLEDs(); break;
    case 5: RandomFillLEDs(); break;
    default: break;
  }
}

// ---- Matrix fill ------------------------------------------------------------

bool LEDGridSteps(bool shift, double& rowPitch, double& columnPitch) {
  const TLEDFillParameters& f = LEDFillParameters;
  const bool BC = LEDOptions.BetweenCenters;
  const double W = LEDOptions.LEDWidth, H = LEDOptions.LEDHeight;
  const double W_ = BC ? 0 : W, H_ = BC ? 0 : H;
  double t = f.FillRowDistance;
  if (shift) {
    // Rows close up so that a module of a shifted row keeps the spacing
    // to the two modules of the row before it.
    const double p = (BC ? 0 : std::max(H, W)) + f.FillRowDistance;
    const double o = W_ + f.FillSpacing;
    const double s = p * p > (o / 2) * (o / 2) ? std::sqrt(p * p - (o / 2) * (o / 2)) : 0;
    t = BC ? s : std::max(s - H, -H / 2);
    if (t == 0) return false;
  }
  rowPitch = H_ + t;
  columnPitch = W_ + f.FillSpacing;
  // A pitch that does not move on would give no grid (or an endless one).
  return rowPitch > 0 && columnPitch > 0 && std::isfinite(rowPitch) && std::isfinite(columnPitch);
}

int64_t MatrixFillShape(TZelkOneShape& area, bool shift, double angle) {
  double pr = 0, pc = 0;
  if (!LEDGridSteps(shift, pr, pc)) return 0;
  const double a = angle * kPi / 180, b = (angle + 90) * kPi / 180;
  const double ux = std::cos(a), uy = std::sin(a), vx = std::cos(b), vy = std::sin(b);
  const TRectDbl box = area.BoundBox();
  double minU = std::numeric_limits<double>::max(), maxU = -minU, minV = minU, maxV = -minU;
  for (const auto& [x, y] : {std::pair{box.Left, box.Bottom}, std::pair{box.Right, box.Bottom},
                             std::pair{box.Right, box.Top}, std::pair{box.Left, box.Top}}) {
    const double pu = x * ux + y * uy, pv = -x * uy + y * ux;
    minU = std::min(minU, pu);
    maxU = std::max(maxU, pu);
    minV = std::min(minV, pv);
    maxV = std::max(maxV, pv);
  }
  const int64_t i0 = Trunc64(minV / pr) - 1, i1 = Trunc64(maxV / pr) + 1;
  const int64_t j0 = Trunc64(minU / pc) - 1, j1 = Trunc64(maxU / pc) + 1;

  const uint8_t rotate = LEDOptions.Rotate;
  const double turn = (rotate <= 1 ? angle : 0) + (rotate == 1 ? 90 : 0);
  TCurveInsideIndex inside(area.Curve());
  int64_t tried = 0;
  for (int64_t i = i0; i <= i1; ++i) {
    // The grid is anchored at the origin: without shift every row is moved
    // by half a column, with shift the odd rows only.
    const double h = shift && i % 2 == 0 ? 0 : 0.5;
    const double rx = static_cast<double>(i) * pr * vx, ry = static_cast<double>(i) * pr * vy;
    for (int64_t j = j0; j <= j1; ++j) {
      ++tried;
      const double c = (static_cast<double>(j) + h) * pc;
      const double x = c * ux + rx, y = c * uy + ry;
      if (x < box.Left || x > box.Right || y < box.Bottom || y > box.Top) continue;
      if (!inside.Inside(x, y)) continue;
      AddLED(0, LEDOptions.LEDIndex, LEDOptions.LEDWidth, LEDOptions.LEDHeight, x, y, 0,
             turn + (rotate == 3 ? Random(3600) / 10.0 : 0));
    }
  }
  return tried;
}

void MatrixFillLEDs(bool shift, double angle) {
  const TLEDFillParameters& f = LEDFillParameters;
  if (LEDOptions.BetweenCenters && f.FillSpacing * f.FillRowDistance == 0) return BadParameters();
  FillInsets([&](TZelkOneShape& area) { MatrixFillShape(area, shift, angle); });
}

void AutoMatchFillLEDs(double angle) {
  const TLEDFillParameters& f = LEDFillParameters;
  if (LEDOptions.BetweenCenters && f.FillSpacing * f.FillRowDistance == 0) return BadParameters();
  TZelkShapes work, preview;
  TLEDPreparation preparation;
  const HostDocumentRef& document = preparation.Document();
  // The rows run over the selection's box as it is before the conversion.
  const HostShapeRef selection = HostSelectionShape(HostApp);
  const double left = HostBoxLeft(selection), right = HostBoxRight(selection);
  const double top = HostBoxTop(selection), bottom = HostBoxBottom(selection);
  const std::vector<HostShapeRef> selected = FillSelection(preview);
  std::vector<HostShapeRef> insets;
  for (const HostShapeRef& s : selected) {
    try {
      if (const HostShapeRef inset = LEDInset(s)) insets.push_back(inset);
    } catch (const HostError&) {
      // This shape gets no LEDs.
    }
  }

  double pr = 0, pc = 0;
  if (!insets.empty() && LEDGridSteps(false, pr, pc)) {
    const double a = angle * kPi / 180, b = (angle + 90) * kPi / 180;
    const double ux = std::cos(a), uy = std::sin(a), vx = std::cos(b), vy = std::sin(b);
    double minU = std::numeric_limits<double>::max(), maxU = -minU, minV = minU, maxV = -minU;
    for (const auto& [x, y] :
         {std::pair{left, bottom}, std::pair{right, bottom}, std::pair{right, top}, std::pair{left, top}}) {
      const double pu = x * ux + y * uy, pv = -x * uy + y * ux;
      minU = std::min(minU, pu);
      maxU = std::max(maxU, pu);
      minV = std::min(minV, pv);
      maxV = std::max(maxV, pv);
    }
    const double j0 = static_cast<double>(Trunc64(minU / pc) - 1), j1 = static_cast<double>(Trunc64(maxU / pc) + 1);
    const HostCurveRef curve = HostCreateCurve(HostApp, document);
    for (int64_t i = Trunc64(minV / pr) - 1; i <= Trunc64(maxV / pr) + 1; ++i) {
      const double rx = static_cast<double>(i) * pr * vx, ry = static_cast<double>(i) * pr * vy;
      const HostSubPathRef row = HostCreateSubPath(curve, j0 * pc * ux + rx, j0 * pc * uy + ry);
      HostAppendLineSegment(row, j1 * pc * ux + rx, j1 * pc * uy + ry);
    }
    const HostShapeRef lines = HostCreateCurveShape(HostActiveLayer(HostApp), curve);
    CutPieces(document, insets, lines, work);
  }
  preparation.End();

  work.ApproximateShapes(4, true);
  PlacedLEDs.clear();
  PlaceAlongAllPaths(work, f.FillSpacing);
  OutputLEDs(&preview);
}

// ---- Island fill ------------------------------------------------------------

void IslandFillLEDs() {
  const TLEDFillParameters& f = LEDFillParameters;
  const bool BC = LEDOptions.BetweenCenters;
  if (BC && f.FillSpacing * f.FillRowDistance == 0) return BadParameters();
  TContourCorners corners;
  switch (f.IslandCorner) {
    case 1: corners = {HostContourEnd::Butt, HostContourCorner::Bevel}; break;
    case 2: corners = {HostContourEnd::Round, HostContourCorner::Round}; break;
    default: corners = kSharp; break;
  }
  const double g = EdgeHalf();
  const double rowStep = f.FillRowDistance + (BC ? 0 : LEDOptions.LEDHeight);
  TZelkShapes work, preview;
  TLEDPreparation preparation;
  for (const HostShapeRef& s : FillSelection(preview)) {
    try {
      HostShapeRef base = s;
      if (f.FillEdgeGap + g > 0) {
        base = ContourShape(s, HostContourDirection::Inside, f.FillEdgeGap + g, 1, corners);
        if (!base) continue;
        work.AddShapeFromCDR(base, false);
      }
      // Further rows inwards until nothing is left (at most 100).
      if (const HostShapeRef rows = ContourShape(base, HostContourDirection::Inside, rowStep, 100, corners))
        work.AddShapeFromCDR(rows, false);
    } catch (const HostError&) {
      // This shape gets no (further) rows.
    }
  }
  preparation.End();

  work.ApproximateShapes(4, true);
  PlacedLEDs.clear();
  PlaceAlongAllPaths(work, f.FillSpacing);
  OutputLEDs(&preview);
}

// ---- Centre line fill -------------------------------------------------------

void CenterLineFillLEDs() {
  const TLEDFillParameters& f = LEDFillParameters;
  if (LEDOptions.BetweenCenters && f.FillSpacing == 0) return BadParameters();
  TZelkShapes work, preview;
  TLEDPreparation preparation;
  for (const HostShapeRef& s : FillSelection(preview)) {
    try {
      work.AddShapeFromCDR(s, false);
    } catch (const HostError&) {
      // This shape gets no LEDs.
    }
  }
  preparation.End();

  work.ApproximateShapes(4, true);
  for (int32_t i = 0; i < work.ShapeCount(); ++i) {
    TZelkOneShape& shape = work.GetShape(i);
    ProcessMessages();
    shape.SetCurve(BuildCenterLine(shape.Curve()));
    shape.ApproximateShape(4);
  }
  PlacedLEDs.clear();
  PlaceAlongAllPaths(work, f.FillSpacing);
  OutputLEDs(&preview);
}

// ---- Shape fill -------------------------------------------------------------

namespace {

// The pattern of the shape fill about the centre, from the largest side of
// the selection M and the pitch K, as one host shape; empty when there is
// none.
HostShapeRef FillPattern(const HostDocumentRef& document, double M, double K) {
  const TLEDFillParameters& f = LEDFillParameters;
  const double cx = f.PatternCenterX, cy = f.PatternCenterY;
  const int method = f.ShapeFillMethod;
  if (method == 2) {
    const int64_t n = Trunc64(f.StarRays);
    const HostShapeRangeRef rays = HostCreateShapeRange(HostApp);
    const double reach = M * std::sqrt(2.0);
    for (int64_t r = 0; r < n; ++r) {
      const double phi = 2 * kPi * static_cast<double>(r) / static_cast<double>(n);
      HostRangeAdd(rays, HostCreateLineSegment(HostActiveLayer(HostApp), cx + reach * std::cos(phi),
                                               cy + reach * std::sin(phi), cx, cy));
    }
    return HostRangeGroup(rays);
  }
  if (!(K > 0) && !(K < 0)) return nullptr;  // no pitch: no rings, turns or contours
  const double L = std::trunc(M * 1.5 / K);
  if (!(L >= 0 && L <= std::numeric_limits<int>::max())) return nullptr;
  const int steps = static_cast<int>(L);
  switch (method) {
    case 0: {
      const HostShapeRef dot = HostCreateEllipse2(HostDocumentActiveLayer(document), cx, cy, 0.01);
      if (const HostShapeRangeRef rings = ContourRange(dot, HostContourDirection::Outside, K, steps))
        return HostRangeGroup(rings);
      return dot;
    }
    case 1:
      return HostCreateSpiral(HostActiveLayer(HostApp), cx - L * K, cy + L * K, cx + L * K, cy - L * K, steps, 0, 100);
    case 3: {
      ReferencePointScope centre(document, HostRefPoint::Center);
      HostSetPosition(f.MasterShape, cx, cy);
      centre.Restore();
      const HostShapeRangeRef all = HostCreateShapeRange(HostApp);
      HostRangeAdd(all, f.MasterShape);
      for (int direction : {HostContourDirection::Outside, HostContourDirection::Inside})
        if (const HostShapeRangeRef more = ContourRange(f.MasterShape, direction, K, steps))
          HostRangeAddRange(all, more);
      return HostRangeGroup(all);
    }
    default: return nullptr;
  }
}

}  // namespace

void ShapeFillLEDs() {
  const TLEDFillParameters& f = LEDFillParameters;
  const bool BC = LEDOptions.BetweenCenters;
  const bool allowed =
      !BC || (f.FillSpacing != 0 && (f.ShapeFillMethod == 1 || f.ShapeFillMethod == 2 || f.FillRowDistance != 0));
  if (!allowed) return BadParameters();
  if (f.ShapeFillMethod == 3) {
    try {
      HostSetShapeName(f.MasterShape, HostGetShapeName(f.MasterShape));
    } catch (const HostError&) {
      // No master shape, or one the drawing no longer has.
      ZelkMessageBox(TranslateText("Set master-shape first."), MB_OK | MB_ICONWARNING);
      return;
    }
  }
  if (f.PatternCenterBad) return;

  TZelkShapes work, insets, preview;
  TLEDPreparation preparation;
  const HostDocumentRef& document = preparation.Document();
  std::vector<std::pair<HostShapeRef, HostShapeRef>> pairs;
  for (const HostShapeRef& s : FillSelection(preview)) {
    try {
      if (const HostShapeRef inset = LEDInset(s)) pairs.emplace_back(s, inset);
    } catch (const HostError&) {
      // This shape gets no LEDs.
    }
  }
  HostShapeRef pattern;
  if (!pairs.empty()) {
    try {
      const HostShapeRef selection = HostSelectionShape(HostApp);
      const double M = std::max(HostGetSizeWidth(selection), HostGetSizeHeight(selection));
      const double K = (BC ? 0 : LEDOptions.LEDHeight) + f.FillRowDistance;
      pattern = FillPattern(document, M, K);
    } catch (const HostError&) {
      // No pattern: nothing is placed.
    }
  }
  if (pattern) {
    std::vector<HostShapeRef> shapes;
    for (const auto& pair : pairs) shapes.push_back(pair.first);
    const std::vector<bool> cut = CutPieces(document, shapes, pattern, work);
    for (size_t i = 0; i < pairs.size(); ++i)
      if (cut[i]) insets.AddShapeFromCDR(pairs[i].second, false);
  }
  preparation.End();

  work.ApproximateShapes(4, true);
  insets.ApproximateShapes(4, true);
  PlacedLEDs.clear();
  PlaceAlongAllPaths(work, f.FillSpacing);
  // Only the modules standing wholly inside a letter stay: those whose
  // centre lies inside one of the insets.
  TOneLEDArr along;
  along.swap(PlacedLEDs);
  std::vector<TCurveInsideIndex> inside;
  inside.reserve(static_cast<size_t>(insets.ShapeCount()));
  for (int32_t i = 0; i < insets.ShapeCount(); ++i) inside.emplace_back(insets.GetShape(i).Curve());
  for (const TOneLED& led : along) {
    for (int32_t i = 0; i < insets.ShapeCount(); ++i) {
      const TRectDbl& box = insets.GetShape(i).BoundBox();
      if (led.X < box.Left || led.X > box.Right || led.Y < box.Bottom || led.Y > box.Top) continue;
      if (inside[static_cast<size_t>(i)].Inside(led.X, led.Y)) {
        AddLED(led.ID, led.Index, led.W, led.H, led.X, led.Y, led.Offset, led.Angle);
        break;
      }
    }
  }
  OutputLEDs(&preview);
}

// ---- Random fill ------------------------------------------------------------

int64_t RandomPickShape(TZelkOneShape& area, int32_t tries) {
  const TRectDbl& box = area.Curve().BoundBox();
  const auto range = [](double length) {
    const double r = std::trunc(length * 1000);
    return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max())));
  };
  const int32_t rx = range(box.Right - box.Left), ry = range(box.Top - box.Bottom);
  TCurveInsideIndex inside(area.Curve());
  int64_t placed = 0;
  for (int32_t k = 0; k < tries; ++k) {
    const double x = box.Left + Random(rx) / 1000.0;
    const double y = box.Bottom + Random(ry) / 1000.0;
    if (!inside.Inside(x, y)) continue;
    AddLED(0, LEDOptions.LEDIndex, LEDOptions.LEDWidth, LEDOptions.LEDHeight, x, y, 0, 0);
    ++placed;
  }
  return placed;
}

void RandomFillLEDs() {
  const TLEDFillParameters& f = LEDFillParameters;
  const bool BC = LEDOptions.BetweenCenters;
  if (BC && f.FillSpacing == 0) return BadParameters();
  FillInsets(
      [&](TZelkOneShape& shape) {
        if (f.RandomMethod == 1) {
          TInputCircles input;
          input.Count = 1;
          input.Circle = {TOneInputCircle{0, BC ? 0.01 : (LEDOptions.LEDWidth + LEDOptions.LEDHeight) / 4}};
          input.CircDist = f.FillSpacing;
          input.IgnoreEdge = true;
          input.AlwaysRandomR = false;
          TOutputCircles output;
          FillShapeWithCircles(input, shape, output);
          for (int32_t c = 0; c < output.Count; ++c) {
            const TOneOutputCircle& circle = output.Circle[static_cast<size_t>(c)];
            AddLED(0, LEDOptions.LEDIndex, LEDOptions.LEDWidth, LEDOptions.LEDHeight, circle.x, circle.y, 0, 0);
          }
        } else {
          RandomPickShape(shape, f.RandomCount);
        }
      },
      [&] {
        // Modules nearer than the spacing (between edges: plus half the
        // smaller side of each) go, the earlier one staying; the output must
        // not remove overlaps again.
        RemoveOverlappingLEDs(f.FillSpacing, BC);
        LEDOptions.FixIntersections = false;
      });
}

}  // namespace zelk
