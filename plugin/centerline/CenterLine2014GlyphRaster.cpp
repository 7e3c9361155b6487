// Stages 0 to 4 of the center-line engine: the outline is filled into the
// raster, the box of the filled cells is found, the filled area is thinned to
// a skeleton one cell wide, two-cell-wide runs are thinned and the skeleton
// cells are spaced into separate points.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/NumberFormat.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ShapesClassCurve.h"

namespace zelk {

// ---- Stage 0 --------------------------------------------------------------------

bool TCenterLineEngine::RasterizeGlyph() {
  if (GlyphCurve == nullptr || !GlyphCurve->HasPath()) return false;
  TZelkOneCurve& curve = *GlyphCurve;

  // The glyph's box on the grid of 1e-4 mm, from the path boxes.
  int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
  int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    const TRectDbl& box = curve.GetPath(p).BoundBox();
    minX = std::min(minX, Trunc(box.Left * 10000));
    maxX = std::max(maxX, Trunc(box.Right * 10000));
    minY = std::min(minY, Trunc(box.Bottom * 10000));
    maxY = std::max(maxY, Trunc(box.Top * 10000));
  }

  // The flattening points become integer offsets from the lower left corner.
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      TZelkOneSegment& seg = path.GetSegment(s);
      for (int32_t k = 0; k < seg.ApproxNodeCount(); ++k) {
        const TNodeSimple n = seg.GetApproxNode(k);
        seg.SetApproxNode(k, {static_cast<double>(Trunc(n.X * 10000) - minX),
                              static_cast<double>(Trunc(n.Y * 10000) - minY)});
      }
    }
  }

  GlyphOrigin.X = static_cast<int32_t>(minX);
  GlyphOrigin.Y = static_cast<int32_t>(minY);
  const int64_t extentX = maxX - minX, extentY = maxY - minY;

  RasterWidth = DefaultRasterWidth;
  RasterHeight = DefaultRasterHeight;
  const size_t cells = static_cast<size_t>(RasterWidth) * static_cast<size_t>(RasterHeight);
  FillRaster.assign(cells, 0);
  SkeletonRaster.assign(cells, 0);
  FRadiusCache.clear();
  FPaddedFill.clear();
  FChebyshev.clear();
  std::vector<uint8_t> P(cells, 0);

  // A glyph without width or height has no scale and gives no center line.
  if (extentX <= 0 || extentY <= 0) return false;
  GlyphScale = std::min(static_cast<double>(RasterWidth - 10) / static_cast<double>(extentX),
                        static_cast<double>(RasterHeight - 10) / static_cast<double>(extentY));

  // Every edge toggles one cell per row it crosses; the parity fill then
  // sets the cells between an odd and the next even toggle.
  auto toggle = [&](int32_t row, int32_t col) {
    if (row < 0 || row >= RasterHeight || col < 0 || col >= RasterWidth) return;
    P[CellIndex(row, col)] ^= 1;
  };
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    for (int32_t s = 0; s < path.SegmentCount(); ++s) {
      const TZelkOneSegment& seg = path.GetSegment(s);
      for (int32_t k = 0; k + 1 < seg.ApproxNodeCount(); ++k) {
        const TNodeSimple p0 = seg.GetApproxNode(k), p1 = seg.GetApproxNode(k + 1);
        const int32_t x0 = static_cast<int32_t>(Trunc(p0.X * GlyphScale)) + 5;
        const int32_t x1 = static_cast<int32_t>(Trunc(p1.X * GlyphScale)) + 5;
        const int32_t y0 = static_cast<int32_t>(Trunc(p0.Y * GlyphScale)) + 5;
        const int32_t y1 = static_cast<int32_t>(Trunc(p1.Y * GlyphScale)) + 5;
        const int32_t ylo = std::min(y0, y1), yhi = std::max(y0, y1);
        if (x0 != x1 && y0 != y1) {
          const double m = static_cast<double>(y1 - y0) / static_cast<double>(x1 - x0);
          const double b = y0 - x0 * m;
          for (int32_t y = ylo; y < yhi; ++y) toggle(y, static_cast<int32_t>(Trunc((y - b) / m)));
        } else if (x0 == x1 && y0 != y1) {
          for (int32_t y = ylo; y < yhi; ++y) toggle(y, x0);
        }
      }
    }
  }
  for (int32_t y = 0; y < RasterHeight; ++y)
    for (int32_t x = 1; x < RasterWidth; ++x) P[CellIndex(y, x)] ^= P[CellIndex(y, x - 1)];
  for (size_t i = 0; i < cells; ++i) FillRaster[i] = P[i] != 0 ? 1 : 0;
  return true;
}

