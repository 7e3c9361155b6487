// Stages 5 to 11 of the center-line engine: the spaced skeleton cells become
// points joined by a spanning tree, loose ends are linked across gaps and
// loops closed between near junctions, spurs are pruned, clusters of
// junctions merged, the tree rebuilt, and chains of edges that lie on one
// straight line merged into lines.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "plugin/centerline/CenterLine2014Glyph.h"

namespace zelk {

// Keeps the seven candidates of least squared distance. The list is in no order of distance, so
// callers have to look at all its entries.
void PushCandidate(std::vector<TCandidate>& list, TCandidate c) {
  if (list.size() < 7) {
    list.push_back(c);
    return;
  }
  // The displaced entry is carried on, so what is left over at the end is the farthest of the
  // eight. With 9 and 4 in the list and 5 coming in, 5 takes the slot of 9, 9 passes 4 by, and 9
  // is dropped. Equal distances leave the older entry in place.
  for (TCandidate& e : list)
    if (c.dist < e.dist) std::swap(c, e);
}

namespace {

// The lowest bit of a cell's code tells whether its point still waits to be joined to the tree:
// odd codes wait, even codes other than 0 are joined, and 0 is no point at all.
inline bool Odd(uint8_t code) { return (code & 1) != 0; }
inline bool Joined(uint8_t code) { return code != 0 && !Odd(code); }

}  // namespace

// ---- Shared edge helpers --------------------------------------------------------

void TCenterLineEngine::JoinPoint(int32_t k) {
  const uint8_t code = PointCode(k);
  // Each odd code moves to the even one above it (1 to 2, 3 to 4, 5 to 6), so the kind of point is
  // still known after joining. The scores below compare the unjoined and joined code of the same
  // kind.
  SetCellCode(PointRow(k), PointCol(k), code == 1 ? 2 : code == 5 ? 6 : 4);
}

void TCenterLineEngine::AppendEdge(int32_t a, int32_t b) {
  const size_t at = 2 * static_cast<size_t>(EdgeCount);
  // The array may be longer than the edges in use, as BuildPointTree sizes it ahead; EdgeCount
  // alone says where the next edge goes. It grows here only for edges beyond that size, such as
  // those that close loops.
  if (TreeEdges.size() < at + 2) TreeEdges.resize(at + 2);
  TreeEdges[at] = static_cast<uint16_t>(a);
  TreeEdges[at + 1] = static_cast<uint16_t>(b);
  ++EdgeCount;
}

// ---- Stages 5 and 9 -------------------------------------------------------------

int32_t TCenterLineEngine::BuildPointTree() {
  PointCount = 0;
  EdgeCount = 0;
  SkeletonPoints.clear();
  const TSkeletonBox box = ScanBox();
  // Points are numbered row by row, then by column. Ties between equal distances are later settled
  // by point number, so this order has a say in the shape of the tree.
  for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
    for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
      if (Odd(SkeletonRaster[CellIndex(row, col)])) {
        SkeletonPoints.push_back(static_cast<uint16_t>(row));
        SkeletonPoints.push_back(static_cast<uint16_t>(col));
        ++PointCount;
      }
  if (PointCount == 0) return -1;
  // A tree over n points has at most n - 1 edges. Points joined without an edge leave some of
  // these slots unused, which is why the array is cut to EdgeCount after the passes.
  TreeEdges.assign(2 * static_cast<size_t>(PointCount - 1), 0);
  // The passes measure from unjoined to joined points, so one point has to be joined before they
  // start.
  JoinPoint(0);
  if (FMethod == TCenterLineMethod::Plain)
    BuildPointTreePasses();
  else
    BuildPointTreePassesFast();
  TreeEdges.resize(2 * static_cast<size_t>(EdgeCount));
  return 1;
}

// Joins one point to the tree, though not always the nearest pair From and To: other joined
// partners for From compete with other unjoined partners for To. The caller must pass a pair in
// sight with best as the least squared distance of such pairs; then the two seeds below cannot be
// pushed out of their lists.
void TCenterLineEngine::ChooseAmongNeighbours(int32_t From, int32_t To, int32_t best) {
  // Q: unjoined candidates for To; R: joined candidates for From.
  std::vector<TCandidate> Q{{best, From}}, R{{best, To}};
  for (int32_t U = 0; U < PointCount; ++U) {
    if (!Odd(PointCode(U))) continue;
    for (int32_t J = 0; J < PointCount; ++J) {
      if (!Joined(PointCode(J))) continue;
      // Only pairs that share exactly one point with the pair From and To go on. Both equal would
      // be that pair itself, which is already seeded, and neither equal has nothing to do with it.
      if ((U == From) == (J == To)) continue;
      if (!LineOfSight(PointRow(U), PointCol(U), PointRow(J), PointCol(J))) continue;
      const int32_t d = SquaredDistance(PointRow(U), PointCol(U), PointRow(J), PointCol(J));
      if (U == From)
        PushCandidate(R, {d, J});
      else
        PushCandidate(Q, {d, U});
    }
  }

  const uint8_t codeFrom = PointCode(From), codeTo = PointCode(To);
  double Y = -1;
  int32_t unjoined = From, joined = To;
  int32_t chosenR = To;
  for (const TCandidate& c : R) {
    const uint8_t code = PointCode(c.point);
    // The score is the narrowest radius on the way divided by its length, so short links through
    // wide strokes win. With a squared distance of 100 and a least radius of 5 it is 5 / 10 = 0.5.
    // Codes 5 and 6 skip the measure and count as 1.
    double s = (code == 6 || codeFrom == 5)
                   ? 1.0
                   : MinRadiusAlong(PointRow(c.point), PointCol(c.point), PointRow(From), PointCol(From)) /
                         std::sqrt(static_cast<double>(c.dist));
    if (code == 4 && codeFrom == 3)
      s *= DoubleJunctionWeight;
    else if (code == 4 || codeFrom == 3)
      s *= JunctionWeight;
    // The first candidate is taken whatever its score, and later ones must be strictly better, so
    // a tie stays with the earlier one.
    if (s > Y || Y == -1) {
      Y = s;
      unjoined = From;
      joined = c.point;
      chosenR = c.point;
    }
  }
  // A pair whose narrowest place is From itself is hard to beat.
  if (InscribedRadius(PointRow(From), PointCol(From)) ==
      MinRadiusAlong(PointRow(chosenR), PointCol(chosenR), PointRow(From), PointCol(From)))
    Y = 2 * Y;
  // These candidates compete with the best score of the first list, doubled or not. A best of 0.6
  // that was doubled to 1.2 can no longer be beaten by a plain score of 1.
  for (const TCandidate& c : Q) {
    const uint8_t code = PointCode(c.point);
    double s = (code == 5 || codeTo == 6)
                   ? 1.0
                   : MinRadiusAlong(PointRow(c.point), PointCol(c.point), PointRow(To), PointCol(To)) /
                         std::sqrt(static_cast<double>(c.dist));
    if (code == 3 && codeTo == 4)
      s *= DoubleJunctionWeight;
    else if (code == 3 || codeTo == 4)
      s *= JunctionWeight;
    if (s > Y || Y == -1) {
      Y = s;
      unjoined = c.point;
      joined = To;
    }
  }
  if (Y == -1) {
    JoinPoint(From);
    return;
  }
  // Exactly one point is joined per call. When a candidate from Q wins, From stays unjoined and
  // comes up again in a later pass.
  JoinPoint(unjoined);
  if (SquaredDistance(PointRow(unjoined), PointCol(unjoined), PointRow(joined), PointCol(joined)) > 0)
    AppendEdge(unjoined, joined);
}

void TCenterLineEngine::BuildPointTreePasses() {
  for (;;) {
    // Each pass searches all pairs of an unjoined and a joined point afresh and joins one point,
    // so the loop ends after at most as many passes as there are unjoined points. Because the test
    // is strict, the lowest U and then the lowest J win among equal distances; the fast version
    // has to reproduce this.
    int32_t unjoinedCount = 0, best = std::numeric_limits<int32_t>::max(), From = -1, To = -1;
    for (int32_t U = 0; U < PointCount; ++U) {
      if (!Odd(PointCode(U))) continue;
      ++unjoinedCount;
      for (int32_t J = 0; J < PointCount; ++J) {
        if (!Joined(PointCode(J))) continue;
        const int32_t d = SquaredDistance(PointRow(U), PointCol(U), PointRow(J), PointCol(J));
        if (d < best) {
          best = d;
          From = U;
          To = J;
        }
      }
    }
    if (unjoinedCount == 0 || From < 0) return;
    // Points closer than about 7.07 cells (a squared distance of 49 passes, 50 does not) are
    // joined at once, without a look at the line of sight or at other partners.
    if (best < 50) {
      JoinPoint(From);
      if (best > 0) AppendEdge(From, To);
      continue;
    }
    if (!LineOfSight(PointRow(From), PointCol(From), PointRow(To), PointCol(To))) {
      // The nearest pair is remembered before the search is repeated with only pairs in sight. If
      // there is none, its unjoined point is joined without an edge and becomes the start of a
      // separate part; without that the same pair would be found again forever.
      const int32_t first = From;
      best = std::numeric_limits<int32_t>::max();
      From = To = -1;
      for (int32_t U = 0; U < PointCount; ++U) {
        if (!Odd(PointCode(U))) continue;
        for (int32_t J = 0; J < PointCount; ++J) {
          if (!Joined(PointCode(J))) continue;
          const int32_t d = SquaredDistance(PointRow(U), PointCol(U), PointRow(J), PointCol(J));
          if (d < best && LineOfSight(PointRow(U), PointCol(U), PointRow(J), PointCol(J))) {
            best = d;
            From = U;
            To = J;
          }
        }
      }
      if (From < 0) {
        JoinPoint(first);
        continue;
      }
    }
    ChooseAmongNeighbours(From, To, best);
  }
}

// The same passes, keeping for every unjoined point its nearest joined point
// (the first of equal ones), so that a pass looks at each unjoined point once.
void TCenterLineEngine::BuildPointTreePassesFast() {
  const int32_t n = PointCount;
  const int32_t none = std::numeric_limits<int32_t>::max();
  // Invariant at the start of each pass: nearest and nearestDist hold, for each point in
  // unjoinedList, its closest joined point and the squared distance to it. Entries of joined
  // points are no longer kept up to date.
  std::vector<int32_t> nearest(static_cast<size_t>(n), -1), nearestDist(static_cast<size_t>(n), none);
  std::vector<uint8_t> joined(static_cast<size_t>(n), 0);
  std::vector<int32_t> rows(static_cast<size_t>(n)), cols(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    rows[static_cast<size_t>(k)] = PointRow(k);
    cols[static_cast<size_t>(k)] = PointCol(k);
  }
  std::vector<int32_t> unjoinedList;  // in point order
  for (int32_t k = 0; k < n; ++k)
    if (Odd(PointCode(k))) unjoinedList.push_back(k);
    else joined[static_cast<size_t>(k)] = 1;

  auto dist = [&](int32_t a, int32_t b) {
    return SquaredDistance(rows[static_cast<size_t>(a)], cols[static_cast<size_t>(a)], rows[static_cast<size_t>(b)],
                           cols[static_cast<size_t>(b)]);
  };
  auto offerJoined = [&](int32_t J) {
    for (int32_t U : unjoinedList) {
      const int32_t d = dist(U, J);
      const size_t u = static_cast<size_t>(U);
      // On equal distances the lower point number wins, whatever the order in which joined points
      // are offered. This matches the first hit of the plain double loop.
      if (d < nearestDist[u] || (d == nearestDist[u] && J < nearest[u])) {
        nearestDist[u] = d;
        nearest[u] = J;
      }
    }
  };
  for (int32_t k = 0; k < n; ++k)
    if (joined[static_cast<size_t>(k)]) offerJoined(k);

  // Records the points that the last step joined and updates the nearest
  // joined points of the others.
  auto sync = [&] {
    std::vector<int32_t> newly;
    size_t kept = 0;
    for (int32_t U : unjoinedList) {
      // The codes in the raster are read back because ChooseAmongNeighbours does not report which
      // point it joined. The list is compacted in place, which keeps it in point order. Each
      // JoinPoint must be followed by a sync, or the next pass would pick the joined point again.
      if (Odd(PointCode(U))) {
        unjoinedList[kept++] = U;
      } else {
        joined[static_cast<size_t>(U)] = 1;
        newly.push_back(U);
      }
    }
    unjoinedList.resize(kept);
    for (int32_t J : newly) offerJoined(J);
  };

  while (!unjoinedList.empty()) {
    int32_t best = none, From = -1, To = -1;
    // The list is in point order and the test is strict, so among equal distances the lowest
    // unjoined point is taken, as in the plain passes.
    for (int32_t U : unjoinedList)
      if (nearestDist[static_cast<size_t>(U)] < best) {
        best = nearestDist[static_cast<size_t>(U)];
        From = U;
        To = nearest[static_cast<size_t>(U)];
      }
    if (From < 0) return;
    if (best < 50) {
      JoinPoint(From);
      if (best > 0) AppendEdge(From, To);
      sync();
      continue;
    }
    if (!LineOfSight(rows[static_cast<size_t>(From)], cols[static_cast<size_t>(From)], rows[static_cast<size_t>(To)],
                     cols[static_cast<size_t>(To)])) {
      // The nearest pair in sight: pairs in the order of their distance,
      // then of their unjoined and joined point.
      std::vector<int32_t> joinedList;
      for (int32_t k = 0; k < n; ++k)
        if (joined[static_cast<size_t>(k)]) joinedList.push_back(k);
      struct Pair {
        int32_t d, U, J;
      };
      std::vector<Pair> all;
      all.reserve(unjoinedList.size() * joinedList.size());
      for (int32_t U : unjoinedList)
        for (int32_t J : joinedList) all.push_back({dist(U, J), U, J});
      // Sorting by distance, then U, then J puts the pair that the plain search would settle on
      // first among those in sight. The line of sight is then tested only until the first success,
      // at the price of holding all pairs in memory.
      std::sort(all.begin(), all.end(), [](const Pair& a, const Pair& b) {
        if (a.d != b.d) return a.d < b.d;
        if (a.U != b.U) return a.U < b.U;
        return a.J < b.J;
      });
      const int32_t first = From;
      From = -1;
      for (const Pair& p : all)
        if (LineOfSight(rows[static_cast<size_t>(p.U)], cols[static_cast<size_t>(p.U)], rows[static_cast<size_t>(p.J)],
                        cols[static_cast<size_t>(p.J)])) {
          best = p.d;
          From = p.U;
          To = p.J;
          break;
        }
      if (From < 0) {
        JoinPoint(first);
        sync();
        continue;
      }
    }
    ChooseAmongNeighbours(From, To, best);
    sync();
  }
}

// ---- Stages 6 and 10 ------------------------------------------------------------

void TCenterLineEngine::LinkLooseEnds() {
  // Degrees and the other end of each point's first edge, kept up to date
  // as edges are added.
  std::vector<int32_t> degree(static_cast<size_t>(PointCount), 0), firstOther(static_cast<size_t>(PointCount), -1);
  auto noteEdge = [&](int32_t a, int32_t b) {
    ++degree[static_cast<size_t>(a)];
    ++degree[static_cast<size_t>(b)];
    if (firstOther[static_cast<size_t>(a)] < 0) firstOther[static_cast<size_t>(a)] = b;
    if (firstOther[static_cast<size_t>(b)] < 0) firstOther[static_cast<size_t>(b)] = a;
  };
  for (int32_t e = 0; e < EdgeCount; ++e) noteEdge(TreeEdges[2 * static_cast<size_t>(e)], TreeEdges[2 * static_cast<size_t>(e) + 1]);

  for (int32_t i = 0; i < PointCount; ++i) {
    // Degrees are read as they stand now, so a loose end that an earlier one has already linked to
    // has two edges by the time it is reached and is skipped.
    if (degree[static_cast<size_t>(i)] != 1) continue;
    const int32_t O = firstOther[static_cast<size_t>(i)];
    std::vector<TCandidate> list;
    for (int32_t j = 0; j < PointCount; ++j) {
      if (j == i || j == O) continue;
      // The link has to lead onward: the angle at i between its one neighbour O and the candidate
      // must be at least 100, where 180 would be straight on. Points beside or behind the existing
      // edge are thereby left out.
      if (VertexAngle(PointRow(O), PointCol(O), PointRow(i), PointCol(i), PointRow(j), PointCol(j)) >= 100 &&
          LineOfSight(PointRow(i), PointCol(i), PointRow(j), PointCol(j)))
        PushCandidate(list, {SquaredDistance(PointRow(i), PointCol(i), PointRow(j), PointCol(j)), j});
    }
    const uint8_t codeI = PointCode(i);
    double Y = -1;
    const TCandidate* won = nullptr;
    for (const TCandidate& c : list) {
      const uint8_t code = PointCode(c.point);
      double s = (code == 6 || codeI == 6)
                     ? 1.0
                     : MinRadiusAlong(PointRow(c.point), PointCol(c.point), PointRow(i), PointCol(i)) /
                           std::sqrt(static_cast<double>(c.dist));
      if (code == 4 || codeI == 4) s *= JunctionWeight;
      if (s > Y || Y == -1) {
        Y = s;
        won = &c;
      }
    }
    // Only the winner is tried. If its link would close a loop without a hole, the end stays loose
    // and no second choice is considered.
    if (won != nullptr && won->dist > 0 && LoopHoldsHole(i, won->point)) {
      AppendEdge(i, won->point);
      noteEdge(i, won->point);
    }
  }

  // Close the loops between near junctions that the tree left open. A center
  // line only goes round a hole: an edge that would close a loop round
  // filled cells alone (two junctions of one thick meeting place, joined
  // already a little further round) is not added.
  for (int32_t i = 0; i < PointCount; ++i) {
    if (PointCode(i) != 4) continue;
    for (int32_t j = i + 1; j < PointCount; ++j) {
      if (PointCode(j) != 4) continue;
      const double r = InscribedRadius(PointRow(i), PointCol(i)) + InscribedRadius(PointRow(j), PointCol(j));
      const double d = std::sqrt(static_cast<double>(SquaredDistance(PointRow(i), PointCol(i), PointRow(j), PointCol(j))));
      // With radii of 10 and 12, r is 22: the junctions must be less than 30.8 apart, and the path
      // test is given 33. The costly loop test comes last. Edges added here count for the pairs
      // that follow, since LoopHoldsHole reads the edge list anew on each call.
      if (d < 1.4 * r && !PathWithin(i, j, 0, 1.5 * r, 0) && LoopHoldsHole(i, j)) AppendEdge(i, j);
    }
  }
}

// Tells whether a new edge between the two points would enclose at least one empty cell, or would
// join two separate parts. It finds the shortest existing path, closes it with the new edge, and
// scans the cells within. If the two are already joined directly, the loop has no area and the
// result is false.
bool TCenterLineEngine::LoopHoldsHole(int32_t From, int32_t To) const {
  // The shortest way along the edges from From to To.
  const size_t n = static_cast<size_t>(PointCount);
  std::vector<std::vector<int32_t>> adjacent(n);
  for (int32_t e = 0; e < EdgeCount; ++e) {
    const int32_t a = TreeEdges[2 * static_cast<size_t>(e)], b = TreeEdges[2 * static_cast<size_t>(e) + 1];
    adjacent[static_cast<size_t>(a)].push_back(b);
    adjacent[static_cast<size_t>(b)].push_back(a);
  }
  std::vector<double> dist(n, std::numeric_limits<double>::infinity());
  std::vector<int32_t> previous(n, -1);
  using Item = std::pair<double, int32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  dist[static_cast<size_t>(From)] = 0;
  queue.push({0, From});
  while (!queue.empty()) {
    const auto [d, p] = queue.top();
    queue.pop();
    // A point can wait in the queue several times, once for each shorter way found; the entries
    // overtaken by a better one are skipped here.
    if (d > dist[static_cast<size_t>(p)]) continue;
    if (p == To) break;
    for (int32_t q : adjacent[static_cast<size_t>(p)]) {
      const double nd =
          d + std::sqrt(static_cast<double>(SquaredDistance(PointRow(p), PointCol(p), PointRow(q), PointCol(q))));
      if (nd < dist[static_cast<size_t>(q)]) {
        dist[static_cast<size_t>(q)] = nd;
        previous[static_cast<size_t>(q)] = p;
        queue.push({nd, q});
      }
    }
  }
  // No way yet: the edge joins two parts and closes no loop.
  if (previous[static_cast<size_t>(To)] < 0) return true;
  std::vector<std::pair<double, double>> loop;
  int32_t rowMin = PointRow(To), rowMax = rowMin, colMin = PointCol(To), colMax = colMin;
  for (int32_t p = To; p >= 0; p = previous[static_cast<size_t>(p)]) {
    loop.push_back({static_cast<double>(PointRow(p)), static_cast<double>(PointCol(p))});
    rowMin = std::min(rowMin, PointRow(p));
    rowMax = std::max(rowMax, PointRow(p));
    colMin = std::min(colMin, PointCol(p));
    colMax = std::max(colMax, PointCol(p));
  }
  // An empty cell inside the loop (even-odd rule on the cell's middle): row
  // by row, a cell lies inside when an odd number of the loop's crossings
  // with its row lie beyond it.
  std::vector<double> crossings;
  for (int32_t row = rowMin; row <= rowMax; ++row) {
    crossings.clear();
    // The pairing starts with the last and first points of the loop, From and To, so the new edge
    // counts as a side although it is not in the edge list.
    for (size_t a = 0, b = loop.size() - 1; a < loop.size(); b = a++) {
      const auto [ra, ca] = loop[a];
      const auto [rb, cb] = loop[b];
      // A side counts when just one of its ends lies beyond the row. A corner on the row is thus
      // not counted twice for a loop that passes through it, and level sides are skipped, which
      // also keeps the division below from having a zero divisor.
      if ((ra > row) != (rb > row)) crossings.push_back(ca + (row - ra) * (cb - ca) / (rb - ra));
    }
    std::sort(crossings.begin(), crossings.end());
    size_t passed = 0;  // crossings at or before the cell
    for (int32_t col = colMin; col <= colMax; ++col) {
      while (passed < crossings.size() && crossings[passed] <= col) ++passed;
      // With crossings at 2.5 and 6, column 2 has two left and is outside, column 3 has one left
      // and is inside, and column 6 has none left and is outside.
      if ((crossings.size() - passed) % 2 == 1 && Filled(row, col) != 1) return true;
    }
  }
  return false;
}

// ---- Stage 7 --------------------------------------------------------------------

void TCenterLineEngine::PruneSpurs() {
  auto dist = [](double r1, double c1, double r2, double c2) { return std::hypot(r1 - r2, c1 - c2); };
  // The other ends of each point's edges, in edge order (the edges do not
  // change in this stage).
  std::vector<std::vector<int32_t>> adjacent(static_cast<size_t>(PointCount));
  for (int32_t e = 0; e < EdgeCount; ++e) {
    const int32_t a = TreeEdges[2 * static_cast<size_t>(e)], b = TreeEdges[2 * static_cast<size_t>(e) + 1];
    adjacent[static_cast<size_t>(a)].push_back(b);
    if (b != a) adjacent[static_cast<size_t>(b)].push_back(a);
  }
  // The other ends of the edges at p, except the point not.
  auto continuations = [&](int32_t p, int32_t other) {
    std::vector<int32_t> out;
    for (int32_t x : adjacent[static_cast<size_t>(p)])
      if (x != other) out.push_back(x);
    return out;
  };

  bool Done = false;
  for (int32_t i = 0; i < PointCount; ++i) {
    // Spurs are followed from points with a single edge only. The neighbour lists are not changed
    // when points are marked, so pruning one spur does not turn its neighbour into a new loose end
    // within this stage.
    if (adjacent[static_cast<size_t>(i)].size() != 1) continue;
    const int32_t N = adjacent[static_cast<size_t>(i)][0];
    std::vector<int32_t> chainRow{PointRow(i)}, chainCol{PointCol(i)}, chainPoint{i};
    std::vector<double> chainRadius{InscribedRadius(PointRow(i), PointCol(i))};
    int32_t Count = 1;
    int32_t Cur = N, Prev = i, S = N, SP = i;
    // Codes above 4 mark the points a spur may run through. If the neighbour's code is 4 or less,
    // the walk below does not run, Count stays 1, and the tests for longer chains are passed over,
    // so the end point alone is marked.
    bool Go = true, Ok = true, Leafy = PointCode(N) > 4;
    int32_t PRow = PointRow(N), PCol = PointCol(N);
    double Step = 0, Grow = 0;

    while (Leafy && Go && Ok) {
      int32_t Main = 0, Leaf = 0, Next = -1;
      for (int32_t x : continuations(Cur, Prev)) {
        if (PointCode(x) <= 4) ++Main;
        else ++Leaf;
        Next = x;
      }
      // Two or more continuations with codes up to 4 end the walk for good: everything after the
      // loop requires Go, so such a chain is left as it is.
      Go = Main < 2;
      if (Go) {
        chainRow.push_back(PointRow(Cur));
        chainCol.push_back(PointCol(Cur));
        chainPoint.push_back(Cur);
        chainRadius.push_back(InscribedRadius(PointRow(Cur), PointCol(Cur)));
        const size_t last = chainRow.size() - 1;
        Step = dist(chainRow[last], chainCol[last], chainRow[last - 1], chainCol[last - 1]);
        Grow = chainRadius[last] - chainRadius[last - 1];
        ++Count;
        SP = Prev;
        S = Cur;
        Prev = Cur;
        if (Next >= 0) Cur = Next;  // a dead end keeps Cur
      }
      // The chain must stay close to its chord from i to P.
      const double cr = PRow - chainRow[0], cc = PCol - chainCol[0];
      const double chord = std::sqrt(cr * cr + cc * cc);
      bool close = true;
      double sum = 0;
      for (size_t k = 1; k < chainRow.size(); ++k) {
        const double pr = chainRow[k] - chainRow[0], pc = chainCol[k] - chainCol[0];
        // The cross product divided by the chord's length is the distance from the chord; a chord
        // of no length falls back to the distance from the first point.
        const double d = chord > 0 ? std::abs(pr * cc - pc * cr) / chord : std::sqrt(pr * pr + pc * pc);
        if (!(d < LineFitMaxLimit / 2)) close = false;
        sum += d;
      }
      // The walk goes on only while there is a single way ahead, that way has a code above 4, and
      // the chain is straight to within half of the limits that MergeLines uses for lines.
      Leafy = close && Main == 0 && Leaf == 1 && sum / Count < LineFitMeanLimit / 2;
      if (Leafy) {
        SP = Prev;
        S = Cur;
        PRow = PointRow(Cur);
        PCol = PointCol(Cur);
      }
      if (Go) {
        const bool doneBefore = Done;
        // Allows a step of less than 7 cells on which the radius does not grow, but only if Done
        // was false just before. Two such steps in a row therefore stop a chain that is still
        // leafy.
        Done = !doneBefore && Step < 7 && Grow == 0 && Count > 0 && Leafy;
        // Away from such a flat step the radius must grow from the tip inwards. Where the chain
        // stops being leafy this demand falls away, and only the test of step against growth below
        // remains.
        Ok = (Ok && (Grow > 0 || Done)) || !Leafy;
        // The step may differ from twice the growth in radius by at most 7. A step of 10 with a
        // growth of 4 gives 2 and passes; a step of 20 with a growth of 5 gives 10 and fails.
        if (Ok) Ok = std::abs(Step - 2 * Grow) <= 7;
      }
    }

    Done = !(Done && Count > 1);

    if (Go && Ok && Done && Count > 1) {
      // The spur must lead to a stroke at least as long as itself.
      Ok = false;
      double walked = 0;
      const size_t last = chainRow.size() - 1;
      const double L = dist(chainRow[0], chainCol[0], chainRow[last], chainCol[last]);
      while (Go && !Ok) {
        const std::vector<int32_t> next = continuations(S, SP);
        // A point that branches passes at once, however short the way to it was. On a single way
        // the walk goes on until it has covered the spur's length L, and a dead end before that
        // clears Go and keeps the spur.
        Ok = next.size() > 1;
        if (next.size() == 1) {
          walked += dist(PointRow(S), PointCol(S), PointRow(next[0]), PointCol(next[0]));
          Ok = walked >= L;
          SP = S;
          S = next[0];
        }
        Go = Ok || !next.empty();
      }
    }

    if (Go && Ok && Done && Count > 1) {
      auto mainContinuations = [&](int32_t p, int32_t other, int32_t& found) {
        int32_t count = 0;
        for (int32_t x : continuations(p, other))
          if (PointCode(x) < 5) {
            ++count;
            found = x;
          }
        return count;
      };
      int32_t found = -1;
      const int32_t count = mainContinuations(Cur, Prev, found);
      Prev = Cur;
      if (Go && count == 1) {
        Cur = found;
        Go = Go && mainContinuations(Cur, Prev, found) <= 2;
      }
    }

    // The points are only marked here. Code 7 is still above 4, so walks from later loose ends
    // treat a marked point as before, and the cells are cleared together once all ends have been
    // looked at.
    if (Go && Ok && Done)
      for (int32_t p : chainPoint) SetCellCode(PointRow(p), PointCol(p), 7);
  }

  const TSkeletonBox box = ScanBox();
  for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
    for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
      uint8_t& code = SkeletonRaster[CellIndex(row, col)];
      if (code == 5) code = 1;
      else if (code == 6) code = 2;
      else if (code == 7) code = 0;
    }

