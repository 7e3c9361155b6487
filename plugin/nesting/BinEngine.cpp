#include "plugin/nesting/BinEngine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zelk {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A stable sort of an order by a key, largest first: equal keys keep their
// order.
template <class Key>
void SortDescending(std::vector<int32_t>& items, Key key) {
  std::stable_sort(items.begin() + 1, items.end(), [&](int32_t a, int32_t b) { return key(a) > key(b); });
}

TPpi MakeOrder(std::vector<int32_t> items) {
  TPpi order;
  order.Count = static_cast<int32_t>(items.size()) - 1;
  order.Item = std::move(items);
  return order;
}

// The first unplaced shape at or after a position of an order: positions
// of placed shapes are skipped through links that shorten as they are
// followed.
class UnplacedFinder {
 public:
  explicit UnplacedFinder(int32_t n) : next_(static_cast<size_t>(n) + 2) {
    for (size_t i = 0; i < next_.size(); ++i) next_[i] = static_cast<int32_t>(i);
  }
  int32_t Find(int32_t p) {
    int32_t root = p;
    while (next_[static_cast<size_t>(root)] != root) root = next_[static_cast<size_t>(root)];
    while (next_[static_cast<size_t>(p)] != root) {
      const int32_t up = next_[static_cast<size_t>(p)];
      next_[static_cast<size_t>(p)] = root;
      p = up;
    }
    return root;
  }
  void Remove(int32_t p) { next_[static_cast<size_t>(p)] = p + 1; }