// ---- Stage 1 --------------------------------------------------------------------

void TCenterLineEngine::FindSkeletonBox(const std::vector<uint8_t>& raster, int32_t width, int32_t height,
                                        TSkeletonBox& box) {
  box = TSkeletonBox{};
  if (width <= 0 || height <= 0 || raster.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* first = raster.data() + static_cast<size_t>(row) * static_cast<size_t>(width);
    const uint8_t* last = first + width;
    const uint8_t* lo = std::find(first, last, uint8_t{1});
    if (lo == last) continue;
    const int32_t hi = static_cast<int32_t>(std::find(std::make_reverse_iterator(last), std::make_reverse_iterator(lo),
                                                      uint8_t{1}).base() - first) - 1;
    const int32_t loCol = static_cast<int32_t>(lo - first);
    if (box.MaxRow == -1 || row > box.MaxRow) box.MaxRow = row;
    if (box.MaxCol == -1 || hi > box.MaxCol) box.MaxCol = hi;
    if (box.MinRow == -1 || row < box.MinRow) box.MinRow = row;
    if (box.MinCol == -1 || loCol < box.MinCol) box.MinCol = loCol;
  }
}

// ---- Stage 2 --------------------------------------------------------------------

namespace {

// Offsets of the eight neighbours in the order row offset -1, 0, 1 and,
// within a row offset, column offset -1, 0, 1.
constexpr int32_t kNeighbourRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int32_t kNeighbourCol[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
// The four cross neighbours in the order (Row - 1, Col), (Row, Col - 1),
// (Row, Col + 1), (Row + 1, Col).
constexpr int32_t kCrossRow[4] = {-1, 0, 0, 1};
constexpr int32_t kCrossCol[4] = {0, -1, 1, 0};

// Leaf templates, [row offset + 1][column offset + 1]; 2 matches anything.
constexpr int8_t kLeafTemplates[2][3][3] = {
    {{0, 2, 2}, {0, 1, 0}, {0, 0, 0}},
    {{2, 2, 0}, {0, 1, 0}, {0, 0, 0}},
};

}  // namespace

bool TCenterLineEngine::Peelable(const std::vector<uint8_t>& A, int32_t Row, int32_t Col) const {
  auto at = [&](int32_t r, int32_t c) -> int32_t { return InRaster(r, c) ? (A[CellIndex(r, c)] & 3) : 0; };
  if (at(Row, Col) != 1) return false;
  const TSkeletonBox& box = SkeletonBox;
  // Whatever N is, the cross neighbour on C's far side from it must be free:
  // a cell whose four cross neighbours are set inside the box is never
  // peelable.
  auto setInside = [&](int32_t r, int32_t c) {
    return at(r, c) != 0 && r >= box.MinRow && r <= box.MaxRow && c >= box.MinCol && c <= box.MaxCol;
  };
  if (setInside(Row - 1, Col) && setInside(Row + 1, Col) && setInside(Row, Col - 1) && setInside(Row, Col + 1))
    return false;
  for (int32_t n = 0; n < 8; ++n) {
    const int32_t nr = Row + kNeighbourRow[n], nc = Col + kNeighbourCol[n];
    if (at(nr - 1, nc) + at(nr, nc - 1) + at(nr, nc + 1) + at(nr + 1, nc) != 4) continue;
    bool free = true;
    for (int32_t x = 0; x < 4 && free; ++x) {
      const int32_t xr = Row + kCrossRow[x], xc = Col + kCrossCol[x];
      if (std::abs(xr - nr) <= 1 && std::abs(xc - nc) <= 1) continue;  // N itself or touching N
      const bool outside = xr < box.MinRow || xr > box.MaxRow || xc < box.MinCol || xc > box.MaxCol;
      if (!(at(xr, xc) == 0 || outside)) free = false;
    }
    if (free) return true;
  }
  return false;
}

namespace {

using LeafTemplate = std::array<std::array<int8_t, 3>, 3>;

// The leaf templates in the orientations tested, in the order tested: each
// template as given and after one and two quarter turns (three of the four
// orientations), template A first.
const std::vector<LeafTemplate>& OrientedLeafTemplates() {
  static const std::vector<LeafTemplate> oriented = [] {
    std::vector<LeafTemplate> out;
    for (const auto& base : kLeafTemplates) {
      LeafTemplate t;
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j) t[static_cast<size_t>(i)][static_cast<size_t>(j)] = base[i][j];
      for (int32_t turn = 0; turn < 3; ++turn) {
        if (turn > 0) {
          // new(i, j) = old(-j, i)
          LeafTemplate u;
          for (int32_t i = -1; i <= 1; ++i)
            for (int32_t j = -1; j <= 1; ++j)
              u[static_cast<size_t>(i + 1)][static_cast<size_t>(j + 1)] =
                  t[static_cast<size_t>(-j + 1)][static_cast<size_t>(i + 1)];
          t = u;
        }
        out.push_back(t);
      }
    }
    return out;
  }();
  return oriented;
}

}  // namespace

