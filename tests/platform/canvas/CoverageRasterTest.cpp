#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CoverageRaster.h"
#include "platform/canvas/Graphics.h"

namespace zelk {
namespace {

constexpr Argb Black = 0xFF000000;

// Darkness of a pixel drawn in black over white: 0 white .. 255 black.
int Ink(const Bitmap& b, int32_t x, int32_t y) { return 255 - RedOf(b.Pixel(x, y)); }

TEST(CoverageRaster, EdgesCoverTheShareOfEachPixelInside) {
  Bitmap b(10, 10);
  CoverageRaster r(b, {0, 0, 10, 10});
  const FloatPoint rect[4] = {{1.25, 2}, {3.75, 2}, {3.75, 5.5}, {1.25, 5.5}};
  r.AddPolygon(rect);
  r.Fill(Black, FillRule::Winding);
  EXPECT_NEAR(Ink(b, 1, 3), 191, 1);  // three quarters
  EXPECT_EQ(Ink(b, 2, 3), 255);
  EXPECT_NEAR(Ink(b, 3, 3), 191, 1);
  EXPECT_NEAR(Ink(b, 2, 5), 128, 1);  // half a row
  EXPECT_NEAR(Ink(b, 1, 5), 96, 1);   // three eighths
  EXPECT_EQ(Ink(b, 0, 3), 0);
  EXPECT_EQ(Ink(b, 4, 3), 0);
  EXPECT_EQ(Ink(b, 2, 1), 0);
  EXPECT_EQ(Ink(b, 2, 6), 0);

  // A diagonal edge: the triangle below the diagonal of a pixel covers half.
  b.Fill(0xFFFFFFFF);
  const FloatPoint tri[3] = {{0, 0}, {4, 4}, {0, 4}};
  r.AddPolygon(tri);
  r.Fill(Black, FillRule::Alternate);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Ink(b, i, i), 128, 1) << i;
  EXPECT_EQ(Ink(b, 0, 3), 255);
  EXPECT_EQ(Ink(b, 3, 0), 0);
}

TEST(CoverageRaster, HolesFollowTheRuleAndTranslucentColoursBlend) {
  // Outer and inner squares both turning the same way.
  const FloatPoint outer[4] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
  const FloatPoint inner[4] = {{7, 7}, {13, 7}, {13, 13}, {7, 13}};
  struct Case {
    FillRule rule;
    int inHole;
  } const cases[] = {{FillRule::Alternate, 0}, {FillRule::Winding, 255}};
  for (const Case& c : cases) {
    Bitmap b(20, 20);
    CoverageRaster r(b, {0, 0, 20, 20});
    r.AddPolygon(outer);
    r.AddPolygon(inner);
    r.Fill(Black, c.rule);
    EXPECT_EQ(Ink(b, 10, 10), c.inHole);
    EXPECT_EQ(Ink(b, 4, 10), 255);
  }
  Bitmap b(4, 4);
  CoverageRaster r(b, {0, 0, 4, 4});
  const FloatPoint all[4] = {{-1, -1}, {5, -1}, {5, 5}, {-1, 5}};
  r.AddPolygon(all);
  r.Fill(MakeArgb(0x80, 255, 0, 0), FillRule::Alternate);
  const Argb p = b.PixelArgb(1, 1);
  EXPECT_EQ(AlphaOfArgb(p), 255);
  EXPECT_EQ(RedOfArgb(p), 255);
  EXPECT_NEAR(GreenOfArgb(p), 127, 1);
  r.AddPolygon(all);
  r.Fill(0x00000000, FillRule::Alternate);  // fully transparent: nothing
  EXPECT_EQ(RedOfArgb(b.PixelArgb(1, 1)), 255);
}

TEST(CoverageRaster, FarReachingEdgesAreCutToTheClipAndNothingOutsideChanges) {
  // Corners a billion pixels away, and infinite ones (they count as very
  // far ones); an edge with a NaN is left out.
  const double far = 1e9, inf = std::numeric_limits<double>::infinity();
  const std::vector<FloatPoint> shapes[] = {
      {{-far, -far}, {far, -far * 0.5}, {far, far}, {-far * 0.7, far}},
      {{-inf, -inf}, {inf, -inf}, {inf, inf}, {-inf, inf}},
  };
  for (const auto& shape : shapes) {
    Bitmap b(30, 30);
    CoverageRaster r(b, {10, 10, 20, 20});
    r.AddPolygon(shape);
    r.AddEdge({15, 12}, {std::numeric_limits<double>::quiet_NaN(), 18});
    r.Fill(Black, FillRule::Alternate);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
        ASSERT_EQ(Ink(b, x, y), inside ? 255 : 0) << x << "," << y;
      }
  }
  // A shape left of the clip reaching into it from the left edge.
  Bitmap c(10, 4);
  CoverageRaster s(c, {0, 0, 10, 4});
  const FloatPoint left[4] = {{-50, 0}, {2.5, 0}, {2.5, 4}, {-50, 4}};
  s.AddPolygon(left);
  s.Fill(Black, FillRule::Alternate);
  EXPECT_EQ(Ink(c, 0, 1), 255);
  EXPECT_EQ(Ink(c, 1, 1), 255);
  EXPECT_NEAR(Ink(c, 2, 1), 128, 1);
  EXPECT_EQ(Ink(c, 3, 1), 0);
}

