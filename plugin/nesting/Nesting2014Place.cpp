// Placing one shape on the raster sheets: the sheets and their changes,
// the collision tests, the scan over columns, rows and candidate angles,
// the refinement cell by cell, and the slides by exact geometry of the
// zero-distance option.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/base/NumberFormat.h"
#include "plugin/nesting/Nesting2014UnitImpl.h"

namespace zelk {

// --- Sheets ---

void TBooleanMatrix::Init(int32_t cols, int32_t rows, int32_t padding) {
  cols_ = std::max(cols, 0);
  rows_ = std::max(rows, 0);
  // A column takes whole 64-bit words: 130 rows need (130 + 63) / 64 = 3 words, and the spare bits
  // of the last word belong to no row.
  wordsPerColumn_ = (rows_ + 63) / 64;
  padding_ = std::max(padding, 0);
  bits_.clear();
}

// Storage is made on the first write. The cells InitialCell reports as occupied are copied in
// then, so the sheet reads the same before and after. Cell (x, y) is bit y & 63 of word x *
// wordsPerColumn_ + (y >> 6): with 3 words a column, cell (2, 70) is bit 6 of word 7. The padding
// loop has to write through the same layout as the readers.
uint64_t* TBooleanMatrix::MutableWords() {
  if (bits_.empty() && cols_ > 0 && rows_ > 0) {
    bits_.assign(static_cast<size_t>(cols_) * wordsPerColumn_, 0);
    if (padding_ > 0) {
      for (int32_t x = 0; x < cols_; ++x) {
        for (int32_t y = 0; y < rows_; ++y) {
          if (InitialCell(x, y)) bits_[static_cast<size_t>(x) * wordsPerColumn_ + (y >> 6)] |= uint64_t{1} << (y & 63);
        }
      }
    }
  }
  return bits_.data();
}

// Works on its own list of placements, copied from the records. PlaceTemp starts as the same list,
// so NestSnapshot(3) has something to restore even before the first NestSnapshot(1). The HighRes
// slots stay null until PlaceHighResNodes fills them.
TNestRun::TNestRun(const TNestState& state) : S(state), P(state.LumraParameters) {
  Place.reserve(S.NestRecords.Shape.size());
  for (const TNestOneRec& r : S.NestRecords.Shape) Place.push_back(r.Place);
  PlaceTemp = Place;
  HighRes.resize(S.NestRecords.Shape.size());
}

void TNestRun::AddNestSheet() {
  TBlockSingle sheet;
  // One cell more than the size each way, so that columns 0 to Media_W and rows 0 to Media_H are
  // all valid indices.
  sheet.m.Init(P.Media_W + 1, P.Media_H + 1, P.Padding);
  sheet.EnableToPlace = true;
  sheet.ContourCreated = false;
  Sheets.Item.push_back(std::move(sheet));
  Sheets.Count = static_cast<int32_t>(Sheets.Item.size());
  const int32_t n = Sheets.Count;
  TBezierNode& pos = Sheets.Item.back().Position;
  pos.X = S.NestSheetOriginX + (P.Orientation_CB == 2 ? S.NestSelectionWidth : -static_cast<double>(P.Media_W));
  pos.Y = S.NestSheetOriginY;
  // The first sheet has n = 1 and so no step. With a width of 600 and a gap of 20, the third sheet
  // of orientation 0 lies 2 * 620 = 1240 beyond the first.
  const double stepX = (static_cast<double>(P.Media_W) + P.Orientation_Dis) * (n - 1);
  const double stepY = (static_cast<double>(P.Media_H) + P.Orientation_Dis) * (n - 1);
  switch (P.Orientation_CB) {
    case 0:
      pos.X += stepX;
      break;
    case 1:
      pos.X -= stepX;
      break;
    case 2:
      pos.Y += stepY;
      break;
    case 3:
      pos.Y -= stepY;
      break;
    default:
      break;
  }
}

// All marking by SetCells comes through here so that it can be undone. The entry with index -1
// must be written before MutableWords allocates the sheet: undone in reverse order, it comes after
// the sheet's word entries and frees the storage again. Words that would not change get no entry.
void TNestRun::OrWord(int32_t s, size_t index, uint64_t bits) {
  TBooleanMatrix& m = Sheets.Item[s].m;
  if (!m.Allocated() && journaling_) journal_.push_back({s, -1, 0});
  uint64_t& w = m.MutableWords()[index];
  if ((w | bits) == w) return;
  if (journaling_) journal_.push_back({s, static_cast<int64_t>(index), w});
  w |= bits;
}

void TNestRun::SetCells(int32_t s, int32_t x, int32_t y0, int32_t y1) {
  const TBooleanMatrix& m = Sheets.Item[s].m;
  if (x < 0 || x >= m.Cols()) return;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, m.Rows() - 1);
  const size_t column = static_cast<size_t>(x) * m.WordsPerColumn();
  for (int32_t y = y0; y <= y1;) {
    const int32_t word = y >> 6;
    const int32_t last = std::min(y1, word * 64 + 63);
    const int32_t lo = y & 63, hi = last & 63;
    // Bits lo to hi of one word. For rows 60 to 70 the first word gets bits 60 to 63 and the
    // second bits 0 to 6. The case hi == 63 stands apart because shifting a 64-bit value by 64 is
    // undefined.
    const uint64_t mask = (hi == 63 ? ~uint64_t{0} : ((uint64_t{1} << (hi + 1)) - 1)) & (~uint64_t{0} << lo);
    OrWord(s, column + word, mask);
    y = last + 1;
  }
}