bool TCenterLineEngine::MatchLeafTemplate(const std::vector<uint8_t>& raster, int32_t Row, int32_t Col) const {
  auto at = [&](int32_t r, int32_t c) -> int32_t { return InRaster(r, c) ? raster[CellIndex(r, c)] : 0; };
  if (at(Row, Col) == 0) return true;
  const TSkeletonBox& box = SkeletonBox;
  for (const LeafTemplate& t : OrientedLeafTemplates()) {
    bool all = true;
    for (int32_t i = -1; i <= 1 && all; ++i)
      for (int32_t j = -1; j <= 1 && all; ++j) {
        const int32_t v = t[static_cast<size_t>(i + 1)][static_cast<size_t>(j + 1)];
        if (v == 2) continue;
        const int32_t r = Row + i, c = Col + j;
        if (at(r, c) == v) continue;
        const bool outside = r < box.MinRow || r > box.MaxRow || c < box.MinCol || c > box.MaxCol;
        if (v == 0 && outside) continue;
        all = false;
      }
    if (all) return true;
  }
  return false;
}

void TCenterLineEngine::ThinGlyph() {
  const size_t cells = static_cast<size_t>(RasterWidth) * static_cast<size_t>(RasterHeight);
  std::vector<uint8_t> A(cells, 0), B(cells, 0);
  if (FMethod == TCenterLineMethod::Plain)
    ThinGlyphPlain(A, B);
  else
    ThinGlyphFast(A, B);

  // Skeleton cells on the glyph's border are dropped; cells that the leaf
  // passes removed lie on short side branches and ends (leaf points).
  const TSkeletonBox box = ScanBox();
  for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row) {
      uint8_t& s = SkeletonRaster[CellIndex(row, col)];
      if (s != 0) {
        int32_t sum = 0;
        for (int32_t n = 0; n < 8; ++n) sum += Filled(row + kNeighbourRow[n], col + kNeighbourCol[n]) & 3;
        if (sum < 8) s = 0;
      }
      if (s != 0 && B[CellIndex(row, col)] == 0) s = 5;
    }
}