  // Renumber: the surviving points in row-major order, and the edges
  // between them.
  std::vector<int32_t> newIndex(static_cast<size_t>(PointCount), -1);
  std::vector<uint16_t> points;
  int32_t count = 0;
  {
    // The old points by cell, to find them while scanning the cells.
    std::vector<std::pair<int32_t, int32_t>> byCell;
    for (int32_t k = 0; k < PointCount; ++k)
      if (InRaster(PointRow(k), PointCol(k)))
        byCell.push_back({static_cast<int32_t>(CellIndex(PointRow(k), PointCol(k))), k});
    // Sorted by cell, the old points can be matched in one forward pass over the box. This relies
    // on CellIndex growing along the scan; a point whose cell comes too late would keep the index
    // -1 and lose its edges.
    std::sort(byCell.begin(), byCell.end());
    size_t next = 0;
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
        const int32_t cell = static_cast<int32_t>(CellIndex(row, col));
        if (SkeletonRaster[static_cast<size_t>(cell)] == 0) continue;
        while (next < byCell.size() && byCell[next].first < cell) ++next;
        for (size_t k = next; k < byCell.size() && byCell[k].first == cell; ++k)
          newIndex[static_cast<size_t>(byCell[k].second)] = count;
        points.push_back(static_cast<uint16_t>(row));
        points.push_back(static_cast<uint16_t>(col));
        ++count;
      }
  }
  std::vector<uint16_t> edges;
  for (int32_t e = 0; e < EdgeCount; ++e) {
    const int32_t a = newIndex[TreeEdges[2 * static_cast<size_t>(e)]];
    const int32_t b = newIndex[TreeEdges[2 * static_cast<size_t>(e) + 1]];
    // An edge goes as soon as one of its ends was cleared; the gap is not bridged.
    if (a < 0 || b < 0) continue;
    edges.push_back(static_cast<uint16_t>(a));
    edges.push_back(static_cast<uint16_t>(b));
  }
  SkeletonPoints = std::move(points);
  PointCount = count;
  TreeEdges = std::move(edges);
  EdgeCount = static_cast<int32_t>(TreeEdges.size() / 2);
}

