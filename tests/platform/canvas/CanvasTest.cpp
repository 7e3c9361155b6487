/*
 * Draws on small bitmaps and checks which pixels change, for shapes, lines, text and copied
 * pictures. Most shape tests turn the bitmap into rows of letters with Picture, so a failed
 * comparison shows the drawing itself. A canvas belongs to its bitmap and keeps its pen, brush,
 * font and clip between calls, so the order of the settings within a test matters. The last test
 * follows this tie through moves, copies and size changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "support/FontCacheRelease.h"

namespace zelk {
namespace {

// The bitmap as text: '.' white, '#' black, 'r' red, 'b' blue, 'y' yellow,
// '?' anything else.
std::vector<std::string> Picture(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < b.Width(); ++x) {
      switch (b.Pixel(x, y)) {
        case ColorWhite: row += '.'; break;
        case ColorBlack: row += '#'; break;
        case ColorRed: row += 'r'; break;
        case ColorBlue: row += 'b'; break;
        case ColorYellow: row += 'y'; break;
        default: row += '?'; break;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Canvas, RectangleCoversUpToButNotIncludingRightAndBottom) {
  Bitmap b(8, 6);
  Canvas& c = b.GetCanvas();
  c.Brush.Color = ColorRed;
  // The outline takes columns 1 and 5 and rows 1 and 4, which leaves columns 2 to 4 and rows 2 to
  // 3 for the brush.
  c.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{
                            "........",
                            ".#####..",
                            ".#rrr#..",
                            ".#rrr#..",
                            ".#####..",
                            "........",
                        }));
  // Back to white, so that the second picture holds nothing of the first.
  b.Fill(0xFFFFFFFF);
  c.Brush.Color = ColorBlue;
  c.FillRect({0, 0, 3, 2});
  // The frame is drawn with the brush and not the pen, so it comes out blue in columns 3 and 7 and
  // rows 1 and 5.
  c.FrameRect({3, 1, 8, 6});
  c.Brush.Style = BrushStyle::Clear;
  c.FillRect({0, 0, 8, 6});  // a clear brush paints nothing
  c.Rectangle(0, 3, 3, 6);   // outline only
  EXPECT_EQ(Picture(b), (std::vector<std::string>{
                            "bbb.....",
                            "bbbbbbbb",
                            "...b...b",
                            "###b...b",
                            "#.#b...b",
                            "###bbbbb",
                        }));
}

TEST(Canvas, LinesLeaveOutTheirEndPixel) {
  Bitmap b(8, 7);
  Canvas& c = b.GetCanvas();
  c.MoveTo(0, 0);
  c.LineTo(5, 0);
  // The position moves to the given end even though that pixel is not painted, so a following line
  // begins there and closes the gap.
  EXPECT_EQ(c.PenPos(), (PixelPoint{5, 0}));
  c.MoveTo(0, 2);
  // The line drops half a row per column and ties go to the lower row, so columns 0 to 5 get rows
  // 2, 3, 3, 4, 4, 5.
  c.LineTo(6, 5);  // one pixel per column, the nearest row
  c.MoveTo(7, 6);
  c.LineTo(7, 2);  // upwards
  c.Pen.Color = ColorRed;
  const PixelPoint corner[3] = {{5, 6}, {3, 6}, {3, 4}};
  // The corner at (3, 6) is painted as the start of the second piece. The final point (3, 4) is
  // left out and keeps the black of the sloping line.
  c.Polyline(corner);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{
                            "#####...",
                            "........",
                            "#.......",
                            ".##....#",
                            "...##..#",
                            "...r.#.#",
                            "...rrr.#",
                        }));
}

TEST(Canvas, PolygonsFillByTheirRuleAndOutlineEveryVertex) {
  // A five-pointed star drawn in one stroke: its centre turns twice.
  const PixelPoint star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
    Bitmap b(21, 21);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = ColorRed;
    c.SetPolyFillMode(rule);
    c.Polygon(star);
    // The outline passes around the centre twice: an even count is outside for Alternate, while
    // any count other than zero is inside for Winding.
    EXPECT_EQ(b.Pixel(10, 10), rule == FillRule::Alternate ? ColorWhite : ColorRed);
    EXPECT_EQ(b.Pixel(10, 3), ColorRed);  // a point of the star
    // The outline has to lie on top of the fill, or the corners would show the brush colour.
    for (const PixelPoint& p : star) EXPECT_EQ(b.Pixel(p.X, p.Y), ColorBlack);
  }
  // Without a pen the fill covers the pixels whose centres are inside.
  Bitmap b(6, 6);
  Canvas& c = b.GetCanvas();
  c.Pen.Style = PenStyle::Clear;
  c.Brush.Color = ColorBlue;
  const PixelPoint square[4] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  // The centres inside run from 1.5 to 4.5 across and from 1.5 to 3.5 down, which gives 4 by 3
  // pixels.
  c.Polygon(square);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{
                            "......",
                            ".bbbb.",
                            ".bbbb.",
                            ".bbbb.",
                            "......",
                            "......",
                        }));
}

TEST(Canvas, EllipsesAreSymmetricInsideTheirBox) {
  // The boxes have odd sides, even sides away from the origin, and a single pixel.
  for (PixelRect box : {PixelRect{0, 0, 9, 7}, PixelRect{1, 1, 13, 9}, PixelRect{0, 0, 1, 1}}) {
    Bitmap b(14, 10);
    Canvas& c = b.GetCanvas();
    c.Brush.Color = ColorRed;
    c.Ellipse(box);
    const std::vector<std::string> p = Picture(b);
    bool top = false, bottom = false, left = false, right = false;
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) {
        const bool inside = box.Contains(x, y);
        if (!inside) {
          EXPECT_EQ(p[y][x], '.') << x << "," << y;
          continue;
        }
        // Mirror images match across both axes.
        EXPECT_EQ(p[y][x], p[y][box.Left + box.Right - 1 - x]);
        // Right and bottom are exclusive, hence the - 1: in the box from 1 to 9, row 1 mirrors to
        // row 8.
        EXPECT_EQ(p[y][x], p[box.Top + box.Bottom - 1 - y][x]);
        if (p[y][x] == '#') {
          // Remembers whether the outline reaches each side of the box, since a symmetric but too
          // small ellipse would pass the mirror checks.
          top |= y == box.Top;
          bottom |= y == box.Bottom - 1;
          left |= x == box.Left;
          right |= x == box.Right - 1;
        }
      }
    EXPECT_TRUE(top && bottom && left && right);
    const int32_t cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    // The single-pixel box is all outline and has no inside to test.
    if (box.Width() > 2) {
      EXPECT_EQ(p[cy][cx], 'r');
    }
  }
}

TEST(Canvas, WidePensAndClippingOfFarCoordinates) {
  Bitmap b(12, 12);
  Canvas& c = b.GetCanvas();
  c.Pen.Width = 3;
  // The distance between the ends is 4000000000, more than a signed 32-bit number holds, so the
  // line must be computed in a wider type.
  c.MoveTo(-2000000000, 5);
  c.LineTo(2000000000, 5);  // finishes at once and shows as a band of three rows
  for (int32_t x = 0; x < 12; ++x) {
    EXPECT_EQ(b.Pixel(x, 3), ColorWhite);
    EXPECT_EQ(b.Pixel(x, 4), ColorBlack);
    EXPECT_EQ(b.Pixel(x, 6), ColorBlack);
    EXPECT_EQ(b.Pixel(x, 7), ColorWhite);
  }
  c.Pen.Width = 1;
  c.Pen.Color = ColorRed;
  c.MoveTo(-2147483647, -2147483647);
  c.LineTo(2147483647, 2147483647);  // the diagonal through the bitmap
  // Cutting the line to the bitmap must not shift it, so each pixel of the diagonal has to be hit
  // exactly.
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(b.Pixel(i, i), ColorRed) << i;

  c.SetClipRect({2, 2, 5, 5});
  c.Brush.Color = ColorBlue;
  c.FillRect({0, 0, 12, 12});
  c.SetPixel(0, 0, ColorBlue);
  // Reading through the canvas respects the clip and gives -1 outside it, while the bitmap's own
  // Pixel still returns the colour there.
  EXPECT_EQ(c.Pixel(0, 0), -1);
  EXPECT_EQ(b.Pixel(0, 0), ColorRed);
  EXPECT_EQ(b.Pixel(2, 2), ColorBlue);
  // The clip's right and bottom are exclusive, so this pixel is the first one outside and keeps
  // the diagonal's red.
  EXPECT_EQ(b.Pixel(5, 5), ColorRed);
  EXPECT_EQ(c.ClipRect(), (PixelRect{2, 2, 5, 5}));
  c.ResetClipRect();
  EXPECT_EQ(c.ClipRect(), (PixelRect{0, 0, 12, 12}));
}

TEST(Canvas, DashedPensAndBeziers) {
  Bitmap b(40, 12);
  Canvas& c = b.GetCanvas();
  c.Pen.Style = PenStyle::Dot;
  c.MoveTo(0, 0);
  c.LineTo(12, 0);
  // Three pixels on and three off fill columns 0 to 11, and column 12 is the end the line leaves
  // out.
  EXPECT_EQ(Picture(b)[0].substr(0, 13), "###...###....");
  c.Pen.Style = PenStyle::Solid;
  // A symmetric arch from (0, 11) to (39, 11) that peaks at y = 2.
  const PixelPoint arch[4] = {{0, 11}, {0, -1}, {39, -1}, {39, 11}};
  c.PolyBezier(arch);
  // Halfway along the curve, x is (0 + 0 + 3 * 39 + 39) / 8 = 19.5 and y is (11 - 3 - 3 + 11) / 8
  // = 2, so the peak is checked at both middle columns.
  EXPECT_EQ(b.Pixel(19, 2), ColorBlack);
  EXPECT_EQ(b.Pixel(20, 2), ColorBlack);
  EXPECT_EQ(b.Pixel(19, 6), ColorWhite);
  EXPECT_EQ(b.Pixel(0, 11), ColorBlack);
  // Connected: every row from the peak down holds a pixel at each side.
  for (int32_t y = 3; y < 11; ++y) {
    const std::string row = Picture(b)[y];
    EXPECT_NE(row.substr(0, 20).find('#'), std::string::npos) << y;
    EXPECT_NE(row.substr(20).find('#'), std::string::npos) << y;
  }
}

TEST(Canvas, TextSitsInItsCell) {
  Bitmap b(120, 60);
  Canvas& c = b.GetCanvas();
  EXPECT_EQ(c.TextWidth(""), 0);
  const int32_t w = c.TextWidth("Wg");
  const int32_t h = c.TextHeight("Wg");
  EXPECT_GT(c.TextWidth("WgWg"), w);
  EXPECT_GE(h, 11);
  EXPECT_LE(h, 16);
  c.Brush.Color = ColorYellow;
  c.TextOut(10, 20, "Wg");
  // Text moves the pen position right by its width and leaves the row as it was.
  EXPECT_EQ(c.PenPos(), (PixelPoint{10 + w, 20}));
  int dark = 0;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const bool inCell = x >= 10 && x < 10 + w && y >= 20 && y < 20 + h;
      const ColorValue p = b.Pixel(x, y);
      if (!inCell) {
        EXPECT_EQ(p, ColorWhite) << x << "," << y;
      } else {
        EXPECT_NE(p, ColorWhite);  // the brush filled the cell
        // The yellow behind the text has a full red part, so a low red value can only come from
        // the black letters.
        if (RedOf(p) < 100) ++dark;
      }
    }
  EXPECT_GT(dark, 10);
  c.Font.SetSize(8);
  // A negative height measures the letters without the extra space of the cell: 8 points at 96
  // pixels per inch are 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(c.Font.Height, -11);
  c.Font.Height = 30;  // a cell height
  EXPECT_EQ(c.TextHeight("x"), 30);
}

TEST(Canvas, TextRectCentresAndWrapsLines) {
  Bitmap b(100, 80);
  Canvas& c = b.GetCanvas();
  c.Brush.Color = ColorYellow;
  const PixelRect r{10, 10, 90, 70};
  c.TextRect(r, "AB\r\nCD", {HorizontalAlign::Center, VerticalAlign::Center, false, true});
  // The ink's box sits in the middle of the rectangle.
  int32_t x0 = 1000, x1 = -1, y0 = 1000, y1 = -1;
  // Collects the bounds of the dark pixels. The start values lie outside the bitmap, so the first
  // dark pixel replaces them, and with no ink at all the centre checks fail.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const ColorValue p = b.Pixel(x, y);
      EXPECT_EQ(p != ColorWhite, r.Contains(x, y));
      if (RedOf(p) < 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  // The rectangle's middle is (50, 40). The tolerance is needed because letters do not fill their
  // cells evenly.
  EXPECT_NEAR((x0 + x1) / 2.0, 50, 2);
  EXPECT_NEAR((y0 + y1) / 2.0, 40, 3);
  EXPECT_GT(y1 - y0, c.TextHeight("A"));  // two lines

  Bitmap narrow(35, 80);
  Canvas& n = narrow.GetCanvas();
  n.TextRect({0, 0, 35, 80}, "aaa bbb ccc", {HorizontalAlign::Left, VerticalAlign::Top, true, true});
  int32_t lastInk = 0;
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 0; x < 35; ++x)
      if (RedOf(narrow.Pixel(x, y)) < 128) lastInk = y;
  // Two lines end within twice the line height, so ink below that shows a third one.
  EXPECT_GT(lastInk, 2 * n.TextHeight("a"));  // three lines
}

TEST(Canvas, DrawAndStretchDrawCopyPixels) {
  Bitmap src(2, 2);
  src.SetPixel(0, 0, ColorRed);
  src.SetPixel(1, 1, ColorBlue);
  Bitmap b(7, 5);
  Canvas& c = b.GetCanvas();
  // Each source pixel becomes a block of 2 by 2, so red fills the upper left block and blue the
  // lower right one.
  c.StretchDraw({0, 0, 4, 4}, src);
  c.Draw(5, 3, src);  // partly outside: clipped
  // Only the source's lower right pixel lands on the bitmap, at (0, 0), where its blue replaces
  // the red.
  c.Draw(-1, -1, src);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{
                            "br.....",
                            "rr.....",
                            "..bb...",
                            "..bb.r.",
                            "......b",
                        }));
  c.Draw(0, 0, b);  // onto itself
  EXPECT_EQ(b.Pixel(1, 1), ColorRed);
}

TEST(Canvas, FollowsItsBitmapWhenMoved) {
  Bitmap a(3, 3);
  Canvas* c = &a.GetCanvas();
  c->Pen.Color = ColorRed;
  Bitmap moved = std::move(a);
  // The canvas object keeps its address when the bitmap moves, so pointers to it stay usable, and
  // its target has to change to the new owner.
  EXPECT_EQ(&moved.GetCanvas(), c);
  EXPECT_EQ(&c->Target(), &moved);
  c->MoveTo(0, 1);
  c->LineTo(3, 1);
  EXPECT_EQ(moved.Pixel(2, 1), ColorRed);
  Bitmap loaded(1, 1);
  Canvas& own = loaded.GetCanvas();
  loaded = Bitmap(5, 5);  // replacing the pixels keeps the canvas
  EXPECT_EQ(&loaded.GetCanvas(), &own);
  // The clip must follow the new size, or drawing would stay limited to the old single pixel.
  EXPECT_EQ(own.ClipRect(), (PixelRect{0, 0, 5, 5}));
  Bitmap copy = moved;  // pixels only; a fresh canvas
  // The pen of the source canvas is red, so black shows that no drawing settings came along.
  EXPECT_EQ(copy.GetCanvas().Pen.Color, ColorBlack);
  EXPECT_EQ(copy.Pixel(2, 1), ColorRed);
  EXPECT_THROW(copy.SetSize(-1, 2), BitmapError);
  // Going from 3 by 3 to 4 by 2 keeps the pixels both sizes share, drops row 2 and fills the new
  // column 3 with white.
  copy.SetSize(4, 2);
  EXPECT_EQ(copy.Pixel(2, 1), ColorRed);
  EXPECT_EQ(copy.Pixel(3, 1), ColorWhite);
}

}  // namespace
}  // namespace zelk
