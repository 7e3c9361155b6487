// The parts cut for one stretch: the base outline with its notches (or the
// separate finger pieces) and the wall strip with its tabs, locks, slots and
// legend.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/FingerJointShapeFormEngine.h"

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kLevel = 8;

// Start, midpoint and length of every segment along a path.
struct SegmentSpans {
  std::vector<double> start, mid, len;

  explicit SegmentSpans(const TZelkOnePath& path) {
    const int32_t n = path.SegmentCount();
    start.resize(static_cast<size_t>(n));
    mid.resize(static_cast<size_t>(n));
    len.resize(static_cast<size_t>(n));
    double a = 0;
    for (int32_t k = 0; k < n; ++k) {
      const double L = path.GetSegment(k).ApproxLength();
      start[k] = a;
      len[k] = L;
      mid[k] = a + L / 2;
      a += L;
    }
  }

  // The first segment whose midpoint is not below lo (midpoints never
  // decrease along a path).
  size_t FirstFrom(double lo) const {
    return static_cast<size_t>(std::lower_bound(mid.begin(), mid.end(), lo) - mid.begin());
  }
};

TZelkOneSegment Line(const TNodeSimple& a, const TNodeSimple& b) {
  TZelkOneSegment s;
  s.MakeLine(a.X, a.Y, b.X, b.Y);
  return s;
}

// Appends lines from the path's current end through the points.
void AppendPolyline(TZelkOnePath& path, TNodeSimple from, const std::vector<TNodeSimple>& points) {
  for (const TNodeSimple& p : points) {
    path.AddSegment(Line(from, p));
    from = p;
  }
}

// A tab: its segments, from A (the end of the plain segment before it) to
// B (the start of the plain segment after it).
struct Tab {
  TZelkOnePath path;
  TNodeSimple A, B;
};

// Whether plain segment k is followed (cyclically) by a tab segment.
bool TabFollows(const std::vector<int32_t>& owner, size_t k) {
  return owner[k] < 0 && owner[(k + 1) % owner.size()] >= 0;
}

// The tab that follows plain segment k.
Tab TabAfter(const TZelkOnePath& split, const std::vector<int32_t>& owner, int32_t k) {
  const int32_t n = split.SegmentCount();
  Tab tab;
  tab.A = split.GetSegment(k).EndNode();
  int32_t j = (k + 1) % n;
  for (int32_t count = 0; count < n && owner[j] >= 0; ++count, j = (j + 1) % n) {
    tab.path.AddSegment(split.GetSegment(j));
    tab.B = split.GetSegment(j).EndNode();
  }
  if (owner[j] < 0) tab.B = split.GetSegment(j).StartNode();
  tab.path.ApproximatePath(kLevel);
  return tab;
}

// The points of the notch under a tab after A, ending in B: down by t
// toward the material across the tab's chord, along the tab at that depth
// and up again.
std::vector<TNodeSimple> NotchPoints(const TFingerShapeParams& P, Tab& tab, int32_t s) {
  const TNodeSimple& A = tab.A;
  const TNodeSimple& B = tab.B;
  const double t = P.FMaterialWidth;
  const double phi = VectorAngle(A.X, A.Y, B.X, B.Y);
  const TNodeSimple o{t * std::cos(phi - s * kPi / 2), t * std::sin(phi - s * kPi / 2)};
  // The tab's point nearest to q, moved down.
  auto deep = [&](const TNodeSimple& q) {
    double xp = q.X, yp = q.Y, offset = 0, segOffset = 0;
    int32_t segIndex = 0;
    tab.path.GetNearestPoint(q.X, q.Y, xp, yp, offset, segIndex, segOffset);
    return TNodeSimple{xp + o.X, yp + o.Y};
  };
  const TNodeSimple Ao{A.X + o.X, A.Y + o.Y};
  const TNodeSimple Bo{B.X + o.X, B.Y + o.Y};
  const TNodeSimple C = deep({(A.X + B.X) / 2, (A.Y + B.Y) / 2});
  if (P.FSplineCount <= 2) return {Ao, C, Bo, B};
  TNodeSimple q1, q2;
  if (P.FSplineCount == 3) {
    q1 = {A.X + (B.X - A.X) / 6, A.Y + (B.Y - A.Y) / 6};
    q2 = {A.X + 5 * (B.X - A.X) / 6, A.Y + 5 * (B.Y - A.Y) / 6};
  } else {
    q1 = {A.X + (B.X - A.X) / 4, A.Y + (B.Y - A.Y) / 4};
    q2 = {A.X + 3 * (B.X - A.X) / 4, A.Y + 3 * (B.Y - A.Y) / 4};
  }
  return {Ao, deep(q1), C, deep(q2), Bo, B};
}

