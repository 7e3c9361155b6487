#pragma once
// The wall cassettes of the cassette tool (methods 1 to 5): "Classic" and
// "Classic (3 tools)", whose corner squares are cut away and whose return
// flanges end in chamfers, and the three "Hole on edge" methods, whose walls
// meet in mitres at the face corners and keep the corner squares as ears;
// and the tilted walls and multi-pass grooves of "Classic" and "Hole on
// edge".
//
// As with the other builders, a method comes twice: a generator that draws
// the blank of a parameter block into the caller's contour and fold-line
// lists, with the lock profile it is given (an empty path: no locks) and
// with tilted walls only when the block's pass-angle boxes are checked; and
// the routine without arguments that builds the unit's result set from the
// unit's parameters, with its locks, mounts, holes and messages, and shows
// it. The classic dialog draws the same outlines from its own values.

#include "plugin/core/ShapesClassShapes.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {

// --- 1 "Classic" and 5 "Classic (3 tools)" ---

// The cut contour of both: clockwise from the face's lower left corner, the
// four corner squares cut away, each return flange a trapezoid with its ends
// cut at the wall angle DZA, or a triangle when twice its depth times
// tan(DZA / 2) reaches the side it stands on. A trapezoid's two ends carry
// the lock (tabs on the side flanges, sockets on the top and bottom ones).
void ClassicCassetteContour(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour);
// The fold lines of "Classic": round the side flanges' folds and round the
// top and bottom ones', each line running on to the next pass's fold.
void ClassicCassetteFolds(const TCassetteParameters& p, cassette::TArray& Folds);
// "Classic": the contour and fold lines above, or the tilted ones when a
// pass-angle box is checked (then without locks).
void ClassicCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour,
                            cassette::TArray& Folds);
void BuildClassicCassette();

// "Classic (3 tools)": folds only along the face's edges and the walls'
// outer edges; the corner notches' edges (two a corner, green) are for a
// third tool, and only drawn when there is a bottom wall.
void Classic3ToolsCassetteFolds(const TCassetteParameters& p, cassette::TArray& Folds);
void Classic3ToolsNotchEdges(const TCassetteParameters& p, cassette::TArray& Notches);
void BuildClassic3ToolsCassette();

// --- 2, 3 and 4 "Hole on edge" ---

// Every first pass is PV in these methods; the mitres run at 45 degrees from
// the face corners and each carries the first-pass lock, the tab on the
// ear's mitre and the socket on the wall's.

// 2: the ears on the top and bottom walls; the strip beyond an ear as high
// as the smaller of the first pass and the side's return flange. Tilted
// when a pass-angle box is checked (then without locks).
void HoleOnEdgeCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour,
                               cassette::TArray& Folds);
void BuildHoleOnEdgeCassette();

// 3: the top corners as method 2; the bottom ears on the side walls.
void HoleOnEdgeNonAsymCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour,
                                      cassette::TArray& Folds);
void BuildHoleOnEdgeNonAsymCassette();

// 4: the ears of method 2, each with a strip of the top or bottom return
// flange leaning outwards (it may reach past the blank's sides).
void HoleOnEdgeV2CassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour,
                                 cassette::TArray& Folds);
void BuildHoleOnEdgeV2Cassette();

// --- Tilted walls ---

// A side wall standing at PassAngleLeft or PassAngleRight (radians) to the
// face instead of square, when its box is checked; the blank is then drawn
// without locks, and with "Enable multi pass" a fold of a tilted wall is cut
// as a row of grooves PassAngleMPWidth apart.
bool HasTiltedWall(const TCassetteParameters& p);
// The grooves a V tool of angle PassAngleMPAngle and bottom PassAngleMPWidth
// cuts in material DCW thick for a bend of Theta (radians, the acute angle
// of the fold): at least 1.
int32_t MultiPassGrooveCount(const TCassetteParameters& p, double Theta);
// "Classic" with tilted walls: 45 degree flange ends, no triangles.
void TiltedClassicCassetteOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);
// "Hole on edge" with tilted walls: the corners turned with the side walls.
void TiltedHoleOnEdgeCassetteOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);

// The pen of these outlines: black contour corners, red fold lines.
namespace wall = cassette_pen;

}  // namespace zelk
