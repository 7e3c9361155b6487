/*
 * Measures center lines against a computed reference. ReferenceSkeleton fills a region's rings on
 * a fine raster, thins the fill with ZhangSuenThin, gives each set cell its distance to the
 * outline and prunes short branches round by round. MeasureLines then compares lines with those
 * points in both directions. Both look up nearest distances through SegmentIndex, a bucket grid
 * that also takes points as segments of zero length. ChainCells turns a thinned raster into cell
 * chains and expects lines one cell wide, so thinning comes before it.
 */
#include "bench/CenterLineReference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <utility>

namespace zelk::bench {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The eight neighbours in turn round a cell: N, NE, E, SE, S, SW, W, NW
// (N is the next row up).
constexpr int32_t kDr[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// Even k are the side neighbours and odd k the corner ones. The order of steps in ChainCells, the
// sqrt(2) step in the spur length and the bits of the thinning masks all rely on this.
constexpr int32_t kDc[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// Projects p onto the line through a and b and clamps the foot to the segment. With a equal to b,
// t is 0 and the result is the distance to that point, which is how MeasureLines indexes single
// points.
double SegmentDistance(Pt p, Pt a, Pt b, Pt* nearest) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const Pt q{a.x + t * dx, a.y + t * dy};
  if (nearest) *nearest = q;
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Segments in square buckets, for the nearest segment to a point.
class SegmentIndex {
 public:
  // Each segment is entered in every bucket its bounding box touches, so one lying across buckets
  // is found from any of them. The bucket size must be above zero.
  SegmentIndex(std::vector<std::pair<Pt, Pt>> segments, double bucket)
      : segments_(std::move(segments)), bucket_(bucket) {
    if (segments_.empty()) return;
    double maxX = -kInf, maxY = -kInf;
    minX_ = minY_ = kInf;
    for (const auto& [a, b] : segments_) {
      minX_ = std::min({minX_, a.x, b.x});
      minY_ = std::min({minY_, a.y, b.y});
      maxX = std::max({maxX, a.x, b.x});
      maxY = std::max({maxY, a.y, b.y});
    }
    // The extra one leaves at least one bucket when all the segments lie at one x; the same holds
    // for y below.
    nx_ = static_cast<int32_t>((maxX - minX_) / bucket_) + 1;
    ny_ = static_cast<int32_t>((maxY - minY_) / bucket_) + 1;
    buckets_.resize(static_cast<size_t>(nx_) * ny_);
    for (size_t i = 0; i < segments_.size(); ++i) {
      const auto& [a, b] = segments_[i];
      const int32_t x0 = Bx(std::min(a.x, b.x)), x1 = Bx(std::max(a.x, b.x));
      const int32_t y0 = By(std::min(a.y, b.y)), y1 = By(std::max(a.y, b.y));
      for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
          buckets_[static_cast<size_t>(y) * nx_ + x].push_back(static_cast<int32_t>(i));
    }
  }

  // Distance from p to the nearest segment (and the point on it); infinite
  // without segments.
  double Nearest(Pt p, Pt* at = nullptr) const {
    if (segments_.empty()) return kInf;
    // Not clamped, unlike Bx and By: a point outside the grid gets an index outside it, and the
    // ring distances in the search stay true.
    const int32_t qx = static_cast<int32_t>(std::floor((p.x - minX_) / bucket_));
    const int32_t qy = static_cast<int32_t>(std::floor((p.y - minY_) / bucket_));
    // The last ring that can still reach a bucket. With nx_ 4 and qx -2 the far column 3 is 5
    // rings away, so the search must be allowed to go to 5.
    const int32_t far = std::max({std::abs(qx), std::abs(qx - nx_ + 1), std::abs(qy), std::abs(qy - ny_ + 1)});
    double best = kInf;
    // Rings round a point near or beyond the edge run off the grid; such buckets are skipped. A
    // segment entered in several buckets may be measured more than once, which does not change the
    // minimum.
    auto visit = [&](int32_t x, int32_t y) {
      if (x < 0 || y < 0 || x >= nx_ || y >= ny_) return;
      for (int32_t i : buckets_[static_cast<size_t>(y) * nx_ + x]) {
        Pt q;
        const double d =
            SegmentDistance(p, segments_[static_cast<size_t>(i)].first, segments_[static_cast<size_t>(i)].second, &q);
        if (d < best) {
          best = d;
          if (at) *at = q;
        }
      }
    };
    for (int32_t r = 0; r <= far; ++r) {
      if (r == 0) {
        visit(qx, qy);
      } else {
        for (int32_t x = qx - r; x <= qx + r; ++x) {
          visit(x, qy - r);
          visit(x, qy + r);
        }
        // The corners of the ring were visited with its top and bottom rows, so the side columns
        // leave them out.
        for (int32_t y = qy - r + 1; y <= qy + r - 1; ++y) {
          visit(qx - r, y);
          visit(qx + r, y);
        }
      }
      // Every bucket further out lies at least r buckets away.
      if (best <= r * bucket_) break;
    }
    return best;
  }

 private:
  int32_t Bx(double x) const { return std::clamp(static_cast<int32_t>((x - minX_) / bucket_), 0, nx_ - 1); }
  int32_t By(double y) const { return std::clamp(static_cast<int32_t>((y - minY_) / bucket_), 0, ny_ - 1); }

  std::vector<std::pair<Pt, Pt>> segments_;
  double bucket_;
  double minX_ = 0, minY_ = 0;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<std::vector<int32_t>> buckets_;
};

// The modulo joins the last point of a ring to its first, so rings need not repeat their starting
// point. One that does adds an edge of zero length, which neither the fill nor the distances
// notice.
std::vector<std::pair<Pt, Pt>> RingEdges(const std::vector<Polyline>& rings) {
  std::vector<std::pair<Pt, Pt>> edges;
  for (const Polyline& ring : rings)
    for (size_t i = 0; i < ring.size(); ++i) edges.emplace_back(ring[i], ring[(i + 1) % ring.size()]);
  return edges;
}

int32_t NeighbourCount(const Grid& g, int32_t r, int32_t c) {
  int32_t n = 0;
  for (int32_t k = 0; k < 8; ++k) n += g.at(r + kDr[k], c + kDc[k]) != 0;
  return n;
}

// Changes from an empty to a set cell once round the cell.
int32_t Crossings(const Grid& g, int32_t r, int32_t c) {
  int32_t n = 0;
  for (int32_t k = 0; k < 8; ++k)
    if (g.at(r + kDr[k], c + kDc[k]) == 0 && g.at(r + kDr[(k + 1) % 8], c + kDc[(k + 1) % 8]) != 0) ++n;
  return n;
}

}  // namespace

void ZhangSuenThin(Grid& g) {
  // On a copy with a free border of one cell, so that every cell has its
  // eight neighbours; each cell's neighbours as a mask (bit k: direction
  // k), and its neighbour count and crossings from tables.
  const int32_t W = g.width + 2, H = g.height + 2;
  std::vector<uint8_t> cells(static_cast<size_t>(W) * H, 0);
  for (int32_t r = 0; r < g.height; ++r)
    std::copy_n(g.cells.begin() + static_cast<std::ptrdiff_t>(r) * g.width, g.width,
                cells.begin() + static_cast<std::ptrdiff_t>(r + 1) * W + 1);
  std::ptrdiff_t offset[8];
  for (int32_t k = 0; k < 8; ++k) offset[k] = static_cast<std::ptrdiff_t>(kDr[k]) * W + kDc[k];
  // Example: with N, NE and E set the mask is 7, the count 3 and the crossings 1, as the only
  // change from empty to set is from NW to N.
  uint8_t count[256], crossings[256];
  for (int32_t m = 0; m < 256; ++m) {
    count[m] = static_cast<uint8_t>(__builtin_popcount(static_cast<unsigned>(m)));
    int32_t a = 0;
    for (int32_t k = 0; k < 8; ++k) a += !(m >> k & 1) && (m >> ((k + 1) % 8) & 1);
    crossings[m] = static_cast<uint8_t>(a);
  }
  auto mask = [&](size_t i) {
    unsigned m = 0;
    for (int32_t k = 0; k < 8; ++k)
      m |= static_cast<unsigned>(cells[static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + offset[k])] != 0) << k;
    return m;
  };

  // Only cells on the border of the set area can go; the list holds them.
  std::vector<uint8_t> listed(cells.size(), 0);
  std::vector<size_t> border;
  auto consider = [&](size_t i) {
    // The test for an empty cell must come first: cells of the free border are empty, and mask
    // would read outside the array for them. A mask of 0xFF is an inner cell, which cannot go
    // until a neighbour does.
    if (cells[i] == 0 || listed[i] || mask(i) == 0xFF) return;
    listed[i] = 1;
    border.push_back(i);
  };
  for (size_t i = 0; i < cells.size(); ++i) consider(i);

  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t pass = 0; pass < 2; ++pass) {
      // Cells to remove are gathered first and cleared together, so that every decision of a pass
      // sees the same raster. Clearing at once would make the result depend on the order of the
      // list.
      std::vector<size_t> gone;
      for (size_t i : border) {
        if (cells[i] == 0) continue;
        const unsigned m = mask(i);
        // Fewer than two neighbours is a line end or a lone cell, which must stay or lines would
        // shrink away. Crossings other than 1 mean that removing the cell could split what it
        // joins.
        if (count[m] < 2 || count[m] > 6 || crossings[m] != 1) continue;
        const unsigned n = m & 1, e = m >> 2 & 1, s = m >> 4 & 1, w = m >> 6 & 1;
        // The first pass takes cells free on the E or S side, or on both N and W; the second takes
        // those free on N or W, or on both E and S. With E, S and W set and N empty, a cell stays
        // in the first pass and goes in the second. Alternating wears the shape down from opposite
        // sides, so the line stays near the middle.
        const bool go = pass == 0 ? (n * e * s == 0 && e * s * w == 0) : (n * e * w == 0 && n * s * w == 0);
        if (go) gone.push_back(i);
      }
      if (gone.empty()) continue;
      changed = true;
      for (size_t i : gone) cells[i] = 0;
      // The border is what stays of it and the set neighbours of the cells
      // that went.
      std::vector<size_t> old;
      old.swap(border);
      // The marks are cleared before the list is rebuilt, so that a mark again means exactly "in
      // border" and no cell enters twice.
      for (size_t i : old) listed[i] = 0;
      for (size_t i : old)
        if (cells[i]) {
          listed[i] = 1;
          border.push_back(i);
        }
      for (size_t i : gone)
        for (int32_t k = 0; k < 8; ++k) consider(static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + offset[k]));
    }
  }
  for (int32_t r = 0; r < g.height; ++r)
    std::copy_n(cells.begin() + static_cast<std::ptrdiff_t>(r + 1) * W + 1, g.width,
                g.cells.begin() + static_cast<std::ptrdiff_t>(r) * g.width);
}

