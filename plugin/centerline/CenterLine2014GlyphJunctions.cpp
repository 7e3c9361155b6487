// Stage 12 of the center-line engine: junctions move to where their
// branches' center lines meet. A junction of three branches moves to the
// meeting point of the branch directions, or onto the straight stroke that
// passes it; a crossing of four or more line ends is split in two along a
// straight stroke or moved onto the stroke where it is widest. Short
// dangling ends are then tied to what lies next to them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {

namespace {

// A position (row, column) before it is committed to a cell.
struct Pos {
  double Row = 0;
  double Col = 0;
};

// The line through two cells, A x Col + B x Row + C = 0, divided by the
// length of (A, B); dr and dc give its direction exactly.
struct GLine {
  double A = 0, B = 0, C = 0;
  // The first cell and the integer direction are kept beside the real coefficients, so that
  // Relation can decide without rounding error.
  int32_t r = 0, c = 0, dr = 0, dc = 0;
  // Stays false when both cells are the same. A, B and C are then 0, and such a line must not
  // reach Intersect.
  bool valid = false;
};

// C is chosen so that the first cell satisfies the equation. For the cells (0, 0) and (3, 4) the
// raw values are A = -3, B = 4, C = 0, and dividing by the length 5 gives -0.6, 0.8 and 0.
GLine LineThrough(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  GLine l;
  l.r = r1;
  l.c = c1;
  l.dr = r2 - r1;
  l.dc = c2 - c1;
  const double A = r1 - r2, B = c2 - c1, C = static_cast<double>(r2 - r1) * c1 + static_cast<double>(c1 - c2) * r1;
  const double n = std::sqrt(A * A + B * B);
  l.valid = n > 0;
  if (l.valid) {
    l.A = A / n;
    l.B = B / n;
    l.C = C / n;
  }
  return l;
}

// Coincident means that both lines cover the same cells' line, which callers treat apart from
// parallel lines lying side by side; Undefined means that at least one line came from two equal
// cells.
enum class Meet { Crossing, ParallelDistinct, Coincident, Undefined };

// Works only on the integer fields: a cross product of the directions that is not 0 means
// crossing. For parallel lines the offset between their first cells is tested against the
// direction of a. The products are taken in 64 bits so that they cannot overflow.
Meet Relation(const GLine& a, const GLine& b) {
  if (!a.valid || !b.valid) return Meet::Undefined;
  if (static_cast<int64_t>(a.dr) * b.dc - static_cast<int64_t>(a.dc) * b.dr != 0) return Meet::Crossing;
  const int64_t off = static_cast<int64_t>(b.r - a.r) * a.dc - static_cast<int64_t>(b.c - a.c) * a.dr;
  return off == 0 ? Meet::Coincident : Meet::ParallelDistinct;
}

// Intersection of two crossing lines.
Pos Intersect(const GLine& a, const GLine& b) {
  // The caller must have got Meet::Crossing from Relation, otherwise det is 0 or close to it. Row
  // 5 (A = 0, B = 1, C = -5) and column 3 (A = -1, B = 0, C = 3) give det = 1 and the position (5,
  // 3).
  const double det = a.A * b.B - b.A * a.B;
  return {(b.A * a.C - a.A * b.C) / det, (a.B * b.C - b.B * a.C) / det};
}

// Cuts towards zero, not down: a row of -0.4 becomes 0 and so still counts as the first row of the
// raster, while -1.2 becomes -1 and falls outside.
Pos Truncated(Pos p) { return {std::trunc(p.Row), std::trunc(p.Col)}; }

// The foot of p on the line through (r1, c1) and (r2, c2) (distinct).
Pos Foot(Pos p, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  // Projects p onto the direction of the line; t is 0 at the first cell and 1 at the second and is
  // not limited to that range. Two equal cells would divide by zero.
  const double dr = r2 - r1, dc = c2 - c1;
  const double t = ((p.Row - r1) * dr + (p.Col - c1) * dc) / (dr * dr + dc * dc);
  return {r1 + t * dr, c1 + t * dc};
}

}  // namespace

// ---- Segment spans --------------------------------------------------------------

namespace {

// The parameter of (Row, Col) along the segment on its dominant axis (rows
// when the rows differ more); nothing for a segment without length.
std::optional<double> SpanParameter(int32_t R1, int32_t C1, int32_t R2, int32_t C2, double Row, double Col) {
  // The strict comparison guarantees that R2 and R1 differ here. Equal extents go to the column
  // branch below, where only a segment of two equal cells has C2 == C1.
  if (std::abs(C1 - C2) < std::abs(R1 - R2)) return (Row - R1) / (R2 - R1);
  if (C2 == C1) return std::nullopt;
  return (Col - C1) / (C2 - C1);
}

}  // namespace

// Looks at the dominant axis alone, so the position need not lie on the segment itself. Both ends
// are excluded, and a segment without length contains nothing.
bool TCenterLineEngine::WithinSegmentSpan(int32_t R1, int32_t C1, int32_t R2, int32_t C2, double Row, double Col) {
  const std::optional<double> t = SpanParameter(R1, C1, R2, C2, Row, Col);
  return t && *t > 0 && *t < 1;
}

// Changes Row and Col in place when they lie beyond an end and returns the squared distance of
// that move, cut to an integer. For the segment (0, 0) to (0, 10) the position (0, 13) has t =
// 1.3, becomes (0, 10) and yields 9. A result of 0 also stands for a segment without length.
int32_t TCenterLineEngine::ClampToSegmentSpan(double& Row, double& Col, int32_t R1, int32_t C1, int32_t R2,
                                              int32_t C2) {
  const std::optional<double> t = SpanParameter(R1, C1, R2, C2, Row, Col);
  if (!t || (*t >= 0 && *t <= 1)) return 0;
  const int32_t r = *t > 1 ? R2 : R1, c = *t > 1 ? C2 : C1;
  const double moved = (Row - r) * (Row - r) + (Col - c) * (Col - c);
  Row = r;
  Col = c;
  return static_cast<int32_t>(moved);
}

