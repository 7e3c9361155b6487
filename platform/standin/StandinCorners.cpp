// Corners of the stand-in host's curves: fillets (arcs tangent to both
// neighbouring segments), scallops (concave arcs about the corner) and
// chamfers (lines across it). Arcs are cubic Beziers of at most a quarter
// turn each, within a micrometre of the circle. A sub-path is built
// anew in one pass with every corner of the range it holds, so that the
// decisions do not depend on the order of the nodes.

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/standin/StandinCurve.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Bezier;
using standin::CurveData;
using standin::NodeData;
using standin::Pt;
using standin::SegmentData;
using standin::SubPathData;

namespace {

constexpr double kPi = std::numbers::pi;

Pt Add(Pt a, Pt b) { return {a.X + b.X, a.Y + b.Y}; }
Pt Sub(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
Pt Mul(Pt a, double k) { return {a.X * k, a.Y * k}; }
double Dot(Pt a, Pt b) { return a.X * b.X + a.Y * b.Y; }
double Norm(Pt a) { return std::hypot(a.X, a.Y); }
bool Same(Pt a, Pt b) { return a.X == b.X && a.Y == b.Y; }

// The unit direction from `from` to the first of the points that differs
// from it; none when all coincide.
std::optional<Pt> Towards(Pt from, std::initializer_list<Pt> points) {
  for (Pt p : points)
    if (!Same(p, from)) {
      const Pt d = Sub(p, from);
      return Mul(d, 1 / Norm(d));
    }
  return std::nullopt;
}

double LengthTo(const Bezier& b, double t) {
  if (t <= 0) return 0;
  if (b.Line) return Norm(Sub(b.P3, b.P0)) * std::min(t, 1.0);
  Bezier first, second;
  b.Split(std::min(t, 1.0), first, second);
  return standin::CubicLength(first.P0, first.P1, first.P2, first.P3);
}

// The parameter where the length from the start (fromEnd: from the end)
// reaches `length`.
double ParameterAt(const Bezier& b, double length, bool fromEnd) {
  const double total = LengthTo(b, 1);
  if (total <= 0) return fromEnd ? 1 : 0;
  const double want = fromEnd ? total - length : length;
  if (b.Line) return std::clamp(want / total, 0.0, 1.0);
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (LengthTo(b, mid) < want ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// The parameter where the segment, walked from its end at the corner,
// first lies `distance` away from the corner.
double ParameterAtDistance(const Bezier& b, Pt corner, double distance, bool cornerAtEnd) {
  if (b.Line) {
    const double t = distance / Norm(Sub(b.P3, b.P0));
    return cornerAtEnd ? 1 - t : t;
  }
  double near = cornerAtEnd ? 1 : 0, far = cornerAtEnd ? 0 : 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (near + far) / 2;
    (Norm(Sub(b.At(mid), corner)) < distance ? near : far) = mid;
  }
  return (near + far) / 2;
}

// The part of a segment between two parameters.
Bezier Part(const Bezier& b, double from, double to) {
  Bezier first = b, second, unused;
  if (to < 1) b.Split(to, first, unused);
  if (from <= 0) return first;
  first.Split(to > 0 ? from / to : 0, unused, second);
  return second;
}

// A cubic piece of a quarter turn strays up to this share of the radius
// from its circle; the error falls with the sixth power of the turn.
constexpr double kQuarterError = 2.7e-4;
constexpr double kArcToleranceMM = 1e-3;

// An arc about centre from angle a by sweep (radians, signed) as cubic
// pieces of at most a quarter turn each, as many as keep it within a
// micrometre of the circle; the ends lie exactly at first and last.
std::vector<Bezier> Arc(Pt centre, double radius, double a, double sweep, Pt first, Pt last) {
  int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  while (n < 64 && radius * kQuarterError * std::pow(std::abs(sweep) / n / (kPi / 2), 6) > kArcToleranceMM) ++n;
  const double step = sweep / n, k = 4.0 / 3 * std::tan(step / 4) * radius;
  std::vector<Bezier> out;
  for (int i = 0; i < n; ++i) {
    const double a0 = a + step * i, a1 = a0 + step;
    const Pt p0 = i == 0 ? first : Add(centre, Mul({std::cos(a0), std::sin(a0)}, radius));
    const Pt p3 = i + 1 == n ? last : Add(centre, Mul({std::cos(a1), std::sin(a1)}, radius));
    out.push_back({p0, Add(p0, Mul({-std::sin(a0), std::cos(a0)}, k)), Sub(p3, Mul({-std::sin(a1), std::cos(a1)}, k)),
                   p3, false});
  }
  return out;
}

double AngleOf(Pt centre, Pt p) { return std::atan2(p.Y - centre.Y, p.X - centre.X); }

// The signed turn from angle a to angle b, the short way round.
double ShortSweep(double a, double b) {
  double d = std::remainder(b - a, 2 * kPi);
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

enum class Kind { Fillet, Scallop, Chamfer };

// A corner decided: where the neighbours are cut, and what runs between.
struct Corner {
  double InT = 1, OutT = 0;  // on the segment before and the one after
  std::vector<Bezier> Pieces;
  int JointType = standin::kCuspNode;
};

// fit (fillets only): the nodes of the range, whose fillets may share a
// side; a corner whose sides are too short for the radius gets the largest
// that fits, taking up to half a side shared with another of them and the
// whole of any other side. Without it such a corner is left.
std::optional<Corner> Decide(const SubPathData& sp, size_t k, Kind kind, double size1, double size2,
                             const std::vector<bool>* fit) {
  const size_t n = sp.Segments.size();
  if (n == 0 || sp.Nodes[k].Type != standin::kCuspNode) return std::nullopt;
  if (!sp.Closed && (k == 0 || k + 1 >= sp.Nodes.size())) return std::nullopt;
  const size_t in = k == 0 ? n - 1 : k - 1, out = k;
  if (in == out) return std::nullopt;
  const Bezier before = standin::SegmentBezier(sp, in), after = standin::SegmentBezier(sp, out);
  const Pt node{sp.Nodes[k].X, sp.Nodes[k].Y};
  const auto u = Towards(node, {before.P2, before.P1, before.P0});
  const auto v = Towards(node, {after.P1, after.P2, after.P3});
  if (!u || !v) return std::nullopt;
  const double phi = std::acos(std::clamp(Dot(*u, *v), -1.0, 1.0));  // the angle inside the corner
  if (!(phi < kPi - 1e-9) || !(phi > 1e-9)) return std::nullopt;     // straight on, or turning back
  const double lengthIn = sp.SegmentLength(in), lengthOut = sp.SegmentLength(out);
  double radius = size1;
  if (kind == Kind::Fillet && fit) {
    const auto share = [&](size_t other, double length) { return (*fit)[other] ? length / 2 : length; };
    const double room = std::min(share(in, lengthIn), share(sp.EndIndex(out), lengthOut));
    radius = std::min(radius, room * std::tan(phi / 2));
  }
  double cutIn = size1, cutOut = kind == Kind::Chamfer ? size2 : size1;
  if (kind == Kind::Fillet) cutIn = cutOut = radius / std::tan(phi / 2);
  if (!(cutIn > 0) || !(cutOut > 0)) return std::nullopt;
  const double slack = 1 + 1e-12;
  if (!(kind == Kind::Fillet && fit) && (cutIn > lengthIn / 2 * slack || cutOut > lengthOut / 2 * slack))
    return std::nullopt;

  Corner c;
  if (kind == Kind::Scallop) {
    c.InT = ParameterAtDistance(before, node, size1, true);
    c.OutT = ParameterAtDistance(after, node, size1, false);
  } else {
    c.InT = ParameterAt(before, cutIn, true);
    c.OutT = ParameterAt(after, cutOut, false);
  }
  const Pt p1 = before.At(c.InT), p2 = after.At(c.OutT);
  switch (kind) {
    case Kind::Chamfer: c.Pieces.push_back({p1, p1, p2, p2, true}); break;  // a line
    case Kind::Scallop: {
      const double a = AngleOf(node, p1);
      c.Pieces = Arc(node, size1, a, ShortSweep(a, AngleOf(node, p2)), p1, p2);
      break;
    }
    case Kind::Fillet: {
      const Pt bisector = Add(*u, *v);
      const Pt centre = Add(node, Mul(bisector, radius / std::sin(phi / 2) / Norm(bisector)));
      const double a = AngleOf(centre, p1);
      c.Pieces = Arc(centre, radius, a, ShortSweep(a, AngleOf(centre, p2)), p1, p2);
      c.JointType = standin::kSmoothNode;
      break;
    }
  }
  return c;
}

SegmentData DataOf(const Bezier& b) {
  if (b.Line) return {};
  return {standin::kCurveSegment, b.P1.X, b.P1.Y, b.P2.X, b.P2.Y};
}

// The sub-path with the corners at the given nodes made; index receives,
// for each old node, its new index (-1: gone). False when no corner was
// made. A closed sub-path whose first node is a corner begins where that
// corner ends.
bool MakeCorners(const SubPathData& sp, const std::vector<size_t>& nodes, Kind kind, double size1, double size2,
                 bool fit, SubPathData& result, std::vector<long>& index) {
  const size_t count = sp.Nodes.size();
  std::vector<std::optional<Corner>> corners(count);
  std::vector<bool> inRange(count, false);
  for (size_t k : nodes)
    if (k < count) inRange[k] = true;
  bool any = false;
  for (size_t k : nodes)
    if (k < count && (corners[k] = Decide(sp, k, kind, size1, size2, fit ? &inRange : nullptr))) any = true;
  if (!any) return false;

  result = SubPathData{};
  result.Closed = sp.Closed;
  index.assign(count, -1);
  const auto original = [&](size_t k) {
    index[k] = static_cast<long>(result.Nodes.size());
    result.Nodes.push_back(sp.Nodes[k]);
  };
  const auto added = [&](Pt p, int type) { result.Nodes.push_back({p.X, p.Y, type}); };
  if (corners[0]) added(corners[0]->Pieces.back().P3, corners[0]->JointType);
  else original(0);
  for (size_t i = 0; i < sp.Segments.size(); ++i) {
    const size_t next = sp.EndIndex(i);
    const std::optional<Corner>& at = corners[next];
    Bezier part = Part(standin::SegmentBezier(sp, i), corners[i] ? corners[i]->OutT : 0, at ? at->InT : 1);
    // The ends are the corners' own points exactly.
    if (corners[i]) part.P0 = corners[i]->Pieces.back().P3;
    if (at) part.P3 = at->Pieces.front().P0;
    if (!at) {
      result.Segments.push_back(DataOf(part));
      original(next);
      continue;
    }
    // Two corners that take a segment up between them meet on it.
    if (!corners[i] || Norm(Sub(part.P3, part.P0)) > 1e-9) {
      result.Segments.push_back(DataOf(part));
      added(part.P3, at->JointType);
    }
    for (size_t j = 0; j < at->Pieces.size(); ++j) {
      result.Segments.push_back(DataOf(at->Pieces[j]));
      added(at->Pieces[j].P3, j + 1 == at->Pieces.size() ? at->JointType : standin::kSmoothNode);
    }
  }
  // A closed sub-path came round to where it began.
  if (sp.Closed) {
    result.Nodes.pop_back();
    index[0] = corners[0] ? -1 : 0;
  }
  return true;
}

}  // namespace

void StandinNodeRange::Fillet(double radius) { Process(Corner::Fillet, radius, radius); }
void StandinNodeRange::FilletToFit(double radius) { Process(Corner::Fillet, radius, radius, true); }
void StandinNodeRange::Scallop(double radius) { Process(Corner::Scallop, radius, radius); }
void StandinNodeRange::Chamfer(double distance1, double distance2) { Process(Corner::Chamfer, distance1, distance2); }

void StandinNodeRange::Process(Corner kind, double size1, double size2, bool fit) {
  if (!std::isfinite(size1) || !std::isfinite(size2)) throw HostError("A corner's size must be a number.");
  if (nodes_.empty()) return;
  const double s1 = curve_->ToMM(size1), s2 = curve_->ToMM(size2);
  const Kind k = kind == Corner::Fillet ? Kind::Fillet : kind == Corner::Scallop ? Kind::Scallop : Kind::Chamfer;
  std::map<size_t, std::vector<size_t>> bySubPath;
  for (const auto& [sp, node] : nodes_) bySubPath[sp].push_back(node);
  CurveData changed = curve_->Read();
  std::map<size_t, std::vector<long>> indexes;
  for (const auto& [sp, nodes] : bySubPath) {
    if (sp >= changed.SubPaths.size()) continue;
    SubPathData made;
    std::vector<long> index;
    if (MakeCorners(changed.SubPaths[sp], nodes, k, s1, s2, fit, made, index)) {
      changed.SubPaths[sp] = std::move(made);
      indexes[sp] = std::move(index);
    }
  }
  if (indexes.empty()) return;
  curve_->Change([&changed](CurveData& c) { c = std::move(changed); });
  // The corner nodes are gone; the others keep their new places.
  std::vector<std::pair<size_t, size_t>> kept;
  for (const auto& [sp, node] : nodes_) {
    const auto it = indexes.find(sp);
    if (it == indexes.end()) kept.emplace_back(sp, node);
    else if (node < it->second.size() && it->second[node] >= 0)
      kept.emplace_back(sp, static_cast<size_t>(it->second[node]));
  }
  nodes_ = std::move(kept);
}

}  // namespace zelk
