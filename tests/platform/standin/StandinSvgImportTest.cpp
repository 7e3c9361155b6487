// Drawings of other programs: what SVG files hold is read, saved as it
// shows (checked by drawing the file and its saved form with rsvg-convert),
// saved again to the same bytes, and what cannot be held is approximated
// and said once.

#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostFill.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "platform/standin/StandinSvgClip.h"
#include "platform/standin/StandinSvgParse.h"
#include "support/RsvgRender.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// An inch is 25.4 mm and 96 user units, so one unit is about 0.2646 mm and a 100-unit drawing
// about 26.46 mm wide. The shapes are held in millimetres with y pointing up the page, so a height
// read from the SVG text has to be turned over as well: y='40' on a 100-unit page is expected at
// (100 - 40) * kPx.
constexpr double kPx = 25.4 / 96;  // millimetres per user unit of a plain SVG file

// A drawing of 100 x 100 user units (pixels).
std::string Drawing(const std::string& body, const std::string& rootAttributes = "") {
  // The viewBox has the same size as the page, which makes one user unit one pixel, so
  // expectations can be written in the numbers of the body and multiplied by kPx. The xlink prefix
  // is declared here because several bodies use xlink:href.
  return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' "
         "height='100' viewBox='0 0 100 100'" +
         rootAttributes + ">" + body + "</svg>";
}

// Parses straight from memory: the name is passed along with the text, and no file called
// drawing.svg is written. Text that cannot be read comes out as a StandinFileError, which Check
// and the UTF-8 test catch.
std::shared_ptr<StandinDocument> Read(const std::string& svg) { return ParseSvgDocument(svg, "drawing.svg"); }

// Every shape, groups opened, in order.
std::vector<StandinShapePtr> Leaves(StandinDocument& doc) {
  std::vector<StandinShapePtr> out;
  for (const StandinShapePtr& s : doc.TopLevelShapes()) s->CollectLeaves(out);
  return out;
}

// Searches depth first and tests a shape before its members, so with a repeated name the first one
// in document order is returned. A missing name throws instead of giving null, which lets callers
// dereference the result at once and lets Dots prove that a shape is gone.
StandinShapePtr NamedShape(StandinDocument& doc, const std::string& name) {
  // The lambda has to call itself, which it can do only through a variable declared with its full
  // type. It captures that variable by reference, so it must not be used after this function
  // returns.
  std::function<StandinShapePtr(const std::vector<StandinShapePtr>&)> find =
      [&](const std::vector<StandinShapePtr>& shapes) -> StandinShapePtr {
    for (const StandinShapePtr& s : shapes) {
      if (s->State().Name == name) return s;
      if (auto inner = find(s->State().Members)) return inner;
    }
    return nullptr;
  };
  auto s = find(doc.TopLevelShapes());
  if (!s) throw std::runtime_error("no shape named " + name);
  return s;
}

void ExpectRgb(const StandinColorValue& c, int r, int g, int b) {
  EXPECT_EQ(c.R, r);
  EXPECT_EQ(c.G, g);
  EXPECT_EQ(c.B, b);
}

// Draws an SVG file with rsvg-convert at 200 x 200 pixels on white; an
// empty bitmap when the program is missing.
Bitmap Render(const std::filesystem::path& svg, const std::filesystem::path& png) {
  // Both versions of a drawing are rendered at the same fixed size, so their pixels can be
  // compared one to one. For a drawing of 100 x 100 units each unit becomes two pixels.
  if (!test::RenderWithRsvg(svg.string(), png.string(), 200, 200)) return {};
  return DecodePng(test::TempRoot::ReadFile(png));
}

// The share of pixels where a colour channel differs by more than a
// quarter of its range (anti-aliased edges aside).
double Difference(const Bitmap& a, const Bitmap& b) {
  // Images of unequal size count as wholly different, which no tolerance lets through. Returning
  // here also keeps the loop from asking b for pixels it does not have, as the loop's limits come
  // from a alone.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return 1;
  long differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      // Pixels are compared as packed numbers with one channel in each of the three lowest bytes,
      // which is what the shifts 0, 8 and 16 pick out. Higher bits are not compared.
      const ColorValue p = a.Pixel(x, y), q = b.Pixel(x, y);
      // The break leaves only the loop over channels, so a pixel counts once however many of its
      // channels differ. A difference of exactly 64 is still accepted: 255 against 191 passes, 255
      // against 190 counts.
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 64) {
          ++differ;
          break;
        }
    }
  // The cast comes before the division, otherwise two integers would be divided and nearly every
  // result would be 0. An image without pixels would divide by zero; Check leaves before that when
  // the first image is empty.
  return static_cast<double>(differ) / (a.Width() * a.Height());
}

// One drawing for Faithful::Check with the exact warning expected on reading it. Again can be left
// out because what was approximated is normally written in its approximated form, so the saved
// file gives no warning. It is set where the saved file still carries the elements that caused the
// warning, as with filters, masks and markers.
struct Case {
  const char* Name;
  std::string Svg;
  const char* Approximations;  // the warning, "" for none
  const char* Again = "";      // the warning of the saved drawing (what it keeps and this host shows not)
};

// Each group of what drawings hold, drawn before and after saving: the
// saved drawing shows the same within a few anti-aliased pixels, and
// saving it again gives the same bytes.
class Faithful : public ::testing::Test {
 protected:
  // Runs each case through read, save, read and save, comparing warnings and text, and only then
  // draws the original and the saved form. The comparisons of text come first so that they still
  // take place on a machine without rsvg-convert.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      std::shared_ptr<StandinDocument> doc;
      // A drawing that cannot be read fails its own case and the loop goes on to the next. Reading
      // the saved text below is outside this try: an exception there leaves Check and ends the
      // whole test as failed.
      try {
        doc = Read(c.Svg);
      } catch (const StandinFileError& e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      EXPECT_EQ(doc->ReadApproximations(), c.Approximations);
      // The saved text need not resemble the original, but it has to be a fixed point: read and
      // saved once more it gives the same bytes. Rounding that drifts, or a transform applied
      // again on every save, would show here even where the picture hardly changes.
      const std::string saved = SvgDocumentText(*doc);
      const auto again = Read(saved);
      EXPECT_EQ(again->ReadApproximations(), c.Again);
      EXPECT_EQ(SvgDocumentText(*again), saved);
      // The same file names serve every case, so each case overwrites the files of the one before
      // it. After a failure the saved text is therefore printed with the message below.
      const auto original = root / "original.svg", mine = root / "saved.svg";
      test::TempRoot::WriteFile(original, c.Svg);
      test::TempRoot::WriteFile(mine, saved);
      const Bitmap before = Render(original, root / "original.png");
      // The skip returns from Check alone. The cases left in this list are not run, but the
      // expectations a test makes after its call of Check still are, since they look at the model
      // and need no renderer.
      if (before.Empty()) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
      const Bitmap after = Render(mine, root / "saved.png");
      // At 200 x 200 there are 40000 pixels, so the limit of 0.003 allows 120 of them to differ.
      // That covers edges smoothed differently, while a lost or shifted shape of ordinary size
      // goes past it.
      EXPECT_LE(Difference(before, after), 0.003) << saved;
    }
  }
  // The test framework makes a new fixture object for every test, so each test has its own
  // directory and only the cases inside one Check share it.
  test::TempRoot root;
};

