// The cutting-time model: travel between paths, straight segments, curve
// tenths by their bend, corners and the up/down time of each path.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/Forms.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/measure/Time2014Form.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;

// The speed of a straight move of length L, mm/s: it rises from 0 towards
// 400 mm/s, as short moves never reach full speed.
double TravelSpeed(double L) { return (800 / kPi) * std::atan(std::atan(L) / 9 + L / 25); }
// Straight segments of a path take the same curve with 3.14 for pi.
double LineSpeed(double L) { return (800 / 3.14) * std::atan(std::atan(L) / 9 + L / 25); }

// The speed of a curve tenth by its bend diameter, mm/s.
double BendSpeed(double Dk) {
  static constexpr struct {
    double below, speed;
  } kTable[] = {{1, 20}, {2, 32}, {3, 40}, {4, 42}, {5, 43},  {6, 44},
                {7, 50}, {8, 56}, {9, 60}, {10, 63}, {11, 65}, {12, 75}};
  for (const auto& row : kTable)
    if (Dk < row.below) return row.speed;
  return (800 / kPi) * std::atan(std::atan(Dk) / (3 * kPi) + Dk / 100) + 10;
}

// Direction from the first point to the second in degrees, 0 to 360.
double DirectionDegrees(const TNodeSimple& from, const TNodeSimple& to) {
  double a = VectorAngle(from.X, from.Y, to.X, to.Y) * 180 / kPi;
  if (a < 0) a += 360;
  return a;
}

double Lerp(double a, double b, double t) { return a * (1 - t) + b * t; }

}  // namespace

double BezierTenthTurn(int32_t k, double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                       double y3) {
  // The tangent at t: from the first to the second point of the second
  // level of de Casteljau's construction.
  auto direction = [&](double t) {
    const double ax = Lerp(x0, x1, t), ay = Lerp(y0, y1, t);
    const double bx = Lerp(x1, x2, t), by = Lerp(y1, y2, t);
    const double cx = Lerp(x2, x3, t), cy = Lerp(y2, y3, t);
    return VectorAngle(Lerp(ax, bx, t), Lerp(ay, by, t), Lerp(bx, cx, t), Lerp(by, cy, t));
  };
  double turn = std::fabs(direction((k - 1) / 10.0) - direction(k / 10.0));
  if (turn > kPi) turn = 2 * kPi - turn;
  return turn;
}

TCutTimeEstimate EstimateCuttingTime(TZelkShapes& shapes, const TCutTimeFactors& factors,
                                     const std::function<void(int)>& progress) {
  TCutTimeEstimate e;
  for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
    const int32_t paths = shapes.GetShape(i).Curve().PathCount();
    e.N += paths;
    e.PathCutSpeeds.emplace_back(static_cast<size_t>(paths), 0.0);
  }
  try {
    shapes.ApproximateShapes(4, true);
    TNodeSimple carriage{shapes.BoundBox().Left, shapes.BoundBox().Bottom};
    int32_t counter = 0;
    for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
      TZelkOneCurve& curve = shapes.GetShape(i).Curve();
      for (int32_t p = 0; p < curve.PathCount(); ++p) {
        TZelkOnePath& path = curve.GetPath(p);
        const int32_t count = path.SegmentCount();
        if (count < 1) continue;
        if (progress) progress(Round32(counter / static_cast<double>(std::max(e.N, 1)) * 100));
        if (counter % 10 == 0) ProcessMessages();
        ++counter;
        const double startD = e.D;

        const TNodeSimple first = path.GetSegment(0).StartNode();
        const double d = PointDistance(carriage.X, carriage.Y, first.X, first.Y, false);
        if (d > 0) e.U += d / TravelSpeed(d);
        carriage = path.GetSegment(count - 1).EndNode();

        for (int32_t j = 0; j < count; ++j) {
          const TZelkOneSegment& s = path.GetSegment(j);
          const double L = s.ApproxLength() + 1e-20;
          const double tmin = (L / 10) / TravelSpeed(L);

          // The corner into the next segment; the last one's next is the first.
          const TZelkOneSegment& next = path.GetSegment((j + 1) % count);
          const double a1 = DirectionDegrees(s.Type_() == 0 ? s.StartNode() : s.EndControlNode(), s.EndNode());
          const double a2 =
              DirectionDegrees(next.StartNode(), next.Type_() == 0 ? next.EndNode() : next.StartControlNode());
          double turn = std::fabs(a1 - a2);
          if (turn > 180) turn = 360 - turn;
          e.C += 0.06 * turn / 180;

          if (s.Type_() == 0) {
            e.D += L / LineSpeed(L);
            continue;
          }
          const TNodeSimple p0 = s.StartNode(), p1 = s.StartControlNode(), p2 = s.EndControlNode(),
                            p3 = s.EndNode();
          for (int32_t k = 1; k <= 10; ++k) {
            double bend = L > 0.2 ? BezierTenthTurn(k, p0.X, p1.X, p2.X, p3.X, p0.Y, p1.Y, p2.Y, p3.Y) : 0;
            if (bend == 0) bend = 1e-43;
            const double Dk = 2 * (L / 10) / bend;
            e.D += std::max((L / 10) / BendSpeed(Dk), tmin);
          }
        }
        const double pathTime = e.D - startD;
        e.PathCutSpeeds[static_cast<size_t>(i)][static_cast<size_t>(p)] =
            path.Length() / (pathTime < 1e-20 ? 1e-20 : pathTime);
      }
    }
    e.T = e.U * factors.USK + e.D * factors.DSK + (factors.OFF / 0.35) * e.C + e.N * factors.UD;
  } catch (const std::exception&) {
    // By design what was found up to a failure stands (the efficiency then
    // shows it in red).
  }
  return e;
}

void CuttingTimeOfShape(const TZelkOneShape& Shape, double& Time, double& Cost, double PricePerHour) {
  Cost = 0;
  Time = 0;
  try {
    // The factors the time window saved last; a knife offset it never
    // saved adds no corner time.
    const IniFile ini = IniFile::Load(FormSettingsFile("TTime2014Fm"));
    TCutTimeFactors factors;
    factors.USK = ini.ReadFloat("Form", "etUSK", 1.0);
    factors.DSK = ini.ReadFloat("Form", "etDSK", 1.0);
    factors.OFF = ini.ReadFloat("Form", "etOFF", 0);
    factors.UD = ini.ReadFloat("Form", "etUD", 0.15);
    TZelkShapes one;
    one.AddShape(Shape, true);
    Time = EstimateCuttingTime(one, factors).T;
  } catch (const std::exception&) {
    // By design a time that cannot be estimated counts as 0.
  }
  if (PricePerHour <= 1e-100) PricePerHour = 1e-100;
  Cost = PricePerHour / 3600 * Time;
}

}  // namespace zelk
