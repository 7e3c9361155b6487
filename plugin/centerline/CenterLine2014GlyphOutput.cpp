// Stages 14 to 17 of the center-line engine: points are tidied at line ends
// and crossings, every line is resampled into evenly spaced points, adjacent
// pieces are merged while one straight line or Bezier curve still fits their
// points, and the pieces are chained into the paths of the output curve
// (raster coordinates; the caller maps them to millimetres).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {

// ---- Stage 14 -------------------------------------------------------------------

void TCenterLineEngine::AdjustPoints() {
  auto place = [&](int32_t p, int32_t row, int32_t col) {
    SkeletonPoints[2 * static_cast<size_t>(p)] = static_cast<uint16_t>(row);
    SkeletonPoints[2 * static_cast<size_t>(p) + 1] = static_cast<uint16_t>(col);
  };
  auto angle = [&](int32_t a, int32_t v, int32_t b) {
    return VertexAngle(PointRow(a), PointCol(a), PointRow(v), PointCol(v), PointRow(b), PointCol(b));
  };
  auto sight = [&](int32_t a, int32_t b) { return LineOfSight(PointRow(a), PointCol(a), PointRow(b), PointCol(b)); };

  for (int32_t i = 0; i < PointCount; ++i) {
    int32_t N[4] = {0, 0, 0, 0}, count = 0, B = -1, iLine = -1;
    for (int32_t l = 0; l < LineCount && count < 5; ++l) {
      const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
      if (s != i && e != i) continue;
      const int32_t other = s == i ? e : s;
      if (count < 4) N[count] = other;
      B = other;
      iLine = l;
      ++count;
    }
    if (count == 1) {
      // An end whose neighbour forks: the straighter fork goes on from the
      // end, and the fork point moves between the end and the other fork.
      int32_t O[2] = {0, 0}, OLine[2] = {0, 0}, forks = 0;
      bool BStart[2] = {false, false};
      for (int32_t l = 0; l < LineCount && forks < 3; ++l) {
        if (l == iLine) continue;
        const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
        if (s != B && e != B) continue;
        if (forks < 2) {
          O[forks] = s == B ? e : s;
          OLine[forks] = l;
          BStart[forks] = s == B;
        }
        ++forks;
      }
      if (forks != 2) continue;
      const double a0 = angle(i, B, O[1]), a1 = angle(i, B, O[0]);
      const double ratio = InscribedRadius((PointRow(B) + PointRow(i)) / 2, (PointCol(B) + PointCol(i)) / 2) /
                           InscribedRadius(PointRow(i), PointCol(i));
      if (!(a0 > 100 && a1 > 100 && ratio > 1.08)) continue;
      const int32_t s = a0 > a1 ? 1 : 0;
      if (!sight(i, O[s])) continue;
      Lines[2 * static_cast<size_t>(OLine[s]) + (BStart[s] ? 0 : 1)] = static_cast<uint16_t>(i);
      const int32_t o = O[1 - s];
      if (sight(i, o)) {
        const int32_t row = static_cast<int32_t>(PointRow(B) + ((PointRow(i) + PointRow(o)) / 2.0 - PointRow(B)) * 2 / 3);
        const int32_t col = static_cast<int32_t>(PointCol(B) + ((PointCol(i) + PointCol(o)) / 2.0 - PointCol(B)) * 2 / 3);
        place(B, row, col);
      }
    } else if (count == 2) {
      const int32_t midRow = (PointRow(N[0]) + PointRow(N[1])) / 2, midCol = (PointCol(N[0]) + PointCol(N[1])) / 2;
      if (SquaredDistance(PointRow(N[0]), PointCol(N[0]), PointRow(i), PointCol(i)) < 49 ||
          SquaredDistance(PointRow(N[1]), PointCol(N[1]), PointRow(i), PointCol(i)) < 49) {
        place(i, midRow, midCol);
      } else {
        // A point far off the middle of its stroke between two near
        // neighbours (a kink where thinning joined the stroke through the
        // remnant of another): the stroke is at least twice as wide at the
        // neighbours' midpoint, and each neighbour lies within twice its
        // own radius. A corner between long strokes is never this near.
        auto radiusOf = [&](int32_t p) { return InscribedRadius(PointRow(p), PointCol(p)); };
        auto within = [&](int32_t n) {
          return std::sqrt(static_cast<double>(SquaredDistance(PointRow(n), PointCol(n), PointRow(i), PointCol(i)))) <
                 2 * radiusOf(n);
        };
        if (within(N[0]) && within(N[1]) && InscribedRadius(midRow, midCol) >= 2 * radiusOf(i))
          place(i, midRow, midCol);
      }
    } else if (count == 4) {
      // Straight pairs through a crossing: the pair and the crossing are
      // lined up, in each coordinate only where the pair lies within 3.5
      // cells (moving them along the stroke would put one onto the other).
      for (int32_t p = 0; p < 4; ++p)
        for (int32_t q = p + 1; q < 4; ++q) {
          if (!(angle(N[p], i, N[q]) > 175)) continue;
          const int32_t pr = PointRow(N[p]), pc = PointCol(N[p]), qr = PointRow(N[q]), qc = PointCol(N[q]);
          int32_t rows[3] = {pr, qr, PointRow(i)}, cols[3] = {pc, qc, PointCol(i)};
          if (std::abs(pr - qr) < 3.5) rows[0] = rows[1] = rows[2] = (pr + qr) / 2;
          if (std::abs(pc - qc) < 3.5) cols[0] = cols[1] = cols[2] = (pc + qc) / 2;
          place(N[p], rows[0], cols[0]);
          place(N[q], rows[1], cols[1]);
          place(i, rows[2], cols[2]);
        }
    }
  }
  ExtendLineEnds();
}

