// Facade cassettes whose corners close by flaps: the side walls reach past
// the face's top and bottom, every wall end is cut at 45 degrees from its
// face corner, and the side walls' ends beyond the fold through the face
// corners fold over the top and bottom walls. "Facade with overlap 2" has one
// face and locks; "Facade with overlap double" has two faces side by side,
// their top and bottom walls meeting in a V at the joint.

#include <initializer_list>
#include <memory>

#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {
namespace {

using cassette::TArray;
using cassette_pen::Fold;
using cassette_pen::Node;
using cassette_pen::Nodes;

// The flaps of the side walls, each from its face corner's cut to the
// wall's outer edge (x = 0 on the left, X5 on the right). A flap deeper than
// the wall it folds over runs on to the blank's edge beside that wall's
// return flange.
void LowerLeftFlap(const TCassetteParameters& p, TArray& c) {
  if (p.PL > p.PB) {
    Node(c, p.X2 - p.PB, p.Y1);
    Node(c, p.X2 - p.PB, 0);
    Node(c, 0, 0);
  } else {
    Node(c, 0, p.Y2 - p.PL);
  }
}

void UpperLeftFlap(const TCassetteParameters& p, TArray& c) {
  if (p.PL > p.PT) {
    Node(c, 0, p.Y5);
    Node(c, p.X2 - p.PT, p.Y5);
    Node(c, p.X2 - p.PT, p.Y4);
  } else {
    Node(c, 0, p.Y3 + p.PL);
  }
}

void UpperRightFlap(const TCassetteParameters& p, TArray& c) {
  if (p.PR > p.PT) {
    Node(c, p.X3 + p.PT, p.Y4);
    Node(c, p.X3 + p.PT, p.Y5);
    Node(c, p.X5, p.Y5);
  } else {
    Node(c, p.X5, p.Y3 + p.PR);
  }
}

void LowerRightFlap(const TCassetteParameters& p, TArray& c) {
  if (p.PR > p.PB) {
    Node(c, p.X5, 0);
    Node(c, p.X3 + p.PB, 0);
    Node(c, p.X3 + p.PB, p.Y1);
  } else {
    Node(c, p.X5, p.Y2 - p.PR);
  }
}

// The hinges of the four flaps and the side walls' folds, always.
void HingeFolds(const TCassetteParameters& p, TArray& f, std::initializer_list<double> SideFolds) {
  Fold(f, 0, p.Y2, p.X5, p.Y2);
  Fold(f, 0, p.Y3, p.X5, p.Y3);
  for (const double x : SideFolds) Fold(f, x, p.Y2, x, p.Y3);
}

// The return flanges' folds on the flaps of the left side, or of the right.
void LeftFlapFolds(const TCassetteParameters& p, TArray& f) {
  if (p.PL > p.PB && p.ZB * p.PB > 0) Fold(f, 0, p.Y1, p.X2 - p.PB, p.Y1);
  if (p.PL > p.PT && p.ZT * p.PT > 0) Fold(f, 0, p.Y4, p.X2 - p.PT, p.Y4);
}

void RightFlapFolds(const TCassetteParameters& p, TArray& f) {
  if (p.PR > p.PT && p.ZT * p.PT > 0) Fold(f, p.X3 + p.PT, p.Y4, p.X5, p.Y4);
  if (p.PR > p.PB && p.ZB * p.PB > 0) Fold(f, p.X3 + p.PB, p.Y1, p.X5, p.Y1);
}

// The top wall of a face from Left to Right, drawn left to right: 45-degree
// ends from the face's corners up to the return flange's fold, and the
// return flange between them, its right end Gap short with a step down to
// the fold; a triangle up to the face's middle when the wall is as deep as
// half the face, which leaves no room for a flange.
void TopWall(const TCassetteParameters& p, TArray& c, double Left, double Right, double Gap) {
  const double w = Right - Left;
  if (2 * p.PT < w) {
    Nodes(c, {{Left + p.PT, p.Y4},
              {Left + p.PT, p.Y5},
              {Right - p.PT - Gap, p.Y5},
              {Right - p.PT - Gap, p.Y4},
              {Right - p.PT, p.Y4}});
  } else {
    Node(c, Left + w / 2, p.Y3 + w / 2);
  }
}

// The bottom wall likewise, drawn right to left, its return flange's right
// end Gap short.
void BottomWall(const TCassetteParameters& p, TArray& c, double Left, double Right, double Gap) {
  const double w = Right - Left;
  if (2 * p.PB < w) {
    Nodes(c, {{Right - p.PB, p.Y1},
              {Right - p.PB - Gap, p.Y1},
              {Right - p.PB - Gap, 0},
              {Left + p.PB, 0},
              {Left + p.PB, p.Y1}});
  } else {
    Node(c, Left + w / 2, p.Y2 - w / 2);
  }
}

// The folds of those walls' return flanges over their whole length.
void TopFlangeFold(const TCassetteParameters& p, TArray& f, double Left, double Right) {
  if (2 * p.PT < Right - Left && p.ZT * p.PT > 0) Fold(f, Left + p.PT, p.Y4, Right - p.PT, p.Y4);
}
void BottomFlangeFold(const TCassetteParameters& p, TArray& f, double Left, double Right) {
  if (2 * p.PB < Right - Left && p.ZB * p.PB > 0) Fold(f, Right - p.PB, p.Y1, Left + p.PB, p.Y1);
}

}  // namespace

