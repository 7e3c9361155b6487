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

// A mark this close to a segment end lies on it: period bounds that meet
// segment ends are sums of the same lengths in another order, and would
// otherwise cut slivers of rounding size off the segments.
constexpr double kOnSegmentEnd = 1e-9;

TNodeSimple PointAt(const TZelkOnePath& path, double offset) {
  double x = 0, y = 0;
  return path.GetPointPositionAt_New(x, y, offset);
}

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

}  // namespace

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

  // The cursor: where the next run's first period starts.
  TNodeSimple S = PointAt(Stretch, StartAllowance);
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
        S = PointAt(Stretch, a0 + before[i] + static_cast<double>(count) * p);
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
        const TNodeSimple P = PointAt(Stretch, base + used + c / 2);
        const TNodeSimple M{(S0.X + P.X) / 2, (S0.Y + P.Y) / 2};
        double xp = 0, yp = 0, x = 0, segOffset = 0;
        int32_t segIndex = 0;
        const double d = Stretch.GetNearestPoint(M.X, M.Y, xp, yp, x, segIndex, segOffset);
        if (d < t && base + used <= x && x <= base + used + c) w = c;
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
      S0 = PointAt(Stretch, base + used);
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
    while (next < marks.size() && marks[next] <= a + kOnSegmentEnd) ++next;
    size_t end = next;
    while (end < marks.size() && marks[end] < a + L - kOnSegmentEnd) ++end;
    if (end == next) {
      out->AddSegment(seg);
    } else {
      TZelkOneSegment piece, rest;
      double consumed = 0;
      bool cut = false;
      for (size_t m = next; m < end; ++m) {
        const TZelkOneSegment& whole = cut ? rest : seg;
        const double wholeLength = cut ? rest.ApproxLength() : L;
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
