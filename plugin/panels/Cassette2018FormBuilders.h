#pragma once
// The cassette methods' builders and the features they share: wall mounts,
// lock profiles, corner holes, and the "Grid" method.
//
// Each piece comes twice. The generator works on a parameter block and
// lists or shapes of the caller's (so that another tool can draw the same
// outlines from its own values); the routine of the same purpose without
// arguments works on the unit's parameter set and lists, appends to
// CassetteShapes and shows a feature's refusal in a message box, after
// which the build goes on without that feature.

#include <initializer_list>
#include <memory>
#include <string>

#include "plugin/core/ShapesClassShapes.h"
#include "plugin/panels/Cassette2018Form.h"

namespace zelk {

// --- Lists of the caller's ---

// AddContourNode and AddFoldLinePoint for any list.
void AppendContourNode(cassette::TArray& list, int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y,
                       int32_t _Type, double xn, double yn);
void AppendFoldLinePoint(cassette::TArray& list, int32_t ColorR, int32_t ColorG, int32_t ColorB, double X, double Y);
// Every segment of Path, in order, as black contour nodes: a line as line
// nodes at its two ends, a cubic as two curve nodes (its start with the
// start control, its end with the end control).
void AppendPathNodes(cassette::TArray& list, const TZelkOnePath& Path);

// The pen of the methods' outlines: black contour corners, red fold lines.
namespace cassette_pen {
inline void Node(cassette::TArray& Contour, double X, double Y) { AppendContourNode(Contour, 0, 0, 0, X, Y, 0, 0, 0); }
inline void Nodes(cassette::TArray& Contour, std::initializer_list<TNodeSimple> Points) {
  for (const TNodeSimple& p : Points) Node(Contour, p.X, p.Y);
}
inline void Fold(cassette::TArray& Folds, double X1, double Y1, double X2, double Y2) {
  AppendFoldLinePoint(Folds, 255, 0, 0, X1, Y1);
  AppendFoldLinePoint(Folds, 255, 0, 0, X2, Y2);
}
// The fold of a pass, drawn only when the pass is deeper than 0.
inline void FoldOfPass(cassette::TArray& Folds, double Pass, double X1, double Y1, double X2, double Y2) {
  if (Pass > 0) Fold(Folds, X1, Y1, X2, Y2);
}
}  // namespace cassette_pen

// --- Features ---

// Every line of a blank is a hairline: this outline width and no fill.
inline constexpr double kCassetteOutlineWidth = 0.003;

// What a feature generator made of its parameters: the shape to add (no
// fill, black, hairline), or the translated text saying why the feature
// is left out, or neither when the feature is switched off.
struct TCassetteFeature {
  std::unique_ptr<TZelkOneShape> Shape;
  std::string Refusal;
};

// Appends the feature's shape to CassetteShapes, or shows its refusal.
void AddCassetteFeature(TCassetteFeature feature);

// The keyhole of a wall mount about the centre of its upper round end: a
// slot WD wide and WH high widened to WW in its middle. Twelve segments,
// counter-clockwise from the top. Needs WD <= WW <= WH and WD < WH.
TZelkOnePath KeyholePath(double WD, double WW, double WH);

// The keyholes in the outer side flanges ("Mount to wall"): nothing for
// WMethod "no", a refusal when they do not fit the flanges.
TCassetteFeature CassetteWallMounts(const TCassetteParameters& p);
void AddWallMounts();

// The two cut-outs of the top flange that hang a facade cassette on its
// studs, centred at height yc, appended to Shape: the right one first (a
// hole of diameter NTD, or with NTM an NTW x NTD rectangle) NTRX in from the
// face's right edge, then an NTW x NTD rectangle NTLX in from its left edge.
void AddTopFlangeCutouts(const TCassetteParameters& p, double yc, TZelkOneShape& Shape);

// The lock profile of a pass (1 or 2) scaled to its first or second pass,
// empty when the pass has no locks. A pass that cannot carry locks has its
// switch in p cleared (so later steps of the build see it without locks)
// and Refusal set; so has any pass when the face is narrower or lower than
// two opposite first passes.
TZelkOnePath CassetteLockPath(TCassetteParameters& p, int32_t Pass, std::string& Refusal);
TZelkOnePath CreateLockPath(int32_t Pass);

// Appends the lock placed at Fraction of the edge from (StartX, StartY) to
// (EndX, EndY) to Contour: the tab (bulging to the left of the edge's
// direction) or, with Mate, the socket at 1 - Fraction (bulging to the
// right, widened by Gap and cut as a polyline when Gap is not 0). Methods
// call it between the contour nodes of the edge's two ends.
void PlaceLockOnEdge(cassette::TArray& Contour, const TZelkOnePath& LockPath, double Gap, bool Mate, double StartX,
                     double StartY, double EndX, double EndY, double Fraction);
// The same into ContourNodes with the unit's lock gap.
void PlaceLockOnEdge(const TZelkOnePath& LockPath, bool Mate, double StartX, double StartY, double EndX, double EndY,
                     double Fraction);

// Corner holes ("Holes" one or two of diameter DOD), one routine for each
// family of methods; each is a no-op unless its method's switches ask for
// holes, and refuses passes too small for them.
TCassetteFeature CassetteHolesClassic(const TCassetteParameters& p);            // methods 1 and 5
TCassetteFeature CassetteHolesHoleOnEdge(const TCassetteParameters& p);         // method 2
TCassetteFeature CassetteHolesHoleOnEdgeNonAsym(const TCassetteParameters& p);  // method 3
TCassetteFeature CassetteHolesHoleOnEdgeV2(const TCassetteParameters& p);       // method 4
TCassetteFeature CassetteHolesFacadeOverlap(const TCassetteParameters& p);      // method 6
TCassetteFeature CassetteHolesFacade(const TCassetteParameters& p);             // methods 7, 8 and 13
void AddHolesClassic();
void AddHolesHoleOnEdge();
void AddHolesHoleOnEdgeNonAsym();
void AddHolesHoleOnEdgeV2();
void AddHolesFacadeOverlap();
void AddHolesFacade();

// --- Methods ---

// "Grid": the whole flat rectangle with a fold line across it at every pass
// boundary (each only for a pass above 0).
void GridCassetteOutline(const TCassetteParameters& p, cassette::TArray& Contour, cassette::TArray& Folds);
void BuildGridCassette();
// Method 15: walls and flanges round the polygon taken from the document.
void BuildCustomShapeCassette();

// A point of an outline list that carries a mark of its method's.
struct TFlaggedPoint {
  double X = 0, Y = 0;
  bool Flag = false;
};
TFlaggedPoint MakeFlaggedPoint(double X, double Y, bool Flag);
// (PX, PY) turned counter-clockwise by Angle (radians) about (CX, CY).
TFlaggedPoint RotateFlaggedPoint(double CX, double CY, double PX, double PY, double Angle, bool Flag);

}  // namespace zelk
