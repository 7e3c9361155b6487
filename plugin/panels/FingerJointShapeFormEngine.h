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
#include <stdexcept>
#include <utility>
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

// The two questions the finger layout asks of a stretch for every candidate
// period: the point at a length along it, and its point nearest to a point
// when that lies closer than a radius. The answers are those of the path's
// own GetPointPositionAt_New and GetNearestPoint, to the last bit, but
// found without walking the whole stretch: lengths by binary search, chords
// near a point in a grid. The path must stay as it is, approximated, while
// the index is used.
class FingerStretchIndex {
 public:
  FingerStretchIndex(const TZelkOnePath& Path, double Radius);

  // As Path.GetPointPositionAt_New(x, y, Offset).
  TNodeSimple PointAt(double Offset) const;
  // When the path's nearest point to (X, Y) (as Path.GetNearestPoint finds
  // it) is closer than the radius: its distance and its length along the
  // path, and true. False when no point of the path is that close.
  bool NearestWithin(double X, double Y, double& Distance, double& Offset) const;

 private:
  struct Chord {
    TNodeSimple A, B;
    double start = 0;  // the chords' length before this one, summed in order
  };
  struct Segment {
    double b = 0, end = 0;        // length before it (the segments' own lengths) and b + its length
    size_t first = 0, count = 0;  // its chords
    TNodeSimple last;             // its last approximation node
  };
  std::vector<Chord> chords_;
  std::vector<double> hEnd_;  // per chord: its end along its segment, from the segment's b
  std::vector<Segment> segments_;
  double radius_ = 0;
  double cell_ = 0;
  std::vector<std::pair<int64_t, int32_t>> grid_;  // (cell key, chord), sorted
  int64_t Key(int64_t ix, int64_t iy) const;
};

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

// ---- The whole run over a selection ----

// The orientation sign of an outline: +1 (material to the right of the
// direction of travel: clockwise outer outlines, anticlockwise holes, open
// paths), -1 otherwise.
int32_t FingerPathSign(TZelkOnePath& Path);

// The joint angle after segment k of a path and before segment Next, in
// degrees, (-180, 180]: from the direction back along k to the direction
// along Next (+-180: a straight continuation; s v > 0: the outline turns
// toward the material). A line's direction is its chord; a cubic's is its
// control point, or the next point that differs from the node where a
// handle was pulled back onto it.
double FingerJointAngle(const TZelkOneSegment& k, const TZelkOneSegment& Next);

// How the strip ending at a joint of angle v (degrees) meets the next one:
// -1 at a convex corner up to 90 degrees, -cos(s v - 90) at a convex corner
// up to 175, +1 at a concave corner up to 91, 0 elsewhere.
double CornerCoefficient(double v, int32_t s);

// The lengths kept free of tabs at both ends of the stretch of segments
// First .. Last of Path: 4 (t / sin(s v) - t) at a convex corner sharper
// than 90 degrees, with FProcessCorners; 0 otherwise and at the ends of an
// open path.
void CornerAllowances(const TFingerShapeParams& Params, const TZelkOnePath& Path, int32_t s, int32_t First,
                      int32_t Last, double& StartAllowance, double& EndAllowance);

// Moves the shape so that the top left corner of Box lands on Target (Box
// may be another shape's) and approximates it with level 8.
void AlignShapeToPoint(TZelkOneShape& Shape, const TNodeSimple& Target, const TRectDbl& Box);

// Why a run built nothing: a stretch too short for one finger period after
// its corner allowances.
class TFingerShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The parts of every input shape, in a column below the input's box: per
// shape the base plate (Base: the outlines with their notches, or the
// separate finger pieces), the wall strips of every outline with their slot
// dashes (Strip, one row per outline), the plain outlines (PlainOutline,
// only with separate fingers) and the strips' numbers (Legend, with
// FLegend), in that order, leaving out those without paths. Base, Strip and
// PlainOutline are black hairlines (0.001 mm) without fill, Legend green.
// Throws TFingerShapeError, or what the engine throws, when the input
// cannot be built; nothing is returned then.
std::unique_ptr<TZelkShapes> BuildFingerJointShapes(const TFingerShapeParams& Params, TZelkShapes& Input);

// Sorts the collected shapes into the shapes of the run: with LockOrder a
// copy of each as it is; otherwise per shape every open path on its own,
// then, smallest box (width + height) first, every outer outline with the
// smaller holes whose first node lies inside it, then the holes left over,
// each on its own. Paths keep their approximation; the new shapes have no
// colours.
void OrganizeFingerShapeInput(TZelkShapes& Source, TZelkShapes& Target, bool LockOrder);

}  // namespace zelk
