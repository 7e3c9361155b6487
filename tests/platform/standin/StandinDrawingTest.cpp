// The document as the document window draws it, compared with another SVG
// program's rendering, its caches, and finding the shapes a user points at.

#include <gtest/gtest.h>


#include <cmath>
#include <optional>
#include <string>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/standin/StandinDrawing.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "support/FontCacheRelease.h"
#include "support/RsvgRender.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using standin::Box;
using standin::Pt;

std::string Base64(const std::string& data) {
  static const char* const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (i + 2 < data.size()) v |= static_cast<unsigned char>(data[i + 2]);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < data.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < data.size() ? digits[v & 63] : '=';
  }
  return out;
}

// A picture of four pixels: red, green / blue, yellow.
std::string FourPixelPng() {
  Bitmap b(2, 2);
  b.SetPixel(0, 0, RgbColor(255, 0, 0));
  b.SetPixel(1, 0, RgbColor(0, 255, 0));
  b.SetPixel(0, 1, RgbColor(0, 0, 255));
  b.SetPixel(1, 1, RgbColor(255, 255, 0));
  return EncodePng(b);
}

// A page of 100 x 60 mm: a ring filled even-odd (both squares turning the
// same way), a turned ellipse with a thick outline, an unfilled square
// with a hairline, a text, a picture in a file beside the drawing and one
// embedded, and a group of two squares.
std::string Fixture() {
  return std::string(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100mm" height="60mm" viewBox="0 0 100 60">
  <path id="ring" fill="#000000" fill-rule="evenodd" d="M 5 5 L 35 5 L 35 35 L 5 35 Z M 15 15 L 25 15 L 25 25 L 15 25 Z"/>
  <ellipse id="oval" cx="60" cy="20" rx="15" ry="8" transform="rotate(30 60 20)" fill="#FF0000" stroke="#0000FF" stroke-width="1.5"/>
  <rect id="box" x="40" y="40" width="15" height="15" fill="none" stroke="#000000" stroke-width="0.0762"/>
  <text id="label" x="60" y="55" font-family="DejaVu Sans" font-size="8" fill="#008000">Ab</text>
  <image id="file" x="5" y="42" width="20" height="10" preserveAspectRatio="none" xlink:href="four.png"/>
  <image id="inline" x="80" y="42" width="10" height="10" preserveAspectRatio="none" xlink:href="data:image/png;base64,)svg") +
         Base64(FourPixelPng()) + R"svg("/>
  <g id="pair">
    <rect x="80" y="5" width="6" height="6" fill="#00FFFF"/>
    <rect x="90" y="5" width="6" height="6" fill="#00FFFF"/>
  </g>
</svg>
)svg";
}

int Difference(ColorValue a, ColorValue b) {
  return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)), std::abs(BlueOf(a) - BlueOf(b))});
}

class StandinDrawingTest : public ::testing::Test {
 protected:
  StandinDrawingTest() : app_(StandinApplication::Create()) {
    test::TempRoot::WriteFile(root_ / "four.png", FourPixelPng());
    test::TempRoot::WriteFile(root_ / "drawing.svg", Fixture());
    doc_ = app_->OpenDocument((root_ / "drawing.svg").string());
  }

  // The page 4 pixels to the millimetre, filling the bitmap.
  static constexpr double kScale = 4;
  StandinViewport View() const { return {kScale, 0, 60 * kScale}; }
  Bitmap Draw() {
    Bitmap b(static_cast<int32_t>(100 * kScale), static_cast<int32_t>(60 * kScale));
    drawing_.Draw(*doc_, View(), b, {0, 0, b.Width(), b.Height()});
    return b;
  }
  // The pixel at a point of the page (Y upwards).
  static ColorValue At(const Bitmap& b, double x, double y) {
    return b.Pixel(static_cast<int32_t>(x * kScale), static_cast<int32_t>((60 - y) * kScale));
  }
  StandinShapePtr Named(const std::string& name) const {
    for (const StandinShapePtr& s : doc_->TopLevelShapes())
      if (s->Name() == name) return s;
    return nullptr;
  }
  // The drawing file as rsvg-convert draws it at the size of ours; empty
  // when rsvg-convert is not installed.
  std::optional<Bitmap> AsRsvgDrawsIt(const std::string& file, const Bitmap& ours) {
    const std::string png = (root_ / (file + ".png")).string();
    if (!test::RenderWithRsvg((root_ / file).string(), png, ours.Width(), ours.Height())) return std::nullopt;
    return DecodePng(test::TempRoot::ReadFile(png));
  }
  std::string NameAt(double x, double y, double tolerancePx = 3) {
    const StandinShapePtr s = drawing_.ShapeAt(*doc_, View(), View().ToDevice({x, y}), tolerancePx);
    return s ? s->Name() : "-";
  }

