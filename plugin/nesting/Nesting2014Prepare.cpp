// Preparation before every nesting run: the chosen outline of each shape is
// flattened into integer nodes, thinned and held in polar form about the
// shape centre, so that turning the shape to any angle costs one cosine and
// one sine per node; check points, pre-rotation, candidate angles, the
// zero-distance outline and the colour groups are built here too.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"
#include "plugin/nesting/Nesting2014Workers.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOneDegree = 0.017453292519943295769;

// Points collected by the flattening, with their running bounds, and the
// limits of the subdivision (tolerance in square millimetres, depth).
// Error[k] bounds how far the curve between points k - 1 and k lies from
// the chord between them: the curve lies within the hull of the control
// points of its pieces, collected in Hull until the next point is added.
struct TFlatBuffer {
  TBezierNodeArr Points;
  std::vector<double> Error;
  std::vector<TBezierNode> Hull;
  double MinX = 2147483647, MaxX = -2147483647, MinY = 2147483647, MaxY = -2147483647;
  double Tolerance = 0;
  int32_t MaxDepth = 0;

  void Clear() {
    Points.clear();
    Error.clear();
    Hull.clear();
    MinX = MinY = 2147483647;
    MaxX = MaxY = -2147483647;
  }
  void AddFlatPoint(double x, double y) {
    double e = 0;
    if (!Points.empty()) {
      const TBezierNode& from = Points.back();
      for (const TBezierNode& h : Hull) e = std::max(e, PointSegmentDistance(h.X, h.Y, from.X, from.Y, x, y));
    }
    Hull.clear();
    Points.push_back({x, y, 0, 0});
    Error.push_back(e);
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
  }
  // Control points of a piece of curve that ends beyond the last point.
  void Span(std::initializer_list<TBezierNode> controls) { Hull.insert(Hull.end(), controls); }
};

TBezierNode Mid(const TBezierNode& a, const TBezierNode& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, 0, 0}; }

// |(u) x (d)| of two-dimensional vectors.
double Cross(double ux, double uy, double dx, double dy) { return std::fabs(ux * dy - uy * dx); }

void FlattenCubicStep(TFlatBuffer& buf, int32_t depth, const TBezierNode& P0, const TBezierNode& P1,
                      const TBezierNode& P2, const TBezierNode& P3) {
  const TBezierNode P01 = Mid(P0, P1), P12 = Mid(P1, P2), P23 = Mid(P2, P3);
  const TBezierNode P012 = Mid(P01, P12), P123 = Mid(P12, P23);
  const TBezierNode M = Mid(P012, P123);
  // The piece ends at its middle point: the two halves' controls on either
  // side of it.
  auto addMiddle = [&] {
    buf.Span({P01, P012});
    buf.AddFlatPoint(M.X, M.Y);
    buf.Span({P123, P23, P3});
  };
  if (depth > buf.MaxDepth) {
    addMiddle();
    return;
  }
  if (depth > 0) {
    const double dx = P3.X - P0.X, dy = P3.Y - P0.Y;
    const double L = dx * dx + dy * dy;
    const double s1 = Cross(P1.X - P3.X, P1.Y - P3.Y, dx, dy);
    const double s2 = Cross(P2.X - P3.X, P2.Y - P3.Y, dx, dy);
    constexpr double eps = 1e-20;
    const double t = buf.Tolerance;
    if (s1 > eps && s2 > eps) {
      if (L * t >= (s1 + s2) * (s1 + s2)) {
        addMiddle();
        return;
      }
    } else if (s1 > eps || s2 > eps) {
      // One control lies on the chord: the other one alone decides.
      if ((s1 > eps && L * t >= s1 * s1) || (s2 > eps && L * t >= s2 * s2)) {
        addMiddle();
        return;
      }
    } else {
      // Both controls on the chord.
      if (depth > 5) {
        buf.Span({P1, P2, P3});
        return;
      }
      const double cx = (P0.X + P3.X) / 2 - M.X, cy = (P0.Y + P3.Y) / 2 - M.Y;
      if (cx * cx + cy * cy <= t) {
        addMiddle();
        return;
      }
    }
  }
  FlattenCubicStep(buf, depth + 1, P0, P01, P012, M);
  FlattenCubicStep(buf, depth + 1, M, P123, P23, P3);
}