// Turns free cells into occupied ones and back over the whole sheet, padding included. Each word
// is journaled with its old value, so an inversion can be undone like any other marking.
void TNestRun::InvertSheet(int32_t s) {
  TBooleanMatrix& m = Sheets.Item[s].m;
  if (!m.Allocated() && journaling_) journal_.push_back({s, -1, 0});
  uint64_t* w = m.MutableWords();
  const int32_t wpc = m.WordsPerColumn();
  const int32_t tail = m.Rows() & 63;
  // Keeps the spare bits above the last row at zero: with 100 rows the last word has 36 used bits.
  // A multiple of 64 rows uses the word in full.
  const uint64_t lastMask = tail == 0 ? ~uint64_t{0} : (uint64_t{1} << tail) - 1;
  for (int32_t x = 0; x < m.Cols(); ++x) {
    for (int32_t k = 0; k < wpc; ++k) {
      const size_t index = static_cast<size_t>(x) * wpc + k;
      if (journaling_) journal_.push_back({s, static_cast<int64_t>(index), w[index]});
      w[index] = ~w[index] & (k == wpc - 1 ? lastMask : ~uint64_t{0});
    }
  }
}

// Lets a trial be taken back without copying the sheets. Mode 0 starts the journal and notes the
// sheet count and flags, mode 1 keeps the current placements, mode 2 undoes the sheets to the
// state of mode 0, and mode 3 brings the kept placements back. Sheets and placements are restored
// separately, so a full return needs both 2 and 3. Mode 2 leaves journaling on with an empty
// journal, ready for the next trial.
void TNestRun::NestSnapshot(int32_t mode) {
  switch (mode) {
    case 0:
      journaling_ = true;
      journal_.clear();
      savedCount_ = Sheets.Count;
      savedEnable_.clear();
      for (const TBlockSingle& s : Sheets.Item) savedEnable_.push_back(s.EnableToPlace);
      break;
    case 1:
      PlaceTemp = Place;
      break;
    case 2:
      // Backwards, because a word changed several times has several entries and the oldest value
      // must be the one written last.
      for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) {
        if (it->Sheet >= static_cast<int32_t>(Sheets.Item.size())) continue;
        TBooleanMatrix& m = Sheets.Item[it->Sheet].m;
        if (it->Index < 0) {
          m.Free();
        } else {
          m.MutableWords()[it->Index] = it->Old;
        }
      }
      journal_.clear();
      Sheets.Item.resize(static_cast<size_t>(savedCount_));
      Sheets.Count = savedCount_;
      for (size_t k = 0; k < Sheets.Item.size(); ++k) Sheets.Item[k].EnableToPlace = savedEnable_[k];
      break;
    case 3:
      Place = PlaceTemp;
      // The outlines in HighRes still stand where the abandoned trial put them. They are rebuilt
      // from the restored positions, since later slides measure against them.
      if (NestZeroDistanceOf(P)) {
        for (size_t i = 0; i < Place.size(); ++i) {
          if (Place[i].placed) PlaceHighResNodes(static_cast<int32_t>(i), 1, Place[i].a);
        }
      }
      break;
    default:
      break;
  }
}

