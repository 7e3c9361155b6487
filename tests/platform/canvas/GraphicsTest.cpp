/*
 * Draws small shapes into small bitmaps and checks chosen pixels, mostly black on white so that
 * Ink reads coverage straight off the red channel. Each test makes its own bitmap, which starts
 * white, and one or more Graphics that draw into it. Fill whitens the bitmap between steps, but
 * the transform and the smoothing settings stay on the Graphics, so the order of the steps within
 * a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Graphics.h"

namespace zelk {
namespace {

constexpr Argb Black = 0xFF000000;

// Darkness of a pixel drawn in black over white: 0 white .. 255 black.
int Ink(const Bitmap& b, int32_t x, int32_t y) { return 255 - RedOf(b.Pixel(x, y)); }

TEST(Graphics, WholeNumbersArePixelCentresAndEdgesAreAntiAliased) {
  Bitmap b(20, 20);
  Graphics g(b);
  // The rectangle runs from 2 to 12. Pixel 2 spans 1.5 to 2.5, so half of it is covered on an edge
  // and a quarter at a corner, while pixel 13 starts at 12.5, past the edge.
  g.FillRectangle(Black, {2, 2, 10, 10});
  EXPECT_EQ(Ink(b, 6, 6), 255);
  EXPECT_NEAR(Ink(b, 2, 6), 128, 3);  // half inside
  EXPECT_NEAR(Ink(b, 12, 6), 128, 3);
  EXPECT_NEAR(Ink(b, 2, 2), 64, 3);   // a quarter
  EXPECT_EQ(Ink(b, 13, 6), 0);

  b.Fill(0xFFFFFFFF);
  // A pen one wide on y = 15 covers 14.5 to 15.5, which is exactly one row. The loop leaves out x
  // = 2 and x = 17, where the line ends in the middle of a pixel.
  g.DrawLine(GraphicsPen(Black, 1), {2, 15}, {17, 15});  // crisp on row 15
  for (int32_t x = 3; x <= 16; ++x) {
    EXPECT_EQ(Ink(b, x, 15), 255) << x;
    EXPECT_EQ(Ink(b, x, 14), 0);
    EXPECT_EQ(Ink(b, x, 16), 0);
  }
  g.SetAntiAlias(false);
  // Now the pixel's centre decides: the rectangle spans 2.3 to 5.3, so centre 2 is out and centre
  // 3 is in.
  g.FillRectangle(Black, {2.3, 2.3, 3, 3});
  EXPECT_EQ(Ink(b, 2, 2), 0);  // no partial pixels without anti-aliasing
  EXPECT_EQ(Ink(b, 3, 3), 255);
}

TEST(Graphics, AlphaBlendsOverWhatIsThere) {
  Bitmap b(4, 4);
  Graphics g(b);
  // The rectangle overlaps the bitmap on all sides, so no edge coverage mixes into the result.
  // Green becomes 255 * (1 - 128 / 255) = 127, and red stays 255 because both colours have it
  // full.
  g.FillRectangle(MakeArgb(0x80, 255, 0, 0), {-1, -1, 6, 6});
  const Argb p = b.PixelArgb(1, 1);
  EXPECT_EQ(AlphaOfArgb(p), 255);
  EXPECT_EQ(RedOfArgb(p), 255);
  EXPECT_NEAR(GreenOfArgb(p), 127, 1);
  // A colour value keeps red in its low byte and an Argb keeps it in bits 16 to 23, so converting
  // swaps red and blue. The way back drops the alpha.
  EXPECT_EQ(ColorValueToArgb(RgbColor(0x12, 0x34, 0x56), 0x80), 0x80123456u);
  EXPECT_EQ(ArgbToColorValue(0x80123456u), 0x563412);
  EXPECT_EQ(ResolveColor(ColorBtnFace), RgbColor(240, 240, 240));
  EXPECT_EQ(ResolveColor(ColorRed), ColorRed);
  // Clear replaces pixels instead of blending; blending a fully transparent colour would have left
  // the opaque pixel as it was.
  g.Clear(MakeArgb(0, 0, 0, 0));
  EXPECT_EQ(b.PixelArgb(2, 2), 0u);
}

TEST(Graphics, PathsWithHolesFollowTheFillRule) {
  const FloatPoint outerCw[4] = {{2, 2}, {18, 2}, {18, 18}, {2, 18}};
  const FloatPoint innerCw[4] = {{7, 7}, {13, 7}, {13, 13}, {7, 13}};
  const FloatPoint innerCcw[4] = {{7, 7}, {7, 13}, {13, 13}, {13, 7}};
  struct Case {
    FillRule rule;
    bool sameDirection;
    bool holeFilled;
  } cases[] = {{FillRule::Alternate, true, false},
               {FillRule::Alternate, false, false},
               {FillRule::Winding, true, true},
               {FillRule::Winding, false, false}};
  // The centre lies inside both squares. Alternate counts two crossings and leaves a hole whatever
  // the directions; Winding adds 1 + 1 = 2 and fills, or 1 - 1 = 0 and leaves the hole.
  for (const Case& c : cases) {
    Bitmap b(21, 21);
    Graphics g(b);
    GraphicsPath path(c.rule);
    path.AddPolygon(outerCw);
    path.AddPolygon(c.sameDirection ? std::span<const FloatPoint>(innerCw) : std::span<const FloatPoint>(innerCcw));
    g.FillPath(Black, path);
    EXPECT_EQ(Ink(b, 10, 10), c.holeFilled ? 255 : 0);
    EXPECT_EQ(Ink(b, 4, 10), 255);
    EXPECT_EQ(Ink(b, 0, 0), 0);
  }
}

TEST(Graphics, CurvesEllipsesArcsAndTransforms) {
  Bitmap b(41, 41);
  Graphics g(b);
  g.FillEllipse(Black, {0, 10, 40, 20});
  EXPECT_EQ(Ink(b, 20, 20), 255);
  // With centre (20, 20) and radii 20 and 10, this point gives 0.9² + 0.8² = 1.45, more than 1, so
  // it is outside.
  EXPECT_EQ(Ink(b, 2, 12), 0);  // outside, near the box's corner
  EXPECT_EQ(Ink(b, 20, 8), 0);

  b.Fill(0xFFFFFFFF);
  // A quarter arc from the right-hand point clockwise (downwards on the
  // screen) to the bottom point.
  g.DrawArc(GraphicsPen(Black, 2), {0, 0, 40, 40}, 0, 90);
  EXPECT_GT(Ink(b, 40, 20), 100);
  EXPECT_GT(Ink(b, 20, 40), 100);
  // Halfway along the arc: 20 + 20 * cos 45° is about 34.1 in both directions.
  EXPECT_GT(Ink(b, 34, 34), 100);
  EXPECT_EQ(Ink(b, 0, 20), 0);
  EXPECT_EQ(Ink(b, 20, 0), 0);

  b.Fill(0xFFFFFFFF);
  // Two cubic curves: the first point, then three more for each curve, with (20, 10) in the middle
  // ending one and starting the next.
  const FloatPoint arch[7] = {{0, 30}, {0, 10}, {20, 10}, {20, 10}, {20, 10}, {40, 10}, {40, 30}};
  g.DrawBeziers(GraphicsPen(Black, 1), arch);
  EXPECT_GT(Ink(b, 20, 10), 100);  // the apex
  EXPECT_GT(Ink(b, 1, 25), 100);
  EXPECT_EQ(Ink(b, 20, 20), 0);

  // Scale after translate: (1, 1) goes to (2 (1 + 5), 2 (1 + 0)).
  g.ScaleTransform(2, 2);
  g.TranslateTransform(5, 0);
  const FloatPoint p = g.Transform().Apply({1, 1});
  EXPECT_DOUBLE_EQ(p.X, 12);
  EXPECT_DOUBLE_EQ(p.Y, 2);
  b.Fill(0xFFFFFFFF);
  g.FillRectangle(Black, {1, 1, 2, 2});  // covers 12 .. 16 by 2 .. 6 in pixels
  EXPECT_EQ(Ink(b, 14, 4), 255);
  // Moving after scaling would put the rectangle at 7 .. 11 and ink this pixel, so this check
  // catches the wrong order.
  EXPECT_EQ(Ink(b, 10, 4), 0);
  g.ResetTransform();
  g.RotateTransform(90);
  const FloatPoint r = g.Transform().Apply({1, 0});
  EXPECT_NEAR(r.X, 0, 1e-12);
  EXPECT_NEAR(r.Y, 1, 1e-12);  // clockwise on the screen
}

TEST(Graphics, PenDashesAndArrowHeads) {
  Bitmap b(40, 20);
  Graphics g(b);
  GraphicsPen dashed(Black, 2);
  dashed.Dash = DashStyle::Dash;  // 6 on, 2 off
  g.DrawLine(dashed, {0, 5}, {40, 5});
  int gaps = 0;
  // With dashes starting at 0, the gaps are 6 .. 8, 14 .. 16 and so on. Only pixels 7, 15, 23 and
  // 31 lie wholly in a gap within the loop; their neighbours are half covered and stay above 64.
  for (int32_t x = 1; x < 39; ++x) gaps += Ink(b, x, 5) < 64;
  EXPECT_GE(gaps, 4);  // one clear pixel in the middle of each gap
  EXPECT_LE(gaps, 6);

  GraphicsPen arrow(Black, 1);
  arrow.EndArrow = true;
  g.DrawLine(arrow, {5, 14}, {35, 14});
  EXPECT_GT(Ink(b, 33, 15), 60);  // beside the line, inside the head
  EXPECT_EQ(Ink(b, 20, 16), 0);   // beside the line, away from the head
}

TEST(Graphics, FarCoordinatesAndBadNumbersAreSafe) {
  Bitmap b(30, 30);
  Graphics g(b);
  // A deep zoom: the curve runs a billion pixels each way through the view.
  const FloatPoint far[4] = {{-1e9, 10}, {-3e8, 10}, {3e8, 10}, {1e9, 10}};
  g.DrawBeziers(GraphicsPen(Black, 1), far);
  for (int32_t x = 0; x < 30; ++x) {
    EXPECT_EQ(Ink(b, x, 10), 255) << x;
    EXPECT_EQ(Ink(b, x, 12), 0);
  }
  // The sides slope at almost exactly 45 degrees, so at height y the triangle reaches about 20 - y
  // to each side of x = 0. The top edge is 4e9 long, more than a signed 32-bit number holds.
  const FloatPoint big[3] = {{-2e9, -2e9}, {2e9, -2e9}, {0, 20}};
  g.FillPolygon(Black, big);
  EXPECT_EQ(Ink(b, 10, 5), 255);
  EXPECT_EQ(Ink(b, 1, 28), 0);  // outside the triangle's slanted sides

  Bitmap clean(5, 5);
  Graphics h(clean);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  h.DrawLine(GraphicsPen(Black, 1), {nan, 1}, {3, 3});
  h.FillEllipse(Black, {0, 0, std::numeric_limits<double>::infinity(), 3});
  // A zero scale collapses whatever is drawn after it, so this case comes last.
  h.ScaleTransform(0, 0);
  h.FillRectangle(Black, {0, 0, 5, 5});
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Ink(clean, x, y), 0);
}

TEST(Graphics, ImagesTextAndTheCanvasClip) {
  Bitmap img(2, 2);
  img.SetPixel(0, 0, ColorRed);
  img.SetPixel(1, 1, ColorBlue);
  Bitmap b(10, 10);
  Canvas& c = b.GetCanvas();
  c.SetClipRect({0, 0, 8, 8});
  Graphics g(c);
  g.DrawImage(img, 3, 3);  // one to one
  EXPECT_EQ(b.Pixel(3, 3), ColorRed);
  EXPECT_EQ(b.Pixel(4, 4), ColorBlue);
  EXPECT_EQ(b.Pixel(4, 3), ColorWhite);
  g.SetSmoothImages(false);
  // Each source pixel becomes a two by two block, so red fills 6 .. 7 by 0 .. 1. Smoothing is off
  // to keep the blocks from blending into each other.
  g.DrawImage(img, FloatRect{6, 0, 4, 4});  // stretched, and cut at the canvas's clip
  EXPECT_EQ(b.Pixel(6, 0), ColorRed);
  EXPECT_EQ(b.Pixel(7, 1), ColorRed);
  EXPECT_EQ(b.Pixel(7, 2), ColorWhite);
  EXPECT_EQ(b.Pixel(8, 0), ColorWhite);

  Bitmap t(80, 30);
  Graphics tg(t);
  TextFont font;
  const FloatPoint size = tg.MeasureString("Hello", font);
  EXPECT_GT(size.X, 10);
  tg.DrawString("Hello", font, Black, {5, 5});
  int inside = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 80; ++x) {
      // The measured box starts at (5, 5) and gets one pixel of margin on each side for
      // anti-aliased edges. Outside it no ink at all is allowed.
      const bool in = x >= 4 && x <= 6 + size.X && y >= 4 && y <= 6 + size.Y;
      if (!in) {
        EXPECT_EQ(Ink(t, x, y), 0) << x << "," << y;
      }
      inside += in && Ink(t, x, y) > 128;
    }
  EXPECT_GT(inside, 10);
}

}  // namespace
}  // namespace zelk
