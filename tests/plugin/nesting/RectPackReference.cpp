/*
 * Packs rectangles onto a vertical run of equal sheets by keeping horizontal lines, each cut into
 * slots that are free, closed or held by a shape. A search takes a free slot, tests the space
 * above it with Obstacle and hands the spot to Put, which records the position and then splits the
 * slots of the lines the shape crosses. The entry functions wrap this in strategies: swapped
 * orders, gap filling, bands and reshuffled orders. Shapes and lines describe one packing
 * together, so a rerun must reset both, with Unplace and Init. Shapes, lines and orders count from
 * 1, with a filler at index 0.
 */
#include "RectPackReference.h"

#include <algorithm>
#include <limits>

namespace zelk::test {
namespace {

// Xe and Ye are the extents as placed: a 20 x 30 box with Rotated set spans 30 along x and 20
// along y. W and H keep the input sizes.
struct RShape {
  int32_t W = 1, H = 1, X = 0, Y = 0;
  bool Rotated = false, Placed = false;
  int32_t Xe() const { return Rotated ? H : W; }
  int32_t Ye() const { return Rotated ? W : H; }
};

// Items lists the slots from left to right: a shape's index, 0 for a free slot, -1 for a closed
// one. No edges are stored, so a free slot's edges are known only if shapes or the sheet's sides
// bound it.
struct RLine {
  int32_t D = 0;
  std::vector<int32_t> Items;
  bool Placable = false;
};

// Only strictly smaller keys move, so equal keys keep the order they came in.
void BubbleDescending(std::vector<int32_t>& v, auto key) {
  for (size_t pass = 1; pass < v.size(); ++pass)
    for (size_t j = 1; j + pass < v.size(); ++j)
      if (key(v[j]) < key(v[j + 1])) std::swap(v[j], v[j + 1]);
}

class Packing {
 public:
  Packing(const TRectNestParams& p, const TShapeData& data)
      : W(p.W1000()), H(p.H1000()), fix(p.FixAngle),
        maxSheets(static_cast<int32_t>((int64_t{std::numeric_limits<int32_t>::max()} + 1) / H)) {
    n = data.Count;
    base.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
      // A side of 0 would break the line logic: a box without height satisfies Y <= D < top for no
      // line and so would never take up its slot.
      base[i].W = std::max(1, data.Item[i].W);
      base[i].H = std::max(1, data.Item[i].H);
    }
    Init(false);
  }

  // With linesOnly the sorted orders and the shapes stay as they are; a caller that packs again
  // must also call Unplace, or Obstacle and Insert would work with stale positions.
  void Init(bool linesOnly) {
    lines.assign(1, RLine{});
    order.assign(1, 0);
    sheets = 0;
    for (int32_t k = 0; k < 50 && k < maxSheets; ++k) AddSheet();
    if (linesOnly) return;
    sh = base;
    diag.assign(1, 0);
    for (int32_t i = 1; i <= n; ++i) diag.push_back(i);
    // The squares need 64 bits: a 45000 x 45000 box already gives 4050000000.
    BubbleDescending(diag, [&](int32_t i) { return int64_t{sh[i].W} * sh[i].W + int64_t{sh[i].H} * sh[i].H; });
    // Both further sorts start from the diagonal order, which therefore decides their ties.
    byH = diag;
    BubbleDescending(byH, [&](int32_t i) { return sh[i].H; });
    byW = diag;
    BubbleDescending(byW, [&](int32_t i) { return sh[i].W; });
  }

  void Unplace() { sh = base; }

  // A line's number is its place in lines and never changes; only order is sorted by level, with
  // the earlier line first on equal levels.
  void AddLine(int32_t level, bool placable, int32_t value) {
    lines.push_back(RLine{level, {value}, placable});
    order.push_back(static_cast<int32_t>(lines.size()) - 1);
    for (size_t pass = 1; pass < order.size(); ++pass)
      for (size_t j = 1; j + pass < order.size(); ++j)
        if (lines[order[j]].D > lines[order[j + 1]].D) std::swap(order[j], order[j + 1]);
  }