// ---- Junction list --------------------------------------------------------------

int32_t TCenterLineEngine::RefineJunctions() {
  // The list is complete before the first junction is touched, because RefineCrossing can add
  // points and lines through SplitCrossing. Points added that way are not visited in this run, and
  // the degrees are those from before the changes.
  std::vector<std::pair<int32_t, int32_t>> junctions;  // (point, degree)
  {
    std::vector<int32_t> ends(static_cast<size_t>(PointCount), 0);
    // Counts line ends, not lines, so a line that starts and ends at the same point adds 2 to it.
    for (int32_t k = 0; k < 2 * LineCount; ++k)
      if (Lines[static_cast<size_t>(k)] < PointCount) ++ends[Lines[static_cast<size_t>(k)]];
    for (int32_t p = 0; p < PointCount; ++p)
      if (ends[static_cast<size_t>(p)] > 2) junctions.push_back({p, ends[static_cast<size_t>(p)]});
  }
  int32_t moved = 0;
  for (const auto& [J, degree] : junctions) {
    if (degree == 3) {
      // Only three-way junctions enter the result. Crossings are refined too, but whether they
      // moved is not reported to the caller.
      if (RefineThreeWayJunction(J)) ++moved;
    } else {
      RefineCrossing(J, degree);
    }
  }
  return moved;
}

// ---- Three branches -------------------------------------------------------------

