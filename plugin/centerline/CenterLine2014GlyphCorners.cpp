// Stage 13 of the center-line engine: lines that continue each other almost
// straight through a point of two lines are merged, spurs into outer
// corners are removed, and where two long strokes meet at a corner that the
// skeleton bridges with short lines, the short lines go and the strokes are
// extended to meet. Lines that go give their carried points to the line
// that takes their place.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {

namespace {

// Bookkeeping of one round of removals: which lines stay, which took over
// another, and where each line's carried points go.
struct LineRound {
  std::vector<uint8_t> alive;
  std::vector<uint8_t> merged;
  std::vector<trinfo> info;

  void Start(int32_t count, const std::vector<uint8_t>* mergedFlags) {
    alive.assign(static_cast<size_t>(count), 1);
    merged = mergedFlags ? *mergedFlags : std::vector<uint8_t>(static_cast<size_t>(count), 0);
    info.assign(static_cast<size_t>(count), {});
    for (int32_t k = 0; k < count; ++k) {
      info[static_cast<size_t>(k)].fromn = static_cast<uint16_t>(k);
      info[static_cast<size_t>(k)].ton = static_cast<uint16_t>(k);
    }
  }
};

}  // namespace

void TCenterLineEngine::RefineLines() {
  auto start = [&](int32_t l) -> uint16_t& { return Lines[2 * static_cast<size_t>(l)]; };
  auto end = [&](int32_t l) -> uint16_t& { return Lines[2 * static_cast<size_t>(l) + 1]; };
  auto angle = [&](int32_t a, int32_t v, int32_t b) {
    return VertexAngle(PointRow(a), PointCol(a), PointRow(v), PointCol(v), PointRow(b), PointCol(b));
  };
  // Lines with an end at p, each counted once, all lines of Lines counting.
  auto linesAt = [&](int32_t p) {
    int32_t n = 0;
    for (int32_t l = 0; l < LineCount; ++l)
      if (start(l) == p || end(l) == p) ++n;
    return n;
  };

  LineRound round;
  // Alive lines to the front; every carried point follows its line to the
  // line that finally took its place (or to no line, LineCount before).
  auto compact = [&] {
    const int32_t old = LineCount;
    std::vector<int32_t> newIndex(static_cast<size_t>(old), -1);
    int32_t count = 0;
    for (int32_t l = 0; l < old; ++l)
      if (round.alive[static_cast<size_t>(l)]) newIndex[static_cast<size_t>(l)] = count++;
    for (int32_t k = 0; k < old; ++k) {
      int32_t x = k;
      for (int32_t steps = 0; x < old && !round.alive[static_cast<size_t>(x)] && steps < old; ++steps)
        x = round.info[static_cast<size_t>(x)].ton;
      round.info[static_cast<size_t>(k)].ton_new =
          static_cast<uint16_t>(x < old && round.alive[static_cast<size_t>(x)] ? newIndex[static_cast<size_t>(x)] : old);
    }
    std::vector<uint16_t> lines;
    std::vector<uint8_t> merged;
    for (int32_t l = 0; l < old; ++l)
      if (round.alive[static_cast<size_t>(l)]) {
        lines.push_back(start(l));
        lines.push_back(end(l));
        merged.push_back(round.merged[static_cast<size_t>(l)]);
      }
    for (int32_t k = 0; k < LinePointCount; ++k) {
      uint16_t& line = LinePoints[2 * static_cast<size_t>(k)];
      if (line < old) line = round.info[line].ton_new;
    }
    Lines = std::move(lines);
    LineCount = static_cast<uint16_t>(count);
    round.merged = std::move(merged);
  };

  // Step A: straight continuations through a point of two lines.
  round.Start(LineCount, nullptr);
  for (int32_t d = 0; d < LineCount; ++d) {
    if (!round.alive[static_cast<size_t>(d)]) continue;
    for (int32_t i = 0; i < LineCount; ++i) {
      if (i == d || !round.alive[static_cast<size_t>(i)]) continue;
      auto tryMerge = [&](bool ends, int32_t shared, int32_t dOther, int32_t iOther, bool dStart) {
        if (!ends || linesAt(shared) != 2 || angle(dOther, shared, iOther) < StraightMergeAngle) return;
        (dStart ? start(d) : end(d)) = static_cast<uint16_t>(iOther);
        round.info[static_cast<size_t>(i)].ton = static_cast<uint16_t>(d);
        round.alive[static_cast<size_t>(i)] = 0;
        round.merged[static_cast<size_t>(d)] = 1;
      };
      tryMerge(start(d) == start(i), start(i), end(d), end(i), true);
      tryMerge(end(d) == start(i), start(i), start(d), end(i), false);
      tryMerge(start(d) == end(i), end(i), end(d), start(i), true);
      tryMerge(end(d) == end(i), end(i), start(d), start(i), false);
    }
  }
  compact();

  // Step B: spurs and corners.
  const std::vector<uint8_t> mergedFlags = round.merged;
  round.Start(LineCount, &mergedFlags);
  const TSkeletonBox& box = SkeletonBox;
  auto inBox = [&](int64_t r, int64_t c) {
    return r >= box.MinRow && r <= box.MaxRow && c >= box.MinCol && c <= box.MaxCol;
  };
  auto radius = [&](int32_t p) { return InscribedRadius(PointRow(p), PointCol(p)); };
  auto dist = [&](int32_t a, int32_t b) {
    return std::sqrt(static_cast<double>(SquaredDistance(PointRow(a), PointCol(a), PointRow(b), PointCol(b))));
  };
  auto other = [&](int32_t l, int32_t p) -> int32_t { return start(l) == p ? end(l) : start(l); };
  // Distance of point p from the line from a to b (its nearest point).
  auto distanceToLine = [&](int32_t p, int32_t a, int32_t b) {
    const double dr = PointRow(b) - PointRow(a), dc = PointCol(b) - PointCol(a);
    const double pr = PointRow(p) - PointRow(a), pc = PointCol(p) - PointCol(a);
    const double len2 = dr * dr + dc * dc;
    const double t = len2 > 0 ? std::clamp((pr * dr + pc * dc) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(pr - t * dr, pc - t * dc);
  };
  auto isLong = [&](int32_t l) {
    const double d = dist(start(l), end(l));
    return d > LongLineFactor * radius(start(l)) || d > LongLineFactor * radius(end(l));
  };
  auto place = [&](int32_t p, int32_t row, int32_t col) {
    SkeletonPoints[2 * static_cast<size_t>(p)] = static_cast<uint16_t>(row);
    SkeletonPoints[2 * static_cast<size_t>(p) + 1] = static_cast<uint16_t>(col);
  };

  auto aliveLinesAt = [&](int32_t p) {
    int32_t n = 0;
    for (int32_t m = 0; m < LineCount; ++m)
      if (round.alive[static_cast<size_t>(m)] && (start(m) == p || end(m) == p)) ++n;
    return n;
  };

  // Tries one orientation of a corner from f over w; w may be replaced.
  auto corner = [&](int32_t l, int32_t f, int32_t& w) {
    // Walk from w away from f to the next long line.
    std::vector<int32_t> path;
    int32_t prev = f, current = w, G = -1, F = -1;
    bool found = false;
    for (int32_t step = 0; step < CornerWalkLimit && !found; ++step) {
      // The lines of a corner's bridge form one chain: a point between w
      // and the far stroke where a third line branches off is a junction,
      // and taking the bridge away would cut that branch off.
      if (step > 0 && aliveLinesAt(current) > 2) return;
      int32_t chosen = -1;
      double bestScore = 0;
      for (int32_t m = 0; m < LineCount; ++m) {
        if (!round.alive[static_cast<size_t>(m)] || (start(m) != current && end(m) != current)) continue;
        const int32_t x = other(m, current);
        if (x == prev || x == current) continue;
        double score = angle(prev, current, x);
        if (score < 10) score += 180;  // a sharp turn back beats going straight on
        if (score > 70 && (chosen < 0 || score > bestScore)) {
          chosen = m;
          bestScore = score;
        }
      }
      if (chosen < 0) return;
      path.push_back(chosen);
      G = current;
      F = other(chosen, current);
      prev = current;
      current = F;
      found = isLong(chosen);
    }
    const int32_t D = static_cast<int32_t>(path.size());
    if (!found || D < 2) return;
    // Lines taken away earlier in this step no longer meet there.
    auto linesAtNotMerged = [&](int32_t p) {
      int32_t n = 0;
      for (int32_t m = 0; m < LineCount; ++m)
        if ((start(m) == p || end(m) == p) && round.alive[static_cast<size_t>(m)] &&
            !round.merged[static_cast<size_t>(m)])
          ++n;
      return n;
    };
    if (!(linesAtNotMerged(w) < 3 && linesAtNotMerged(G) < 3)) return;
    const int32_t e = aliveLinesAt(w), h = aliveLinesAt(G);

    // Where the two strokes' lines meet.
    const double ar = PointRow(w) - PointRow(f), ac = PointCol(w) - PointCol(f);
    const double br = PointRow(F) - PointRow(G), bc = PointCol(F) - PointCol(G);
    const double det = ac * br - ar * bc;
    if (det == 0) return;
    const double t = ((PointCol(G) - PointCol(f)) * br - (PointRow(G) - PointRow(f)) * bc) / det;
    const double xr = std::trunc(PointRow(f) + t * ar), xc = std::trunc(PointCol(f) + t * ac);
    // Lines of integer points never meet this far away unless nearly parallel.
    if (std::abs(xr) > 1e9 || std::abs(xc) > 1e9) return;
    const int64_t Xr = static_cast<int64_t>(xr), Xc = static_cast<int64_t>(xc);
    auto angleAtX = [&](int32_t a, int32_t b) {
      const double a1 = PointRow(a) - xr, a2 = PointCol(a) - xc, b1 = PointRow(b) - xr, b2 = PointCol(b) - xc;
      if ((a1 == 0 && a2 == 0) || (b1 == 0 && b2 == 0)) return 0.0;
      const double c = (a1 * b1 + a2 * b2) / (std::sqrt(a1 * a1 + a2 * a2) * std::sqrt(b1 * b1 + b2 * b2));
      if (c > 0.999) return 0.0;
      if (c < -0.999) return 180.0;
      return RadToDeg(std::acos(c));
    };
    const double cornerAngle = angleAtX(f, F);

    const bool inside = inBox(Xr, Xc);
    const double R = inside ? InscribedRadius(static_cast<int32_t>(Xr), static_cast<int32_t>(Xc)) : 0;
    const double limitR = std::sqrt(24.5);
    const bool acceptable = inside && (std::abs(R - radius(w)) < limitR || std::abs(R - radius(G)) < limitR);
    if (acceptable) {
      const int32_t x = static_cast<int32_t>(Xr), y = static_cast<int32_t>(Xc);
      if (!(cornerAngle < CornerAngleLimit && std::abs(MinRadiusAlong(x, y, PointRow(f), PointCol(f)) - R) < 7 &&
            std::abs(MinRadiusAlong(x, y, PointRow(F), PointCol(F)) - R) < 7))
        return;
      // Direct corner: the short lines go, the strokes meet at X.
      std::vector<uint8_t> removed(static_cast<size_t>(D), 0);
      for (int32_t p = 0; p <= D - 2; ++p) removed[static_cast<size_t>(p)] = 1;
      if (e > 2) {
        removed[0] = 0;
        w = other(path[0], w);
      } else if (h > 2) {
        removed[static_cast<size_t>(D - 2)] = 0;
        G = other(path[static_cast<size_t>(D - 2)], G);
      }
      place(w, x, y);
      place(G, x, y);
      for (int32_t p = 0; p < D; ++p) {
        if (!removed[static_cast<size_t>(p)]) continue;
        const int32_t line = path[static_cast<size_t>(p)];
        round.alive[static_cast<size_t>(line)] = 0;
        round.info[static_cast<size_t>(line)].ton = static_cast<uint16_t>(p < D / 2.0 ? l : path[static_cast<size_t>(D - 1)]);
      }
      return;
    }
    if (!(cornerAngle < CornerAngleLimit)) return;

    // Bridged corner: from X back towards each stroke while the stroke
    // widens (or the cells still lie outside), the last such cell.
    auto walkBack = [&](int32_t target, int32_t ref, int64_t& pr, int64_t& pc) {
      pr = pc = 0;
      const int64_t tr = PointRow(target), tc = PointCol(target);
      const int64_t n = std::max(std::abs(tr - Xr), std::abs(tc - Xc));
      const int64_t limit = n - std::max(std::abs(tr - PointRow(ref)), std::abs(tc - PointCol(ref)));
      if (n == 0) return;
      double previous = 0;
      for (int64_t k = 1; k < limit; k += 2) {
        const double f1 = static_cast<double>(k) / static_cast<double>(n);
        const int64_t sr = static_cast<int64_t>(std::trunc(xr + f1 * static_cast<double>(tr - Xr)));
        const int64_t sc = static_cast<int64_t>(std::trunc(xc + f1 * static_cast<double>(tc - Xc)));
        const bool in = inBox(sr, sc);
        const double r = in ? InscribedRadius(static_cast<int32_t>(sr), static_cast<int32_t>(sc)) : 0;
        if (!(r > previous || r < 1)) return;
        pr = sr;
        pc = sc;
        previous = r;
        if (!in && n > 64) {
          // Cells outside the box only go on; only a cell inside can end
          // the walk or be kept. Skip ahead near the box, two steps short.
          int64_t next = limit;
          auto enter = [&](double x0, double dx, double lo, double hi) {
            if (dx == 0) return (x0 >= lo && x0 <= hi + 1) ? k : limit;
            const double a = (lo - x0) / dx * static_cast<double>(n), b = (hi + 1 - x0) / dx * static_cast<double>(n);
            return static_cast<int64_t>(std::floor(std::min(a, b))) - 4;
          };
          next = std::max(enter(xr, static_cast<double>(tr - Xr), box.MinRow, box.MaxRow),
                          enter(xc, static_cast<double>(tc - Xc), box.MinCol, box.MaxCol));
          if (next > k + 2) k = next - ((next - k) % 2) - 2;
        }
      }
    };
    int64_t p1r, p1c, p2r, p2c;
    walkBack(f, w, p1r, p1c);
    walkBack(F, G, p2r, p2c);
    if (!inBox(p1r, p1c) || !inBox(p2r, p2c)) return;
    int32_t P1r = static_cast<int32_t>(p1r), P1c = static_cast<int32_t>(p1c);
    int32_t P2r = static_cast<int32_t>(p2r), P2c = static_cast<int32_t>(p2c);
    if (!(std::abs(MinRadiusAlong(P1r, P1c, PointRow(f), PointCol(f)) - radius(w)) < 3.5 &&
          std::abs(MinRadiusAlong(P2r, P2c, PointRow(F), PointCol(F)) - radius(G)) < 3.5))
      return;
    for (int32_t p = 1; p <= D - 2; ++p) {
      const int32_t line = path[static_cast<size_t>(p)];
      round.alive[static_cast<size_t>(line)] = 0;
      round.info[static_cast<size_t>(line)].ton = static_cast<uint16_t>(path[0]);
    }
    const bool towardsG = radius(w) <= radius(G);
    if (std::abs(P1r - P2r) < 7) P1r = P2r = towardsG ? P2r : P1r;
    if (std::abs(P1c - P2c) < 7) P1c = P2c = towardsG ? P2c : P1c;
    // The first line now bridges the corner from w to G.
    if (start(path[0]) == w)
      end(path[0]) = static_cast<uint16_t>(G);
    else
      start(path[0]) = static_cast<uint16_t>(G);
    place(w, P1r, P1c);
    place(G, P2r, P2c);
  };

  // A dangling line at a junction whose free end lies within its own
  // inscribed radius of another line ends inside a stroke that line
  // already follows (a remnant of the thinning where strokes meet, a stub
  // into the corner between two of them): it goes first, so that the
  // junction's other two lines can meet as a corner below.
  for (int32_t l = 0; l < LineCount; ++l) {
    if (!round.alive[static_cast<size_t>(l)]) continue;
    for (const int32_t d : {start(l), end(l)}) {
      const int32_t a = other(l, d);
      if (a == d || aliveLinesAt(d) != 1 || aliveLinesAt(a) < 3) continue;
      const double rd = radius(d);
      bool along = false;
      for (int32_t m = 0; m < LineCount && !along; ++m) {
        if (m == l || !round.alive[static_cast<size_t>(m)]) continue;
        along = distanceToLine(d, start(m), end(m)) < rd;
      }
      if (!along) continue;
      round.alive[static_cast<size_t>(l)] = 0;
      round.info[static_cast<size_t>(l)].ton = LineCount;
      round.info[static_cast<size_t>(l)].ton_new = LineCount;
      break;
    }
  }

  for (int32_t d = 0; d < PointCount; ++d) {
    int32_t count = 0, first = -1, second = -1;
    for (int32_t l = 0; l < LineCount; ++l)
      if (start(l) == d || end(l) == d) {
        if (count == 0) first = l;
        if (count == 1) second = l;
        ++count;
      }
    if (count == 1) {
      // A dangling end whose line runs into an outer corner.
      const int32_t a = other(first, d);
      int32_t further = 0;
      for (int32_t l = 0; l < LineCount; ++l) {
        if (start(l) == d || end(l) == d) continue;
        if (start(l) == a) ++further;
        if (end(l) == a) ++further;
      }
      const double rd = radius(d), ra = radius(a);
      if (further == 1 && MinRadiusAlong(PointRow(d), PointCol(d), PointRow(a), PointCol(a)) == rd && rd < ra &&
          std::abs(dist(d, a) - std::sqrt(2.0) * (ra - rd)) < 3.5) {
        round.alive[static_cast<size_t>(first)] = 0;
        round.info[static_cast<size_t>(first)].ton = LineCount;
        round.info[static_cast<size_t>(first)].ton_new = LineCount;
      }
    } else if (count == 2) {
      for (int32_t l : {first, second}) {
        if (!isLong(l)) continue;
        int32_t f = d, w = other(l, d);
        corner(l, f, w);
        const int32_t formerF = f;
        f = w;
        w = formerF;
        corner(l, f, w);
      }
    }
  }
  compact();
}

}  // namespace zelk
