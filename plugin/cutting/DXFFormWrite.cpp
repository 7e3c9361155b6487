// DXF and HPGL export: the files, the colour index and the code page.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/cutting/DXFForm.h"

namespace zelk {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The default 256-colour CAD palette. 10..249 are 24 hues 15 degrees
// apart, from red, ten entries each: the full colour and its pale variant
// (a third of the saturation) at the values 255, 189, 129, 104 and 79. The
// colours at 255 take the whole part of their exact components; the darker
// ones are those scaled to the value and rounded.
std::array<Rgb, 256> MakePalette() {
  std::array<Rgb, 256> p{};
  const Rgb fixed[10] = {{0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},  {0, 255, 255},
                         {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {65, 65, 65}, {128, 128, 128}};
  for (int i = 0; i < 10; ++i) p[static_cast<size_t>(i)] = fixed[i];
  const int values[5] = {255, 189, 129, 104, 79};
  for (int hue = 0; hue < 24; ++hue) {
    // The full colour's components as fractions of the value.
    const int sector = hue / 4;
    // Four steps of 15 degrees make a sector, so f is 0, 0.25, 0.5 or 0.75. Hue 5 falls in sector
    // 1 with f = 0.25, which gives the fractions 0.75, 1 and 0.
    const double f = (hue % 4) / 4.0;
    double c[3] = {0, 0, 0};
    switch (sector) {
      case 0: c[0] = 1, c[1] = f; break;
      case 1: c[0] = 1 - f, c[1] = 1; break;
      case 2: c[1] = 1, c[2] = f; break;
      case 3: c[1] = 1 - f, c[2] = 1; break;
      case 4: c[0] = f, c[2] = 1; break;
      default: c[0] = 1, c[2] = 1 - f; break;
    }
    for (int pale = 0; pale < 2; ++pale) {
      // The pale variant lifts the lowest component to 170, so its components run over 170..255:
      // index 10 is 255, 0, 0 and index 11 is 255, 170, 170.
      const double floor = pale ? 170 : 0;
      int top[3];
      for (int k = 0; k < 3; ++k) top[k] = static_cast<int>(floor + (255 - floor) * c[k]);
      for (int v = 0; v < 5; ++v) {
        // Full and pale entries alternate while the value falls. The last index is 10 + 230 + 8 +
        // 1 = 249, just before the greys.
        const size_t index = static_cast<size_t>(10 + hue * 10 + v * 2 + pale);
        // Scaling starts from the truncated top, not from the exact fraction: for hue 5, 191.25
        // becomes 191 at index 60, and 191 * 189 / 255 = 141.56 becomes 142 at index 62.
        auto scaled = [&](int k) { return static_cast<int>(std::lround(top[k] * values[v] / 255.0)); };
        p[index] = {scaled(0), scaled(1), scaled(2)};
      }
    }
  }
  const int greys[6] = {51, 80, 105, 130, 190, 255};
  for (int i = 0; i < 6; ++i) p[static_cast<size_t>(250 + i)] = {greys[i], greys[i], greys[i]};
  return p;
}

const std::array<Rgb, 256>& Palette() {
  // Built at the first use and then kept, because NearestACI reads all 256 entries on each call.
  static const std::array<Rgb, 256> palette = MakePalette();
  return palette;
}

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0: unused).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A file's lines, each ended by CR LF.
class Lines {
 public:
  Lines& operator()(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  // Each argument becomes a line of its own. DXF calls pass group codes and values in turn, so an
  // odd number of arguments would shift every pair that follows.
  template <class... More>
  Lines& operator()(std::string_view line, More... more) {
    (*this)(line);
    return (*this)(more...);
  }
  // Moves the text out, so this must be the last use of the object.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

std::string Number(double v) { return FloatToStrG15(v, '.'); }

// Millimetres as plotter units (1/40 mm), the fraction dropped.
std::string PlotterUnits(double mm) { return IntToStr(Trunc(mm * 40)); }

void WriteText(const std::string& path, const std::string& text) {
  // WriteFileAtomic reports a failure by its result, which becomes an exception here. The message
  // names the path as the caller gave it, not the mapped one.
  std::string reason;
  if (!WriteFileAtomic(MapPath(path).string(), text, &reason))
    throw DXFExportError("Can not write the file " + path + (reason.empty() ? "" : ": " + reason));
}

}  // namespace

void ACIColor(int index, int& red, int& green, int& blue) {
  // The mask keeps any index inside the table: 256 reads entry 0 and -1 reads entry 255.
  const Rgb& c = Palette()[static_cast<size_t>(index & 0xFF)];
  red = c.r;
  green = c.g;
  blue = c.b;
}

// Takes the palette entry with the least weighted squared distance, green counting most and blue
// least. Red is the low byte of rgb.
int NearestACI(int32_t rgb) {
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  int best = 0;
  int64_t bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = Palette()[static_cast<size_t>(i)];
    const int64_t dr = r - c.r, dg = g - c.g, db = b - c.b;
    const int64_t d = 30 * dr * dr + 59 * dg * dg + 11 * db * db;
    // Strictly less, so the lowest index wins a tie: pure red stands at 1 and 10 and gives 1,
    // white stands at 7 and 255 and gives 7.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Yields one byte per character: U+00E9 stays 0xE9, U+20AC becomes 0x80 through the table. Control
// characters become '_', so a line break in a layer name cannot split a DXF value over two lines.
std::string ToExportCodePage(const std::string& utf8) {
  std::string out;
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(static_cast<unsigned char>(c));
      continue;
    }
    char mapped = '_';
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] != 0 && kCp1252High[i] == c) mapped = static_cast<char>(0x80 + i);
    out += mapped;
  }
  return out;
}