  // The closed line one unit below each floor is what keeps boxes found through Obstacle from
  // crossing a sheet edge.
  void AddSheet() {
    AddLine(sheets * H - 1, false, -1);
    AddLine(sheets * H, true, 0);
    ++sheets;
  }

  // On a line {1, 0, 2} with box 1 spanning 0 to 20000 and box 2 starting at 30000, the free slot
  // runs from 20000 to 30000. The result is -1 when the neighbour is no shape.
  int64_t LeftEdge(const RLine& l, size_t j) const {
    if (j == 0) return 0;
    if (l.Items[j] > 0) return sh[l.Items[j]].X;
    const int32_t prev = l.Items[j - 1];
    return prev > 0 ? sh[prev].X + sh[prev].Xe() : -1;
  }
  int64_t RightEdge(const RLine& l, size_t j) const {
    if (j + 1 == l.Items.size()) return W;
    if (l.Items[j] > 0) return sh[l.Items[j]].X + sh[l.Items[j]].Xe();
    const int32_t next = l.Items[j + 1];
    return next > 0 ? sh[next].X : -1;
  }

  // Obstacle search from the line at order position p; returns the shift,
  // or -1 when clear.
  int64_t Obstacle(size_t p, int64_t left, int64_t level, int64_t w, int64_t e) const {
    // The topmost sheet has no closed line above it yet, so its upper edge is checked here.
    if (level + e > int64_t{sheets} * H - 1) return W - left;
    // The comparison is strict, so a box may end exactly on a line that is occupied or closed.
    for (size_t q = p; q < order.size() && lines[order[q]].D < level + e; ++q) {
      const RLine& l = lines[order[q]];
      bool hit = true, any = false;
      int64_t shift = 0;
      for (size_t j = 0; j < l.Items.size(); ++j) {
        // Both ends count, so a position where two slots meet matches both, and the later slot
        // decides.
        if (!(LeftEdge(l, j) <= left && left <= RightEdge(l, j))) continue;
        any = true;
        if (l.Items[j] == 0) {
          if (RightEdge(l, j) >= left + w) {
            hit = false;
            break;
          }
          // The free slot is too narrow, so the shift leads past the shape behind it: with a slot
          // from 20000 to 30000, a shape up to 60000 and left at 20000, it is 40000.
          shift = (j + 1 < l.Items.size() ? RightEdge(l, j + 1) : RightEdge(l, j)) - left;
        } else if (l.Items[j] < 0) {
          shift = RightEdge(l, j) - left;
          break;
        } else {
          shift = RightEdge(l, j) - left;
        }
      }
      if (!any) shift = W;
      if (hit) return shift;
    }
    return -1;
  }

  // Replaces the slot that contains the shape by up to three: free rest, shape, free rest. No
  // empty rest is made where the shape touches an edge. If no slot holds the whole shape, the line
  // stays unchanged.
  void Insert(RLine& l, int32_t s) {
    const int64_t x = sh[s].X, r = x + sh[s].Xe();
    for (size_t j = 0; j < l.Items.size(); ++j) {
      const int64_t a = LeftEdge(l, j), b = RightEdge(l, j);
      if (!(a <= x && b >= r)) continue;
      std::vector<int32_t> parts;
      if (a < x) parts.push_back(0);
      parts.push_back(s);
      if (r < b) parts.push_back(0);
      l.Items.erase(l.Items.begin() + static_cast<std::ptrdiff_t>(j));
      l.Items.insert(l.Items.begin() + static_cast<std::ptrdiff_t>(j), parts.begin(), parts.end());
      return;
    }
  }

