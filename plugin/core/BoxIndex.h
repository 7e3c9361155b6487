#pragma once
// Which boxes of a large set may meet which, without trying every pair:
// the boxes are kept in a grid of cells, and a box is only compared with
// those sharing a cell with it. The tools that look at pairs of shapes or
// paths (duplicates, crossings, nearby shapes) ask it for candidates in the
// order they would have tried them and keep their own test, so that their
// results and their order stay what trying every pair gives.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelk {

class TBoxIndex {
 public:
  struct Box {
    double Left = 0, Bottom = 0, Right = 0, Top = 0;
  };

  // The boxes, each widened by margin on every side; a box with Right <
  // Left or Top < Bottom (nothing in it) meets none.
  TBoxIndex(std::vector<Box> boxes, double margin);

  size_t Count() const { return boxes_.size(); }
  // Box i as widened.
  const Box& BoxOf(size_t i) const { return boxes_[i]; }
  // The boxes j > i that meet box i (edges touching count), ascending.
  void Later(size_t i, std::vector<size_t>& out) const;

 private:
  bool Empty(const Box& b) const { return !(b.Left <= b.Right && b.Bottom <= b.Top); }
  // The cells a box covers: columns c0..c1, rows r0..r1.
  void Cells(const Box& b, size_t& c0, size_t& c1, size_t& r0, size_t& r1) const;

  std::vector<Box> boxes_;
  double left_ = 0, bottom_ = 0, cellW_ = 1, cellH_ = 1;
  size_t cols_ = 1, rows_ = 1;
  std::vector<size_t> start_;  // the members of cell k are members_[start_[k] .. start_[k + 1])
  std::vector<uint32_t> members_;
  mutable std::vector<size_t> seen_;  // query stamp of each box
  mutable size_t stamp_ = 0;
};

}  // namespace zelk