// The faces of a bend for the strip lengths: the cut stretch and its
// parallels toward the material. Each parallel is taken of the whole
// stretch, so that the turn at a joint between two regions counts on both
// sides of it; parallels of the regions alone would leave it out (on a
// circle of radius 50, a strip 4 thick came out 1.5 mm longer than its
// bending line).
class BendFaces {
 public:
  BendFaces(const TFingerShapeParams& P, const TZelkOnePath& split, int32_t s) : split_(split), kb_(P.FBending) {
    const bool left = s == -1;  // the parallel toward the material
    const double t = P.FMaterialWidth;
    far_ = split.GetParallelPath(t, left);
    if (kb_ != 0) {
      inner_ = split.GetParallelPath(kb_ * t, left);
      outer_ = split.GetParallelPath((1 - kb_) * t, left);
    }
  }

  // The strip length of segments [from, to): the length of the line kb t
  // from the inner face of the bend.
  double StripLength(size_t from, size_t to) const {
    const double h = Sum(split_, from, to);
    const double g = Sum(*far_, from, to);
    // From the outline's side, the lines kb t and (1 - kb) t away.
    const double nearLine = kb_ != 0 ? Sum(*inner_, from, to) : h;
    const double farLine = kb_ != 0 ? Sum(*outer_, from, to) : g;
    // The outline is the outer face of the bend when it is the longer one.
    return h >= g ? farLine : nearLine;
  }

 private:
  static double Sum(const TZelkOnePath& path, size_t from, size_t to) {
    double sum = 0;
    for (size_t k = from; k < to; ++k) sum += path.GetSegment(static_cast<int32_t>(k)).ApproxLength();
    return sum;
  }

  const TZelkOnePath& split_;
  double kb_;
  std::unique_ptr<TZelkOnePath> far_, inner_, outer_;
};

// The strip length of the segments whose midpoints lie in [lo, hi];
// nothing when no midpoint lies there.
std::optional<double> RegionStripLength(const BendFaces& faces, const SegmentSpans& spans, double lo, double hi) {
  const size_t from = spans.FirstFrom(lo);
  size_t to = from;
  while (to < spans.mid.size() && spans.mid[to] <= hi) ++to;
  if (to == from) return std::nullopt;
  return faces.StripLength(from, to);
}

}  // namespace

std::vector<int32_t> ClaimFingerTabs(const TZelkOnePath& Split, TOneFingerArr& Fingers) {
  const SegmentSpans spans(Split);
  const size_t n = spans.mid.size();
  std::vector<int32_t> owner(n, -1);
  for (size_t p = 0; p < Fingers.size(); ++p) {
    TOneFinger& f = Fingers[p];
    const double end = f.gOffset + f.Width;
    double tabStart = end, tabEnd = f.gOffset;
    double leadIn = kMaxInt32Dbl, leadOut = -kMaxInt32Dbl;
    const double lo = std::min(f.gOffset, f.gF1), hi = std::max(f.gF2, end);
    for (size_t k = spans.FirstFrom(lo); k < n && spans.mid[k] <= hi; ++k) {
      if (owner[k] >= 0) continue;
      const double mid = spans.mid[k];
      if (f.gF1 <= mid && mid <= f.gF2) {
        owner[k] = static_cast<int32_t>(p);
        tabStart = std::min(tabStart, spans.start[k]);
        tabEnd = std::max(tabEnd, spans.start[k] + spans.len[k]);
      } else if (f.gOffset <= mid && mid < f.gF1) {
        leadIn = std::min(leadIn, spans.start[k]);
      } else if (f.gF2 < mid && mid < end) {
        leadOut = std::max(leadOut, spans.start[k] + spans.len[k]);
      }
    }
    if (tabEnd > tabStart && leadOut > leadIn) {
      f.gF1 = tabStart;
      f.gF2 = tabEnd;
    }
  }
  return owner;
}

std::unique_ptr<TZelkOnePath> BuildNotchedOutline(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                                  TOneFingerArr& Fingers, int32_t s) {
  const std::vector<int32_t> owner = ClaimFingerTabs(Split, Fingers);
  auto out = std::make_unique<TZelkOnePath>();
  const int32_t n = Split.SegmentCount();
  for (int32_t k = 0; k < n; ++k) {
    if (Params.FFingers && owner[k] >= 0) continue;  // tab segments give way to the notch
    out->AddSegment(Split.GetSegment(k));
    if (!Params.FFingers || !TabFollows(owner, k)) continue;
    Tab tab = TabAfter(Split, owner, k);
    AppendPolyline(*out, tab.A, NotchPoints(Params, tab, s));
  }
  out->ApproximatePath(kLevel);
  return out;
}

