/*
 * Lays out UTF-8 text and turns it into closed curves in millimetres, using FreeType and the
 * DejaVu font files. The text is decoded first, so line positions count characters, not bytes.
 * TextOutline takes its lines from TextLines, moves a pen along them and lets FreeType pass each
 * glyph's contours through four callbacks into one sink. Measuring and drawing both load unscaled
 * glyphs from the same cached faces, so their widths agree.
 */
#include "platform/standin/StandinText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <map>
#include <memory>
#include <string_view>

#include "platform/host/HostTypes.h"

namespace zelk::standin {

namespace {

const char* const kFontFolder = "/usr/share/fonts/truetype/dejavu/";

// One FreeType library and one face per font file for the process; the
// stand-in runs on one thread.
class Fonts {
 public:
  // The faces go before the library, because FT_Done_FreeType frees any face still open and a
  // later FT_Done_Face would touch freed memory.
  ~Fonts() {
    for (auto& [file, face] : faces_) FT_Done_Face(face);
    if (lib_) FT_Done_FreeType(lib_);
  }

  // The cache keeps ownership of the face, so callers must not free it. Only a successful load is
  // stored, so a failed one is tried again on the next call.
  FT_Face Face(const std::string& file) {
    if (!lib_ && FT_Init_FreeType(&lib_) != 0) {
      lib_ = nullptr;
      throw HostError("The font engine could not be started.");
    }
    auto it = faces_.find(file);
    if (it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(lib_, (std::string(kFontFolder) + file).c_str(), 0, &face) != 0)
      throw HostError("The font file " + file + " could not be loaded.");
    faces_[file] = face;
    return face;
  }

 private:
  FT_Library lib_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}

// Looks for case-sensitive parts of the name, Mono before Serif, so only six file names can
// result: "DejaVu Serif Bold" gives DejaVuSerif-Bold.ttf, a name with none of the parts
// DejaVuSans.ttf.
std::string FontFile(const std::string& name) {
  const bool mono = name.find("Mono") != std::string::npos;
  const bool serif = !mono && name.find("Serif") != std::string::npos;
  const bool bold = name.find("Bold") != std::string::npos;
  std::string file = mono ? "DejaVuSansMono" : serif ? "DejaVuSerif" : "DejaVuSans";
  if (bold) file += "-Bold";
  return file + ".ttf";
}

// Decodes UTF-8; throws on malformed input.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; a stray continuation byte gets 0 and is refused.
    // For C3 A9, len is 2, the mask 0x1F leaves 3, and the second byte makes (3 << 6) | 0x29 =
    // 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) throw HostError("The text is not valid UTF-8.");
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) throw HostError("The text is not valid UTF-8.");
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Collects one glyph's contours in font units, shifted by the pen position.
struct OutlineSink {
  CurveData* curve;
  double dx, dy;
  SubPathData current;
  bool open = false;
  Pt last;

  // A contour with a start point but no segment is dropped. Since current may have been moved
  // from, it is replaced before reuse.
  void Flush() {
    if (open && !current.Segments.empty()) {
      current.SetClosed(true);
      curve->SubPaths.push_back(std::move(current));
    }
    current = SubPathData{};
    open = false;
  }
  Pt At(const FT_Vector* v) const { return {v->x + dx, v->y + dy}; }
};

// FreeType reports where a contour starts but not where it ends, so each start also finishes the
// contour before it.
int MoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->Flush();
  s->last = s->At(to);
  s->current.Nodes.push_back({s->last.X, s->last.Y, kCuspNode});
  s->open = true;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->last = s->At(to);
  s->current.AppendLine(s->last.X, s->last.Y);
  return 0;
}

// Rewrites the quadratic curve as an equal cubic, each control point two thirds of the way from an
// end to q. From (0,0) over q (3,6) to (6,0) the controls become (2,4) and (4,4).
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const Pt q = s->At(control);
  const Pt p = s->At(to);
  const Pt p0 = s->last;
  s->current.AppendCurve(p.X, p.Y, p0.X + 2.0 / 3 * (q.X - p0.X), p0.Y + 2.0 / 3 * (q.Y - p0.Y),
                         p.X + 2.0 / 3 * (q.X - p.X), p.Y + 2.0 / 3 * (q.Y - p.Y));
  s->last = p;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const Pt a = s->At(c1), b = s->At(c2), p = s->At(to);
  s->current.AppendCurve(p.X, p.Y, a.X, a.Y, b.X, b.Y);
  s->last = p;
  return 0;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  try {
    DecodeUtf8(text);
    return true;
  } catch (const HostError&) {
    return false;
  }
}

