// The three "Hole on edge" methods: the walls meet in 45 degree mitres from
// the face corners, each corner square stays on the blank as an ear of one
// of its two walls, and every mitre carries the first-pass lock.

#include <initializer_list>
#include <utility>

#include "plugin/panels/Cassette2018FormBuilders.h"
#include "plugin/panels/Cassette2018FormWall.h"

namespace zelk {
namespace {

using cassette::TArray;

// The pen of one outline: its corners, and the lock's tab or socket on the
// mitre from (x1, y1) to (x2, y2) at t as PlaceLockOnEdge puts them (the
// socket at 1 - t); the methods' fractions put every lock 60 % of its mitre
// away from the face corner.
struct TPen {
  const TCassetteParameters& p;
  const TZelkOnePath& Lock;
  TArray& Contour;
  void operator()(double x, double y) const { wall::Node(Contour, x, y); }
  void Tab(double x1, double y1, double x2, double y2, double t) const {
    PlaceLockOnEdge(Contour, Lock, p.DLocksGap, false, x1, y1, x2, y2, t);
  }
  void Socket(double x1, double y1, double x2, double y2, double t) const {
    PlaceLockOnEdge(Contour, Lock, p.DLocksGap, true, x1, y1, x2, y2, t);
  }
};

// The fold lines of methods 2 and 4, or with NonAsym those of method 3
// (whose bottom ears belong to the side walls).
void HoleOnEdgeFolds(const TCassetteParameters& p, bool NonAsym, TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4;
  const auto fold = [&](double pass, double x1, double y1, double x2, double y2) {
    wall::FoldOfPass(Folds, pass, x1, y1, x2, y2);
  };
  fold(p.ZL, X1, NonAsym ? Y1 : Y2 + p.PL, X1, Y3 - p.PL);
  fold(p.PL, X2, NonAsym ? Y2 : Y1, X2, Y4);
  fold(p.ZR, X4, NonAsym ? Y1 : Y2 + p.PR, X4, Y3 - p.PR);
  fold(p.PR, X3, NonAsym ? Y2 : Y1, X3, Y4);
  if (NonAsym) {
    fold(p.ZB, X2 + p.PB, Y1, X3 - p.PB, Y1);
    fold(p.PB, X1, Y2, X4, Y2);
  } else {
    fold(p.ZB, X1, Y1, X4, Y1);
    fold(p.PB, X2, Y2, X3, Y2);
  }
  fold(p.ZT, X1, Y4, X4, Y4);
  fold(p.PT, X2, Y3, X3, Y3);
}

// The top of methods 2 and 3, from the left wall's upper mitre to the right
// wall's: the top-left ear, the top return flange, the top-right ear.
void HoleOnEdgeTop(const TCassetteParameters& p, const TPen& pen) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4;
  const double Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  pen(X1, Y3 - p.PL);
  pen.Socket(X1, Y3 - p.PL, X2, Y3, 0.6);
  pen(X2, Y3);
  pen.Tab(X2, Y3, X1, Y4, 0.6);
  pen(X1, Y4);
  if (p.ZL >= p.PL) {
    pen(X1, Y4 + p.PL);
  } else {
    pen(X1, Y4 + p.ZL);
    pen(X2 - p.ZL, Y4 + p.ZL);
  }
  pen(X2, Y4);
  pen(X2 + p.ZT, Y5);
  pen(X3 - p.ZT, Y5);
  pen(X3, Y4);
  if (p.ZR >= p.PR) {
    pen(X4, Y4 + p.PR);
  } else {
    pen(X3 + p.ZR, Y4 + p.ZR);
    pen(X4, Y4 + p.ZR);
  }
  pen(X4, Y4);
  pen.Tab(X4, Y4, X3, Y3, 0.4);
  pen(X3, Y3);
  pen.Socket(X3, Y3, X4, Y3 - p.PR, 0.4);
  pen(X4, Y3 - p.PR);
}

}  // namespace

void HoleOnEdgeCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour, TArray& Folds) {
  if (HasTiltedWall(p)) {
    TiltedHoleOnEdgeCassetteOutline(p, Contour, Folds);
    return;
  }
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3;
  const double PL = p.PL, PR = p.PR, ZL = p.ZL, ZR = p.ZR;
  const TPen pen{p, Lock, Contour};

  pen(X2, Y2);
  pen.Socket(X2, Y2, X1, Y2 + PL, 0.4);
  pen(X1, Y2 + PL);
  if (ZL > PL) {
    pen(X1 - PL, Y2 + PL);
    pen(0, Y2 + ZL);
    pen(0, Y3 - ZL);
    pen(X1 - PL, Y3 - PL);
  } else {
    pen(0, Y2 + PL);
    pen(0, Y3 - PL);
  }
  HoleOnEdgeTop(p, pen);
  if (ZR > PR) {
    pen(X4 + PR, Y3 - PR);
    pen(X5, Y3 - ZR);
    pen(X5, Y2 + ZR);
    pen(X4 + PR, Y2 + PR);
  } else {
    pen(X5, Y3 - PR);
    pen(X5, Y2 + PR);
  }
  pen(X4, Y2 + PR);
  pen.Socket(X4, Y2 + PR, X3, Y2, 0.6);
  pen(X3, Y2);
  pen.Tab(X3, Y2, X4, Y1, 0.6);
  pen(X4, Y1);
  if (ZR >= PR) {
    pen(X4, Y1 - PR);
  } else {
    pen(X4, Y1 - ZR);
    pen(X3 + ZR, Y1 - ZR);
  }
  pen(X3, Y1);
  pen(X3 - p.ZB, 0);
  pen(X2 + p.ZB, 0);
  pen(X2, Y1);
  if (ZL >= PL) {
    pen(X1, Y1 - PL);
  } else {
    pen(X2 - ZL, Y1 - ZL);
    pen(X1, Y1 - ZL);
  }
  pen(X1, Y1);
  pen.Tab(X1, Y1, X2, Y2, 0.4);
  pen(X2, Y2);

  HoleOnEdgeFolds(p, false, Folds);
}

void HoleOnEdgeNonAsymCassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour,
                                      TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3;
  const double PL = p.PL, PR = p.PR, PB = p.PB, ZL = p.ZL, ZR = p.ZR, ZB = p.ZB;
  const TPen pen{p, Lock, Contour};

  pen(X2, Y2);
  pen.Tab(X2, Y2, X1, Y1, 0.6);
  pen(X1, Y1);
  if (ZB >= PB) {
    pen(X1 - PB, Y1);
  } else {
    pen(X1 - ZB, Y1);
    pen(X1 - ZB, Y2 - ZB);
  }
  pen(X1, Y2);
  pen(0, Y2 + ZL);
  if (ZL > PL) {
    pen(0, Y3 - ZL);
    pen(X1 - PL, Y3 - PL);
  } else {
    pen(0, Y3 - PL);
  }
  HoleOnEdgeTop(p, pen);
  if (ZR > PR) {
    pen(X4 + PR, Y3 - PR);
    pen(X5, Y3 - ZR);
  } else {
    pen(X5, Y3 - PR);
  }
  pen(X5, Y2 + ZR);
  pen(X4, Y2);
  if (ZB < PB) {
    pen(X4 + ZB, Y2 - ZB);
    pen(X4 + ZB, Y1);
  } else {
    pen(X4 + PB, Y1);
  }
  pen(X4, Y1);
  pen.Tab(X4, Y1, X3, Y2, 0.4);
  pen(X3, Y2);
  pen.Socket(X3, Y2, X3 - PB, Y1, 0.4);
  pen(X3 - PB, Y1);
  if (ZB > PB) {
    pen(X3 - PB, Y1 - PB);
    pen(X3 - ZB, 0);
    pen(X2 + ZB, 0);
    pen(X2 + PB, Y1 - PB);
  } else {
    pen(X3 - PB, 0);
    pen(X2 + PB, 0);
  }
  pen(X2 + PB, Y1);
  pen.Socket(X2 + PB, Y1, X2, Y2, 0.6);
  pen(X2, Y2);

  HoleOnEdgeFolds(p, true, Folds);
}

void HoleOnEdgeV2CassetteOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, TArray& Contour,
                                 TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, X5 = p.X5;
  const double Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double PL = p.PL, PR = p.PR, ZL = p.ZL, ZR = p.ZR, ZT = p.ZT, ZB = p.ZB;
  const TPen pen{p, Lock, Contour};
  const auto nodes = [&](std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) pen(x, y);
  };

  // No widths are compared: every ear carries a strip of the top or bottom
  // return flange leaning outwards at 45 degrees.
  pen(X2, Y2);
  pen.Socket(X2, Y2, X1, Y2 + PL, 0.4);
  nodes({{X1, Y2 + PL}, {0, Y2 + PL + ZL}, {0, Y3 - PL - ZL}, {X1, Y3 - PL}});
  pen.Socket(X1, Y3 - PL, X2, Y3, 0.6);
  pen(X2, Y3);
  pen.Tab(X2, Y3, X1, Y4, 0.6);
  nodes({{X1, Y4},
         {X1 - ZT, Y5},
         {X2 - ZT, Y5},
         {X2, Y4},
         {X2 + ZT, Y5},
         {X3 - ZT, Y5},
         {X3, Y4},
         {X3 + ZT, Y5},
         {X4 + ZT, Y5},
         {X4, Y4}});
  pen.Tab(X4, Y4, X3, Y3, 0.4);
  pen(X3, Y3);
  pen.Socket(X3, Y3, X4, Y3 - PR, 0.4);
  nodes({{X4, Y3 - PR}, {X5, Y3 - PR - ZR}, {X5, Y2 + PR + ZR}, {X4, Y2 + PR}});
  pen.Socket(X4, Y2 + PR, X3, Y2, 0.6);
  pen(X3, Y2);
  pen.Tab(X3, Y2, X4, Y1, 0.6);
  nodes({{X4, Y1},
         {X4 + ZB, 0},
         {X3 + ZB, 0},
         {X3, Y1},
         {X3 - ZB, 0},
         {X2 + ZB, 0},
         {X2, Y1},
         {X2 - ZB, 0},
         {X1 - ZB, 0},
         {X1, Y1}});
  pen.Tab(X1, Y1, X2, Y2, 0.4);
  pen(X2, Y2);

  HoleOnEdgeFolds(p, false, Folds);
}

namespace {

// The start and finish the three methods share: the first-pass lock, then
// the outline, the wall mounts and the method's holes.
void BuildHoleOnEdgeMethod(void (*outline)(const TCassetteParameters&, const TZelkOnePath&, TArray&, TArray&),
                           void (*holes)()) {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(1);
  outline(u.P, lock, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddWallMounts();
  holes();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace

void BuildHoleOnEdgeCassette() { BuildHoleOnEdgeMethod(HoleOnEdgeCassetteOutline, AddHolesHoleOnEdge); }
void BuildHoleOnEdgeNonAsymCassette() {
  BuildHoleOnEdgeMethod(HoleOnEdgeNonAsymCassetteOutline, AddHolesHoleOnEdgeNonAsym);
}
void BuildHoleOnEdgeV2Cassette() { BuildHoleOnEdgeMethod(HoleOnEdgeV2CassetteOutline, AddHolesHoleOnEdgeV2); }

}  // namespace zelk
