#pragma once
// The pieces of reading SVG text that know nothing of documents: numbers
// and lists, lengths with units, transforms, path data and colours. Shared
// by the reader and the writer of the stand-in host's drawings.

#include <optional>
#include <string>
#include <string_view>

#include "platform/standin/StandinGeometry.h"

namespace zelk::svg {

// A reason why a file cannot be read or written; the caller adds the file
// name.
struct BadFile {
  std::string Reason;
};
[[noreturn]] void Bad(const std::string& reason);

inline constexpr double kMMPerPoint = 25.4 / 72.0;
inline constexpr double kMMPerPixel = 25.4 / 96.0;

// The shortest text that reads back as exactly v. A value that no file can
// hold (infinite or not a number) is refused.
std::string Num(double v);

std::string Trim(std::string_view s);
std::string Lower(std::string_view s);

// Reads SVG numbers separated by blanks and commas.
class NumberReader {
 public:
  explicit NumberReader(std::string_view s) : s_(s) {}

  void SkipSeparators();
  bool AtEnd();
  // Whether a number starts here (after separators).
  bool AtNumber();
  char PeekChar();
  char NextChar();
  // Throws BadFile when no number starts here or it is out of range.
  double Number();
  // The number, or nothing (the position stays) when none starts here.
  std::optional<double> TryNumber();
  // An arc flag: a single 0 or 1, which may touch the next number.
  bool Flag();
  size_t Position() const { return i_; }
  std::string_view Rest() const { return s_.substr(i_); }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

double ParseNumber(std::string_view s, const char* what);
// A whole number from lo to hi, checked before it becomes an int.
int WholeNumber(double v, const char* what, int lo, int hi);

// A length as written: its number and its unit in lower case ("" for
// none, "%" for percent). No value when the text is no length.
struct Length {
  double Value = 0;
  std::string Unit;
};
std::optional<Length> ParseLength(std::string_view s);
// User units (CSS pixels) per unit for the absolute units ("", px, pt,
// pc, mm, cm, in, q); no value for relative or unknown units.
std::optional<double> PixelsPer(const std::string& unit);
// A length with an absolute unit in millimetres; no value otherwise.
std::optional<double> LengthMM(std::string_view s);

// Throws BadFile for a transform that cannot be read.
standin::Affine ParseTransform(std::string_view text);
// The inverse map; throws BadFile when there is none.
standin::Affine Inverse(const standin::Affine& m);

// Appends the elliptical arc from p0 to p as cubic segments.
void AppendArc(standin::SubPathData& sp, standin::Pt p0, double rx, double ry, double angleDeg, bool large, bool sweep,
               standin::Pt p);

// Path data read up to its first error (as SVG renderers draw it): Broken
// tells whether there was one.
struct PathData {
  standin::CurveData Curve;
  bool Broken = false;
};
PathData ParsePathData(std::string_view d);

// The text with the entities that its document type declares
// (<!ENTITY name "value">, as some programs write styles and namespaces)
// put in place of their references; no value when it declares none.
// Throws BadFile when they expand beyond a sane size.
std::optional<std::string> ExpandEntities(std::string_view text);

// A colour with its alpha (0..1).
struct Rgba {
  int R = 0, G = 0, B = 0;
  double A = 1;
  bool operator==(const Rgba&) const = default;
};
// The CSS colour keywords (the 147 of CSS 3 and rebeccapurple), any case.
std::optional<Rgba> NamedColor(std::string_view name);
// A CSS colour: a keyword, #RGB, #RGBA, #RRGGBB, #RRGGBBAA, rgb(), rgba(),
// hsl(), hsla() (with commas or blanks and "/ alpha"), "transparent", and
// a colour before an icc-color(...). No value for anything else (none,
// currentColor, url(...)).
std::optional<Rgba> ParseColor(std::string_view text);

}  // namespace zelk::svg