TEST(CoverageRaster, StrokesAreSquareEndedAndMitredLikeTheDrawingLibrary) {
  // A one-pixel line along the middle of row 5 covers exactly that row.
  Bitmap b(12, 12);
  CoverageRaster r(b, {0, 0, 12, 12});
  const FloatPoint line[2] = {{2, 5.5}, {9, 5.5}};
  r.AddStroke(line, false, 1);
  r.Fill(Black, FillRule::Winding);
  for (int x = 2; x < 9; ++x) {
    EXPECT_EQ(Ink(b, x, 5), 255) << x;
    EXPECT_EQ(Ink(b, x, 4), 0) << x;
  }
  EXPECT_EQ(Ink(b, 1, 5), 0);
  EXPECT_EQ(Ink(b, 9, 5), 0);

  // A thick zigzag, a closed square and a thin line, as the drawing library
  // strokes them (its whole numbers are our pixel centres).
  struct Case {
    std::vector<FloatPoint> points;
    bool closed;
    double width;
  } const cases[] = {
      {{{5, 40}, {20, 8}, {35, 40}, {44, 20}}, false, 5},
      {{{8, 8}, {40, 8}, {40, 40}, {8, 40}}, true, 3.5},
      {{{4, 4}, {44, 30}, {20, 44}}, false, 1},
  };
  for (const Case& c : cases) {
    Bitmap ours(48, 48), theirs(48, 48);
    CoverageRaster raster(ours, {0, 0, 48, 48});
    raster.AddStroke(c.points, c.closed, c.width);
    raster.Fill(Black, FillRule::Winding);
    std::vector<FloatPoint> shifted;
    for (const FloatPoint& p : c.points) shifted.push_back({p.X - 0.5, p.Y - 0.5});
    Graphics g(theirs);
    GraphicsPen pen(Black, c.width);
    pen.Join = LineJoin::Miter;
    if (c.closed) g.DrawPolygon(pen, shifted);
    else g.DrawLines(pen, shifted);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const int d = std::abs(Ink(ours, x, y) - Ink(theirs, x, y));
        total += d;
        worst = std::max(worst, d);
      }
    EXPECT_LT(worst, 96) << c.width;
    EXPECT_LT(static_cast<double>(total) / (48 * 48), 2.0) << c.width;
  }

  // A mitre longer than four times the width is bevelled.
  for (const double spread : {20.0, 4.0}) {
    Bitmap v(48, 48);
    CoverageRaster raster(v, {0, 0, 48, 48});
    const FloatPoint points[3] = {{24 - spread, 44}, {24, 4}, {24 + spread, 44}};
    raster.AddStroke(points, false, 4);
    raster.Fill(Black, FillRule::Winding);
    if (spread == 20) EXPECT_GT(Ink(v, 24, 1), 192);
    else EXPECT_EQ(Ink(v, 24, 1), 0);
    EXPECT_EQ(Ink(v, 24, 4), 255) << spread;
  }
}

TEST(CoverageRaster, AKeptMaskPaintsAsTheShapeWouldWhereverItIsMoved) {
  // A ring with a translucent and an opaque colour, kept and painted again
  // shifted by whole pixels, up to the clip's edge.
  std::vector<FloatPoint> outer, inner;
  for (int k = 0; k < 24; ++k) {
    const double a = k * 2 * M_PI / 24;
    outer.push_back({9.3 + 7 * std::cos(a), 8.6 + 6 * std::sin(a)});
    inner.push_back({9.3 + 3 * std::cos(a), 8.6 + 2.5 * std::sin(a)});
  }
  for (const Argb color : {Argb{0xFF2040C0}, MakeArgb(0x90, 200, 30, 30)}) {
    Bitmap kept(40, 30), direct(40, 30);
    CoverageRaster k(kept, {0, 0, 33, 30}), d(direct, {0, 0, 33, 30});
    CoverageMask mask;
    k.AddPolygon(outer);
    k.AddPolygon(inner);
    k.TakeMask(FillRule::Alternate, mask);
    ASSERT_FALSE(mask.Empty());
    for (const int shift : {0, 9, 18}) {
      k.PaintMask(mask, shift, shift / 3, color);
      std::vector<FloatPoint> o = outer, i = inner;
      for (auto* ring : {&o, &i})
        for (FloatPoint& p : *ring) p = {p.X + shift, p.Y + shift / 3};
      d.AddPolygon(o);
      d.AddPolygon(i);
      d.Fill(color, FillRule::Alternate);
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(kept.PixelArgb(x, y), direct.PixelArgb(x, y)) << x << "," << y;
    EXPECT_EQ(kept.Pixel(34, 10), ColorWhite);  // beyond the clip
  }
}

}  // namespace
}  // namespace zelk
