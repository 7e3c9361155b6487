// Rasterising shapes: the marking of a placed shape on its sheet, and the
// cells every candidate angle of a shape tests while it is placed.

#include "plugin/nesting/Nesting2014Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <unordered_set>

#include "platform/base/NumberFormat.h"
#include "plugin/core/GeometryRoutines.h"

namespace zelk {

namespace {

// The cell that holds a coordinate (half a cell below up to half above).
int32_t CellOf(double v) { return static_cast<int32_t>(std::clamp(std::floor(v + 0.5), -2e9, 2e9)); }

// Steps along the straight line between two local cells: in y (x rounded)
// or in x (y rounded), calling visit(x, y) for every cell.
template <class Visit>
void WalkInY(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  const double w = static_cast<double>(y2 - y1) / (x2 - x1);
  const double b = y1 - x1 * w;
  for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) visit(Round32((y - b) / w), y);
}

template <class Visit>
void WalkInX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  const double w = static_cast<double>(y2 - y1) / (x2 - x1);
  const double b = y1 - x1 * w;
  for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) visit(x, Round32(x * w + b));
}

// The part of the segment a-b whose x lies in [x0, x1]: its lowest and
// highest y. False when there is none.
bool SegmentYRange(const TNodeSimple& a, const TNodeSimple& b, double x0, double x1, double& ylo, double& yhi) {
  if (std::max(a.X, b.X) < x0 || std::min(a.X, b.X) > x1) return false;
  double t0 = 0, t1 = 1;
  const double dx = b.X - a.X;
  if (dx != 0) {
    double ta = (x0 - a.X) / dx, tb = (x1 - a.X) / dx;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  const double y0 = a.Y + (b.Y - a.Y) * t0, y1 = a.Y + (b.Y - a.Y) * t1;
  ylo = std::min(y0, y1);
  yhi = std::max(y0, y1);
  return true;
}

// Calls visit(x, y0, y1) for the column x of cells y0 .. y1 of every column
// that holds a point of the segment a-b (the cells of a column's slab,
// borders included).
template <class Visit>
void SegmentCells(const TNodeSimple& a, const TNodeSimple& b, Visit visit) {
  const int32_t c0 = CellOf(std::min(a.X, b.X)), c1 = CellOf(std::max(a.X, b.X));
  for (int32_t c = c0; c <= c1; ++c) {
    double ylo = 0, yhi = 0;
    if (!SegmentYRange(a, b, c - 0.5, c + 0.5, ylo, yhi)) continue;
    visit(c, CellOf(ylo), CellOf(yhi));
  }
}

double PointSegmentDistanceSquared(double px, double py, const TNodeSimple& a, const TNodeSimple& b) {
  const double ux = b.X - a.X, uy = b.Y - a.Y, len2 = ux * ux + uy * uy;
  double t = len2 > 0 ? ((px - a.X) * ux + (py - a.Y) * uy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - a.X - t * ux, dy = py - a.Y - t * uy;
  return dx * dx + dy * dy;
}

// The square of the distance of the closed square of side 1 about (cx,
// cy) from the segment a-b (0 when they meet).
double CellDistanceSquared(double cx, double cy, const TNodeSimple& a, const TNodeSimple& b) {
  const double x0 = cx - 0.5, x1 = cx + 0.5, y0 = cy - 0.5, y1 = cy + 0.5;
  // Where the segment meets the square: clipped to its slab in x, the
  // part left must reach into its rows.
  double ylo = 0, yhi = 0;
  if (SegmentYRange(a, b, x0, x1, ylo, yhi) && yhi >= y0 && ylo <= y1) return 0;
  auto fromSquare = [&](const TNodeSimple& p) {
    const double dx = std::max({x0 - p.X, 0.0, p.X - x1}), dy = std::max({y0 - p.Y, 0.0, p.Y - y1});
    return dx * dx + dy * dy;
  };
  double d = std::min(fromSquare(a), fromSquare(b));
  for (const double x : {x0, x1}) {
    for (const double y : {y0, y1}) d = std::min(d, PointSegmentDistanceSquared(x, y, a, b));
  }
  return d;
}

// Calls visit(x, y0, y1) for every column of cells whose squares come
// closer than reach to the segment a-b. The cells of one column that do
// form one run, as the distance changes convexly along the column.
template <class Visit>
void CellsNear(const TNodeSimple& a, const TNodeSimple& b, double reach, Visit visit) {
  const int32_t c0 = CellOf(std::min(a.X, b.X) - reach) - 1, c1 = CellOf(std::max(a.X, b.X) + reach) + 1;
  for (int32_t c = c0; c <= c1; ++c) {
    double ylo = 0, yhi = 0;
    if (!SegmentYRange(a, b, c - 0.5 - reach, c + 0.5 + reach, ylo, yhi)) continue;
    int32_t r0 = CellOf(ylo - reach) - 1, r1 = CellOf(yhi + reach) + 1;
    const double reach2 = reach * reach;
    while (r0 <= r1 && CellDistanceSquared(c, r0, a, b) >= reach2) ++r0;
    while (r1 >= r0 && CellDistanceSquared(c, r1, a, b) >= reach2) --r1;
    if (r0 <= r1) visit(c, r0, r1);
  }
}

// Every edge of the outline: successive nodes, and the closing edge of a
// closed sub-path. A sub-path of one node is an edge of no length.
template <class Visit>
void ForEachEdge(const TNestOutline& o, Visit visit) {
  for (size_t s = 0; s < o.Paths.size(); ++s) {
    const std::vector<TNodeSimple>& p = o.Paths[s];
    if (p.empty()) continue;
    if (p.size() == 1) visit(p[0], p[0]);
    for (size_t k = 0; k + 1 < p.size(); ++k) visit(p[k], p[k + 1]);
    if ((o.Attrs[s] & nestSbpClosed) && p.size() > 2) visit(p.back(), p.front());
  }
}

// Calls visit(y, x0, x1) for every row y whose cells x0 .. x1 have their
// middles inside the closed sub-paths (even-odd), rows from y0 to y1.
template <class Visit>
void InsideRows(const TNestOutline& o, int32_t y0, int32_t y1, Visit visit) {
  if (y1 < y0) return;
  std::vector<std::vector<double>> crossings(static_cast<size_t>(y1 - y0 + 1));
  for (size_t s = 0; s < o.Paths.size(); ++s) {
    const std::vector<TNodeSimple>& p = o.Paths[s];
    if ((o.Attrs[s] & nestSbpClosed) == 0 || p.size() < 3) continue;
    for (size_t k = 0; k < p.size(); ++k) {
      const TNodeSimple& a = p[k];
      const TNodeSimple& b = p[(k + 1) % p.size()];
      if (a.Y == b.Y) continue;
      const double lo = std::min(a.Y, b.Y), hi = std::max(a.Y, b.Y);
      // Rows whose middle lies in [lo, hi).
      for (int32_t y = std::max(y0, static_cast<int32_t>(std::ceil(lo))); y <= y1 && y < hi; ++y) {
        crossings[static_cast<size_t>(y - y0)].push_back(a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y));
      }
    }
  }
  for (int32_t y = y0; y <= y1; ++y) {
    std::vector<double>& xs = crossings[static_cast<size_t>(y - y0)];
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int32_t x0 = static_cast<int32_t>(std::ceil(xs[k])), x1 = static_cast<int32_t>(std::floor(xs[k + 1]));
      if (x0 <= x1) visit(y, x0, x1);
    }
  }
}