void TNestRun::MarkNestContainer() {
  if (Place.empty() || !Place[0].placed) return;
  RasterNestShape(0, false, true, true);
  // What the first raster marked becomes free and the rest of the last sheet occupied, so shapes
  // fit only inside the container. The second raster has to follow the inversion, or its own marks
  // would be turned into free cells.
  InvertSheet(Sheets.Count - 1);
  RasterNestShape(0, true, false, false);
}

// --- Collision tests ---

namespace {

// The first occupied cell among cells [from, to) with the centre on
// (X, Y); true when all are free.
bool TestCells(const TBooleanMatrix& m, const uint32_t* from, const uint32_t* to, int32_t X, int32_t Y, int32_t& cx,
               int32_t& cy) {
  if (from == to) return true;
  // This returns before the bounds are looked at, so the caller must already keep the shape within
  // the sheet, as the column and row limits in NestPlaceShape do.
  if (!m.Allocated() && m.Padding() == 0) return true;  // an empty sheet
  const uint64_t* words = m.Allocated() ? m.Words() : nullptr;
  const uint32_t cols = static_cast<uint32_t>(m.Cols()), rows = static_cast<uint32_t>(m.Rows());
  const size_t wpc = static_cast<size_t>(m.WordsPerColumn());
  for (const uint32_t* p = from; p != to; ++p) {
    const uint32_t c = *p;
    // A cell packs its offset from the centre into two 15-bit fields, each raised by 16384 so that
    // it is never negative: a field of 16390 means +6, and the range is -16384 to 16383.
    const int32_t x = X + static_cast<int32_t>(c & 0x7FFF) - 16384;
    const int32_t y = Y + static_cast<int32_t>((c >> 16) & 0x7FFF) - 16384;
    bool occupied;
    // As unsigned numbers negative coordinates become huge, so one comparison covers both ends.
    // Cells off the sheet count as occupied, which means the reported cx, cy may lie outside it.
    if (static_cast<uint32_t>(x) >= cols || static_cast<uint32_t>(y) >= rows) {
      occupied = true;
    } else if (words) {
      occupied = (words[static_cast<size_t>(x) * wpc + (static_cast<uint32_t>(y) >> 6)] >> (y & 63)) & 1;
    } else {
      occupied = m.InitialCell(x, y);
    }
    if (occupied) {
      cx = x;
      cy = y;
      return false;
    }
  }
  return true;
}

const TNestCandidate& Cand(const TNestState& S, int32_t i, int32_t j) {
  return S.NestCandidates[static_cast<size_t>(i)][static_cast<size_t>(j)];
}

}  // namespace

// Tests only the leading cells of the candidate, up to CheckEnd. TestNestNodes takes the rest of
// the same list, so the two together cover it once; most of the gain comes when these few already
// collide.
bool TNestRun::TestNestCheckPoints(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx,
                                   int32_t& cy) const {
  const TNestCandidate& c = Cand(S, i, j);
  return TestCells(Sheets.Item[s].m, c.Cells.data(), c.Cells.data() + c.CheckEnd, X, Y, cx, cy);
}