bool Curved(const TBezierNode& P0, const TBezierNode& P1, const TBezierNode& P2, const TBezierNode& P3) {
  return P1.X != P0.X || P1.Y != P0.Y || P2.X != P3.X || P2.Y != P3.Y;
}

int32_t Ten4(double mm) { return Round32(mm * 10000); }

TNestOneRec& Rec(TNestState& S, int32_t i) { return S.NestRecords.Shape.at(static_cast<size_t>(i)); }
const TNestOneRec& Rec(const TNestState& S, int32_t i) { return S.NestRecords.Shape.at(static_cast<size_t>(i)); }

// A box sub-path: nodes and straight segments round its corners.
void BuildBoxNodes(TNestSbpOneRec& s) {
  const TNestRect& R = s.Rect;
  const TBezierNode corners[5] = {{R.Left, R.Bottom, 0, 0}, {R.Left, R.Top, 0, 0}, {R.Right, R.Top, 0, 0},
                                  {R.Right, R.Bottom, 0, 0}, {R.Left, R.Bottom, 0, 0}};
  s.NodeCount = 5;
  s.Node.assign(5, TNestNode{});
  for (int k = 0; k < 5; ++k) {
    s.Node[k].x = Ten4(corners[k].X);
    s.Node[k].y = Ten4(corners[k].Y);
  }
  s.Bezier.clear();
  s.Bezier.push_back(corners[0]);
  for (int k = 0; k < 4; ++k) {
    s.Bezier.push_back(corners[k]);
    s.Bezier.push_back(corners[k + 1]);
    s.Bezier.push_back(corners[k + 1]);
  }
  s.BezierCount = 13;
}