  // Enters the shape in each line from its bottom up to, but not including, its top. It then makes
  // a line at the top, unless one lies there or at most 1000 units below: with a line at 20000, a
  // top at 20500 makes none and one at 21500 does.
  void AddShapeToLines(int32_t s) {
    const int64_t top = int64_t{sh[s].Y} + sh[s].Ye();
    bool nearLine = false;
    for (size_t q = 1; q < order.size(); ++q) {
      RLine& l = lines[order[q]];
      if (l.D < sh[s].Y) continue;
      if (l.D > top) break;
      if (l.D < top) Insert(l, s);
      if (top - l.D <= 1000) nearLine = true;
    }
    if (nearLine) return;
    RLine fresh{static_cast<int32_t>(top), {0}, true};
    lines.push_back(fresh);
    // The new line must also show shapes placed earlier that reach across it. The shape that
    // caused it ends there and is left out by the strict comparison.
    for (int32_t t = 1; t <= n; ++t)
      if (sh[t].Placed && sh[t].Y <= top && top < int64_t{sh[t].Y} + sh[t].Ye()) Insert(lines.back(), t);
    order.push_back(static_cast<int32_t>(lines.size()) - 1);
    for (size_t pass = 1; pass < order.size(); ++pass)
      for (size_t j = 1; j + pass < order.size(); ++j)
        if (lines[order[j]].D > lines[order[j + 1]].D) std::swap(order[j], order[j + 1]);
  }

  // Position and Rotated must be set before the lines are updated, since Insert reads the slot
  // edges from them.
  void Put(int32_t s, int64_t x, int64_t y, bool rot) {
    sh[s].X = static_cast<int32_t>(x);
    sh[s].Y = static_cast<int32_t>(y);
    sh[s].Rotated = rot;
    sh[s].Placed = true;
    AddShapeToLines(s);
  }

  // The height stops at H - 1 because of the closed line below the next floor: on a sheet 100000
  // high a box of 99999 fits and one of 100000 does not.
  bool FitsEmpty(int64_t xe, int64_t ye) const { return xe <= W && ye <= H - 1; }

  // Tries the free slots from the lowest line up and keeps the best candidate whose bottom is at
  // least lowest and whose top is at most highest. The shape stays unplaced if neither the present
  // sheets nor a new one can take it.
  void PlaceOne(int32_t s, int64_t lowest, int64_t highest) {
    bool up = true, lying = true;
    // With a fixed angle just the input orientation remains: upright if W < H, otherwise lying,
    // squares included.
    if (fix) (sh[s].W < sh[s].H ? lying : up) = false;
    const int64_t ux = std::min(sh[s].W, sh[s].H), uy = std::max(sh[s].W, sh[s].H);
    const bool urot = sh[s].H < sh[s].W, lrot = !fix && sh[s].H >= sh[s].W;
    for (;;) {
      bool has = false;
      int64_t bx = 0, by = 0, bye = 0, limit = highest;
      bool brot = false;
      auto consider = [&](int64_t x, int64_t level, bool rot, int64_t ye, bool isLying) {
        // A later candidate must lie at least 1000 units further left than the best so far and at
        // most a fifth of that one's height higher. After x = 50000 on the floor with height
        // 30000, x = 48500 at level 6000 wins, but at 6500 it loses.
        if (has && ((isLying ? x + 10 : x) > bx - 1000 || static_cast<double>(level) > by + 0.2 * bye)) return false;
        has = true;
        bx = x;
        by = level;
        brot = rot;
        bye = ye;
        // This only shortens the search: lines above half the height already fail the one-fifth
        // rule.
        limit = std::min(highest, level + ye / 2);
        return true;
      };
      auto fit = [&](size_t p, int64_t left, int64_t right, int64_t level, int64_t xe, int64_t ye) -> int64_t {
        int64_t x = left, shift = Obstacle(p, x, level, xe, ye);
        // The move must end strictly short of the slot's end: with a shift of 30000 and the end at
        // 45000, a width of 14000 moves and 15000 fails. A shift of 0 is also a failure.
        while (shift >= 0 && shift > 0 && x + shift + xe < right) {
          x += shift;
          shift = Obstacle(p, x, level, xe, ye);
        }
        return shift < 0 ? x : -1;
      };
      for (size_t p = 1; p < order.size(); ++p) {
        const int64_t level = lines[order[p]].D;
        if (level < lowest) continue;
        if (level > limit) continue;
        const std::vector<int32_t> items = lines[order[p]].Items;
        for (size_t j = 0; j < items.size(); ++j) {
          if (items[j] != 0) continue;
          const RLine& l = lines[order[p]];
          const int64_t left = LeftEdge(l, j), right = RightEdge(l, j), gap = right - left;
          if (up && gap >= ux && highest - uy >= level) {
            const int64_t x = fit(p, left, right, level, ux, uy);
            if (x >= 0) consider(x, level, urot, uy, false);
          }
          if (lying && gap >= uy && highest - ux >= level) {
            const int64_t x = fit(p, left, right, level, uy, ux);
            // Slots further right on this line can no longer win, so the line is done.
            if (x >= 0 && consider(x, level, lrot, ux, true)) break;
          }
        }
      }
      if (has) {
        Put(s, bx, by, brot);
        return;
      }
      const int64_t floor = int64_t{sheets} * H;
      // A sheet is added only if the shape fits its floor within the bounds, so the next pass is
      // sure to place it and the loop ends.
      const bool fits = (up && FitsEmpty(ux, uy) && highest - uy >= floor) ||
                        (lying && FitsEmpty(uy, ux) && highest - ux >= floor);
      if (sheets >= maxSheets || floor < lowest || !fits) return;
      AddSheet();
    }
  }