struct TOutlineBox {
  double L = 0, R = 0, B = 0, T = 0;
  bool Empty = true;
};

TOutlineBox BoxOf(const TNestOutline& o) {
  TOutlineBox b;
  for (const std::vector<TNodeSimple>& p : o.Paths) {
    for (const TNodeSimple& n : p) {
      if (b.Empty) {
        b = {n.X, n.X, n.Y, n.Y, false};
        continue;
      }
      b.L = std::min(b.L, n.X);
      b.R = std::max(b.R, n.X);
      b.B = std::min(b.B, n.Y);
      b.T = std::max(b.T, n.Y);
    }
  }
  return b;
}

void FillEnclosedRegions(TNestLocalGrid& g) {
  const int32_t W = g.W, H = g.H;
  std::vector<uint8_t> E(g.L.size(), 1);
  auto e = [&](int32_t x, int32_t y) -> uint8_t& { return E[static_cast<size_t>(x) * H + y]; };
  auto visit = [&](int32_t x, int32_t y) {
    if (!e(x, y) || g.At(x, y)) return;  // cleared with its row already, or on the shape
    const bool seed = x == 0 || y == 0 || x == W - 1 || y == H - 1 || !e(x - 1, y) || !e(x + 1, y) ||
                      !e(x, y - 1) || !e(x, y + 1);
    if (!seed) return;
    for (int32_t xx = x; xx >= 0 && !g.At(xx, y); --xx) e(xx, y) = 0;
    for (int32_t xx = x + 1; xx < W && !g.At(xx, y); ++xx) e(xx, y) = 0;
  };
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) visit(x, y);
  }
  for (int32_t y = H - 1; y >= 0; --y) {
    for (int32_t x = W - 1; x >= 0; --x) visit(x, y);
  }
  for (size_t k = 0; k < E.size(); ++k) {
    if (E[k]) g.L[k] = 1;
  }
}

}  // namespace