bool TCenterLineEngine::RefineThreeWayJunction(int32_t J) {
  // A branch is reduced to a direction from Near, the point next to the junction, to Far, a point
  // further out. Near == Far marks a degenerate branch without direction. Anchored marks one whose
  // Far is the end of a line with more than two points and whose direction therefore comes from
  // that line itself.
  struct Branch {
    int32_t Near = 0, Far = 0;
    bool Anchored = false;
  };
  auto dist = [&](int32_t a, int32_t b) {
    return std::sqrt(static_cast<double>(SquaredDistance(PointRow(a), PointCol(a), PointRow(b), PointCol(b))));
  };
  auto angle = [&](int32_t a, int32_t v, int32_t b) {
    return VertexAngle(PointRow(a), PointCol(a), PointRow(v), PointCol(v), PointRow(b), PointCol(b));
  };
  auto radius = [&](int32_t p) { return InscribedRadius(PointRow(p), PointCol(p)); };
  auto lineEnd = [&](int32_t p) { return IsLineEnd(Lines, LineCount, p); };

  // Step 3: the branches, in the order of their lines.
  Branch br[3];
  int32_t count = 0;
  for (int32_t l = 0; l < LineCount; ++l) {
    const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
    // Skips lines that do not touch J and lines with both ends at J. The latter count twice in the
    // degree, so such a junction ends up with fewer than three branches and is left alone further
    // down.
    if ((s == J) == (e == J)) continue;
    const int32_t W = s == J ? e : s;
    if (count == 3) return false;
    Branch b;
    // A line of two points has nothing between J and W, so its direction is taken from the line
    // that follows. When NextAlongLines gives W back there is no such line and the branch is
    // degenerate.
    if (LinePointTotal(l) == 2) {
      b.Near = W;
      b.Far = NextAlongLines(J, W);
    } else {
      b.Far = W;
      b.Anchored = true;
      b.Near = -1;
      // Near is the first tree neighbour of J, in the order of TreeEdges, that LinePoints lists
      // for this line.
      for (int32_t t = 0; t < EdgeCount && b.Near < 0; ++t) {
        const int32_t a = TreeEdges[2 * static_cast<size_t>(t)], c = TreeEdges[2 * static_cast<size_t>(t) + 1];
        if (a != J && c != J) continue;
        const int32_t Z = a == J ? c : a;
        for (int32_t k = 0; k < LinePointCount; ++k)
          if (LinePoints[2 * static_cast<size_t>(k)] == l && LinePoints[2 * static_cast<size_t>(k) + 1] == Z) {
            b.Near = Z;
            break;
          }
      }
      // A line that carries no tree neighbour of the junction: no direction.
      if (b.Near < 0) return false;
      const double r = radius(b.Near), d = dist(b.Near, b.Far);
      // Far is too close to Near to give a reliable direction. If the path goes on beyond Far, the
      // branch moves one line outward; if it ends there, it becomes degenerate once d is below
      // half the radius. Between one half and two thirds it stays anchored. For r = 12 the bounds
      // are 8 and 6.
      if (d < 2 * r / 3) {
        if (!lineEnd(b.Far)) {
          const int32_t oldFar = b.Far;
          b.Near = oldFar;
          b.Far = NextAlongLines(J, oldFar);
          b.Anchored = false;
        } else if (d < r / 2) {
          b.Near = b.Far;
          b.Anchored = false;
        }
      }
    }
    // A branch shorter than the stroke is wide looks further out.
    const double r = radius(b.Near), d = dist(b.Near, b.Far);
    // Runs for both kinds of branch and on values computed anew, since Near may have changed
    // above. With r = 12, d = 9 can be kept if the path bends at Far, d = 7 drops the direction
    // unless the branch is anchored or Far is a line end, and d = 5 tries the next point P.
    if (b.Near != b.Far && d < r) {
      bool keep = false;
      if (d > 2 * r / 3) {
        const int32_t O = NextAlongLines(b.Near, b.Far);
        // A clear bend at Far means that the short piece has a direction of its own, which a point
        // further out would not show.
        keep = O != b.Far && angle(b.Near, b.Far, O) < 150;
      }
      if (!keep) {
        if (d < r / 2) {
          const int32_t P = NextAlongLines(J, b.Far);
          if (P == b.Far)
            b.Far = b.Near;
          else if (angle(J, b.Near, P) >= 150)
            b.Far = dist(b.Far, P) < 2 * radius(b.Far) ? b.Near : P;
          else
            b.Far = b.Near;
          b.Anchored = false;
        } else if (!lineEnd(b.Far) && !b.Anchored) {
          b.Far = b.Near;
        }
      }
    }
    br[count++] = b;
  }
  if (count != 3) return false;

  // From here on branches are numbered from 1. These helpers read br at each call, so every swap
  // of br below renumbers the branches for all of them.
  auto N = [&](int32_t i) { return br[i - 1].Near; };
  auto F = [&](int32_t i) { return br[i - 1].Far; };
  auto degenerate = [&](int32_t i) { return br[i - 1].Near == br[i - 1].Far; };
  auto anchored = [&](int32_t i) { return br[i - 1].Anchored; };
  auto branchLine = [&](int32_t i) { return LineThrough(PointRow(N(i)), PointCol(N(i)), PointRow(F(i)), PointCol(F(i))); };
  auto lineOf = [&](int32_t a, int32_t b) { return LineThrough(PointRow(a), PointCol(a), PointRow(b), PointCol(b)); };
  auto cell = [&](int32_t p) { return Pos{static_cast<double>(PointRow(p)), static_cast<double>(PointCol(p))}; };
  auto midpoint = [&](int32_t a, int32_t b) {
    return Pos{std::trunc((PointRow(a) + PointRow(b)) / 2.0), std::trunc((PointCol(a) + PointCol(b)) / 2.0)};
  };
  // Near1 - Near2 - Far2 and Far1 - Near1 - Near2 straighter than limit.
  auto straight12 = [&](double limit) { return angle(N(1), N(2), F(2)) > limit && angle(F(1), N(1), N(2)) > limit; };

  // Step 4: J must lie inside the fan of its branches.
  if (angle(N(1), J, N(2)) + angle(N(1), J, N(3)) + angle(N(2), J, N(3)) <= 357) return false;

  // The number of the odd branch when the other two form one straight stroke, or 0 when no such
  // stroke was found. Step 6 uses it and then replaces the position found here.
  int32_t state = 0;
  std::optional<Pos> pos;
  // The truncated intersection of two branch lines, or the state for
  // parallel ones; nothing when a line is undefined.
  auto meet = [&](int32_t i, int32_t j, int32_t parallelState, Pos coincident, bool& undefined) {
    // Writes to pos or state as a side effect. Exactly one of pos, state and undefined is set by a
    // call.
    const GLine a = branchLine(i), b = branchLine(j);
    switch (Relation(a, b)) {
      case Meet::Crossing: pos = Truncated(Intersect(a, b)); break;
      case Meet::ParallelDistinct: state = parallelState; break;
      case Meet::Coincident: pos = coincident; break;
      case Meet::Undefined: undefined = true; break;
    }
  };
  auto intersectBranches = [&](int32_t i, int32_t j) -> std::optional<Pos> {
    const GLine a = branchLine(i), b = branchLine(j);
    if (Relation(a, b) != Meet::Crossing) return std::nullopt;
    return Intersect(a, b);
  };

  // Counted once, before the swaps below. Swapping only changes the order, so the numbers remain
  // valid.
  const int32_t anchoredCount = anchored(1) + anchored(2) + anchored(3);
  const int32_t degenerateCount = degenerate(1) + degenerate(2) + degenerate(3);
  bool undefined = false;

  // Step 5: the first position.
  if (anchoredCount >= 2) {
    // Brings two anchored branches into places 1 and 2. If all three are anchored, the first test
    // wins and the pair consists of the former branches 2 and 3.
    if (anchored(2) && anchored(3))
      std::swap(br[0], br[2]);
    else if (anchored(1) && anchored(3))
      std::swap(br[1], br[2]);
    const GLine a = branchLine(1), b = branchLine(2);
    switch (Relation(a, b)) {
      case Meet::Crossing: pos = Truncated(Intersect(a, b)); break;
      // Step 6 refuses a stroke made of anchored branches, so two anchored lines that run side by
      // side leave the junction where it is.
      case Meet::ParallelDistinct: state = 3; break;
      case Meet::Coincident:
        // Both anchored branches lie on one line, which fixes the stroke but not the place along
        // it. The third branch marks that place if it has a direction; otherwise the middle
        // between the near points is taken.
        if (degenerate(3)) {
          pos = midpoint(N(1), N(2));
        } else {
          const std::optional<Pos> p = intersectBranches(1, 3);
          if (!p) return false;
          pos = Truncated(*p);
        }
        break;
      case Meet::Undefined: return false;
    }
  } else if (degenerateCount == 3) {
    return false;
  } else if (degenerateCount == 2) {
    // Moves the one branch that has a direction to place 3. At most one of the two swaps takes
    // place, because after the first one place 2 is still degenerate.
    if (!degenerate(1)) std::swap(br[0], br[2]);
    if (!degenerate(2)) std::swap(br[1], br[2]);
    // The two degenerate branches get a second chance with the point after Near. They then only
    // serve to check that the stroke through N(1) and N(2) is straight; the position comes from
    // that stroke and branch 3.
    br[1].Far = NextAlongLines(J, N(2));
    br[0].Far = NextAlongLines(J, N(1));
    if (F(2) == N(2) || F(1) == N(1)) return false;
    if (!straight12(165)) return false;
    const GLine a = lineOf(N(1), N(2)), b = branchLine(3);
    if (Relation(a, b) != Meet::Crossing) return false;
    pos = Truncated(Intersect(a, b));
  } else if (degenerateCount == 1) {
    // The two branches with a direction decide. If they continue each other they are one stroke
    // and the degenerate branch is the odd one; otherwise J goes to where their lines meet.
    if (degenerate(1)) {
      if (angle(N(3), N(2), F(2)) > 170 && angle(F(3), N(3), N(2)) > 170)
        state = 1;
      else
        meet(2, 3, 1, midpoint(N(2), N(3)), undefined);
    } else if (degenerate(3)) {
      if (straight12(150))
        state = 3;
      else
        meet(1, 2, 3, midpoint(N(1), N(2)), undefined);
    } else {
      if (angle(N(1), N(3), F(3)) > 150 && angle(F(1), N(1), N(3)) > 150)
        state = 2;
      else
        meet(1, 3, 2, midpoint(N(1), N(3)), undefined);
    }
    if (undefined) return false;
  } else {
    // No anchored pair, no degenerate branch.
    int32_t parallelPair = 0;
    // Two branches to compare, then the one left over. The search stops at the first pair that
    // does not cross; if the pair lies on one line, state stays 0 and the angle tests below still
    // run.
    const int32_t pairs[3][3] = {{1, 2, 3}, {1, 3, 2}, {2, 3, 1}};
    for (const auto& p : pairs) {
      const Meet m = Relation(branchLine(p[0]), branchLine(p[1]));
      if (m == Meet::Undefined) return false;
      if (m == Meet::Crossing) continue;
      parallelPair = p[2];
      if (m == Meet::ParallelDistinct) state = p[2];
      break;
    }
    if (state == 0) {
      // Later tests overwrite earlier ones, so if several pairs are straight, odd branch 1 wins
      // over 2, and 2 over 3.
      if (straight12(170)) state = 3;
      if (angle(N(1), N(3), F(3)) > 170 && angle(F(1), N(1), N(3)) > 170) state = 2;
      if (angle(N(3), N(2), F(2)) > 170 && angle(F(3), N(3), N(2)) > 170) state = 1;
    }
    if (state == 0) {
      if (anchoredCount == 0) {
        if (parallelPair != 0) {
          // Only a pair on one common line gets here, since parallel lines lying apart have set
          // state. The branch left over is met with a branch of that pair.
          const std::optional<Pos> p = parallelPair == 3 ? intersectBranches(1, 3) : intersectBranches(1, 2);
          if (!p) return false;
          pos = Truncated(*p);
        } else {
          // The optionals can be read without a test because parallelPair is 0, so the loop above
          // found each pair crossing.
          const Pos i12 = *intersectBranches(1, 2), i13 = *intersectBranches(1, 3), i23 = *intersectBranches(2, 3);
          auto len = [](Pos a, Pos b) { return std::hypot(a.Row - b.Row, a.Col - b.Col); };
          const double nearPerimeter = dist(N(1), N(2)) + dist(N(2), N(3)) + dist(N(1), N(3));
          // Three lines seldom meet in one point; they enclose a triangle whose centroid becomes
          // the position. If its perimeter reaches that of the near points' triangle, the
          // directions disagree too much to be used.
          if (nearPerimeter <= len(i12, i13) + len(i13, i23) + len(i12, i23)) return false;
          pos = Truncated({(i12.Row + i13.Row + i23.Row) / 3, (i12.Col + i13.Col + i23.Col) / 3});
        }
      } else {
        const int32_t f = anchored(1) ? 1 : anchored(2) ? 2 : 3;
        if (parallelPair != 0) {
          // [anchored branch][parallel pair 3, 2, 1]
          const int32_t table[3][3][2] = {{{1, 3}, {1, 2}, {1, 3}}, {{2, 3}, {2, 3}, {1, 2}}, {{2, 3}, {2, 3}, {1, 3}}};
          const auto& t = table[f - 1][3 - parallelPair];
          const std::optional<Pos> p = intersectBranches(t[0], t[1]);
          if (!p) return false;
          pos = Truncated(*p);
        } else {
          // The anchored line is taken as the stroke. X is where it passes between the two other
          // near points, and the other branches may only place the junction on the piece from its
          // Far to X.
          const int32_t i = f == 1 ? 2 : 1, j = f == 3 ? 2 : 3;
          const GLine lf = branchLine(f);
          const GLine across = lineOf(N(i), N(j));
          if (Relation(lf, across) != Meet::Crossing) return false;
          const Pos X = Truncated(Intersect(lf, across));
          const int32_t xr = static_cast<int32_t>(X.Row), xc = static_cast<int32_t>(X.Col);
          // With X on Far the piece has no length, and the clamping below would accept every
          // position as unmoved.
          if (xr == PointRow(F(f)) && xc == PointCol(F(f))) return false;
          // Squared distances compared in 32 bits.
          const int32_t M = SquaredDistance(PointRow(F(f)), PointCol(F(f)), PointRow(J), PointCol(J));
          Pos c1 = *intersectBranches(f, i), c2 = *intersectBranches(f, j);
          const bool ok1 = ClampToSegmentSpan(c1.Row, c1.Col, PointRow(F(f)), PointCol(F(f)), xr, xc) <= M;
          const bool ok2 = ClampToSegmentSpan(c2.Row, c2.Col, PointRow(F(f)), PointCol(F(f)), xr, xc) <= M;
          if (ok1 && ok2)
            pos = Truncated({(c1.Row + c2.Row) / 2, (c1.Col + c2.Col) / 2});
          else if (ok1)
            pos = Truncated(c1);
          else if (ok2)
            pos = Truncated(c2);
          else
            pos = cell(N(f));
        }
      }
    }
  }

  // Step 6: one straight stroke through the junction and an odd branch.
  if (state != 0) {
    // Puts the odd branch in place 3, so that the rest of this step can treat branches 1 and 2 as
    // the stroke.
    if (state == 1) std::swap(br[0], br[2]);
    if (state == 2) std::swap(br[1], br[2]);
    if (anchored(1) || anchored(2) || degenerate(1) || degenerate(2)) return false;
    if (!straight12(150)) return false;
    if (degenerate(3)) {
      // The widest place between the near points.
      const int32_t r1 = PointRow(N(1)), c1 = PointCol(N(1)), r2 = PointRow(N(2)), c2 = PointCol(N(2));
      // The number of steps along the longer axis, so neighbouring samples differ by at most one
      // row and one column. For adjacent or equal near points no sample lies between them and N(1)
      // remains the best.
      const int32_t n = std::max(std::abs(r1 - r2), std::abs(c1 - c2));
      Pos best = cell(N(1));
      double m = radius(N(1));
      for (int32_t k = 1; k <= n - 1; ++k) {
        const int32_t sr = static_cast<int32_t>(r1 + static_cast<double>((r2 - r1) * k) / n);
        const int32_t sc = static_cast<int32_t>(c1 + static_cast<double>((c2 - c1) * k) / n);
        const double ir = InscribedRadius(sr, sc);
        if (ir > m) {
          best = {static_cast<double>(sr), static_cast<double>(sc)};
          m = ir;
        }
      }
      pos = best;
      // If both near radii are within 15 percent of the maximum, the stroke has no clear widest
      // place: with m = 10, radii of 9 and 8.8 qualify. Branch 3 then gets the direction from its
      // near point to J, which makes the next block run and replace pos.
      if (std::abs(m - radius(N(1))) < 0.15 * m && std::abs(m - radius(N(2))) < 0.15 * m) br[2].Far = J;
    }
    // This has to be a separate test rather than an else, because the block above may just have
    // given branch 3 a direction.
    if (!degenerate(3)) {
      const GLine l3 = branchLine(3), l12 = lineOf(N(1), N(2));
      if (Relation(l3, l12) != Meet::Crossing) return false;
      Pos p = Truncated(Intersect(l3, l12));
      // Limits the meeting point to the stretch between N(1) and N(2), compared on the longer
      // axis. With columns 10 and 20, a meeting point at column 23 is replaced by N(2).
      const bool rows = std::abs(PointCol(N(1)) - PointCol(N(2))) < std::abs(PointRow(N(1)) - PointRow(N(2)));
      const double a1 = rows ? PointRow(N(1)) : PointCol(N(1)), a2 = rows ? PointRow(N(2)) : PointCol(N(2));
      const double v = rows ? p.Row : p.Col;
      if ((a1 < a2 && v < a1) || (a1 > a2 && v > a1))
        p = cell(N(1));
      else if ((a1 < a2 && v > a2) || (a1 > a2 && v < a2))
        p = cell(N(2));
      pos = p;
    }
  }
  if (!pos) return false;

  // Step 7: keep the junction inside the triangle of the near points.
  const int32_t n1 = N(1), n2 = N(2), n3 = N(3);
  // Two near points in one cell give no triangle, and Foot would divide by zero for that edge.
  if ((PointRow(n1) == PointRow(n2) && PointCol(n1) == PointCol(n2)) ||
      (PointRow(n1) == PointRow(n3) && PointCol(n1) == PointCol(n3)) ||
      (PointRow(n2) == PointRow(n3) && PointCol(n2) == PointCol(n3)))
    return false;
  auto value = [&](int32_t a, int32_t b, double row, double col) {
    // The line through a and b, not divided by its length: the sign is the same.
    const double A = PointRow(a) - PointRow(b), B = PointCol(b) - PointCol(a);
    const double C = static_cast<double>(PointRow(b) - PointRow(a)) * PointCol(a) +
                     static_cast<double>(PointCol(a) - PointCol(b)) * PointRow(a);
    return A * col + B * row + C;
  };
  // A product of 0 counts as outside, so a position exactly on an edge, or near points on one
  // straight line, also take the path below.
  auto sameSide = [&](int32_t a, int32_t b, int32_t ref) {
    return value(a, b, pos->Row, pos->Col) * value(a, b, PointRow(ref), PointCol(ref)) > 0;
  };
  if (!(sameSide(n2, n3, n1) && sameSide(n1, n3, n2) && sameSide(n1, n2, n3))) {
    const Pos p = *pos;
    Pos best = cell(n1);
    double bestDist = std::numeric_limits<double>::infinity();
    auto offer = [&](Pos c) {
      const double d = (c.Row - p.Row) * (c.Row - p.Row) + (c.Col - p.Col) * (c.Col - p.Col);
      if (d < bestDist) {
        bestDist = d;
        best = c;
      }
    };
    // The corners are offered before the edges. A foot beyond the ends of its edge can be dropped
    // because a corner is then the nearest point of that edge. On equal distances the earlier
    // offer stays.
    offer(cell(n1));
    offer(cell(n2));
    offer(cell(n3));
    for (const auto& [a, b] : {std::pair{n1, n2}, std::pair{n1, n3}, std::pair{n2, n3}}) {
      const Pos f = Foot(p, PointRow(a), PointCol(a), PointRow(b), PointCol(b));
      if (WithinSegmentSpan(PointRow(a), PointCol(a), PointRow(b), PointCol(b), f.Row, f.Col)) offer(f);
    }
    pos = Truncated(best);
  }

  // Step 8: commit, unless the place lies outside the raster.
  const int32_t row = static_cast<int32_t>(pos->Row), col = static_cast<int32_t>(pos->Col);
  // Tested before the first write, so a refusal leaves points and raster unchanged.
  if (!InRaster(row, col)) return false;
  // The old cell is cleared while J still has its old position, and before the new one is set: if
  // both are the same cell, the opposite order would erase the junction.
  SetCellCode(PointRow(J), PointCol(J), 0);
  SkeletonPoints[2 * static_cast<size_t>(J)] = static_cast<uint16_t>(row);
  SkeletonPoints[2 * static_cast<size_t>(J) + 1] = static_cast<uint16_t>(col);
  SetCellCode(row, col, 1);
  return true;
}