// The contour of every flattened segment of sub-path s (points relative
// to the centre), shifted by r to the left of its direction of travel. The
// contour never comes closer than r to the outline: where the outline turns
// away from the side, the round corner is replaced by a polygon drawn
// round the circle (its edges touch the circle), and where it turns
// towards it, the two shifted edges meet. The segments walk the sub-path
// forth and then back: a closed sub-path's walks each go round on their
// own, an open one's turn at its ends, which are drawn round. pre is the
// pre-rotation added to every contour point's angle.
void BuildContours(TNestSbpOneRec& s, double r, double pre) {
  const size_t n = s.HighResSeg.size();
  const bool closed = (s.Attr & nestSbpClosed) != 0;
  const size_t round = closed ? n / 2 : n;
  for (size_t k = 0; k < n; ++k) {
    THighResSeg& seg = s.HighResSeg[k];
    const size_t first = k - k % round;
    const THighResSeg& prev = s.HighResSeg[first + (k - first + round - 1) % round];
    const THighResSeg& next = s.HighResSeg[first + (k - first + 1) % round];
    TBezierNodeArr contour;
    auto add = [&](double x, double y) { contour.push_back({x, y, std::hypot(x, y), VectorAngle(0, 0, x, y) + pre}); };
    const size_t count = seg.Node.size();
    for (size_t p = 0; p < count; ++p) {
      const TBezierNode& I = seg.Node[p];
      const TBezierNode& H = p > 0 ? seg.Node[p - 1] : prev.Node[prev.Node.size() >= 2 ? prev.Node.size() - 2 : 0];
      const TBezierNode& J = p + 1 < count ? seg.Node[p + 1] : next.Node[next.Node.size() >= 2 ? 1 : 0];
      if ((H.X == I.X && H.Y == I.Y) || (I.X == J.X && I.Y == J.Y)) {
        // An edge without direction: the whole circle round the point.
        constexpr int kSides = 12;
        const double out = r / std::cos(kPi / kSides);
        for (int w = 0; w < kSides; ++w)
          add(I.X + out * std::cos(2 * kPi * w / kSides), I.Y + out * std::sin(2 * kPi * w / kSides));
        continue;
      }
      const double n1 = VectorAngle(H.X, H.Y, I.X, I.Y) + kPi / 2;
      const double n2 = VectorAngle(I.X, I.Y, J.X, J.Y) + kPi / 2;
      double turn = std::fmod(n1 - n2, 2 * kPi);
      if (turn < 0) turn += 2 * kPi;
      if (turn <= kPi + 1e-9) {
        // Turning away from the side (or walking back along the same edge,
        // at the ends of the walk): k edges round the circle from the
        // normal of H-I to the normal of I-J, each touching it.
        turn = std::min(turn, kPi);
        const int steps = std::max(1, static_cast<int>(std::ceil(turn / (kPi / 6) - 1e-9)));
        const double step = turn / steps, out = r / std::cos(step / 2);
        for (int w = 0; w < steps; ++w) {
          const double d = n1 - step * (w + 0.5);
          add(I.X + out * std::cos(d), I.Y + out * std::sin(d));
        }
        continue;
      }
      const double h1x = H.X + r * std::cos(n1), h1y = H.Y + r * std::sin(n1);
      const double i1x = I.X + r * std::cos(n1), i1y = I.Y + r * std::sin(n1);
      const double i2x = I.X + r * std::cos(n2), i2y = I.Y + r * std::sin(n2);
      const double j2x = J.X + r * std::cos(n2), j2y = J.Y + r * std::sin(n2);
      double x = 0, y = 0;
      bool use = false;
      if (LineIntersection(h1x, h1y, i1x, i1y, i2x, i2y, j2x, j2y, x, y)) {
        use = PointDistance(x, y, I.X, I.Y, false) <= r ||
              (x >= std::min(h1x, i1x) && x <= std::max(h1x, i1x) && y >= std::min(h1y, i1y) &&
               y <= std::max(h1y, i1y));
      }
      if (use) {
        add(x, y);
        continue;
      }
      add(i1x, i1y);
      add(i2x, i2y);
    }
    seg.NodeContour = std::move(contour);
    seg.NodeContourCount = static_cast<int32_t>(seg.NodeContour.size());
  }
}

// Nodes and high-resolution points relative to the centre, in polar form.
void MakeNestNodesPolar(TNestOneRec& r) {
  for (TNestSbpOneRec& s : r.Sbp) {
    for (TNestNode& nd : s.Node) {
      nd.x = static_cast<int32_t>(static_cast<int64_t>(nd.x) - s.Center.x);
      nd.y = static_cast<int32_t>(static_cast<int64_t>(nd.y) - s.Center.y);
      const double mx = nd.x / 10000.0, my = nd.y / 10000.0;
      nd.q = std::sqrt(mx * mx + my * my);
      nd.a = NestVectorAngle(0, 0, nd.x, nd.y);
    }
    // The exact centre, which the result is placed by.
    const double cx = r.Original.CenterX, cy = r.Original.CenterY;
    for (THighResSeg& seg : s.HighResSeg) {
      for (TBezierNode& p : seg.Node) {
        p.X -= cx;
        p.Y -= cy;
        p.q = std::sqrt(p.X * p.X + p.Y * p.Y);
        p.a = VectorAngle(0, 0, p.X, p.Y);
      }
    }
  }
}

bool HasNodes(const TNestOneRec& r) {
  for (const TNestSbpOneRec& s : r.Sbp) {
    if (!s.Node.empty()) return true;
  }
  return false;
}

// The nodes the raster is built from follow curves to within a few
// hundredths of a millimetre (the flattening tolerance in square
// millimetres, the thinning's in millimetres), so that what a shape loses
// to its distance grown by that error stays small.
constexpr double kRasterTolerance = 0.0025;
constexpr double kRasterThinning = 0.05;
// Nodes and the centre are held in ten-thousandths of a millimetre:
// rounding both moves a node by less than this from where it lies about
// the exact centre.
constexpr double kNodeRounding = 1.5e-4;