// Thinning leaves a stroke's line some cells short of where its middle
// ends: the leaf cells, the spacing of the points and the pruning of the
// end point each take a little. A free end goes on along its line while the
// stroke keeps its width (the inscribed radius stays within one cell of the
// end's) and stops at the last place of at least the end's width: the end
// of a straight stroke, where its rounding or its corners begin. A stroke
// that narrows towards its end (a corner, a point) is not extended, nor is
// an end that would run into a wider stroke.
void TCenterLineEngine::ExtendLineEnds() {
  // Line ends by cell: points of one cell (a corner's two strokes moved to
  // where they meet) are one place, as the resampling makes them.
  std::unordered_map<int32_t, int32_t> endsAt;
  std::vector<int32_t> neighbour(static_cast<size_t>(PointCount), -1);
  auto cellOf = [&](int32_t p) { return PointRow(p) * 65536 + PointCol(p); };
  for (int32_t l = 0; l < LineCount; ++l) {
    const int32_t s = Lines[2 * static_cast<size_t>(l)], e = Lines[2 * static_cast<size_t>(l) + 1];
    ++endsAt[cellOf(s)];
    ++endsAt[cellOf(e)];
    neighbour[static_cast<size_t>(s)] = e;
    neighbour[static_cast<size_t>(e)] = s;
  }
  for (int32_t i = 0; i < PointCount; ++i) {
    if (neighbour[static_cast<size_t>(i)] < 0 || endsAt[cellOf(i)] != 1) continue;
    const int32_t B = neighbour[static_cast<size_t>(i)];
    const int32_t dr = PointRow(i) - PointRow(B), dc = PointCol(i) - PointCol(B);
    const int32_t n = std::max(std::abs(dr), std::abs(dc));
    if (n == 0) continue;
    const double r0 = InscribedRadius(PointRow(i), PointCol(i));
    int32_t bestRow = PointRow(i), bestCol = PointCol(i);
    for (int32_t k = 1;; ++k) {
      const int32_t row = static_cast<int32_t>(std::trunc(PointRow(i) + static_cast<double>(dr) * k / n));
      const int32_t col = static_cast<int32_t>(std::trunc(PointCol(i) + static_cast<double>(dc) * k / n));
      if (Filled(row, col) != 1) break;
      const double r = InscribedRadius(row, col);
      if (r < r0 - 1 || r > r0 + 1) break;
      if (r >= r0) {
        bestRow = row;
        bestCol = col;
      }
    }
    SkeletonPoints[2 * static_cast<size_t>(i)] = static_cast<uint16_t>(bestRow);
    SkeletonPoints[2 * static_cast<size_t>(i) + 1] = static_cast<uint16_t>(bestCol);
  }
}