  // The level of the highest line, not the highest top. The 50 sheets made at the start keep it at
  // 49 * H or more, so packings that stay below the last floor compare as equal.
  int32_t Length() const { return lines[order.back()].D; }

  TNestResult Result() const {
    TNestResult r;
    r.ShD.Count = n;
    r.ShD.Item.resize(static_cast<size_t>(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
      TShDecoded& d = r.ShD.Item[i];
      d.Index = i;
      d.W = sh[i].W;
      d.H = sh[i].H;
      d.Placed = sh[i].Placed;
      if (d.Placed) d.Position = {sh[i].X, sh[i].Y, sh[i].Rotated, 0};
    }
    r.Xsi.Count = static_cast<int32_t>(lines.size()) - 1;
    r.Xsi.Line.resize(lines.size());
    for (size_t i = 1; i < lines.size(); ++i) {
      TXsiSingle& out = r.Xsi.Line[i];
      out.D = lines[i].D;
      out.Placable = lines[i].Placable;
      out.Count = static_cast<int32_t>(lines[i].Items.size());
      out.Item.assign(1, 0);
      out.Item.insert(out.Item.end(), lines[i].Items.begin(), lines[i].Items.end());
    }
    r.XsiP.Count = static_cast<int32_t>(order.size()) - 1;
    r.XsiP.Item = order;
    r.Length = Length();
    return r;
  }

  int32_t PlaceAll(const std::vector<int32_t>& ord) {
    for (size_t i = 1; i < ord.size(); ++i) PlaceOne(ord[i], 0, std::numeric_limits<int32_t>::max());
    return Length();
  }

  // Works from the slots instead of an order: the lowest free slot gets the unplaced box that
  // fills most of its width. Each round places one box or ends the loop, so it ends even when some
  // boxes fit no sheet.
  TNestResult GapFill() {
    auto firstIn = [&](const std::vector<int32_t>& ord, auto ok) {
      for (size_t p = 1; p < ord.size(); ++p)
        if (!sh[ord[p]].Placed && ok(ord[p])) return ord[p];
      return 0;
    };
    auto choose = [&](int32_t a, int32_t b) {
      // Takes the box that spans more along x; on a tie the turned one wins.
      if (a && b) return sh[b].H < sh[a].W ? std::pair{a, false} : std::pair{b, true};
      return a ? std::pair{a, false} : std::pair{b, true};
    };
    for (;;) {
      bool all = true;
      for (int32_t i = 1; i <= n; ++i) all = all && sh[i].Placed;
      if (all) break;
      bool took = false;
      for (size_t p = 1; p + 1 < order.size() && !took; ++p) {
        for (size_t j = 0; j < lines[order[p]].Items.size() && !took; ++j) {
          RLine& l = lines[order[p]];
          if (l.Items[j] != 0) continue;
          const int64_t left = LeftEdge(l, j), right = RightEdge(l, j), gap = right - left;
          const int32_t a = firstIn(byW, [&](int32_t i) { return sh[i].W <= gap; });
          const int32_t b = fix ? 0 : firstIn(byH, [&](int32_t i) { return sh[i].H <= gap; });
          if (!a && !b) {
            // Unplaced boxes only become fewer, so a slot too narrow for all of them now will stay
            // so and can be closed.
            l.Items[j] = -1;
            continue;
          }
          const auto [s, rot] = choose(a, b);
          const int64_t xe = rot ? sh[s].H : sh[s].W, ye = rot ? sh[s].W : sh[s].H;
          int64_t x = left, shift = Obstacle(p, x, l.D, xe, ye);
          // A single move past an obstacle, where PlaceOne keeps moving. If it does not help, the
          // slot stays free for a later round.
          if (shift >= 0 && shift > 0 && x + shift + xe < right) {
            x += shift;
            shift = Obstacle(p, x, l.D, xe, ye);
          }
          if (shift < 0) {
            Put(s, x, l.D, rot);
            // Put may add a line and so invalidate l; both loops stop here and start again from
            // the lowest line.
            took = true;
          }
        }
      }
      if (took) continue;
      const int32_t a = firstIn(byW, [&](int32_t i) { return FitsEmpty(sh[i].W, sh[i].H); });
      const int32_t b = fix ? 0 : firstIn(byH, [&](int32_t i) { return FitsEmpty(sh[i].H, sh[i].W); });
      if (!a && !b) break;
      const auto [s, rot] = choose(a, b);
      const int64_t xe = rot ? sh[s].H : sh[s].W, ye = rot ? sh[s].W : sh[s].H;
      const size_t top = order.size() - 1;
      // The loops above leave out the topmost line, so it is tried here, at the left edge only,
      // before a new sheet is made.
      if (Obstacle(top, 0, lines[order[top]].D, xe, ye) < 0) {
        Put(s, 0, lines[order[top]].D, rot);
      } else {
        if (sheets >= maxSheets) break;
        AddSheet();
        Put(s, 0, int64_t{sheets - 1} * H, rot);
      }
    }
    return Result();
  }

  // Stands the longest box that fits at the left edge, longer side up, and lets its height bound a
  // band that PlaceOne fills with the other boxes. The next band starts at its top.
  TNestResult Bands() {
    std::vector<int32_t> ord = byW;
    auto longer = [&](int32_t i) { return std::max(sh[i].W, sh[i].H); };
    BubbleDescending(ord, longer);
    auto firstFitting = [&](int64_t room) {
      for (size_t p = 1; p < ord.size(); ++p)
        if (!sh[ord[p]].Placed && longer(ord[p]) <= room && std::min(sh[ord[p]].W, sh[ord[p]].H) <= W)
          return ord[p];
      return 0;
    };
    int64_t cursor = 0;
    for (;;) {
      bool all = true;
      for (int32_t i = 1; i <= n; ++i) all = all && sh[i].Placed;
      if (all) break;
      int64_t k = cursor / H;
      // With H = 100000 and the cursor at 60000 the room is 40000; if no box is that short, the
      // band moves up to the floor at 100000.
      int32_t s = firstFitting((k + 1) * H - cursor);
      if (!s) {
        cursor = (k + 1) * H;
        ++k;
        s = firstFitting(H);
        if (!s) break;
      }
      bool ok = true;
      while (ok && sheets <= k) ok = sheets < maxSheets ? (AddSheet(), true) : false;
      // A band may end exactly on the next floor, unlike other placements. That sheet must then
      // exist: Obstacle refuses tops beyond the last sheet, and Put opens the closed line beside
      // the first box so that its neighbours can reach the floor too.
      const int64_t top = cursor + longer(s);
      while (ok && top == (k + 1) * H && sheets <= k + 1) ok = sheets < maxSheets ? (AddSheet(), true) : false;
      if (!ok) break;
      Put(s, 0, cursor, sh[s].W >= sh[s].H);
      const int64_t bottom = cursor;
      cursor = top;
      for (size_t p = 1; p < ord.size(); ++p)
        if (!sh[ord[p]].Placed) PlaceOne(ord[p], bottom, top);
    }
    return Result();
  }

  int32_t W, H;
  bool fix;
  // Computed from H, which must therefore be declared, and so initialised, before it.
  int32_t maxSheets;
  int32_t n = 0, sheets = 0;
  std::vector<RShape> base, sh;
  std::vector<RLine> lines;  // 1-based
  std::vector<int32_t> order;
  std::vector<int32_t> diag, byH, byW;
};

// Builds a random permutation of ord. The number and order of the draws matter: a run with an
// equal seed gives the same packing only if both stay the same.
void Reorder(std::vector<int32_t>& ord, TRandomStream& random) {
  const int32_t n = static_cast<int32_t>(ord.size()) - 1;
  std::vector<bool> used(static_cast<size_t>(n) + 1);
  std::vector<int32_t> out{0};
  for (int32_t place = 1; place <= n; ++place) {
    int32_t pick = 0;
    // Late places mostly hit used indices, so after ten misses a coin picks the last or first
    // unused one, which bounds the draws.
    for (int32_t d = 0; d < 10 && !pick; ++d) {
      const int32_t c = random.Random(n) + 1;
      if (!used[c]) pick = c;
    }
    if (!pick) {
      const bool last = random.Random(2) == 0;
      if (last) {
        for (int32_t c = n; c >= 1 && !pick; --c)
          if (!used[c]) pick = c;
      } else {
        for (int32_t c = 1; c <= n && !pick; ++c)
          if (!used[c]) pick = c;
      }
    }
    used[pick] = true;
    out.push_back(ord[pick]);
  }
  ord = out;
}

}  // namespace

TNestResult ReferenceSwaps(const TRectNestParams& params, const TShapeData& data, TRandomStream& random) {
  Packing pk(params, data);
  std::vector<int32_t> best = pk.diag;
  int32_t bestLength = pk.PlaceAll(best);
  TNestResult result = pk.Result();
  // With fewer than two shapes the loop that draws a different b could not end.
  for (int32_t it = 0; it < params.Iterations && pk.n >= 2; ++it) {
    std::vector<int32_t> trial = best;
    const int32_t a = random.Random(pk.n);
    int32_t b = random.Random(pk.n);
    while (b == a) b = random.Random(pk.n);
    std::swap(trial[a + 1], trial[b + 1]);
    pk.Unplace();
    pk.Init(true);
    const int32_t length = pk.PlaceAll(trial);
    // Only a strictly shorter packing replaces the best, so the first of equal ones stays, and
    // each trial is one swap away from the best order.
    if (length < bestLength) {
      bestLength = length;
      best = trial;
      result = pk.Result();
    }
  }
  return result;
}

TNestResult ReferenceGapFill(const TRectNestParams& params, const TShapeData& data) {
  Packing pk(params, data);
  return pk.GapFill();
}

TNestResult ReferenceBands(const TRectNestParams& params, const TShapeData& data) {
  // Bands stand boxes on their shorter side, which a fixed angle does not allow.
  if (params.FixAngle) return ReferenceGapFill(params, data);
  Packing pk(params, data);
  return pk.Bands();
}

TNestResult ReferenceRandomOrders(const TRectNestParams& params, const TShapeData& data, TRandomStream& random) {
  if (params.FixAngle) return ReferenceSwaps(params, data, random);
  Packing pk(params, data);
  std::vector<int32_t> ord = pk.diag;
  int32_t bestLength = pk.PlaceAll(ord);
  TNestResult result = pk.Result();
  for (int32_t it = 0; it < params.Iterations; ++it) {
    // Each shuffle starts from the previous order, whether or not that one was an improvement.
    Reorder(ord, random);
    pk.Unplace();
    pk.Init(true);
    const int32_t length = pk.PlaceAll(ord);
    if (length < bestLength) {
      bestLength = length;
      result = pk.Result();
    }
  }
  return result;
}

}  // namespace zelk::test