void FacadeOverlap2Outline(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch,
                           TArray& Contour, TArray& Folds) {
  const double X2 = p.X2, X3 = p.X3, Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4;
  const double PT = p.PT, PB = p.PB;
  // A tab on each flap, a socket on each end of the top and bottom walls,
  // all at 0.6 of their cut from the face corner.
  const auto lock = [&](bool mate, double x1, double y1, double x2, double y2, double t) {
    PlaceLockOnEdge(Contour, Lock, p.DLocksGap, mate, x1, y1, x2, y2, t);
  };

  Node(Contour, X2, Y2);
  lock(false, X2, Y2, 0, Y2 - p.PL, 0.6);
  LowerLeftFlap(p, Contour);
  AppendLeftNotches(p, Notch, Contour);
  UpperLeftFlap(p, Contour);
  lock(false, 0, Y3 + p.PL, X2, Y3, 0.4);
  Node(Contour, X2, Y3);
  lock(true, X2, Y3, X2 + PT, Y4, 0.4);
  TopWall(p, Contour, X2, X3, 0);
  lock(true, X3 - PT, Y4, X3, Y3, 0.6);
  Node(Contour, X3, Y3);
  lock(false, X3, Y3, X3 + PT, Y4, 0.6);
  UpperRightFlap(p, Contour);
  AppendRightNotches(p, Notch, Contour);
  LowerRightFlap(p, Contour);
  lock(false, X3 + PB, Y1, X3, Y2, 0.4);
  Node(Contour, X3, Y2);
  lock(true, X3, Y2, X3 - PB, Y1, 0.4);
  BottomWall(p, Contour, X2, X3, 0);
  lock(true, X2 + PB, Y1, X2, Y2, 0.6);
  Node(Contour, X2, Y2);

  HingeFolds(p, Folds, {X2, X3});
  LeftFlapFolds(p, Folds);
  TopFlangeFold(p, Folds, X2, X3);
  RightFlapFolds(p, Folds);
  BottomFlangeFold(p, Folds, X2, X3);
}

void BuildFacadeOverlap2Cassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(1);
  const TZelkOnePath notch = CreateFacadeMountsNotch();
  FacadeOverlap2Outline(u.P, lock, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

void FacadeOverlapDoubleOutline(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour,
                                TArray& Folds) {
  const double X2 = p.X2, X3 = p.X3, Y2 = p.Y2, Y3 = p.Y3;
  // The joint of the two faces; with "Material compensation" the added
  // face's return flanges stop short of the V there.
  const double a = X2 + p.PW2;

  Node(Contour, X2, Y2);
  LowerLeftFlap(p, Contour);
  AppendLeftNotches(p, Notch, Contour);
  UpperLeftFlap(p, Contour);
  Node(Contour, X2, Y3);
  TopWall(p, Contour, X2, a, CompensationGap(p, p.ZT));
  Node(Contour, a, Y3);
  TopWall(p, Contour, a, X3, 0);
  Node(Contour, X3, Y3);
  UpperRightFlap(p, Contour);
  AppendRightNotches(p, Notch, Contour);
  LowerRightFlap(p, Contour);
  Node(Contour, X3, Y2);
  BottomWall(p, Contour, a, X3, 0);
  Node(Contour, a, Y2);
  BottomWall(p, Contour, X2, a, CompensationGap(p, p.ZB));
  Node(Contour, X2, Y2);

  // The added face's return flange folds keep their whole length.
  HingeFolds(p, Folds, {X2, a, X3});
  LeftFlapFolds(p, Folds);
  TopFlangeFold(p, Folds, X2, a);
  TopFlangeFold(p, Folds, a, X3);
  RightFlapFolds(p, Folds);
  BottomFlangeFold(p, Folds, a, X3);
  BottomFlangeFold(p, Folds, X2, a);
}

void BuildFacadeOverlapDoubleCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath notch = CreateFacadeMountsNotch();
  FacadeOverlapDoubleOutline(u.P, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