// ---- Crossings ------------------------------------------------------------------

void TCenterLineEngine::MovePoint(int32_t p, int32_t row, int32_t col, bool withCode) {
  const int32_t oldRow = PointRow(p), oldCol = PointCol(p);
  // The code travels with the point. When the cell does not change, it must not be cleared.
  // Without withCode only the coordinates change and the raster keeps its codes.
  if (withCode) {
    const uint8_t code = CellCode(oldRow, oldCol);
    if (oldRow != row || oldCol != col) SetCellCode(oldRow, oldCol, 0);
    SetCellCode(row, col, code);
  }
  SkeletonPoints[2 * static_cast<size_t>(p)] = static_cast<uint16_t>(row);
  SkeletonPoints[2 * static_cast<size_t>(p) + 1] = static_cast<uint16_t>(col);
}

void TCenterLineEngine::RefineCrossing(int32_t J, int32_t degree) {
  // Describes up to three lines going outward from J: Line ends at B, Next continues from B, and
  // After continues from the far end of Next. A Reversed flag says that the line is stored with
  // its far end first.
  struct CrossingBranch {
    int32_t Line = 0, B = 0;
    bool HasNext = false;
    int32_t Next = 0;
    bool NextReversed = false;
    bool HasAfter = false;
    int32_t After = 0;
    bool AfterReversed = false;
  };
  auto lineStart = [&](int32_t l) -> int32_t { return Lines[2 * static_cast<size_t>(l)]; };
  auto lineEnd = [&](int32_t l) -> int32_t { return Lines[2 * static_cast<size_t>(l) + 1]; };
  // Finds the first line between a and b, in either direction, whose squared length exceeds the
  // limit. A limit of -1 accepts even a line of length 0.
  auto joining = [&](int32_t a, int32_t b, int32_t longerThan) {
    for (int32_t l = 0; l < LineCount; ++l)
      if (((lineStart(l) == a && lineEnd(l) == b) || (lineStart(l) == b && lineEnd(l) == a)) &&
          LineLengthSquared(l) > longerThan)
        return l;
    return -1;
  };
  auto angle = [&](int32_t a, int32_t v, int32_t b) {
    return VertexAngle(PointRow(a), PointCol(a), PointRow(v), PointCol(v), PointRow(b), PointCol(b));
  };
  auto sight = [&](int32_t a, int32_t b) { return LineOfSight(PointRow(a), PointCol(a), PointRow(b), PointCol(b)); };

  std::vector<CrossingBranch> br;
  for (int32_t l = 0; l < LineCount; ++l) {
    if (lineStart(l) != J && lineEnd(l) != J) continue;
    // A line from J back to J: the branches are fewer than the line ends.
    if (lineStart(l) == J && lineEnd(l) == J) return;
    br.push_back({l, lineStart(l) == J ? lineEnd(l) : lineStart(l)});
  }
  for (CrossingBranch& b : br) {
    const int32_t L = NextAlongLines(J, b.B);
    // NextAlongLines giving back its own point means that the path does not continue, so the
    // branch stays without Next.
    if (L == b.B) continue;
    const int32_t l = joining(b.B, L, -1);
    if (l < 0) continue;
    b.HasNext = true;
    b.Next = l;
    b.NextReversed = lineStart(l) == L;
  }
  // Near and far ends of the continuations.
  auto nextFar = [&](const CrossingBranch& b) { return b.NextReversed ? lineStart(b.Next) : lineEnd(b.Next); };
  auto afterFar = [&](const CrossingBranch& b) { return b.AfterReversed ? lineStart(b.After) : lineEnd(b.After); };
  for (CrossingBranch& b : br) {
    if (!b.HasNext) continue;
    const int32_t Z = nextFar(b);
    const int32_t L2 = NextAlongLines(b.B, Z);
    if (L2 == Z) continue;
    // The second continuation counts only if it is longer than the first, so a short stub is not
    // used to judge the direction.
    const int32_t l = joining(Z, L2, LineLengthSquared(b.Next));
    if (l < 0) continue;
    b.HasAfter = true;
    b.After = l;
    b.AfterReversed = lineStart(l) == L2;
  }

  // 1 or 2 when the ends of the other branches' lines all lie on one side of
  // the line from Ai to Aj, 0 when they lie on both.
  auto side = [&](size_t i, size_t j, int32_t Ai, int32_t Aj) {
    // Each other line also ends at J, so the position of J takes part in the answer. For Ai = (0,
    // 0) and Aj = (0, 10) the value is 10 x Row: row 5 gives side 1, while a point on the line
    // itself gives 0 and counts as side 2.
    const int32_t ar = PointRow(Ai), ac = PointCol(Ai), br_ = PointRow(Aj), bc = PointCol(Aj);
    int32_t result = 0;
    for (size_t w = 0; w < br.size(); ++w) {
      if (w == i || w == j) continue;
      for (int32_t p : {lineStart(br[w].Line), lineEnd(br[w].Line)}) {
        const int64_t v = static_cast<int64_t>(PointRow(p)) * (bc - ac) + static_cast<int64_t>(PointCol(p)) * (ar - br_) +
                          static_cast<int64_t>(br_ - ar) * ac - static_cast<int64_t>(bc - ac) * ar;
        const int32_t s = v > 0 ? 1 : 2;
        if (result == 0)
          result = s;
        else if (s != result)
          return 0;
      }
    }
    return result;
  };
  // J onto the widest sampled cell between Ai and Aj (the first of equals).
  auto straighten = [&](int32_t Ai, int32_t Aj) {
    const int32_t r1 = PointRow(Ai), c1 = PointCol(Ai), r2 = PointRow(Aj), c2 = PointCol(Aj);
    const int32_t n = std::max(std::abs(r1 - r2), std::abs(c1 - c2));
    if (n == 0) return false;
    // Half a radius is left out at either end, so that the width of the end points does not
    // decide. With n = 20 and radii 8 and 6 the samples run from 4 to 17. If nothing is left
    // between the bounds, J stays and the result is false.
    const int32_t k0 = static_cast<int32_t>(InscribedRadius(r1, c1) / 2);
    const int32_t k1 = static_cast<int32_t>(n - InscribedRadius(r2, c2) / 2);
    bool any = false;
    int32_t bestRow = 0, bestCol = 0;
    double m = 0;
    for (int32_t k = k0; k <= k1; ++k) {
      const int32_t sr = static_cast<int32_t>(r1 + static_cast<double>((r2 - r1) * k) / n);
      const int32_t sc = static_cast<int32_t>(c1 + static_cast<double>((c2 - c1) * k) / n);
      const double ir = InscribedRadius(sr, sc);
      if (!any || ir > m) {
        any = true;
        m = ir;
        bestRow = sr;
        bestCol = sc;
      }
    }
    if (!any || !InRaster(bestRow, bestCol)) return false;
    MovePoint(J, bestRow, bestCol, true);
    return true;
  };
  // B onto the stroke from Ai to Aj, across the direction from J to ref.
  auto ontoStroke = [&](int32_t B, int32_t Ai, int32_t Aj, int32_t ref) {
    // Finds the point of the stroke that B reaches when it slides at right angles to the direction
    // from J to ref. With J = (0, 10), Ai = ref = (0, 0), Aj = (0, 20) and B = (3, 5), t is 0.25
    // and B moves to (0, 5).
    const double dr = PointRow(ref) - PointRow(J), dc = PointCol(ref) - PointCol(J);
    const double sr = PointRow(Aj) - PointRow(Ai), sc = PointCol(Aj) - PointCol(Ai);
    const double den = dr * sr + dc * sc;
    // The stroke itself runs at right angles to that direction, so there is no single place to
    // move to.
    if (den == 0) return;
    const double t = (dr * (PointRow(B) - PointRow(Ai)) + dc * (PointCol(B) - PointCol(Ai))) / den;
    const double row = std::trunc(PointRow(Ai) + t * sr), col = std::trunc(PointCol(Ai) + t * sc);
    // Checked on the real values, before the conversion to integers.
    if (!(row >= 0 && col >= 0 && row < RasterHeight && col < RasterWidth)) return;
    MovePoint(B, static_cast<int32_t>(row), static_cast<int32_t>(col), true);
  };
  auto straightPair = [&](int32_t Fi, int32_t Ai, int32_t Aj, int32_t Fj, double limit) {
    // The stroke must be straight at both inner points, and its outer ends must see each other.
    return angle(Fi, Ai, Aj) > limit && angle(Ai, Aj, Fj) > limit && sight(Fi, Fj);
  };

  // Pass 1: first continuations on both sides.
  bool split = false;
  for (size_t i = 0; i < br.size() && !split; ++i) {
    if (!br[i].HasNext) continue;
    for (size_t j = i + 1; j < br.size() && !split; ++j) {
      if (!br[j].HasNext) continue;
      const int32_t Ai = br[i].B, Aj = br[j].B, Fi = nextFar(br[i]), Fj = nextFar(br[j]);
      const int32_t s = side(i, j, Ai, Aj);
      // J and the other branches lie beside the stroke, so it gets a junction of its own. Ai and
      // Aj differ here, as Foot requires: for equal cells side computes 0 throughout and answers
      // 2.
      if (s == 1 && straightPair(Fi, Ai, Aj, Fj, 150)) {
        const Pos foot = Foot({static_cast<double>(PointRow(J)), static_cast<double>(PointCol(J))}, PointRow(Ai),
                              PointCol(Ai), PointRow(Aj), PointCol(Aj));
        const int32_t hr = static_cast<int32_t>(std::trunc(foot.Row)), hc = static_cast<int32_t>(std::trunc(foot.Col));
        // The new point must be clearly apart from J: an offset of (7, 7) gives 98 and splits, (4,
        // 9) gives 97 and does not.
        if (SquaredDistance(hr, hc, PointRow(J), PointCol(J)) > 97 && InRaster(hr, hc)) {
          SplitCrossing(J, br[i].Line, br[j].Line, Ai, Aj, hr, hc);
          split = true;
        }
      } else if (s == 0 && degree == 4 && straightPair(Fi, Ai, Aj, Fj, 170)) {
        straighten(Ai, Aj);
      }
    }
  }

  // Pass 2: second continuation of i with the first of j.
  for (size_t i = 0; i < br.size(); ++i) {
    if (!br[i].HasAfter) continue;
    // Runs over j on both sides of i, because the roles differ: i contributes its second
    // continuation and j its first.
    for (size_t j = 0; j < br.size(); ++j) {
      if (j == i || !br[j].HasNext) continue;
      const int32_t Ai = nextFar(br[i]), Fi = afterFar(br[i]), Aj = br[j].B, Fj = nextFar(br[j]);
      // straighten comes last because it moves J; it runs only once the other tests hold. B of
      // branch i lies between J and Ai, so it has to follow onto the stroke, and this uses the new
      // place of J.
      if (side(i, j, Ai, Aj) == 0 && degree == 4 && straightPair(Fi, Ai, Aj, Fj, 170) && straighten(Ai, Aj))
        ontoStroke(br[i].B, Ai, Aj, Ai);
    }
  }

  // Pass 3: second continuations on both sides.
  for (size_t i = 0; i < br.size(); ++i) {
    if (!br[i].HasAfter) continue;
    for (size_t j = 0; j < br.size(); ++j) {
      if (j == i || !br[j].HasAfter) continue;
      const int32_t Ai = nextFar(br[i]), Fi = afterFar(br[i]), Aj = nextFar(br[j]), Fj = afterFar(br[j]);
      // Here both inner points lie beyond the first line of their branch, so B of either branch is
      // moved onto the stroke, each along its own side of J.
      if (side(i, j, Ai, Aj) == 0 && degree == 4 && straightPair(Fi, Ai, Aj, Fj, 170) && straighten(Ai, Aj)) {
        ontoStroke(br[i].B, Ai, Aj, Ai);
        ontoStroke(br[j].B, Ai, Aj, Aj);
      }
    }
  }
}