// Every decision of a pass reads only the raster as it was before the pass,
// so the passes visit the box row by row, the order of the memory.
void TCenterLineEngine::ThinGlyphPlain(std::vector<uint8_t>& A, std::vector<uint8_t>& B) {
  const TSkeletonBox box = ScanBox();
  auto copyFillIntoB = [&] {
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) B[CellIndex(row, col)] = FillRaster[CellIndex(row, col)];
  };
  // One pass: marks the peelable cells of A in B; true when any was marked.
  auto markPeelable = [&] {
    A = B;
    std::fill(B.begin(), B.end(), 0);
    bool marked = false;
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
        const size_t c = CellIndex(row, col);
        if (B[c] == 0 && Peelable(A, row, col)) {
          B[c] = 1;
          marked = true;
        }
      }
    return marked;
  };

  copyFillIntoB();
  for (int32_t pass = 1;; ++pass) {
    EngineLog("Determining base points - number of loops: " + std::to_string(pass));
    const bool marked = markPeelable();
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
        const size_t c = CellIndex(row, col);
        B[c] = B[c] != 0 ? 0 : A[c];
      }
    if (!marked) break;
  }

  for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
    for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) SkeletonRaster[CellIndex(row, col)] = B[CellIndex(row, col)];
  copyFillIntoB();

  for (int32_t pass = 1;; ++pass) {
    EngineLog("Determining leaf points - number of loops: " + std::to_string(pass));
    const bool marked = markPeelable();
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
        const size_t c = CellIndex(row, col);
        B[c] = B[c] != 0 ? 0 : A[c];
        A[c] = B[c];
      }
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      for (int32_t col = box.MinCol; col <= box.MaxCol; ++col) {
        const size_t c = CellIndex(row, col);
        if (A[c] == 1 && MatchLeafTemplate(A, row, col)) B[c] = 0;
      }
    if (!marked) break;
  }
}

namespace {

// The leaf test as sets of neighbours that must be clear: a set cell
// matches when, for one of the sets, all its neighbours in the set are 0
// (bit k: neighbour k in the order of kNeighbourRow). Taken from the
// template test itself: the test only ever asks for clear neighbours, so a
// neighbourhood matches exactly when the neighbours it has set lie within
// one of the largest matching neighbourhoods.
std::vector<uint8_t> LeafClearMasks() {
  TCenterLineEngine probe(TCenterLineMethod::Plain);
  probe.RasterWidth = probe.RasterHeight = 3;
  probe.SkeletonBox = {2, 2, 0, 0};
  std::vector<uint8_t> table(256), r(9);
  for (int32_t mask = 0; mask < 256; ++mask) {
    std::fill(r.begin(), r.end(), 0);
    r[4] = 1;
    for (int32_t k = 0; k < 8; ++k)
      if (mask & (1 << k)) r[static_cast<size_t>((1 + kNeighbourRow[k]) * 3 + 1 + kNeighbourCol[k])] = 1;
    table[static_cast<size_t>(mask)] = probe.MatchLeafTemplate(r, 1, 1) ? 1 : 0;
  }
  std::vector<uint8_t> clear;
  for (int32_t mask = 0; mask < 256; ++mask) {
    if (!table[static_cast<size_t>(mask)]) continue;
    bool largest = true;
    for (int32_t k = 0; k < 8; ++k)
      if (!(mask & (1 << k)) && table[static_cast<size_t>(mask | (1 << k))]) largest = false;
    if (largest) clear.push_back(static_cast<uint8_t>(~mask & 0xFF));
  }
  return clear;
}

}  // namespace

