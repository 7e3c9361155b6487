#pragma once
// The facade methods of the cassette tool (6 to 14) and the mounts of those
// hung on a building: stud notches or screw holes in the side walls, and
// cut-outs in the top flange.
//
// As with the other builders, a method comes twice: a generator that draws
// the blank of a parameter block into the caller's contour and fold-line
// lists (with the lock profile and the notch profile it is given, empty for
// none), and the routine without arguments that builds the unit's result set
// from the unit's parameters, with its features and messages, and shows it.

#include <memory>

#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {

// --- Facade mounts ---

// The stud notch of "Notched (stud)" (a round-topped slot with rounded
// corners) or "Notched (stud) v2" (square corners), for the left wall, about
// the stud's centre: a channel enters from the wall's outer edge (x = NSX -
// PL) between y = -(a + b) and y = -a, and a slot NSR wide rises from it to
// just above the centre. An open path from the channel's floor to its roof.
// a = 1.5 NSR and b = 4 NSR, or from NSCT and NSCB with "Custom size".
// Empty for the other mount types.
TZelkOnePath FacadeNotchProfile(const TCassetteParameters& p);

// The facade mounts of methods 8, 9, 11, 12 and 13 as the "Facade mount" tab
// chooses them: the screw holes in their places on the blank, or the notch
// profile as a shape of one path. Nothing for "None" or any other method; a
// refusal when the mounts do not fit the side walls.
TCassetteFeature CassetteFacadeMounts(const TCassetteParameters& p);
// The same for the unit's parameters: screw holes are appended to
// CassetteShapes at once, a refusal is shown. The result is never null; it
// is empty when there are no mounts.
std::unique_ptr<TZelkOneShape> CreateFacadeMounts();
// The notch profile a method cuts with the mounts it got: the shape's one
// path for the two notch types, else an empty path.
TZelkOnePath NotchProfileOf(const TCassetteParameters& p, TZelkOneShape& Mounts);
// CreateFacadeMounts for a build, and the notch profile it gives to cut.
TZelkOnePath CreateFacadeMountsNotch();

// Appends the notches of the left wall (x = X1, run upwards) or of the right
// wall (x = X4, run downwards) to Contour, at the heights NLY1, + NLY2, +
// NLY3, + NLY4 above the face's bottom (NRY.. on the right); the third and
// fourth only when their boxes are on, the fourth above the third's height
// in any case. Nothing for an empty profile.
void AppendLeftNotches(const TCassetteParameters& p, const TZelkOnePath& Notch, cassette::TArray& Contour);
void AppendRightNotches(const TCassetteParameters& p, const TZelkOnePath& Notch, cassette::TArray& Contour);

// The two cut-outs in the middle of the top flange that hang method 9 on its
// studs, when the flange is deeper than they are high.
TCassetteFeature CassetteTopMountCutouts(const TCassetteParameters& p);
void AddTopMountCutouts();

// --- Methods ---

// 6 "Facade with overlap (classic)": a cross of the face and four arms of
// both passes, with the corner squares left out or filled by ears.
void FacadeOverlapClassicOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);
void BuildFacadeOverlapClassicCassette();

// 7 "Facade with overlap (hole on edge)": the side arms cut from the face
// corners at the wall angle, triangular ears on the top and bottom arms,
// first-pass locks on the cuts.
void FacadeOverlapHoleOnEdgeOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, cassette::TArray& Contour,
                                    cassette::TArray& Folds);
void BuildFacadeOverlapHoleOnEdgeCassette();

// 8 "Facade with mounts": method 7 without side return flanges, the stud
// notches in the side walls, the top ears lowered by NTY, the bottom return
// flange narrowed at both ends.
void FacadeMountsOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch,
                         cassette::TArray& Contour, cassette::TArray& Folds);
void BuildFacadeMountsCassette();

// 9 "Facade with mounts 2": a cross with square corners and stud notches.
void FacadeMounts2Outline(const TCassetteParameters& p, const TZelkOnePath& Notch, cassette::TArray& Contour,
                          cassette::TArray& Folds);
void BuildFacadeMounts2Cassette();

// 10 "Facade triangle": an equilateral face of side PW with a wall on each
// side.
void FacadeTriangleOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);
void BuildFacadeTriangleCassette();

// 11 "Facade with overlap 2 (hole on edge)": side walls past the face's top
// and bottom whose flaps close the corners, with first-pass locks.
void FacadeOverlap2Outline(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch,
                           cassette::TArray& Contour, cassette::TArray& Folds);
void BuildFacadeOverlap2Cassette();

// How far "Material compensation" stops a return flange of the added face
// (of that depth) short of the V at the joint: the material width, when
// there is a flange.
inline double CompensationGap(const TCassetteParameters& p, double Flange) { return p.PW2MC && Flange > 0 ? p.DCW : 0; }

// 12 "Facade with overlap double (hole on edge)": method 11 for two faces
// side by side (PW2 on the left), the top and bottom walls cut in a V at
// their joint.
void FacadeOverlapDoubleOutline(const TCassetteParameters& p, const TZelkOnePath& Notch, cassette::TArray& Contour,
                                cassette::TArray& Folds);
void BuildFacadeOverlapDoubleCassette();

// 13 "Facade with overlap 3": two faces side by side in the shape of method
// 8 without locks, a V at their joint when both faces are wider than the top
// and bottom walls are deep, and the side walls PW2Style asks for.
bool FacadeOverlap3HasV(const TCassetteParameters& p);
void FacadeOverlap3Outline(const TCassetteParameters& p, const TZelkOnePath& Notch, cassette::TArray& Contour,
                           cassette::TArray& Folds);
void BuildFacadeOverlap3Cassette();

// 14 "Facade T-corner": the face less a leaf at its lower right and/or lower
// left corner, a mitred wall on every edge. False when the leaves leave too
// little room for the walls; nothing is drawn then.
bool FacadeTCornerFits(const TCassetteParameters& p);
void FacadeTCornerOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);
void BuildFacadeTCornerCassette();

}  // namespace zelk
