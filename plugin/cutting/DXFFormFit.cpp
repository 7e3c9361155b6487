// DXF and HPGL export: the Bezier flattening and the arc fitting.

#include <cmath>
#include <numbers>

#include "plugin/cutting/DXFForm.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = 1e-20;  // below it a control point lies on the chord
constexpr int kMaxDepth = 17;       // subdivision levels 0..17

TNodeD Mid(const TNodeD& a, const TNodeD& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double Dist(const TNodeD& a, const TNodeD& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}
bool Finite(double v) { return std::isfinite(v); }

TOneArcLine Straight(const TNodeD& from, const TNodeD& to) {
  TOneArcLine piece;
  piece.p1 = from;
  piece.p2 = to;
  return piece;
}

bool PieceFinite(const TOneArcLine& p) {
  return Finite(p.p1.x) && Finite(p.p1.y) && Finite(p.p2.x) && Finite(p.p2.y) && Finite(p.b) && Finite(p.c.x) &&
         Finite(p.c.y) && Finite(p.da);
}

// The pieces of one polyline (see FitArcs).
void FitPolyline(const TPline& pl, const TDXFExportParams& params, TArcLines& out) {
  out.Item.clear();
  const std::vector<TNodeD>& N = pl.Node;
  if (N.size() < 2) return;
  const int e = static_cast<int>(N.size()) - 1;
  if (e == 1) {
    out.Item.push_back(Straight(N[0], N[1]));
    return;
  }
  const double tol = params.WorkTolerance;
  int s = 0;
  bool tangent = true;
  // The arc's centre lies on the line through its start and R: one unit to
  // the left of the start direction for the first arc, the previous arc's
  // centre for an arc that follows an arc.
  TNodeD R{N[0].x + std::cos(pl.StartAngle + kPi / 2), N[0].y + std::sin(pl.StartAngle + kPi / 2)};
  int32_t previousTurn = 0;
  while (s < e) {
    if (e - s < 2) {
      out.Item.push_back(Straight(N[s], N[s + 1]));
      ++s;
      tangent = false;
      continue;
    }
    const TNodeD &A = N[s], &B = N[s + 1], &C = N[s + 2];
    // Lines only: every chord is a piece (no circle needs fitting).
    const TArcFit fit = params.LinesOnly ? TArcFit{} : FitCircleThroughThreePoints(A, B, C, tol);
    if (!fit.Valid) {
      out.Item.push_back(Straight(A, B));
      ++s;
      tangent = false;
      continue;
    }
    TNodeD centre{fit.x, fit.y};
    double radius = fit.r;
    if (tangent) {
      // The circle through A and C that touches the line perpendicular to
      // A-R at A: its chord A-C makes the angle phi with that line, and
      // radius = chord / (2 sin phi). |h| <= chord, but rounding may
      // overshoot; phi is then 90 degrees.
      const double h = SignedLineDistance(C, A, R);
      const double chord = Dist(A, C);
      double k = 2 * std::fabs(std::sqrt(std::max(0.0, 1 - h * h / (chord * chord))));
      if (k < 1e-10) k = 1e-10;
      radius = chord / k;
      const double theta = VectorAngle2Pi(A, R);
      const bool sameSide = (s > 0 && fit.Turn == previousTurn) || (s == 0 && fit.Turn > 0);
      const double t = sameSide ? theta : theta + kPi;
      centre = {A.x + radius * std::cos(t), A.y + radius * std::sin(t)};
      if (!(std::fabs(Dist(centre, B) - radius) <= tol)) {
        out.Item.push_back(Straight(A, B));
        ++s;
        tangent = false;
        continue;
      }
    }
    // Extension: further nodes join while the circle through A and the new
    // end, tangent at A as before, keeps every node and chord midpoint
    // since A within the tolerance.
    TNodeD end = C;
    int count = 2;
    for (int c = s + 3; c <= e; ++c) {
      const TNodeD& D = N[c];
      const double h = SignedLineDistance(D, A, centre);
      const double half = Dist(A, D) / 2;
      const double chord = 2 * half;
      double divisor = chord * chord - h * h;
      if (divisor == 0) divisor = 1e-10;
      const double q = std::sqrt(h * h * half * half / divisor);
      const double r2 = std::sqrt(half * half + q * q);
      const TNodeD c2{A.x + (centre.x - A.x) * r2 / radius, A.y + (centre.y - A.y) * r2 / radius};
      // A circle that cannot be computed (the divisor overshot below 0)
      // fails the test as one that misses the nodes does.
      bool inside = Finite(r2) && Finite(c2.x) && Finite(c2.y);
      for (int j = s + 1; inside && j <= c - 1; ++j) inside = std::fabs(Dist(N[j], c2) - r2) <= tol;
      for (int j = s; inside && j <= c - 1; ++j) inside = std::fabs(Dist(Mid(N[j], N[j + 1]), c2) - r2) <= tol;
      if (!inside) break;
      ++count;
      end = D;
      centre = c2;
      radius = r2;
    }
    const double a1 = VectorAngle2Pi(centre, A), a2 = VectorAngle2Pi(centre, end);
    double da = AngleDifference(a2, a1);
    // The shortest turn is the arc only up to 180 degrees: the nodes say
    // which way it runs, and how far.
    double run = 0;
    for (int j = s; j < s + count; ++j)
      run += AngleDifference(VectorAngle2Pi(centre, N[j + 1]), VectorAngle2Pi(centre, N[j]));
    da += 2 * kPi * std::round((run - da) / (2 * kPi));
    TOneArcLine piece;
    piece.p1 = A;
    piece.p2 = end;
    piece.b = std::tan(da / 4);
    piece.c = {centre.x, centre.y, false};
    piece.da = da;
    out.Item.push_back(piece);
    tangent = true;
    R = centre;
    previousTurn = fit.Turn;
    s += count;
  }
}

}  // namespace