// The same passes on rows of 64-bit words (bit = column + 2, two free rows
// and columns around the raster), all cells of a word tested at once. A
// pass decides on the raster as it was before the pass, as the cell-by-cell
// passes do. After the first pass only the rows near a change are tested: a
// cell's peel test reads cells up to two rows away, its template test one.
void TCenterLineEngine::ThinGlyphFast(std::vector<uint8_t>& A, std::vector<uint8_t>& B) {
  (void)A;
  const TSkeletonBox box = ScanBox();
  const int32_t words = (RasterWidth + 4 + 63) / 64;
  // The words that hold the box's columns; the others stay 0.
  const int32_t k0 = (box.MinCol + 2) >> 6, k1 = (box.MaxCol + 2) >> 6;
  const int32_t rows = RasterHeight + 4;
  using Word = uint64_t;
  std::vector<Word> W(static_cast<size_t>(rows) * static_cast<size_t>(words), 0);
  std::vector<Word> I(W.size(), 0), P(W.size(), 0);
  auto row = [&](std::vector<Word>& v, int32_t r) { return v.data() + static_cast<size_t>(r + 2) * static_cast<size_t>(words); };
  // Bit c of the result: bit c - 1 (left) or c + 1 (right) of the row.
  auto left = [&](const Word* x, int32_t k) { return (x[k] << 1) | (k > 0 ? x[k - 1] >> 63 : 0); };
  auto right = [&](const Word* x, int32_t k) { return (x[k] >> 1) | (k + 1 < words ? x[k + 1] << 63 : 0); };
  static const std::vector<uint8_t> leafClear = LeafClearMasks();

  auto fillW = [&] {
    std::fill(W.begin(), W.end(), 0);
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      Word* w = row(W, r);
      for (int32_t c = box.MinCol; c <= box.MaxCol; ++c)
        if (FillRaster[CellIndex(r, c)] == 1) w[(c + 2) >> 6] |= Word{1} << ((c + 2) & 63);
    }
  };
  // The rows to test: those within reach of a changed row.
  std::vector<uint8_t> changedRows(static_cast<size_t>(rows), 0), testRows(static_cast<size_t>(rows), 0);
  auto rowsNear = [&](int32_t reach, bool all) {
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      bool t = all;
      for (int32_t q = std::max(r - reach, box.MinRow); !t && q <= std::min(r + reach, box.MaxRow); ++q)
        t = changedRows[static_cast<size_t>(q + 2)] != 0;
      testRows[static_cast<size_t>(r + 2)] = t ? 1 : 0;
    }
  };
  // Peels every tested row; returns whether a cell was peeled and notes the
  // changed rows.
  auto peel = [&] {
    for (int32_t r = box.MinRow - 1; r <= box.MaxRow + 1; ++r) {
      if (!(testRows[static_cast<size_t>(std::clamp(r, box.MinRow, box.MaxRow) + 2)] ||
            (r > box.MinRow && testRows[static_cast<size_t>(std::min(r - 1, box.MaxRow) + 2)]) ||
            (r < box.MaxRow && testRows[static_cast<size_t>(std::max(r + 1, box.MinRow) + 2)])))
        continue;
      const Word *u = row(W, r - 1), *a = row(W, r), *d = row(W, r + 1);
      Word* i = row(I, r);
      for (int32_t k = k0; k <= k1; ++k) i[k] = u[k] & d[k] & left(a, k) & right(a, k);
    }
    bool any = false;
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      Word* p = row(P, r);
      if (!testRows[static_cast<size_t>(r + 2)]) {
        for (int32_t k = k0; k <= k1; ++k) p[k] = 0;
        continue;
      }
      const Word *u = row(W, r - 1), *a = row(W, r), *d = row(W, r + 1);
      const Word *iu = row(I, r - 1), *ia = row(I, r), *id = row(I, r + 1);
      for (int32_t k = k0; k <= k1; ++k) {
        const Word U = u[k], D = d[k], L = left(a, k), R = right(a, k);
        const Word edge = a[k] & ~(U & D & L & R);
        if (!edge) {
          p[k] = 0;
          continue;
        }
        const Word peelable =
            (~D & iu[k]) | (~R & left(ia, k)) | (~L & right(ia, k)) | (~U & id[k]) | (~R & ~D & left(iu, k)) |
            (~L & ~D & right(iu, k)) | (~U & ~R & left(id, k)) | (~U & ~L & right(id, k));
        p[k] = edge & peelable;
        if (p[k]) any = true;
      }
    }
    return any;
  };
  // Clears the marked cells of P and notes the rows that changed.
  auto apply = [&] {
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      Word* w = row(W, r);
      const Word* p = row(P, r);
      Word changed = 0;
      for (int32_t k = k0; k <= k1; ++k) {
        w[k] &= ~p[k];
        changed |= p[k];
      }
      if (changed) changedRows[static_cast<size_t>(r + 2)] = 1;
    }
  };
  // Marks in P the set cells of the tested rows that match a leaf template.
  auto leaves = [&] {
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      Word* p = row(P, r);
      if (!testRows[static_cast<size_t>(r + 2)]) {
        for (int32_t k = k0; k <= k1; ++k) p[k] = 0;
        continue;
      }
      const Word *u = row(W, r - 1), *a = row(W, r), *d = row(W, r + 1);
      for (int32_t k = k0; k <= k1; ++k) {
        // Every template has at least three clear cross neighbours.
        const Word U = u[k], D = d[k], L = left(a, k), R = right(a, k);
        const Word thin = a[k] & ~((U & D) | (U & L) | (U & R) | (D & L) | (D & R) | (L & R));
        if (!thin) {
          p[k] = 0;
          continue;
        }
        const Word nb[8] = {left(u, k), U, right(u, k), L, R, left(d, k), D, right(d, k)};
        Word match = 0;
        for (uint8_t clear : leafClear) {
          Word set = 0;
          for (int32_t b = 0; b < 8; ++b)
            if (clear & (1 << b)) set |= nb[b];
          match |= thin & ~set;
        }
        p[k] = match;
      }
    }
  };
  auto resetChanged = [&] { std::fill(changedRows.begin(), changedRows.end(), 0); };
  auto store = [&](std::vector<uint8_t>& out) {
    for (int32_t r = box.MinRow; r <= box.MaxRow; ++r) {
      const Word* w = row(W, r);
      for (int32_t c = box.MinCol; c <= box.MaxCol; ++c)
        out[CellIndex(r, c)] = static_cast<uint8_t>((w[(c + 2) >> 6] >> ((c + 2) & 63)) & 1);
    }
  };

  fillW();
  for (int32_t pass = 1;; ++pass) {
    EngineLog("Determining base points - number of loops: " + std::to_string(pass));
    rowsNear(2, pass == 1);
    resetChanged();
    const bool any = peel();
    apply();
    if (!any) break;
  }
  store(SkeletonRaster);

  fillW();
  std::vector<uint8_t> templChanged(static_cast<size_t>(rows), 0);
  for (int32_t pass = 1;; ++pass) {
    EngineLog("Determining leaf points - number of loops: " + std::to_string(pass));
    // Peel near the changes of the last pass (peeled and template cells).
    rowsNear(2, pass == 1);
    resetChanged();
    const bool any = peel();
    apply();
    // Templates near this pass's peeled cells and last pass's template cells.
    for (size_t r = 0; r < changedRows.size(); ++r) changedRows[r] |= templChanged[r];
    rowsNear(1, pass == 1);
    std::vector<uint8_t> peeledRows = changedRows;
    resetChanged();
    leaves();
    apply();
    templChanged = changedRows;
    for (size_t r = 0; r < changedRows.size(); ++r) changedRows[r] |= peeledRows[r];
    if (!any) break;
  }
  store(B);
}

