#pragma once
// Outlines of text for the stand-in host, drawn from the DejaVu fonts with
// FreeType: what a text shape looks like, how big its box is, and what it
// becomes when converted to curves.

#include <string>
#include <vector>

#include "platform/standin/StandinGeometry.h"

namespace zelk::standin {

// The family every other font name falls back to.
inline constexpr const char* kDefaultFontName = "DejaVu Sans";

// The size a text gets when none is given, in points.
inline constexpr double kDefaultFontSizePt = 24;

bool IsValidUtf8(const std::string& text);

// One line of a laid-out text: the characters from Start up to End of the
// text's characters, its width in millimetres, and whether it ends at a
// wrap (Soft) rather than at a "\n" or the end.
struct TextLine {
  size_t Start = 0, End = 0;
  double WidthMM = 0;
  bool Soft = false;
};

// The font's vertical measures in millimetres at the size: the distance
// from one baseline to the next, and how far glyphs reach above and below
// the baseline.
struct TextMetrics {
  double LineHeight = 0, Ascent = 0, Descent = 0;
};
TextMetrics FontMetrics(const std::string& fontName, double sizePoints);

// Breaks the text into lines at "\n" and, when wrapWidthMM is above 0, after
// the last blank that keeps a line within that width (a word wider than the
// width is broken between characters). A soft line keeps its blank at its
// end. Unknown font names fall back to DejaVu Sans; throws HostError when no
// font file can be loaded or the text is not valid UTF-8.
std::vector<TextLine> TextLines(const std::string& text, const std::string& fontName, double sizePoints,
                                double wrapWidthMM);

// The outlines of a UTF-8 text in a font of the given size in points, in
// millimetres, Y upwards, the first line's baseline at y = 0 and each
// further line one line height lower. Each line starts at x = 0, ends
// there or is centred on it as the alignment (HostTextAlign) says.
CurveData TextOutline(const std::string& text, const std::string& fontName, double sizePoints,
                      int alignment = 0, double wrapWidthMM = 0);

}  // namespace zelk::standin