TNestOutline NestOutlineAt(const TNestOneRec& r, double angle) {
  TNestOutline o;
  o.Paths.resize(r.Sbp.size());
  for (size_t s = 0; s < r.Sbp.size(); ++s) {
    o.Attrs.push_back(r.Sbp[s].Attr);
    for (const TNestNode& n : r.Sbp[s].Node) {
      o.Paths[s].push_back({std::cos(angle + n.a) * n.q, std::sin(angle + n.a) * n.q});
    }
  }
  return o;
}

void NestRasterLocal(const TNestOutline& outline, const TNestRasterOptions& o, TNestLocalGrid& g) {
  const TOutlineBox box = BoxOf(outline);
  g = TNestLocalGrid{};
  if (box.Empty) return;
  const double reach = o.Outline ? o.Reach : 0;
  const int32_t left = CellOf(box.L - reach) - 2, right = CellOf(box.R + reach) + 2;
  const int32_t bottom = CellOf(box.B - reach) - 2, top = CellOf(box.T + reach) + 2;
  g.W = right - left + 1;
  g.H = top - bottom + 1;
  g.OffX = -left;
  g.OffY = -bottom;
  g.L.assign(static_cast<size_t>(g.W) * g.H, 0);
  auto set = [&](int32_t x, int32_t y, uint8_t v) {
    if (g.Inside(x, y)) g.At(x, y) = v;
  };
  auto column = [&](int32_t x, int32_t y0, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y) set(x + g.OffX, y + g.OffY, 1);
  };

  if (o.Fill) {
    InsideRows(outline, bottom, top, [&](int32_t y, int32_t x0, int32_t x1) {
      for (int32_t x = x0; x <= x1; ++x) set(x + g.OffX, y + g.OffY, 1);
    });
  }
  if (o.Outline && reach > 0) {
    ForEachEdge(outline, [&](const TNodeSimple& a, const TNodeSimple& b) { CellsNear(a, b, reach, column); });
  }
  if (o.HoleFill) FillEnclosedRegions(g);

  if (o.Bridges) {
    const uint8_t v = o.BridgeValue ? 1 : 0;
    auto mark = [&](int32_t x, int32_t y) {
      set(x, y, v);
      set(x - 1, y - 1, v);
      set(x + 1, y - 1, v);
      set(x - 1, y + 1, v);
      set(x + 1, y + 1, v);
    };
    const std::vector<std::vector<TNodeSimple>>& nodes = outline.Paths;
    for (size_t s = 0; s + 1 < nodes.size(); ++s) {
      if (nodes[s].empty() || nodes[s + 1].empty()) continue;
      const int32_t x1 = CellOf(nodes[s][0].X) + g.OffX, y1 = CellOf(nodes[s][0].Y) + g.OffY;
      const int32_t x2 = CellOf(nodes[s + 1][0].X) + g.OffX, y2 = CellOf(nodes[s + 1][0].Y) + g.OffY;
      if (x1 == x2) {
        for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) mark(x1, y);
      } else if (y1 == y2) {
        for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) mark(x, y1);
      } else {
        WalkInY(x1, y1, x2, y2, mark);
        WalkInX(x1, y1, x2, y2, mark);
      }
    }
  }
}