// ---- Stage 15 -------------------------------------------------------------------

void TCenterLineEngine::ResampleLines() {
  const int32_t lines = LineCount;
  std::vector<int32_t> parts(static_cast<size_t>(lines), 0);
  std::vector<uint8_t> dropped(static_cast<size_t>(lines), 0);
  std::vector<int32_t> carried(static_cast<size_t>(lines), 0);
  std::vector<uint8_t> inEntry(static_cast<size_t>(PointCount), 0);
  for (int32_t k = 0; k < LinePointCount; ++k) {
    const int32_t line = LinePoints[2 * static_cast<size_t>(k)], point = LinePoints[2 * static_cast<size_t>(k) + 1];
    if (line < lines) ++carried[static_cast<size_t>(line)];
    if (point < PointCount) inEntry[static_cast<size_t>(point)] = 1;
  }
  for (int32_t k = 0; k < lines; ++k) {
    const int32_t s = Lines[2 * static_cast<size_t>(k)], e = Lines[2 * static_cast<size_t>(k) + 1];
    if (s == e) {
      dropped[static_cast<size_t>(k)] = 1;
      continue;
    }
    const int32_t length = static_cast<int32_t>(std::sqrt(static_cast<double>(LineLengthSquared(k))));
    parts[static_cast<size_t>(k)] = carried[static_cast<size_t>(k)] < 3 ? 1 : length / 7;
  }

  LoosePoints.clear();
  for (int32_t p = 0; p < PointCount; ++p)
    if (!inEntry[static_cast<size_t>(p)]) {
      LoosePoints.push_back(static_cast<uint16_t>(PointRow(p)));
      LoosePoints.push_back(static_cast<uint16_t>(PointCol(p)));
    }
  LoosePointCount = static_cast<uint16_t>(LoosePoints.size() / 2);

  std::vector<uint16_t> points, newLines, entries;
  std::vector<uint8_t> codes;
  std::unordered_map<int32_t, int32_t> byCell;  // the first new point of each cell
  auto append = [&](int32_t row, int32_t col, uint8_t code) {
    points.push_back(static_cast<uint16_t>(row));
    points.push_back(static_cast<uint16_t>(col));
    codes.push_back(code);
    const int32_t index = static_cast<int32_t>(codes.size()) - 1;
    byCell.emplace(row * 65536 + col, index);
    return index;
  };
  auto lookup = [&](int32_t p) {
    const int32_t row = PointRow(p), col = PointCol(p);
    const auto it = byCell.find(row * 65536 + col);
    if (it != byCell.end()) return it->second;
    return append(row, col, CellCode(row, col));
  };
  for (int32_t k = 0; k < lines; ++k) {
    if (dropped[static_cast<size_t>(k)]) continue;
    const int32_t s = Lines[2 * static_cast<size_t>(k)], e = Lines[2 * static_cast<size_t>(k) + 1];
    const int32_t sr = PointRow(s), sc = PointCol(s), er = PointRow(e), ec = PointCol(e);
    if (sr == er && sc == ec) continue;
    const int32_t line = static_cast<int32_t>(newLines.size() / 2);
    const int32_t first = lookup(s);
    entries.push_back(static_cast<uint16_t>(line));
    entries.push_back(static_cast<uint16_t>(first));
    int32_t n = parts[static_cast<size_t>(k)];
    if (n > 0) {
      const double len = std::sqrt(static_cast<double>(SquaredDistance(sr, sc, er, ec)));
      if (n != 1) n = static_cast<int32_t>(len / 7);
      const double w = len / (n + 1);
      for (int32_t v = 1; v <= n; ++v) {
        const int32_t row = static_cast<int32_t>(v * (er - sr) * w / len + sr);
        const int32_t col = static_cast<int32_t>(v * (ec - sc) * w / len + sc);
        entries.push_back(static_cast<uint16_t>(line));
        entries.push_back(static_cast<uint16_t>(append(row, col, 2)));
      }
    }
    const int32_t last = lookup(e);
    entries.push_back(static_cast<uint16_t>(line));
    entries.push_back(static_cast<uint16_t>(last));
    newLines.push_back(static_cast<uint16_t>(first));
    newLines.push_back(static_cast<uint16_t>(last));
  }
  SkeletonPoints = std::move(points);
  PointCount = static_cast<int32_t>(codes.size());
  SkeletonRaster = std::move(codes);
  LinePoints = std::move(entries);
  LinePointCount = static_cast<uint16_t>(LinePoints.size() / 2);
  Lines = std::move(newLines);
  LineCount = static_cast<uint16_t>(Lines.size() / 2);
}