// ---- Stage 8 --------------------------------------------------------------------

void TCenterLineEngine::MergeJunctions() {
  // From here on the raster holds the result and the point and edge lists describe the state
  // before. All cells are set back to the unjoined code 1, so that BuildPointTree can collect them
  // again.
  const TSkeletonBox box = ScanBox();
  for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
    for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
      if (SkeletonRaster[CellIndex(row, col)] != 0) SkeletonRaster[CellIndex(row, col)] = 1;

  std::vector<int32_t> degree(static_cast<size_t>(PointCount), 0);
  for (int32_t e = 0; e < 2 * EdgeCount; ++e) ++degree[TreeEdges[static_cast<size_t>(e)]];

  struct Junction {
    // State is 0 for a junction absorbed by another, 1 for one still as found, and 2 for one that
    // has absorbed others. Absorbed ones stay in the vector, so the indices remain valid while
    // merging.
    int32_t Row, Col, Degree, State;
  };
  std::vector<Junction> junctions;
  for (int32_t k = 0; k < PointCount; ++k)
    if (degree[static_cast<size_t>(k)] > 2) junctions.push_back({PointRow(k), PointCol(k), degree[static_cast<size_t>(k)], 0});

  // Clears the points of two or more edges within the squared radius of a
  // cell; end points stay.
  auto clearAround = [&](int32_t row, int32_t col, double limit) {
    for (int32_t p = 0; p < PointCount; ++p)
      if (SquaredDistance(PointRow(p), PointCol(p), row, col) < limit && degree[static_cast<size_t>(p)] >= 2)
        SetCellCode(PointRow(p), PointCol(p), 0);
  };

  for (size_t k = 0; k < junctions.size(); ++k) {
    const Junction& j = junctions[k];
    const double r = InscribedRadius(j.Row, j.Col);
    bool crowded = false;
    for (size_t m = 0; m < junctions.size(); ++m)
      if (m != k && SquaredDistance(j.Row, j.Col, junctions[m].Row, junctions[m].Col) < 50) crowded = true;
    // The limits are squared. With a radius of 10, a junction of three edges standing alone clears
    // points nearer than about 8.7 cells (75), while one with more edges, or with another junction
    // within about 7 cells, clears only about 3.2 cells (10).
    const double limit = (j.Degree < 4 && !crowded) ? 0.75 * r * r : 0.1 * r * r;
    clearAround(j.Row, j.Col, limit);
  }

  for (Junction& j : junctions) j.State = 1;
  auto merge = [&](size_t k, size_t m) {
    // The survivor moves to the middle of the two, rounded down to whole cells, and adds up the
    // degrees: (10, 10) and (13, 14) give (11, 12), and two junctions of degree 3 give 6.
    Junction& a = junctions[k];
    Junction& b = junctions[m];
    b.State = 0;
    a.State = 2;
    a.Row = (a.Row + b.Row) / 2;
    a.Col = (a.Col + b.Col) / 2;
    a.Degree += b.Degree;
  };

  // Merging by size: junctions whose inscribed circles overlap enough.
  for (;;) {
    // Only the closest fitting pair is merged per round, because the merge changes the survivor's
    // place, radius and degree and with them the test for the other pairs. Each round retires one
    // junction, so the loop ends.
    int32_t bestDist = std::numeric_limits<int32_t>::max();
    size_t bk = 0, bm = 0;
    bool found = false;
    for (size_t k = 0; k < junctions.size(); ++k) {
      if (junctions[k].State == 0) continue;
      for (size_t m = k + 1; m < junctions.size(); ++m) {
        if (junctions[m].State == 0) continue;
        const Junction& a = junctions[k];
        const Junction& b = junctions[m];
        const double ra = InscribedRadius(a.Row, a.Col), rb = InscribedRadius(b.Row, b.Col);
        // Two fresh junctions of degree 3 with radius 10 merge up to 0.9 * 20 = 18 cells apart. If
        // one of them is already the product of a merge with degree 6, the reach falls to 0.9 *
        // 0.75 * (3 + 10), about 8.8 cells, which keeps a cluster from swallowing its
        // surroundings.
        double u = (a.Degree >= 4 ? 0.3 * ra : ra) + (b.Degree >= 4 ? 0.3 * rb : rb);
        if (a.State == 2 || b.State == 2) u = 0.75 * u;
        const int32_t d2 = SquaredDistance(a.Row, a.Col, b.Row, b.Col);
        if (0.9 * u >= std::sqrt(static_cast<double>(d2)) && d2 < bestDist) {
          bestDist = d2;
          bk = k;
          bm = m;
          found = true;
        }
      }
    }
    if (!found) break;
    merge(bk, bm);
  }

  // Merging by corridor: junctions joined by a stroke wide enough to hold
  // a circle around both.
  for (;;) {
    bool merged = false;
    for (size_t k = 0; k < junctions.size() && !merged; ++k) {
      if (junctions[k].State == 0) continue;
      for (size_t m = k + 1; m < junctions.size() && !merged; ++m) {
        if (junctions[m].State == 0) continue;
        const Junction& a = junctions[k];
        const Junction& b = junctions[m];
        if (!LineOfSight(a.Row, a.Col, b.Row, b.Col)) continue;
        const int32_t n = std::max(std::abs(b.Row - a.Row), std::abs(b.Col - a.Col));
        for (int32_t p = 0; p <= n; ++p) {
          const int32_t sr = n == 0 ? a.Row : static_cast<int32_t>(static_cast<double>(p * (b.Row - a.Row)) / n + a.Row);
          const int32_t sc = n == 0 ? a.Col : static_cast<int32_t>(static_cast<double>(p * (b.Col - a.Col)) / n + a.Col);
          // One cell on the way is enough if its radius, enlarged by a fifth, exceeds the distance
          // to both junctions. For junctions 20 cells apart, the middle cell needs a radius of
          // more than 8.33.
          const double u = 1.2 * InscribedRadius(sr, sc);
          const double da = std::sqrt(static_cast<double>(SquaredDistance(sr, sc, a.Row, a.Col)));
          const double db = std::sqrt(static_cast<double>(SquaredDistance(sr, sc, b.Row, b.Col)));
          if (u > da && u > db) {
            merge(k, m);
            merged = true;
            break;
          }
        }
      }
    }
    if (!merged) break;
  }

  // All clearing is done before any junction is written below; in a single loop, clearing around a
  // later junction could wipe out the cell of an earlier one.
  for (const Junction& j : junctions) {
    if (j.State == 0) continue;
    const double r = 0.4 * InscribedRadius(j.Row, j.Col);
    clearAround(j.Row, j.Col, r * r);
  }
  // Both codes are odd, so the next BuildPointTree takes these cells up as unjoined points. Code 3
  // becomes 4 on joining, and MergeLines does not merge through a point with that code.
  for (const Junction& j : junctions)
    if (j.State != 0) SetCellCode(j.Row, j.Col, j.Degree == 3 ? 1 : 3);
}

