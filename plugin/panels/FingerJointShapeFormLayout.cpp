// Finger layout along a stretch, and the cut of its segments at the finger
// marks.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

namespace zelk {

namespace {

// The recursion level of every approximation the engine makes.
constexpr int32_t kLevel = 8;

// A mark this close to a segment end, or to the last cut, cuts nothing.
// Period bounds that meet segment ends are sums of the same lengths in
// another order, and shared leftovers put period bounds a fraction of a
// micrometre beside the ends of a circle's arcs. The sliver such a mark
// would cut has chords of a few steps of the approximation's grid, whose
// directions are noise: the parallels that measure the wall strips would
// turn wildly there (on a circle of radius 25, a strip came out 40 mm too
// long). The tab bounds are snapped onto segment ends afterwards, so base
// and strip still agree.
constexpr double kMinPiece = 0.05;

// Whether the joint between two lines bends by more than a degree. The
// direction leaving the joint is taken to the next line's end (its control
// points lie on it).
bool JointBends(const TZelkOneSegment& a, const TZelkOneSegment& b) {
  const TNodeSimple& p = a.StartNode();
  const TNodeSimple& m = a.EndNode();
  const TNodeSimple& q = b.EndNode();
  const double v = AngleBetween(p.X, p.Y, m.X, m.Y, q.X, q.Y) * 180 / std::numbers::pi;
  return 180 - std::fabs(v) > 1;
}

double Dist(const TNodeSimple& a, const TNodeSimple& b) { return PointDistance(a.X, a.Y, b.X, b.Y, false); }

// A grid cell's number along one axis; far-off values share the outermost
// cells (a shared cell only adds candidates, which are measured anyway).
int64_t CellOf(double v, double cell) {
  const double c = std::floor(v / cell);
  return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
}

}  // namespace

FingerStretchIndex::FingerStretchIndex(const TZelkOnePath& Path, double Radius) : radius_(Radius) {
  // The chords and lengths in the order, and with the sums, that the path's
  // own queries use.
  double sum = 0, b = 0, total = 0;
  for (int32_t i = 0; i < Path.SegmentCount(); ++i) {
    const TZelkOneSegment& s = Path.GetSegment(i);
    Segment seg;
    seg.b = b;
    seg.end = b + s.ApproxLength();
    seg.first = chords_.size();
    seg.last = s.GetApproxNode(s.ApproxNodeCount() - 1);
    double h = b;
    for (int32_t j = 1; j < s.ApproxNodeCount(); ++j) {
      Chord c{s.GetApproxNode(j - 1), s.GetApproxNode(j), sum};
      const double g = Dist(c.A, c.B);
      sum += g;
      h += g;
      chords_.push_back(c);
      hEnd_.push_back(h);
    }
    seg.count = chords_.size() - seg.first;
    segments_.push_back(seg);
    b += s.ApproxLength();
  }
  total = sum;
  if (!(Radius > 0) || !std::isfinite(Radius) || chords_.empty()) return;

  // A chord is filed under the cells of points along it no more than half a
  // cell apart. A point of it within the radius of a query point then lies
  // within a quarter cell of a filed point, which is within the query's cell
  // or a neighbour (the cell being at least twice the radius).
  cell_ = std::max(2 * Radius, total / 200000);
  for (size_t k = 0; k < chords_.size(); ++k) {
    const Chord& c = chords_[k];
    const double len = Dist(c.A, c.B);
    const auto steps = static_cast<int64_t>(std::min(std::ceil(len / (cell_ / 2)), 1e7));
    int64_t lastKey = 0;
    for (int64_t q = 0; q <= steps; ++q) {
      const double f = steps == 0 ? 0 : static_cast<double>(q) / static_cast<double>(steps);
      const int64_t key = Key(CellOf(c.A.X + (c.B.X - c.A.X) * f, cell_), CellOf(c.A.Y + (c.B.Y - c.A.Y) * f, cell_));
      if (q > 0 && key == lastKey) continue;
      grid_.emplace_back(key, static_cast<int32_t>(k));
      lastKey = key;
    }
  }
  std::sort(grid_.begin(), grid_.end());
  grid_.erase(std::unique(grid_.begin(), grid_.end()), grid_.end());
}

int64_t FingerStretchIndex::Key(int64_t ix, int64_t iy) const {
  return static_cast<int64_t>(static_cast<uint64_t>(ix) * 73856093u ^ static_cast<uint64_t>(iy) * 19349663u);
}

TNodeSimple FingerStretchIndex::PointAt(double Offset) const {
  // The first segment whose span holds the offset, and then the first
  // chord of it whose span does; a segment whose chords fall short of its
  // end by rounding passes the question on, as the path's walk does.
  auto i = static_cast<size_t>(std::lower_bound(segments_.begin(), segments_.end(), Offset,
                                                [](const Segment& s, double o) { return s.end < o; }) -
                               segments_.begin());
  for (; i < segments_.size() && segments_[i].b <= Offset && Offset <= segments_[i].end; ++i) {
    const Segment& s = segments_[i];
    const auto from = hEnd_.begin() + static_cast<std::ptrdiff_t>(s.first);
    const auto to = from + static_cast<std::ptrdiff_t>(s.count);
    const auto j = std::lower_bound(from, to, Offset);
    if (j == to) continue;
    const size_t k = static_cast<size_t>(j - hEnd_.begin());
    const TNodeSimple& A = chords_[k].A;
    const TNodeSimple& B = chords_[k].B;
    const double g = Dist(A, B);
    const double h = k == s.first ? s.b : hEnd_[k - 1];
    if (!(h <= Offset)) continue;
    return g > 0 ? TNodeSimple{A.X + (B.X - A.X) * (Offset - h) / g, A.Y + (B.Y - A.Y) * (Offset - h) / g} : A;
  }
  return segments_.empty() ? TNodeSimple{} : segments_.back().last;
}

bool FingerStretchIndex::NearestWithin(double X, double Y, double& Distance, double& Offset) const {
  if (cell_ <= 0) return false;
  // Every chord closer than the radius is filed under these cells.
  const int64_t cx = CellOf(X, cell_), cy = CellOf(Y, cell_);
  std::vector<int32_t> near;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      const int64_t key = Key(cx + dx, cy + dy);
      auto it = std::lower_bound(grid_.begin(), grid_.end(), std::pair<int64_t, int32_t>{key, INT32_MIN});
      for (; it != grid_.end() && it->first == key; ++it) near.push_back(it->second);
    }
  }
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());

  // The chords in the path's order, measured as the path measures them:
  // the first nearest one wins, as there.
  double best = kMaxInt32Dbl;
  for (int32_t k : near) {
    const Chord& ch = chords_[static_cast<size_t>(k)];
    const TNodeSimple& A = ch.A;
    const TNodeSimple& B = ch.B;
    const double c = Dist(A, B);
    const double pa = PointDistance(X, Y, A.X, A.Y, false);
    auto take = [&](double d, double along) {
      best = d;
      Offset = ch.start + along;
    };
    if (A == B) {
      if (pa < best) take(pa, 0);
    } else {
      const double pb = PointDistance(X, Y, B.X, B.Y, false);
      const bool acuteAtA = std::sqrt(c * c + pa * pa) > pb;
      const bool acuteAtB = std::sqrt(c * c + pb * pb) > pa;
      if (acuteAtA && acuteAtB) {
        const double d = std::fabs((B.Y - A.Y) * X + (A.X - B.X) * Y - (B.Y - A.Y) * A.X + (B.X - A.X) * A.Y) / c;
        if (d < best) take(d, std::sqrt(std::fabs(pa * pa - d * d)));
      } else if (!acuteAtA) {
        if (pa < best) take(pa, 0);
      } else if (pb < best) {
        take(pb, c);
      }
    }
  }
  Distance = best;
  return best < radius_;
}