  test::TempRoot root_;
  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
  StandinDrawing drawing_;
};

TEST_F(StandinDrawingTest, ThePageLooksAsAnotherSvgProgramDrawsIt) {
  const Bitmap ours = Draw();
  const std::optional<Bitmap> rsvg = AsRsvgDrawsIt("drawing.svg", ours);
  if (!rsvg) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const Bitmap& theirs = *rsvg;
  ASSERT_EQ(theirs.Width(), ours.Width());
  ASSERT_EQ(theirs.Height(), ours.Height());
  long total = 0, far = 0;
  for (int32_t y = 0; y < ours.Height(); ++y)
    for (int32_t x = 0; x < ours.Width(); ++x) {
      // The hairline is one pixel wide here, a faint trace there.
      const Pt p = View().ToPage({x + 0.5, y + 0.5});
      if (p.X > 39 && p.X < 56 && p.Y > 4 && p.Y < 21) continue;
      const int d = Difference(ours.Pixel(x, y), theirs.Pixel(x, y));
      total += d;
      if (d > 64) ++far;
    }
  const double pixels = static_cast<double>(ours.Width()) * ours.Height();
  EXPECT_LT(total / pixels, 0.6);
  EXPECT_LT(far / pixels, 0.002);

  // Spot checks: the ring's hole is empty, fills and outlines have their
  // colours, the pictures their pixels (their top row at the top).
  EXPECT_EQ(At(ours, 20, 40), ColorWhite);  // the hole
  EXPECT_EQ(At(ours, 10, 40), ColorBlack);
  EXPECT_EQ(At(ours, 60, 40), ColorRed);
  EXPECT_EQ(At(ours, 7, 16), RgbColor(255, 0, 0));
  EXPECT_EQ(At(ours, 23, 10), RgbColor(255, 255, 0));
  EXPECT_EQ(At(ours, 81, 9), RgbColor(0, 0, 255));
}

// What a file says of opacity and of pieces left open is drawn as another
// SVG program draws it: a 0.7 orange over a black bar, a half-transparent
// shape, a faint thick outline, a filled curve of open pieces (as
// separating a curve leaves them) and a non-zero fill over a crossing.
TEST_F(StandinDrawingTest, OpacitiesAndOpenPiecesLookAsAnotherSvgProgramDrawsThem) {
  test::TempRoot::WriteFile(root_ / "paint.svg", R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="60mm" viewBox="0 0 100 60">
  <rect id="bar" x="0" y="25" width="100" height="10" fill="#000000"/>
  <rect id="orange" x="5" y="5" width="25" height="50" fill="#FF8000" fill-opacity="0.7"/>
  <rect id="half" x="35" y="5" width="25" height="50" fill="#0000FF" stroke="#00FF00" stroke-width="3" opacity="0.5"/>
  <rect id="faint" x="66" y="8" width="12" height="44" fill="none" stroke="#FF0000" stroke-width="4" stroke-opacity="0.4"/>
  <path id="pieces" d="M 84 5 L 98 5 L 98 20 M 84 40 L 98 40 L 91 55" fill="#008000"/>
  <path id="star" d="M 84 22 L 98 22 L 84 36 L 98 36 Z" fill="#800080" fill-rule="nonzero"/>
</svg>
)svg");
  doc_ = app_->OpenDocument((root_ / "paint.svg").string());
  const Bitmap ours = Draw();
  const std::optional<Bitmap> rsvg = AsRsvgDrawsIt("paint.svg", ours);
  if (!rsvg) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const Bitmap& theirs = *rsvg;
  ASSERT_EQ(theirs.Width(), ours.Width());
  ASSERT_EQ(theirs.Height(), ours.Height());
  long far = 0;
  for (int32_t y = 0; y < ours.Height(); ++y)
    for (int32_t x = 0; x < ours.Width(); ++x)
      if (Difference(ours.Pixel(x, y), theirs.Pixel(x, y)) > 24) ++far;
  EXPECT_LT(far, ours.Width() * ours.Height() / 500);  // edges only
  // The orange lets 30 % of the white and of the bar through, the open
  // pieces are filled, the crossing too (points as the file gives them).
  for (const auto& [x, y] : {std::pair{15.0, 15.0}, {15.0, 30.0}, {47.0, 15.0}, {72.0, 52.0}, {95.0, 10.0},
                             {91.0, 50.0}, {91.0, 29.0}}) {
    EXPECT_LE(Difference(At(ours, x, 60 - y), At(theirs, x, 60 - y)), 8) << x << "," << y;
    EXPECT_NE(At(ours, x, 60 - y), ColorWhite) << x << "," << y;
  }
}

