// Node reduction of the stand-in host: the nodes of a range that a curve
// can do without go. Walking each sub-path from a node that stays, a run
// of removable nodes is replaced by one segment as long as that segment
// stays within the tolerance of the course it replaces, both ways: a line
// when the run was straight segments, else a cubic Bezier fitted with the
// directions the course leaves and reaches the kept nodes by, so that the
// curve keeps its tangents there.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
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

Pt Add(Pt a, Pt b) { return {a.X + b.X, a.Y + b.Y}; }
Pt Sub(Pt a, Pt b) { return {a.X - b.X, a.Y - b.Y}; }
Pt Mul(Pt a, double k) { return {a.X * k, a.Y * k}; }
double Dot(Pt a, Pt b) { return a.X * b.X + a.Y * b.Y; }
double Norm(Pt a) { return std::hypot(a.X, a.Y); }

// Longest run of curve segments fitted as one: the fit costs the square of
// the run, and a run that long that one cubic matches is rare.
constexpr size_t kMaxCurveRun = 48;
constexpr int kSamplesPerSegment = 16;
// The place of a node that went.
constexpr size_t kGone = std::numeric_limits<size_t>::max();

// The unit direction from `from` towards the first of the points that lies
// away from it.
std::optional<Pt> Towards(Pt from, std::initializer_list<Pt> points) {
  for (Pt p : points) {
    const Pt d = Sub(p, from);
    const double n = Norm(d);
    if (n > 1e-12) return Mul(d, 1 / n);
  }
  return std::nullopt;
}

// Distance of p from the straight segment a-b.
double DistanceToSegment(Pt p, Pt a, Pt b) {
  const Pt d = Sub(b, a), v = Sub(p, a);
  const double len2 = Dot(d, d);
  const double t = len2 == 0 ? 0 : std::clamp(Dot(v, d) / len2, 0.0, 1.0);
  return Norm(Sub(p, Add(a, Mul(d, t))));
}

double DistanceToRun(Pt p, const std::vector<Bezier>& run) {
  double best = std::numeric_limits<double>::infinity();
  for (const Bezier& b : run) {
    double d = 0;
    standin::NearestParameter(b, p, d);
    best = std::min(best, d);
  }
  return best;
}

// One cubic from the first run's start to its end, leaving along t1 and
// arriving against t2 (both unit vectors pointing into the curve), fitted
// to the samples at their parameters by least squares.
Bezier FitWithTangents(Pt p0, Pt p3, Pt t1, Pt t2, const std::vector<Pt>& q, const std::vector<double>& u) {
  double c11 = 0, c12 = 0, c22 = 0, x1 = 0, x2 = 0;
  for (size_t j = 0; j < q.size(); ++j) {
    const double s = u[j], r = 1 - s;
    const double b0 = r * r * r, b1 = 3 * s * r * r, b2 = 3 * s * s * r, b3 = s * s * s;
    const Pt a1 = Mul(t1, b1), a2 = Mul(t2, b2);
    c11 += Dot(a1, a1);
    c12 += Dot(a1, a2);
    c22 += Dot(a2, a2);
    const Pt rest = Sub(q[j], Add(Mul(p0, b0 + b1), Mul(p3, b2 + b3)));
    x1 += Dot(a1, rest);
    x2 += Dot(a2, rest);
  }
  const double chord = Norm(Sub(p3, p0));
  const double det = c11 * c22 - c12 * c12;
  double alpha1 = chord / 3, alpha2 = chord / 3;
  if (std::abs(det) > 1e-12 * std::max(1.0, c11 * c22)) {
    const double a1 = (x1 * c22 - x2 * c12) / det, a2 = (c11 * x2 - c12 * x1) / det;
    if (a1 > 1e-6 * chord && a2 > 1e-6 * chord) {
      alpha1 = a1;
      alpha2 = a2;
    }
  }
  return {p0, Add(p0, Mul(t1, alpha1)), Add(p3, Mul(t2, alpha2)), p3, false};
}