void LayoutFingers(const TFingerShapeParams& Params, TZelkOnePath& Stretch, TOneFingerArr& Fingers,
                   double StartAllowance, double EndAllowance) {
  Fingers.clear();
  const double fmin = Params.FMinFinger;
  const double fmax = Params.FMaxFinger;
  const double t = Params.FMaterialWidth;
  if (!(fmin > 0) || !std::isfinite(fmin) || !(fmax > 0) || !std::isfinite(fmax)) {
    throw std::invalid_argument("finger lengths must be positive");
  }
  Stretch.ApproximatePath(kLevel);
  const int32_t N = Stretch.SegmentCount();
  std::vector<double> L(static_cast<size_t>(N));
  // before[i]: length of the segments before i; after[i]: from i to the end.
  std::vector<double> before(static_cast<size_t>(N) + 1, 0.0), after(static_cast<size_t>(N) + 1, 0.0);
  for (int32_t i = 0; i < N; ++i) {
    L[i] = Stretch.GetSegment(i).ApproxLength();
    before[i + 1] = before[i] + L[i];
  }
  for (int32_t i = N; i-- > 0;) after[i] = L[i] + after[i + 1];
  const double usable = before[N] - StartAllowance - EndAllowance;
  if (N == 0 || !(2 * fmin <= usable)) throw std::invalid_argument("stretch too short for one finger period");
  if (!(usable / (2 * std::min(fmin, fmax)) <= static_cast<double>(kMaxFingerPeriods))) {
    throw std::invalid_argument("stretch takes too many finger periods");
  }

  const FingerStretchIndex index(Stretch, t);
  auto PointAt = [&index](double offset) { return index.PointAt(offset); };
  // The cursor: where the next run's first period starts.
  TNodeSimple S = PointAt(StartAllowance);
  int32_t i = 0;
  while (i < N) {
    const double a0 = i == 0 ? StartAllowance : 0;
    if (Stretch.GetSegment(i).Type_() == 0) {
      // A straight run: lines that continue each other within a degree.
      double run = 0;
      int32_t last = i;
      for (int32_t j = i;; ++j) {
        run += L[j];
        last = j;
        if (j == N - 1) break;
        const TZelkOneSegment& next = Stretch.GetSegment(j + 1);
        if (next.Type_() != 0 || JointBends(Stretch.GetSegment(j), next)) break;
      }
      const double a1 = last == N - 1 ? EndAllowance : 0;
      const double U = run - a0 - a1;
      const double R = after[last + 1];
      if (U > 2 * fmin && (last == N - 1 || R - EndAllowance > 2 * fmin)) {
        const int64_t count = static_cast<int64_t>(std::trunc(U / (2 * fmax))) + 1;
        const double p = U / static_cast<double>(count);
        Fingers.insert(Fingers.end(), static_cast<size_t>(count), TOneFinger{p, false, 0, 0, 0});
        S = PointAt(a0 + before[i] + static_cast<double>(count) * p);
        i = last + 1;
        continue;
      }
    }

    // A general run: on through curves and short lines until what it holds
    // takes a period and a long enough line follows.
    double run = 0;
    int32_t last = i;
    for (int32_t j = i;; ++j) {
      run += L[j];
      last = j;
      if (j == N - 1) break;
      // Short of the last segment, no end allowance falls into the run yet.
      const double a1Next = j + 1 == N - 1 ? EndAllowance : 0;
      if (run - a0 > 2 * fmin && Stretch.GetSegment(j + 1).Type_() == 0 && L[j + 1] > 2 * fmin - a1Next) break;
    }
    // A remainder too short for a period of its own joins the run.
    if (last < N - 1 && after[last + 1] - EndAllowance < 2 * fmin) {
      run += after[last + 1];
      last = N - 1;
    }
    const double a1 = last == N - 1 ? EndAllowance : 0;
    const double U = run - a0 - a1;
    const double base = a0 + before[i];

    std::vector<double> widths;
    double used = 0;
    TNodeSimple S0 = S;
    for (;;) {
      double w = 2 * fmin;
      for (int m = 1; m <= 8; ++m) {
        const double c = 2 * fmin + 2 * (fmax - fmin) * m / 10;
        if (used + c > U) break;
        const TNodeSimple P = PointAt(base + used + c / 2);
        const TNodeSimple M{(S0.X + P.X) / 2, (S0.Y + P.Y) / 2};
        // The chord's midpoint within t of the outline, nearest to it
        // inside this run.
        double d = 0, x = 0;
        if (index.NearestWithin(M.X, M.Y, d, x) && base + used <= x && x <= base + used + c) w = c;
      }
      if (used + w > U) {
        if (!widths.empty()) {
          const double share = (U - used) / static_cast<double>(widths.size());
          for (double& width : widths) width += share;
        } else if (!Fingers.empty()) {
          // Only where rounding left less than a period: the last period
          // takes the rest.
          Fingers.back().Width += U;
        } else {
          widths.push_back(U);
        }
        break;
      }
      widths.push_back(w);
      used += w;
      S0 = PointAt(base + used);
    }
    for (double w : widths) Fingers.push_back({w, true, 0, 0, 0});
    S = Stretch.GetSegment(last).EndNode();
    i = last + 1;
  }

  // The tabs: the middle half of every period; the allowances add plain
  // length at both ends of the stretch.
  for (size_t k = 0; k < Fingers.size(); ++k) {
    TOneFinger& f = Fingers[k];
    if (k == 0) {
      f.gOffset = 0;
      f.gF1 = f.Width / 4 + StartAllowance;
      f.gF2 = 3 * f.Width / 4 + StartAllowance;
      f.Width += StartAllowance;
    } else {
      const TOneFinger& prev = Fingers[k - 1];
      f.gOffset = prev.gOffset + prev.Width;
      f.gF1 = f.gOffset + f.Width / 4;
      f.gF2 = f.gOffset + 3 * f.Width / 4;
    }
  }
  Fingers.back().Width += EndAllowance;
}

