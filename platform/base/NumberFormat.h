#pragma once
// Number formatting and parsing as the plug-in's settings and text files
// need it, and the rounding rules its arithmetic relies on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelk {

// The decimal separator of the user's locale. One process-wide setting,
// "." unless changed (tests and the runner may inject another).
char DecimalSeparator();
void SetDecimalSeparator(char sep);

// Shortest text that reads back to exactly the same double, with the given
// separator (the locale's by default). Used for floats in settings files.
std::string FloatToStr(double v);
std::string FloatToStr(double v, char sep);

// General format with 15 significant digits and "." (or sep): fixed notation
// while the value has at most 15 integer digits and is at least 1e-5 in
// magnitude, otherwise scientific ("1E20", "1.5E-7"). Used for text files.
std::string FloatToStrG15(double v, char sep = '.');
// The same general format with precision significant digits (1 to 17):
// fixed while the value has at most that many integer digits.
std::string FloatToStrG(double v, int precision, char sep = '.');

// Fixed notation with the given number of decimals, halves away from zero.
std::string FloatToStrFixed(double v, int decimals, char sep);

// Parses a float written with sep (the locale's by default): optional blanks
// around, sign, digits, one separator, exponent. Nothing else is accepted.
std::optional<double> TryStrToFloat(std::string_view s);
std::optional<double> TryStrToFloat(std::string_view s, char sep);
double StrToFloatDef(std::string_view s, double def);

// Parses a 32-bit integer: optional blanks around, sign, decimal digits or
// hexadecimal with "$" or "0x". Out of range or anything else: no value.
std::optional<int32_t> TryStrToInt(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t def);
std::string IntToStr(int64_t v);

// Rounds to the nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double v);
inline int32_t Round32(double v) { return static_cast<int32_t>(RoundHalfEven(v)); }
// Truncation toward zero, saturating outside the int64 range (NaN gives 0).
int64_t Trunc(double v);
// Truncation of a computed product or quotient: the value is first rounded
// to `digits` significant digits (1 to 17), so that a result a hair below a
// whole number counts as that number (4.35 x 100 gives 434.99999999999994,
// 0.7 / 0.1 gives 6.999999999999999: both truncate to 435 and 7, not 434 and
// 6), while 393.70078740 still truncates to 393.
int64_t TruncToSignificant(double v, int digits = 10);

// Multiplies a by b and divides by c with the result rounded half away from
// zero, as the window system's scaling does.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace zelk