// The one segment that replaces the run of segments, when there is one
// within the tolerance of it.
std::optional<SegmentData> Replacement(const std::vector<Bezier>& run, bool allLines, double tol) {
  const Pt p0 = run.front().P0, p3 = run.back().P3;
  if (allLines) {
    for (size_t i = 1; i < run.size(); ++i)
      if (DistanceToSegment(run[i].P0, p0, p3) > tol) return std::nullopt;
    return SegmentData{};
  }
  if (run.size() > kMaxCurveRun) return std::nullopt;
  const Bezier& first = run.front();
  const Bezier& last = run.back();
  const std::optional<Pt> t1 = Towards(p0, {first.P1, first.P2, first.P3});
  const std::optional<Pt> t2 = Towards(p3, {last.P2, last.P1, last.P0});
  if (!t1 || !t2) return std::nullopt;
  // Samples of the course, parameterised by their distance along it.
  std::vector<Pt> q;
  std::vector<double> u;
  double along = 0;
  q.push_back(p0);
  u.push_back(0);
  for (const Bezier& b : run)
    for (int j = 1; j <= kSamplesPerSegment; ++j) {
      const Pt p = b.At(static_cast<double>(j) / kSamplesPerSegment);
      along += Norm(Sub(p, q.back()));
      q.push_back(p);
      u.push_back(along);
    }
  if (along <= 0) return SegmentData{};
  for (double& s : u) s /= along;
  std::optional<Bezier> best;
  double bestError = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 4; ++round) {
    const Bezier fit = FitWithTangents(p0, p3, *t1, *t2, q, u);
    double error = 0;
    for (size_t j = 0; j < q.size(); ++j) {
      double d = 0;
      u[j] = standin::NearestParameter(fit, q[j], d);
      error = std::max(error, d);
    }
    if (error < bestError) {
      bestError = error;
      best = fit;
    }
    if (error <= tol / 4) break;
  }
  if (!best || bestError > tol) return std::nullopt;
  // The other way: the new segment must not stray from the course either.
  const int checks = static_cast<int>(std::min<size_t>(8 * run.size() + 8, 160));
  for (int j = 1; j < checks; ++j)
    if (DistanceToRun(best->At(static_cast<double>(j) / checks), run) > tol) return std::nullopt;
  return SegmentData{standin::kCurveSegment, best->P1.X, best->P1.Y, best->P2.X, best->P2.Y};
}

// How sharply a closed sub-path turns at node k: the angle between the
// directions it arrives and leaves by, 0 where it runs straight on.
double Turn(const SubPathData& sp, size_t k) {
  const Bezier in = standin::SegmentBezier(sp, k == 0 ? sp.Segments.size() - 1 : k - 1);
  const Bezier out = standin::SegmentBezier(sp, k);
  const std::optional<Pt> back = Towards(in.P3, {in.P2, in.P1, in.P0});
  const std::optional<Pt> ahead = Towards(out.P0, {out.P1, out.P2, out.P3});
  if (!back || !ahead) return 0;
  return std::acos(std::clamp(-Dot(*back, *ahead), -1.0, 1.0));
}