// ---- Fitting --------------------------------------------------------------------

bool TCenterLineEngine::FitPolynomial(const std::vector<int32_t>& S, int32_t n, Polynomial& piece) const {
  if (n < 2) return false;
  piece.err_all = 0;
  piece.err_max = 0;
  if (n == 2) {
    piece.p1 = S[0];
    piece.p2 = S[1];
    piece.PolyOrder = 1;
    return true;
  }
  if (n < piece.PolyOrder + 1) piece.PolyOrder = static_cast<int8_t>(n - 1);
  const int32_t order = piece.PolyOrder;
  std::vector<int32_t> seq;
  if (order == 1) {
    seq.assign(S.begin(), S.begin() + n);
  } else {
    seq.assign(static_cast<size_t>(n), S[0]);
    seq.insert(seq.end(), S.begin(), S.begin() + n);
    seq.insert(seq.end(), static_cast<size_t>(n), S[static_cast<size_t>(n - 1)]);
  }
  const size_t m = seq.size();
  std::vector<double> t(m, 0.0);
  double total = 0;
  for (size_t j = 1; j < m; ++j) {
    total += std::sqrt(static_cast<double>(SquaredDistance(PointRow(seq[j - 1]), PointCol(seq[j - 1]), PointRow(seq[j]),
                                                           PointCol(seq[j]))));
    t[j] = total;
  }
  // All points on one cell: no parameter.
  if (total == 0) return false;
  for (size_t j = 0; j < m; ++j) t[j] /= total;

  const double x1 = PointCol(seq.front()), y1 = PointRow(seq.front());
  const double x2 = PointCol(seq.back()), y2 = PointRow(seq.back());
  piece.p1 = seq.front();
  piece.p2 = seq.back();
  auto curveAt = [&](double u, double& x, double& y) {
    const double v = 1 - u;
    if (order == 1) {
      x = v * x1 + u * x2;
      y = v * y1 + u * y2;
    } else if (order == 2) {
      x = v * v * x1 + 2 * u * v * piece.cp1.x + u * u * x2;
      y = v * v * y1 + 2 * u * v * piece.cp1.y + u * u * y2;
    } else {
      x = v * v * v * x1 + 3 * u * v * v * piece.cp1.x + 3 * u * u * v * piece.cp2.x + u * u * u * x2;
      y = v * v * v * y1 + 3 * u * v * v * piece.cp1.y + 3 * u * u * v * piece.cp2.y + u * u * u * y2;
    }
  };

  if (order >= 2) {
    // Least squares for the control points: (B^T B)^-1 B^T P, the inverse by
    // Gauss-Jordan elimination with partial pivoting.
    const int32_t k = order + 1;
    auto basis = [&](size_t j, int32_t a) {
      if (j == 0) return a == 0 ? 1.0 : 0.0;
      if (j == m - 1) return a == k - 1 ? 1.0 : 0.0;
      const double u = t[j], v = 1 - u;
      if (order == 2) return a == 0 ? v * v : a == 1 ? 2 * u * v : u * u;
      return a == 0 ? v * v * v : a == 1 ? 3 * u * v * v : a == 2 ? 3 * u * u * v : u * u * u;
    };
    double M[4][8] = {};
    double bx[4] = {}, by[4] = {};
    for (size_t j = 0; j < m; ++j)
      for (int32_t a = 0; a < k; ++a) {
        const double ba = basis(j, a);
        for (int32_t b = 0; b < k; ++b) M[a][b] += ba * basis(j, b);
        bx[a] += ba * PointCol(seq[j]);
        by[a] += ba * PointRow(seq[j]);
      }
    for (int32_t a = 0; a < k; ++a)
      for (int32_t b = 0; b < k; ++b) M[a][k + b] = a == b ? 1.0 : 0.0;
    for (int32_t c = 0; c < k; ++c) {
      int32_t pivot = c;
      for (int32_t r = c + 1; r < k; ++r)
        if (std::abs(M[r][c]) > std::abs(M[pivot][c])) pivot = r;
      if (M[pivot][c] == 0) return false;
      if (pivot != c)
        for (int32_t b = 0; b < 2 * k; ++b) std::swap(M[c][b], M[pivot][b]);
      const double p = M[c][c];
      for (int32_t b = 0; b < 2 * k; ++b) M[c][b] /= p;
      for (int32_t r = 0; r < k; ++r) {
        if (r == c) continue;
        const double f = M[r][c];
        if (f == 0) continue;
        for (int32_t b = 0; b < 2 * k; ++b) M[r][b] -= f * M[c][b];
      }
    }
    double cx[4] = {}, cy[4] = {};
    for (int32_t a = 0; a < k; ++a)
      for (int32_t b = 0; b < k; ++b) {
        cx[a] += M[a][k + b] * bx[b];
        cy[a] += M[a][k + b] * by[b];
      }
    piece.cp1 = {cx[1], cy[1]};
    if (order == 3) piece.cp2 = {cx[2], cy[2]};
  }

  // Errors of the inner points.
  const size_t from = order == 1 ? 1 : 2;
  const size_t to = order == 1 ? m - 2 : 2 * static_cast<size_t>(n) - 1;
  for (size_t j = from; j <= to && j < m; ++j) {
    double x, y;
    curveAt(t[j], x, y);
    const double dx = PointCol(seq[j]) - x, dy = PointRow(seq[j]) - y;
    const double e = dx * dx + dy * dy;
    piece.err_all += e;
    if (e > piece.err_max) piece.err_max = e;
  }
  return true;
}