void TCenterLineEngine::SplitCrossing(int32_t J, int32_t lineI, int32_t lineJ, int32_t Ai, int32_t Aj, int32_t row,
                                      int32_t col) {
  // The new point's index. It matches the coordinates appended next only if SkeletonPoints holds
  // exactly two values per point.
  const int32_t N = PointCount;
  SkeletonPoints.push_back(static_cast<uint16_t>(row));
  SkeletonPoints.push_back(static_cast<uint16_t>(col));
  ++PointCount;
  SetCellCode(row, col, 2);
  // Both lines must have one end at J; if it is not the start, the end is replaced without a test.
  // With four ends, J keeps two and gains the connecting line, so J and N each become junctions of
  // three.
  for (int32_t l : {lineJ, lineI}) {
    const size_t at = 2 * static_cast<size_t>(l);
    if (Lines[at] == J)
      Lines[at] = static_cast<uint16_t>(N);
    else
      Lines[at + 1] = static_cast<uint16_t>(N);
  }
  // Drops entries beyond the counted lines, so that the new line lands at index LineCount.
  Lines.resize(2 * static_cast<size_t>(LineCount));
  Lines.push_back(static_cast<uint16_t>(N));
  Lines.push_back(static_cast<uint16_t>(J));
  ++LineCount;
  AppendEdge(N, J);
  TreeEdges.resize(2 * static_cast<size_t>(EdgeCount));
  // Tree edges from J towards either branch point now start at N.
  const double ri = InscribedRadius(PointRow(Ai), PointCol(Ai)) / 2;
  const double rj = InscribedRadius(PointRow(Aj), PointCol(Aj)) / 2;
  // A tree neighbour belongs to the stroke if it lies within half the inscribed radius of Ai or
  // Aj.
  auto near = [&](int32_t Z) {
    const double dj = std::sqrt(static_cast<double>(SquaredDistance(PointRow(Z), PointCol(Z), PointRow(Aj), PointCol(Aj))));
    const double di = std::sqrt(static_cast<double>(SquaredDistance(PointRow(Z), PointCol(Z), PointRow(Ai), PointCol(Ai))));
    return dj < rj || di < ri;
  };
  for (int32_t e = 0; e < EdgeCount; ++e) {
    uint16_t& a = TreeEdges[2 * static_cast<size_t>(e)];
    uint16_t& b = TreeEdges[2 * static_cast<size_t>(e) + 1];
    if (a == J && near(b))
      a = static_cast<uint16_t>(N);
    else if (b == J && near(a))
      b = static_cast<uint16_t>(N);
  }
}