// ---- Stage 11 -------------------------------------------------------------------

namespace {

// The ends of two lines a and b that a merge joins: the shared point, the
// two far ends (chord) and which end of a takes b's far end.
struct ShareCase {
  int32_t shared, chordA, chordB;
  bool aStart;  // a's start is the shared end
};

// Cases in order: a.start = b.start, a.end = b.start, a.start = b.end,
// a.end = b.end; 0 when none holds at a point the lines may merge through.
template <typename Through>
int32_t FindShareCase(int32_t as, int32_t ae, int32_t bs, int32_t be, Through through) {
  // The order of the tests decides when two lines share both ends: the first case whose point may
  // be merged through wins, so both versions of the merge must go through this function.
  if (as == bs && through(as)) return 1;
  if (ae == bs && through(ae)) return 2;
  if (as == be && through(as)) return 3;
  if (ae == be && through(ae)) return 4;
  return 0;
}

// How many line ends lie at each point.
std::vector<int32_t> LineEndCounts(const std::vector<uint16_t>& lines, int32_t lineCount, int32_t pointCount) {
  // A line that starts and ends at the same point adds two there. Together with another line the
  // count is 3, which keeps the two from merging through that point.
  std::vector<int32_t> ends(static_cast<size_t>(pointCount), 0);
  for (int32_t k = 0; k < 2 * lineCount; ++k)
    if (lines[static_cast<size_t>(k)] < pointCount) ++ends[lines[static_cast<size_t>(k)]];
  return ends;
}

ShareCase Ends(int32_t as, int32_t ae, int32_t bs, int32_t be, int32_t shareCase) {
  switch (shareCase) {
    case 1: return {as, ae, be, true};
    case 2: return {ae, as, be, false};
    case 3: return {as, ae, bs, true};
    default: return {ae, as, bs, false};
  }
}

}  // namespace

