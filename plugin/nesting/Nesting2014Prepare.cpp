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
struct TFlatBuffer {
  TBezierNodeArr Points;
  double MinX = 2147483647, MaxX = -2147483647, MinY = 2147483647, MaxY = -2147483647;
  double Tolerance = 0;
  int32_t MaxDepth = 0;

  void Clear() {
    Points.clear();
    MinX = MinY = 2147483647;
    MaxX = MaxY = -2147483647;
  }
  void AddFlatPoint(double x, double y) {
    Points.push_back({x, y, 0, 0});
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
  }
};

TBezierNode Mid(const TBezierNode& a, const TBezierNode& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2, 0, 0}; }

// |(u) x (d)| of two-dimensional vectors.
double Cross(double ux, double uy, double dx, double dy) { return std::fabs(ux * dy - uy * dx); }

void FlattenCubicStep(TFlatBuffer& buf, int32_t depth, const TBezierNode& P0, const TBezierNode& P1,
                      const TBezierNode& P2, const TBezierNode& P3) {
  const TBezierNode P01 = Mid(P0, P1), P12 = Mid(P1, P2), P23 = Mid(P2, P3);
  const TBezierNode P012 = Mid(P01, P12), P123 = Mid(P12, P23);
  const TBezierNode M = Mid(P012, P123);
  if (depth > buf.MaxDepth) {
    buf.AddFlatPoint(M.X, M.Y);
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
        buf.AddFlatPoint(M.X, M.Y);
        return;
      }
    } else if (s1 > eps || s2 > eps) {
      // One control lies on the chord: the other one alone decides.
      if ((s1 > eps && L * t >= s1 * s1) || (s2 > eps && L * t >= s2 * s2)) {
        buf.AddFlatPoint(M.X, M.Y);
        return;
      }
    } else {
      // Both controls on the chord.
      if (depth > 5) return;
      const double cx = (P0.X + P3.X) / 2 - M.X, cy = (P0.Y + P3.Y) / 2 - M.Y;
      if (cx * cx + cy * cy <= t) {
        buf.AddFlatPoint(M.X, M.Y);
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

// The contour of every flattened segment, shifted by r to the left of its
// direction of travel, with round corners where the outline turns.
void BuildContours(TNestSbpOneRec& s, double r) {
  const size_t n = s.HighResSeg.size();
  for (size_t k = 0; k < n; ++k) {
    THighResSeg& seg = s.HighResSeg[k];
    const THighResSeg& prev = s.HighResSeg[(k + n - 1) % n];
    const THighResSeg& next = s.HighResSeg[(k + 1) % n];
    TBezierNodeArr contour;
    const size_t count = seg.Node.size();
    for (size_t p = 0; p < count; ++p) {
      const TBezierNode& I = seg.Node[p];
      const TBezierNode& H = p > 0 ? seg.Node[p - 1] : prev.Node[prev.Node.size() >= 2 ? prev.Node.size() - 2 : 0];
      const TBezierNode& J = p + 1 < count ? seg.Node[p + 1] : next.Node[next.Node.size() >= 2 ? 1 : 0];
      const double n1 = VectorAngle(H.X, H.Y, I.X, I.Y) + kPi / 2;
      const double n2 = VectorAngle(I.X, I.Y, J.X, J.Y) + kPi / 2;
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
        contour.push_back({x, y, 0, 0});
        continue;
      }
      contour.push_back({i1x, i1y, 0, 0});
      if (p != 0) {
        double turn = std::fmod(n1 - n2, 2 * kPi);
        if (turn < 0) turn += 2 * kPi;
        if (turn > 0.2) {
          for (int w = 1; w <= 2; ++w) {
            const double d = n1 - turn * w / 3;
            contour.push_back({I.X + r * std::cos(d), I.Y + r * std::sin(d), 0, 0});
          }
        }
      }
      contour.push_back({i2x, i2y, 0, 0});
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
    const double cx = s.Center.x / 10000.0, cy = s.Center.y / 10000.0;
    for (THighResSeg& seg : s.HighResSeg) {
      for (TBezierNodeArr* list : {&seg.Node, &seg.NodeContour}) {
        for (TBezierNode& p : *list) {
          p.X -= cx;
          p.Y -= cy;
          p.q = std::sqrt(p.X * p.X + p.Y * p.Y);
          p.a = VectorAngle(0, 0, p.X, p.Y);
        }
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

// Everything one shape needs before a run; false after Stop. A failure
// passes on with its reason (InitNestShapes reports it).
bool PrepareNestShape(TNestState& S, int32_t i) {
  if (S.NestAbortFlatten) return false;
  if (!BuildNestNodes(S, i, 5, S.LumraParameters.Distance / 2.0)) return false;
  BuildHighResSegments(S, i);
  NestShapeArea(S, i);
  TNestOneRec& r = Rec(S, i);
  for (int32_t s = 0; s < r.SbpCount; ++s) {
    if (r.Sbp[s].Attr & nestSbpCurve) SimplifyNestNodes(S, i, s, 0.5);
  }
  MakeNestNodesPolar(r);
  FindNestCheckPoints(S, i);
  FindNestAngles(S, i);
  BuildNestCandidates(S, i);
  return true;
}

}  // namespace

TBezierNodeArr FlattenCubicSegment(const TBezierNode& P0, const TBezierNode& P1, const TBezierNode& P2,
                                   const TBezierNode& P3, double tolerance, int32_t maxDepth) {
  TFlatBuffer buf;
  buf.Tolerance = tolerance;
  buf.MaxDepth = maxDepth;
  buf.AddFlatPoint(P0.X, P0.Y);
  if (Curved(P0, P1, P2, P3)) FlattenCubicStep(buf, 0, P0, P1, P2, P3);
  buf.AddFlatPoint(P3.X, P3.Y);
  return std::move(buf.Points);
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
      s.Rect = {buf.MinX, buf.MaxX, buf.MinY, buf.MaxY};
    } else {
      BuildBoxNodes(s);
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
  const double limit = tolerance * tolerance / 4;
  auto X = [&](int32_t k) { return sbp.Node[k].x / 10000.0; };
  auto Y = [&](int32_t k) { return sbp.Node[k].y / 10000.0; };
  // Node k lies near the line through nodes a and b.
  auto near = [&](int32_t a, int32_t b, int32_t k) {
    return PointLineDistanceSquared(X(a), Y(a), X(b), Y(b), X(k), Y(k)) <= limit;
  };
  std::vector<bool> keep(static_cast<size_t>(N), true);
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
    A = e;
  }
  TNestNodeArr kept;
  kept.reserve(static_cast<size_t>(N));
  for (int32_t k = 0; k < N; ++k) {
    if (keep[k]) kept.push_back(sbp.Node[k]);
  }
  sbp.Node = std::move(kept);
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
  for (TNestSbpOneRec& s : r.Sbp) s.HighResSeg.clear();
  if (!NestZeroDistance(S)) return;
  const double D = S.LumraParameters.DistanceD;
  for (TNestSbpOneRec& s : r.Sbp) {
    const size_t n = std::min<size_t>(static_cast<size_t>(std::max(s.BezierCount, 0)), s.Bezier.size()) / 3;
    s.HighResSeg.assign(n, THighResSeg{});
    for (size_t k = 0; k < n; ++k) {
      const TBezierNode* b = &s.Bezier[k * 3];
      THighResSeg& seg = s.HighResSeg[k];
      seg.Node = FlattenCubicSegment(b[0], b[1], b[2], b[3], S.LumraParameters.DistanceTol, 10);
      seg.NodeCount = static_cast<int32_t>(seg.Node.size());
    }
    if (D > 0) {
      // The second half walks the sub-path backwards.
      s.HighResSeg.resize(2 * n);
      for (size_t w = 1; w <= n; ++w) {
        THighResSeg& copy = s.HighResSeg[n + w - 1];
        copy.Node.assign(s.HighResSeg[n - w].Node.rbegin(), s.HighResSeg[n - w].Node.rend());
        copy.NodeCount = static_cast<int32_t>(copy.Node.size());
      }
    }
    if (D != 0) {
      BuildContours(s, std::max(D, 0.0));
    } else {
      for (THighResSeg& seg : s.HighResSeg) {
        seg.NodeContour = seg.Node;
        seg.NodeContourCount = seg.NodeCount;
      }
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
        for (TBezierNode& p : seg.NodeContour) p.a += pre;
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

void BuildNestDiscBrush(TNestState& S) {
  const int32_t D = S.LumraParameters.Distance;
  S.NestDiscBrush.clear();
  for (int32_t dx = -D; dx <= D; ++dx) {
    for (int32_t dy = -D; dy <= D; ++dy) {
      if (dx * dx + dy * dy <= D * D) S.NestDiscBrush.push_back({dx, dy});
    }
  }
}

void BuildNestLineBrush(TNestState& S, double theta) {
  const int32_t D = S.LumraParameters.Distance;
  S.NestLineBrush.clear();
  const double c = std::cos(theta), s = std::sin(theta);
  for (int32_t d = -D; d <= D; ++d) {
    const int32_t x = Round32(d * c), y = Round32(d * s);
    S.NestLineBrush.push_back({x, y});
    S.NestLineBrush.push_back({x + 1, y});
  }
}

bool InitNestShapes(TNestState& S) {
  BuildNestDiscBrush(S);
  const int32_t n = S.NestRecords.Count;
  S.NestCandidates.assign(static_cast<size_t>(n), {});
  std::vector<char> ok(static_cast<size_t>(n), 0);
  try {
    RunNestWorkers(
        n, NestWorkerThreads(S), [&](int32_t i) { ok[i] = PrepareNestShape(S, i) ? 1 : 0; },
        [&](int32_t done) { ShowNestProgress(S, (done + 1.0) / (n + 1.0)); });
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
