#pragma once
// The parameters of the rectangle nesting tool, as the chosen preset sets
// them before a run. The packing engine (BinEngine) reads them and nothing
// else of the tool.

#include <cstdint>

namespace zelk {

// Lengths inside the packing are integers in 0.001 mm (millimetres x 1000).
inline constexpr int32_t kRectUnitsPerMm = 1000;
// Candidates and new lines closer than this (1 mm) count as the same place.
inline constexpr int32_t kRectTolerance = 1000;
// Sheets whose lines exist before the first shape is placed; further sheets
// are added on top when the shapes need them.
inline constexpr int32_t kRectSheetCount = 50;
// The largest sheet side in millimetres: the levels of 50 sheets fit 32 bits.
inline constexpr int32_t kRectLargestSheetMm = 40000;

struct TRectNestParams {
  int32_t W = 1000;        // sheet width in whole millimetres, the spacing included
  int32_t H = 1000;        // sheet height in whole millimetres, the spacing included
  double Spacing = 0;      // `BinDistance`, mm
  int32_t Iterations = 10; // `Genetics_BinCount`
  bool SheetContours = false;  // `Media_OutLine` (drawn by the tool)
  bool FixAngle = false;       // `BinFixAngle`

  int32_t W1000() const { return W * kRectUnitsPerMm; }
  int32_t H1000() const { return H * kRectUnitsPerMm; }
};

// The parameters from a preset's values: the sheet size rounded to whole
// millimetres, then plus the spacing and rounded again (halves to even).
// Throws std::invalid_argument for a value that is not a number, a negative
// spacing, or a sheet smaller than 1 mm or larger than 40,000 mm
// (the levels of 50 sheets must fit 32 bits).
TRectNestParams SetRectNestParams(double mediaWidth, double mediaHeight, double binDistance, int32_t binCount,
                                  bool outline, bool fixAngle);

}  // namespace zelk