// ---- Stage 16 -------------------------------------------------------------------

void TCenterLineEngine::ReducePolynomials() {
  Polynomials.assign(LineCount, {});
  for (int32_t k = 0; k < LineCount; ++k) {
    Polynomial& p = Polynomials[static_cast<size_t>(k)];
    p.p1 = Lines[2 * static_cast<size_t>(k)];
    p.p2 = Lines[2 * static_cast<size_t>(k) + 1];
    p.PolyOrder = 1;
  }
  PolynomialCount = LineCount;

  // The points of a piece in their order (its LinePoints entries).
  auto piecePoints = [&](int32_t piece) {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < LinePointCount; ++k)
      if (LinePoints[2 * static_cast<size_t>(k)] == piece) out.push_back(LinePoints[2 * static_cast<size_t>(k) + 1]);
    return out;
  };
  auto code = [&](int32_t p) -> uint8_t {
    return p >= 0 && static_cast<size_t>(p) < SkeletonRaster.size() ? SkeletonRaster[static_cast<size_t>(p)] : 0;
  };

  for (;;) {
    bool have = false;
    int32_t ba = 0, bb = 0;
    Polynomial best;
    std::vector<int32_t> bestSeq;
    // Pieces meeting at a junction keep it as their common node: two of
    // them merge through it only when it is a crossing (four or more ends,
    // code 4) and both are straight, so that the merged piece runs
    // straight through the others' common end.
    std::vector<int32_t> ends(static_cast<size_t>(PointCount), 0);
    for (int32_t k = 0; k < PolynomialCount; ++k) {
      const Polynomial& p = Polynomials[static_cast<size_t>(k)];
      if (p.p1 >= 0 && p.p1 < PointCount) ++ends[static_cast<size_t>(p.p1)];
      if (p.p2 >= 0 && p.p2 < PointCount) ++ends[static_cast<size_t>(p.p2)];
    }
    for (int32_t a = 0; a < PolynomialCount; ++a) {
      const Polynomial& A = Polynomials[static_cast<size_t>(a)];
      std::vector<int32_t> aPoints;
      bool aRead = false;
      for (int32_t b = a + 1; b < PolynomialCount; ++b) {
        const Polynomial& B = Polynomials[static_cast<size_t>(b)];
        int32_t shared;
        if (A.p1 == B.p1 || A.p1 == B.p2)
          shared = A.p1;
        else if (A.p2 == B.p1 || A.p2 == B.p2)
          shared = A.p2;
        else
          continue;
        if (!aRead) {
          aPoints = piecePoints(a);
          aRead = true;
        }
        std::vector<int32_t> bPoints = piecePoints(b);
        const int32_t na = static_cast<int32_t>(aPoints.size()), nb = static_cast<int32_t>(bPoints.size());
        const int32_t total = na + nb - 1;
        if (na == 0 || nb == 0 || total <= 0) continue;
        // a's points ending at the shared point, then b's from beside it.
        std::vector<int32_t> seq = aPoints;
        if (seq.front() == shared) std::reverse(seq.begin(), seq.end());
        if (bPoints.front() != shared) std::reverse(bPoints.begin(), bPoints.end());
        const auto at = std::find(bPoints.begin(), bPoints.end(), shared);
        if (at != bPoints.end()) bPoints.erase(at);
        seq.insert(seq.end(), bPoints.begin(), bPoints.end());
        if (static_cast<int32_t>(seq.size()) != total) continue;

        const int32_t endsThere = ends[static_cast<size_t>(shared)];
        const bool crossing = code(shared) == 4 && A.PolyOrder == 1 && B.PolyOrder == 1;
        if (endsThere > 2 && !(crossing && endsThere >= 4)) continue;
        Polynomial candidate;
        candidate.PolyOrder = 3;
        if (!FitPolynomial(seq, total, candidate)) continue;  // no fit, no candidate
        if (crossing) {
          // Two straight pieces through a junction may only become one straight piece.
          candidate = Polynomial{};
          candidate.PolyOrder = 1;
          if (!FitPolynomial(seq, total, candidate) ||
              !(candidate.err_all < ReductionLimit1 && candidate.err_max < ReductionLimit2))
            continue;
        }
        if (!have || (candidate.err_all < best.err_all && candidate.err_max < best.err_max)) {
          have = true;
          best = candidate;
          bestSeq = std::move(seq);
          ba = a;
          bb = b;
        }
      }
    }
    const bool merge = have && best.err_all < ReductionLimit1 && best.err_max < ReductionLimit2;
    if (merge) {
      Polynomials[static_cast<size_t>(ba)] = best;
      const int32_t last = PolynomialCount - 1;
      std::vector<uint16_t> rebuilt;
      for (int32_t p : bestSeq) {
        rebuilt.push_back(static_cast<uint16_t>(ba));
        rebuilt.push_back(static_cast<uint16_t>(p));
      }
      for (int32_t k = 0; k < LinePointCount; ++k) {
        int32_t line = LinePoints[2 * static_cast<size_t>(k)];
        if (line == ba || line == bb) continue;  // now the merged sequence
        if (line == last) line = bb;
        rebuilt.push_back(static_cast<uint16_t>(line));
        rebuilt.push_back(LinePoints[2 * static_cast<size_t>(k) + 1]);
      }
      Polynomials[static_cast<size_t>(bb)] = Polynomials[static_cast<size_t>(last)];
      --PolynomialCount;
      LinePoints = std::move(rebuilt);
      LinePointCount = static_cast<uint16_t>(LinePoints.size() / 2);
    }
    EngineLog("Number of polynomials left " + std::to_string(PolynomialCount));
    if (!merge) break;
  }
  Polynomials.resize(PolynomialCount);
}