// Measures how far the points carried by both lines lie from the chord between their far ends. For
// ends (0, 0) and (0, 10) with the shared point (3, 5), both lines carry the shared point, so the
// distances are 0, 3, 3 and 0: mean 1.5, largest 3. Either both entry lists are given or neither.
void TCenterLineEngine::LinePairFit(int32_t a, int32_t b, int32_t shareCase, const std::vector<int32_t>* entriesA,
                                    const std::vector<int32_t>* entriesB, double& mean, double& mx) const {
  const ShareCase sc = Ends(Lines[2 * static_cast<size_t>(a)], Lines[2 * static_cast<size_t>(a) + 1],
                            Lines[2 * static_cast<size_t>(b)], Lines[2 * static_cast<size_t>(b) + 1], shareCase);
  const double ar = PointRow(sc.chordA), ac = PointCol(sc.chordA);
  const double cr = PointRow(sc.chordB) - ar, cc = PointCol(sc.chordB) - ac;
  const double chord = std::sqrt(cr * cr + cc * cc);
  double sum = 0;
  mx = 0;
  int32_t count = 0;
  auto add = [&](int32_t entry) {
    const int32_t p = LinePoints[2 * static_cast<size_t>(entry) + 1];
    const double pr = PointRow(p) - ar, pc = PointCol(p) - ac;
    // A chord of no length (the two lines close a loop): the distance from its point.
    const double d = chord > 0 ? std::abs(pr * cc - pc * cr) / chord : std::sqrt(pr * pr + pc * pc);
    sum += d;
    if (d > mx) mx = d;
    ++count;
  };
  if (entriesA == nullptr) {
    for (int32_t k = 0; k < LinePointCount; ++k) {
      const int32_t line = LinePoints[2 * static_cast<size_t>(k)];
      if (line == a || line == b) add(k);
    }
  } else {
    // The entries of both lines in their order in LinePoints.
    size_t i = 0, j = 0;
    // Adding in the order of LinePoints matters because sums of doubles depend on their order;
    // this way the result is the same as that of the full scan above, and the same pair wins.
    while (i < entriesA->size() || j < entriesB->size()) {
      if (j >= entriesB->size() || (i < entriesA->size() && (*entriesA)[i] < (*entriesB)[j]))
        add((*entriesA)[i++]);
      else
        add((*entriesB)[j++]);
    }
  }
  mean = count > 0 ? sum / count : 0;
}