// Reduces one sub-path; removable[k] says whether node k may go. Returns
// the new place of every old node (kGone for the ones that went).
std::vector<size_t> ReduceSubPath(SubPathData& sp, const std::vector<bool>& removable, double tol) {
  const size_t n = sp.Nodes.size();
  std::vector<size_t> place(n);
  for (size_t k = 0; k < n; ++k) place[k] = k;
  const size_t segments = sp.Segments.size();
  if (segments < 2) return place;
  // The walk starts at a node that stays: an open sub-path's start, or the
  // first node of a closed one that is not to go; when all may go, its
  // sharpest corner (the first of equally sharp ones).
  size_t start = 0;
  if (sp.Closed) {
    start = n;
    for (size_t k = 0; k < n && start == n; ++k)
      if (!removable[k]) start = k;
    if (start == n) {
      start = 0;
      double sharpest = -1;
      for (size_t k = 0; k < n; ++k) {
        const double turn = Turn(sp, k);
        if (turn > sharpest + 1e-9) {
          sharpest = turn;
          start = k;
        }
      }
    }
  }
  const auto node = [&](size_t step) { return (start + step) % n; };  // step-th node of the walk
  std::vector<size_t> kept{0};                                        // walk steps of the nodes that stay
  std::vector<SegmentData> out;
  size_t a = 0;
  while (a < segments) {
    std::vector<Bezier> run{standin::SegmentBezier(sp, node(a))};
    bool allLines = sp.Segments[node(a)].Type != standin::kCurveSegment;
    SegmentData chosen = sp.Segments[node(a)];
    size_t b = a + 1;
    // A closed sub-path keeps at least two nodes.
    while (b < segments && removable[node(b)] && !(sp.Closed && a == 0 && b + 1 == segments)) {
      const size_t next = node(b);
      run.push_back(standin::SegmentBezier(sp, next));
      allLines = allLines && sp.Segments[next].Type != standin::kCurveSegment;
      const std::optional<SegmentData> merged = Replacement(run, allLines, tol);
      if (!merged) break;
      chosen = *merged;
      ++b;
    }
    out.push_back(chosen);
    kept.push_back(b);
    a = b;
  }
  // The nodes that stay, in walk order; a closed sub-path starts again at
  // the first of them in the old order.
  std::vector<NodeData> nodes;
  std::vector<size_t> oldOf;
  for (size_t step : kept) {
    if (step == segments && sp.Closed) break;  // back at the start
    oldOf.push_back(node(step));
  }
  size_t rotate = 0;
  if (sp.Closed) rotate = static_cast<size_t>(std::min_element(oldOf.begin(), oldOf.end()) - oldOf.begin());
  std::rotate(oldOf.begin(), oldOf.begin() + static_cast<std::ptrdiff_t>(rotate), oldOf.end());
  std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(rotate), out.end());
  std::fill(place.begin(), place.end(), kGone);
  for (size_t i = 0; i < oldOf.size(); ++i) {
    nodes.push_back(sp.Nodes[oldOf[i]]);
    place[oldOf[i]] = i;
  }
  sp.Nodes = std::move(nodes);
  sp.Segments = std::move(out);
  return place;
}

}  // namespace

void StandinNodeRange::Reduce(double tolerance) {
  if (nodes_.empty()) return;
  const double tol = curve_->ToMM(tolerance);
  std::map<size_t, std::set<size_t>> bySubPath;
  for (const auto& [sp, k] : nodes_) bySubPath[sp].insert(k);
  const CurveData& now = curve_->Read();
  for (const auto& [sp, ks] : bySubPath)
    if (sp >= now.SubPaths.size() || *ks.rbegin() >= now.SubPaths[sp].Nodes.size())
      throw HostError("A node of the range no longer exists.");
  std::map<size_t, std::vector<size_t>> places;
  curve_->Change([&](CurveData& c) {
    for (const auto& [index, ks] : bySubPath) {
      SubPathData& sp = c.SubPaths[index];
      std::vector<bool> removable(sp.Nodes.size(), false);
      for (size_t k : ks) removable[k] = true;
      if (!sp.Closed && !removable.empty()) removable.front() = removable.back() = false;  // open ends stay
      places[index] = ReduceSubPath(sp, removable, tol);
    }
  });
  // The range goes on naming the nodes it held that are still there.
  std::vector<std::pair<size_t, size_t>> still;
  for (const auto& [sp, k] : nodes_)
    if (const size_t at = places[sp][k]; at != kGone) still.emplace_back(sp, at);
  nodes_ = std::move(still);
}

}  // namespace zelk