// ---- Stage 3 --------------------------------------------------------------------

void TCenterLineEngine::ThinRuns() {
  const TSkeletonBox box = ScanBox();
  auto run = [&](int32_t row, int32_t col, int32_t dr, int32_t dc) {
    int32_t n = 0;
    for (int32_t k = 1; CellCode(row + k * dr, col + k * dc) == 1; ++k) ++n;
    return n;
  };
  auto neighbourSum = [&](int32_t row, int32_t col) {
    int32_t sum = 0;
    for (int32_t n = 0; n < 8; ++n) sum += CellCode(row + kNeighbourRow[n], col + kNeighbourCol[n]) & 3;
    return sum;
  };
  auto clearRun = [&](int32_t row, int32_t col, int32_t dr, int32_t dc, int32_t length) {
    for (int32_t k = 1; k <= length; ++k) {
      const int32_t r = row + k * dr, c = col + k * dc;
      if (neighbourSum(r, c) > 2) SetCellCode(r, c, 0);
    }
  };
  for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row) {
      if (SkeletonRaster[CellIndex(row, col)] == 0) continue;
      const int32_t rowMinus = run(row, col, -1, 0), rowPlus = run(row, col, 1, 0);
      const int32_t colMinus = run(row, col, 0, -1), colPlus = run(row, col, 0, 1);
      const int32_t d1 = run(row, col, -1, -1) + run(row, col, 1, 1);
      const int32_t d2 = run(row, col, 1, -1) + run(row, col, -1, 1);
      const int32_t vertical = rowMinus + rowPlus, horizontal = colMinus + colPlus;
      const int32_t diagonal = static_cast<int32_t>(RoundHalfEven(1.4 * std::max(d1, d2)));
      if ((horizontal < vertical || horizontal < diagonal) && (colMinus == colPlus || colPlus - colMinus == 1)) {
        clearRun(row, col, 0, -1, colMinus);
        clearRun(row, col, 0, 1, colPlus);
      }
      if ((vertical < horizontal || vertical < diagonal) && (rowMinus == rowPlus || rowPlus - rowMinus == 1)) {
        clearRun(row, col, -1, 0, rowMinus);
        clearRun(row, col, 1, 0, rowPlus);
      }
    }
}