TEST_F(Faithful, Colours) {
  // clang-format off
  static const char* const kNames[] = {
      "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black", "blanchedalmond",
      "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral",
      "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan", "darkgoldenrod", "darkgray",
      "darkgreen", "darkgrey", "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange", "darkorchid", "darkred",
      "darksalmon", "darkseagreen", "darkslateblue", "darkslategray", "darkslategrey", "darkturquoise",
      "darkviolet", "deeppink", "deepskyblue", "dimgray", "dimgrey", "dodgerblue", "firebrick", "floralwhite",
      "forestgreen", "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod", "gray", "grey", "green",
      "greenyellow", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki", "lavender", "lavenderblush",
      "lawngreen", "lemonchiffon", "lightblue", "lightcoral", "lightcyan", "lightgoldenrodyellow", "lightgray",
      "lightgreen", "lightgrey", "lightpink", "lightsalmon", "lightseagreen", "lightskyblue", "lightslategray",
      "lightslategrey", "lightsteelblue", "lightyellow", "lime", "limegreen", "linen", "magenta", "maroon",
      "mediumaquamarine", "mediumblue", "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue",
      "mediumspringgreen", "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream", "mistyrose",
      "moccasin", "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid",
      "palegoldenrod", "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink",
      "plum", "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown",
      "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey", "snow",
      "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "white",
      "whitesmoke", "yellow", "yellowgreen"};
  // clang-format on
  static_assert(std::size(kNames) == 147);
  // The names are laid out as a grid of 13 columns, 7 units wide, and rows 8 units high. The 147
  // names fill 12 rows, so the grid is 91 x 96 units and stays within the page. With more names or
  // larger cells, some would fall outside and no longer be compared.
  std::string names;
  int i = 0;
  for (const char* name : kNames) {
    const int x = i % 13 * 7, y = i / 13 * 8;
    // Upper case for every other one: names are matched in any case.
    std::string written = name;
    // The counter advances here, after x and y were taken from its old value. Odd positions get a
    // capital: the second name is written "Antiquewhite". The arithmetic relies on every name in
    // the table starting with a lower-case ASCII letter.
    if (i++ % 2) written[0] = static_cast<char>(written[0] - 'a' + 'A');
    names += "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' width='7' height='8' fill='" + written +
             "'/>";
  }
  // The second case mixes the ways of writing a colour: commas or spaces, numbers or percentages,
  // alpha as a fraction, a percentage or hex digits. '#a0c8' is short for '#aa00cc88', so its last
  // digit is the opacity. currentColor takes the group's color property, and stroke:inherit beside
  // it gives no outline because the group sets none.
  Check({
      {"the CSS colour names", Drawing(names), ""},
      {"functions and hex forms",
       Drawing("<rect width='20' height='20' fill='rgb(255, 0, 0)'/>"
               "<rect x='20' width='20' height='20' fill='rgb(100%,50%,0%)'/>"
               "<rect x='40' width='20' height='20' fill='RGBA(0,0,255,0.5)'/>"
               "<rect x='60' width='20' height='20' fill='hsl(120, 100%, 25%)'/>"
               "<rect x='80' width='20' height='20' fill='hsla(240,100%,50%,.5)'/>"
               "<rect y='20' width='20' height='20' fill='rgb(10 200 30 / 50%)'/>"
               "<rect x='20' y='20' width='20' height='20' fill='#abc'/>"
               "<rect x='40' y='20' width='20' height='20' fill='#a0c8'/>"
               "<rect x='60' y='20' width='20' height='20' fill='#aabbcc'/>"
               "<rect x='80' y='20' width='20' height='20' fill='#ff000080'/>"
               "<rect y='40' width='20' height='20' fill='transparent' stroke='black'/>"
               "<g color='green'><rect x='20' y='40' width='20' height='20' fill='CurrentColor'/>"
               "<rect x='40' y='40' width='20' height='20' style='fill:currentcolor;stroke:inherit'/></g>"
               "<g fill='purple'><rect x='60' y='40' width='20' height='20' fill='inherit'/></g>"
               "<rect x='80' y='40' width='20' height='20' fill='blue' fill-opacity='0.3' stroke='red' "
               "stroke-opacity='0.5' stroke-width='4'/>"),
       ""},
  });
  // A colour before an ICC colour stands (rsvg-convert draws no such fill).
  auto icc = Read(Drawing("<rect width='10' height='10' fill='#ff8000 icc-color(acme, 0.1, 0.5, 0.8, 0)'/>"));
  ExpectRgb(Leaves(*icc)[0]->State().Fill.Color, 255, 128, 0);
}

TEST_F(Faithful, UnitsAndKeywords) {
  // Every unit has to come down to user units: 1cm is about 37.8, 0.5in and 36pt are both 48, 2pc
  // is 32, and 2em at font size 10 is 20. Percentages are of the 100-unit viewport, so x='10%' is
  // 10. The 2% of the stroke width is taken of the viewport's diagonal divided by the square root
  // of two, here also 100.
  Check({
      {"lengths",
       Drawing("<rect x='1cm' y='5mm' width='0.5in' height='36pt' fill='teal' stroke='black' stroke-width='1pt'/>"
               "<rect x='60' y='2pc' width='2em' height='3ex' font-size='10' fill='navy'/>"
               "<rect x='10%' y='60%' width='30%' height='20%' fill='olive' stroke='red' stroke-width='2%'/>"
               "<circle cx='80' cy='80' r='1.5em' style='font-size:medium' fill='maroon'/>"
               "<path d='M 60 50 L 90 50' stroke='black' stroke-width='0.1in' style='font-size:medium;"
               "text-anchor:middle'/>"),
       ""},
  });
}

