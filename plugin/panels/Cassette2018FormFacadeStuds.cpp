// Facade cassettes hung on studs whose side walls are cut from the face
// corners at the wall angle: "Facade with mounts" (one face, with locks) and
// "Facade with overlap 3" (two faces folded at their joint). The side walls
// have no return flange and take the stud notches; the top and bottom walls
// end in triangular ears beside them; the bottom return flange stops short
// of the side walls by the material and a margin.

#include <algorithm>

#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {
namespace {

using cassette::TArray;
using cassette_pen::Fold;
using cassette_pen::FoldOfPass;
using cassette_pen::Node;

// What the side walls of both methods are drawn with.
class TStudWalls {
 public:
  TStudWalls(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch, double EarDrop,
             TArray& Contour)
      : p_(p), lock_(Lock), notch_(Notch), drop_(EarDrop), c_(Contour) {}

  // The bottom return flange stops this far short of a side wall's fold.
  double Inset() const { return p_.DCW + std::max(p_.NBExtra, 0.0); }

  // From the face's lower left corner (already drawn) up the left wall and
  // its top ear to (X2, Y4).
  void Left() {
    const double T = p_.HalfAngleTan, C = p_.HalfAngleCot, m1 = std::min(p_.PL, p_.PT);
    Lock(true, p_.X2, p_.Y2, p_.X1, p_.Y2 + p_.PL, 0.4);
    Node(c_, p_.X1, p_.Y2 + p_.PL * T);
    AppendLeftNotches(p_, notch_, c_);
    Node(c_, p_.X1, p_.Y3 - p_.PL * T);
    Lock(true, p_.X1, p_.Y3 - p_.PL, p_.X2, p_.Y3, 0.6);
    Node(c_, p_.X2, p_.Y3);
    Lock(false, p_.X2, p_.Y3, p_.X1, p_.Y4, 0.6);
    // A lowered ear's slant stops short of its full height; the contour
    // goes on straight up the arm's edge.
    Node(c_, p_.X2 - (m1 - drop_) * C, p_.Y3 + m1 - drop_);
    if (drop_ > 0) Node(c_, p_.X2, p_.Y3 + m1 - drop_);
    Node(c_, p_.X2, p_.Y3 + m1);
    Node(c_, p_.X2, p_.Y4);
  }

  // From (X3, Y4) down the right wall to the bottom return flange's end at
  // (X3 - inset, 0).
  void Right() {
    const double T = p_.HalfAngleTan, C = p_.HalfAngleCot;
    const double m2 = std::min(p_.PR, p_.PT), m3 = std::min(p_.PR, p_.PB), e = Inset();
    Node(c_, p_.X3, p_.Y4);
    Node(c_, p_.X3, p_.Y3 + m2);
    if (drop_ > 0) Node(c_, p_.X3, p_.Y3 + m2 - drop_);
    Node(c_, p_.X3 + (m2 - drop_) * C, p_.Y3 + m2 - drop_);
    Lock(false, p_.X4, p_.Y4, p_.X3, p_.Y3, 0.4);
    Node(c_, p_.X3, p_.Y3);
    Lock(true, p_.X3, p_.Y3, p_.X4, p_.Y3 - p_.PR, 0.4);
    Node(c_, p_.X4, p_.Y3 - p_.PR * T);
    AppendRightNotches(p_, notch_, c_);
    Node(c_, p_.X4, p_.Y2 + p_.PR * T);
    Lock(true, p_.X4, p_.Y2 + p_.PR, p_.X3, p_.Y2, 0.6);
    Node(c_, p_.X3, p_.Y2);
    Lock(false, p_.X3, p_.Y2, p_.X4, p_.Y1, 0.6);
    Node(c_, p_.X3 + m3 * C, p_.Y2 - m3);
    Node(c_, p_.X3, p_.Y2 - m3);
    Node(c_, p_.X3, p_.Y1);
    Node(c_, p_.X3 - e, p_.Y1);
    Node(c_, p_.X3 - e, 0);
  }

  // From the bottom return flange's left end back to the bottom left ear,
  // short of the face's corner.
  void LeftFoot() {
    const double C = p_.HalfAngleCot, m4 = std::min(p_.PB, p_.PL), e = Inset();
    Node(c_, p_.X2 + e, 0);
    Node(c_, p_.X2 + e, p_.Y1);
    Node(c_, p_.X2, p_.Y1);
    Node(c_, p_.X2, p_.Y2 - m4);
    Node(c_, p_.X2 - m4 * C, p_.Y2 - m4);
    Lock(false, p_.X1, p_.Y1, p_.X2, p_.Y2, 0.4);
  }

 private:
  void Lock(bool mate, double x1, double y1, double x2, double y2, double t) {
    PlaceLockOnEdge(c_, lock_, p_.DLocksGap, mate, x1, y1, x2, y2, t);
  }

  const TCassetteParameters& p_;
  const TZelkOnePath& lock_;
  const TZelkOnePath& notch_;
  double drop_;
  TArray& c_;
};

}  // namespace

