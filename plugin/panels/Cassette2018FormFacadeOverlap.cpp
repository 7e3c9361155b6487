// "Facade with overlap": a wall and its return flange are one arm, so the
// blank is a cross of the face and four arms. The classic one leaves the
// corner squares out (or fills them with ears); the hole-on-edge one cuts
// its side arms from the face corners at the wall angle and closes the
// corners with triangular ears that carry locks.

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {

using cassette::TArray;
using facade::Fold;
using facade::Node;

void FacadeOverlapClassicOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const auto nodes = [&](std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) Node(Contour, x, y);
  };
  // Clockwise from the face's lower left corner; each ear fills a corner
  // square at the return flanges' level.
  nodes({{X2, Y2}, {0, Y2}, {0, Y3}, {X2, Y3}});
  if (p.Ushi_LT) nodes({{X2, Y4}, {X2 - p.ZL, Y4}, {X2 - p.ZL, Y5}});
  nodes({{X2, Y5}, {X3, Y5}});
  if (p.Ushi_RT) nodes({{X3 + p.ZR, Y5}, {X3 + p.ZR, Y4}, {X3, Y4}});
  nodes({{X3, Y3}, {X5, Y3}, {X5, Y2}, {X3, Y2}});
  if (p.Ushi_RB) nodes({{X3, Y1}, {X3 + p.ZR, Y1}, {X3 + p.ZR, 0}});
  nodes({{X3, 0}, {X2, 0}});
  if (p.Ushi_LB) nodes({{X2 - p.ZL, 0}, {X2 - p.ZL, Y1}, {X2, Y1}});
  nodes({{X2, Y2}});

  // The horizontal arms' rectangle, then the vertical arms'.
  if (p.ZL > 0) Fold(Folds, X1, Y2, X1, Y3);
  if (p.PT > 0) Fold(Folds, X1, Y3, X4, Y3);
  if (p.ZR > 0) Fold(Folds, X4, Y3, X4, Y2);
  if (p.PB > 0) Fold(Folds, X4, Y2, X1, Y2);
  if (p.PL > 0) Fold(Folds, X2, Y1, X2, Y4);
  if (p.ZT > 0) Fold(Folds, X2, Y4, X3, Y4);
  if (p.PR > 0) Fold(Folds, X3, Y4, X3, Y1);
  if (p.ZB > 0) Fold(Folds, X3, Y1, X2, Y1);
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
  if (p.PL > 0) Fold(Folds, X2, Y1, X2, Y4);
  if (p.ZT > 0) Fold(Folds, X2, Y4, X3, Y4);
  if (p.PR > 0) Fold(Folds, X3, Y4, X3, Y1);
  if (p.ZB > 0) Fold(Folds, X3, Y1, X2, Y1);
  if (p.ZL > 0) Fold(Folds, X1, Y2, X1, Y3);
  if (p.PT > 0) Fold(Folds, X1, Y3, X4, Y3);
  if (p.ZR > 0) Fold(Folds, X4, Y3, X4, Y2);
  if (p.PB > 0) Fold(Folds, X4, Y2, X1, Y2);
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