std::vector<std::vector<std::pair<int32_t, int32_t>>> ChainCells(const Grid& g) {
  std::vector<uint8_t> visited(g.cells.size(), 0);
  auto idx = [&](int32_t r, int32_t c) { return static_cast<size_t>(r) * g.width + c; };
  std::vector<std::vector<std::pair<int32_t, int32_t>>> chains;
  // Walks from the given cell, marking cells as it goes, until no unvisited neighbour is left. A
  // cell without neighbours gives a chain of one cell.
  auto chain = [&](int32_t r, int32_t c) {
    std::vector<std::pair<int32_t, int32_t>> cells{{r, c}};
    visited[idx(r, c)] = 1;
    for (;;) {
      int32_t next = -1;
      for (int32_t k : {0, 2, 4, 6, 1, 3, 5, 7}) {
        const int32_t rr = r + kDr[k], cc = c + kDc[k];
        if (g.at(rr, cc) && !visited[idx(rr, cc)]) {
          next = k;
          break;
        }
      }
      if (next < 0) {
        // Joined to a visited neighbour other than the cell before.
        for (int32_t k = 0; k < 8; ++k) {
          const int32_t rr = r + kDr[k], cc = c + kDc[k];
          // The added cell gives the chain a common node with the line it meets, and closes a loop
          // at its start. The cell before is left out, or a free end would turn back on itself.
          if (g.at(rr, cc) && (cells.size() < 2 || cells[cells.size() - 2] != std::pair{rr, cc})) {
            cells.emplace_back(rr, cc);
            break;
          }
        }
        break;
      }
      r += kDr[next];
      c += kDc[next];
      visited[idx(r, c)] = 1;
      cells.emplace_back(r, c);
    }
    chains.push_back(std::move(cells));
  };
  // Free ends go first so that open lines are followed from end to end. The second scan picks up
  // closed loops, lone cells and branches left between junctions, starting at the first cell it
  // meets.
  for (int32_t r = 0; r < g.height; ++r)
    for (int32_t c = 0; c < g.width; ++c)
      if (g.at(r, c) && !visited[idx(r, c)] && NeighbourCount(g, r, c) == 1) chain(r, c);
  for (int32_t r = 0; r < g.height; ++r)
    for (int32_t c = 0; c < g.width; ++c)
      if (g.at(r, c) && !visited[idx(r, c)]) chain(r, c);
  return chains;
}