struct TNestMarkCache {
  std::once_flag Once;
  std::vector<TNestColumnRun> Runs;  // relative to the centre
};

// --- The cells a candidate tests ---

namespace {

constexpr int32_t kCellLimit = 16383;

// The candidate's tests at angle: the cells of its check points and nodes
// one by one, and every cell the shape covers as columns: those along its
// edges (each closed sub-path also joined to the end of the one before) and
// those whose middle lies inside. Returns the box of the covered cells
// (empty, with Usable false, beyond the packing's reach).
TNestRectInt BuildStencil(const TNestOneRec& r, double angle, TNestCandidate& c) {
  const TNestOutline outline = NestOutlineAt(r, angle);
  TNestRectInt box{2147483647, -2147483647, 2147483647, -2147483647};
  std::vector<TNestColumnRun> spans;
  auto edge = [&](const TNodeSimple& p, const TNodeSimple& q) {
    SegmentCells(p, q, [&](int32_t x, int32_t y0, int32_t y1) {
      spans.push_back({x, y0, y1});
      box = {std::min(box.Left, x), std::max(box.Right, x), std::min(box.Bottom, y0), std::max(box.Top, y1)};
    });
  };
  ForEachEdge(outline, edge);
  bool haveJoint = false;
  TNodeSimple joint;
  for (size_t s = 0; s < outline.Paths.size(); ++s) {
    const std::vector<TNodeSimple>& sub = outline.Paths[s];
    if (sub.empty()) continue;
    if (!haveJoint) {
      joint = sub[0];
      haveJoint = true;
    }
    if (outline.Attrs[s] & nestSbpClosed) {
      edge(sub.back(), joint);
      joint = sub.back();
    }
  }
  if (box.Left > box.Right || box.Left < -kCellLimit - 1 || box.Right > kCellLimit || box.Bottom < -kCellLimit - 1 ||
      box.Top > kCellLimit) {
    c.Usable = false;
    return box;
  }

  std::unordered_set<uint32_t> seen;
  auto cell = [&](const TNodeSimple& p) {
    const int32_t dx = std::clamp(CellOf(p.X), box.Left, box.Right), dy = std::clamp(CellOf(p.Y), box.Bottom, box.Top);
    const uint32_t packed = static_cast<uint32_t>(dx + 16384) | (static_cast<uint32_t>(dy + 16384) << 16);
    if (seen.insert(packed).second) c.Cells.push_back(packed);
  };
  if (r.CenterIsOnShape) cell({0, 0});
  for (int k = 4; k <= 7; ++k)
    cell({std::cos(angle + r.CPS[k].a) * r.CPS[k].q, std::sin(angle + r.CPS[k].a) * r.CPS[k].q});
  c.CheckEnd = static_cast<int32_t>(c.Cells.size());
  for (const std::vector<TNodeSimple>& sub : outline.Paths) {
    for (const TNodeSimple& n : sub) cell(n);
  }

  // The covered cells, column by column.
  const int32_t W = box.Right - box.Left + 1, H = box.Top - box.Bottom + 1;
  std::vector<uint8_t> covered(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  auto at = [&](int32_t x, int32_t y) -> uint8_t& {
    return covered[static_cast<size_t>(x - box.Left) * H + static_cast<size_t>(y - box.Bottom)];
  };
  for (const TNestColumnRun& span : spans) {
    for (int32_t y = span.dy0; y <= span.dy1; ++y) at(span.dx, y) = 1;
  }
  InsideRows(outline, box.Bottom, box.Top, [&](int32_t y, int32_t x0, int32_t x1) {
    for (int32_t x = std::max(x0, box.Left); x <= std::min(x1, box.Right); ++x) at(x, y) = 1;
  });
  // Columns spread over the shape first (the middle one, then the middles
  // of the halves, of the quarters, ...), so that a position that collides
  // anywhere is found out after a few columns.
  std::vector<int32_t> order;
  std::vector<uint8_t> taken(static_cast<size_t>(W), 0);
  for (int32_t step = 1 << 15; step >= 1; step /= 2) {
    for (int32_t x = step / 2; x < W; x += step) {
      if (!taken[static_cast<size_t>(x)]) {
        taken[static_cast<size_t>(x)] = 1;
        order.push_back(x);
      }
    }
  }
  for (int32_t x : order) {
    const uint8_t* column = covered.data() + static_cast<size_t>(x) * H;
    for (int32_t y = 0; y < H;) {
      if (!column[y]) {
        ++y;
        continue;
      }
      const int32_t y0 = y;
      while (y < H && column[y]) ++y;
      c.Cover.push_back({x + box.Left, y0 + box.Bottom, y - 1 + box.Bottom});
    }
  }
  return box;
}

}  // namespace

void BuildNestCandidates(TNestState& S, int32_t i) {
  TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  std::vector<TNestCandidate>& cands = S.NestCandidates.at(static_cast<size_t>(i));
  cands.assign(r.AnglesSRR.Item.size(), TNestCandidate{});
  for (size_t j = 0; j < cands.size(); ++j) {
    TNestCandidate& c = cands[j];
    const TNestRectInt box = BuildStencil(r, r.AnglesSRR.Item[j].Value, c);
    c.Marks = std::make_shared<TNestMarkCache>();
    // The scan keeps every tested cell on the sheet.
    if (c.Usable && box.Left <= box.Right) r.AnglesSRR.Item[j].Rect = box;
  }
}

// --- Marking a placed shape ---

namespace {

// The local grid's set cells as columns relative to the shape centre.
void CollectRuns(const TNestLocalGrid& g, std::vector<TNestColumnRun>& runs) {
  for (int32_t lx = 0; lx < g.W; ++lx) {
    const uint8_t* column = g.L.data() + static_cast<size_t>(lx) * g.H;
    int32_t ly = 0;
    while (ly < g.H) {
      if (!column[ly]) {
        ++ly;
        continue;
      }
      const int32_t y0 = ly;
      while (ly < g.H && column[ly]) ++ly;
      runs.push_back({lx - g.OffX, y0 - g.OffY, ly - 1 - g.OffY});
    }
  }
}

}  // namespace

double NestMarkReach(const TNestState& S, const TLumraParameters& P, int32_t i) {
  const double error = S.NestRecords.Shape.at(static_cast<size_t>(i)).RasterError + S.NestRasterErrorMax;
  // With the zero-distance option a shape lies at its exact centre, up to
  // half a cell from the cell it is marked at in each direction.
  const double shift = NestZeroDistanceOf(P) ? std::sqrt(0.5) + 1e-9 : 0;
  return NestKeptDistance(P) + error + shift;
}

void TNestRun::RasterNestShape(int32_t i, bool outline, bool fill, bool clearBridges) {
  const TNestPlacedShape& pl = Place.at(static_cast<size_t>(i));
  if (!pl.placed) return;
  const TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  const TNestCandidate& cand = S.NestCandidates.at(static_cast<size_t>(i)).at(static_cast<size_t>(pl.AngC));

  auto raster = [&](std::vector<TNestColumnRun>& runs) {
    TNestRasterOptions o;
    o.Reach = NestMarkReach(S, P, i);
    o.Outline = outline;
    o.Fill = fill;
    o.HoleFill = fill && !P.PlaceInside_Enable && r.SbpCount > 1 && (r.UserAttr & nestContainerMask) == 0;
    o.Bridges = (fill && outline) || clearBridges;
    o.BridgeValue = !clearBridges;
    TNestLocalGrid g;
    NestRasterLocal(NestOutlineAt(r, r.AnglesSRR.Item.at(static_cast<size_t>(pl.AngC)).Value), o, g);
    CollectRuns(g, runs);
  };
  // Every placed shape marks the same cells at an angle: those are worked
  // out once per run.
  std::vector<TNestColumnRun> own;
  const std::vector<TNestColumnRun>* runs = &own;
  if (outline && fill && !clearBridges && cand.Marks) {
    std::call_once(cand.Marks->Once, [&] { raster(cand.Marks->Runs); });
    runs = &cand.Marks->Runs;
  } else {
    raster(own);
  }

  const int32_t X = pl.x, Y = pl.y;
  for (const TNestColumnRun& run : *runs) SetCells(pl.sheetNo, X + run.dx, Y + run.dy0, Y + run.dy1);
}

}  // namespace zelk