// Line a takes over b's far end and its carried points, and the last line moves into b's place.
// Callers pass a < b, so a itself is never the line that moves. Line and entry numbers held from
// before the call are no longer valid afterwards.
void TCenterLineEngine::MergeLinePair(int32_t a, int32_t b, int32_t shareCase) {
  const size_t ia = 2 * static_cast<size_t>(a), ib = 2 * static_cast<size_t>(b);
  const ShareCase sc = Ends(Lines[ia], Lines[ia + 1], Lines[ib], Lines[ib + 1], shareCase);
  // This has to come before the last line is renamed to b, or its points could not be told apart
  // from those of the old b.
  for (int32_t k = 0; k < LinePointCount; ++k)
    if (LinePoints[2 * static_cast<size_t>(k)] == b) LinePoints[2 * static_cast<size_t>(k)] = static_cast<uint16_t>(a);
  Lines[sc.aStart ? ia : ia + 1] = static_cast<uint16_t>(sc.chordB);
  const int32_t last = LineCount - 1;
  Lines[ib] = Lines[2 * static_cast<size_t>(last)];
  Lines[ib + 1] = Lines[2 * static_cast<size_t>(last) + 1];
  for (int32_t k = 0; k < LinePointCount; ++k)
    if (LinePoints[2 * static_cast<size_t>(k)] == last) LinePoints[2 * static_cast<size_t>(k)] = static_cast<uint16_t>(b);
  --LineCount;
  for (int32_t k = 0; k < LinePointCount; ++k) {
    // Both lines carried the shared point, so one of the two entries is dropped, with the last
    // entry filling the gap. Stopping after the first keeps the point on the merged line.
    if (LinePoints[2 * static_cast<size_t>(k)] == a && LinePoints[2 * static_cast<size_t>(k) + 1] == sc.shared) {
      const int32_t lastEntry = LinePointCount - 1;
      LinePoints[2 * static_cast<size_t>(k)] = LinePoints[2 * static_cast<size_t>(lastEntry)];
      LinePoints[2 * static_cast<size_t>(k) + 1] = LinePoints[2 * static_cast<size_t>(lastEntry) + 1];
      --LinePointCount;
      break;
    }
  }
}