// Everything one shape needs before a run but its zero-distance contour;
// false after Stop. A failure passes on with its reason (InitNestShapes
// reports it).
bool PrepareNestShape(TNestState& S, int32_t i) {
  if (S.NestAbortFlatten) return false;
  if (!BuildNestNodes(S, i, 5, kRasterTolerance)) return false;
  BuildHighResSegments(S, i);
  NestShapeArea(S, i);
  TNestOneRec& r = Rec(S, i);
  r.RasterError = 0;
  for (int32_t s = 0; s < r.SbpCount; ++s) {
    if (r.Sbp[s].Attr & nestSbpCurve) SimplifyNestNodes(S, i, s, kRasterThinning);
    for (double e : r.Sbp[s].NodeError) r.RasterError = std::max(r.RasterError, e);
  }
  r.RasterError += kNodeRounding;
  MakeNestNodesPolar(r);
  FindNestCheckPoints(S, i);
  FindNestAngles(S, i);
  BuildNestCandidates(S, i);
  return true;
}

// The zero-distance contour of shape i, once every shape's outline error
// is known: at the distance plus the errors of this shape and of the
// roughest one, so that contours that touch outlines keep the true
// outlines the distance apart. Without any distance or error the contour
// is the outline itself.
void BuildNestContour(TNestState& S, int32_t i) {
  TNestOneRec& r = Rec(S, i);
  r.ContourRadius = 0;
  if (!NestZeroDistance(S)) return;
  const double radius = std::max(S.LumraParameters.DistanceD, 0.0) + r.OutlineError + S.NestOutlineErrorMax;
  for (TNestSbpOneRec& s : r.Sbp) {
    if (radius > 0) {
      // The second half walks the sub-path backwards.
      const size_t n = s.HighResSeg.size();
      s.HighResSeg.resize(2 * n);
      for (size_t w = 1; w <= n; ++w) {
        THighResSeg& copy = s.HighResSeg[n + w - 1];
        copy.Node.assign(s.HighResSeg[n - w].Node.rbegin(), s.HighResSeg[n - w].Node.rend());
        copy.NodeCount = static_cast<int32_t>(copy.Node.size());
      }
      BuildContours(s, radius, r.OptimalAngle * kPi / 180);
    } else {
      for (THighResSeg& seg : s.HighResSeg) {
        seg.NodeContour = seg.Node;
        seg.NodeContourCount = seg.NodeCount;
      }
    }
  }
  r.ContourRadius = radius;
}

}  // namespace

namespace {

TFlatBuffer FlattenCubic(const TBezierNode& P0, const TBezierNode& P1, const TBezierNode& P2, const TBezierNode& P3,
                         double tolerance, int32_t maxDepth) {
  TFlatBuffer buf;
  buf.Tolerance = tolerance;
  buf.MaxDepth = maxDepth;
  buf.AddFlatPoint(P0.X, P0.Y);
  if (Curved(P0, P1, P2, P3)) FlattenCubicStep(buf, 0, P0, P1, P2, P3);
  buf.AddFlatPoint(P3.X, P3.Y);
  return buf;
}

}  // namespace

TBezierNodeArr FlattenCubicSegment(const TBezierNode& P0, const TBezierNode& P1, const TBezierNode& P2,
                                   const TBezierNode& P3, double tolerance, int32_t maxDepth) {
  return std::move(FlattenCubic(P0, P1, P2, P3, tolerance, maxDepth).Points);
}

