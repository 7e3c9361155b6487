#pragma once
// The small records that the whole shape model and the geometry routines share.
// Coordinates are millimetres with Y pointing upwards.

#include <vector>

namespace zelk {

// A point.
struct TNodeSimple {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TNodeSimple&, const TNodeSimple&) = default;
};

// A list of points (intersection results, node lists).
using TNodeSimpleArr = std::vector<TNodeSimple>;

// A box with Y upwards: a box holding at least one point has Left <= Right
// and Bottom <= Top.
struct TRectDbl {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  friend bool operator==(const TRectDbl&, const TRectDbl&) = default;
};

// A polygon vertex in working form: position, and its polar radius q and
// polar angle a about a centre.
struct TBezierNode {
  double X = 0;
  double Y = 0;
  double q = 0;
  double a = 0;
};

// The largest 32-bit integer as a double: the start value of minimum searches
// and the edges of the empty box.
inline constexpr double kMaxInt32Dbl = 2147483647.0;

// The box every box computation starts from: folding the first point into it
// makes it that point.
inline constexpr TRectDbl EmptyRectDbl() { return {kMaxInt32Dbl, -kMaxInt32Dbl, -kMaxInt32Dbl, kMaxInt32Dbl}; }

inline void FoldPointIntoRect(TRectDbl& r, double x, double y) {
  if (x < r.Left) r.Left = x;
  if (x > r.Right) r.Right = x;
  if (y > r.Top) r.Top = y;
  if (y < r.Bottom) r.Bottom = y;
}

inline void FoldRectIntoRect(TRectDbl& r, const TRectDbl& b) {
  if (b.Left < r.Left) r.Left = b.Left;
  if (b.Right > r.Right) r.Right = b.Right;
  if (b.Top > r.Top) r.Top = b.Top;
  if (b.Bottom < r.Bottom) r.Bottom = b.Bottom;
}

}  // namespace zelk
