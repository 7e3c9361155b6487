#include "platform/canvas/CoverageRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace zelk {

namespace {

// SVG's default: longer mitres are bevelled.
constexpr double kMiterLimit = 4.0;
// Strokes up to this wide are drawn as thin lines, without joints.
constexpr double kThinStroke = 1.5;

// Coordinates beyond this are taken as this far: nothing that far shows,
// and the arithmetic on them stays finite.
constexpr double kFar = 1e100;

bool HasNaN(FloatPoint p) { return std::isnan(p.X) || std::isnan(p.Y); }
FloatPoint Near(FloatPoint p) { return {std::clamp(p.X, -kFar, kFar), std::clamp(p.Y, -kFar, kFar)}; }

// floor and ceil for values well within int range, without a library call.
inline int Floor(double v) {
  const int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}
inline int Ceil(double v) {
  const int i = static_cast<int>(v);
  return v > i ? i + 1 : i;
}

// Each of the four channels times f / 255, rounded.
inline uint32_t Scale(uint32_t p, uint32_t f) {
  uint32_t rb = (p & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + (rb >> 8 & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t ag = (p >> 8 & 0x00FF00FFu) * f + 0x00800080u;
  ag = (ag + (ag >> 8 & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

double SignedArea(std::span<const FloatPoint> pts) {
  double a = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const FloatPoint& p = pts[i];
    const FloatPoint& q = pts[(i + 1) % pts.size()];
    a += p.X * q.Y - q.X * p.Y;
  }
  return a;
}

}  // namespace

CoverageRaster::CoverageRaster(Bitmap& target, const PixelRect& clip) { Retarget(target, clip); }

void CoverageRaster::Retarget(Bitmap& target, const PixelRect& clip) {
  Discard();
  target_ = &target;
  clip_ = clip.Intersect(PixelRect{0, 0, target.Width(), target.Height()});
  const int width = static_cast<int>(clip_.Width()), height = static_cast<int>(clip_.Height());
  if (width == width_ && height == height_ && !area_.empty()) return;
  width_ = width;
  height_ = height;
  // Two cells beyond the right edge take what edges leave there.
  stride_ = width_ + 2;
  area_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(height_), 0.0f);
  minRow_ = minCol_ = INT_MAX;
  maxRow_ = maxCol_ = -1;
}

void CoverageRaster::AddEdge(FloatPoint a, FloatPoint b) {
  if (HasNaN(a) || HasNaN(b) || height_ == 0 || width_ == 0) return;
  a = Near(a);
  b = Near(b);
  AddClipped(a.X - clip_.Left, a.Y - clip_.Top, b.X - clip_.Left, b.Y - clip_.Top);
}

void CoverageRaster::AddPolygon(std::span<const FloatPoint> points) {
  if (points.size() < 2) return;
  for (size_t i = 0; i + 1 < points.size(); ++i) AddEdge(points[i], points[i + 1]);
  AddEdge(points.back(), points.front());
}

// Cuts the edge where it crosses the left and right sides of the clip:
// what lies left of it counts at its left side (it covers every pixel of
// the row to its right), what lies right of it counts in the cells beyond.
void CoverageRaster::AddClipped(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  if ((y0 <= 0 && y1 <= 0) || (y0 >= height_ && y1 >= height_)) return;
  const double w = width_;
  if (x0 >= 0 && x1 >= 0 && x0 <= w && x1 <= w) {
    Accumulate(x0, y0, x1, y1);
    return;
  }
  for (const double side : {0.0, w}) {
    if ((x0 < side && x1 > side) || (x0 > side && x1 < side)) {
      const double y = y0 + (side - x0) * (y1 - y0) / (x1 - x0);
      AddClipped(x0, y0, side, y);
      AddClipped(side, y, x1, y1);
      return;
    }
  }
  Accumulate(std::clamp(x0, 0.0, w), y0, std::clamp(x1, 0.0, w), y1);
}

// Adds the signed area between the edge and the right end of each row it
// crosses, cell by cell: a cell the edge passes through gets the part of
// the row's height that lies right of the edge within that cell, and the
// cell after it the rest, so that summing a row from the left gives every
// pixel's coverage.
void CoverageRaster::Accumulate(double x0, double y0, double x1, double y1) {
  float dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  // Rows beyond the clip are cut off before converting to int.
  const int rowFrom = Floor(std::max(0.0, y0));
  const int rowTo = std::min(height_, Ceil(std::min(static_cast<double>(height_), y1)));
  const double w = width_;
  for (int row = rowFrom; row < rowTo; ++row) {
    const double top = std::max(static_cast<double>(row), y0);
    const double bottom = std::min(static_cast<double>(row + 1), y1);
    const double dy = bottom - top;
    if (dy <= 0) continue;
    const double xa = std::clamp(x0 + (top - y0) * dxdy, 0.0, w);
    const double xb = std::clamp(x0 + (bottom - y0) * dxdy, 0.0, w);
    const double lo = std::min(xa, xb), hi = std::max(xa, xb);
    const double d = dy * dir;
    float* cells = area_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_);
    const int i0 = static_cast<int>(lo);  // lo >= 0
    int last;
    if (hi - i0 <= 1) {
      // Within one cell: the share right of its middle goes to the next.
      const double xm = 0.5 * (xa + xb) - i0;
      cells[i0] += static_cast<float>(d * (1 - xm));
      cells[i0 + 1] += static_cast<float>(d * xm);
      last = i0 + 1;
    } else {
      const int i1 = Ceil(hi);
      const double s = 1.0 / (hi - lo);
      const double f0 = lo - i0;
      const double a0 = 0.5 * s * (1 - f0) * (1 - f0);
      const double f1 = hi - i1 + 1;
      const double am = 0.5 * s * f1 * f1;
      cells[i0] += static_cast<float>(d * a0);
      if (i1 == i0 + 2) {
        cells[i0 + 1] += static_cast<float>(d * (1 - a0 - am));
      } else {
        const double a1 = s * (1.5 - f0);
        cells[i0 + 1] += static_cast<float>(d * (a1 - a0));
        const float step = static_cast<float>(d * s);
        for (int i = i0 + 2; i < i1 - 1; ++i) cells[i] += step;
        const double a2 = a1 + (i1 - i0 - 3) * s;
        cells[i1 - 1] += static_cast<float>(d * (1 - a2 - am));
      }
      cells[i1] += static_cast<float>(d * am);
      last = i1;
    }
    minCol_ = std::min(minCol_, i0);
    maxCol_ = std::max(maxCol_, last);
    minRow_ = std::min(minRow_, row);
    maxRow_ = std::max(maxRow_, row);
  }
}

// Adds coverage to one pixel of the shape: the pixel's cell gets it and
// the next cell takes it away again, so that summing the row gives it to
// that pixel alone.
inline void CoverageRaster::Deposit(int col, int row, double coverage) {
  float* cells = area_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_) + col;
  cells[0] += static_cast<float>(coverage);
  cells[1] -= static_cast<float>(coverage);
  minCol_ = std::min(minCol_, col);
  maxCol_ = std::max(maxCol_, col + 1);
  minRow_ = std::min(minRow_, row);
  maxRow_ = std::max(maxRow_, row);
}

// A thin line covers, in each column it crosses (each row, for a steep
// line), a band as thick as the line measured along the column, centred
// where the line crosses the column's middle; each pixel gets the part of
// the band it holds times the length of the line within the column.
void CoverageRaster::AddThinSegment(FloatPoint p, FloatPoint q, double width) {
  double x0 = p.X - clip_.Left, y0 = p.Y - clip_.Top, x1 = q.X - clip_.Left, y1 = q.Y - clip_.Top;
  // Cut to the clip with a margin (Liang-Barsky), so that far ends cost
  // nothing.
  const double margin = width + 2;
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const auto cut = [&](double pd, double qd) {
    if (pd == 0) return qd >= 0;
    const double r = qd / pd;
    if (pd < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!cut(-dx, x0 + margin) || !cut(dx, width_ + margin - x0) || !cut(-dy, y0 + margin) ||
      !cut(dy, height_ + margin - y0))
    return;
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
  const bool steep = std::abs(dy) > std::abs(dx);
  // Along the major axis u, across it v.
  double u0 = steep ? ay : ax, v0 = steep ? ax : ay, u1 = steep ? by : bx, v1 = steep ? bx : by;
  if (u0 > u1) {
    std::swap(u0, u1);
    std::swap(v0, v1);
  }
  if (u1 == u0) return;
  const double slope = (v1 - v0) / (u1 - u0);
  const double half = 0.5 * width * std::sqrt(1 + slope * slope);
  const int uMax = steep ? height_ : width_, vMax = steep ? width_ : height_;
  const int from = std::max(0, Floor(u0)), to = std::min(uMax - 1, Floor(u1));
  for (int u = from; u <= to; ++u) {
    const double a = std::max(u0, static_cast<double>(u)), b = std::min(u1, static_cast<double>(u + 1));
    const double length = b - a;
    if (length <= 0) continue;
    const double vc = v0 + (0.5 * (a + b) - u0) * slope;
    const double lo = vc - half, hi = vc + half;
    const int vFrom = std::max(0, Floor(lo)), vTo = std::min(vMax - 1, Floor(hi));
    for (int v = vFrom; v <= vTo; ++v) {
      const double share = std::min(hi, static_cast<double>(v + 1)) - std::max(lo, static_cast<double>(v));
      if (share <= 0) continue;
      if (steep) Deposit(v, u, share * length);
      else Deposit(u, v, share * length);
    }
  }
}

void CoverageRaster::AddStroke(std::span<const FloatPoint> points, bool closed, double width) {
  if (!(width > 0)) return;
  std::vector<FloatPoint>& pts = strokePoints_;
  pts.clear();
  for (FloatPoint p : points) {
    if (HasNaN(p)) return;
    p = Near(p);
    if (pts.empty() || p.X != pts.back().X || p.Y != pts.back().Y) pts.push_back(p);
  }
  if (closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
  if (pts.size() < 2 || width_ == 0 || height_ == 0) return;
  if (width <= kThinStroke) {
    for (size_t i = 0; i + 1 < pts.size(); ++i) AddThinSegment(pts[i], pts[i + 1], width);
    if (closed) AddThinSegment(pts.back(), pts.front(), width);
    return;
  }
  const double hw = width / 2;
  const size_t n = pts.size();
  const size_t segments = closed ? n : n - 1;
  // The unit normal of each segment, to its left; the quadrilateral of
  // each segment turns the same way whatever its direction.
  std::vector<FloatPoint>& normal = strokeNormals_;
  normal.resize(segments);
  for (size_t i = 0; i < segments; ++i) {
    const FloatPoint& p = pts[i];
    const FloatPoint& q = pts[i + 1 < n ? i + 1 : 0];
    const double dx = q.X - p.X, dy = q.Y - p.Y;
    const double f = hw / std::sqrt(dx * dx + dy * dy);
    normal[i] = {-dy * f, dx * f};
    const FloatPoint& o = normal[i];
    const FloatPoint a{p.X + o.X, p.Y + o.Y}, b{q.X + o.X, q.Y + o.Y};
    const FloatPoint c{q.X - o.X, q.Y - o.Y}, d{p.X - o.X, p.Y - o.Y};
    AddEdge(a, b);
    AddEdge(b, c);
    AddEdge(c, d);
    AddEdge(d, a);
  }
  for (size_t j = closed ? 0 : 1; j < (closed ? n : n - 1); ++j) {
    const FloatPoint& n1 = normal[(j + segments - 1) % segments];
    const FloatPoint& n2 = normal[j % segments];
    const FloatPoint& v = pts[j];
    const double cross = n1.X * n2.Y - n1.Y * n2.X;  // the directions' turn
    if (cross == 0 && n1.X * n2.X + n1.Y * n2.Y > 0) continue;  // straight on
    // The wedge lies on the outer side of the turn.
    const double side = cross > 0 ? -1 : 1;
    const FloatPoint a{v.X + side * n1.X, v.Y + side * n1.Y};
    const FloatPoint b{v.X + side * n2.X, v.Y + side * n2.Y};
    const FloatPoint m{(n1.X + n2.X) / hw, (n1.Y + n2.Y) / hw};
    const double ml = std::sqrt(m.X * m.X + m.Y * m.Y);
    const double cosHalf = ml / 2;  // of the angle between the normals
    FloatPoint wedge[4] = {v, a, b, b};
    size_t count = 3;
    if (ml > 1e-12 && 1 / cosHalf <= kMiterLimit) {
      const double reach = side * hw / cosHalf / ml;
      wedge[2] = {v.X + m.X * reach, v.Y + m.Y * reach};
      count = 4;
    }
    std::span<FloatPoint> poly(wedge, count);
    if (SignedArea(poly) > 0) std::reverse(poly.begin(), poly.end());
    AddPolygon(poly);
  }
}

template <class Visit>
void CoverageRaster::Sweep(FillRule rule, Visit visit) {
  if (maxRow_ < 0) return;
  const bool evenOdd = rule == FillRule::Alternate;
  // Below this a pixel's coverage rounds to nothing.
  constexpr float kNothing = 0.5f / 255;
  const int colTo = std::min(maxCol_, width_ - 1);
  for (int row = minRow_; row <= maxRow_; ++row) {
    float* cells = area_.data() + static_cast<size_t>(row) * static_cast<size_t>(stride_);
    float sum = 0;
    for (int col = minCol_; col <= colTo; ++col) {
      sum += cells[col];
      float c = std::abs(sum);
      if (c < kNothing) {
        // Empty cells leave nothing to paint until the next edge.
        while (col < colTo && cells[col + 1] == 0) ++col;
        continue;
      }
      if (evenOdd) {
        c -= 2.0f * static_cast<float>(static_cast<int>(c * 0.5f));
        if (c > 1) c = 2 - c;
      } else if (c > 1) {
        c = 1;
      }
      const auto cover = static_cast<uint32_t>(c * 255.0f + 0.5f);
      if (cover != 0) visit(row, col, cover);
    }
    std::fill(cells + minCol_, cells + maxCol_ + 1, 0.0f);
  }
  minRow_ = minCol_ = INT_MAX;
  maxRow_ = maxCol_ = -1;
}

namespace {

// The colour (premultiplied) over the pixel with the coverage.
inline void Blend(uint32_t& pixel, uint32_t src, uint32_t alpha, uint32_t cover) {
  if (cover == 255 && alpha == 255) {
    pixel = src;
    return;
  }
  const uint32_t s = Scale(src, cover);
  pixel = s + Scale(pixel, 255 - (s >> 24));
}

// The colour already scaled by the coverage over the pixel.
inline void BlendScaled(uint32_t& pixel, uint32_t s) {
  const uint32_t keep = 255 - (s >> 24);
  pixel = keep == 0 ? s : s + Scale(pixel, keep);
}

}  // namespace

// A colour scaled by every coverage, kept for the last few colours (a
// drawing has few).
const uint32_t* CoverageRaster::ScaledColor(uint32_t src) {
  for (ScaledTable& t : scaled_)
    if (t.Used && t.Color == src) return t.Scaled.data();
  ScaledTable& t = scaled_[nextScaled_];
  nextScaled_ = (nextScaled_ + 1) % scaled_.size();
  t.Used = true;
  t.Color = src;
  for (uint32_t c = 0; c < 256; ++c) t.Scaled[c] = Scale(src, c);
  return t.Scaled.data();
}

void CoverageRaster::Discard() {
  Sweep(FillRule::Winding, [](int, int, uint32_t) {});
}

void CoverageRaster::Fill(Argb color, FillRule rule) {
  const uint32_t alpha = AlphaOfArgb(color);
  if (alpha == 0) {
    Discard();
    return;
  }
  const uint32_t src = Bitmap::Premultiply(color);
  Bitmap& target = *target_;
  const int left = clip_.Left, top = clip_.Top;
  Sweep(rule, [&](int row, int col, uint32_t cover) { Blend(target.Row(top + row)[left + col], src, alpha, cover); });
}

void CoverageRaster::TakeMask(FillRule rule, CoverageMask& mask) {
  mask.Cover.clear();
  mask.Box = {};
  if (maxRow_ < 0) return;
  const int colTo = std::min(maxCol_, width_ - 1);
  if (colTo < minCol_) {
    Discard();
    return;
  }
  const int w = colTo - minCol_ + 1, firstRow = minRow_, firstCol = minCol_;
  mask.Box = {clip_.Left + minCol_, clip_.Top + minRow_, clip_.Left + colTo + 1, clip_.Top + maxRow_ + 1};
  mask.Cover.assign(static_cast<size_t>(w) * static_cast<size_t>(maxRow_ - minRow_ + 1), 0);
  bool any = false;
  Sweep(rule, [&](int row, int col, uint32_t cover) {
    mask.Cover[static_cast<size_t>(row - firstRow) * static_cast<size_t>(w) + static_cast<size_t>(col - firstCol)] =
        static_cast<uint8_t>(cover);
    any = true;
  });
  if (!any) {
    mask.Cover.clear();
    mask.Box = {};
    return;
  }
  // Only the rows and columns with something to paint are kept.
  const int h = static_cast<int>(mask.Cover.size()) / w;
  int top = h, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = mask.Cover.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
      if (row[x]) {
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  }
  if (top == 0 && bottom == h - 1 && left == 0 && right == w - 1) return;
  const int tw = right - left + 1;
  std::vector<uint8_t> trimmed(static_cast<size_t>(tw) * static_cast<size_t>(bottom - top + 1));
  for (int y = top; y <= bottom; ++y)
    std::memcpy(trimmed.data() + static_cast<size_t>(y - top) * static_cast<size_t>(tw),
                mask.Cover.data() + static_cast<size_t>(y) * static_cast<size_t>(w) + left, static_cast<size_t>(tw));
  mask.Cover = std::move(trimmed);
  mask.Box = {mask.Box.Left + left, mask.Box.Top + top, mask.Box.Left + right + 1, mask.Box.Top + bottom + 1};
}

#if defined(__SSE2__) || defined(_M_X64)
namespace {

// Four pixels at once: each colour already scaled by its pixel's coverage
// (zero leaves the pixel exactly as it is) over the pixels.
inline void BlendFour(uint32_t* pixels, __m128i s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  // 255 minus each colour's alpha, in all four 16-bit lanes of its pixel.
  const __m128i keep32 = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(s, 24));
  const __m128i keep16 = _mm_packs_epi32(keep32, keep32);  // k0 k1 k2 k3 k0 k1 k2 k3
  const __m128i keepLo = _mm_unpacklo_epi16(keep16, keep16);  // k0 k0 k1 k1 k2 k2 k3 k3
  const __m128i k01 = _mm_unpacklo_epi32(keepLo, keepLo);     // k0 x4, k1 x4
  const __m128i k23 = _mm_unpackhi_epi32(keepLo, keepLo);     // k2 x4, k3 x4
  const __m128i half = _mm_set1_epi16(0x80);
  const auto scale = [&](__m128i channels, __m128i k) {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(channels, k), half);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  const __m128i lo = scale(_mm_unpacklo_epi8(d, zero), k01);
  const __m128i hi = scale(_mm_unpackhi_epi8(d, zero), k23);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_add_epi8(_mm_packus_epi16(lo, hi), s));
}

}  // namespace
#endif

void CoverageRaster::PaintMask(const CoverageMask& mask, int dx, int dy, Argb color) {
  const uint32_t alpha = AlphaOfArgb(color);
  if (mask.Empty() || alpha == 0) return;
  const PixelRect moved{mask.Box.Left + dx, mask.Box.Top + dy, mask.Box.Right + dx, mask.Box.Bottom + dy};
  const PixelRect r = moved.Intersect(clip_);
  if (r.IsEmpty()) return;
  const uint32_t src = Bitmap::Premultiply(color);
  const uint32_t* scaled = ScaledColor(src);
  const auto w = static_cast<size_t>(mask.Box.Width());
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* cover = mask.Cover.data() + static_cast<size_t>(y - moved.Top) * w - moved.Left;
    uint32_t* pixels = target_->Row(y);
    int32_t x = r.Left;
#if defined(__SSE2__) || defined(_M_X64)
    // Four pixels at a time; past the mask's end (within the clip) a
    // coverage of zero leaves the pixels as they are.
    for (; x < r.Right && x + 4 <= clip_.Right; x += 4) {
      uint32_t c[4] = {0, 0, 0, 0};
      if (x + 4 <= r.Right) {
        uint32_t four;
        std::memcpy(&four, cover + x, 4);
        if (four == 0) {
          // Empty stretches (inside an outline) are passed quickly.
          uint64_t eight;
          while (x + 12 <= r.Right && (std::memcpy(&eight, cover + x + 4, 8), eight == 0)) x += 8;
          continue;
        }
        if (four == 0xFFFFFFFFu && alpha == 255) {
          pixels[x] = pixels[x + 1] = pixels[x + 2] = pixels[x + 3] = src;
          continue;
        }
        for (int i = 0; i < 4; ++i) c[i] = cover[x + i];
      } else {
        for (int i = 0; i < r.Right - x; ++i) c[i] = cover[x + i];
        if ((c[0] | c[1] | c[2] | c[3]) == 0) continue;
      }
      BlendFour(pixels + x, _mm_set_epi32(static_cast<int>(scaled[c[3]]), static_cast<int>(scaled[c[2]]),
                                          static_cast<int>(scaled[c[1]]), static_cast<int>(scaled[c[0]])));
    }
#endif
    for (; x < r.Right; ++x)
      if (const uint32_t c = cover[x]) BlendScaled(pixels[x], scaled[c]);
  }
}

}  // namespace zelk
