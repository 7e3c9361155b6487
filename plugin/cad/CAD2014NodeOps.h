#pragma once
// CAD operations that draw red construction lines from the nodes the user
// selected while editing a curve's nodes (tangent, perpendicular, bisector,
// a line between two nodes), and the mirror of the selection about a
// straight line the user clicks.

namespace zelk {

void CADMakeTangent();        // 9
void CADMakePerpendicular();  // 10
void CADMakeBisector();       // 11
void CADConnectTwoPoints();   // 12
void CADMirror();             // 18

// Where the mirror of a selection centred at C about the line through L1
// and L2 goes: F, the foot of the perpendicular from C on the line (the
// copy is moved by 2 (F - C)), and Phi, the turn in degrees that follows a
// left-to-right mirror (the copy is turned by 2 Phi). With C on the line,
// Phi is the line's direction plus 90 degrees.
struct TMirrorPlacement {
  double FX = 0, FY = 0;
  double Phi = 0;
};
TMirrorPlacement MirrorPlacement(double x1, double y1, double x2, double y2, double cx, double cy);

}  // namespace zelk