double VectorAngle2Pi(const TNodeD& from, const TNodeD& to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
  if (dy == 0) return dx > 0 ? 0 : kPi;
  double a = std::atan(dy / dx);
  if (dx < 0) a += kPi;
  else if (dy < 0) a += 2 * kPi;
  return a;
}

double SignedLineDistance(const TNodeD& p, const TNodeD& q1, const TNodeD& q2) {
  const double dx = q2.x - q1.x, dy = q2.y - q1.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return 0;
  return (dx * (p.y - q1.y) - dy * (p.x - q1.x)) / length;
}

double AngleDifference(double a, double b) {
  if (a < 0) a += 2 * kPi;
  if (b < 0) b += 2 * kPi;
  double d = a - b;
  if (d > kPi) d -= 2 * kPi;
  if (d < -kPi) d += 2 * kPi;
  return d;
}

TArcFit FitCircleThroughThreePoints(const TNodeD& A, const TNodeD& B, const TNodeD& C, double tol) {
  TArcFit fit;
  if (VectorAngle2Pi(A, B) == VectorAngle2Pi(B, C)) return fit;
  // The circumcentre, taken relative to A for precision far from the origin.
  const double bx = B.x - A.x, by = B.y - A.y, cx = C.x - A.x, cy = C.y - A.y;
  const double d = 2 * (bx * cy - by * cx);
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
  const TNodeD centre{A.x + ux, A.y + uy};
  const double r = Dist(A, centre);
  if (!Finite(centre.x) || !Finite(centre.y) || !Finite(r)) return fit;  // an arithmetic failure
  const double side = SignedLineDistance(B, A, C);
  fit.x = centre.x;
  fit.y = centre.y;
  fit.r = r;
  fit.Turn = side > 0 ? -1 : side < 0 ? 1 : 0;
  // Each chord must stay within the tolerance of its arc.
  fit.Valid = std::fabs(r - Dist(Mid(A, B), centre)) <= tol && std::fabs(r - Dist(Mid(B, C), centre)) <= tol;
  return fit;
}

void FlattenCubic(int depth, const TNodeD& P1, const TNodeD& P2, const TNodeD& P3, const TNodeD& P4, double tol,
                  std::vector<TNodeD>& nodes, const TFlatnessFailure& onFailure) {
  const TNodeD P12 = Mid(P1, P2), P23 = Mid(P2, P3), P34 = Mid(P3, P4);
  const TNodeD P123 = Mid(P12, P23), P234 = Mid(P23, P34);
  const TNodeD P1234 = Mid(P123, P234);
  if (depth > kMaxDepth) {
    nodes.push_back(P1234);
    return;
  }
  if (depth != 0) {
    // d2 and d3: the control points' distances from the chord P1-P4, times
    // the chord's length; compared with tol^2 L they need no square root.
    const double dx = P4.x - P1.x, dy = P4.y - P1.y;
    const double L = dx * dx + dy * dy;
    const double d2 = std::fabs((P2.x - P4.x) * dy - (P2.y - P4.y) * dx);
    const double d3 = std::fabs((P3.x - P4.x) * dy - (P3.y - P4.y) * dx);
    const double limit = tol * tol * L;
    const double both = (d2 + d3) * (d2 + d3);
    if (!Finite(L) || !Finite(limit) || !Finite(both) || !Finite(d2 * d2) || !Finite(d3 * d3)) {
      if (onFailure) onFailure(P1, P4);  // subdivided as if not flat
    } else if (d2 > kEpsilon && d3 > kEpsilon) {
      if (both <= limit) {
        nodes.push_back(P1234);
        return;
      }
    } else if ((d2 > kEpsilon && d2 * d2 <= limit) || (d3 > kEpsilon && d3 * d3 <= limit)) {
      nodes.push_back(P1234);
      return;
    } else if (d2 >= kEpsilon || d3 >= kEpsilon) {
      // one control point off the chord and too far: subdivide
    } else {
      // All four points on one line.
      if (depth > 5) return;
      const double mx = P1234.x - (P1.x + P4.x) / 2, my = P1234.y - (P1.y + P4.y) / 2;
      if (mx * mx + my * my <= tol * tol) {
        nodes.push_back(P1234);
        return;
      }
    }
  }
  FlattenCubic(depth + 1, P1, P12, P123, P1234, tol, nodes, onFailure);
  FlattenCubic(depth + 1, P1234, P234, P34, P4, tol, nodes, onFailure);
}

bool TDXFExport::FitArcs() {
  FailReason.clear();
  for (int32_t i = 0; i < Data.ShapeCount(); ++i) {
    Progress(70, i);
    for (TSubPath& sp : Data.Shape[static_cast<size_t>(i)].Sbp) {
      sp.ArcLine.assign(sp.Pline.size(), {});
      for (size_t k = 0; k < sp.Pline.size(); ++k) {
        FitPolyline(sp.Pline[k], Params, sp.ArcLine[k]);
        for (const TOneArcLine& piece : sp.ArcLine[k].Item)
          if (!PieceFinite(piece)) {
            FailReason = "An arc could not be computed: a number is out of range.";
            return false;
          }
      }
    }
  }
  return true;
}

}  // namespace zelk