// Counts the edges that a ray from p towards larger x crosses, over all rings together, so a hole
// turns the result back to outside. Comparing with > at both ends counts a shared corner once and
// leaves out level edges, which would divide by zero.
bool InsideRings(const std::vector<Polyline>& rings, Pt p) {
  bool inside = false;
  for (const Polyline& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const Pt a = ring[i], b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  return inside;
}

std::vector<ReferencePoint> ReferenceSkeleton(const Region& region, int32_t factor) {
  // The engine's 300 x 300 raster, each cell split factor x factor times.
  const double f = region.cell / factor;
  // The region's origin is the corner of cell (5, 5), so the raster itself begins five engine
  // cells further left and down.
  const double x0 = region.originX - 5 * region.cell, y0 = region.originY - 5 * region.cell;
  Grid g;
  g.width = g.height = 300 * factor;
  g.cells.assign(static_cast<size_t>(g.width) * g.height, 0);
  const std::vector<std::pair<Pt, Pt>> edges = RingEdges(region.rings);
  std::vector<double> xs;
  for (int32_t r = 0; r < g.height; ++r) {
    const double y = y0 + (r + 0.5) * f;
    xs.clear();
    for (const auto& [a, b] : edges)
      if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // The first column whose centre is at or past the crossing. Crossings at 2.3 and 5.6 cells
      // give from 2 and to 6, so columns 2 to 5 are set, with centres 2.5 to 5.5.
      const int32_t from = std::max(0, static_cast<int32_t>(std::ceil((xs[i] - x0) / f - 0.5)));
      const int32_t to = std::min(g.width, static_cast<int32_t>(std::ceil((xs[i + 1] - x0) / f - 0.5)));
      for (int32_t c = from; c < to; ++c) g.cells[static_cast<size_t>(r) * g.width + c] = 1;
    }
  }
  ZhangSuenThin(g);

  const SegmentIndex outline(edges, region.cell);
  auto centre = [&](int32_t r, int32_t c) { return Pt{x0 + (c + 0.5) * f, y0 + (r + 0.5) * f}; };
  // Measured to the rings themselves, not to the raster. Pruning only clears cells, so the values
  // stay valid through all rounds.
  std::vector<double> distance(g.cells.size(), 0);
  for (size_t i = 0; i < g.cells.size(); ++i)
    if (g.cells[i])
      distance[i] = outline.Nearest(centre(static_cast<int32_t>(i / g.width), static_cast<int32_t>(i % g.width)));

  // Spur pruning. Junction cells cross over to set cells three times or
  // more; the rest falls into branches between them.
  const int32_t W = g.width;
  // Junctions and branches are found anew each round, because a pruned spur can turn a junction
  // into plain line and join two branches into one.
  for (int32_t round = 0; round < 12; ++round) {
    std::vector<size_t> set;
    for (size_t i = 0; i < g.cells.size(); ++i)
      if (g.cells[i]) set.push_back(i);
    std::vector<int32_t> label(g.cells.size(), -1);  // branch or junction cluster
    std::vector<uint8_t> junction(g.cells.size(), 0);
    for (size_t i : set) junction[i] = Crossings(g, static_cast<int32_t>(i / W), static_cast<int32_t>(i % W)) >= 3;
    int32_t labels = 0;
    for (size_t s : set) {
      if (label[s] >= 0) continue;
      const int32_t id = labels++;
      std::vector<size_t> stack{s};
      label[s] = id;
      while (!stack.empty()) {
        const size_t i = stack.back();
        stack.pop_back();
        const int32_t r = static_cast<int32_t>(i / W), c = static_cast<int32_t>(i % W);
        for (int32_t k = 0; k < 8; ++k) {
          const int32_t rr = r + kDr[k], cc = c + kDc[k];
          if (!g.at(rr, cc)) continue;
          const size_t j = static_cast<size_t>(rr) * W + cc;
          // The fill spreads only among cells of the same kind, so branches and junction clusters
          // share one numbering, and parts and atCluster can both be indexed by it.
          if (label[j] < 0 && junction[j] == junction[s]) {
            label[j] = id;
            stack.push_back(j);
          }
        }
      }
    }
    // Per branch: its cells, free ends, the clusters it touches.
    struct Branch {
      std::vector<size_t> cells;
      std::vector<size_t> ends;
      std::vector<int32_t> clusters;
      double rootDistance = 0;
      double length = 0;
      bool junction = false;
    };
    std::vector<Branch> parts(static_cast<size_t>(labels));
    for (size_t i : set) {
      Branch& b = parts[static_cast<size_t>(label[i])];
      b.cells.push_back(i);
      b.junction = junction[i];
      const int32_t r = static_cast<int32_t>(i / W), c = static_cast<int32_t>(i % W);
      if (!junction[i] && Crossings(g, r, c) <= 1) b.ends.push_back(i);
      for (int32_t k = 0; k < 8; ++k) {
        const int32_t rr = r + kDr[k], cc = c + kDc[k];
        if (!g.at(rr, cc)) continue;
        const size_t j = static_cast<size_t>(rr) * W + cc;
        if (junction[j] != junction[i] && !junction[i]) {
          if (std::find(b.clusters.begin(), b.clusters.end(), label[j]) == b.clusters.end())
            b.clusters.push_back(label[j]);
          // The largest outline distance among the junction cells touched, roughly the radius of
          // the shape where the branch starts.
          b.rootDistance = std::max(b.rootDistance, distance[j]);
        }
      }
    }
    // A spur: a branch from a free end to one cluster; its length along its
    // cells from the free end.
    std::vector<std::vector<int32_t>> atCluster(static_cast<size_t>(labels));
    for (size_t id = 0; id < parts.size(); ++id) {
      Branch& b = parts[id];
      if (b.junction) continue;
      for (int32_t cl : b.clusters) atCluster[static_cast<size_t>(cl)].push_back(static_cast<int32_t>(id));
      // A branch between two clusters is a link, and one without a free end may be a loop; neither
      // can be a spur, so their length stays 0 unused.
      if (b.clusters.size() != 1 || b.ends.empty()) continue;
      std::vector<double> dist(b.cells.size(), kInf);
      // Sorted so that pos can find a cell's place by binary search, which keeps dist as small as
      // the branch instead of the whole raster.
      std::vector<size_t> order = b.cells;
      std::sort(order.begin(), order.end());
      auto pos = [&](size_t cell) {
        return static_cast<size_t>(std::lower_bound(order.begin(), order.end(), cell) - order.begin());
      };
      using Item = std::pair<double, size_t>;
      std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
      dist[pos(b.ends[0])] = 0;
      queue.push({0, b.ends[0]});
      double longest = 0;
      while (!queue.empty()) {
        const auto [d, i] = queue.top();
        queue.pop();
        // An entry left over from before a shorter way to the cell was found.
        if (d > dist[pos(i)]) continue;
        longest = std::max(longest, d);
        const int32_t r = static_cast<int32_t>(i / W), c = static_cast<int32_t>(i % W);
        for (int32_t k = 0; k < 8; ++k) {
          const int32_t rr = r + kDr[k], cc = c + kDc[k];
          if (!g.at(rr, cc)) continue;
          const size_t j = static_cast<size_t>(rr) * W + cc;
          if (label[j] != static_cast<int32_t>(id)) continue;
          const double nd = d + (k % 2 ? std::sqrt(2.0) : 1.0);
          if (nd < dist[pos(j)]) {
            dist[pos(j)] = nd;
            queue.push({nd, j});
          }
        }
      }
      // The extra one counts cells instead of steps: five cells in a row are 4 steps and, with f
      // 0.1 mm, 0.5 mm long. At a root distance of 0.3 mm that is under 0.6 mm, so the branch is a
      // spur.
      b.length = (longest + 1) * f;
    }
    bool pruned = false;
    for (size_t cl = 0; cl < atCluster.size(); ++cl) {
      const std::vector<int32_t>& around = atCluster[cl];
      if (around.empty()) continue;
      std::vector<int32_t> spurs;
      for (int32_t id : around) {
        const Branch& b = parts[static_cast<size_t>(id)];
        if (b.clusters.size() == 1 && !b.ends.empty() && b.length < 2 * b.rootDistance) spurs.push_back(id);
      }
      if (spurs.empty()) continue;
      // Without this a compact shape whose branches are all short would lose every one of them. Of
      // lengths 3, 5 and 4 the branch of 5 stays.
      if (spurs.size() == around.size()) {
        // Only spurs: the longest stays.
        spurs.erase(std::max_element(spurs.begin(), spurs.end(), [&](int32_t a, int32_t b) {
          return parts[static_cast<size_t>(a)].length < parts[static_cast<size_t>(b)].length;
        }));
      }
      for (int32_t id : spurs) {
        // Only the branch's own cells go; the junction cluster stays and is judged again in the
        // next round. A spur touches one cluster, so it is cleared only once.
        for (size_t i : parts[static_cast<size_t>(id)].cells) g.cells[i] = 0;
        pruned = true;
      }
    }
    if (!pruned) break;
  }

  std::vector<ReferencePoint> out;
  for (size_t i = 0; i < g.cells.size(); ++i)
    if (g.cells[i])
      out.push_back({centre(static_cast<int32_t>(i / W), static_cast<int32_t>(i % W)), distance[i], region.cell});
  return out;
}