bool TNestRun::TestNestNodes(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const {
  const TNestCandidate& c = Cand(S, i, j);
  return TestCells(Sheets.Item[s].m, c.Cells.data() + c.CheckEnd, c.Cells.data() + c.Cells.size(), X, Y, cx, cy);
}

// Tests the shape's area as vertical runs, one column each, where the other two tests look at
// single cells. Runs that leave the sheet, and sheets without storage yet, are read cell by cell
// through Get; the rest goes a word at a time.
bool TNestRun::TestNestCover(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const {
  const TBooleanMatrix& m = Sheets.Item[s].m;
  if (!m.Allocated() && m.Padding() == 0) return true;
  const uint64_t* words = m.Words();
  const size_t wpc = static_cast<size_t>(m.WordsPerColumn());
  for (const TNestColumnRun& run : Cand(S, i, j).Cover) {
    const int32_t x = X + run.dx, y0 = Y + run.dy0, y1 = Y + run.dy1;
    if (!words || x < 0 || x >= m.Cols() || y0 < 0 || y1 >= m.Rows()) {
      for (int32_t y = y0; y <= y1; ++y) {
        if (m.Get(x, y)) {
          cx = x;
          cy = y;
          return false;
        }
      }
      continue;
    }
    // A word at a time; the lowest occupied cell is the one reported.
    const uint64_t* column = words + static_cast<size_t>(x) * wpc;
    for (int32_t y = y0; y <= y1;) {
      const int32_t last = std::min(y1, (y & ~63) + 63);
      const int32_t lo = y & 63, hi = last & 63;
      const uint64_t mask = (hi == 63 ? ~uint64_t{0} : ((uint64_t{1} << (hi + 1)) - 1)) & (~uint64_t{0} << lo);
      const uint64_t hit = column[y >> 6] & mask;
      if (hit) {
        cx = x;
        cy = (y & ~63) + std::countr_zero(hit);
        return false;
      }
      y = last + 1;
    }
  }
  return true;
}

// The tests run in this order and stop at the first collision, so cx, cy hold that cell. They mean
// something only when the result is false.
bool TNestRun::Free(int32_t s, int32_t i, int32_t j, int32_t X, int32_t Y, int32_t& cx, int32_t& cy) const {
  return TestNestCheckPoints(s, i, j, X, Y, cx, cy) && TestNestNodes(s, i, j, X, Y, cx, cy) &&
         TestNestCover(s, i, j, X, Y, cx, cy);
}

// --- The scan ---

void TNestRun::FindLookAlikeStart(int32_t i, int32_t& sheet, int32_t& row) const {
  // Skips room that shapes of the same LooksLike group have already been through. The search
  // starts on the highest sheet holding one of them; a value below 1 means no group, and the
  // search starts at the bottom of the first sheet.
  sheet = 0;
  row = 1;
  const int32_t like = S.NestRecords.Shape[i].LooksLike;
  if (like < 1) return;
  for (size_t o = 0; o < Place.size(); ++o) {
    if (static_cast<int32_t>(o) == i || !Place[o].placed) continue;
    if (S.NestRecords.Shape[o].LooksLike != like || Place[o].sheetNo < sheet) continue;
    if (Place[o].sheetNo == sheet) {
      // Starts one shape size below the look-alike, in case a gap beside it is still open: a
      // lowest point of 300 and a size of 120 give row 180. The highest such row wins.
      row = std::max<int32_t>(row, Place[o].VeryMinY - Round32(S.NestRecords.Shape[o].MaxSize));
    } else {
      sheet = Place[o].sheetNo;
      row = Place[o].VeryMinY;
    }
  }
}

// Tries every usable angle in every column, climbing each column from below until the shape fits.
// Each find lowers bestTop, and later positions must end strictly below it, so the lowest top edge
// on the sheet wins. The first sheet with a fit ends the search. On success the place is refined
// and objective raised if needed; otherwise the shape stays unplaced.
bool TNestRun::NestPlaceShape(int32_t i, int32_t& objective) {
  TNestPlacedShape& pl = Place[static_cast<size_t>(i)];
  pl.placed = false;
  const TNestOneRec& r = S.NestRecords.Shape[static_cast<size_t>(i)];
  const std::vector<TNestCandidate>& cands = S.NestCandidates[static_cast<size_t>(i)];
  const int32_t pass = P.Pass_OXY;
  const int32_t minX = 1, maxX = P.Media_W - 1, minY = 1;
  int32_t bestTop = P.Media_H - 1;
  const int32_t p = std::max<int32_t>(P.Align_Left_Percent, 0);
  int32_t s0 = 0, y0 = 1;
  FindLookAlikeStart(i, s0, y0);
  const int32_t count = Sheets.Count;
  // Without a container the loop may go one past the existing sheets, which adds a single new one
  // when nothing fits. A container allows no further sheet.
  const int32_t last = P.Media_Container ? count - 1 : count;
  const int32_t candidates =
      std::min<int32_t>({static_cast<int32_t>(r.AnglesSRR.Count), static_cast<int32_t>(r.AnglesSRR.Item.size()),
                         static_cast<int32_t>(cands.size())});

  for (int32_t s = s0; s <= last && !pl.placed; ++s) {
    if (s == Sheets.Count) AddNestSheet();
    if (!Sheets.Item[s].EnableToPlace) continue;
    // Taken only after AddNestSheet, whose push_back may move the sheets in memory.
    const TBooleanMatrix& m = Sheets.Item[s].m;
    for (int32_t j = 0; j < candidates; ++j) {
      if (!cands[j].Usable) continue;
      const TNestRectInt& R = r.AnglesSRR.Item[j].Rect;
      // Keeps the turned shape within columns 1 to Media_W - 1: with Left -40, Right 50 and a
      // width of 600 the centre may stand in columns 41 to 549.
      const int32_t colMin = minX + std::abs(R.Left), colMax = maxX - R.Right;
      if (colMax < colMin) continue;
      const int32_t yStart = (s == s0 ? y0 : minY) + std::abs(R.Bottom);
      int32_t col = P.Origin_point ? colMin : colMax;
      for (;;) {
        int32_t yEnd = bestTop - R.Top;
        int32_t u = yStart;
        while (u < yEnd) {
          int32_t cx = -1, cy = -1;
          bool free = TestNestCheckPoints(s, i, j, col, u, cx, cy);
          if (free && pl.placed) {
            // Fit rule: further from the origin only when clearly lower.
            const TNestRectInt& A = r.AnglesSRR.Item[pl.AngC].Rect;
            // Example: with p = 50, pass = 2, A.Top = 40 and bestTop = 200, a position further
            // right needs u + 2 + 60 <= 200, so u of at most 138. One not further right, with the
            // same top extent, only needs u below 160.
            if (col + R.Right > pl.x + A.Right &&
                bestTop < u + pass + A.Top * (p + 100) / 100.0) {
              u += pass;
              continue;
            }
          }
          if (free) {
            free = TestNestNodes(s, i, j, col, u, cx, cy) && TestNestCover(s, i, j, col, u, cx, cy);
          }
          if (free) {
            // The lowest point of all positions accepted during the search, not just of the final
            // one. FindLookAlikeStart builds on it.
            pl.VeryMinY = pl.placed ? std::min(pl.VeryMinY, u + R.Bottom) : u + R.Bottom;
            pl.x = col;
            pl.y = u;
            pl.AngC = j;
            pl.a = r.AnglesSRR.Item[j].Value;
            bestTop = u + R.Top;
            pl.TopY = bestTop;
            pl.placed = true;
            pl.sheetNo = s;
            break;  // the column ends here
          }
          // The same point of the shape would collide again one step up.
          while (cy < yEnd && m.Get(cx, cy + pass)) {
            // With pass = 2 and cells occupied at cy, cy + 2 and cy + 4 but free at cy + 6, u
            // rises by 6 in all without testing the positions between.
            cy += pass;
            u += pass;
          }
          u += pass;
        }
        if (P.Origin_point) {
          // Near the end the step drops to 1 so that the last column is tested whatever the pass:
          // from 1 to 20 by 5 the scan visits 1, 6, 11, then 12, 13 and so on to 20.
          col += col < colMax - 2 * pass ? pass : 1;
          if (col > colMax) break;
        } else {
          col -= col > colMin + 2 * pass ? pass : 1;
          if (col < colMin) break;
        }
      }
    }
  }
  if (!pl.placed) return false;
  PolishNestPlacement(i);
  FinishNestPlacement(i);
  // Height counted through all sheets laid end to end: sheet 2 of height 1000 with a top at 350
  // gives 2350. The sum is made in 64 bits and capped, as many tall sheets could overflow 32.
  const int64_t top = static_cast<int64_t>(pl.sheetNo) * P.Media_H + pl.y + r.AnglesSRR.Item[pl.AngC].Rect.Top;
  objective = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(objective, top), 2147483647));
  return true;
}

