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

namespace zelk {

namespace {

constexpr double kPi = std::numbers::pi;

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

void NestRasterLocal(const std::vector<std::vector<TNestNodeSimple>>& nodes, const std::vector<uint16_t>& attrs,
                     const TNestRectInt& R, const TNestRasterOptions& o, TNestLocalGrid& g) {
  const int32_t D = o.Distance, M = o.Margin;
  g.W = R.Right - R.Left + 2 * M + 1;
  g.H = R.Top - R.Bottom + 2 * M + 1;
  g.OffX = -R.Left + M;
  g.OffY = -R.Bottom + M;
  g.L.assign(static_cast<size_t>(std::max(g.W, 0)) * std::max(g.H, 0), 0);
  if (g.W <= 0 || g.H <= 0) return;
  auto toggle = [&](int32_t x, int32_t y) {
    if (g.Inside(x, y)) g.At(x, y) ^= 1;
  };
  auto set = [&](int32_t x, int32_t y, uint8_t v) {
    if (g.Inside(x, y)) g.At(x, y) = v;
  };

  // Edge flags: every edge of a closed sub-path flips one cell per row it
  // spans, so that a row's cells after an odd number of flips lie inside.
  for (size_t s = 0; s < nodes.size(); ++s) {
    if ((attrs[s] & nestSbpClosed) == 0 || nodes[s].size() < 2) continue;
    for (size_t k = 0; k + 1 < nodes[s].size(); ++k) {
      const int32_t x1 = nodes[s][k].x + g.OffX, y1 = nodes[s][k].y + g.OffY;
      const int32_t x2 = nodes[s][k + 1].x + g.OffX, y2 = nodes[s][k + 1].y + g.OffY;
      const int32_t ymin = std::min(y1, y2), ymax = std::max(y1, y2);
      if (x1 != x2 && y1 != y2) {
        const double w = static_cast<double>(y2 - y1) / (x2 - x1);
        const double b = y1 - x1 * w;
        for (int32_t y = ymin; y <= ymax; ++y) toggle(Round32((y - b) / w), y);
        toggle(Round32((ymax - b) / w), ymax);
      } else if (x1 == x2 && y1 != y2) {
        for (int32_t y = ymin; y <= ymax; ++y) toggle(x1, y);
        toggle(x1, ymax);
      }
    }
  }
  if (o.Fill) {
    for (int32_t y = 0; y < g.H; ++y) {
      for (int32_t x = 1; x < g.W; ++x) g.At(x, y) ^= g.At(x - 1, y);
    }
  }

  if (o.Outline) {
    for (const std::vector<TNestNodeSimple>& sub : nodes) {
      if (!o.DiscBrush) break;
      for (const TNestNodeSimple& n : sub) {
        for (const TNestNodeSimple& d : *o.DiscBrush) set(n.x + g.OffX + d.x, n.y + g.OffY + d.y, 1);
      }
    }
    std::vector<TNestNodeSimple> line;
    for (const std::vector<TNestNodeSimple>& sub : nodes) {
      for (size_t k = 0; k + 1 < sub.size(); ++k) {
        const int32_t x1 = sub[k].x + g.OffX, y1 = sub[k].y + g.OffY;
        const int32_t x2 = sub[k + 1].x + g.OffX, y2 = sub[k + 1].y + g.OffY;
        if (x1 != x2 && y1 != y2) {
          const double theta = NestVectorAngle(x1, y1, x2, y2) + kPi / 2;
          const double c = std::cos(theta), sn = std::sin(theta);
          line.clear();
          for (int32_t d = -D; d <= D; ++d) {
            const int32_t lx = Round32(d * c), ly = Round32(d * sn);
            line.push_back({lx, ly});
            line.push_back({lx + 1, ly});
          }
          auto stamp = [&](int32_t x, int32_t y) {
            for (const TNestNodeSimple& d : line) set(x + d.x, y + d.y, 1);
          };
          if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
            WalkInY(x1, y1, x2, y2, stamp);
          } else {
            WalkInX(x1, y1, x2, y2, stamp);
          }
        } else if (x1 == x2 && y1 != y2) {
          for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            for (int32_t k2 = -D; k2 <= D; ++k2) set(x1 + k2, y, 1);
          }
        } else if (y1 == y2 && x1 != x2) {
          for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            for (int32_t k2 = -D; k2 <= D; ++k2) set(x, y1 + k2, 1);
          }
        }
      }
    }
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
    for (size_t s = 0; s + 1 < nodes.size(); ++s) {
      if (nodes[s].empty() || nodes[s + 1].empty()) continue;
      const int32_t x1 = nodes[s][0].x + g.OffX, y1 = nodes[s][0].y + g.OffY;
      const int32_t x2 = nodes[s + 1][0].x + g.OffX, y2 = nodes[s + 1][0].y + g.OffY;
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

// The test cells of one candidate, with repeats dropped.
class StencilBuilder {
 public:
  explicit StencilBuilder(TNestCandidate& c) : c_(c) {}

  void Add(int32_t dx, bool tieX, int32_t dy, bool tieY) {
    if (dx < -kCellLimit - 1 || dx > kCellLimit || dy < -kCellLimit - 1 || dy > kCellLimit) {
      c_.Usable = false;
      return;
    }
    const uint32_t cell = static_cast<uint32_t>(dx + 16384) | (tieX ? 0x8000u : 0u) |
                          (static_cast<uint32_t>(dy + 16384) << 16) | (tieY ? 0x80000000u : 0u);
    if (seen_.insert(cell).second) c_.Cells.push_back(cell);
  }
  void Add(int32_t dx, int32_t dy) { Add(dx, false, dy, false); }

  // The cells of the edge from F to I as a position's test walks them:
  // along the longer extent, the other coordinate rounded half to even.
  // The rounding is done exactly: a value exactly half way is kept as a
  // tie, decided by the parity of the sheet cell at test time.
  void Edge(int32_t fx, int32_t fy, int32_t ix, int32_t iy) {
    if (fx == ix && fy == iy) {
      Add(fx, fy);
    } else if (fx == ix) {
      for (int32_t y = std::min(fy, iy); y <= std::max(fy, iy); ++y) Add(fx, y);
    } else if (fy == iy) {
      for (int32_t x = std::min(fx, ix); x <= std::max(fx, ix); ++x) Add(x, fy);
    } else if (std::abs(ix - fx) < std::abs(iy - fy)) {
      for (int32_t y = std::min(fy, iy); y <= std::max(fy, iy); ++y) {
        bool tie = false;
        const int32_t x = fx + RoundedQuotient(static_cast<int64_t>(ix - fx) * (y - fy), iy - fy, tie);
        Add(x, tie, y, false);
      }
    } else {
      for (int32_t x = std::min(fx, ix); x <= std::max(fx, ix); ++x) {
        bool tie = false;
        const int32_t y = fy + RoundedQuotient(static_cast<int64_t>(iy - fy) * (x - fx), ix - fx, tie);
        Add(x, false, y, tie);
      }
    }
  }

 private:
  // n / d rounded to the nearest integer; exactly half way gives the lower
  // neighbour and sets tie.
  static int32_t RoundedQuotient(int64_t n, int64_t d, bool& tie) {
    if (d < 0) {
      n = -n;
      d = -d;
    }
    int64_t q = n / d;
    int64_t r = n - q * d;
    if (r < 0) {
      --q;
      r += d;
    }
    tie = 2 * r == d;
    if (2 * r > d) ++q;
    return static_cast<int32_t>(q);
  }

  TNestCandidate& c_;
  std::unordered_set<uint32_t> seen_;
};

void BuildStencil(const TNestOneRec& r, TNestCandidate& c) {
  StencilBuilder b(c);
  if (r.CenterIsOnShape) b.Add(0, 0);
  for (int k = 4; k <= 7; ++k) b.Add(r.CPS[k].x, r.CPS[k].y);
  c.CheckEnd = static_cast<int32_t>(c.Cells.size());
  for (const std::vector<TNestNodeSimple>& sub : c.Nodes) {
    for (const TNestNodeSimple& n : sub) b.Add(n.x, n.y);
  }
  c.NodeEnd = static_cast<int32_t>(c.Cells.size());
  // Edges; each closed sub-path is joined to the end of the one before.
  bool haveJoint = false;
  TNestNodeSimple joint;
  for (size_t s = 0; s < c.Nodes.size(); ++s) {
    const std::vector<TNestNodeSimple>& sub = c.Nodes[s];
    if (sub.empty()) continue;
    if (!haveJoint) {
      joint = sub[0];
      haveJoint = true;
    }
    for (size_t k = 0; k + 1 < sub.size(); ++k) b.Edge(sub[k].x, sub[k].y, sub[k + 1].x, sub[k + 1].y);
    if (r.Sbp[s].Attr & nestSbpClosed) {
      b.Edge(sub.back().x, sub.back().y, joint.x, joint.y);
      joint = sub.back();
    }
  }
}

void BuildInside(const TNestState& S, const TNestOneRec& r, const TNestRectInt& R, TNestCandidate& c) {
  std::vector<uint16_t> attrs;
  for (const TNestSbpOneRec& s : r.Sbp) attrs.push_back(s.Attr);
  TNestRasterOptions o;
  o.Distance = S.LumraParameters.Distance;
  o.Margin = 0;
  o.Fill = true;
  TNestLocalGrid g;
  NestRasterLocal(c.Nodes, attrs, R, o, g);
  for (int32_t x = 0; x < g.W; ++x) {
    int32_t y = 0;
    while (y < g.H) {
      if (!g.At(x, y)) {
        ++y;
        continue;
      }
      const int32_t y0 = y;
      while (y < g.H && g.At(x, y)) ++y;
      c.Inside.push_back({x - g.OffX, y0 - g.OffY, y - 1 - g.OffY});
    }
  }
}

}  // namespace

void BuildNestCandidates(TNestState& S, int32_t i) {
  TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  std::vector<TNestCandidate>& cands = S.NestCandidates.at(static_cast<size_t>(i));
  cands.assign(r.AnglesSRR.Item.size(), TNestCandidate{});
  for (size_t j = 0; j < cands.size(); ++j) {
    TNestCandidate& c = cands[j];
    TurnNestNodes(S, i, r.AnglesSRR.Item[j].Value);
    c.Nodes.resize(r.Sbp.size());
    for (size_t s = 0; s < r.Sbp.size(); ++s) {
      for (const TNestNode& n : r.Sbp[s].Node) c.Nodes[s].push_back({n.x, n.y});
    }
    BuildStencil(r, c);
    c.Marks = std::make_shared<TNestMarkCache>();
    if (!c.Usable) continue;
    BuildInside(S, r, r.AnglesSRR.Item[j].Rect, c);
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

void TNestRun::RasterNestShape(int32_t i, bool outline, bool fill, bool clearBridges) {
  const TNestPlacedShape& pl = Place.at(static_cast<size_t>(i));
  if (!pl.placed) return;
  const TNestOneRec& r = S.NestRecords.Shape.at(static_cast<size_t>(i));
  const TNestCandidate& cand = S.NestCandidates.at(static_cast<size_t>(i)).at(static_cast<size_t>(pl.AngC));
  const TNestRectInt& R = r.AnglesSRR.Item.at(static_cast<size_t>(pl.AngC)).Rect;
  const int32_t D = P.Distance;

  auto raster = [&](std::vector<TNestColumnRun>& runs) {
    std::vector<uint16_t> attrs;
    for (const TNestSbpOneRec& s : r.Sbp) attrs.push_back(s.Attr);
    TNestRasterOptions o;
    o.Distance = D;
    o.Margin = 2 * D;
    o.Outline = outline;
    o.Fill = fill;
    o.HoleFill = fill && !P.PlaceInside_Enable && r.SbpCount > 1 && (r.UserAttr & nestContainerMask) == 0;
    o.Bridges = (fill && outline) || clearBridges;
    o.BridgeValue = !clearBridges;
    o.DiscBrush = &S.NestDiscBrush;
    TNestLocalGrid g;
    NestRasterLocal(cand.Nodes, attrs, R, o, g);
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

  // Only the cells within the distance of the box go onto the sheet.
  const int32_t X = pl.x, Y = pl.y;
  const int32_t x0 = std::max(1, X + R.Left - D), x1 = std::min<int32_t>(P.Media_W, X + R.Right + D + 1);
  const int32_t y0 = std::max(1, Y + R.Bottom - D), y1 = std::min<int32_t>(P.Media_H, Y + R.Top + D + 1);
  for (const TNestColumnRun& run : *runs) {
    const int32_t sx = X + run.dx;
    if (sx < x0 || sx > x1) continue;
    const int32_t sy0 = std::max(Y + run.dy0, y0), sy1 = std::min(Y + run.dy1, y1);
    if (sy0 <= sy1) SetCells(pl.sheetNo, sx, sy0, sy1);
  }
}

}  // namespace zelk
