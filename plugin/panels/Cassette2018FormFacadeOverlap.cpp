// "Facade with overlap": a wall and its return flange are one arm, so the
// blank is a cross of the face and four arms. The classic one leaves the
// corner squares out (or fills them with ears); the hole-on-edge one cuts
// its side arms from the face corners at the wall angle and closes the
// corners with triangular ears that carry locks.

#include <algorithm>

#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {
namespace {

using cassette::TArray;
using cassette_pen::FoldOfPass;
using cassette_pen::Node;
using cassette_pen::Nodes;

// The folds of a cross, each only for its pass: the rectangle through the
// side arms' return flange folds and the face's top and bottom edges, and
// the one through the face's sides and the top and bottom arms' return
// flange folds.
void SideArmFolds(const TCassetteParameters& p, TArray& Folds) {
  FoldOfPass(Folds, p.ZL, p.X1, p.Y2, p.X1, p.Y3);
  FoldOfPass(Folds, p.PT, p.X1, p.Y3, p.X4, p.Y3);
  FoldOfPass(Folds, p.ZR, p.X4, p.Y3, p.X4, p.Y2);
  FoldOfPass(Folds, p.PB, p.X4, p.Y2, p.X1, p.Y2);
}

void UpDownArmFolds(const TCassetteParameters& p, TArray& Folds) {
  FoldOfPass(Folds, p.PL, p.X2, p.Y1, p.X2, p.Y4);
  FoldOfPass(Folds, p.ZT, p.X2, p.Y4, p.X3, p.Y4);
  FoldOfPass(Folds, p.PR, p.X3, p.Y4, p.X3, p.Y1);
  FoldOfPass(Folds, p.ZB, p.X3, p.Y1, p.X2, p.Y1);
}

}  // namespace

void FacadeOverlapClassicOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  const double X2 = p.X2, X3 = p.X3, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  // Clockwise from the face's lower left corner; each ear fills a corner
  // square at the return flanges' level.
  Nodes(Contour, {{X2, Y2}, {0, Y2}, {0, Y3}, {X2, Y3}});
  if (p.Ushi_LT) Nodes(Contour, {{X2, Y4}, {X2 - p.ZL, Y4}, {X2 - p.ZL, Y5}});
  Nodes(Contour, {{X2, Y5}, {X3, Y5}});
  if (p.Ushi_RT) Nodes(Contour, {{X3 + p.ZR, Y5}, {X3 + p.ZR, Y4}, {X3, Y4}});
  Nodes(Contour, {{X3, Y3}, {X5, Y3}, {X5, Y2}, {X3, Y2}});
  if (p.Ushi_RB) Nodes(Contour, {{X3, Y1}, {X3 + p.ZR, Y1}, {X3 + p.ZR, 0}});
  Nodes(Contour, {{X3, 0}, {X2, 0}});
  if (p.Ushi_LB) Nodes(Contour, {{X2 - p.ZL, 0}, {X2 - p.ZL, Y1}, {X2, Y1}});
  Nodes(Contour, {{X2, Y2}});

  // The horizontal arms' rectangle, then the vertical arms'.
  SideArmFolds(p, Folds);
  UpDownArmFolds(p, Folds);
}

void BuildFacadeOverlapClassicCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  FacadeOverlapClassicOutline(u.P, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddWallMounts();
  AddHolesFacadeOverlap();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

void FacadeOverlapHoleOnEdgeOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour,
                                    TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double T = p.HalfAngleTan, C = p.HalfAngleCot;
  // The ears of the top and bottom arms are as high as the shallower of the
  // two walls meeting at their corner.
  const double m1 = std::min(p.PL, p.PT), m2 = std::min(p.PR, p.PT);
  const double m3 = std::min(p.PR, p.PB), m4 = std::min(p.PB, p.PL);
  // Locks need equal square walls, so every lock edge is the mitre itself:
  // sockets on the side arms, tabs on the ears.
  const auto lock = [&](bool mate, double x1, double y1, double x2, double y2, double t) {
    PlaceLockOnEdge(Contour, Lock, p.DLocksGap, mate, x1, y1, x2, y2, t);
  };

  Node(Contour, X2, Y2);
  lock(true, X2, Y2, X1, Y2 + p.PL, 0.4);
  Node(Contour, X1, Y2 + p.PL * T);
  Node(Contour, 0, Y2 + p.PL * T);
  Node(Contour, 0, Y3 - p.PL * T);
  Node(Contour, X1, Y3 - p.PL * T);
  lock(true, X1, Y3 - p.PL, X2, Y3, 0.6);
  Node(Contour, X2, Y3);
  lock(false, X2, Y3, X1, Y4, 0.6);
  Node(Contour, X2 - m1 * C, Y3 + m1);
  Node(Contour, X2, Y3 + m1);
  Node(Contour, X2, Y4);
  Node(Contour, X2, Y5);
  Node(Contour, X3, Y5);
  Node(Contour, X3, Y4);
  Node(Contour, X3, Y3 + m2);
  Node(Contour, X3 + m2 * C, Y3 + m2);
  lock(false, X4, Y4, X3, Y3, 0.4);
  Node(Contour, X3, Y3);
  lock(true, X3, Y3, X4, Y3 - p.PR, 0.4);
  Node(Contour, X4, Y3 - p.PR * T);
  Node(Contour, X5, Y3 - p.PR * T);
  Node(Contour, X5, Y2 + p.PR * T);
  Node(Contour, X4, Y2 + p.PR * T);
  lock(true, X4, Y2 + p.PR, X3, Y2, 0.6);
  Node(Contour, X3, Y2);
  lock(false, X3, Y2, X4, Y1, 0.6);
  Node(Contour, X3 + m3 * C, Y2 - m3);
  Node(Contour, X3, Y2 - m3);
  Node(Contour, X3, Y1);
  Node(Contour, X3, 0);
  Node(Contour, X2, 0);
  Node(Contour, X2, Y1);
  Node(Contour, X2, Y2 - m4);
  Node(Contour, X2 - m4 * C, Y2 - m4);
  lock(false, X1, Y1, X2, Y2, 0.4);
  Node(Contour, X2, Y2);

  // The vertical arms' rectangle, then the horizontal arms'.
  UpDownArmFolds(p, Folds);
  SideArmFolds(p, Folds);
}

void BuildFacadeOverlapHoleOnEdgeCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(1);
  FacadeOverlapHoleOnEdgeOutline(u.P, lock, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddHolesFacade();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