std::unique_ptr<TZelkOneShape> BuildSeparateFingerPieces(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                                         TOneFingerArr& Fingers, int32_t s) {
  const std::vector<int32_t> owner = ClaimFingerTabs(Split, Fingers);
  auto shape = std::make_unique<TZelkOneShape>();
  for (int32_t k = 0; Params.FFingers && k < Split.SegmentCount(); ++k) {
    if (!TabFollows(owner, k)) continue;
    Tab tab = TabAfter(Split, owner, k);
    const std::vector<TNodeSimple> notch = NotchPoints(Params, tab, s);
    TZelkOnePath piece(tab.path);
    piece.ReverseDirection();  // from B back to A
    AppendPolyline(piece, tab.A, notch);
    piece.ApproximatePath(kLevel);
    // Added to the curve directly: the shape classifies its paths once, at
    // the end, not once per piece.
    shape->Curve().AddPath(piece);
  }
  shape->ApproximateShape(kLevel);
  return shape;
}

void AppendToLastPath(TZelkOneShape& Base, const TZelkOnePath& Path) {
  if (Path.SegmentCount() == 0) return;
  TZelkOneCurve& curve = Base.Curve();
  if (curve.PathCount() > 0) {
    // A closed path is a whole outline: the next outline may start where it
    // ends, but is a path of its own.
    TZelkOnePath& last = curve.GetPath(curve.PathCount() - 1);
    if (last.SegmentCount() > 0 && !last.Closed() &&
        Path.GetSegment(0).StartNode() == last.GetSegment(last.SegmentCount() - 1).EndNode()) {
      for (int32_t k = 0; k < Path.SegmentCount(); ++k) last.AddSegment(Path.GetSegment(k));
      // The path's length and box take in the new segments.
      last.ApproximatePath(kLevel);
      Base.ApproximateShape(4);
      return;
    }
  }
  Base.AddPath(Path);
}

TOneFingerArr StripFingerLengths(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                 const TOneFingerArr& Fingers, int32_t s) {
  const SegmentSpans spans(Split);
  const bool curved = std::any_of(Fingers.begin(), Fingers.end(), [](const TOneFinger& f) { return f.Curve; });
  std::optional<BendFaces> faces;
  if (curved) faces.emplace(Params, Split, s);
  TOneFingerArr F = Fingers;
  double E = 0;
  for (TOneFinger& f : F) {
    if (f.Curve) {
      const TOneFinger old = f;
      const std::optional<double> r1 = RegionStripLength(*faces, spans, old.gOffset, old.gF1);
      const std::optional<double> r2 = RegionStripLength(*faces, spans, old.gF1, old.gF2);
      const std::optional<double> r3 = RegionStripLength(*faces, spans, old.gF2, old.gOffset + old.Width);
      f.gF1 = r1 ? E + *r1 : E + old.gF1 - old.gOffset;
      // A tab without segments keeps its own length.
      f.gF2 = r2 ? f.gF1 + *r2 : f.gF1 + (old.gF2 - old.gF1);
      f.gOffset = E;
      if (r3) f.Width = f.gF2 - E + *r3;
    } else {
      f.gF1 = f.gF1 - f.gOffset + E;
      f.gF2 = f.gF2 - f.gOffset + E;
      f.gOffset = E;
    }
    E += f.Width;
  }
  return F;
}

