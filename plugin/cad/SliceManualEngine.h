#pragma once
// The geometry of manual slicing: closed artwork held as pieces (one outer
// contour with the holes inside it each), cut along a straight line into
// new closed pieces, or along a band of a given half-width so that the
// pieces overlap across it or leave a gap. All in millimetres, Y upwards,
// on the shape model alone; the slicing window shows and writes the pieces.
//
// Segment tags: +1 on an outer contour, -1 on a hole; 0 marks, during a
// band cut only, a segment of the band's outline.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

// The tolerance of the slicing geometry (millimetres).
inline constexpr double kSliceEpsilon = 0.000001;

// The text the slicing window shows when a line cut finds no pairs of
// crossings to cut along.
inline constexpr const char* kSliceBadCutText = "Bad shapes or parameters! Can not process.";

// One crossing of a cut line with a piece path: the point, the piece and
// the path within the piece.
struct TNodeIntersection {
  double X = 0, Y = 0;
  int32_t s = 0;
  int32_t p = 0;
};

// Turns the collected shapes into pieces, in place: per shape, each outer
// contour (clockwise) with the holes (counter-clockwise) that lie in it;
// holes in no contour become pieces of their own.
void OrganizeSlicePieces(TZelkShapes& Pieces);

// A copy of Path starting at (or at the node nearest to) its point nearest
// to (X, Y); Path is not changed.
std::unique_ptr<TZelkOnePath> RotatePathToPoint(TZelkOnePath& Path, double X, double Y);
// The open part of a closed path from the point at length B to the point
// at length A, in the path's direction.
std::unique_ptr<TZelkOnePath> PathBetweenOffsets(TZelkOnePath& Path, double A, double B);
// One closed contour of the outer and the hole, the hole opened to the
// outside along a slit of no width between the two crossings.
std::unique_ptr<TZelkOnePath> JoinHoleToOuter(TZelkOnePath& Outer, TZelkOnePath& Hole, const TNodeSimple& COuter,
                                              const TNodeSimple& CHole);
// The paths of Shape as pieces: paths of area >= 0 are outers (tag +1),
// the others holes (tag -1) joining the first outer that holds their first
// node; holes in no outer are dropped.
std::unique_ptr<TZelkShapes> SplitPiecesByOutline(TZelkOneShape& Shape);
// The closed path of four lines around the segment P1-P2, HalfWidth to
// either side of it.
std::unique_ptr<TZelkOnePath> BandRectangle(const TNodeSimple& P1, const TNodeSimple& P2, double HalfWidth);
// The segments chained end to end into paths (reversed where they run the
// other way); paths that do not close are kept open.
std::unique_ptr<TZelkOneShape> ChainSegments(const std::vector<const TZelkOneSegment*>& Segments);
// Every path of Pieces with a run of band segments (tag 0) made to follow
// the part of the band inside the artwork (BandParts) instead.
std::unique_ptr<TZelkOneShape> MergeBandIntoPieces(TZelkOneShape& Pieces, TZelkOneShape& BandParts);

// The line cut from P1 to P2, pair of crossings by pair from P1 onwards.
// False, with Hint set to kSliceBadCutText, when a pass finds an odd number
// of crossings, fewer than two, or two closer than kSliceEpsilon; the
// pieces stay as that pass found them.
bool CutPiecesAlongLine(TZelkShapes& Pieces, TNodeSimple P1, const TNodeSimple& P2, std::string& Hint);
// The band cut along P1-P2 with half-width |V|: with V < 0 the parts inside
// the band are dropped (a gap of 2|V|), with V > 0 the pieces on either
// side reach across the whole band (an overlap of 2V). A piece the band
// does not cross, or that would not close, stays as it was.
void CutPiecesWithBand(TZelkShapes& Pieces, const TNodeSimple& P1, const TNodeSimple& P2, double V);

}  // namespace zelk
