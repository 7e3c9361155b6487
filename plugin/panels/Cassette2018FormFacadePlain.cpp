// Facade cassettes with plain, unmitred corners: "Facade with mounts 2", a
// cross of the face and four walls hung on studs, and "Facade triangle", an
// equilateral face with a wall on each side.

#include <cmath>
#include <memory>
#include <numbers>

#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {

using cassette::TArray;
using cassette_pen::Fold;
using cassette_pen::FoldOfPass;
using cassette_pen::Node;

void FacadeMounts2Outline(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour, TArray& Folds) {
  // Clockwise from the face's lower left corner; the corner squares stay
  // outside, and the side walls end square at the face's top and bottom.
  Node(Contour, p.X2, p.Y2);
  Node(Contour, 0, p.Y2);
  AppendLeftNotches(p, Notch, Contour);
  Node(Contour, 0, p.Y3);
  Node(Contour, p.X2, p.Y3);
  Node(Contour, p.X2, p.Y5);
  Node(Contour, p.X3, p.Y5);
  Node(Contour, p.X3, p.Y3);
  Node(Contour, p.X5, p.Y3);
  AppendRightNotches(p, Notch, Contour);
  Node(Contour, p.X5, p.Y2);
  Node(Contour, p.X3, p.Y2);
  Node(Contour, p.X3, 0);
  Node(Contour, p.X2, 0);
  Node(Contour, p.X2, p.Y2);

  // The face's top and bottom edges across the side walls' ends; the side
  // walls have no return flange to fold.
  FoldOfPass(Folds, p.PT, p.X1, p.Y3, p.X4, p.Y3);
  FoldOfPass(Folds, p.PB, p.X4, p.Y2, p.X1, p.Y2);
  FoldOfPass(Folds, p.PL, p.X2, p.Y1, p.X2, p.Y4);
  FoldOfPass(Folds, p.ZT, p.X2, p.Y4, p.X3, p.Y4);
  FoldOfPass(Folds, p.PR, p.X3, p.Y4, p.X3, p.Y1);
  FoldOfPass(Folds, p.ZB, p.X3, p.Y1, p.X2, p.Y1);
}

void BuildFacadeMounts2Cassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath notch = CreateFacadeMountsNotch();
  FacadeMounts2Outline(u.P, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddTopMountCutouts();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

void FacadeTriangleOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  // Unit steps at 150, 60, -30, 30 and -60 degrees, exact.
  constexpr double s = std::numbers::sqrt3 / 2;
  struct Step {
    double x, y;
  };
  constexpr Step d150{-s, 0.5}, d60{0.5, s}, dm30{s, -0.5}, d30{s, 0.5}, dm60{0.5, -s};
  const auto plus = [](Step from, double length, Step dir) {
    return Step{from.x + length * dir.x, from.y + length * dir.y};
  };
  // The face N0 N3 N6; the left wall N0 N1 N2 N3 and the right wall N3 N4 N5
  // N6 stand off its sides; the bottom wall is a rectangle under it.
  const double left = p.PL + p.ZL, right = p.PR + p.ZR;
  const Step n0{p.X2, p.Y2};
  const Step n1 = plus(n0, left, d150);
  const Step n2 = plus(n1, p.PW, d60);
  const Step n3 = plus(n2, left, dm30);
  const Step n4 = plus(n3, right, d30);
  const Step n5 = plus(n4, p.PW, dm60);
  const Step n6{p.X3, p.Y2};
  for (const Step& n : {n0, n1, n2, n3, n4, n5, n6, Step{p.X3, 0}, Step{p.X2, 0}, n0}) Node(Contour, n.x, n.y);

  const auto fold = [&](Step a, Step b) { Fold(Folds, a.x, a.y, b.x, b.y); };
  if (p.PL > 0) fold(n0, n3);
  if (p.PR > 0) fold(n3, n6);
  if (p.PB > 0) fold(n6, n0);
  if (p.ZL > 0) {
    const Step f = plus(n0, p.PL, d150);
    fold(f, plus(f, p.PW, d60));
  }
  if (p.ZR > 0) {
    const Step g = plus(n3, p.PR, d30);
    fold(g, plus(g, p.PW, dm60));
  }
  FoldOfPass(Folds, p.ZB, p.X3, p.Y1, p.X2, p.Y1);
}

void BuildFacadeTriangleCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  FacadeTriangleOutline(u.P, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
