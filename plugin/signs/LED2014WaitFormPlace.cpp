// LED placement along paths: evenly spaced modules along runs of a path
// between its sharp corners, and "Place on curve" on the selected
// outlines, on rows of contours around them or on offset copies of them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostRoutines.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

TLEDCurveParameters LEDCurveParameters;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A joint turns sharply (and a run ends there) when the angle between the
// path coming in and going out is below this many degrees: a turn of more
// than 45 degrees. Differences of rounding in the angle are not counted.
constexpr double kSharpJoint = 135;
constexpr double kAngleRounding = 1e-9;
// The smallest step between LEDs, and how far past a run's end the last
// one may still go.
constexpr double kMinStep = 0.1;
constexpr double kEndAllowance = 0.005;

// The point of a joint's angle on the segment's side: its far node for a
// line, else the control point next to the joint.
TNodeSimple Incoming(const TZelkOneSegment& s) { return s.Type_() == 0 ? s.StartNode() : s.EndControlNode(); }
TNodeSimple Outgoing(const TZelkOneSegment& s) { return s.Type_() == 0 ? s.EndNode() : s.StartControlNode(); }

// The point at length offset along the path; the end of its last segment
// when that cannot be found. False when neither can.
bool PointAt(const TZelkOnePath& path, double offset, double& x, double& y) {
  try {
    path.GetPointPositionAt_New(x, y, offset);
    return true;
  } catch (const std::exception&) {
  }
  try {
    const TNodeSimple end = path.GetSegment(path.SegmentCount() - 1).EndNode();
    x = end.X;
    y = end.Y;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

double LEDAngle(const TZelkOnePath& path, double offset) {
  try {
    switch (LEDOptions.Rotate) {
      case 0: return path.GetTangentAt_New(offset);
      case 1: return path.GetTangentAt_New(offset) + 90;
      case 3: return Random(3600) / 10.0;
      default: return 0;
    }
  } catch (const std::exception&) {
    return 0;
  }
}

// The segments first .. last cut into runs at sharp joints, once the path
// has run 0.9 spacing from the first segment (the length is never reset).
TSegmentsOrder Runs(const TZelkOnePath& path, int32_t first, int32_t last, double spacing) {
  TSegmentsOrder runs;
  TSegmentsOrderOne run{first, last};
  double run_length = 0;
  for (int32_t i = first; i < last; ++i) {
    const TZelkOneSegment& here = path.GetSegment(i - 1);
    const TZelkOneSegment& next = path.GetSegment(i);
    run_length += here.ApproxLength();
    if (!(run_length >= 0.9 * spacing)) continue;
    const TNodeSimple a = Incoming(here), m = here.EndNode(), b = Outgoing(next);
    const double degrees = AngleBetween(a.X, a.Y, m.X, m.Y, b.X, b.Y) * 180 / kPi;
    if (std::fabs(degrees) < kSharpJoint - kAngleRounding) {
      run.EndSegment = i;
      runs.Item.push_back(run);
      run.StartSegment = i + 1;
    }
  }
  run.EndSegment = last;
  runs.Item.push_back(run);
  return runs;
}

}  // namespace

void PlaceLEDsAlongPath(TZelkOnePath& path, int32_t index, int32_t firstSegment, double width, double height,
                        double spacing, int32_t lastSegment, bool betweenCenters, TOneLEDArr& output) {
  output.clear();
  const int32_t count = path.SegmentCount();
  if (count == 0) return;
  const int32_t first = std::clamp(firstSegment, 1, count);
  const int32_t last = lastSegment < 1 ? count : std::clamp(lastSegment, first, count);
  const bool wholeClosed = path.Closed() && first == 1 && last == count;
  const double pathLength = path.Length();
  const double S = betweenCenters ? 0 : width;
  const double d = spacing;

  std::vector<double> before(static_cast<size_t>(count) + 1, 0);  // length of segments 1 .. i
  for (int32_t i = 1; i <= count; ++i)
    before[static_cast<size_t>(i)] = before[static_cast<size_t>(i) - 1] + path.GetSegment(i - 1).ApproxLength();

  const TSegmentsOrder runs = Runs(path, first, last, d);
  const int32_t R = runs.Count();
  for (int32_t r = 0; r < R; ++r) {
    const TSegmentsOrderOne& run = runs.Item[static_cast<size_t>(r)];
    const double runStart = before[static_cast<size_t>(run.StartSegment) - 1];
    const double L = before[static_cast<size_t>(run.EndSegment)] - runStart;
    const double runEnd = runStart + L;

    // K LEDs from end to end. Steps are never below kMinStep, so no more
    // than L / kMinStep + 1 LEDs fit, whatever the pitch.
    const double most = std::floor(std::max(L, 0.0) / kMinStep) + 2;
    const double pitch = d + S;
    double k_planned = pitch > 0 ? std::floor(L / pitch) + 1 : most;
    if (!(k_planned >= 1)) k_planned = 1;
    const int64_t K = static_cast<int64_t>(std::min(k_planned, most));
    double step = K >= 2 ? L / static_cast<double>(K - 1) : L;
    if (!(step > kMinStep)) step = kMinStep;

    const size_t runBegin = output.size();
    double P = runStart, rest = 0;
    int64_t k = 0;
    while (P <= runEnd + kEndAllowance && k <= K - 1) {
      double x = 0, y = 0;
      if (!PointAt(path, P, x, y)) break;
      if (LEDOptions.FixIntersections && output.size() - runBegin >= 2) {
        // Too near the LED before it (where the path bends back on
        // itself): move on by what is missing and try again.
        const double m = d + S / 2;
        const TOneLED& previous = output.back();
        const double e = std::hypot(x - previous.X, y - previous.Y);
        if (0.99 * m > e) {
          const double next = P + std::fabs(m - e);
          if (!(next > P)) break;
          P = next;
          continue;
        }
      }
      TOneLED led;
      led.Index = index;
      led.X = x;
      led.Y = y;
      led.W = width;
      led.H = height;
      led.Offset = P;
      output.push_back(led);
      rest = runEnd - P;
      P += step;
      ++k;
    }

    // The LED at a run's end lies where the next run (or, on a closed path,
    // the first one) begins: it goes. A closed path shorter than one pitch
    // keeps its one LED.
    size_t n = output.size() - runBegin;
    const bool only = R == 1, lastRun = r == R - 1;
    bool drop = false;
    if (only) drop = wholeClosed && n >= 2;
    else if (lastRun) drop = wholeClosed && K > 1 && n >= 1;
    else drop = K > 1 && n >= 1;
    if (drop) {
      output.pop_back();
      --n;
    }
    const double share = only ? rest / static_cast<double>(std::max<size_t>(n, 2) - 1)
                              : rest / static_cast<double>(std::max<size_t>(n, 1));

    for (size_t j = 0; j < n; ++j) {
      TOneLED& led = output[runBegin + j];
      const double o = led.Offset + static_cast<double>(j) * share;
      double x = 0, y = 0;
      if (PointAt(path, std::clamp(o, 0.0, pathLength), x, y)) {
        led.X = x;
        led.Y = y;
      }
      led.Offset = o;
      led.Angle = LEDAngle(path, led.Offset);
    }
  }
}

void AppendLEDs(const TOneLEDArr& LEDs) { PlacedLEDs.insert(PlacedLEDs.end(), LEDs.begin(), LEDs.end()); }

void AddLED(int32_t ID, int32_t index, double width, double height, double x, double y, double offset, double angle) {
  TOneLED led;
  led.ID = ID;
  led.Index = index;
  led.W = width;
  led.H = height;
  led.X = x;
  led.Y = y;
  led.Offset = offset;
  led.Angle = angle;
  led.CustomColor = 0;
  led.Enabled = false;
  PlacedLEDs.push_back(led);
}

namespace {

// The end and corner kinds of a contour row by the corner choice: sharp,
// bevelled or round.
void ContourCorners(int32_t corner, int& endKind, int& cornerKind) {
  switch (corner) {
    case 1:
      endKind = HostContourEnd::Butt;
      cornerKind = HostContourCorner::Bevel;
      break;
    case 2:
      endKind = HostContourEnd::Round;
      cornerKind = HostContourCorner::Round;
      break;
    default:
      endKind = HostContourEnd::Square;
      cornerKind = HostContourCorner::Mitre;
      break;
  }
}

// Rows of contours of one shape, each row offset from the one before it,
// read into work; inside (0) or outside (1).
void ContourRows(const HostShapeRef& shape, int direction, TZelkShapes& work) {
  const TLEDCurveParameters& p = LEDCurveParameters;
  int endKind = 0, cornerKind = 0;
  ContourCorners(p.ContourCorner, endKind, cornerKind);
  HostShapeRef current = shape;
  for (int32_t row = 1; row <= p.ContourSteps; ++row) {
    if (!(row == 1 && p.CurveEdgeGap == 0)) {
      const double offset =
          row == 1 ? p.CurveEdgeGap : p.CurveRowDistance + (LEDOptions.BetweenCenters ? 0 : LEDOptions.LEDHeight);
      const HostColorRef black = HostCreateRGBColor(HostApp, 0, 0, 0);
      const HostEffectRef contour =
          HostCreateContour(current, direction, offset, 1, 0, black, black, black, 0, 0, endKind, cornerKind, 0);
      if (!HostContourValue16(contour)) return;
      current = HostShapesItem(HostRangeShapes(HostSeparateEffect(contour)), 1);
    }
    work.AddShapeFromCDR(current, false);
  }
}

// The shape as read, then OffsetSteps - 1 copies of it with every path
// moved sideways by the offset distance (plus the module height between
// edges) times the copy's number.
void OffsetCopies(const HostShapeRef& shape, TZelkShapes& work) {
  const TLEDCurveParameters& p = LEDCurveParameters;
  work.AddShapeFromCDR(shape, false);
  const int32_t read = work.ShapeCount() - 1;
  const double distance = p.OffsetDistance + (LEDOptions.BetweenCenters ? 0 : LEDOptions.LEDHeight);
  for (int32_t c = 1; c < p.OffsetSteps; ++c) {
    std::unique_ptr<TZelkOneShape> copy = work.GetShape(read).GetCopy();
    TZelkOneCurve& curve = copy->Curve();
    for (int32_t i = 0; i < curve.PathCount(); ++i)
      curve.SetPath(i, *curve.GetPath(i).GetParallelPath(distance * c, p.OffsetReverse));
    work.AddShape(*copy, false);
  }
}

}  // namespace

void PlaceLEDsOnCurves() {
  TZelkShapes work, preview;
  TLEDPreparation preparation;
  const std::vector<HostShapeRef> selected = SelectedLEDShapes();
  if (LEDOptions.OnlyPreview)
    for (const HostShapeRef& s : selected) preview.AddShapeFromCDR(s, false);
  const TLEDCurveParameters& p = LEDCurveParameters;
  for (const HostShapeRef& s : selected) {
    try {
      switch (p.CurveMethod) {
        case 0: work.AddShapeFromCDR(s, false); break;
        case 1:
          for (int direction : {HostContourDirection::Inside, HostContourDirection::Outside})
            if (p.ContourDirection == direction || p.ContourDirection == 2) ContourRows(s, direction, work);
          break;
        case 2: OffsetCopies(s, work); break;
        default: break;
      }
    } catch (const HostError&) {
      // The rest of this shape is skipped; the others are placed.
    }
  }
  preparation.End();

  PlacedLEDs.clear();
  work.ApproximateShapes(4, true);
  TOneLEDArr leds;
  for (int32_t i = 0; i < work.ShapeCount(); ++i) {
    TZelkOneCurve& curve = work.GetShape(i).Curve();
    for (int32_t k = 0; k < curve.PathCount(); ++k) {
      PlaceLEDsAlongPath(curve.GetPath(k), LEDOptions.LEDIndex, -1, LEDOptions.LEDWidth, LEDOptions.LEDHeight,
                         p.CurveSpacing, -1, LEDOptions.BetweenCenters, leds);
      AppendLEDs(leds);
    }
  }
  OutputLEDs(&preview);
}

}  // namespace zelk