TEST_F(StandinDrawingTest, HairlinesAreOnePixelWideAndUnreadablePicturesShowACrossedBox) {
  const Bitmap b = Draw();
  // The box's left side runs down x = 40 mm, the edge between pixel
  // columns 159 and 160: one pixel's worth of ink shared by the two.
  const int32_t row = static_cast<int32_t>((60 - 12) * kScale);
  int ink = 0;
  for (int32_t x = 150; x < 170; ++x) {
    ink += 255 - RedOf(b.Pixel(x, row));
    if (x < 159 || x > 160) {
      EXPECT_EQ(RedOf(b.Pixel(x, row)), 255) << x;
    }
  }
  EXPECT_NEAR(ink, 255, 4);

  // A picture that cannot be read.
  StandinDocument::Edit edit(*doc_);
  Named("file")->Change().Href = "missing.png";
  const Bitmap c = Draw();
  EXPECT_EQ(At(c, 8, 13), RgbColor(0xE0, 0xE0, 0xE0));
  EXPECT_LT(RedOf(At(c, 15, 13)), 0xB0);  // on the cross, the box's middle
}

TEST_F(StandinDrawingTest, ArrowHeadsShowAtTheEndsOfAnOutline) {
  // A line 1 mm wide along the empty top of the page, a triangle at its
  // end and a dot at its start, six and four widths long.
  const HostShapeRef line = HostCreateLineSegment(doc_->ActiveLayer(), 40, 57.5, 75, 57.5);
  HostSetOutlineWidth(HostShapeOutline(line), 1);
  const HostArrowHeadsRef heads = HostArrowHeads(app_);
  HostSetOutlineEndArrow(HostShapeOutline(line), HostArrowHeadsItem(heads, 4));
  HostSetOutlineStartArrow(HostShapeOutline(line), HostArrowHeadsItem(heads, 3));
  const Bitmap b = Draw();
  EXPECT_EQ(At(b, 70, 59.2), ColorBlack);    // the triangle beside the line
  EXPECT_EQ(At(b, 41.5, 58.8), ColorBlack);  // the dot
  EXPECT_EQ(At(b, 57, 58.8), ColorWhite);    // the line alone
  EXPECT_EQ(At(b, 76.5, 57.5), ColorWhite);  // nothing past the tip
}

TEST_F(StandinDrawingTest, OutlinesAreKeptUntilAShapeChangesAndOnlyWhatIsInViewIsDrawn) {
  Draw();
  EXPECT_EQ(drawing_.LastDrawn(), 8U);  // the group's two squares count as two
  const size_t kept = drawing_.CachedShapes();
  EXPECT_EQ(kept, 8U);

  // A change shows at once; undo brings the old look back.
  const Bitmap before = Draw();
  HostMoveShape(Named("oval"), 0, 20);
  const Bitmap moved = Draw();
  EXPECT_EQ(At(moved, 60, 40), ColorWhite);
  EXPECT_EQ(At(moved, 60, 55), ColorRed);
  doc_->Undo(1);
  const Bitmap back = Draw();
  for (int32_t y = 0; y < back.Height(); y += 3)
    for (int32_t x = 0; x < back.Width(); x += 3) ASSERT_EQ(back.Pixel(x, y), before.Pixel(x, y)) << x << "," << y;

  // Zoomed in on the ring's corner, only the ring is drawn.
  Bitmap zoomed(200, 200);
  const StandinViewport close{32, -4 * 32, 36 * 32};
  drawing_.Draw(*doc_, close, zoomed, {0, 0, 200, 200});
  EXPECT_EQ(drawing_.LastDrawn(), 1U);
  EXPECT_EQ(zoomed.Pixel(100, 100), ColorBlack);  // (7.1, 32.9) mm on the ring

  // Moved by whole pixels (the ring's hole comes into view), and at the
  // same view again: as a drawing without anything kept shows it.
  const StandinViewport panned{32, -4 * 32 - 150, 36 * 32 + 7};
  for (int pass = 0; pass < 2; ++pass) {
    Bitmap again(200, 200), fresh(200, 200);
    drawing_.Draw(*doc_, panned, again, {0, 0, 200, 200});
    StandinDrawing other;
    other.Draw(*doc_, panned, fresh, {0, 0, 200, 200});
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(again.Pixel(x, y), fresh.Pixel(x, y)) << x << "," << y;
  }

  // Deleted shapes are drawn no more; their outlines go in time, though
  // the history keeps the shape.
  HostDeleteShape(Named("ring"));
  Draw();
  EXPECT_EQ(drawing_.LastDrawn(), 7U);
  for (int i = 0; i < 64; ++i) Draw();
  EXPECT_EQ(drawing_.CachedShapes(), 7U);
}