TEST_F(Faithful, Structure) {
  // In the second nested svg, slice takes the larger of the scales 50/10 and 50/20. At 5 the
  // content is 100 units high in a viewport of 50, and YMax sets its lower edge at 100, so it
  // begins at 0, above the viewport; overflow='visible' keeps that part. The last case writes its
  // own root element because Drawing always gives a square viewBox.
  Check({
      {"uses and symbols",
       Drawing("<defs><rect id='r' width='10' height='10' fill='red'/>"
               "<g id='pair'><rect width='5' height='5'/><rect x='6' width='5' height='5' fill='inherit'/></g>"
               "<symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='5'/></symbol></defs>"
               "<use href='#r' x='5' y='5'/><use xlink:href='#r' x='20' y='5' transform='rotate(10)'/>"
               "<use href='#pair' x='40' y='5' fill='green'/><use href='#s' x='5' y='40' width='40' height='20' "
               "fill='orange'/><g id='again'><use href='#pair' x='60' y='60'/></g>"
               "<use href='#again' x='10' y='20' opacity='0.5'/>"),
       ""},
      {"switches, nested viewports, hidden parts",
       Drawing("<switch><rect systemLanguage='fr' width='50' height='50' fill='red'/>"
               "<g requiredExtensions='http://example.com/x'><rect width='50' height='50' fill='red'/></g>"
               "<rect width='30' height='30' fill='green'/><rect width='50' height='50' fill='blue'/></switch>"
               "<svg x='40' y='0' width='60' height='40' viewBox='0 0 30 10'>"
               "<circle cx='15' cy='5' r='8' fill='purple'/></svg>"
               "<svg x='0' y='50' width='50' height='50' viewBox='0 0 10 20' preserveAspectRatio='xMinYMax slice' "
               "overflow='visible'><rect width='10' height='20' fill='gold' stroke='black'/></svg>"
               "<g display='none'><rect width='100' height='100'/></g>"
               "<g visibility='hidden'><rect x='60' y='60' width='10' height='10'/>"
               "<rect x='80' y='60' width='10' height='10' fill='blue' visibility='visible'/></g>"
               "<rect x='60' y='80' width='30' height='10' style='display:none'/>"),
       ""},
      {"a viewBox fitted into a page of another shape",
       "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 50 100' "
       "preserveAspectRatio='xMaxYMid meet'><rect width='50' height='100' fill='green'/>"
       "<circle cx='25' cy='50' r='20' fill='white'/></svg>",
       ""},
  });
  // The fitted drawing: centred vertically, at the right, unstretched.
  auto fitted = Read(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50' viewBox='0 0 10 10'>"
      "<rect id='r' width='10' height='10'/></svg>");
  // A viewBox of 10 x 10 on a page of 100 x 50 is scaled by the smaller ratio, 5, so the square is
  // 50 units each way. The page has 50 units of width to spare, and half of that, 25, is left on
  // the left side. Top minus Bottom is positive because y points up in the model.
  const standin::Box b = NamedShape(*fitted, "r")->BoundsMM();
  EXPECT_NEAR(b.Left, 25 * kPx, 1e-9);
  EXPECT_NEAR(b.Right - b.Left, 50 * kPx, 1e-9);
  EXPECT_NEAR(b.Top - b.Bottom, 50 * kPx, 1e-9);
}

TEST_F(Faithful, StyleSheets) {
  // By the cascade the rectangles come out red, blue, green, orange, purple, teal, lime, black and
  // red. The id outranks the class, 'g rect.deep' outranks 'g > .child', the later of two equal
  // rules wins, and a style attribute gives way only to !important. The last one stays red because
  // any matching rule outranks a fill attribute; its black outline comes from the attribute
  // selector. The print and hover rules must have no effect.
  Check({
      {"rules in cascade order",
       Drawing("<style type='text/css'><![CDATA[\n"
               "/* a comment */ rect { fill: red; stroke: none }\n"
               ".blue, .navy { fill: blue }  #mine { fill: green }  g > .child { fill: orange }\n"
               "g rect.deep { fill: purple }  .late { fill: yellow }  .late { fill: teal }\n"
               ".strong { fill: black !important }  @media print { rect { fill: pink } }\n"
               "rect:hover { fill: red }  [data-kind=box] { stroke: black; stroke-width: 3 }\n"
               "]]></style>"
               "<rect width='20' height='20'/><rect x='20' width='20' height='20' class='navy'/>"
               "<rect x='40' width='20' height='20' class='blue' id='mine'/>"
               "<g><rect x='60' width='20' height='20' class='child'/><g><rect x='80' width='20' height='20' "
               "class='child deep'/></g></g>"
               "<rect y='30' width='20' height='20' class='late'/>"
               "<rect x='20' y='30' width='20' height='20' class='blue' style='fill:lime'/>"
               "<rect x='40' y='30' width='20' height='20' class='strong' style='fill:lime'/>"
               "<rect x='60' y='30' width='20' height='20' fill='white' data-kind='box'/>"),
       ""},
  });
}

TEST_F(Faithful, ClipPaths) {
  // Clips are expected without a warning because they are cut into the shapes themselves. 'disc'
  // is given in parts of the clipped shape's box, so on the 40 x 30 rectangle its circle becomes
  // an ellipse with radii 20 and 15. 'star' sets clip-rule on the clipPath and its path inherits
  // it, which leaves the middle of the star open. 'half' removes the red rectangle at x='70'
  // entirely.
  Check({
      {"clips",
       Drawing("<clipPath id='half'><rect width='50' height='100'/></clipPath>"
               "<clipPath id='disc' clipPathUnits='objectBoundingBox'><circle cx='.5' cy='.5' r='.5'/></clipPath>"
               "<clipPath id='star' clip-rule='evenodd'><path d='M 75 52 L 90 98 L 52 70 L 98 70 L 60 98 Z'/>"
               "</clipPath>"
               "<circle cx='50' cy='25' r='20' fill='green' clip-path='url(#half)'/>"
               "<g clip-path='url(#half)'><rect x='5' y='50' width='20' height='10' fill='blue'/>"
               "<rect x='70' y='10' width='20' height='10' fill='red'/></g>"
               "<rect x='5' y='65' width='40' height='30' fill='purple' clip-path='url(#disc)'/>"
               "<rect x='50' y='50' width='50' height='50' fill='orange' clip-path='url(#star)'/>"
               "<line x1='0' y1='45' x2='100' y2='45' stroke='black' stroke-width='3' clip-path='url(#half)'/>"),
       ""},
      {"clipped outlines: the outline's area is cut, not the line",
       Drawing("<clipPath id='s'><path d='M 0 0 v 50 h 100 v -50 z'/></clipPath>"
               "<clipPath id='t'><path d='M 50 25 h 50 v 25 z v 25 h -50 z h -50 v -25 z v -25 h 50 z'/></clipPath>"
               "<g clip-path='url(#s)'><path d='M 0 0 v 50 h 100 v -50 z' fill='#012169'/>"
               "<path d='M 0 0 L 100 50 M 100 0 L 0 50' stroke='#fff' stroke-width='10'/>"
               "<path d='M 0 0 L 100 50 M 100 0 L 0 50' clip-path='url(#t)' stroke='#C8102E' stroke-width='6'/>"
               "<path d='M 50 0 v 50 M 0 25 h 100' stroke='#fff' stroke-width='16'/>"
               "<path d='M 50 0 v 50 M 0 25 h 100' stroke='#C8102E' stroke-width='10'/></g>"
               "<clipPath id='disc'><circle cx='25' cy='75' r='18'/></clipPath>"
               "<rect x='15' y='55' width='40' height='40' fill='gold' stroke='navy' stroke-width='4' "
               "clip-path='url(#disc)'/>"
               "<clipPath id='band'><rect x='55' y='60' width='40' height='25'/></clipPath>"
               "<path d='M 50 70 C 70 50 80 100 100 70' fill='none' stroke='green' stroke-width='5' "
               "stroke-dasharray='8 4' stroke-linecap='round' stroke-linejoin='round' stroke-opacity='.7' "
               "clip-path='url(#band)'/>"),
       ""},
  });
  // A line that runs along the clip's edge keeps the half of its outline
  // inside (as the outline's colour filling that area).
  auto doc =
      Read(Drawing("<clipPath id='b'><path d='M30 15h30v15z'/></clipPath>"
                   "<path id='diagonal' d='M0 0 L60 30' clip-path='url(#b)' stroke='red' stroke-width='4'/>"));
  // The clip is the triangle (30,15), (60,15), (60,30), and its long side lies exactly on the line
  // from (0,0) to (60,30). Half of the 4-unit outline falls inside it. No line can show that half,
  // so the shape becomes a closed curve filled with red, without an outline of its own, reaching
  // from x=30 to x=60.
  const StandinShapeState& d = NamedShape(*doc, "diagonal")->State();
  EXPECT_EQ(d.Type, HostShapeKind::Curve);
  ASSERT_TRUE(d.Fill.Uniform);
  ExpectRgb(d.Fill.Color, 255, 0, 0);
  EXPECT_FALSE(d.Outline.Visible);
  const standin::Box b = d.Curve.Bounds();
  EXPECT_NEAR(b.Left, 30 * kPx, 1e-6);
  EXPECT_NEAR(b.Right, 60 * kPx, 1e-6);
}