 private:
  std::vector<int32_t> next_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Lines and shapes

TRectPacking::TRectPacking(const TRectNestParams& params, const TShapeData& data) {
  if (params.W < 1 || params.H < 1 || params.W > kRectLargestSheetMm || params.H > kRectLargestSheetMm)
    throw std::invalid_argument("The sheet size is out of range.");
  w1000_ = params.W1000();
  h1000_ = params.H1000();
  fixAngle_ = params.FixAngle;
  // Every level of every sheet, up to the top of the last one, fits 32 bits.
  maxSheets_ = static_cast<int32_t>((int64_t{std::numeric_limits<int32_t>::max()} + 1) / h1000_);
  const int32_t n = std::clamp<int32_t>(data.Count, 0, static_cast<int32_t>(data.Item.size()) - 1);
  sourceShapes_.assign(static_cast<size_t>(n) + 1, Shape{});
  for (int32_t i = 1; i <= n; ++i) {
    Shape& s = sourceShapes_[static_cast<size_t>(i)];
    s.W = std::max<int32_t>(1, data.Item[static_cast<size_t>(i)].W);
    s.H = std::max<int32_t>(1, data.Item[static_cast<size_t>(i)].H);
  }
  InitRectNesting(false);
}

void TRectPacking::ResetPlacement() { shapes_ = sourceShapes_; }

void TRectPacking::InitRectNesting(bool linesOnly) {
  lineCount_ = 0;
  order_.clear();
  offLine_.clear();
  sheets_ = 0;
  edgeOpened_.clear();
  sheetHoles_.clear();
  sheetLines_.clear();
  sheetReach_.clear();
  for (int32_t k = 0; k < kRectSheetCount && k < maxSheets_; ++k) AddSheet();
  if (linesOnly) return;

  ResetPlacement();
  const int32_t n = ShapeCount();
  std::vector<int32_t> diagonal(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i <= n; ++i) diagonal[static_cast<size_t>(i)] = i;
  auto shape = [&](int32_t i) -> const Shape& { return shapes_[static_cast<size_t>(i)]; };
  SortDescending(diagonal, [&](int32_t i) {
    return int64_t{shape(i).W} * shape(i).W + int64_t{shape(i).H} * shape(i).H;
  });
  std::vector<int32_t> height = diagonal, width = diagonal;
  SortDescending(height, [&](int32_t i) { return shape(i).H; });
  SortDescending(width, [&](int32_t i) { return shape(i).W; });
  heightOrder_ = MakeOrder(std::move(height));
  widthOrder_ = MakeOrder(std::move(width));
  diagonalOrder_ = MakeOrder(std::move(diagonal));
}

bool TRectPacking::Holes::MayFit(int32_t xe, int32_t ye) const {
  if (!Known) return true;
  if (Item.empty() || Item.front().first < xe || Item.back().second < ye) return false;
  // The pairs at least xe wide come first; the last of them is the tallest.
  const size_t k = static_cast<size_t>(
      std::partition_point(Item.begin(), Item.end(), [&](const auto& h) { return h.first >= xe; }) - Item.begin());
  return k > 0 && Item[k - 1].second >= ye;
}

namespace {

// Keeps the pairs that no other pair covers: widest first, each taller than
// the one before.
void KeepOuter(std::vector<std::pair<int32_t, int32_t>>& items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  size_t kept = 0;
  for (const auto& h : items)
    if (kept == 0 || h.second > items[kept - 1].second) items[kept++] = h;
  items.resize(kept);
}

}  // namespace

// The line at order position pos changed, or the space above it: its holes
// and its sheet's are worked out again when next needed.
void TRectPacking::Changed(size_t pos) {
  lines_[static_cast<size_t>(order_[pos].Index)].Free.Fresh = false;
  const int32_t group = SheetGroup(order_[pos].D);
  if (group >= 0 && static_cast<size_t>(group) < sheetHoles_.size()) {
    sheetHoles_[static_cast<size_t>(group)].Fresh = false;
    sheetReach_[static_cast<size_t>(group)] = {kRectNoLimit, kRectNoLimit};
  }
}

// The boxes that may fit the line at order position pos. Above each free
// slot the free span is followed up through the lines of the sheet: where a
// line covers part of it, a box across that part ends below that line, and
// the free pieces go on upwards. Every span gives a pair (its width, the
// height where it ends); a box that fits lies within one of them.
void TRectPacking::FindHoles(size_t pos, Holes& holes) {
  const Entry& at = order_[pos];
  const Line& line = lines_[static_cast<size_t>(at.Index)];
  holes.Fresh = true;
  holes.Item.clear();
  // Above an opened edge the sheet goes on into the next one.
  holes.Known = at.Room != std::numeric_limits<int32_t>::max();
  if (!holes.Known) return;
  for (const Slot& slot : line.Slots) {
    if (slot.V != kRectSlotFree) continue;
    active_.assign(1, {slot.Left, slot.Right});
    for (size_t q = pos + 1; q < order_.size() && !active_.empty(); ++q) {
      const int32_t height = order_[q].D - at.D;
      if (height >= at.Room) break;
      const std::vector<Slot>& above = lines_[static_cast<size_t>(order_[q].Index)].Slots;
      next_.clear();
      for (const auto& [u, v] : active_) {
        size_t j = static_cast<size_t>(
            std::partition_point(above.begin(), above.end(), [&, u = u](const Slot& t) { return t.Right < u; }) -
            above.begin());
        bool whole = false;
        for (; j < above.size() && above[j].Left <= v; ++j) {
          if (above[j].V != kRectSlotFree) continue;
          const int32_t l = std::max(u, above[j].Left), r = std::min(v, above[j].Right);
          if (l == u && r == v) whole = true;
          if (r > l) next_.push_back({l, r});
        }
        if (!whole) holes.Item.push_back({v - u, height});
      }
      active_.swap(next_);
    }
    for (const auto& [u, v] : active_) holes.Item.push_back({v - u, at.Room});
  }
  KeepOuter(holes.Item);
}

// The boxes that may fit any line of a sheet, worked out again when the
// sheet changed.
const TRectPacking::Holes& TRectPacking::SheetHoles(int32_t group, size_t pos) {
  Holes& holes = sheetHoles_[static_cast<size_t>(group)];
  if (holes.Fresh) return holes;
  holes.Fresh = true;
  holes.Known = true;
  holes.Item.clear();
  while (pos > 0 && SheetGroup(order_[pos - 1].D) == group) --pos;
  for (; pos < order_.size() && SheetGroup(order_[pos].D) == group; ++pos) {
    Line& line = lines_[static_cast<size_t>(order_[pos].Index)];
    if (order_[pos].MaxGap < 0) continue;
    if (!line.Free.Fresh) FindHoles(pos, line.Free);
    holes.Known = holes.Known && line.Free.Known;
    holes.Item.insert(holes.Item.end(), line.Free.Item.begin(), line.Free.Item.end());
  }
  KeepOuter(holes.Item);
  sheetReach_[static_cast<size_t>(group)] =
      !holes.Known ? std::pair{kRectNoLimit, kRectNoLimit}
      : holes.Item.empty() ? std::pair{-1, -1}
                           : std::pair{holes.Item.front().first, holes.Item.back().second};
  return holes;
}

// Sheet k's lines: from its blocked line at k x H1000 - 1 up to the line
// below the next blocked line.
int32_t TRectPacking::SheetGroup(int32_t level) const {
  return static_cast<int32_t>(FloorDiv(int64_t{level} + 1, h1000_));
}

// How far a box standing at `level` may reach up: to the blocked line under
// the next sheet's floor. The highest sheet has no sheet above it yet, and
// its edge holds all the same. Where a box was entered into a blocked line,
// that line is searched like any other.
int32_t TRectPacking::RoomAbove(int32_t level) const {
  const int64_t sheet = FloorDiv(level, h1000_);
  if (sheet >= 0 && sheet < sheets_ - 1 && edgeOpened_[static_cast<size_t>(sheet)])
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>((sheet + 1) * h1000_ - 1 - level);
}

size_t TRectPacking::FirstAtOrAbove(int64_t level, size_t from) const {
  // Gallops from `from`: the line sought is usually near.
  size_t step = 1, lo = from, hi = from;
  while (hi < order_.size() && order_[hi].D < level) {
    lo = hi + 1;
    hi = std::min(order_.size(), hi + step);
    step *= 2;
  }
  return static_cast<size_t>(std::partition_point(order_.begin() + static_cast<std::ptrdiff_t>(lo),
                                                  order_.begin() + static_cast<std::ptrdiff_t>(hi),
                                                  [&](const Entry& e) { return e.D < level; }) -
                             order_.begin());
}

size_t TRectPacking::AddLine(int32_t level, bool placable, int32_t value) {
  if (static_cast<size_t>(lineCount_) == lines_.size()) lines_.emplace_back();
  const int32_t index = lineCount_++;
  Line& line = lines_[static_cast<size_t>(index)];
  line.D = level;
  line.Placable = placable;
  line.Slots.assign(1, Slot{value, 0, w1000_});
  line.Free = Holes{};
  // After the lines of equal level, as a stable sort would put it.
  const auto at =
      std::partition_point(order_.begin(), order_.end(), [&](const Entry& e) { return e.D <= level; });
  const auto placed =
      order_.insert(at, Entry{level, index, value == kRectSlotFree ? w1000_ : -1, RoomAbove(level)});
  const size_t pos = static_cast<size_t>(placed - order_.begin());
  ++sheetLines_[static_cast<size_t>(SheetGroup(level))];
  Changed(pos);
  return pos;
}

size_t TRectPacking::AddSheet() {
  const int32_t k = sheets_;
  const int32_t floor = k * h1000_;
  ++sheets_;
  edgeOpened_.push_back(false);
  sheetHoles_.resize(static_cast<size_t>(sheets_) + 1);
  sheetLines_.resize(static_cast<size_t>(sheets_) + 1);
  sheetReach_.resize(static_cast<size_t>(sheets_) + 1, {kRectNoLimit, kRectNoLimit});
  const size_t blocked = AddLine(floor - 1, false, kRectSlotBlocked);
  AddLine(floor, true, kRectSlotFree);
  return blocked;
}

bool TRectPacking::FitsEmptySheet(int32_t xe, int32_t ye) const { return xe <= w1000_ && ye <= h1000_ - 1; }

TRectPacking::Obstacle TRectPacking::TestLine(const Line& line, int64_t left, int32_t w) const {
  const std::vector<Slot>& slots = line.Slots;
  const size_t n = slots.size();
  // Slots lie side by side, so only those from the first one that reaches
  // `left` can contain it; a later one overrides an earlier one.
  size_t j = static_cast<size_t>(
      std::partition_point(slots.begin(), slots.end(), [&](const Slot& s) { return s.Right < left; }) -
      slots.begin());
  Obstacle result{true, w1000_};
  for (; j < n && slots[j].Left <= left; ++j) {
    const Slot& s = slots[j];
    if (s.V == kRectSlotFree) {
      if (s.Right >= left + w) return {false, 0};
      result = {true, (j + 1 < n ? slots[j + 1].Right : s.Right) - left};
    } else if (s.V == kRectSlotBlocked) {
      return {true, s.Right - left};
    } else {
      result = {true, s.Right - left};
    }
  }
  return result;
}

// The obstacle search for a box of x-extent w and y-extent e at `left` on
// the line at order position pos.
TRectPacking::Obstacle TRectPacking::FindObstacle(size_t pos, int64_t left, int32_t w, int32_t e) const {
  // A box that reaches a sheet's edge meets the blocked line there, at any x.
  if (e > order_[pos].Room) return {true, w1000_ - left};
  const int64_t top = int64_t{order_[pos].D} + e;
  for (size_t q = pos; q < order_.size() && order_[q].D < top; ++q) {
    const Obstacle o = TestLine(lines_[static_cast<size_t>(order_[q].Index)], left, w);
    if (o.Hit) return o;
  }
  return {false, 0};
}

int64_t TRectPacking::FitInSlot(size_t pos, int32_t left, int32_t right, int32_t xe, int32_t ye) const {
  int64_t x = left;
  for (;;) {
    const Obstacle o = FindObstacle(pos, x, xe, ye);
    if (!o.Hit) return x;
    // A shift of nothing would search the same place again.
    if (o.Shift <= 0 || x + o.Shift + xe >= right) return -1;
    x += o.Shift;
  }
}

void TRectPacking::UpdateMaxGap(size_t pos) {
  int32_t gap = -1;
  for (const Slot& s : lines_[static_cast<size_t>(order_[pos].Index)].Slots)
    if (s.V == kRectSlotFree) gap = std::max(gap, s.Right - s.Left);
  order_[pos].MaxGap = gap;
}

void TRectPacking::InsertShape(size_t pos, int32_t s) {
  Line& line = lines_[static_cast<size_t>(order_[pos].Index)];
  const Shape& sh = shapes_[static_cast<size_t>(s)];
  const int32_t x = sh.X;
  const int32_t right = sh.X + (sh.Rotated ? sh.H : sh.W);
  std::vector<Slot>& slots = line.Slots;
  const auto at = std::partition_point(slots.begin(), slots.end(), [&](const Slot& t) { return t.Right < right; });
  if (at == slots.end() || at->Left > x) return;
  const Slot old = *at;
  if (old.V == kRectSlotBlocked) {
    // The box was entered into a blocked line: the span beside it becomes
    // free, and the sheet below now reaches into the one above.
    const int64_t k = FloorDiv(int64_t{line.D} + 1, h1000_);
    if (int64_t{line.D} + 1 == k * h1000_ && k >= 1 && k < sheets_ && !edgeOpened_[static_cast<size_t>(k - 1)]) {
      edgeOpened_[static_cast<size_t>(k - 1)] = true;
      for (size_t q = FirstAtOrAbove((k - 1) * h1000_); q < order_.size() && order_[q].D <= k * h1000_ - 1; ++q)
        order_[q].Room = std::numeric_limits<int32_t>::max();
      for (size_t q = FirstAtOrAbove((k - 1) * h1000_ - 1); q < order_.size() && order_[q].D < (k + 1) * h1000_ - 1; ++q)
        Changed(q);
    }
  }
  std::vector<Slot> parts;
  if (old.Left < x) parts.push_back({kRectSlotFree, old.Left, x});
  parts.push_back({s, x, right});
  if (right < old.Right) parts.push_back({kRectSlotFree, right, old.Right});
  const auto next = slots.erase(at);
  slots.insert(next, parts.begin(), parts.end());
  UpdateMaxGap(pos);
  Changed(pos);
}

void TRectPacking::AddShapeToLines(int32_t shape) {
  const Shape& sh = shapes_[static_cast<size_t>(shape)];
  const int32_t e = sh.Rotated ? sh.W : sh.H;
  const int64_t top64 = int64_t{sh.Y} + e;
  if (sh.Y < 0 || top64 > std::numeric_limits<int32_t>::max())
    throw std::out_of_range("The box lies outside the sheets.");
  const int32_t top = static_cast<int32_t>(top64);
  bool nearLine = false;
  size_t pos = FirstAtOrAbove(sh.Y);
  // Lines below it in its sheet whose free space it covers see less room.
  const int32_t x0 = sh.X, x1 = sh.X + (sh.Rotated ? sh.H : sh.W);
  for (size_t q = pos; q-- > 0 && SheetGroup(order_[q].D) == SheetGroup(sh.Y);) {
    if (order_[q].MaxGap < 0) continue;
    for (const Slot& slot : lines_[static_cast<size_t>(order_[q].Index)].Slots)
      if (slot.V == kRectSlotFree && slot.Left < x1 && slot.Right > x0) {
        Changed(q);
        break;
      }
  }
  for (; pos < order_.size() && order_[pos].D <= top; ++pos) {
    const int32_t d = order_[pos].D;
    if (d < top) InsertShape(pos, shape);
    if (top - d <= kRectTolerance) nearLine = true;
  }
  if (nearLine) return;

  // The shapes that cross the new line: those in the line below it that
  // reach above it, and those placed between the two levels where no line
  // was (every other shape stands on a line and is in every line it spans).
  crossing_.clear();
  int32_t belowLevel = std::numeric_limits<int32_t>::min();
  auto reaches = [&](int32_t t) {
    const Shape& o = shapes_[static_cast<size_t>(t)];
    return int64_t{o.Y} + (o.Rotated ? o.W : o.H) > top;
  };
  if (pos > 0) {
    const Entry& under = order_[pos - 1];
    belowLevel = under.D;
    for (const Slot& s : lines_[static_cast<size_t>(under.Index)].Slots)
      if (s.V > 0 && reaches(s.V)) crossing_.push_back(s.V);
  }
  for (const int32_t t : offLine_) {
    const Shape& o = shapes_[static_cast<size_t>(t)];
    if (o.Y > belowLevel && o.Y <= top && reaches(t)) crossing_.push_back(t);
  }
  std::sort(crossing_.begin(), crossing_.end());
  const size_t at = AddLine(top, true, kRectSlotFree);
  for (const int32_t t : crossing_) InsertShape(at, t);
}

void TRectPacking::SetShapePosition(int32_t shape, int32_t x, int32_t y, bool rotated) {
  if (shape < 1 || shape > ShapeCount()) throw std::out_of_range("No such shape.");
  Shape& s = shapes_[static_cast<size_t>(shape)];
  s.X = x;
  s.Y = y;
  s.Rotated = rotated;
  s.Placed = true;
}

void TRectPacking::Place(int32_t s, int32_t x, int32_t y, bool rotated) {
  SetShapePosition(s, x, y, rotated);
  AddShapeToLines(s);
}

int32_t TRectPacking::Length() const { return order_.back().D; }

// The floor of the last sheet that exists from the start is a line, so no
// packing is shorter: a search that reached it cannot improve.
int32_t TRectPacking::LeastLength() const { return (std::min(kRectSheetCount, maxSheets_) - 1) * h1000_; }

TNestResult TRectPacking::Result() const {
  TNestResult r;
  const int32_t n = ShapeCount();
  r.ShD.Count = n;
  r.ShD.Item.resize(static_cast<size_t>(n) + 1);
  for (int32_t i = 1; i <= n; ++i) {
    const Shape& s = shapes_[static_cast<size_t>(i)];
    TShDecoded& d = r.ShD.Item[static_cast<size_t>(i)];
    d.Index = i;
    d.W = s.W;
    d.H = s.H;
    d.Placed = s.Placed;
    if (s.Placed) d.Position = rectpack::TPosition{s.X, s.Y, s.Rotated, 0};
  }
  r.Xsi.Count = lineCount_;
  r.Xsi.Line.resize(static_cast<size_t>(lineCount_) + 1);
  for (int32_t i = 0; i < lineCount_; ++i) {
    const Line& line = lines_[static_cast<size_t>(i)];
    TXsiSingle& out = r.Xsi.Line[static_cast<size_t>(i) + 1];
    out.D = line.D;
    out.Placable = line.Placable;
    out.Count = static_cast<int32_t>(line.Slots.size());
    out.Item.resize(line.Slots.size() + 1);
    for (size_t j = 0; j < line.Slots.size(); ++j) out.Item[j + 1] = line.Slots[j].V;
  }
  r.XsiP.Count = static_cast<int32_t>(order_.size());
  r.XsiP.Item.resize(order_.size() + 1);
  for (size_t p = 0; p < order_.size(); ++p) r.XsiP.Item[p + 1] = order_[p].Index + 1;
  r.Length = Length();
  return r;
}

// ---------------------------------------------------------------------------
// Placing shapes

bool TRectPacking::PlaceOne(int32_t s, int32_t lowest, int32_t highest, bool allowUpright, bool allowLying) {
  const Shape& sh = shapes_[static_cast<size_t>(s)];
  bool tryUp = allowUpright, tryLying = allowLying;
  if (fixAngle_) {
    if (sh.W < sh.H)
      tryLying = false;
    else
      tryUp = false;
  }
  const int32_t upX = std::min(sh.W, sh.H), upY = std::max(sh.W, sh.H);
  const bool upRot = sh.H < sh.W;
  const int32_t lyX = upY, lyY = upX;
  // With the fixed angle a square box lies as it is.
  const bool lyRot = !fixAngle_ && sh.H >= sh.W;

  bool found = false;
  int64_t bestX = 0;
  int32_t bestY = 0, bestYe = 0;
  bool bestRot = false;
  int64_t limit = highest;
  auto consider = [&](int64_t x, int32_t level, bool rot, int32_t ye, bool lying) {
    if (found) {
      const int64_t testX = lying ? x + 10 : x;
      if (testX > bestX - kRectTolerance) return false;
      if (static_cast<double>(level) > bestY + 0.2 * bestYe) return false;
    }
    found = true;
    bestX = x;
    bestY = level;
    bestRot = rot;
    bestYe = ye;
    limit = std::min<int64_t>(highest, int64_t{level} + ye / 2);
    return true;
  };

  size_t p = FirstAtOrAbove(lowest);
  for (;;) {
    int64_t groupEnd = std::numeric_limits<int64_t>::min();  // the level where the next sheet's lines begin
    int32_t group = -1;
    const int32_t narrowest = tryUp ? upX : lyX, flattest = tryLying ? lyY : upY;
    while (p < order_.size()) {
      Entry& entry = order_[p];
      const int32_t level = entry.D;
      if (level > limit) break;
      if (level >= groupEnd) {
        group = level < groupEnd + h1000_ ? group + 1 : SheetGroup(level);
        groupEnd = int64_t{group + 1} * h1000_ - 1;
        const auto [reachW, reachH] = sheetReach_[static_cast<size_t>(group)];
        bool skip = reachW < narrowest || reachH < flattest;
        if (!skip) {
          const Holes& holes = SheetHoles(group, p);
          skip = (!tryUp || !holes.MayFit(upX, upY)) && (!tryLying || !holes.MayFit(lyX, lyY));
        }
        if (skip) {
          // No line of this sheet can take the box: on to the next sheet,
          // past all its lines when the search is at its first one.
          const bool first = p == 0 || order_[p - 1].D < int64_t{group} * h1000_ - 1;
          p = first ? p + static_cast<size_t>(sheetLines_[static_cast<size_t>(group)]) : FirstAtOrAbove(groupEnd, p);
          continue;
        }
      }
      ++p;
      if (entry.MaxGap < 0) continue;
      const Line& line = lines_[static_cast<size_t>(entry.Index)];
      const bool up = tryUp && entry.MaxGap >= upX && upY <= entry.Room && int64_t{highest} - upY >= level &&
                      line.Free.MayFit(upX, upY);
      const bool lying = tryLying && entry.MaxGap >= lyX && lyY <= entry.Room && int64_t{highest} - lyY >= level &&
                         line.Free.MayFit(lyX, lyY);
      if (!up && !lying) continue;
      for (const Slot& slot : line.Slots) {
        if (slot.V != kRectSlotFree) continue;
        const int32_t gap = slot.Right - slot.Left;
        if (up && gap >= upX) {
          const int64_t x = FitInSlot(p - 1, slot.Left, slot.Right, upX, upY);
          if (x >= 0) consider(x, level, upRot, upY, false);
        }
        if (lying && gap >= lyX) {
          const int64_t x = FitInSlot(p - 1, slot.Left, slot.Right, lyX, lyY);
          // A lying candidate that is taken ends the search of this line.
          if (x >= 0 && consider(x, level, lyRot, lyY, true)) break;
        }
      }
    }
    if (found) break;
    // Nowhere on the sheets so far: a new sheet on top, when the box fits an
    // empty one within the levels allowed.
    const int64_t floor = int64_t{sheets_} * h1000_;
    auto fits = [&](bool allowed, int32_t xe, int32_t ye) {
      return allowed && FitsEmptySheet(xe, ye) && int64_t{highest} - ye >= floor;
    };
    if (sheets_ >= maxSheets_ || floor < lowest || !(fits(tryUp, upX, upY) || fits(tryLying, lyX, lyY))) break;
    p = AddSheet();
  }
  if (!found) return false;
  Place(s, static_cast<int32_t>(bestX), bestY, bestRot);
  return true;
}

TNestResult TRectPacking::PlaceRectShapes(const TPpi& order, int32_t first, int32_t last, int32_t lowest,
                                          int32_t highest, bool allowUpright, bool allowLying) {
  const int32_t count = std::clamp<int32_t>(order.Count, 0, static_cast<int32_t>(order.Item.size()) - 1);
  if (last < 0) last = count;
  first = std::max(first, 1);
  last = std::min(last, count);
  for (int32_t i = first; i <= last; ++i) {
    const int32_t s = order.Item[static_cast<size_t>(i)];
    if (s < 1 || s > ShapeCount()) throw std::out_of_range("No such shape in the order.");
    // A placed shape is in the lines already; placing it again would leave
    // it there twice.
    if (!shapes_[static_cast<size_t>(s)].Placed) PlaceOne(s, lowest, highest, allowUpright, allowLying);
  }
  return Result();
}

int32_t TRectPacking::PlaceOrder(const std::vector<int32_t>& order) {
  for (size_t i = 1; i < order.size(); ++i) PlaceOne(order[i], 0, kRectNoLimit, true, true);
  return Length();
}

// ---------------------------------------------------------------------------
// Strategies

TNestResult RectStrategySwaps(const TRectNestParams& params, const TShapeData& data, TRandomStream& random) {
  TRectPacking pk(params, data);
  std::vector<int32_t> best = pk.diagonalOrder_.Item;
  int32_t bestLength = pk.PlaceOrder(best);
  TNestResult result = pk.Result();
  const int32_t n = pk.ShapeCount();
  if (n < 2) return result;  // nothing to swap: every trial repeats the first packing
  std::vector<int32_t> trial;
  for (int32_t it = 0; it < params.Iterations && bestLength > pk.LeastLength(); ++it) {
    trial = best;
    const int32_t a = random.Random(n);
    int32_t b = random.Random(n);
    while (b == a) b = random.Random(n);
    std::swap(trial[static_cast<size_t>(a) + 1], trial[static_cast<size_t>(b) + 1]);
    // Two boxes of the same size swapped pack the same: nothing to gain.
    const TRectPacking::Shape& sa = pk.sourceShapes_[static_cast<size_t>(trial[static_cast<size_t>(a) + 1])];
    const TRectPacking::Shape& sb = pk.sourceShapes_[static_cast<size_t>(trial[static_cast<size_t>(b) + 1])];
    if (sa.W == sb.W && sa.H == sb.H) continue;
    pk.ResetPlacement();
    pk.InitRectNesting(true);
    const int32_t length = pk.PlaceOrder(trial);
    if (length < bestLength) {
      bestLength = length;
      best.swap(trial);
      result = pk.Result();
    }
  }
  return result;
}

namespace {

// A random reordering: each output place takes a random input position not
// yet used, drawn up to 10 times; then a random bit chooses the last unused
// position or the first.
void Reorder(std::vector<int32_t>& order, TRandomStream& random, std::vector<char>& used,
             std::vector<int32_t>& out) {
  const int32_t n = static_cast<int32_t>(order.size()) - 1;
  used.assign(static_cast<size_t>(n) + 1, 0);
  out.assign(1, 0);
  int32_t firstUnused = 1, lastUnused = n;
  for (int32_t place = 1; place <= n; ++place) {
    int32_t pick = 0;
    for (int32_t draw = 0; draw < 10 && pick == 0; ++draw) {
      const int32_t c = random.Random(n) + 1;
      if (!used[static_cast<size_t>(c)]) pick = c;
    }
    if (pick == 0) {
      while (used[static_cast<size_t>(lastUnused)]) --lastUnused;
      while (used[static_cast<size_t>(firstUnused)]) ++firstUnused;
      pick = random.Random(2) == 0 ? lastUnused : firstUnused;
    }
    used[static_cast<size_t>(pick)] = 1;
    out.push_back(order[static_cast<size_t>(pick)]);
  }
  order.swap(out);
}

}  // namespace

TNestResult RectStrategyRandomOrders(const TRectNestParams& params, const TShapeData& data, TRandomStream& random) {
  if (params.FixAngle) return RectStrategySwaps(params, data, random);
  TRectPacking pk(params, data);
  std::vector<int32_t> order = pk.diagonalOrder_.Item;
  int32_t bestLength = pk.PlaceOrder(order);
  TNestResult result = pk.Result();
  std::vector<char> used;
  std::vector<int32_t> scratch;
  for (int32_t it = 0; it < params.Iterations && bestLength > pk.LeastLength(); ++it) {
    Reorder(order, random, used, scratch);
    pk.ResetPlacement();
    pk.InitRectNesting(true);
    const int32_t length = pk.PlaceOrder(order);
    if (length < bestLength) {
      bestLength = length;
      result = pk.Result();
    }
  }
  return result;
}

TNestResult RectStrategyGapFill(const TRectNestParams& params, const TShapeData& data) {
  TRectPacking pk(params, data);
  return pk.RunGapFill();
}

TNestResult TRectPacking::RunGapFill() {
  const int32_t n = ShapeCount();
  const std::vector<int32_t>& wo = widthOrder_.Item;
  const std::vector<int32_t>& ho = heightOrder_.Item;
  std::vector<int32_t> widthPos(static_cast<size_t>(n) + 1), heightPos(static_cast<size_t>(n) + 1);
  for (int32_t p = 1; p <= n; ++p) {
    widthPos[static_cast<size_t>(wo[static_cast<size_t>(p)])] = p;
    heightPos[static_cast<size_t>(ho[static_cast<size_t>(p)])] = p;
  }
  UnplacedFinder inWidth(n), inHeight(n);
  auto shape = [&](int32_t i) -> const Shape& { return shapes_[static_cast<size_t>(i)]; };
  // The unplaced shape of largest W (H) not above a gap: the first one in
  // the width (height) order from the first that is not wider.
  auto widest = [&](int64_t gap) {
    const int32_t from = static_cast<int32_t>(
        std::partition_point(wo.begin() + 1, wo.end(), [&](int32_t i) { return shape(i).W > gap; }) - wo.begin());
    const int32_t p = inWidth.Find(from);
    return p <= n ? wo[static_cast<size_t>(p)] : 0;
  };
  auto tallest = [&](int64_t gap) {
    const int32_t from = static_cast<int32_t>(
        std::partition_point(ho.begin() + 1, ho.end(), [&](int32_t i) { return shape(i).H > gap; }) - ho.begin());
    const int32_t p = inHeight.Find(from);
    return p <= n ? ho[static_cast<size_t>(p)] : 0;
  };
  // A not turned, or B turned: A unless B's height is below A's width.
  auto choose = [&](int32_t a, int32_t b) -> std::pair<int32_t, bool> {
    if (a && b) return shape(b).H < shape(a).W ? std::pair{a, false} : std::pair{b, true};
    return a ? std::pair{a, false} : std::pair{b, true};
  };
  auto place = [&](int32_t s, int32_t x, int32_t y, bool rotated) {
    Place(s, x, y, rotated);
    inWidth.Remove(widthPos[static_cast<size_t>(s)]);
    inHeight.Remove(heightPos[static_cast<size_t>(s)]);
  };

  for (int32_t placed = 0; placed < n;) {
    bool took = false;
    // Every free slot of every line but the highest, lowest first.
    for (size_t p = 0; p + 1 < order_.size() && !took; ++p) {
      if (order_[p].MaxGap < 0) continue;
      Line& line = lines_[static_cast<size_t>(order_[p].Index)];
      for (size_t j = 0; j < line.Slots.size(); ++j) {
        const Slot slot = line.Slots[j];
        if (slot.V != kRectSlotFree) continue;
        const int32_t gap = slot.Right - slot.Left;
        const int32_t a = widest(gap);
        const int32_t b = fixAngle_ ? 0 : tallest(gap);
        if (!a && !b) {
          line.Slots[j].V = kRectSlotBlocked;
          UpdateMaxGap(p);
          Changed(p);
          continue;
        }
        const auto [s, rotated] = choose(a, b);
        const int32_t xe = rotated ? shape(s).H : shape(s).W;
        const int32_t ye = rotated ? shape(s).W : shape(s).H;
        int64_t x = slot.Left;
        Obstacle o = FindObstacle(p, x, xe, ye);
        if (o.Hit && o.Shift > 0 && x + o.Shift + xe < slot.Right) {
          x += o.Shift;
          o = FindObstacle(p, x, xe, ye);
        }
        if (!o.Hit) {
          place(s, static_cast<int32_t>(x), line.D, rotated);
          took = true;
          break;
        }
      }
    }
    if (!took) {
      // Nothing fits a gap: the widest box that fits an empty sheet goes to
      // the left end of the highest line, or of a new sheet when it does not
      // fit there. With none left that fits, the rest stays unplaced.
      int32_t a = 0, b = 0;
      for (int32_t p = inWidth.Find(1); p <= n && !a; p = inWidth.Find(p + 1)) {
        const int32_t i = wo[static_cast<size_t>(p)];
        if (FitsEmptySheet(shape(i).W, shape(i).H)) a = i;
      }
      for (int32_t p = inHeight.Find(1); p <= n && !b && !fixAngle_; p = inHeight.Find(p + 1)) {
        const int32_t i = ho[static_cast<size_t>(p)];
        if (FitsEmptySheet(shape(i).H, shape(i).W)) b = i;
      }
      if (!a && !b) break;
      const auto [s, rotated] = choose(a, b);
      const int32_t xe = rotated ? shape(s).H : shape(s).W;
      const int32_t ye = rotated ? shape(s).W : shape(s).H;
      const size_t highest = order_.size() - 1;
      const int32_t level = order_[highest].D;
      if (!FindObstacle(highest, 0, xe, ye).Hit) {
        place(s, 0, level, rotated);
      } else {
        if (sheets_ >= maxSheets_) break;
        AddSheet();
        place(s, 0, (sheets_ - 1) * h1000_, rotated);
      }
    }
    ++placed;
  }
  return Result();
}

TNestResult RectStrategyBands(const TRectNestParams& params, const TShapeData& data) {
  if (params.FixAngle) return RectStrategyGapFill(params, data);
  TRectPacking pk(params, data);
  return pk.RunBands();
}

TNestResult TRectPacking::RunBands() {
  std::vector<int32_t> order = widthOrder_.Item;
  auto longer = [&](int32_t i) { return std::max(shapes_[static_cast<size_t>(i)].W, shapes_[static_cast<size_t>(i)].H); };
  SortDescending(order, longer);
  const int32_t n = ShapeCount();
  int32_t left = n;
  int64_t cursor = 0;
  // The first unplaced box whose longer side fits the room above the cursor
  // (and whose shorter side fits the width, which it always does for boxes
  // that fit a sheet).
  auto firstFitting = [&](int64_t room) {
    for (int32_t p = 1; p <= n; ++p) {
      const int32_t i = order[static_cast<size_t>(p)];
      const Shape& t = shapes_[static_cast<size_t>(i)];
      if (!t.Placed && longer(i) <= room && std::min(t.W, t.H) <= w1000_) return i;
    }
    return 0;
  };
  // Adds sheets until sheet k exists; false when the levels run out.
  auto sheetExists = [&](int64_t k) {
    while (sheets_ <= k) {
      if (sheets_ >= maxSheets_) return false;
      AddSheet();
    }
    return true;
  };
  while (left > 0) {
    int64_t k = cursor / h1000_;
    int32_t s = firstFitting((k + 1) * h1000_ - cursor);
    if (!s) {
      cursor = (k + 1) * h1000_;
      ++k;
      s = firstFitting(h1000_);
      if (!s) break;
    }
    if (!sheetExists(k)) break;
    const int32_t length = longer(s);
    const int64_t top = cursor + length;
    // A box that reaches the next floor is entered into the blocked line
    // below it, as on any sheet that exists.
    if (top == (k + 1) * h1000_ && !sheetExists(k + 1)) break;
    const int32_t level = static_cast<int32_t>(cursor);
    const size_t at = FirstAtOrAbove(level);
    const bool onLine = at < order_.size() && order_[at].D == level;
    Place(s, 0, level, shapes_[static_cast<size_t>(s)].W >= shapes_[static_cast<size_t>(s)].H);
    if (!onLine) offLine_.push_back(s);
    --left;
    const int32_t bandTop = static_cast<int32_t>(top);
    cursor = top;
    for (int32_t p = 1; p <= n; ++p) {
      const int32_t i = order[static_cast<size_t>(p)];
      const Shape& t = shapes_[static_cast<size_t>(i)];
      if (t.Placed || std::min(t.W, t.H) > bandTop - level) continue;
      if (PlaceOne(i, level, bandTop, true, true)) --left;
    }
  }
  return Result();
}

// ---------------------------------------------------------------------------
// All four

std::array<TNestResult, 4> RunRectStrategies(const TRectNestParams& params, const TShapeData& data, int32_t threads,
                                             const std::function<void(int32_t)>& idle) {
  std::array<uint64_t, 4> seeds{};
  for (uint64_t& seed : seeds) seed = RandomSeed();
  std::array<TNestResult, 4> results;
  auto run = [&](int32_t k) {
    TRandomStream random(seeds[static_cast<size_t>(k)]);
    switch (k) {
      case 0: results[0] = RectStrategySwaps(params, data, random); break;
      case 1: results[1] = RectStrategyGapFill(params, data); break;
      case 2: results[2] = RectStrategyBands(params, data); break;
      default: results[3] = RectStrategyRandomOrders(params, data, random); break;
    }
  };
  const int32_t workers = std::clamp(threads, 1, 4);
  if (workers == 1) {
    for (int32_t k = 0; k < 4; ++k) {
      run(k);
      if (idle) idle(k + 1);
    }
    return results;
  }

  std::atomic<int32_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int32_t done = 0;
  std::exception_ptr error;
  auto work = [&] {
    for (;;) {
      const int32_t k = next.fetch_add(1);
      if (k >= 4) return;
      std::exception_ptr thrown;
      try {
        run(k);
      } catch (...) {
        thrown = std::current_exception();  // rethrown on the calling thread
      }
      std::lock_guard<std::mutex> lock(mutex);
      if (thrown && !error) error = thrown;
      ++done;
      finished.notify_one();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers));
  for (int32_t t = 0; t < workers; ++t) pool.emplace_back(work);
  for (;;) {
    int32_t now;
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done >= 4; });
      now = done;
    }
    if (now >= 4) break;
    if (idle) idle(now);
  }
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
  if (idle) idle(4);
  return results;
}

int32_t BestRectResult(const std::array<TNestResult, 4>& results) {
  int32_t best = 0;
  for (int32_t k = 1; k < 4; ++k)
    if (results[static_cast<size_t>(k)].Length < results[static_cast<size_t>(best)].Length) best = k;
  return best;
}

int32_t RectSheetIndex(int32_t y, int32_t h1000) {
  if (h1000 <= 0) return 0;
  return static_cast<int32_t>((int64_t{y} + 10) / h1000);
}

}  // namespace zelk
