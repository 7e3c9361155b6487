// Tilted side walls for "Classic" and "Hole on edge": a wall standing at
// another angle than 90 degrees to the face is wider in the flat, the ends
// of its neighbours are cut on the slant, and with "Enable multi pass" its
// folds become rows of V grooves.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/base/NumberFormat.h"
#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormWall.h"

namespace zelk {
namespace {

using cassette::TArray;

constexpr double kPi = std::numbers::pi;
constexpr double kRightAngle = kPi / 2;

// The two side walls' angles: square unless their boxes are checked.
struct TWallAngles {
  bool Left, Right;
  double L, R;
  explicit TWallAngles(const TCassetteParameters& p)
      : Left(p.PassAngleLeftCB),
        Right(p.PassAngleRightCB),
        L(p.PassAngleLeftCB ? p.PassAngleLeft : kRightAngle),
        R(p.PassAngleRightCB ? p.PassAngleRight : kRightAngle) {}
};

// A row of n fold lines from (x1 + i dx, y1) to (x2 + i dx, y2), i = 0 .. n - 1.
void Grooves(TArray& Folds, int32_t n, double x1, double y1, double x2, double y2, double dx) {
  for (int32_t i = 0; i < n; ++i) wall::Fold(Folds, x1 + i * dx, y1, x2 + i * dx, y2);
}

template <size_t N>
void AppendPoints(const std::array<TFlaggedPoint, N>& points, TArray& Contour) {
  for (const TFlaggedPoint& point : points) wall::Node(Contour, point.X, point.Y);
}

}  // namespace

bool HasTiltedWall(const TCassetteParameters& p) { return p.PassAngleLeftCB || p.PassAngleRightCB; }

int32_t MultiPassGrooveCount(const TCassetteParameters& p, double Theta) {
  const double t = p.DCW - 0.5, phi = p.PassAngleMPAngle, w = p.PassAngleMPWidth;
  const double half = Theta / 2, tool = std::tan(phi / 2);
  const double g =
      (kPi - Theta) * std::tan(half) * (t / std::tan(half) - t * tool) + 2 * t / std::cos(phi / 2) - (2 * t * tool + w);
  const double n = g / w + 1;
  // At least one groove, also where the figure is no number.
  return n >= 2 ? static_cast<int32_t>(Trunc(n)) : 1;
}

void TiltedClassicCassetteOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  const TWallAngles a(p);
  const double X2 = p.X2, X3 = p.X3, Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4;
  const double ZL = p.ZL, ZR = p.ZR, ZT = p.ZT, ZB = p.ZB;
  // The side flanges' folds and how far the top and bottom walls' ends lean.
  const double Xl = a.Left ? X2 - p.PL / std::sin(a.L) : p.X1;
  const double kL = a.Left ? std::cos(a.L) / std::sin(a.L) : 0;
  const double Xr = a.Right ? X3 + p.PR / std::sin(a.R) : p.X4;
  const double kR = a.Right ? std::cos(a.R) / std::sin(a.R) : 0;

  std::array<TFlaggedPoint, 21> P;
  const auto set = [&](size_t i, double x, double y) { P[i] = MakeFlaggedPoint(x, y, true); };
  set(0, X2, Y2);
  set(1, Xl, Y2);
  set(2, Xl - ZL, Y2 + ZL);
  set(3, Xl - ZL, Y3 - ZL);
  set(4, Xl, Y3);
  set(5, X2, Y3);
  set(6, X2 + kL * p.PT, Y4);
  set(9, X3 - kR * p.PT, Y4);
  set(7, P[6].X + ZT, Y4 + ZT);
  set(8, P[9].X - ZT, Y4 + ZT);
  set(10, X3, Y3);
  set(11, Xr, Y3);
  set(12, Xr + ZR, Y3 - ZR);
  set(13, Xr + ZR, Y2 + ZR);
  set(14, Xr, Y2);
  set(15, X3, Y2);
  set(16, X3 - kR * p.PB, Y1);
  set(19, X2 + kL * p.PB, Y1);
  set(17, P[16].X - ZB, Y1 - ZB);
  set(18, P[19].X + ZB, Y1 - ZB);
  set(20, X2, Y2);
  AppendPoints(P, Contour);