// The scan moves in steps of pass, so up to a step of free room may remain. Each phase starts at
// the far end and stops at the first free position, which is the longest move; if none is free the
// shape stays.
void TNestRun::PolishNestPlacement(int32_t i) {
  TNestPlacedShape& pl = Place[static_cast<size_t>(i)];
  const TNestRectInt& R = S.NestRecords.Shape[static_cast<size_t>(i)].AnglesSRR.Item[pl.AngC].Rect;
  const TBooleanMatrix& m = Sheets.Item[pl.sheetNo].m;
  const int32_t pass = P.Pass_OXY;
  // Tests positions from `from` to `to` along x (alongX) or y; moves the
  // shape to the first free one. A collision skips the positions at which
  // the same point of the shape would collide again.
  auto phase = [&](bool alongX, int32_t from, int32_t to, int32_t step) {
    const int32_t dx = alongX ? step : 0, dy = alongX ? 0 : step;
    for (int32_t pos = from; step > 0 ? pos <= to : pos >= to; pos += step) {
      const int32_t X = alongX ? pos : pl.x, Y = alongX ? pl.y : pos;
      int32_t cx = -1, cy = -1;
      if (Free(pl.sheetNo, i, pl.AngC, X, Y, cx, cy)) {
        pl.x = X;
        pl.y = Y;
        return;
      }
      while (pos != to && m.Get(cx + dx, cy + dy)) {
        cx += dx;
        cy += dy;
        pos += step;
      }
    }
  };
  phase(false, std::max(std::abs(R.Bottom) + 1, pl.y - pass), pl.y - 1, 1);
  if (P.Origin_point) {
    phase(true, std::max(std::abs(R.Left) + 1, pl.x - pass), pl.x - 1, 1);
  } else {
    phase(true, std::min(pl.x + pass, P.Media_W - 1 - std::abs(R.Right)), pl.x + 1, -1);
  }
  // Down once more, since the sideways move may have opened room below.
  phase(false, std::max(std::abs(R.Bottom) + 1, pl.y - pass), pl.y - 1, 1);
}