TEST_F(Faithful, FountainAndPatternFills) {
  // 'diag' takes its stops from 'base', and its scale of .5 ends the blend at the middle of the
  // box, so the other half shows the reflection. 'again' takes everything but x from 'cells'. A
  // stop without an offset counts as offset 0. A tile of 'checks' is a quarter of the 40-unit
  // rectangle, 10 units, so its 2 x 2 viewBox is scaled by 5.
  Check({
      {"gradients in box and user units, transformed, spread",
       Drawing("<defs><linearGradient id='base'><stop offset='0' stop-color='red'/>"
               "<stop offset='.5' stop-color='yellow' stop-opacity='.5'/><stop offset='1' stop-color='blue'/>"
               "</linearGradient>"
               "<linearGradient id='diag' xlink:href='#base' x2='1' y2='1' spreadMethod='reflect' "
               "gradientTransform='scale(.5)'/>"
               "<linearGradient id='user' x1='55' x2='95' gradientUnits='userSpaceOnUse' "
               "gradientTransform='rotate(20 75 25)' spreadMethod='repeat'><stop offset='0' stop-color='black'/>"
               "<stop offset='30%' stop-color='orange'/></linearGradient>"
               "<radialGradient id='rad' cx='30' cy='70' r='15' fx='25' fy='65' gradientUnits='userSpaceOnUse'>"
               "<stop offset='0' stop-color='white'/><stop offset='1' stop-color='green'/></radialGradient>"
               "<radialGradient id='box' cx='.3' r='.6' gradientTransform='skewX(10)'>"
               "<stop stop-color='navy'/><stop offset='1' stop-color='gold'/></radialGradient></defs>"
               "<rect x='5' y='5' width='40' height='40' fill='url(#diag)'/>"
               "<rect x='55' y='5' width='40' height='40' fill='url(#user)' stroke='black'/>"
               "<g transform='translate(2 3) rotate(5)'><circle cx='30' cy='70' r='20' fill='url(#rad)'/></g>"
               "<path d='M 55 55 h 40 v 40 h -40 z' fill='url(#box)' transform='translate(-3 2) scale(1.02 1)' "
               "fill-opacity='.8'/>"),
       ""},
      {"patterns, turned, with gradients inside",
       Drawing("<defs><linearGradient id='g'><stop stop-color='red'/><stop offset='1' stop-color='blue'/>"
               "</linearGradient>"
               "<pattern id='dots' width='10' height='10' patternUnits='userSpaceOnUse' "
               "patternTransform='rotate(30)'><circle cx='5' cy='5' r='3' fill='purple'/>"
               "<rect width='2' height='2' fill='url(#g)'/></pattern>"
               "<pattern id='checks' width='.25' height='.25' viewBox='0 0 2 2'>"
               "<rect width='1' height='1' fill='teal'/><circle cx='1.5' cy='1.5' r='.5' fill='url(#g)'/>"
               "</pattern><pattern id='cells' width='.25' height='.25' patternContentUnits='objectBoundingBox'>"
               "<rect width='.1' height='.1' fill='teal'/></pattern>"
               "<pattern id='again' xlink:href='#cells' x='.1'/></defs>"
               "<path d='M 5 5 h 40 v 40 h -40 z' fill='url(#dots)' stroke='navy'/>"
               "<rect x='55' y='5' width='40' height='40' fill='url(#checks)'/>"
               "<ellipse cx='50' cy='75' rx='45' ry='20' fill='url(#again)' transform='translate(1 -2)'/>"),
       ""},
  });
  // A fill's gradient moves with its shape: moved and turned after reading,
  // the shape shows the same colours on its own points.
  auto doc =
      Read(Drawing("<linearGradient id='g' x1='0' x2='1'><stop stop-color='red'/>"
                   "<stop offset='1' stop-color='blue'/></linearGradient>"
                   "<rect id='r' x='10' y='10' width='40' height='20' fill='url(#g)'/>"));
  const StandinShapePtr r = NamedShape(*doc, "r");
  {
    // Changes to a shape are made while an Edit of its document exists. The braces end the Edit
    // before the fill and the matrix are read back.
    StandinDocument::Edit edit(*doc);
    // The turn is about the page's origin and comes first, the shift in millimetres second; the
    // other way round the shape would land elsewhere. The middle of the left side, at 10 units
    // across and 80 up, turns to (-80, 10) units and is then shifted to about (38.83, -2.35) mm.
    r->TransformMM(standin::Rotation(90, {0, 0}).Then(standin::Affine::Translate(60, -5)));
  }
  // ToPage leads from the gradient's own space to the page. This gradient is given in box units,
  // so x runs from 0 to 1 along the blend and 0.5 is half the height of the rectangle.
  const standin::Affine toPage = r->State().Fill.Fountain->ToPage();
  // The gradient's start is the rectangle's left end (10 user units from
  // the left, 70 up), now turned to the bottom.
  const standin::Pt start = toPage.Apply({0, 0.5}), end = toPage.Apply({1, 0.5});
  // The same point reached through the shape instead of the fill: its own left edge, halfway up,
  // taken to the page by its matrix. The two agree only if the transform was applied to the
  // fountain as well as to the shape.
  const standin::Pt corner = r->State().Matrix.Apply({0, r->State().Height / 2});
  EXPECT_NEAR(start.X, corner.X, 1e-9);
  EXPECT_NEAR(start.Y, corner.Y, 1e-9);
  EXPECT_NEAR(end.Y - start.Y, 40 * kPx, 1e-9);  // along the long side, now upwards
  EXPECT_NEAR(end.X - start.X, 0, 1e-9);
}