LineMetrics MeasureLines(const std::vector<Polyline>& lines, const std::vector<ReferencePoint>& reference,
                         const std::vector<Region>& regions, double bucket) {
  LineMetrics m;
  // The lines in steps of at most a quarter of a bucket.
  std::vector<std::pair<Pt, Pt>> pieces;
  for (const Polyline& line : lines) {
    if (line.size() == 1) pieces.emplace_back(line[0], line[0]);
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const Pt a = line[i], b = line[i + 1];
      // At least one piece even for a segment of zero length. With a bucket of 1 mm, a segment of
      // 1 mm becomes 4 pieces.
      const int32_t n = std::max(1, static_cast<int32_t>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / (bucket / 4))));
      for (int32_t k = 0; k < n; ++k)
        pieces.emplace_back(Pt{a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n},
                            Pt{a.x + (b.x - a.x) * (k + 1) / n, a.y + (b.y - a.y) * (k + 1) / n});
    }
  }
  // NaN marks that there was nothing to compare, which a distance of 0 could not; coverage,
  // outside and length stay 0.
  if (pieces.empty() || reference.empty()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    m.mean = m.max = m.hausdorff = m.offsetX = m.offsetY = nan;
    return m;
  }
  std::vector<std::pair<Pt, Pt>> points;
  points.reserve(reference.size());
  for (const ReferencePoint& r : reference) points.emplace_back(r.p, r.p);
  const SegmentIndex ref(std::move(points), bucket);
  // Gets a copy of the pieces, as the loop below still walks them.
  const SegmentIndex line(pieces, bucket);

  double weighted = 0, sx = 0, sy = 0;
  for (const auto& [a, b] : pieces) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    Pt q;
    const double d = ref.Nearest(mid, &q);
    // The ends are measured as well as the middle, so that the tip of a line counts towards the
    // largest distance; the mean uses the middle only.
    m.max = std::max({m.max, d, ref.Nearest(a), ref.Nearest(b)});
    weighted += d * len;
    sx += (mid.x - q.x) * len;
    sy += (mid.y - q.y) * len;
    m.length += len;
    bool inside = false;
    for (const Region& r : regions) inside = inside || InsideRings(r.rings, mid);
    // A piece counts as outside with its whole length, judged by its middle alone, so the figure
    // is exact to about a piece.
    if (!inside) m.outside += len;
  }
  if (m.length > 0) {
    m.mean = weighted / m.length;
    m.offsetX = sx / m.length;
    m.offsetY = sy / m.length;
  } else {
    // Lines of single points: plain averages.
    m.mean = m.offsetX = m.offsetY = 0;
    // All pieces have zero length here, so weighting by length would divide by zero; each point
    // counts the same instead.
    for (const auto& piece : pieces) {
      Pt q;
      m.mean += ref.Nearest(piece.first, &q) / static_cast<double>(pieces.size());
      m.offsetX += (piece.first.x - q.x) / static_cast<double>(pieces.size());
      m.offsetY += (piece.first.y - q.y) / static_cast<double>(pieces.size());
    }
  }
  // The way back, from the reference to the lines, shows parts of the skeleton that no line
  // follows; the distances above cannot, as they start from the lines.
  double back = 0;
  size_t covered = 0, covered2 = 0;
  for (const ReferencePoint& r : reference) {
    const double d = line.Nearest(r.p);
    back = std::max(back, d);
    // Each point is judged by its own region's cell: at 1.0 mm with a cell of 0.7 mm it counts
    // only within two cells, 1.4 mm.
    if (d <= r.cell) ++covered;
    if (d <= 2 * r.cell) ++covered2;
  }
  m.coverage = static_cast<double>(covered) / static_cast<double>(reference.size());
  m.coverage2 = static_cast<double>(covered2) / static_cast<double>(reference.size());
  m.hausdorff = std::max(m.max, back);
  return m;
}

}  // namespace zelk::bench