bool BuildNestNodes(TNestState& S, int32_t i, int32_t maxDepth, double tolerance) {
  TNestOneRec& r = Rec(S, i);
  TFlatBuffer buf;
  buf.Tolerance = tolerance;
  buf.MaxDepth = maxDepth;
  for (TNestSbpOneRec& s : r.Sbp) {
    if (S.NestAbortFlatten) return false;
    if (s.Attr & nestSbpCurve) {
      buf.Clear();
      if (!s.Bezier.empty()) buf.AddFlatPoint(s.Bezier[0].X, s.Bezier[0].Y);
      const int32_t segments = std::min<int32_t>(s.BezierCount, static_cast<int32_t>(s.Bezier.size())) / 3;
      for (int32_t k = 0; k < segments; ++k) {
        const TBezierNode* b = &s.Bezier[static_cast<size_t>(k) * 3];
        if (Curved(b[0], b[1], b[2], b[3])) FlattenCubicStep(buf, 0, b[0], b[1], b[2], b[3]);
        buf.AddFlatPoint(b[3].X, b[3].Y);
      }
      s.NodeCount = static_cast<int32_t>(buf.Points.size());
      s.Node.assign(buf.Points.size(), TNestNode{});
      for (size_t k = 0; k < buf.Points.size(); ++k) {
        s.Node[k].x = Ten4(buf.Points[k].X);
        s.Node[k].y = Ten4(buf.Points[k].Y);
      }
      s.NodeError = std::move(buf.Error);
      s.Rect = {buf.MinX, buf.MaxX, buf.MinY, buf.MaxY};
    } else {
      BuildBoxNodes(s);
      s.NodeError.assign(s.Node.size(), 0);
    }
  }
  const TNestNode center{Ten4(r.Original.CenterX), Ten4(r.Original.CenterY), 0, 0};
  for (TNestSbpOneRec& s : r.Sbp) s.Center = center;
  return true;
}

void SimplifyNestNodes(TNestState& S, int32_t i, int32_t s, double tolerance) {
  TNestSbpOneRec& sbp = Rec(S, i).Sbp.at(static_cast<size_t>(s));
  const int32_t N = static_cast<int32_t>(sbp.Node.size());
  if (N < 3) return;
  sbp.NodeError.resize(static_cast<size_t>(N), 0);
  const double limit = tolerance * tolerance / 4;
  auto X = [&](int32_t k) { return sbp.Node[k].x / 10000.0; };
  auto Y = [&](int32_t k) { return sbp.Node[k].y / 10000.0; };
  // Node k lies near the line through nodes a and b.
  auto near = [&](int32_t a, int32_t b, int32_t k) {
    return PointLineDistanceSquared(X(a), Y(a), X(b), Y(b), X(k), Y(k)) <= limit;
  };
  std::vector<bool> keep(static_cast<size_t>(N), true);
  std::vector<double> error = sbp.NodeError;
  int32_t A = 0;
  while (A < N - 2) {
    const int32_t B = A + 1;
    int32_t e = A + 1;
    for (;;) {
      if (e + 1 == N - 1) break;
      if (!near(A, B, e + 1)) break;
      bool all = true;
      for (int32_t k = A + 1; k <= e && all; ++k) all = near(A, e + 1, k);
      if (!all) break;
      ++e;
    }
    for (int32_t k = A + 1; k < e; ++k) keep[k] = false;
    // The edge A-e replaces the edges between them: the outline lies
    // within their error of them, and they within the nodes' distance of
    // it.
    if (e > A + 1) {
      double from = 0, worst = 0;
      for (int32_t k = A + 1; k <= e; ++k) from = std::max(from, sbp.NodeError[k]);
      for (int32_t k = A + 1; k < e; ++k)
        worst = std::max(worst, PointSegmentDistance(X(k), Y(k), X(A), Y(A), X(e), Y(e)));
      error[e] = from + worst;
    }
    A = e;
  }
  TNestNodeArr kept;
  std::vector<double> keptError;
  kept.reserve(static_cast<size_t>(N));
  for (int32_t k = 0; k < N; ++k) {
    if (!keep[k]) continue;
    kept.push_back(sbp.Node[k]);
    keptError.push_back(error[k]);
  }
  sbp.Node = std::move(kept);
  sbp.NodeError = std::move(keptError);
  sbp.NodeCount = static_cast<int32_t>(sbp.Node.size());
}

