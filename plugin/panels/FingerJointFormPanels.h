#pragma once
// The geometry of the finger-joint box: the cutting options of a build, the
// edges of a panel (tabs that stick out by the material thickness, the
// matching notches, or a plain edge), their joining into one closed outline,
// the slots that hold the dividers, and the whole flat pattern of the box
// laid out around its floor.
//
// Outlines are node lists in the layout of
// TZelkOneCurve::AddPathFromNodesArray: node 0 is the start point and every
// following three nodes are one cubic (start control, end control, end
// point). A straight segment has its controls on its own end points, so a
// corner between two straight segments is written three times in a row.
// Millimetres, Y upwards, angles in radians.

#include <array>
#include <cstdint>
#include <memory>

#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

// The dialog's values of one build, lengths in millimetres.
struct TFingerJointBoxParams {
  double Width = 100;   // SBWidth: along X
  double Height = 100;  // SBHeight: along Y
  double Depth = 100;   // SBDepth: the height of the walls
  bool InnerSize = false;
  int32_t Dividers = 0;     // SBHorizontalDevides, 0 to 10
  double FingerWidth = 20;  // the finger period; below 1: no fingers
  bool WithoutCover = false;
  bool SlidingLid = false;
  double GrooveSize = 3;  // g
  bool Hole = false;
  double HoleSize = 30;      // the hole's diameter
  double Thickness = 3;      // t
  bool Compensate = false;   // FCompansate
  double ToolDiameter = 1;   // FCompensateToolD
  int32_t Direction = 0;     // FCompensateDirection: 0 "Down", 1 "Side"
  bool Kerf = false;         // FCompensateLaser
  double KerfHalfWidth = 0;  // FCompensateLaserToolD
  bool Lock = false;         // FLockAdd
  double LockSize = 0.1;
  bool Overcut = false;  // fOvercutEnable
  double OvercutSize = 0.1;
};

// How the outlines are cut. Tool compensation draws the path of a milling
// cutter's centre (with corner relief); kerf and overcut apply only without
// it; locks swell the tabs so that the joint holds by friction.
struct TFingerCutOptions {
  double Thickness = 0;           // t
  bool ToolCompensation = false;  // only with a radius above 0
  double ToolRadius = 0;          // r
  int32_t Relief = 0;             // 1 "Side": along the edge; anything else "Down": across it
  bool Kerf = false;
  double KerfHalfWidth = 0;  // k
  bool Overcut = false;
  double OvercutSize = 0;  // ov, the radius of the overcut arcs
  bool Lock = false;
  double LockSize = 0;  // lk, the height of the lock bumps

  // How far every outline lies outside its nominal line: r with tool
  // compensation, k with kerf compensation (never both), else 0.
  double Offset() const { return (ToolCompensation ? ToolRadius : 0) + (Kerf ? KerfHalfWidth : 0); }
};

// The options as the dialog's check boxes and fields give them.
TFingerCutOptions MakeFingerCutOptions(const TFingerJointBoxParams& p);

// Draws the outlines of one build. The edges of a panel go into a ring of
// four slots in drawing order; JoinPanelEdges meets them at the corners.
class TFingerPanelBuilder {
 public:
  explicit TFingerPanelBuilder(const TFingerCutOptions& options) : o_(options) {}

  // One edge of FingerCount periods of Pitch: tabs (TabsOut), notches, or a
  // plain edge of the same length (Straight). It is drawn in its own
  // coordinates (u across, positive into the panel; v along it from 0),
  // turned counter-clockwise by Angle and moved to (X0, Y0); it is left in
  // PanelNodes and in the ring's next slot.
  void BuildFingerJointEdge(int32_t FingerCount, bool TabsOut, bool Straight, double Pitch, double Angle, double X0,
                            double Y0);
  // Meets the four edges of the ring at the panel's corners and leaves the
  // closed outline in PanelNodes, from the corner between the last edge and
  // the first.
  void JoinPanelEdges();
  // The closed outline of a rectangular hole of SlotWidth x SlotHeight whose
  // nominal lower-left corner is (SlotX, SlotY), into PanelNodes; it starts
  // in the middle of the bottom side.
  void BuildFingerSlot(double SlotWidth, double SlotHeight, double SlotX, double SlotY);

  TNodeSimpleArr PanelNodes;
  std::array<TNodeSimpleArr, 4> EdgeRing;
  int32_t RingIndex = 0;

 private:
  // The offset line of an edge (u = -offset), for a corner its end
  // segments cannot give.
  struct BaseLine {
    TNodeSimple A, B;
  };

  TFingerCutOptions o_;
  std::array<BaseLine, 4> baseLines_;
};

// Moves the lid side of a side or end wall (the side with the largest X, or
// Y) outward by twice the groove size, so that the wall reaches past the
// sliding lid: the six nodes furthest that way, in a stable order, are the
// two corners of that plain side, three copies each.
void ExtendLidSide(TNodeSimpleArr& nodes, bool ByX, double GrooveSize);

// The flat pattern of the box: with a sliding lid the groove shape first,
// then the main shape with every cut outline (floor, lid with a cover, the
// left and right side walls, the front and back walls, each divider with
// its slots, and the sliding lid with its hole). Empty when the values
// cannot make a box ("Bad parameters.").
std::unique_ptr<TZelkShapes> BuildFingerJointBoxShapes(const TFingerJointBoxParams& p);

}  // namespace zelk
