// "Facade T-corner": a face with a rectangular leaf left out at its lower
// right corner, its lower left corner or both (then the face is a T: a bar
// over the whole width on a narrower stem). Every straight edge of what is
// left gets a wall; the walls meet in 45-degree mitres with small ears.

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
using cassette_pen::Nodes;

bool HasRightLeaf(const TCassetteParameters& p) { return p.PWTR * p.PWTBR > 0; }
bool HasLeftLeaf(const TCassetteParameters& p) { return p.PWTL * p.PWTBL > 0; }

}  // namespace

bool FacadeTCornerFits(const TCassetteParameters& p) {
  // A leaf and the face beside or above it must each take two walls.
  const double side = 2 * std::max(p.PR, p.PL), bottom = 2 * p.PB;
  const auto leafFits = [&](double width, double height) {
    return side <= height && side <= p.PH - height && bottom <= width && bottom <= p.PW - width;
  };
  if (HasRightLeaf(p) && !leafFits(p.PWTR, p.PWTBR)) return false;
  if (HasLeftLeaf(p) && !leafFits(p.PWTL, p.PWTBL)) return false;
  return !(HasRightLeaf(p) && HasLeftLeaf(p) && p.PW - p.PWTL - p.PWTR < 0);
}

void FacadeTCornerOutline(const TCassetteParameters& p, TArray& Contour, TArray& Folds) {
  const double X1 = p.X1, X2 = p.X2, X3 = p.X3, X4 = p.X4, Y1 = p.Y1, Y2 = p.Y2, Y3 = p.Y3, Y4 = p.Y4, Y5 = p.Y5;
  const double PL = p.PL, PR = p.PR, PB = p.PB;
  const double m1 = std::min(p.PT, PL), m2 = std::min(p.PT, PR), m3 = std::min(PB, PR), m4 = std::min(PL, PB);
  const bool right = HasRightLeaf(p), left = HasLeftLeaf(p);

  // Clockwise from the face's upper left corner: the top wall with its ears,
  // then down the right.
  Nodes(Contour, {{X2, Y3},
                  {X2 - m1, Y3 + m1},
                  {X2, Y3 + m1},
                  {X2, Y4},
                  {X2, Y5},
                  {X3, Y5},
                  {X3, Y4},
                  {X3, Y3 + m2},
                  {X3 + m2, Y3 + m2},
                  {X3, Y3},
                  {X4, Y3 - PR}});
  if (right) {
    // The outer wall down to the leaf, the wall under the bar with its ear,
    // into the leaf's inner corner, the stem's side wall, and the bottom
    // wall under the stem.
    const double xs = X3 - p.PWTR, yb = Y2 + p.PWTBR;
    Nodes(Contour, {{X4, yb + PR},
                    {X3, yb},
                    {X3 + m3, yb - m3},
                    {X3, yb - m3},
                    {X3, yb - PB},
                    {xs + PB, yb - PB},
                    {xs, yb},
                    {xs + PR, yb - PR},
                    {xs + PR, Y2 + PR},
                    {xs, Y2},
                    {xs + m3, Y2 - m3},
                    {xs, Y2 - m3},
                    {xs, Y1},
                    {xs, 0}});
  } else {
    Nodes(Contour, {{X4, Y2 + PR}, {X3, Y2}, {X3 + m3, Y2 - m3}, {X3, Y2 - m3}, {X3, Y1}, {X3, 0}});
  }
  if (left) {
    const double xs = X2 + p.PWTL, yb = Y2 + p.PWTBL;
    Nodes(Contour, {{xs, 0},
                    {xs, Y1},
                    {xs, Y2 - m4},
                    {xs - m4, Y2 - m4},
                    {xs, Y2},
                    {xs - PL, Y2 + PL},
                    {xs - PL, yb - PL},
                    {xs, yb},
                    {xs - PB, yb - PB},
                    {X2, yb - PB},
                    {X2, yb - m4},
                    {X2 - m4, yb - m4},
                    {X2, yb},
                    {X1, yb + PL}});
  } else {
    Nodes(Contour, {{X2, 0}, {X2, Y1}, {X2, Y2 - m4}, {X2 - m4, Y2 - m4}, {X2, Y2}, {X1, Y2 + PL}});
  }
  Nodes(Contour, {{X1, Y3 - PL}, {X2, Y3}});

  FoldOfPass(Folds, p.ZT, X2, Y4, X3, Y4);
  FoldOfPass(Folds, p.PT, X2, Y3, X3, Y3);
  if (PR > 0) {
    if (right) {
      const double xs = X3 - p.PWTR, yb = Y2 + p.PWTBR;
      Fold(Folds, X3, Y4, X3, yb - PB);
      Fold(Folds, X3, yb, xs, yb);
      Fold(Folds, xs, yb, xs, Y1);
    } else {
      Fold(Folds, X3, Y4, X3, Y1);
    }
  }
  // The stem's foot: between the leaves, or the face's whole width.
  const double footRight = right ? X3 - p.PWTR : X3, footLeft = left ? X2 + p.PWTL : X2;
  if (PB > 0) Fold(Folds, footRight, Y2, footLeft, Y2);
  FoldOfPass(Folds, p.ZB, footRight, Y1, footLeft, Y1);
  // The left-hand walls' folds are drawn whatever their depth.
  if (left) {
    const double xs = X2 + p.PWTL, yb = Y2 + p.PWTBL;
    Fold(Folds, xs, Y1, xs, yb);
    Fold(Folds, xs, yb, X2, yb);
    Fold(Folds, X2, yb - PB, X2, Y4);
  } else {
    Fold(Folds, X2, Y1, X2, Y4);
  }
}

void BuildFacadeTCornerCassette() {
  StartCassetteBuild();
  TCassetteUnit& u = Cassette();
  if (!FacadeTCornerFits(u.P)) {
    // Nothing to write; the preview keeps what it showed.
    ZelkMessageBox(TranslateText("Can not create with this parameters."), MB_OK | MB_ICONERROR);
    return;
  }
  FacadeTCornerOutline(u.P, u.ContourNodes, u.FoldLines);
  ContourToShape();
  FoldLinesToShape();
  ShowShapesInPreview(*u.CassetteShapes, true);
}

}  // namespace zelk
