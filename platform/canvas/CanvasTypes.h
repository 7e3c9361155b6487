#pragma once
// Points and rectangles of the drawing layer.
//
// Pixel rectangles follow the window system's convention: Left and Top are
// inside, Right and Bottom are one past the last pixel, so (0, 0, 10, 10)
// covers pixels 0..9 in each direction.

#include <algorithm>
#include <cstdint>

namespace zelk {

struct PixelPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  int64_t Width() const { return int64_t{Right} - Left; }
  int64_t Height() const { return int64_t{Bottom} - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  PixelRect Intersect(const PixelRect& o) const {
    PixelRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return PixelRect{};
    return r;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct FloatPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const FloatPoint&, const FloatPoint&) = default;
};

// A rectangle by its corner and size (the anti-aliased drawing's convention).
struct FloatRect {
  double X = 0;
  double Y = 0;
  double Width = 0;
  double Height = 0;
  double Right() const { return X + Width; }
  double Bottom() const { return Y + Height; }
  friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

}  // namespace zelk