// Tools see a fountain fill as the host's fountain type with its first
// colour, a pattern as the pattern type without a colour; both stay until
// a tool gives the shape another fill.
TEST(StandinSvgImport, FountainAndPatternFillsAnswerAsTheHostDoes) {
  auto doc =
      Read(Drawing("<linearGradient id='g'><stop stop-color='#102030'/><stop offset='1' stop-color='white'/>"
                   "</linearGradient><pattern id='p' width='4' height='4' patternUnits='userSpaceOnUse'>"
                   "<circle cx='2' cy='2' r='1' fill='olive'/></pattern>"
                   "<rect id='a' width='10' height='10' fill='url(#g)'/>"
                   "<rect id='b' x='50' width='30' height='10' fill='url(#g)'/>"
                   "<rect id='c' y='50' width='10' height='10' fill='url(#p)'/>"));
  // These refs follow the shape rather than hold a snapshot: a, fetched once here, answers Uniform
  // after the fill is set and Fountain again after the undo.
  const HostFillRef a = NamedShape(*doc, "a")->Fill(), b = NamedShape(*doc, "b")->Fill();
  const HostFillRef c = NamedShape(*doc, "c")->Fill();
  EXPECT_EQ(HostFillType(a), HostFillKind::Fountain);
  EXPECT_EQ(HostFillType(c), HostFillKind::Pattern);
  const HostColorRef first = HostFillColor(a);
  EXPECT_EQ(HostColorRed(first), 0x10);
  EXPECT_EQ(HostColorBlue(first), 0x30);
  // A pattern has no single colour to give, so a tool gets a HostError and not some arbitrary
  // colour. Callers have to ask for the type first.
  EXPECT_THROW(HostFillColor(c), HostError);
  // The rectangles are 10 and 30 units wide and stand in different places, so the blends differ in
  // length and position on the page. Matching therefore goes by the blend itself and leaves out
  // where it is placed.
  EXPECT_TRUE(HostFillMatches(a, b));  // the same blend, elsewhere
  EXPECT_FALSE(HostFillMatches(a, c));
  // A copy keeps the fountain; a uniform fill replaces it, undone it is back.
  EXPECT_EQ(HostFillType(HostFillObject24(a)), HostFillKind::Fountain);
  HostSetUniformFill(a, std::make_shared<StandinColor>(StandinColorValue::Rgb(1, 2, 3)));
  EXPECT_EQ(HostFillType(a), HostFillKind::Uniform);
  // Looks at the state and not only at the type reported: the old fountain must really be gone, or
  // it could still be painted or saved. One undo step has to bring it back whole.
  EXPECT_FALSE(NamedShape(*doc, "a")->State().Fill.Fountain);
  doc->Undo(1);
  EXPECT_EQ(HostFillType(a), HostFillKind::Fountain);
}

TEST_F(Faithful, FiltersMasksAndMarkersGoBackAsTheyWere) {
  // The warning counts uses, not definitions. One filter and one marker are defined, but the
  // filter is used by the card and by the logo group, and the marker at both ends of one path. The
  // same sentence is expected after saving, because the file still holds these elements.
  const char* const kept =
      "the drawing was read with approximations: 1 mask ignored, 2 filters ignored, 2 markers ignored";
  // Keeping an element means keeping all that its look depends on: the navy fill and the shift
  // from the group around the card, the .shade rule for the circle in the logo, and the gradient
  // used inside the mask. If any were lost, the drawn comparison would show it although this host
  // does not display the effects.
  Check({
      {"kept with what they refer to, inherit and are placed by",
       Drawing("<style>.shade { fill: teal }</style><defs>"
               "<filter id='shadow' x='-20%' y='-20%' width='150%' height='150%'>"
               "<feGaussianBlur in='SourceAlpha' stdDeviation='2'/><feOffset dx='3' dy='3'/>"
               "<feMerge><feMergeNode/><feMergeNode in='SourceGraphic'/></feMerge></filter>"
               "<linearGradient id='fade'><stop stop-color='white'/><stop offset='1' stop-color='black'/>"
               "</linearGradient><mask id='m'><rect x='50' y='5' width='45' height='40' fill='url(#fade)'/></mask>"
               "<marker id='arrow' viewBox='0 0 10 10' refX='5' refY='5' markerWidth='4' markerHeight='4' "
               "orient='auto'><path d='M 0 0 L 10 5 L 0 10 z' fill='crimson'/></marker></defs>"
               "<g fill='navy' transform='translate(2 1)'><rect id='card' x='5' y='5' width='35' height='30' "
               "filter='url(#shadow)'/></g>"
               "<rect x='50' y='5' width='45' height='40' fill='orange' mask='url(#m)'/>"
               "<path d='M 10 60 L 45 90' stroke='black' stroke-width='2' marker-end='url(#arrow)' "
               "marker-start='url(#arrow)'/>"
               "<g id='logo' filter='url(#shadow)' transform='rotate(-5 75 75)'><circle class='shade' cx='70' "
               "cy='70' r='12'/><circle cx='85' cy='80' r='8' fill='gold'/></g>"),
       kept, kept},
  });
  // A shape changed after reading is written as this host holds it: the
  // filter goes, and the unchanged ones keep theirs.
  auto doc =
      Read(Drawing("<filter id='f'><feGaussianBlur stdDeviation='1'/></filter>"
                   "<rect id='moved' width='10' height='10' filter='url(#f)'/>"
                   "<rect id='still' x='20' width='10' height='10' filter='url(#f)'/>"));
  {
    StandinDocument::Edit edit(*doc);
    NamedShape(*doc, "moved")->MoveMM(1, 0);
  }
  const std::string text = SvgDocumentText(*doc);
  // The first and the last occurrence being the same means that there is at most one. Both
  // searches would also agree if there were none, so the next expectation is needed to show that
  // the unmoved rectangle still has its filter.
  EXPECT_EQ(text.find("filter=\"url(#f)\""), text.rfind("filter=\"url(#f)\""));  // once: the still one's
  // The unchanged shape is written with the attributes and user units it was read with, only in
  // double quotes. A match on the whole run of attributes shows that it was not rewritten from the
  // millimetres of the model.
  EXPECT_NE(text.find("<rect id=\"still\" x=\"20\" width=\"10\" height=\"10\" filter=\"url(#f)\""), std::string::npos);
  EXPECT_NE(text.find("<filter id=\"f\">"), std::string::npos);
}