// Fountain and pattern fills in the window: gradients in box and user
// units, spread, turned, seen through a group's transparency; a pattern of
// shapes, one of them by a gradient, turned.
TEST(StandinDrawingFills, FountainsAndPatternsLookAsAnotherSvgProgramDrawsThem) {
  test::TempRoot root;
  test::TempRoot::WriteFile(
      root / "fills.svg",
      "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='60mm' viewBox='0 0 100 60'><defs>"
      "<linearGradient id='l' x2='1' y2='.5' spreadMethod='reflect' gradientTransform='scale(.6)'>"
      "<stop stop-color='red'/><stop offset='.5' stop-color='yellow'/><stop offset='1' stop-color='blue'/>"
      "</linearGradient><radialGradient id='r' cx='30' cy='40' r='12' fx='26' fy='36' "
      "gradientUnits='userSpaceOnUse'><stop stop-color='white'/><stop offset='1' stop-color='green'/>"
      "</radialGradient><pattern id='p' width='8' height='8' patternUnits='userSpaceOnUse' "
      "patternTransform='rotate(30)'><circle cx='4' cy='4' r='2.5' fill='purple'/>"
      "<rect width='3' height='3' fill='url(#l)'/></pattern></defs>"
      "<rect x='5' y='5' width='40' height='20' fill='url(#l)'/>"
      "<g opacity='.7'><circle cx='30' cy='40' r='15' fill='url(#r)' transform='rotate(10 30 40)'/></g>"
      "<path d='M 55 5 h 40 v 50 h -40 z M 65 15 v 30 h 20 v -30 z' fill='url(#p)'/></svg>");
  auto app = StandinApplication::Create();
  auto doc = app->OpenDocument((root / "fills.svg").string());
  EXPECT_EQ(doc->ReadApproximations(), "");
  Bitmap ours(400, 240);
  StandinDrawing drawing;
  drawing.Draw(*doc, {4, 0, 240}, ours, {0, 0, 400, 240});
  const std::string png = (root / "rsvg.png").string();
  if (!test::RenderWithRsvg((root / "fills.svg").string(), png, 400, 240))
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const Bitmap theirs = DecodePng(test::TempRoot::ReadFile(png));
  long total = 0, far = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 400; ++x) {
      const int d = Difference(ours.Pixel(x, y), theirs.Pixel(x, y));
      total += d;
      if (d > 64) ++far;
    }
  EXPECT_LT(total / (400.0 * 240), 2.0);
  EXPECT_LT(far / (400.0 * 240), 0.004);
  // The gradient's ends, the radial's light focus, the pattern's hole.
  EXPECT_GT(RedOf(ours.Pixel(21, 22)), 200);
  EXPECT_LT(BlueOf(ours.Pixel(21, 22)), 60);
  EXPECT_GT(GreenOf(ours.Pixel(104, 144)), 200);
  EXPECT_EQ(ours.Pixel(300, 120), ColorWhite);
}

TEST_F(StandinDrawingTest, PointingFindsTheTopmostShapeAndGroupsAsAWhole) {
  struct Case {
    double x, y;  // on the page, Y upwards
    const char* name;
  } const cases[] = {
      {10, 40, "ring"},   // in the ring's fill
      {20, 40, "-"},      // in its hole
      {60, 40, "oval"},   // in the fill
      {40, 12, "box"},    // on the hairline of an unfilled square
      {40.5, 12, "box"},  // within three pixels of it
      {47, 12, "-"},      // inside, away from its outline
      {61, 6, "label"},   // anywhere in a text's box
      {10, 12, "file"},   // on a picture
      {83, 52, "pair"},   // a member of a group selects the group
      {88, 52, "-"},      // between the group's members
  };
  for (const Case& c : cases) EXPECT_EQ(NameAt(c.x, c.y), c.name) << c.x << "," << c.y;

  // The topmost of two shapes on the same point: a copy of the ring above it.
  HostSetShapeName(HostDuplicateShape(Named("ring"), 0, 0), "copy");
  EXPECT_EQ(NameAt(10, 40), "copy");

  // A band holds the shapes lying wholly inside it.
  Box band;
  band.Add(Pt{0, 0});
  band.Add(Pt{58, 60});
  std::string inside;
  for (const StandinShapePtr& s : drawing_.ShapesInside(*doc_, band)) inside += s->Name() + " ";
  EXPECT_EQ(inside, "ring copy box file ");  // the copy lies just above the ring
  const Box b = drawing_.BoundsOf({Named("pair"), Named("box")});
  EXPECT_DOUBLE_EQ(b.Left, 40);
  EXPECT_DOUBLE_EQ(b.Right, 96);
  EXPECT_DOUBLE_EQ(b.Bottom, 5);
  EXPECT_DOUBLE_EQ(b.Top, 55);
}

}  // namespace
}  // namespace zelk