// ---- Stage 4 --------------------------------------------------------------------

namespace {

// The twenty cells of the 5 x 5 block without its centre and corners.
constexpr int32_t kRingRow[20] = {-1, -1, -1, 0, 0, 1, 1, 1, -2, -2, -2, 2, 2, 2, -1, 0, 1, -1, 0, 1};
constexpr int32_t kRingCol[20] = {-1, 0, 1, -1, 1, -1, 0, 1, -1, 0, 1, -1, 0, 1, -2, -2, -2, 2, 2, 2};

}  // namespace

int32_t TCenterLineEngine::RingSum(int32_t Row, int32_t Col) const {
  int32_t sum = 0;
  for (int32_t k = 0; k < 20; ++k) sum += CellCode(Row + kRingRow[k], Col + kRingCol[k]) & 3;
  return sum;
}

void TCenterLineEngine::ClearRing(int32_t Row, int32_t Col) {
  for (int32_t k = 0; k < 20; ++k) SetCellCode(Row + kRingRow[k], Col + kRingCol[k], 0);
}

void TCenterLineEngine::SpacePoints() {
  if (FMethod == TCenterLineMethod::Plain)
    SpacePointsPlain();
  else
    SpacePointsFast();
}

void TCenterLineEngine::SpacePointsPlain() {
  const TSkeletonBox box = ScanBox();
  int32_t top = 0;
  for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row) top = std::max(top, RingSum(row, col));
  if (top <= 0) return;
  for (int32_t level = top; level >= 1; --level)
    for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
      for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
        if (CellCode(row, col) != 0 && RingSum(row, col) == level) ClearRing(row, col);
}

// Only set cells clear rings, and ring sums only fall: each level visits the
// set cells in the same column-major order, and levels above the largest
// sum of a set cell clear nothing.
void TCenterLineEngine::SpacePointsFast() {
  const TSkeletonBox box = ScanBox();
  std::vector<int32_t> set;
  for (int32_t col = box.MinCol; col <= box.MaxCol; ++col)
    for (int32_t row = box.MinRow; row <= box.MaxRow; ++row)
      if (SkeletonRaster[CellIndex(row, col)] != 0) set.push_back(static_cast<int32_t>(CellIndex(row, col)));
  std::vector<int32_t> sums(set.size());
  int32_t top = 0;
  for (size_t k = 0; k < set.size(); ++k) {
    sums[k] = RingSum(set[k] / RasterWidth, set[k] % RasterWidth);
    top = std::max(top, sums[k]);
  }
  for (int32_t level = top; level >= 1; --level) {
    size_t kept = 0;
    for (size_t k = 0; k < set.size(); ++k) {
      const int32_t c = set[k];
      if (SkeletonRaster[static_cast<size_t>(c)] == 0) continue;
      // A sum known to be below the level stays below it.
      if (sums[k] >= level) {
        sums[k] = RingSum(c / RasterWidth, c % RasterWidth);
        if (sums[k] == level) ClearRing(c / RasterWidth, c % RasterWidth);
      }
      set[kept] = c;
      sums[kept] = sums[k];
      ++kept;
    }
    set.resize(kept);
    sums.resize(kept);
  }
}

}  // namespace zelk