void TCenterLineEngine::MergeLines() {
  Lines.assign(TreeEdges.begin(), TreeEdges.begin() + 2 * static_cast<std::ptrdiff_t>(EdgeCount));
  LineCount = static_cast<uint16_t>(EdgeCount);
  // Each edge starts out as a line of its own that carries its two ends, as pairs of line number
  // and point number. Merging only reduces the two counts, and the arrays are cut to size at the
  // end.
  LinePoints.clear();
  for (int32_t e = 0; e < EdgeCount; ++e) {
    LinePoints.push_back(static_cast<uint16_t>(e));
    LinePoints.push_back(TreeEdges[2 * static_cast<size_t>(e)]);
    LinePoints.push_back(static_cast<uint16_t>(e));
    LinePoints.push_back(TreeEdges[2 * static_cast<size_t>(e) + 1]);
  }
  LinePointCount = static_cast<uint16_t>(2 * EdgeCount);
  if (FMethod == TCenterLineMethod::Plain)
    MergeLinesPlain();
  else
    MergeLinesFast();
  Lines.resize(2 * static_cast<size_t>(LineCount));
  LinePoints.resize(2 * static_cast<size_t>(LinePointCount));
}

void TCenterLineEngine::MergeLinesPlain() {
  for (int32_t pass = 1;; ++pass) {
    EngineLog("lines iterations  " + std::to_string(pass));
    const std::vector<int32_t> ends = LineEndCounts(Lines, LineCount, PointCount);
    // Two lines merge through a point that no third line ends at and that
    // is no junction of merged junctions: a junction's branches stay apart.
    auto through = [&](int32_t p) { return PointCode(p) != 4 && ends[static_cast<size_t>(p)] == 2; };
    bool have = false;
    int32_t ba = 0, bb = 0, bcase = 0;
    double bmean = 0, bmax = 0;
    for (int32_t a = 0; a < LineCount && !(have && bmean == 0); ++a)
      for (int32_t b = a + 1; b < LineCount; ++b) {
        const int32_t sc =
            FindShareCase(Lines[2 * static_cast<size_t>(a)], Lines[2 * static_cast<size_t>(a) + 1],
                          Lines[2 * static_cast<size_t>(b)], Lines[2 * static_cast<size_t>(b) + 1], through);
        if (sc == 0) continue;
        double mean, mx;
        LinePairFit(a, b, sc, nullptr, nullptr, mean, mx);
        // A pair replaces the best one only if both its mean and its largest distance are smaller.
        // The outcome therefore depends on the order in which pairs are visited. A mean of 0
        // cannot be beaten, which is why the search stops there.
        if (!have || (mean < bmean && mx < bmax)) {
          have = true;
          ba = a;
          bb = b;
          bcase = sc;
          bmean = mean;
          bmax = mx;
          if (bmean == 0) break;
        }
      }
    // Only the pair kept by the search is tested against the limits, and if it fails, merging is
    // over. Otherwise one pair is merged and everything is counted again, as line numbers and ends
    // have changed.
    if (!(have && bmean < LineFitMeanLimit && bmax < LineFitMaxLimit)) return;
    MergeLinePair(ba, bb, bcase);
  }
}

