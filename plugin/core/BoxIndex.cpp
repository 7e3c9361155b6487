/*
 * Sorts widened boxes into a uniform grid and lists, for one box, the later boxes that meet it.
 * The constructor sizes the grid, counts the members of each cell, then writes box numbers into
 * one flat array. Filling and querying both go through Cells, so boxes that meet share a cell.
 * Later is const yet writes seen_ and stamp_, so threads must not query one index at the same
 * time.
 */
#include "plugin/core/BoxIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zelk {

TBoxIndex::TBoxIndex(std::vector<Box> boxes, double margin) : boxes_(std::move(boxes)), seen_(boxes_.size(), 0) {
  // Box numbers are stored as uint32_t in members_, so a larger index would be cut short.
  if (boxes_.size() >= std::numeric_limits<uint32_t>::max()) throw std::length_error("too many boxes");
  const double m = std::isfinite(margin) && margin > 0 ? margin : 0;
  double right = -std::numeric_limits<double>::infinity(), top = right;
  left_ = std::numeric_limits<double>::infinity();
  bottom_ = left_;
  double extent = 0;
  size_t used = 0;
  for (Box& b : boxes_) {
    if (Empty(b)) continue;
    b.Left -= m;
    b.Bottom -= m;
    b.Right += m;
    b.Top += m;
    if (!std::isfinite(b.Left) || !std::isfinite(b.Right) || !std::isfinite(b.Bottom) || !std::isfinite(b.Top)) {
      // A box beyond every number covers every cell.
      b = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
      // Left out of the grid's extent: its width would overflow to infinity and leave one cell for
      // all boxes.
      continue;
    }
    left_ = std::min(left_, b.Left);
    bottom_ = std::min(bottom_, b.Bottom);
    right = std::max(right, b.Right);
    top = std::max(top, b.Top);
    extent += std::max(b.Right - b.Left, b.Top - b.Bottom);
    ++used;
  }
  if (used == 0) {
    left_ = bottom_ = 0;
    right = top = 1;
  }
  const double spanX = std::max(right - left_, 1e-9), spanY = std::max(top - bottom_, 1e-9);
  // Cells about the size of a typical box, and not many more cells than
  // boxes.
  double cell = used ? extent / static_cast<double>(used) : 1;
  // The square root keeps small, scattered boxes from asking for too many cells: 100 boxes on 1000
  // x 1000 get cells of at least 100, so 10 x 10.
  cell = std::max({cell, std::sqrt(spanX * spanY / static_cast<double>(std::max<size_t>(used, 1))), 1e-9});
  const double most = 4.0 * static_cast<double>(std::max<size_t>(used, 1)) + 16;
  double cols = 1, rows = 1;
  const bool finite = std::isfinite(spanX) && std::isfinite(spanY) && std::isfinite(cell);
  // Doubling ends at one cell at the latest, since most is at least 20.
  for (; finite; cell *= 2) {
    cols = std::clamp(std::ceil(spanX / cell), 1.0, 65536.0);
    rows = std::clamp(std::ceil(spanY / cell), 1.0, 65536.0);
    if (cols * rows <= most) break;
  }
  cols_ = static_cast<size_t>(cols);
  rows_ = static_cast<size_t>(rows);
  cellW_ = spanX / static_cast<double>(cols_);
  cellH_ = spanY / static_cast<double>(rows_);

  // Cell k is counted in slot k + 1, so the running sum yields starts: counts 2, 0, 3 become 0, 2,
  // 2, 5.
  start_.assign(cols_ * rows_ + 1, 0);
  for (const Box& b : boxes_) {
    if (Empty(b)) continue;
    size_t c0, c1, r0, r1;
    Cells(b, c0, c1, r0, r1);
    for (size_t r = r0; r <= r1; ++r)
      for (size_t c = c0; c <= c1; ++c) ++start_[r * cols_ + c + 1];
  }
  for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
  members_.resize(start_.back());
  std::vector<size_t> fill(start_.begin(), start_.end() - 1);
  for (size_t i = 0; i < boxes_.size(); ++i) {
    if (Empty(boxes_[i])) continue;
    size_t c0, c1, r0, r1;
    Cells(boxes_[i], c0, c1, r0, r1);
    for (size_t r = r0; r <= r1; ++r)
      for (size_t c = c0; c <= c1; ++c) members_[fill[r * cols_ + c]++] = static_cast<uint32_t>(i);
  }
}

void TBoxIndex::Cells(const Box& b, size_t& c0, size_t& c1, size_t& r0, size_t& r1) const {
  const auto at = [](double v, double origin, double size, size_t count) {
    const double k = std::floor((v - origin) / size);
    // The negated test sends NaN to cell 0 as well, before the cast to size_t.
    if (!(k > 0)) return size_t{0};
    return k >= static_cast<double>(count - 1) ? count - 1 : static_cast<size_t>(k);
  };
  c0 = at(b.Left, left_, cellW_, cols_);
  c1 = at(b.Right, left_, cellW_, cols_);
  r0 = at(b.Bottom, bottom_, cellH_, rows_);
  r1 = at(b.Top, bottom_, cellH_, rows_);
}

void TBoxIndex::Later(size_t i, std::vector<size_t>& out) const {
  out.clear();
  if (i >= boxes_.size() || Empty(boxes_[i])) return;
  // A new stamp makes earlier marks stale without clearing seen_. On wrap they are cleared and 0
  // is skipped, as it means never seen.
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  const Box& a = boxes_[i];
  size_t c0, c1, r0, r1;
  Cells(a, c0, c1, r0, r1);
  for (size_t r = r0; r <= r1; ++r)
    for (size_t c = c0; c <= c1; ++c) {
      const size_t k = r * cols_ + c;
      for (size_t m = start_[k]; m < start_[k + 1]; ++m) {
        const size_t j = members_[m];
        // A box sharing several cells with box i is tested once.
        if (j <= i || seen_[j] == stamp_) continue;
        seen_[j] = stamp_;
        const Box& b = boxes_[j];
        if (b.Left <= a.Right && a.Left <= b.Right && b.Bottom <= a.Top && a.Bottom <= b.Top) out.push_back(j);
      }
    }
  std::sort(out.begin(), out.end());
}

}  // namespace zelk