  const bool multi = p.PassAngleMPCB;
  const double w = p.PassAngleMPWidth;
  const auto fold = [&](const TFlaggedPoint& from, const TFlaggedPoint& to) {
    wall::Fold(Folds, from.X, from.Y, to.X, to.Y);
  };
  if (ZL > 0) {
    if (multi && a.Left && a.L > kRightAngle) {
      // The wall leans out: the grooves of its outer fold end at Xl.
      const int32_t n = MultiPassGrooveCount(p, kPi - a.L);
      Grooves(Folds, n, Xl - (n - 1) * w, Y2, Xl - (n - 1) * w, Y3, w);
    } else {
      wall::Fold(Folds, Xl, Y2, Xl, Y3);
    }
  }
  if (p.PT > 0) wall::Fold(Folds, Xl, Y3, Xr, Y3);
  if (ZR > 0) {
    if (multi && a.Right && a.R > kRightAngle) {
      const int32_t n = MultiPassGrooveCount(p, kPi - a.R);
      Grooves(Folds, n, Xr, Y3, Xr, Y2, w);
    } else {
      wall::Fold(Folds, Xr, Y3, Xr, Y2);
    }
  }
  if (p.PB > 0) wall::Fold(Folds, Xr, Y2, Xl, Y2);
  if (p.PL > 0) {
    if (multi && a.Left && a.L < kRightAngle) {
      // The wall leans in: the grooves of its face fold are centred on X2.
      const int32_t n = MultiPassGrooveCount(p, a.L);
      const double first = X2 - (n / 2) * w;
      Grooves(Folds, n, first, Y2, first, Y3, w);
    } else {
      wall::Fold(Folds, X2, Y2, X2, Y3);
    }
  }
  if (p.PT > 0) fold(P[5], P[6]);
  if (ZT > 0) fold(P[6], P[9]);
  if (p.PT > 0) fold(P[9], P[10]);
  if (p.PR > 0) {
    if (multi && a.Right && a.R < kRightAngle) {
      Grooves(Folds, MultiPassGrooveCount(p, a.R), X3, Y2, X3, Y3, w);
    } else {
      wall::Fold(Folds, X3, Y3, X3, Y2);
    }
  }
  if (p.PB > 0) fold(P[15], P[16]);
  if (ZB > 0) fold(P[16], P[19]);
  if (p.PB > 0) fold(P[19], P[20]);
}

void TiltedHoleOnEdgeCassetteOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  const TWallAngles a(p);
  const double X2 = p.X2, X3 = p.X3, Y2 = p.Y2, Y3 = p.Y3;
  const double ZL = p.ZL, ZR = p.ZR, ZT = p.ZT, ZB = p.ZB;
  // Each side wall's width in the flat and the rise of its mitres: at 45
  // degrees, or steeper for a wall leaning far.
  const auto rise = [](double alpha) { return std::min(kRightAngle - std::abs(kRightAngle - alpha), kPi / 4); };
  const double wdL = p.PB / std::sin(a.L), wdR = p.PB / std::sin(a.R);
  const double sL = wdL * std::tan(rise(a.L)), sR = wdR * std::tan(rise(a.R));

  std::array<TFlaggedPoint, 33> R;
  const auto set = [&](size_t i, double x, double y) { R[i] = MakeFlaggedPoint(x, y, true); };
  // (cx, cy) + (dx, dy) turned by angle.
  const auto turned = [&](size_t i, double cx, double cy, double dx, double dy, double angle) {
    R[i] = RotateFlaggedPoint(cx, cy, cx + dx, cy + dy, angle, true);
  };
  set(0, X2, Y2);
  set(1, X2 - wdL, Y2 + sL);
  set(2, X2 - wdL - ZL, Y2 + sL);
  set(3, X2 - wdL - ZL, Y3 - sL);
  set(4, X2 - wdL, Y3 - sL);
  set(5, X2, Y3);
  turned(6, X2, Y3, wdL, sL, a.L);
  turned(7, X2, Y3, wdL + ZL, sL, a.L);
  turned(8, X2, Y3, wdL + ZL, ZL, a.L);
  turned(9, X2, Y3, wdL, 0, a.L);
  turned(12, X3, Y3, -wdR, 0, -a.R);
  turned(13, X3, Y3, -wdR - ZR, ZR, -a.R);
  turned(14, X3, Y3, -wdR - ZR, sR, -a.R);
  turned(15, X3, Y3, -wdR, sR, -a.R);
  set(10, R[9].X + ZT, R[9].Y + ZT);
  set(11, R[12].X - ZT, R[12].Y + ZT);
  set(16, X3, Y3);
  set(17, X3 + wdR, Y3 - sR);
  set(18, X3 + wdR + ZR, Y3 - sR);
  set(19, X3 + wdR + ZR, Y2 + sR);
  set(20, X3 + wdR, Y2 + sR);
  set(21, X3, Y2);
  turned(22, X3, Y2, -wdR, -sR, a.R);
  turned(23, X3, Y2, -wdR - ZR, -sR, a.R);
  turned(24, X3, Y2, -wdR - ZR, -ZR, a.R);
  turned(25, X3, Y2, -wdR, 0, a.R);
  turned(28, X2, Y2, wdL, 0, -a.L);
  turned(29, X2, Y2, wdL + ZL, -ZL, -a.L);
  turned(30, X2, Y2, wdL + ZL, -sL, -a.L);
  turned(31, X2, Y2, wdL, -sL, -a.L);
  set(26, R[25].X - ZB, R[25].Y - ZB);
  set(27, R[28].X + ZB, R[28].Y - ZB);
  set(32, X2, Y2);
  AppendPoints(R, Contour);

  const bool multi = p.PassAngleMPCB;
  const double w = p.PassAngleMPWidth;
  // Grooves of a slanted return-flange fold step outwards along it.
  const double dL = w / std::cos(a.L), dR = -w / std::cos(a.R);
  const bool leftOut = multi && a.Left && a.L > kRightAngle, rightOut = multi && a.Right && a.R > kRightAngle;
  const bool leftIn = multi && a.Left && a.L < kRightAngle, rightIn = multi && a.Right && a.R < kRightAngle;
  const int32_t nLeftOut = leftOut ? MultiPassGrooveCount(p, kPi - a.L) : 1;
  const int32_t nRightOut = rightOut ? MultiPassGrooveCount(p, kPi - a.R) : 1;
  const auto fold = [&](size_t from, size_t to) { wall::Fold(Folds, R[from].X, R[from].Y, R[to].X, R[to].Y); };
  // A fold from R[from] to R[to], or its row of grooves stepping dx.
  const auto row = [&](bool grooved, int32_t n, size_t from, size_t to, double dx) {
    if (grooved) {
      Grooves(Folds, n, R[from].X, R[from].Y, R[to].X, R[to].Y, dx);
    } else {
      fold(from, to);
    }
  };

  if (ZL > 0) {
    if (leftOut) {
      const double first = R[1].X - (nLeftOut - 1) * w;
      Grooves(Folds, nLeftOut, first, R[1].Y, first, R[4].Y, w);
    } else {
      fold(1, 4);
    }
  }
  if (p.PL > 0) {
    fold(28, 32);
    if (leftIn) {
      const int32_t n = MultiPassGrooveCount(p, a.L);
      Grooves(Folds, n, X2 - (n - 1) * w, Y2, X2 - (n - 1) * w, Y3, w);
    } else {
      fold(32, 5);
    }
    fold(5, 9);
  }
  if (ZR > 0) row(rightOut, nRightOut, 17, 20, w);
  if (p.PR > 0) {
    fold(12, 16);
    if (rightIn) {
      Grooves(Folds, MultiPassGrooveCount(p, a.R), X3, Y3, X3, Y2, w);
    } else {
      fold(16, 21);
    }
    fold(21, 25);
  }
  if (ZB > 0) {
    row(rightOut, nRightOut, 22, 25, dR);
    fold(25, 28);
    row(leftOut, nLeftOut, 28, 31, dL);
  }
  if (p.PB > 0) fold(21, 32);
  if (ZT > 0) {
    row(leftOut, nLeftOut, 6, 9, dL);
    fold(9, 12);
    row(rightOut, nRightOut, 12, 15, dR);
  }
  if (p.PT > 0) fold(5, 16);
}

}  // namespace zelk