// The same passes; the pairs that share an end are found through the lines
// at each point, and each line's carried points through a list per line.
void TCenterLineEngine::MergeLinesFast() {
  std::vector<std::vector<int32_t>> linesAt(static_cast<size_t>(PointCount));
  std::vector<std::vector<int32_t>> entries;
  std::vector<int32_t> partners;
  for (int32_t pass = 1;; ++pass) {
    EngineLog("lines iterations  " + std::to_string(pass));
    for (auto& l : linesAt) l.clear();
    for (int32_t l = 0; l < LineCount; ++l) {
      linesAt[Lines[2 * static_cast<size_t>(l)]].push_back(l);
      // A line closed on itself is listed once at its point.
      if (Lines[2 * static_cast<size_t>(l) + 1] != Lines[2 * static_cast<size_t>(l)])
        linesAt[Lines[2 * static_cast<size_t>(l) + 1]].push_back(l);
    }
    const std::vector<int32_t> ends = LineEndCounts(Lines, LineCount, PointCount);
    auto through = [&](int32_t p) { return PointCode(p) != 4 && ends[static_cast<size_t>(p)] == 2; };
    // Rebuilt in every pass, since MergeLinePair renumbers lines and moves entries. Filling the
    // lists by rising k gives the order that LinePairFit needs for merging them.
    entries.assign(LineCount, {});
    for (int32_t k = 0; k < LinePointCount; ++k) {
      const int32_t line = LinePoints[2 * static_cast<size_t>(k)];
      if (line < LineCount) entries[static_cast<size_t>(line)].push_back(k);
    }

    bool have = false;
    int32_t ba = 0, bb = 0, bcase = 0;
    double bmean = 0, bmax = 0;
    for (int32_t a = 0; a < LineCount && !(have && bmean == 0); ++a) {
      partners.clear();
      for (int32_t end = 0; end < 2; ++end)
        for (int32_t b : linesAt[Lines[2 * static_cast<size_t>(a) + static_cast<size_t>(end)]])
          if (b > a) partners.push_back(b);
      // A line that shares both ends turns up twice, hence the removal of doubles. Sorting
      // restores the rising order of b in the plain loop, without which another pair could win.
      // Lines left out share no end with a, and the plain loop skips those as well.
      std::sort(partners.begin(), partners.end());
      partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
      for (int32_t b : partners) {
        const int32_t sc =
            FindShareCase(Lines[2 * static_cast<size_t>(a)], Lines[2 * static_cast<size_t>(a) + 1],
                          Lines[2 * static_cast<size_t>(b)], Lines[2 * static_cast<size_t>(b) + 1], through);
        if (sc == 0) continue;
        double mean, mx;
        LinePairFit(a, b, sc, &entries[static_cast<size_t>(a)], &entries[static_cast<size_t>(b)], mean, mx);
        if (!have || (mean < bmean && mx < bmax)) {
          have = true;
          ba = a;
          bb = b;
          bcase = sc;
          bmean = mean;
          bmax = mx;
          if (bmean == 0) break;
        }
      }
    }
    if (!(have && bmean < LineFitMeanLimit && bmax < LineFitMaxLimit)) return;
    MergeLinePair(ba, bb, bcase);
  }
}

}  // namespace zelk
