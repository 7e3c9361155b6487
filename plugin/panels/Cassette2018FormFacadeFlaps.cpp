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
using facade::Fold;
using facade::Node;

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

}  // namespace

void FacadeOverlap2Outline(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch,
                           TArray& Contour, TArray& Folds) {
  const double X2 = p.X2, X3 = p.X3, Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double PT = p.PT, PB = p.PB, PW = p.PW;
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
  // A top wall as deep as half the face or deeper is a triangle without a
  // return flange; so is the bottom wall.
  if (2 * PT < PW) {
    Node(Contour, X2 + PT, Y4);
    Node(Contour, X2 + PT, Y5);
    Node(Contour, X3 - PT, Y5);
    Node(Contour, X3 - PT, Y4);
  } else {
    Node(Contour, X2 + PW / 2, Y3 + PW / 2);
  }
  lock(true, X3 - PT, Y4, X3, Y3, 0.6);
  Node(Contour, X3, Y3);
  lock(false, X3, Y3, X3 + PT, Y4, 0.6);
  UpperRightFlap(p, Contour);
  AppendRightNotches(p, Notch, Contour);
  LowerRightFlap(p, Contour);
  lock(false, X3 + PB, Y1, X3, Y2, 0.4);
  Node(Contour, X3, Y2);
  lock(true, X3, Y2, X3 - PB, Y1, 0.4);
  if (2 * PB < PW) {
    Node(Contour, X3 - PB, Y1);
    Node(Contour, X3 - PB, 0);
    Node(Contour, X2 + PB, 0);
    Node(Contour, X2 + PB, Y1);
  } else {
    Node(Contour, X2 + PW / 2, Y2 - PW / 2);
  }
  lock(true, X2 + PB, Y1, X2, Y2, 0.6);
  Node(Contour, X2, Y2);

  HingeFolds(p, Folds, {X2, X3});
  LeftFlapFolds(p, Folds);
  if (2 * PT < PW && p.ZT * PT > 0) Fold(Folds, X2 + PT, Y4, X3 - PT, Y4);
  RightFlapFolds(p, Folds);
  if (2 * PB < PW && p.ZB * PB > 0) Fold(Folds, X3 - PB, Y1, X2 + PB, Y1);
}

void BuildFacadeOverlap2Cassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(1);
  const std::unique_ptr<TZelkOneShape> mounts = CreateFacadeMounts();
  const TZelkOnePath notch = NotchProfileOf(u.P, *mounts);
  FacadeOverlap2Outline(u.P, lock, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

void FacadeOverlapDoubleOutline(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour,
                                TArray& Folds) {
  const double X2 = p.X2, X3 = p.X3, Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double PT = p.PT, PB = p.PB, PW = p.PW, PW2 = p.PW2;
  const double a = X2 + PW2;  // the joint of the two faces
  // With "Material compensation" the added face's return flanges stop short
  // of the V by the material.
  const double topGap = p.ZT > 0 && p.PW2MC ? p.DCW : 0, bottomGap = p.ZB > 0 && p.PW2MC ? p.DCW : 0;

  Node(Contour, X2, Y2);
  LowerLeftFlap(p, Contour);
  AppendLeftNotches(p, Notch, Contour);
  UpperLeftFlap(p, Contour);
  Node(Contour, X2, Y3);
  if (2 * PT < PW2) {
    Node(Contour, X2 + PT, Y4);
    Node(Contour, X2 + PT, Y5);
    if (topGap > 0) {
      Node(Contour, a - PT - topGap, Y5);
      Node(Contour, a - PT - topGap, Y4);
    } else {
      Node(Contour, a - PT, Y5);
    }
    Node(Contour, a - PT, Y4);
  } else {
    Node(Contour, X2 + PW2 / 2, Y3 + PW2 / 2);
  }
  Node(Contour, a, Y3);
  if (2 * PT < PW) {
    Node(Contour, a + PT, Y4);
    Node(Contour, a + PT, Y5);
    Node(Contour, X3 - PT, Y5);
    Node(Contour, X3 - PT, Y4);
  } else {
    Node(Contour, a + PW / 2, Y3 + PW / 2);
  }
  Node(Contour, X3, Y3);
  UpperRightFlap(p, Contour);
  AppendRightNotches(p, Notch, Contour);
  LowerRightFlap(p, Contour);
  Node(Contour, X3, Y2);
  if (2 * PB < PW) {
    Node(Contour, X3 - PB, Y1);
    Node(Contour, X3 - PB, 0);
    Node(Contour, a + PB, 0);
    Node(Contour, a + PB, Y1);
  } else {
    Node(Contour, a + PW / 2, Y2 - PW / 2);
  }
  Node(Contour, X3 - PW, Y2);
  if (2 * PB < PW2) {
    Node(Contour, a - PB, Y1);
    if (bottomGap > 0) {
      Node(Contour, a - PB - bottomGap, Y1);
      Node(Contour, a - PB - bottomGap, 0);
    } else {
      Node(Contour, a - PB, 0);
    }
    Node(Contour, X2 + PB, 0);
    Node(Contour, X2 + PB, Y1);
  } else {
    Node(Contour, X2 + PW2 / 2, Y2 - PW2 / 2);
  }
  Node(Contour, X2, Y2);

  // The added face's return flange folds keep their whole length.
  HingeFolds(p, Folds, {X2, a, X3});
  LeftFlapFolds(p, Folds);
  if (2 * PT < PW2 && p.ZT * PT > 0) Fold(Folds, X2 + PT, Y4, a - PT, Y4);
  if (2 * PT < PW && p.ZT * PT > 0) Fold(Folds, a + PT, Y4, X3 - PT, Y4);
  RightFlapFolds(p, Folds);
  if (2 * PB < PW && p.ZB * PB > 0) Fold(Folds, X3 - PB, Y1, a + PB, Y1);
  if (2 * PB < PW2 && p.ZB * PB > 0) Fold(Folds, a - PB, Y1, X2 + PB, Y1);
}

void BuildFacadeOverlapDoubleCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const std::unique_ptr<TZelkOneShape> mounts = CreateFacadeMounts();
  const TZelkOnePath notch = NotchProfileOf(u.P, *mounts);
  FacadeOverlapDoubleOutline(u.P, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