// Writes the pieces that FitArcs left in ArcLine, so the fitting must have succeeded first. The
// layer table precedes the entities that refer to it.
std::string TDXFExport::DXFText() const {
  Lines f;
  f("0", "SECTION", "2", "HEADER");
  f("9", "$ACADVER", "1", "AC1009");
  // INSUNITS 1 means inches and 4 millimetres. It only labels the numbers; no coordinate is
  // converted here.
  f("9", "$INSUNITS", "70", Params.InchUnits == 1 ? "1" : "4");
  f("0", "ENDSEC");
  f("0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER");
  f("70", Params.DivideByLayer ? "3" : "1");
  if (Params.DivideByLayer) {
    // Names are compared as written: two names that differ only in
    // characters the code page lacks make one entry.
    std::vector<std::string> names;
    for (const TShape& shape : Data.Shape) {
      const std::string name = ToExportCodePage(shape.LayerName);
      if (std::find(names.begin(), names.end(), name) != names.end()) continue;
      names.push_back(name);
      f("0", "LAYER", "2", name, "70", "64", "62", "7", "6", "CONTINUOUS");
    }
  } else {
    f("0", "LAYER", "2", "Zelk_DXF_layer", "70", "0", "62", "1", "6", "CONTINUOUS");
  }
  f("0", "ENDTAB", "0", "ENDSEC");
  f("0", "SECTION", "2", "ENTITIES");
  for (const TShape& shape : Data.Shape) {
    // Converted just as in the layer table, so that the entity's layer name matches its entry byte
    // for byte.
    const std::string layer = Params.DivideByLayer ? ToExportCodePage(shape.LayerName) : "0";
    for (const TSubPath& sp : shape.Sbp) {
      // A sub-path without pieces (a lone node) makes no polyline.
      if (sp.PieceCount() == 0) continue;
      f("0", "POLYLINE", "8", layer);
      // Without group 62 the polyline takes the colour of its layer.
      if (Params.WithColors) f("62", IntToStr(NearestACI(sp.Color)));
      f("66", "1", "39", "0", "70", sp.Closed ? "1" : "0");
      // Cannot be null after the loops, since sub-paths without pieces were skipped above.
      const TOneArcLine* last = nullptr;
      for (const TArcLines& pieces : sp.ArcLine)
        for (const TOneArcLine& piece : pieces.Item) {
          // Only the start is written, because within a polyline each piece starts where the
          // previous one ended. The end of the last piece gets its own vertex after the loops.
          f("0", "VERTEX", "8", "0", "10", Number(piece.p1.x), "20", Number(piece.p1.y));
          // The bulge belongs to the vertex where the arc starts and is tan(da / 4): a quarter
          // turn counterclockwise gives 0.4142, a clockwise one -0.4142. A vertex without it
          // starts a straight line.
          if (piece.b != 0) f("42", Number(piece.b));
          last = &piece;
        }
      f("0", "VERTEX", "8", "0", "10", Number(last->p2.x), "20", Number(last->p2.y));
      f("0", "SEQEND");
    }
  }
  f("0", "ENDSEC", "0", "EOF");
  return f.Take();
}

std::string TDXFExport::HPGLText() const {
  Lines f;
  f("IN;");
  for (const TShape& shape : Data.Shape)
    for (const TSubPath& sp : shape.Sbp) {
      if (sp.PieceCount() == 0) continue;
      const TOneArcLine* last = nullptr;
      for (const TArcLines& pieces : sp.ArcLine)
        for (const TOneArcLine& piece : pieces.Item) {
          // The pen travels raised to the first piece only; later pieces go on from where it
          // stands, even across the polylines of one sub-path.
          if (!last) f("PU " + PlotterUnits(piece.p1.x) + "," + PlotterUnits(piece.p1.y) + ";PD;");
          if (piece.b != 0) {
            // AA gives the centre and the sweep in degrees but no start point: the arc begins at
            // the current pen position, so the piece before must have ended at p1.
            f("AA " + PlotterUnits(piece.c.x) + "," + PlotterUnits(piece.c.y) + "," +
              Number(piece.da * 180 / std::numbers::pi) + ",1;");
          } else {
            f("PD " + PlotterUnits(piece.p2.x) + "," + PlotterUnits(piece.p2.y) + ";");
          }
          last = &piece;
        }
      // Ends on the exact last point, as an arc is drawn from a truncated centre and may stop
      // slightly beside it, then lifts the pen for the next sub-path.
      f("PD " + PlotterUnits(last->p2.x) + "," + PlotterUnits(last->p2.y) + ";PU;");
    }
  return f.Take();
}

// The whole text is built before WriteText is called, so a failure while building it leaves the
// file untouched.
void TDXFExport::WriteDXFFile(const std::string& path) const { WriteText(path, DXFText()); }

void TDXFExport::WriteHPGLFile(const std::string& path) const { WriteText(path, HPGLText()); }

}  // namespace zelk