void TNestRun::FinishNestPlacement(int32_t i) {
  TNestPlacedShape& pl = Place[static_cast<size_t>(i)];
  pl.RealX = pl.x;
  pl.RealY = pl.y;
  if (NestZeroDistanceOf(P)) {
    NestSlideShape(i, 0);
    NestSlideShape(i, P.Origin_point ? 1 : 2);
    // The last slide changed the position after the nodes were placed. Later shapes slide against
    // this outline, so it has to be brought up to date.
    PlaceHighResNodes(i, 1, pl.a);
  }
  pl.x = Round32(pl.RealX);
  pl.y = Round32(pl.RealY);
}

// --- The zero-distance outline and the slides ---

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// Turned inside out, so that the first point grown into it sets all four sides, and a box left
// empty overlaps nothing.
TNestRect EmptyRect() { return {kLargest, -kLargest, kLargest, -kLargest}; }

void Grow(TNestRect& r, double x, double y) {
  r.Left = std::min(r.Left, x);
  r.Right = std::max(r.Right, x);
  r.Bottom = std::min(r.Bottom, y);
  r.Top = std::max(r.Top, y);
}

void GrowRect(TNestRect& r, const TNestRect& b) {
  r.Left = std::min(r.Left, b.Left);
  r.Right = std::max(r.Right, b.Right);
  r.Bottom = std::min(r.Bottom, b.Bottom);
  r.Top = std::max(r.Top, b.Top);
}

// The boxes overlap across the direction of travel (0 down, 1 left, 2
// right).
bool NestRectsOverlapAcross(const TNestRect& a, const TNestRect& b, int32_t dir) {
  if (dir == 0) return a.Left < b.Right && a.Right > b.Left;
  return a.Bottom < b.Top && a.Top > b.Bottom;
}

// How far P travels until it meets the segment S1-S2 (negative: the
// segment lies behind it); false when P does not pass the segment.
bool PointSlideToSegment(const TNodeSimple& P, const TNodeSimple& S1, const TNodeSimple& S2, int32_t dir,
                         double& result) {
  if (dir == 0) {
    // An edge parallel to the travel can only be met at its ends, and it would divide by zero
    // below.
    if (S1.X == S2.X) return false;
    if (P.X < std::min(S1.X, S2.X) || P.X > std::max(S1.X, S2.X)) return false;
    // The edge's height at P's column: for P (5, 10) and an edge from (0, 2) to (10, 4) it is 3,
    // so P travels 7.
    const double t = S1.Y + (S2.Y - S1.Y) * (P.X - S1.X) / (S2.X - S1.X);
    result = P.Y - t;
    // A gap of -0.0004 becomes 0, so SegmentSlideDistance takes it as contact and not as an edge
    // already passed.
    if (std::fabs(result) < 0.001) result = 0;
    return true;
  }
  if (S1.Y == S2.Y) return false;
  if (P.Y < std::min(S1.Y, S2.Y) || P.Y > std::max(S1.Y, S2.Y)) return false;
  const double t = S1.X + (S2.X - S1.X) * (P.Y - S1.Y) / (S2.Y - S1.Y);
  if (dir == 1) {
    result = P.X - t;
  } else {
    result = t - P.X;
    if (std::fabs(result) < 0.001) result = 0;
  }
  return true;
}