TEST_F(Faithful, Dots) {
  // A line without length still shows its ends when they are round or square: with a width of 8 it
  // is a disc or a square 8 units across. Such dots have to be turned into shapes with an area.
  Check({
      {"lines of no length with round and square ends",
       Drawing("<path d='M 10 15 z' stroke='red' stroke-width='8' stroke-linecap='round'/>"
               "<path d='M 30 15 L 30 15' stroke='blue' stroke-width='8' stroke-linecap='square' "
               "transform='translate(1 2)'/>"
               "<line x1='50' y1='15' x2='50' y2='15' stroke='green' stroke-width='6' stroke-linecap='round'/>"
               "<g fill='none' stroke='black' stroke-width='4' stroke-linecap='round' opacity='.6'>"
               "<path id='i' d='M 70 10 z M 70 20 v 20'/><path d='M 80 10 z M 84 10 z'/></g>"),
       ""},
  });
  // The dot of the "i" and its stem stay one shape, by the path's name; a
  // dot whose butt ends show nothing goes, and that is said.
  auto doc =
      Read(Drawing("<path id='i' d='M 70 10 z M 70 20 v 20' stroke='black' stroke-width='4' "
                   "stroke-linecap='round'/><path id='gone' d='M 5 5 z' stroke='black'/>"));
  // One path holds both a dot at (70,10) and a stem from (70,20), so it is read as a group that
  // carries the path's name. The stem comes first and the dot second, which is why the dot is
  // taken from Members[1]. It is as wide as the outline, 4 units, and centred on x=70.
  const StandinShapeState& i = NamedShape(*doc, "i")->State();
  ASSERT_EQ(i.Type, HostShapeKind::Group);
  ASSERT_EQ(i.Members.size(), 2u);
  const standin::Box dot = i.Members[1]->State().Curve.Bounds();
  EXPECT_NEAR(dot.Right - dot.Left, 4 * kPx, 1e-9);
  EXPECT_NEAR((dot.Left + dot.Right) / 2, 70 * kPx, 1e-9);
  EXPECT_EQ(doc->ReadApproximations(),
            "the drawing was read with approximations: 1 outline of no length left out (its butt ends show nothing)");
  EXPECT_THROW(NamedShape(*doc, "gone"), std::runtime_error);
}

TEST_F(Faithful, Painting) {
  // A dash list with an odd count is repeated, so '4 2 1' runs as 4 2 1 4 2 1 with dashes and gaps
  // changing places, and the offset of 3 leaves just 1 unit of the first dash. In the second case
  // the scale of 1.5 by 1 makes the upright sides of the outline 6 wide and the level ones 4,
  // which the drawn comparison has to find again.
  Check({
      {"rules, opacities, dashes, ends and corners",
       Drawing("<path d='M 5 5 H 35 V 35 H 5 Z M 15 15 H 45 V 45 H 15 Z' fill='green'/>"
               "<path d='M 55 5 H 85 V 35 H 55 Z M 65 15 H 95 V 45 H 65 Z' fill='green' fill-rule='evenodd'/>"
               "<path d='M 25 52 L 40 98 L 2 70 L 48 70 L 10 98 Z' fill='navy' fill-rule='evenodd'/>"
               "<g opacity='0.5'><rect x='55' y='55' width='20' height='20'/>"
               "<rect x='65' y='65' width='20' height='20' fill='red'/></g>"
               "<polyline points='55,90 70,80 85,95' fill='none' stroke='teal' stroke-width='5' "
               "stroke-linecap='round' stroke-linejoin='round'/>"
               "<path d='M 55 98 H 98' stroke='black' stroke-width='2' stroke-dasharray='4 2 1' "
               "stroke-dashoffset='3'/>"
               "<polyline points='85,55 98,60 85,65' fill='none' stroke='black' stroke-width='3' "
               "stroke-linejoin='bevel' stroke-linecap='square' stroke-miterlimit='2'/>"),
       ""},
      {"outlines of scaled shapes",
       Drawing("<rect x='10' y='10' width='30' height='20' fill='none' stroke='red' stroke-width='4' "
               "transform='scale(1.5 1)'/>"
               "<g transform='scale(0.5)'><ellipse cx='100' cy='150' rx='40' ry='20' fill='none' stroke='blue' "
               "stroke-width='6'/><text x='10' y='190' font-family='DejaVu Sans' font-size='30' fill='none' "
               "stroke='black' stroke-width='2'>Ab</text></g>"),
       ""},
  });
  // The outline keeps its width in the model, read after read.
  const std::string svg = Drawing(
      "<rect id='r' x='10' y='10' width='30' height='20' stroke='red' stroke-width='4'/>"
      "<ellipse id='e' cx='50' cy='50' rx='9' ry='5' transform='scale(2 1)' stroke='red' stroke-width='4'/>");
  auto doc = Read(svg);
  // Round 0 looks at the original, rounds 1 and 2 at what was saved once and twice, so a width
  // scaled again on each save would drift and be caught. Under scale(2 1) the model holds one
  // width with the square root of 2 * 1 as its factor: 4 units become about 5.66, or 1.497 mm.
  for (int round = 0; round < 3; ++round) {
    EXPECT_DOUBLE_EQ(NamedShape(*doc, "r")->State().Outline.WidthMM, 4 * kPx) << round;
    EXPECT_NEAR(NamedShape(*doc, "e")->State().Outline.WidthMM, 4 * kPx * std::sqrt(2.0), 1e-12) << round;
    doc = Read(SvgDocumentText(*doc));
  }
}

TEST_F(Faithful, DegenerateContent) {
  // Only two things are worth a warning: the path that breaks off at 'L 60 x 3', of which the part
  // before the error is kept, and width='wide'. The zero radii, the negative width, the empty path
  // and the line of one number are left out silently, as they show nothing.
  Check({
      {"skipped or read up to the damage",
       Drawing("<circle cx='10' cy='10' r='0' fill='red'/><rect width='-5' height='10'/>"
               "<ellipse cx='20' cy='20' rx='0' ry='5'/><path d=''/><polyline points='5'/>"
               "<path d='M 50 10 L 90 10 L 90 40 Z m 0 0' fill='blue'/>"
               "<path d='M 50 60 L 90 60 L 70 90 Z L 60 x 3' fill='purple'/>"
               "<rect x='5' y='5' width='wide' height='10'/>"),
       "the drawing was read with approximations: 1 shape read up to an error in its data, "
       "1 unreadable value ignored"},
  });
  // A sub-path of one node ("Z m 0 0" of optimisers) is dropped, so that
  // nothing reports a lost shape for it; an odd number of coordinates loses
  // the last one (rsvg-convert draws no such polygon at all).
  auto doc =
      Read(Drawing("<path id='p' d='M 50 10 L 90 10 L 90 40 Z m 0 0 M 5 5'/>"
                   "<polygon id='odd' points='10,60 40,60 40,90 20'/>"));
  // Both 'm 0 0' after the close and the lone 'M 5 5' make sub-paths of a single node, and both
  // are dropped, leaving the triangle.
  EXPECT_EQ(NamedShape(*doc, "p")->State().Curve.SubPaths.size(), 1u);
  const standin::SubPathData& odd = NamedShape(*doc, "odd")->State().Curve.SubPaths.at(0);
  // Seven numbers make three pairs, (10,60), (40,60) and (40,90), and the last 20 has no partner.
  // Three nodes also show that closing the polygon does not repeat its first node.
  EXPECT_EQ(odd.Nodes.size(), 3u);
  EXPECT_TRUE(odd.Closed);
}

