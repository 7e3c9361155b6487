#pragma once
// The small records that the whole shape model and the geometry routines share.
// Coordinates are millimetres with Y pointing upwards.

#include <cstdint>
#include <string>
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

// Colours of a shape and the per-shape figures of the calculators. Colours
// are red + 256 green + 65536 blue (0..255 each), -1 for none.
struct TShapeColor {
  int32_t Fill = 0;         // uniform fill colour; -1: no fill, not uniform or unreadable
  int32_t Outline = 0;      // outline colour; -1: no outline
  double Width = 0;         // outline width in millimetres
  int32_t Layer = 0;        // the number the host reports for the shape's layer
  std::string FillName;     // name of the fill colour
  std::string OutlineName;  // name of the outline colour
  double mPrice = 0;        // material price (catalogue cost calculator)
  double sPrice = 0;        // service price (same tool)
  int32_t mIndex = 0;       // material index into that tool's catalogue
  int32_t sIndex = 0;       // service index into that tool's catalogue
  double sArea = 0;         // area; -1.0: not computed
  double sPerimeter = 0;    // perimeter; -1.0: not computed
  double sTime = 0;         // cutting time; -1.0: not computed
  double sTimePrice = 0;    // price of the cutting time
  double sPathCount = 0;    // number of paths
  double sPathPrice = 0;    // price of the paths
  friend bool operator==(const TShapeColor&, const TShapeColor&) = default;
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