// How far the edge A can travel before it touches the edge B.
double SegmentSlideDistance(const TNodeSimple& A1, const TNodeSimple& A2, const TNodeSimple& B1,
                            const TNodeSimple& B2, int32_t dir) {
  double best = kLargest, v = 0;
  // Two straight edges first touch at an end of one of them, so testing the four ends is enough.
  // kLargest comes back when they never meet.
  for (const TNodeSimple* p : {&A1, &A2}) {
    if (PointSlideToSegment(*p, B1, B2, dir, v) && v >= 0) best = std::min(best, v);
  }
  for (const TNodeSimple* q : {&B1, &B2}) {
    // Here the resting end is measured against the moving edge, so the sign is reversed: -v is the
    // distance A travels.
    if (PointSlideToSegment(*q, A1, A2, dir, v) && v <= 0) best = std::min(best, -v);
  }
  return best;
}

// Strict comparisons: edges that merely share a limit slide past each other.
bool ExtentsOverlap(const TNodeSimple& a1, const TNodeSimple& a2, const TNodeSimple& b1, const TNodeSimple& b2,
                    int32_t dir) {
  if (dir == 0) {
    return std::min(a1.X, a2.X) < std::max(b1.X, b2.X) && std::max(a1.X, a2.X) > std::min(b1.X, b2.X);
  }
  return std::min(a1.Y, a2.Y) < std::max(b1.Y, b2.Y) && std::max(a1.Y, a2.Y) > std::min(b1.Y, b2.Y);
}

}  // namespace

// Bit 1 of mode places the outline, bit 2 the contour grown by the distance. Both come from the
// polar nodes, turned by angle about RealX, RealY, so those must be set first.
void TNestRun::PlaceHighResNodes(int32_t i, int32_t mode, double angle) {
  const TNestOneRec& r = S.NestRecords.Shape[static_cast<size_t>(i)];
  const TNestPlacedShape& pl = Place[static_cast<size_t>(i)];
  std::shared_ptr<std::vector<TNestPlacedSbp>>& slot = HighRes[static_cast<size_t>(i)];
  if (!slot) {
    slot = std::make_shared<std::vector<TNestPlacedSbp>>();
  } else if (slot.use_count() > 1) {
    // Another owner still holds these nodes, so they are copied before writing. The content is
    // kept because a call may renew only the outline or only the contour.
    slot = std::make_shared<std::vector<TNestPlacedSbp>>(*slot);
  }
  std::vector<TNestPlacedSbp>& placed = *slot;
  placed.resize(r.Sbp.size());
  // A contour away from the outline walks it forth and back: the outline
  // is the first half.
  const bool half = r.ContourRadius > 0;
  for (size_t s = 0; s < r.Sbp.size(); ++s) {
    const THighResSegArr& segs = r.Sbp[s].HighResSeg;
    TNestPlacedSbp& out = placed[s];
    out.Seg.resize(segs.size());
    auto place = [&](const TBezierNodeArr& from, std::vector<TNodeSimple>& to, TNestRect& rect) {
      to.resize(from.size());
      rect = EmptyRect();
      for (size_t k = 0; k < from.size(); ++k) {
        to[k] = {std::cos(angle + from[k].a) * from[k].q + pl.RealX, std::sin(angle + from[k].a) * from[k].q + pl.RealY};
        Grow(rect, to[k].X, to[k].Y);
      }
    };
    if (mode & 1) {
      out.HighResNodeRect = EmptyRect();
      const size_t n = half ? segs.size() / 2 : segs.size();
      for (size_t k = 0; k < n; ++k) {
        place(segs[k].Node, out.Seg[k].Node, out.Seg[k].NodeRect);
        GrowRect(out.HighResNodeRect, out.Seg[k].NodeRect);
      }
    }
    if (mode & 2) {
      out.HighResNodeContourRect = EmptyRect();
      for (size_t k = 0; k < segs.size(); ++k) {
        place(segs[k].NodeContour, out.Seg[k].NodeContour, out.Seg[k].NodeContourRect);
        GrowRect(out.HighResNodeContourRect, out.Seg[k].NodeContourRect);
      }
    }
  }
}