TEST_F(Faithful, Texts) {
  Check({
      {"positions and anchors",
       Drawing("<g font-family='DejaVu Sans' font-size='12'>"
               "<text x='5' y='20'>Sign <tspan x='5' dy='15'>maker</tspan><tspan x='60' y='20' "
               "fill='red'>red</tspan></text>"
               "<text x='50' y='70' text-anchor='middle' style='font-size:16px'>middle</text>"
               "<text x='95' y='90' text-anchor='end' xml:space='preserve'>a  b</text></g>"),
       ""},
  });
  // The first value of a list; a text on a path starts where the path
  // starts, turned along it.
  auto doc =
      Read(Drawing("<path id='arc' d='M 10 80 L 90 20'/><defs><text id='said'>Referenced <tspan>text</tspan></text>"
                   "</defs><text id='list' x='10 20 30' y='40 50'>abc</text>"
                   "<text id='on'><textPath href='#arc'>along</textPath></text>"
                   "<text id='ref' y='90'>A <tref xlink:href='#said'/></text>"));
  EXPECT_EQ(NamedShape(*doc, "ref")->State().Text, "A Referenced text");  // a tref's characters are those it names
  // Just the text on a path is reported. Taking only the first value of the lists in x and y, and
  // putting the characters of the tref in place, pass without a warning.
  EXPECT_EQ(doc->ReadApproximations(), "the drawing was read with approximations: 1 text on a path set straight");
  const StandinShapeState& list = NamedShape(*doc, "list")->State();
  EXPECT_EQ(list.Text, "abc");
  EXPECT_NEAR(list.Matrix.E, 10 * kPx, 1e-12);
  EXPECT_NEAR(list.Matrix.F, (100 - 40) * kPx, 1e-12);
  const StandinShapeState& on = NamedShape(*doc, "on")->State();
  EXPECT_EQ(on.Text, "along");
  EXPECT_NEAR(on.Matrix.E, 10 * kPx, 1e-12);
  EXPECT_NEAR(on.Matrix.F, 20 * kPx, 1e-12);
  // The path runs from (10,80) to (90,20), 80 units across and 60 up the page, so the straight
  // text is turned by about 36.87 degrees. A and B are the matrix's image of the x direction,
  // hence the angle taken from them.
  EXPECT_NEAR(std::atan2(on.Matrix.B, on.Matrix.A), std::atan2(60, 80), 1e-9);  // up the page
}

// Whether the non-zero rule fills more than even-odd, for sub-paths that
// cross nothing (decided without a boolean) and for those that do.
TEST(StandinSvgImport, FillRulesDifferWhereWindingsReachTwo) {
  const auto curve = [](const char* d) { return svg::ParsePathData(d).Curve; };
  // More is true where some area is wound twice, which the non-zero rule fills and even-odd leaves
  // open: the inside of a ring turning one way, the overlap of two squares, the middle of the
  // star. A hole that turns back comes to 0 and an island within it to 1, and there both rules
  // agree. Squares that share only an edge have no area in common.
  const struct {
    const char* Name;
    const char* D;
    bool More;
  } cases[] = {
      {"a ring turning one way", "M 0 0 H 10 V 10 H 0 Z M 3 3 H 7 V 7 H 3 Z", true},
      {"a ring with its hole turning back", "M 0 0 H 10 V 10 H 0 Z M 3 3 V 7 H 7 V 3 Z", false},
      {"apart", "M 0 0 H 4 V 4 H 0 Z M 6 0 H 10 V 4 H 6 Z", false},
      {"an island in a hole", "M 0 0 H 10 V 10 H 0 Z M 2 2 V 8 H 8 V 2 Z M 4 4 H 6 V 6 H 4 Z", false},
      {"a curved glyph",
       "M 5 0 C 8 0 10 2 10 5 C 10 8 8 10 5 10 C 2 10 0 8 0 5 C 0 2 2 0 5 0 Z "
       "M 5 2 C 3 2 2 3 2 5 C 2 7 3 8 5 8 C 7 8 8 7 8 5 C 8 3 7 2 5 2 Z",
       false},
      {"overlapping squares", "M 0 0 H 6 V 6 H 0 Z M 4 4 H 10 V 10 H 4 Z", true},
      {"a star crossing itself", "M 25 2 L 40 48 L 2 20 L 48 20 L 10 48 Z", true},
      {"squares touching", "M 0 0 H 5 V 5 H 0 Z M 5 0 H 10 V 5 H 5 Z", false},
  };
  for (const auto& c : cases) EXPECT_EQ(svg::NonZeroFillsMore(curve(c.D)), c.More) << c.Name;
}

