/*
 * Turns a preset's raw values into packing parameters, checking the spacing first because both
 * sheet sides are rounded with it added; a rejected value throws before anything is returned.
 */
#include "plugin/nesting/BinVars.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/NumberFormat.h"

namespace zelk {
namespace {

constexpr double kLargestSheetMm = kRectLargestSheetMm;

int32_t SheetSide(double media, double spacing, const char* what) {
  if (!std::isfinite(media)) throw std::invalid_argument(std::string(what) + " is not a number.");
  // Clamping first keeps huge values within the integer range of the rounding. Both roundings
  // count: 100.5 with a spacing of 2.5 gives 100, then 102.5, hence 102.
  const double whole = static_cast<double>(RoundHalfEven(std::fmin(std::fmax(media, -1.0), kLargestSheetMm + 1)));
  const double side = static_cast<double>(RoundHalfEven(whole + spacing));
  if (side < 1 || side > kLargestSheetMm) throw std::invalid_argument(std::string(what) + " is out of range.");
  return static_cast<int32_t>(side);
}

}  // namespace

TRectNestParams SetRectNestParams(double mediaWidth, double mediaHeight, double binDistance, int32_t binCount,
                                  bool outline, bool fixAngle) {
  // NaN would pass both comparisons, hence the explicit test.
  if (!std::isfinite(binDistance) || binDistance < 0 || binDistance > kLargestSheetMm)
    throw std::invalid_argument("The spacing is out of range.");
  TRectNestParams p;
  p.W = SheetSide(mediaWidth, binDistance, "The sheet width");
  p.H = SheetSide(mediaHeight, binDistance, "The sheet height");
  p.Spacing = binDistance;
  p.Iterations = binCount;
  p.SheetContours = outline;
  p.FixAngle = fixAngle;
  return p;
}

}  // namespace zelk