// ---- Stage 17 -------------------------------------------------------------------

// A stroke an even number of cells wide has no middle cell: thinning keeps
// one of the two middle ones, half a cell off. Across the stroke (the
// shorter of the filled runs through the cell along its row and its
// column), a cell with one filled cell more on one side than on the other
// lies half a cell beside the middle; the offset (X a column, Y a row)
// brings it there. Every other cell stays.
TNodeSimple TCenterLineEngine::StrokeMiddleOffset(int32_t Row, int32_t Col) const {
  if (Filled(Row, Col) != 1) return {0, 0};
  auto run = [&](int32_t dr, int32_t dc) {
    int32_t n = 0;
    while (Filled(Row + (n + 1) * dr, Col + (n + 1) * dc) == 1) ++n;
    return n;
  };
  const int32_t up = run(1, 0), down = run(-1, 0), right = run(0, 1), left = run(0, -1);
  const int32_t across = up + down, along = left + right;
  if (across < along && std::abs(up - down) == 1) return {0, (up - down) / 2.0};
  if (along < across && std::abs(right - left) == 1) return {(right - left) / 2.0, 0};
  return {0, 0};
}

void TCenterLineEngine::OutputCenterLines() {
  std::vector<TSeg> segs;
  for (int32_t k = 0; k < PolynomialCount; ++k) {
    const Polynomial& p = Polynomials[static_cast<size_t>(k)];
    TSeg s;
    s.Type_ = p.PolyOrder;
    s.x1 = PointCol(p.p1);
    s.y1 = PointRow(p.p1);
    s.x2 = PointCol(p.p2);
    s.y2 = PointRow(p.p2);
    if (p.PolyOrder == 1) {
      s.cpx1 = s.x1;
      s.cpy1 = s.y1;
      s.cpx2 = s.x2;
      s.cpy2 = s.y2;
    } else {
      s.cpx1 = static_cast<int32_t>(std::trunc(p.cp1.x));
      s.cpy1 = static_cast<int32_t>(std::trunc(p.cp1.y));
      const BezierPoint& c2 = p.PolyOrder == 2 ? p.cp1 : p.cp2;
      s.cpx2 = static_cast<int32_t>(std::trunc(c2.x));
      s.cpy2 = static_cast<int32_t>(std::trunc(c2.y));
    }
    s.enable = true;
    segs.push_back(s);
  }
  if (CenterCurve == nullptr) return;

  auto addSegment = [this](TZelkOnePath& path, const TSeg& s, bool reversed) {
    TZelkOneSegment seg;
    seg.SetType_(1);
    // Each end, and the control beside it, moves onto the middle of the
    // stroke across it; the chaining below compares the cells themselves.
    const TNodeSimple da = StrokeMiddleOffset(s.y1, s.x1), db = StrokeMiddleOffset(s.y2, s.x2);
    const TNodeSimple a{s.x1 + da.X, s.y1 + da.Y};
    const TNodeSimple c1{s.cpx1 + da.X, s.cpy1 + da.Y};
    const TNodeSimple c2{s.cpx2 + db.X, s.cpy2 + db.Y};
    const TNodeSimple b{s.x2 + db.X, s.y2 + db.Y};
    seg.SetStartNode(reversed ? b : a);
    seg.SetStartControlNode(reversed ? c2 : c1);
    seg.SetEndControlNode(reversed ? c1 : c2);
    seg.SetEndNode(reversed ? a : b);
    path.AddSegment(seg);
  };
  auto sharedEnd = [&](size_t self, int32_t x, int32_t y) {
    for (size_t k = 0; k < segs.size(); ++k)
      if (k != self && segs[k].enable && ((segs[k].x1 == x && segs[k].y1 == y) || (segs[k].x2 == x && segs[k].y2 == y)))
        return true;
    return false;
  };
  // Appends the enabled segments that go on from the path's last node.
  auto chain = [&](TZelkOnePath& path, int32_t x, int32_t y) {
    for (;;) {
      bool found = false;
      for (TSeg& s : segs) {
        if (!s.enable) continue;
        if (s.x1 == x && s.y1 == y) {
          addSegment(path, s, false);
          x = s.x2;
          y = s.y2;
        } else if (s.x2 == x && s.y2 == y) {
          addSegment(path, s, true);
          x = s.x1;
          y = s.y1;
        } else {
          continue;
        }
        s.enable = false;
        found = true;
        break;
      }
      if (!found) return;
    }
  };

  // Open chains from their free ends first, then the closed loops.
  for (size_t i = 0; i < segs.size(); ++i) {
    TSeg& s = segs[i];
    if (!s.enable) continue;
    const bool startShared = sharedEnd(i, s.x1, s.y1), endShared = sharedEnd(i, s.x2, s.y2);
    if (startShared && endShared) continue;
    TZelkOnePath path;
    addSegment(path, s, startShared);
    s.enable = false;
    chain(path, startShared ? s.x1 : s.x2, startShared ? s.y1 : s.y2);
    CenterCurve->AddPath(path);
  }
  for (TSeg& s : segs) {
    if (!s.enable) continue;
    TZelkOnePath path;
    addSegment(path, s, false);
    s.enable = false;
    chain(path, s.x2, s.y2);
    CenterCurve->AddPath(path);
  }
}

}  // namespace zelk