void NestShapeArea(TNestState& S, int32_t i) {
  TNestOneRec& r = Rec(S, i);
  // The net area of this run; a new run does not add to the last one's.
  r.Original.Scale = 0;
  for (const TNestSbpOneRec& s : r.Sbp) {
    if ((s.Attr & nestSbpClosed) == 0 || s.Node.size() < 3) continue;
    double sum = 0;
    for (size_t j = 0; j + 1 < s.Node.size(); ++j) {
      const double x0 = s.Node[j].x / 10000.0, y0 = s.Node[j].y / 10000.0;
      const double x1 = s.Node[j + 1].x / 10000.0, y1 = s.Node[j + 1].y / 10000.0;
      sum += (x0 + x1) / 2 * (y0 - y1);
    }
    r.Original.Scale += (s.Attr & nestSbpOuter) ? std::fabs(sum) : -std::fabs(sum);
  }
}

void BuildHighResSegments(TNestState& S, int32_t i) {
  TNestOneRec& r = Rec(S, i);
  r.OutlineError = 0;
  for (TNestSbpOneRec& s : r.Sbp) s.HighResSeg.clear();
  if (!NestZeroDistance(S)) return;
  for (TNestSbpOneRec& s : r.Sbp) {
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(s.BezierCount, 0)), s.Bezier.size()) / 3;
    s.HighResSeg.assign(n, THighResSeg{});
    for (size_t k = 0; k < n; ++k) {
      const TBezierNode* b = &s.Bezier[k * 3];
      THighResSeg& seg = s.HighResSeg[k];
      TFlatBuffer buf = FlattenCubic(b[0], b[1], b[2], b[3], S.LumraParameters.DistanceTol, 10);
      for (double e : buf.Error) r.OutlineError = std::max(r.OutlineError, e);
      seg.Node = std::move(buf.Points);
      seg.NodeCount = static_cast<int32_t>(seg.Node.size());
    }
  }
}