// ---- Short ends -----------------------------------------------------------------

void TCenterLineEngine::SnapShortEnds() {
  // Looks for a dangling end p whose line leads to b, from where exactly one line goes on to c.
  // Lines and points change during the loop, so later points are judged by the changed state.
  for (int32_t p = 0; p < PointCount; ++p) {
    int32_t count = 0, b = -1;
    // Stops at the second end, since more than one already rules p out. A line from p to p counts
    // twice and is ruled out as well.
    for (int32_t l = 0; l < LineCount && count < 2; ++l) {
      const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
      if (s == p) {
        ++count;
        b = e;
      }
      if (count < 2 && e == p) {
        ++count;
        b = s;
      }
    }
    if (count != 1) continue;
    int32_t second = 0, c = -1;
    for (int32_t l = 0; l < LineCount && second < 2; ++l) {
      const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
      // Lines back to p are left out, so that only the way onward from b is counted. More than one
      // makes b a branching point, which is not touched.
      if (s == b && e != p) {
        ++second;
        c = e;
      }
      if (second < 2 && e == b && s != p) {
        ++second;
        c = s;
      }
    }
    if (second != 1) continue;
    const int32_t pr = PointRow(p), pc = PointCol(p), brow = PointRow(b), bcol = PointCol(b);
    // Ends of other branches that come close to the dangling end join it.
    for (int32_t k = 0; k < 2 * LineCount; ++k) {
      uint16_t& end = Lines[static_cast<size_t>(k)];
      // The near end b is excepted, otherwise the line from p to b would collapse into p.
      if (end == b) continue;
      // Less than 7 cells: an offset of (4, 5) gives 41 and joins, (5, 5) gives 50 and does not.
      // Only the line's reference changes; the former end point keeps its place in SkeletonPoints.
      if (SquaredDistance(PointRow(end), PointCol(end), pr, pc) < 49) end = static_cast<uint16_t>(p);
    }
    // When b is this close to p, it is moved halfway towards c, which lengthens the short end if c
    // lies away from p. The raster codes are left as they are.
    if (SquaredDistance(brow, bcol, pr, pc) < 49)
      MovePoint(b, (brow + PointRow(c)) / 2, (bcol + PointCol(c)) / 2, false);
  }
}

}  // namespace zelk