// What the host cannot hold is approximated, and said in one sentence.
TEST(StandinSvgImport, ApproximationsAreNamedOnce) {
  const std::string svg = Drawing(
      "<style>.warm { stop-color: red } .cold { stop-color: blue }</style>"
      "<linearGradient id='base'><stop offset='0' class='warm'/><stop offset='1' class='cold'/></linearGradient>"
      "<linearGradient id='g' xlink:href='#base' x2='0'/>"
      "<radialGradient id='soft'><stop offset='0' stop-color='white'/><stop offset='1' stop-color='black' "
      "stop-opacity='0.5'/></radialGradient>"
      "<pattern id='dots' width='4' height='4'><circle cx='2' cy='2' r='1' fill='olive'/></pattern>"
      "<mask id='m'><rect width='50' height='50' fill='white'/></mask>"
      "<filter id='blur'><feGaussianBlur stdDeviation='2'/></filter>"
      "<marker id='dot'><circle r='2'/></marker>"
      "<rect id='a' width='10' height='10' fill='url(#g)'/>"
      "<rect id='b' x='10' width='10' height='10' style='fill:url(#soft) red' stroke='url(#g)'/>"
      "<rect id='c' x='20' width='10' height='10' fill='url(#dots)' mask='url(#m)'/>"
      "<rect id='d' x='30' width='10' height='10' fill='url(#missing) orange' filter='url(#blur)'/>"
      "<path d='M 0 50 L 50 50 L 50 80' marker-start='url(#dot)' marker-end='url(#dot)' stroke='black'/>"
      "<blink/><flowRoot><flowPara>flowed</flowPara></flowRoot><rect x='40' width='10' height='10' fill='nocolour'/>");
  auto doc = Read(svg);
  // The whole sentence is compared, so the order and the singular and plural forms count as well.
  // Not listed are the fallback colour used for '#missing', the pattern fill and the gradient
  // without length, since these are held or painted as SVG asks.
  EXPECT_EQ(doc->ReadApproximations(),
            "the drawing was read with approximations: 1 gradient outline as a flat colour, 1 mask ignored, "
            "1 filter ignored, 2 markers ignored, 1 unknown element skipped, 1 flowed text skipped, "
            "1 unreadable value ignored");
  // Gradient and pattern fills stay what they are (a gradient without
  // length paints its last colour, styled by class through the gradient it
  // names); an outline by a gradient takes the mean of its stops.
  const StandinShapeState& a = NamedShape(*doc, "a")->State();
  // 'g' has x2='0' and so no length, and it is read as a plain fill in the colour of its last
  // stop. That stop belongs to 'base' and gets its blue from the .cold rule.
  EXPECT_TRUE(a.Fill.Uniform);
  ExpectRgb(a.Fill.Color, 0, 0, 255);
  const StandinShapeState& b = NamedShape(*doc, "b")->State();
  ASSERT_TRUE(b.Fill.Fountain);
  EXPECT_EQ(b.Fill.Fountain->Type, StandinFountainValue::Radial);
  EXPECT_EQ(b.Fill.Fountain->Stops[1].Opacity, 0.5);
  // The mean of red and blue is 127.5 in two channels, rounded up to 128.
  ExpectRgb(b.Outline.Color, 128, 0, 128);
  ASSERT_TRUE(NamedShape(*doc, "c")->State().Fill.Pattern);
  // The state holds a colour beside the pattern, here the olive of its circle, even though a tool
  // asking the host for the colour of a pattern gets an error.
  ExpectRgb(NamedShape(*doc, "c")->State().Fill.Color, 128, 128, 0);
  ExpectRgb(NamedShape(*doc, "d")->State().Fill.Color, 255, 165, 0);  // the fallback of a missing server
  // Saved, the mask, the filter and the markers are kept in the file (and
  // said again when it is read); the rest is read as this host holds it.
  const std::string saved = SvgDocumentText(*doc);
  for (const char* kept : {"<mask id=\"m\"", "<filter id=\"blur\"", "<marker id=\"dot\""})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;
  // Four of the seven notes are gone: the outline is now a flat colour, and the unknown element,
  // the flowed text and the unreadable colour were not written. The three that remain come from
  // elements kept in the file.
  EXPECT_EQ(Read(saved)->ReadApproximations(),
            "the drawing was read with approximations: 1 mask ignored, 1 filter ignored, 2 markers ignored");
}

TEST(StandinSvgImport, FilesOfOtherWritersAreUnderstood) {
  // Styles given as entities of the document type, an 8-bit encoding, a
  // prefixed SVG namespace beside elements of another one.
  auto entities = Read(
      "<?xml version='1.0'?><!DOCTYPE svg [ <!ENTITY ns_svg 'http://www.w3.org/2000/svg'>"
      "<!ENTITY st0 'fill:#FF0000;stroke:#000000'> <!-- a note --> ]>"
      "<svg xmlns='&ns_svg;' width='10' height='10'><rect id='r' width='5' height='5' style='&st0;'/></svg>");
  const StandinShapeState& r = NamedShape(*entities, "r")->State();
  ExpectRgb(r.Fill.Color, 255, 0, 0);
  // Outlines are off by default in SVG, so a visible one proves that the second declaration in the
  // entity was read as well as the first. The namespace is an entity too and must be replaced
  // before the elements can be recognised as SVG.
  EXPECT_TRUE(r.Outline.Visible);

  auto cyrillic =
      Read(std::string("<?xml version='1.0' encoding='windows-1251'?>"
                       "<svg xmlns='http://www.w3.org/2000/svg'><text id='t' y='10'>\xCC\xE8\xF0</text>"
                       "</svg>"));
  // Three bytes in the declared 8-bit encoding become six bytes of UTF-8, two for each letter. In
  // the source above, the last hex escape ends only because '<' follows it; a hex digit in that
  // place would be taken into the escape.
  EXPECT_EQ(NamedShape(*cyrillic, "t")->State().Text, "\xD0\x9C\xD0\xB8\xD1\x80");

  auto spaces = Read(
      "<s:svg xmlns:s='http://www.w3.org/2000/svg' width='10' height='10'><s:g xmlns='http://example.org/other'>"
      "<s:rect id='svg' width='5' height='5'/><rect id='other' width='5' height='5'/></s:g></s:svg>");
  // Inside the group the default namespace is another one, so the rect without a prefix is not an
  // SVG element although its name says so. Leaves is used because the one that counts stands
  // inside a group.
  EXPECT_EQ(Leaves(*spaces).size(), 1u);
  EXPECT_EQ(Leaves(*spaces)[0]->State().Name, "svg");

  // Names that are not text are refused like texts that are not.
  try {
    // The byte 0xff occurs nowhere in valid UTF-8, so the read has to throw before the next line
    // is reached.
    Read("<svg xmlns='http://www.w3.org/2000/svg'><rect id='\xff\xfe' width='1' height='1'/></svg>");
    ADD_FAILURE() << "read";
  } catch (const StandinFileError& e) {
    EXPECT_NE(std::string(e.what()).find("not valid UTF-8"), std::string::npos) << e.what();
  }
}

TEST(StandinSvgImport, FillRulesAndOpacitiesSurviveSaving) {
  auto doc = Read(
      Drawing("<g opacity='0.4' id='g'><path id='nonzero' d='M 0 0 H 30 V 30 H 0 Z M 10 10 H 40 V 40 H 10 Z'/>"
              "<path id='plain' d='M 0 0 H 30 V 30 H 0 Z M 50 50 H 60 V 60 H 50 Z'/></g>"
              "<path id='star' d='M 25 52 L 40 98 L 2 70 L 48 70 L 10 98 Z' fill-rule='evenodd' fill-opacity='0.5'/>"));
  // The first round checks the drawing as given, the second what was saved from it, so each value
  // must survive being written as well as being read.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The host counts transparency where SVG counts opacity: 0.4 opaque is 60 percent transparent.
    // The star's fill-opacity is kept apart from this as a fraction, because it applies to the
    // fill alone.
    EXPECT_EQ(NamedShape(*doc, "g")->State().TransparencyPct, 60);
    // Overlapping sub-paths keep the non-zero rule; where both rules fill
    // alike, the host's own rule stands.
    EXPECT_EQ(NamedShape(*doc, "nonzero")->State().FillRule, StandinShapeState::kNonZeroFillRule);
    EXPECT_EQ(NamedShape(*doc, "plain")->State().FillRule, StandinShapeState::kHostFillRule);
    EXPECT_EQ(NamedShape(*doc, "star")->State().FillRule, StandinShapeState::kEvenOddFillRule);
    EXPECT_EQ(NamedShape(*doc, "star")->State().FillOpacity, 0.5);
    doc = Read(SvgDocumentText(*doc));
  }
}

}  // namespace
}  // namespace zelk