void FindNestCheckPoints(TNestState& S, int32_t i) {
  TNestOneRec& r = Rec(S, i);
  int32_t minX = 2147483647, maxX = -2147483647, minY = 2147483647, maxY = -2147483647;
  for (const TNestSbpOneRec& s : r.Sbp) {
    for (const TNestNode& nd : s.Node) {
      const int32_t x = Round32(nd.x / 10000.0), y = Round32(nd.y / 10000.0);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (minX > maxX) return;
  const double midX = (static_cast<double>(minX) + maxX) / 2, midY = (static_cast<double>(minY) + maxY) / 2;
  const double targets[4][2] = {{midX, static_cast<double>(maxY)},
                                {midX, static_cast<double>(minY)},
                                {static_cast<double>(minX), midY},
                                {static_cast<double>(maxX), midY}};
  for (int t = 0; t < 4; ++t) {
    double best = std::numeric_limits<double>::max();
    const TNestNode* nearest = nullptr;
    for (const TNestSbpOneRec& s : r.Sbp) {
      for (const TNestNode& nd : s.Node) {
        const double d = PointDistance(nd.x / 10000.0, nd.y / 10000.0, targets[t][0], targets[t][1], true);
        if (d < best) {
          best = d;
          nearest = &nd;
        }
      }
    }
    TNestNode& cp = r.CPS[4 + t];
    cp.x = nearest->x;
    cp.y = nearest->y;
    const double mx = cp.x / 10000.0, my = cp.y / 10000.0;
    cp.q = std::sqrt(mx * mx + my * my);
    cp.a = NestVectorAngle(0, 0, cp.x, cp.y);
  }
}

void TurnNestNodes(TNestState& S, int32_t i, double angle) {
  TNestOneRec& r = Rec(S, i);
  for (TNestSbpOneRec& s : r.Sbp) {
    for (TNestNode& nd : s.Node) {
      nd.x = Round32(std::cos(angle + nd.a) * nd.q);
      nd.y = Round32(std::sin(angle + nd.a) * nd.q);
    }
  }
  for (TNestNode& cp : r.CPS) {
    cp.x = Round32(std::cos(angle + cp.a) * cp.q);
    cp.y = Round32(std::sin(angle + cp.a) * cp.q);
  }
}

TNestRectInt NestNodeBounds(const TNestState& S, int32_t i) {
  TNestRectInt b{2147483647, -2147483647, 2147483647, -2147483647};
  for (const TNestSbpOneRec& s : Rec(S, i).Sbp) {
    for (const TNestNode& nd : s.Node) {
      b.Left = std::min(b.Left, nd.x);
      b.Right = std::max(b.Right, nd.x);
      b.Bottom = std::min(b.Bottom, nd.y);
      b.Top = std::max(b.Top, nd.y);
    }
  }
  return b;
}

void FindNestAngles(TNestState& S, int32_t i) {
  TNestOneRec& r = Rec(S, i);
  const TLumraParameters& P = S.LumraParameters;
  const int32_t c = r.UserAttr & nestAngleMask;
  r.OptimalAngle = 0;
  r.AnglesSRR = TNestAngleRect{};
  if (!HasNodes(r)) return;

  const bool fixed = c == nestAngle90 || c == nestAngle180 || c == nestAngle360;
  if (P.Rotate == 0 && !(P.Media_Container && i == 0) && !fixed) {
    // The flattest orientation: the smallest extent, ending vertical.
    TurnNestNodes(S, i, 0);
    TNestRectInt b = NestNodeBounds(S, i);
    int64_t s = std::min<int64_t>(static_cast<int64_t>(b.Right) - b.Left, static_cast<int64_t>(b.Top) - b.Bottom);
    bool w = static_cast<int64_t>(b.Right) - b.Left < static_cast<int64_t>(b.Top) - b.Bottom;
    double best = 0;
    for (double g = 0; g < kPi; g += kOneDegree) {
      TurnNestNodes(S, i, g);
      b = NestNodeBounds(S, i);
      const int64_t width = static_cast<int64_t>(b.Right) - b.Left, height = static_cast<int64_t>(b.Top) - b.Bottom;
      if (std::min(width, height) < s) {
        s = std::min(width, height);
        best = g;
        w = width < height;
      }
    }
    const double pre = w ? best + kPi / 2 : best;
    r.OptimalAngle = pre * 180 / kPi;
    for (TNestSbpOneRec& sbp : r.Sbp) {
      for (TNestNode& nd : sbp.Node) nd.a += pre;
      for (THighResSeg& seg : sbp.HighResSeg) {
        for (TBezierNode& p : seg.Node) p.a += pre;
      }
    }
    for (TNestNode& cp : r.CPS) cp.a += pre;
  }

  const int32_t d = c < nestAngleNo ? static_cast<int32_t>(P.Rotate) : static_cast<int32_t>(RoundHalfEven(c / 256.0)) - 2;
  int32_t n = 24;
  if (d == 1) {
    n = 4;
  } else if (d == 2) {
    n = 2;
  } else if (d == 3) {
    n = 1;
  } else {
    if (c == nestAngleNo || (P.G_Enable && P.G_Time > 0)) n = 36;
    if (c != nestAngleNo) {
      TurnNestNodes(S, i, 0);
      const TNestRectInt b = NestNodeBounds(S, i);
      const double width = static_cast<double>(b.Right) - b.Left, height = static_cast<double>(b.Top) - b.Bottom;
      const double larger = std::max(width, height), smaller = std::min(width, height);
      if (std::fabs(larger) / std::fabs(smaller + 1) > 2.5) n = 4;
    }
  }
  r.AnglesSRR.Count = static_cast<uint8_t>(n);
  r.AnglesSRR.Item.assign(static_cast<size_t>(n), TNestAngleOneRect{});
  const double step = 2 * kPi / n;
  for (int32_t k = 0; k < n; ++k) {
    TNestAngleOneRect& item = r.AnglesSRR.Item[k];
    item.Value = k * step;
    TurnNestNodes(S, i, item.Value);
    item.Rect = NestNodeBounds(S, i);
  }
}

void GroupNestShapes(TNestState& S) {
  const int32_t mode = S.LumraParameters.Media_ByColor;
  S.NestColorOrder.Item.clear();
  if (mode == 0) {
    TColorSingleOrder all;
    for (int32_t i = 0; i < S.NestRecords.Count; ++i) all.Shape.push_back(i);
    all.ShapeCount = static_cast<int32_t>(all.Shape.size());
    S.NestColorOrder.Item.push_back(std::move(all));
  } else {
    const bool byLayer = mode == 4;
    for (int32_t i = 0; i < S.NestRecords.Count; ++i) {
      const TNestOriginalData& o = S.NestRecords.Shape[i].Original;
      const int32_t key = byLayer ? o.Layer : o.Color;
      auto it = std::find_if(S.NestColorOrder.Item.begin(), S.NestColorOrder.Item.end(),
                             [&](const TColorSingleOrder& g) { return g.Color == key; });
      if (it == S.NestColorOrder.Item.end()) {
        S.NestColorOrder.Item.push_back(TColorSingleOrder{key, 0, {}});
        it = S.NestColorOrder.Item.end() - 1;
      }
      it->Shape.push_back(i);
      it->ShapeCount = static_cast<int32_t>(it->Shape.size());
    }
    if (!byLayer && S.NestColorOrder.LastColorToNest >= 0 && S.NestColorOrder.Item.size() > 1) {
      for (size_t g = 0; g + 1 < S.NestColorOrder.Item.size(); ++g) {
        if (S.NestColorOrder.Item[g].Color == S.NestColorOrder.LastColorToNest) {
          std::swap(S.NestColorOrder.Item[g], S.NestColorOrder.Item.back());
          break;
        }
      }
    }
  }
  S.NestColorOrder.Count = static_cast<int32_t>(S.NestColorOrder.Item.size());
}

double NestVectorAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  if (dx == 0) return dy > 0 ? kPi / 2 : -kPi / 2;
  if (dy == 0) return dx > 0 ? 0.0 : kPi;
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

TNodeSimple TurnNestPoint(double angle, double x, double y) {
  const double direction = NestVectorAngle(0, 0, Ten4(x), Ten4(y));
  const double radius = std::sqrt(x * x + y * y);
  return {radius * std::cos(direction + angle), radius * std::sin(direction + angle)};
}

bool InitNestShapes(TNestState& S) {
  const int32_t n = S.NestRecords.Count;
  S.NestCandidates.assign(static_cast<size_t>(n), {});
  S.NestRasterErrorMax = S.NestOutlineErrorMax = 0;
  std::vector<char> ok(static_cast<size_t>(n), 0);
  try {
    const int32_t threads = NestWorkerThreads(S);
    RunNestWorkers(
        n, threads, [&](int32_t i) { ok[i] = PrepareNestShape(S, i) ? 1 : 0; },
        [&](int32_t done) { ShowNestProgress(S, (done + 1.0) / (n + 1.0)); });
    for (const TNestOneRec& r : S.NestRecords.Shape) {
      S.NestRasterErrorMax = std::max(S.NestRasterErrorMax, r.RasterError);
      S.NestOutlineErrorMax = std::max(S.NestOutlineErrorMax, r.OutlineError);
    }
    if (NestZeroDistance(S) && !S.NestAbortFlatten) {
      RunNestWorkers(
          n, threads, [&](int32_t i) { BuildNestContour(S, i); }, [](int32_t) {});
    }
  } catch (const std::exception& e) {
    // A shape that could not be prepared: the run stops and says why.
    S.NestFailure = e.what();
    S.NestErrorFlag = true;
  }
  const bool stopped = S.NestAbortFlatten;
  const bool all = std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; });
  if (!all && !stopped) S.NestErrorFlag = true;
  GroupNestShapes(S);
  ResetNestProgress(S);
  return all && !stopped && !S.NestErrorFlag;
}

}  // namespace zelk