void BuildWallStrip(const TFingerShapeParams& Params, TNodeSimple& Origin, TZelkOneShape& Strip, TZelkOneShape& Legend,
                    int32_t Number, int32_t s, double StartCoefficient, double EndCoefficient,
                    const TOneFingerArr& Fingers, const TZelkOnePath& Split) {
  if (Fingers.empty()) throw std::invalid_argument("a wall strip needs a finger period");
  if (Params.FSplineCount < 1 || Params.FDashCount < 1) throw std::invalid_argument("slot counts below 1");
  const TOneFingerArr F = StripFingerLengths(Params, Split, Fingers, s);

  const double t = Params.FMaterialWidth;
  const double D = Params.FDepth;
  const double u = Params.FFingers ? t : 0;  // tab height
  const double x0 = Origin.X, y0 = Origin.Y;
  const double yB = y0 + u, yT = y0 + D - u;  // body lines
  const double yBottom = y0, yTop = y0 + D;   // tab ends

  // The upper edge, and the lower edge as its mirror image: per period the
  // body line, up to the tab, along it and down again.
  std::vector<TNodeSimple> upper{{x0 + F.front().gOffset, yT}};
  for (const TOneFinger& f : F) {
    upper.push_back({x0 + f.gF1, yT});
    upper.push_back({x0 + f.gF1, yTop});
    upper.push_back({x0 + f.gF2, yTop});
    upper.push_back({x0 + f.gF2, yT});
    upper.push_back({x0 + f.gOffset + f.Width, yT});
  }
  const TOneFinger& lastF = F.back();
  double xe = upper.back().X;
  if (EndCoefficient > 0) {
    xe += t;
  } else if (EndCoefficient < 0 && lastF.gOffset + lastF.Width - lastF.gF2 > t) {
    xe -= std::fabs(EndCoefficient) * t;
  }
  upper.back().X = xe;

  const bool lock = Params.FLockDepth && Params.FFingers;
  const double h3 = (D - 2 * t) / 3;
  std::vector<TNodeSimple> outline(upper);
  if (lock) {
    // A positive width is a tongue out of the strip's end, a negative one a
    // groove into it, over the middle third of the body.
    const double wr = EndCoefficient == 0 ? 1 : -EndCoefficient;
    outline.insert(outline.end(), {{xe, yT - h3}, {xe + wr * t, yT - h3}, {xe + wr * t, yB + h3}, {xe, yB + h3}});
  }
  for (size_t k = upper.size(); k-- > 0;) outline.push_back({upper[k].X, upper[k].Y == yT ? yB : yBottom});
  if (lock) {
    // A positive width is a groove, taking the tongue of the strip before.
    const double wl = StartCoefficient == 0 ? 1 : -StartCoefficient;
    outline.insert(outline.end(), {{x0, yB + h3}, {x0 + wl * t, yB + h3}, {x0 + wl * t, yT - h3}, {x0, yT - h3}});
  }
  outline.push_back(outline.front());
  TZelkOnePath path;
  AppendPolyline(path, outline.front(), std::vector<TNodeSimple>(outline.begin() + 1, outline.end()));
  path.ApproximatePath(kLevel);
  Strip.Curve().AddPath(path);

  Legend.Curve().AddPathText(std::to_string(Number), t, x0 + t, yT - (D - 3 * t) / 4);
  Legend.ApproximateShape(kLevel);

  if (Params.FSlots) {
    const int32_t n = Params.FSplineCount;
    const int32_t dc = Params.FDashCount;
    const double db = Params.FDashBetween;
    for (size_t i = 0; i < F.size(); ++i) {
      const TOneFinger& f = F[i];
      if (!f.Curve) continue;
      const bool last = i + 1 == F.size();
      const bool nextCurved = !last && F[i + 1].Curve;
      bool toggle = false;
      for (int32_t j = 1; j <= 4 * n; ++j) {
        // The period's end column belongs to the next period when that one
        // bends too; a shortened strip end has no room near its end.
        if (j == 4 * n && !nextCurved) continue;
        if (EndCoefficient < 0 && last && (4 * n - j) * f.Width / (4 * n) < t) continue;
        double rel = 0;  // the column's place from x0
        if (j <= n) {
          rel = f.gOffset + (f.gF1 - f.gOffset) * j / n;
        } else if (j < 3 * n) {
          rel = f.gF1 + (f.gF2 - f.gF1) * (j - n) / (2 * n);
        } else {
          rel = f.gF2 + (f.Width - (f.gF2 - f.gOffset)) * (j - 3 * n) / n;
        }
        const bool inTab = n < j && j < 3 * n;
        const double bottom = inTab ? yBottom : yB;
        const double top = inTab ? yTop : yT;
        // No slots in the groove of the strip's start.
        if (i == 0 && Params.FLockDepth && rel <= t && StartCoefficient <= 0) {
          toggle = !toggle;
          continue;
        }
        const double x = x0 + rel;
        // Columns alternate between dashes held t from both edges and dashes
        // that reach them; a dash without room is left out, so that no
        // column cuts the strip through.
        const int32_t count = toggle ? dc + 1 : dc;
        const double from = toggle ? bottom : bottom + t;
        const double h = toggle ? (top - bottom - dc * db) / (dc + 1) : (top - bottom - 2 * t - (dc - 1) * db) / dc;
        if (h > 0) {
          for (int32_t k = 1; k <= count; ++k) {
            const double y = from + (h + db) * (k - 1);
            Strip.Curve().AddPathLine(x, y, x, y + h);
          }
        }
        toggle = !toggle;
      }
    }
  }
  Strip.ApproximateShape(kLevel);

  Origin.X = x0 + lastF.gOffset + lastF.Width + D;
}

}  // namespace zelk
