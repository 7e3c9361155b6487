// "Classic" and "Classic (3 tools)": the corner squares cut away, each
// return flange a chamfered trapezoid (or a triangle when it is too deep for
// its side) with the second-pass lock on its chamfers.

#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormWall.h"

namespace zelk {

using cassette::TArray;
using wall::Node;

void ClassicCassetteContour(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double T = p.HalfAngleTan, C = p.HalfAngleCot, ZL = p.ZL;
  const auto node = [&](double x, double y) { Node(Contour, x, y); };
  // Locks only come with equal return flanges and square walls, so every
  // lock edge is written with ZL and lies on its chamfer.
  const auto lock = [&](bool mate, double x1, double y1, double x2, double y2, double t) {
    PlaceLockOnEdge(Contour, Lock, p.DLocksGap, mate, x1, y1, x2, y2, t);
  };

  node(X2, Y2);
  node(X1, Y2);
  if (2 * T * p.ZL >= p.PH) {
    node(X1 - p.PH / 2 * C, Y2 + p.PH / 2);
  } else {
    lock(false, X1, Y2, X1 - ZL, Y2 + ZL, 0.6);
    node(0, Y2 + p.ZL * T);
    node(0, Y3 - p.ZL * T);
    lock(false, 0, Y3 - ZL, X1, Y3, 0.4);
  }
  node(X1, Y3);
  node(X2, Y3);
  node(X2, Y4);
  if (2 * T * p.ZT >= p.PW) {
    node(X2 + p.PW / 2, Y4 + p.PW / 2 * C);
  } else {
    lock(true, X2, Y4, X2 + ZL, Y4 + ZL, 0.4);
    node(X2 + p.ZT * T, Y5);
    node(X3 - p.ZT * T, Y5);
    lock(true, X3 - ZL, Y4 + ZL, X3, Y4, 0.6);
  }
  node(X3, Y4);
  node(X3, Y3);
  node(X4, Y3);
  if (2 * T * p.ZR >= p.PH) {
    node(X4 + p.PH / 2 * C, Y2 + p.PH / 2);
  } else {
    lock(false, X4, Y3, X4 + ZL, Y3 - ZL, 0.6);
    node(X5, Y3 - p.ZR * T);
    node(X5, Y2 + p.ZR * T);
    lock(false, X4 + ZL, Y2 + ZL, X4, Y2, 0.4);
  }
  node(X4, Y2);
  node(X3, Y2);
  node(X3, Y1);
  if (2 * T * p.ZB >= p.PW) {
    node(X2 + p.PW / 2, Y1 - p.PW / 2 * C);
  } else {
    lock(true, X3, Y1, X3 - ZL, Y1 - ZL, 0.4);
    node(X3 - p.ZB * T, 0);
    node(X2 + p.ZB * T, 0);
    lock(true, X2 + ZL, Y1 - ZL, X2, Y1, 0.6);
  }
  node(X2, Y1);
  node(X2, Y2);
}

void ClassicCassetteFolds(const TCassetteParameters& p, TArray& Folds) {
  const auto fold = [&](double pass, double x1, double y1, double x2, double y2) {
    wall::FoldOfPass(Folds, pass, x1, y1, x2, y2);
  };
  // Round the side flanges' folds, then round the top and bottom ones'.
  fold(p.ZL, p.X1, p.Y2, p.X1, p.Y3);
  fold(p.PT, p.X1, p.Y3, p.X4, p.Y3);
  fold(p.ZR, p.X4, p.Y3, p.X4, p.Y2);
  fold(p.PB, p.X4, p.Y2, p.X1, p.Y2);
  fold(p.PL, p.X2, p.Y1, p.X2, p.Y4);
  fold(p.ZT, p.X2, p.Y4, p.X3, p.Y4);
  fold(p.PR, p.X3, p.Y4, p.X3, p.Y1);
  fold(p.ZB, p.X3, p.Y1, p.X2, p.Y1);
}

void ClassicCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour, TArray& Folds) {
  if (HasTiltedWall(p)) {
    TiltedClassicCassetteOutline(p, Contour, Folds);
    return;
  }
  ClassicCassetteContour(p, Lock, Contour);
  ClassicCassetteFolds(p, Folds);
}

void BuildClassicCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(2);
  ClassicCassetteOutline(u.P, lock, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddWallMounts();
  AddHolesClassic();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

void Classic3ToolsCassetteFolds(const TCassetteParameters& p, TArray& Folds) {
  const auto fold = [&](double pass, double x1, double y1, double x2, double y2) {
    wall::FoldOfPass(Folds, pass, x1, y1, x2, y2);
  };
  // Round the face, then the walls' outer edges.
  fold(p.PL, p.X2, p.Y2, p.X2, p.Y3);
  fold(p.PT, p.X2, p.Y3, p.X3, p.Y3);
  fold(p.PR, p.X3, p.Y3, p.X3, p.Y2);
  fold(p.PB, p.X3, p.Y2, p.X2, p.Y2);
  fold(p.ZL, p.X1, p.Y2, p.X1, p.Y3);
  fold(p.ZR, p.X4, p.Y2, p.X4, p.Y3);
  fold(p.ZB, p.X2, p.Y1, p.X3, p.Y1);
  fold(p.ZT, p.X2, p.Y4, p.X3, p.Y4);
}

void Classic3ToolsNotchEdges(const TCassetteParameters& p, TArray& Notches) {
  if (p.PB <= 0) return;  // the one test for all four corners
  const auto edge = [&](double x1, double y1, double x2, double y2) {
    AppendFoldLinePoint(Notches, 0, 255, 0, x1, y1);
    AppendFoldLinePoint(Notches, 0, 255, 0, x2, y2);
  };
  // Each corner's two edges in turn, so that they join: lower left, lower
  // right, upper right, upper left.
  edge(p.X1, p.Y2, p.X2, p.Y2);
  edge(p.X2, p.Y2, p.X2, p.Y1);
  edge(p.X3, p.Y1, p.X3, p.Y2);
  edge(p.X3, p.Y2, p.X4, p.Y2);
  edge(p.X4, p.Y3, p.X3, p.Y3);
  edge(p.X3, p.Y3, p.X3, p.Y4);
  edge(p.X2, p.Y4, p.X2, p.Y3);
  edge(p.X2, p.Y3, p.X1, p.Y3);
}

void BuildClassic3ToolsCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(2);
  ClassicCassetteContour(u.P, lock, u.ContourNodes);
  Classic3ToolsCassetteFolds(u.P, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  // The notch edges as a shape of their own, for the third tool.
  u.FoldLines = {};
  Classic3ToolsNotchEdges(u.P, u.FoldLines);
  FoldLinesToShape();
  AddWallMounts();
  AddHolesClassic();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
