#pragma once
// The geometry engine of the finger-joint shape tool: a shaped box cut from
// sheet material, made of a base plate that keeps an outline and wall strips
// that are bent along it. For one stretch of an outline (a run of segments
// between two sharp corners) it
//
//   - lays out finger periods along the stretch (LayoutFingers): a period is
//     a length of outline with a tab in its middle half and a quarter-period
//     gap on either side, fitted to straight runs and to curves;
//   - cuts the stretch's segments at every period start, tab start and tab
//     end (SplitPathAtFingerMarks), so that a tab is a run of whole segments;
//   - builds the base outline with a notch of the material thickness under
//     every tab (BuildNotchedOutline, joined into one path per outline by
//     AppendToLastPath), or one closed piece per tab (BuildSeparateFingerPieces);
//   - builds the flat wall strip (BuildWallStrip): as long as the stretch
//     measured at the bending line, tabs on both long edges, locks at its
//     ends, kerf-bending slots across its curved periods and a legend number.
//
// Calling order per stretch: LayoutFingers, SplitPathAtFingerMarks, then
// BuildNotchedOutline and AppendToLastPath or BuildSeparateFingerPieces
// (both snap the tab bounds to segment ends), then BuildWallStrip.
//
// Millimetres, Y upwards. Lengths along a stretch are sums of its segments'
// approximation lengths; the engine approximates with recursion level 8.
// The orientation sign s of a path says where the material lies: +1 to the
// right of the direction of travel, -1 to the left. Nothing here touches
// the host.

#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/core/ShapesClass.h"

namespace zelk {

// The tool's parameters, named after the dialog controls that feed them.
// The defaults are the dialog's.
struct TFingerShapeParams {
  double FMaterialWidth = 4;      // t: thickness of the sheet (base and wall)
  double FDepth = 50;             // D: height of the wall strip, tabs of both edges included
  bool FLockDepth = true;         // locks at the strip ends
  bool FSlots = true;             // kerf slots across curved periods
  int32_t FSplineCount = 2;       // n (1..4): notch bottom shape, slot columns per quarter period
  int32_t FDashCount = 1;         // dc (1..4): dashes per slot column
  double FDashBetween = 1;        // db: the bridge between two dashes
  bool FFingers = true;           // tabs and notches at all
  double FMinFinger = 10;         // fmin: shortest tab (a period is twice its tab)
  double FMaxFinger = 20;         // fmax: longest tab
  double FBending = 0;            // kb (0..1): the bending line's place from the inner face, in t
                                  // (the dialog's percentage / 100)
  bool FSeparateFingers = false;  // separate finger pieces (with FFingers)
  double FTHAngle = 30;           // degrees: a joint bent more than this divides an outline
  bool FProcessCorners = true;    // corner allowances at sharp convex corners
  bool FLockOrder = false;        // keep the shapes as collected
  bool FLegend = false;           // write the legend numbers
};

// One finger period along a stretch. Positions are lengths from the start
// of the stretch (strip lengths inside BuildWallStrip).
struct TOneFinger {
  double Width = 0;    // period length
  bool Curve = false;  // laid out in a general run (curves or short lines): bent in the wall
  double gOffset = 0;  // start of the period
  double gF1 = 0;      // start of the tab
  double gF2 = 0;      // end of the tab
  friend bool operator==(const TOneFinger&, const TOneFinger&) = default;
};

using TOneFingerArr = std::vector<TOneFinger>;

// Fills Fingers with the periods of the stretch; afterwards they tile it,
// from 0 to its length, with gOffset < gF1 < gF2 < gOffset + Width in every
// period. Straight runs (lines within 1 degree of each other) get periods
// of equal pitch below 2 fmax; general runs get, period by period, the
// longest candidate whose half-period chord stays within t of the outline,
// and share the leftover. The first period carries StartAllowance before
// its tab, the last EndAllowance after its tab. The stretch is approximated
// again (level 8). std::invalid_argument when fmin is not positive, when
// the stretch less both allowances is shorter than 2 fmin, or when it would
// take more than kMaxFingerPeriods periods.
void LayoutFingers(const TFingerShapeParams& Params, TZelkOnePath& Stretch, TOneFingerArr& Fingers,
                   double StartAllowance, double EndAllowance);

inline constexpr int64_t kMaxFingerPeriods = 1000000;

// A new path equal to the stretch with its segments cut at every period
// start, tab start and tab end that lies inside a segment (a mark on a
// segment end cuts nothing), approximated with level 8.
std::unique_ptr<TZelkOnePath> SplitPathAtFingerMarks(const TZelkOnePath& Stretch, const TOneFingerArr& Fingers);

// Overwrites First and Second with the parts of Segment before and after the
// point at Fraction of its length (a cubic by an arc-length lookup over 512
// parameter steps). Segment may be the same object as First or Second.
void SplitSegmentAtFraction(const TZelkOneSegment& Segment, TZelkOneSegment& First, TZelkOneSegment& Second,
                            double Fraction);

// The base outline of a cut stretch with a notch t deep under every tab,
// on the material side; with FFingers off, a copy of Split. Snaps the tab
// bounds of Fingers onto segment ends (see ClaimFingerTabs). Approximated
// with level 8.
std::unique_ptr<TZelkOnePath> BuildNotchedOutline(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                                  TOneFingerArr& Fingers, int32_t s);

// One closed path per tab: the tab's segments backwards, closed by its
// notch; no paths with FFingers off. Snaps Fingers like BuildNotchedOutline.
std::unique_ptr<TZelkOneShape> BuildSeparateFingerPieces(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                                         TOneFingerArr& Fingers, int32_t s);

// Adds a stretch's outline to the base shape: appended to the last path
// when it starts exactly where that path ends and that path is not yet
// closed, else as a new path. A path without segments adds nothing.
void AppendToLastPath(TZelkOneShape& Base, const TZelkOnePath& Path);

// Which period claims each segment of Split as a tab segment (-1: a plain
// segment): for every period in order, the unclaimed segments whose
// midpoint lies within the tab. A period with tab segments and plain
// segments on both sides gets its tab bounds moved onto the ends of its tab
// segments.
std::vector<int32_t> ClaimFingerTabs(const TZelkOnePath& Split, TOneFingerArr& Fingers);

// The periods in strip lengths, from 0: a straight period keeps its lengths;
// a curved one measures the parts before, inside and after its tab (the
// segments of Split whose midpoints lie there) at the bending line, kb t
// from the inner face of the bend. A tab without segments keeps its length.
TOneFingerArr StripFingerLengths(const TFingerShapeParams& Params, const TZelkOnePath& Split,
                                 const TOneFingerArr& Fingers, int32_t s);

// Adds the wall strip of a stretch to Strip (its closed outline, then its
// slot dashes as open one-line paths) and its number to Legend, drawn from
// Origin (the lower left corner; x along the strip), and moves Origin.X on
// by the strip's length plus D. The coefficients (-1..1, 0 for a smooth or
// open end) lengthen or shorten the ends and choose tongue or groove of the
// locks so that neighbouring strips fit. Fingers is not changed.
// std::invalid_argument without periods or with FSplineCount or FDashCount
// below 1.
void BuildWallStrip(const TFingerShapeParams& Params, TNodeSimple& Origin, TZelkOneShape& Strip, TZelkOneShape& Legend,
                    int32_t Number, int32_t s, double StartCoefficient, double EndCoefficient,
                    const TOneFingerArr& Fingers, const TZelkOnePath& Split);

}  // namespace zelk