void FacadeMountsOutline(const TCassetteParameters& p, const TZelkOnePath& Lock, const TZelkOnePath& Notch,
                         TArray& Contour, TArray& Folds) {
  TStudWalls walls(p, Lock, Notch, p.NTY, Contour);
  Node(Contour, p.X2, p.Y2);
  walls.Left();
  Node(Contour, p.X2, p.Y5);
  Node(Contour, p.X3, p.Y5);
  walls.Right();
  walls.LeftFoot();
  Node(Contour, p.X2, p.Y2);

  // The return flange's fold runs the face's whole width, over its steps.
  FoldOfPass(Folds, p.PL, p.X2, p.Y1, p.X2, p.Y4);
  FoldOfPass(Folds, p.ZT, p.X2, p.Y4, p.X3, p.Y4);
  FoldOfPass(Folds, p.PR, p.X3, p.Y4, p.X3, p.Y1);
  FoldOfPass(Folds, p.ZB, p.X3, p.Y1, p.X2, p.Y1);
  FoldOfPass(Folds, p.PB, p.X2, p.Y2, p.X3, p.Y2);
  FoldOfPass(Folds, p.PT, p.X2, p.Y3, p.X3, p.Y3);
}

void BuildFacadeMountsCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  const TZelkOnePath lock = CreateLockPath(1);
  const TZelkOnePath notch = CreateFacadeMountsNotch();
  FacadeMountsOutline(u.P, lock, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddHolesFacade();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

bool FacadeOverlap3HasV(const TCassetteParameters& p) {
  const double m = std::min(p.PW, p.PW2);
  return m > p.PT && m > p.PB;
}

void FacadeOverlap3Outline(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour, TArray& Folds) {
  const double a = p.X2 + p.PW2;  // the joint of the two faces
  const bool v = FacadeOverlap3HasV(p);
  const bool left = p.PW2Style == 0 || p.PW2Style == 1, right = p.PW2Style == 0 || p.PW2Style == 2;
  // With "Material compensation" the added face's return flanges stop short
  // of the V by the material.
  const double topGap = CompensationGap(p, p.ZT), bottomGap = CompensationGap(p, p.ZB);
  const TZelkOnePath noLocks;
  TStudWalls walls(p, noLocks, Notch, 0, Contour);

  Node(Contour, p.X2, p.Y2);
  if (left) walls.Left();
  Node(Contour, p.X2, p.Y5);
  if (v) {
    if (topGap > 0) {
      Node(Contour, a - p.PT - topGap, p.Y5);
      Node(Contour, a - p.PT - topGap, p.Y4);
    } else {
      Node(Contour, a - p.PT, p.Y5);
    }
    Node(Contour, a - p.PT, p.Y4);
    Node(Contour, a, p.Y3);
    Node(Contour, a + p.PT, p.Y4);
    Node(Contour, a + p.PT, p.Y5);
  }
  Node(Contour, p.X3, p.Y5);
  if (right) {
    walls.Right();
  } else {
    Node(Contour, p.X3, 0);
  }
  if (v) {
    Node(Contour, a + p.PB, 0);
    Node(Contour, a + p.PB, p.Y1);
    Node(Contour, p.X3 - p.PW, p.Y2);
    Node(Contour, a - p.PB, p.Y1);
    if (bottomGap > 0) {
      Node(Contour, a - p.PB - bottomGap, p.Y1);
      Node(Contour, a - p.PB - bottomGap, 0);
    } else {
      Node(Contour, a - p.PB, 0);
    }
  }
  if (left) {
    walls.LeftFoot();
  } else {
    Node(Contour, p.X2, 0);
  }
  Node(Contour, p.X2, p.Y2);

  if (v) Fold(Folds, a, p.Y2, a, p.Y3);
  if (left && p.PL > 0) Fold(Folds, p.X2, p.Y1, p.X2, p.Y4);
  FoldOfPass(Folds, p.ZT, p.X2, p.Y4, p.X3, p.Y4);
  if (right && p.PR > 0) Fold(Folds, p.X3, p.Y4, p.X3, p.Y1);
  FoldOfPass(Folds, p.ZB, p.X3, p.Y1, p.X2, p.Y1);
  FoldOfPass(Folds, p.PB, p.X2, p.Y2, p.X3, p.Y2);
  FoldOfPass(Folds, p.PT, p.X2, p.Y3, p.X3, p.Y3);
}

void BuildFacadeOverlap3Cassette() {
  TCassetteUnit& u = Cassette();
  if (!FacadeOverlap3HasV(u.P)) {
    ZelkMessageBox(TranslateText("Can not create two faces with this parameters."), MB_OK | MB_ICONERROR);
  }
  StartCassetteBuild();
  const TZelkOnePath notch = CreateFacadeMountsNotch();
  FacadeOverlap3Outline(u.P, notch, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  AddHolesFacade();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