namespace {

struct FaceScale {
  FT_Face Face;
  double MMPerUnit;
};

// A point is 1/72 inch and an inch 25.4 mm, so 24 points at 2048 units per em give 8.467 / 2048,
// about 0.00413 mm per unit.
FaceScale ScaledFace(const std::string& fontName, double sizePoints) {
  FT_Face face = TheFonts().Face(FontFile(fontName));
  const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  return {face, sizePoints * 25.4 / 72.0 / unitsPerEm};
}

double LineHeightUnits(FT_Face face) {
  const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  return face->height > 0 ? face->height : unitsPerEm * 1.2;
}

// The advance of one character in font units.
double Advance(FT_Face face, char32_t ch) {
  // A character the font lacks gets index 0, the missing-glyph symbol, and that symbol's width.
  // Unscaled loading yields font units, so the shared face needs no size set.
  const FT_UInt glyph = FT_Get_Char_Index(face, ch);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
    throw HostError("A glyph of the text could not be loaded.");
  return static_cast<double>(face->glyph->advance.x);
}

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

TextMetrics FontMetrics(const std::string& fontName, double sizePoints) {
  const FaceScale f = ScaledFace(fontName, sizePoints);
  // FreeType gives a descender below the baseline as a negative number, hence the sign change.
  return {LineHeightUnits(f.Face) * f.MMPerUnit, f.Face->ascender * f.MMPerUnit,
          -f.Face->descender * f.MMPerUnit};
}

std::vector<TextLine> TextLines(const std::string& text, const std::string& fontName, double sizePoints,
                                double wrapWidthMM) {
  const std::u32string chars = DecodeUtf8(text);
  const FaceScale f = ScaledFace(fontName, sizePoints);
  std::vector<TextLine> lines;
  TextLine line;
  double width = 0;
  size_t lastBlank = std::string::npos;  // index just after the last blank of the line
  double widthAtBlank = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t ch = chars[i];
    // A line ends at a line feed or a carriage return, as the host's texts
    // keep their paragraphs; CR LF ends one line.
    if (ch == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') {
      line.End = i;
      ++i;
      line.WidthMM = width;
      lines.push_back(line);
      line = TextLine{i + 1, i + 1, 0, false};
      width = 0;
      lastBlank = std::string::npos;
      continue;
    }
    if (ch == U'\n' || ch == U'\r') {
      line.End = i;
      line.WidthMM = width;
      lines.push_back(line);
      line = TextLine{i + 1, i + 1, 0, false};
      width = 0;
      lastBlank = std::string::npos;
      continue;
    }
    const double advance = Advance(f.Face, ch) * f.MMPerUnit;
    // A blank never triggers a wrap, and i > line.Start keeps at least one character on a line
    // however narrow the width. With 1 mm characters and a 4 mm width, "ab cd" wraps on reaching
    // d: the first line is 0 to 3 and 3 mm wide, and c is measured again for the second, which
    // ends 2 mm wide.
    if (wrapWidthMM > 0 && !IsBlank(ch) && width + advance > wrapWidthMM && i > line.Start) {
      // Wrap after the last blank, or here when the line holds one word.
      const size_t at = lastBlank != std::string::npos ? lastBlank : i;
      double kept = lastBlank != std::string::npos ? widthAtBlank : width;
      line.End = at;
      line.WidthMM = kept;
      line.Soft = true;
      lines.push_back(line);
      line = TextLine{at, at, 0, false};
      width = 0;
      for (size_t k = at; k < i; ++k) width += Advance(f.Face, chars[k]) * f.MMPerUnit;
      lastBlank = std::string::npos;
    }
    width += advance;
    if (IsBlank(ch)) {
      lastBlank = i + 1;
      widthAtBlank = width;
    }
  }
  // The last line is added even when empty, so an empty text gives one line and a text ending in a
  // line feed gets an empty line after it.
  line.End = chars.size();
  line.WidthMM = width;
  lines.push_back(line);
  return lines;
}

CurveData TextOutline(const std::string& text, const std::string& fontName, double sizePoints,
                      int alignment, double wrapWidthMM) {
  const std::u32string chars = DecodeUtf8(text);
  const std::vector<TextLine> lines = TextLines(text, fontName, sizePoints, wrapWidthMM);
  const FaceScale f = ScaledFace(fontName, sizePoints);
  FT_Face face = f.Face;
  CurveData curve;
  const double lineHeight = LineHeightUnits(face);
  OutlineSink sink{&curve, 0, 0, {}, false, {}};
  FT_Outline_Funcs funcs{};
  funcs.move_to = MoveTo;
  funcs.line_to = LineTo;
  funcs.conic_to = ConicTo;
  funcs.cubic_to = CubicTo;
  double penY = 0;
  for (const TextLine& line : lines) {
    // A soft line's blanks at its end take no room.
    size_t end = line.End;
    double width = line.WidthMM / f.MMPerUnit;
    if (line.Soft)
      while (end > line.Start && IsBlank(chars[end - 1])) width -= Advance(face, chars[--end]);
    // 2 ends the line at x = 0 and 3 centres it there: a width of 1000 units starts the pen at
    // -1000 or -500.
    double penX = alignment == 2 ? -width : alignment == 3 ? -width / 2 : 0;
    for (size_t i = line.Start; i < end; ++i) {
      const FT_UInt glyph = FT_Get_Char_Index(face, chars[i]);
      if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
        throw HostError("A glyph of the text could not be loaded.");
      if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        sink.dx = penX;
        sink.dy = penY;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
        // No further start follows the glyph's last contour, so it is finished here.
        sink.Flush();
      }
      penX += face->glyph->advance.x;
    }
    penY -= lineHeight;
  }
  // Scaling waits until the end because glyph points, pen and line height are all in font units.
  curve.Transform(Affine::Scale(f.MMPerUnit, f.MMPerUnit));
  return curve;
}

}  // namespace zelk::standin