void SplitSegmentAtFraction(const TZelkOneSegment& Segment, TZelkOneSegment& First, TZelkOneSegment& Second,
                            double Fraction) {
  // The two parts are made before either output is written, so Segment may
  // be one of them.
  std::unique_ptr<TZelkOneSegment> first, second;
  Segment.BreakAtPoint(first, second, Fraction);
  First = *first;
  Second = *second;
}

std::unique_ptr<TZelkOnePath> SplitPathAtFingerMarks(const TZelkOnePath& Stretch, const TOneFingerArr& Fingers) {
  std::vector<double> marks;
  marks.reserve(3 * Fingers.size());
  double start = 0;
  for (const TOneFinger& f : Fingers) {
    marks.push_back(start);
    marks.push_back(f.gF1);
    marks.push_back(f.gF2);
    start += f.Width;
  }
  std::sort(marks.begin(), marks.end());

  auto out = std::make_unique<TZelkOnePath>();
  size_t next = 0;  // the first mark not behind the segment being cut
  double a = 0;
  for (int32_t k = 0; k < Stretch.SegmentCount(); ++k) {
    const TZelkOneSegment& seg = Stretch.GetSegment(k);
    const double L = seg.ApproxLength();
    while (next < marks.size() && marks[next] <= a + kMinPiece) ++next;
    size_t end = next;
    while (end < marks.size() && marks[end] < a + L - kMinPiece) ++end;
    if (end == next) {
      out->AddSegment(seg);
    } else {
      TZelkOneSegment piece, rest;
      double consumed = 0;
      bool cut = false;
      for (size_t m = next; m < end; ++m) {
        const TZelkOneSegment& whole = cut ? rest : seg;
        const double wholeLength = cut ? rest.ApproxLength() : L;
        if (cut && marks[m] - a - consumed < kMinPiece) continue;
        const double f = (marks[m] - a - consumed) / wholeLength;
        // Rounding can bring a later mark to the end of what is left: it
        // cuts nothing rather than a part without length.
        if (!(f > 0 && f < 1)) continue;
        SplitSegmentAtFraction(whole, piece, rest, f);
        piece.ApproximateSegment(kLevel);
        rest.ApproximateSegment(kLevel);
        consumed = cut ? consumed + piece.ApproxLength() : marks[m] - a;
        cut = true;
        out->AddSegment(piece);
      }
      out->AddSegment(cut ? rest : seg);
    }
    a += L;
  }
  out->ApproximatePath(kLevel);
  return out;
}

}  // namespace zelk