// Moves the shape as far as it goes in one direction. Its grown contour is measured against the
// plain outlines of the others, so the distance is counted once, while its own plain outline is
// measured against the sheet edge. The smallest distance found over all pairs of edges decides.
void TNestRun::NestSlideShape(int32_t i, int32_t dir) {
  TNestPlacedShape& pl = Place[static_cast<size_t>(i)];
  PlaceHighResNodes(i, 3, pl.a);
  const std::vector<TNestPlacedSbp>& mine = *HighRes[static_cast<size_t>(i)];
  // The true outline may lie up to its error beyond the flattened one.
  const double edge = P.Padding + S.NestRecords.Shape[static_cast<size_t>(i)].OutlineError;
  double best = kLargest;
  for (const TNestPlacedSbp& k : mine) {
    if (k.Seg.empty()) continue;
    const TNestRect& C = k.HighResNodeContourRect;
    const double room = dir == 0   ? k.HighResNodeRect.Bottom - edge
                        : dir == 1 ? k.HighResNodeRect.Left - edge
                                   : P.Media_W - edge - k.HighResNodeRect.Right;
    // A shape already beyond the margin gets no room instead of a negative one, which would push
    // it back.
    best = std::min(best, std::max(room, 0.0));
    for (size_t o = 0; o < Place.size(); ++o) {
      if (static_cast<int32_t>(o) == i || !Place[o].placed || Place[o].sheetNo != pl.sheetNo) continue;
      if (!HighRes[o]) continue;
      for (const TNestPlacedSbp& p : *HighRes[o]) {
        if (!NestRectsOverlapAcross(C, p.HighResNodeRect, dir)) continue;
        // A sub-path wholly behind the direction of travel (by more than
        // the distance counted as touching) cannot be met.
        const TNestRect& O = p.HighResNodeRect;
        if ((dir == 0 && O.Bottom > C.Top + 0.001) || (dir == 1 && O.Left > C.Right + 0.001) ||
            (dir == 2 && O.Right < C.Left - 0.001)) {
          continue;
        }
        const size_t others = S.NestRecords.Shape[o].ContourRadius > 0 ? p.Seg.size() / 2 : p.Seg.size();
        for (const TNestPlacedSeg& j : k.Seg) {
          const size_t nc = j.NodeContour.size();
          if (nc == 0) continue;
          for (size_t g = 0; g < others; ++g) {
            const TNestPlacedSeg& G = p.Seg[g];
            const size_t ne = G.Node.size();
            if (ne == 0 || !NestRectsOverlapAcross(j.NodeContourRect, G.NodeRect, dir)) continue;
            for (size_t c = 0; c < nc; ++c) {
              const TNodeSimple& a1 = j.NodeContour[c];
              const TNodeSimple& a2 = j.NodeContour[(c + 1) % nc];
              for (size_t e = 0; e < ne; ++e) {
                const TNodeSimple& b1 = G.Node[e];
                const TNodeSimple& b2 = G.Node[(e + 1) % ne];
                if (!ExtentsOverlap(a1, a2, b1, b2, dir)) continue;
                best = std::min(best, SegmentSlideDistance(a1, a2, b1, b2, dir));
              }
            }
          }
        }
      }
    }
  }
  // Happens only when no sub-path has segments, since each one that has them gives a finite room
  // to the sheet edge.
  if (best == kLargest) return;
  if (dir == 0) {
    // Stops 0.001 short of contact: a distance of 5 moves the shape by 4.999, which leaves it just
    // clear of what lies below for the sideways slide that follows.
    pl.RealY -= best - 0.001;
  } else if (dir == 1) {
    pl.RealX -= best;
  } else {
    pl.RealX += best;
  }
}

}  // namespace zelk
