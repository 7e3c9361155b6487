// Corner holes: rivet holes (and a window for the rivet tool) where the
// folded flanges of two sides meet. Each routine builds the group of one
// corner (mostly the top-right one) and copies it to the other three.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <numbers>

#include "plugin/core/Translate.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

TCassetteFeature Refuse() { return {.Refusal = TranslateText("Can not place holes with this parameters.")}; }

TCassetteFeature Holes(std::unique_ptr<TZelkOneShape> shape) {
  shape->ColorSet(-1, 0, kCassetteOutlineWidth);
  return {.Shape = std::move(shape)};
}

TZelkOnePath Hole(const TCassetteParameters& p, double x, double y) {
  TZelkOnePath path;
  path.CreatePathCircle(x, y, p.DOD / 2);
  return path;
}

TZelkOnePath Window(double left, double bottom, double right, double top) {
  TZelkOnePath path;
  path.CreatePathRectangle(left, top, right, bottom);
  return path;
}

void AddPaths(TZelkOneShape& to, TZelkOneShape& from) {
  for (int32_t i = 0; i < from.Curve().PathCount(); ++i) to.AddPath(from.Curve().GetPath(i));
}

double Smallest(std::initializer_list<double> values) { return std::min(values); }
double SmallestFirstPass(const TCassetteParameters& p) { return Smallest({p.PL, p.PR, p.PT, p.PB}); }
double SmallestSecondPass(const TCassetteParameters& p) { return Smallest({p.ZL, p.ZR, p.ZT, p.ZB}); }

// The checks of the methods whose holes sit in the second pass: no pass
// may be missing, and the smallest second pass must take the holes (the
// material three times over, and the holes with their margins).
bool SecondPassTakesNoHoles(const TCassetteParameters& p) {
  if (std::min(SmallestFirstPass(p), SmallestSecondPass(p)) == 0) return true;
  const double q = 3 * p.DCW + 2 + (p.DCW + p.DOD) * p.DOE;
  return SmallestSecondPass(p) / std::max(q, 1.0) < 1;
}

// The mirror set: copies of the top-right group at the top left, bottom
// left and bottom right, mirrored about the face's centre lines. They come
// back to the caller before they are added, so that the non asymmetric
// method can turn its bottom ones first.
struct TMirrorCopies {
  std::unique_ptr<TZelkOneShape> TopLeft, BottomLeft, BottomRight;
};

TMirrorCopies MirrorCopies(const TCassetteParameters& p, const TZelkOneShape& group) {
  const double xc = (p.X2 + p.X3) / 2, yc = (p.Y2 + p.Y3) / 2;
  TMirrorCopies c;
  c.TopLeft = group.GetCopy();
  c.TopLeft->Flip(xc, 0, 1);
  c.BottomLeft = c.TopLeft->GetCopy();
  c.BottomLeft->Flip(0, yc, 2);
  c.BottomRight = c.BottomLeft->GetCopy();
  c.BottomRight->Flip(xc, 0, 1);
  return c;
}

void AddMirrorCopies(TZelkOneShape& group, TMirrorCopies& c) {
  AddPaths(group, *c.TopLeft);
  AddPaths(group, *c.BottomLeft);
  AddPaths(group, *c.BottomRight);
}

// The top-right group of the hole-on-edge methods, from the smallest pass;
// the window inset by Inset.
std::unique_ptr<TZelkOneShape> HoleOnEdgeGroup(const TCassetteParameters& p, bool v2, double Inset) {
  const double s = std::min(SmallestFirstPass(p), SmallestSecondPass(p)), i = Inset;
  auto g = std::make_unique<TZelkOneShape>();
  g->AddPath(Hole(p, p.X4 - s / 3, p.Y4 + s / 3));
  if (!v2) {
    g->AddPath(Hole(p, p.X4 + s / 3, p.Y3 - p.PT - s / 3));
    g->AddPath(Window(p.X5 - s + i, p.Y5 - 5 * s / 3 + i, p.X5 - i, p.Y5 - i));
    g->AddPath(Hole(p, p.X5 - s / 3, p.Y5 - 2 * s / 3));
    g->AddPath(Hole(p, p.X5 - s / 3, p.Y5 - 4 * s / 3));
  } else {
    g->AddPath(Hole(p, p.X3 - p.PT + s / 3, p.Y4 + s / 3));
    g->AddPath(Hole(p, p.X4 + s / 3, p.Y3 - p.PT - s));
    g->AddPath(Window(p.X5 - s + i, p.Y5 + s / 2 + i, p.X5 - i, p.Y5 + 3 * s - i));
    g->AddPath(Hole(p, p.X5 - s / 3, p.Y5 + 7 * s / 3));
    g->AddPath(Hole(p, p.X5 - 2 * s / 3, p.Y5 + 8 * s / 3));
    g->AddPath(Hole(p, p.X5 - s / 3, p.Y5 + s));
  }
  return g;
}

}  // namespace

TCassetteFeature CassetteHolesClassic(const TCassetteParameters& p) {
  if (p.D2Locks || p.DOE == 0) return {};
  if (SecondPassTakesNoHoles(p)) return Refuse();
  if (SmallestFirstPass(p) != std::max({p.PL, p.PR, p.PT, p.PB})) {
    return {.Refusal = TranslateText("Can not place holes with this parameters.") + "\r" +
                       TranslateText("To make holes on 2nd pass, please, make all sides equal (for 1st pass).")};
  }
  const double s = SmallestSecondPass(p), d = s * std::sqrt(2.0), c = p.DCW + 1;

  // Two templates beside the corner's diagonal, below it (HA) and above it
  // (HB); the diagonal only anchors their boxes.
  const auto templateOf = [&](bool above) {
    auto t = std::make_unique<TZelkOneShape>();
    TZelkOnePath diagonal;
    diagonal.CreatePathFromTwoPoints(0, 0, s, s);
    t->AddPath(diagonal);
    if (p.DOE == 1) {
      t->AddPath(above ? Hole(p, s / 2, s) : Hole(p, s, s / 2));
    } else if (above) {
      t->AddPath(Hole(p, 2 * s / 3, s));
      t->AddPath(Hole(p, s / 3, 2 * s / 3));
    } else {
      t->AddPath(Hole(p, s, 2 * s / 3));
      t->AddPath(Hole(p, 2 * s / 3, s / 3));
    }
    // At the face's top-right corner, turned half round about it.
    t->Move(p.X3, p.Y3);
    t->Flip(t->BoundBox().Left, 0, 1);
    t->Flip(0, t->BoundBox().Bottom, 2);
    return t;
  };
  std::unique_ptr<TZelkOneShape> A = templateOf(false), B = templateOf(true);

  // Their copies on the top and the right outer flange, turned by half the
  // wall angle's excess over a right angle, in opposite senses.
  const double turn = (p.DZA - 90) / 2 * kDegree;
  std::unique_ptr<TZelkOneShape> C = A->GetCopy();
  C->Move(0, p.PT);
  C->Flip(0, C->BoundBox().Top, 2);
  C->Rotate(C->BoundBox().Right, C->BoundBox().Bottom, turn);
  std::unique_ptr<TZelkOneShape> D = B->GetCopy();
  D->Move(p.PR, 0);
  D->Flip(D->BoundBox().Right, 0, 1);
  D->Rotate(D->BoundBox().Left, D->BoundBox().Top, -turn);
  for (TZelkOneShape* t : {A.get(), B.get(), C.get(), D.get()}) {
    t->Curve().DeletePath(0);
    t->ApproximateShape(4);
  }

  // The window beside the corner, less what reaches into the face's inner
  // part (the face shrunk by s on every side; none on a face narrower or
  // lower than 2s).
  const double left = p.X3 - d + c, right = p.X3 - c, bottom = p.Y3 - d + c, top = p.Y3 - c;
  const double cutX = p.X3 - s, cutY = p.Y3 - s;
  const bool reachesInner =
      std::max(left, p.X2 + s) <= std::min(right, cutX) && std::max(bottom, p.Y2 + s) <= std::min(top, cutY);
  TZelkOnePath window;
  if (reachesInner) {
    const auto edge = [&](double x1, double y1, double x2, double y2) {
      TZelkOneSegment line;
      line.MakeLine(x1, y1, x2, y2);
      window.AddSegment(line);
    };
    edge(cutX, bottom, right, bottom);
    edge(right, bottom, right, top);
    edge(right, top, left, top);
    edge(left, top, left, cutY);
    edge(left, cutY, cutX, cutY);
    edge(cutX, cutY, cutX, bottom);
    window.ApproximatePath(4);
  } else {
    window = Window(left, bottom, right, top);
  }

  auto G = std::make_unique<TZelkOneShape>();
  G->AddPath(window);
  AddPaths(*G, *A);
  AddPaths(*G, *B);
  G->SetPosition(p.X3 + d / 2, p.Y3 + d / 2, 9);
  AddPaths(*G, *C);
  AddPaths(*G, *D);

  // Bottom right, bottom left and top left.
  const double xc = (p.X2 + p.X3) / 2, yc = (p.Y2 + p.Y3) / 2;
  std::unique_ptr<TZelkOneShape> F1 = G->GetCopy();
  F1->Flip(0, yc, 2);
  std::unique_ptr<TZelkOneShape> F2 = F1->GetCopy();
  F2->Flip(xc, 0, 1);
  std::unique_ptr<TZelkOneShape> F3 = G->GetCopy();
  F3->Flip(xc, 0, 1);
  AddPaths(*G, *F1);
  AddPaths(*G, *F2);
  AddPaths(*G, *F3);
  return Holes(std::move(G));
}

TCassetteFeature CassetteHolesHoleOnEdge(const TCassetteParameters& p) {
  if (p.D2Locks || p.DOE == 0) return {};
  if (SecondPassTakesNoHoles(p)) return Refuse();
  std::unique_ptr<TZelkOneShape> g = HoleOnEdgeGroup(p, false, p.DCW + 1);
  TMirrorCopies copies = MirrorCopies(p, *g);
  AddMirrorCopies(*g, copies);
  return Holes(std::move(g));
}

TCassetteFeature CassetteHolesHoleOnEdgeNonAsym(const TCassetteParameters& p) {
  if (p.DOE == 0) return {};
  if (SecondPassTakesNoHoles(p)) return Refuse();
  std::unique_ptr<TZelkOneShape> g = HoleOnEdgeGroup(p, false, 2 * p.DCW);
  TMirrorCopies copies = MirrorCopies(p, *g);
  // The bottom corners mirrored across their diagonals: their offsets
  // along X and Y from the face corner trade places.
  copies.BottomLeft->Rotate(p.X2, p.Y2, -kPi / 2);
  copies.BottomLeft->Flip(0, p.Y2, 2);
  copies.BottomRight->Rotate(p.X3, p.Y2, kPi / 2);
  copies.BottomRight->Flip(0, p.Y2, 2);
  AddMirrorCopies(*g, copies);
  return Holes(std::move(g));
}

TCassetteFeature CassetteHolesHoleOnEdgeV2(const TCassetteParameters& p) {
  if (p.DOE == 0) return {};
  if (SecondPassTakesNoHoles(p)) return Refuse();
  std::unique_ptr<TZelkOneShape> g = HoleOnEdgeGroup(p, true, 2 * p.DCW);
  TMirrorCopies copies = MirrorCopies(p, *g);
  AddMirrorCopies(*g, copies);
  return Holes(std::move(g));
}

TCassetteFeature CassetteHolesFacadeOverlap(const TCassetteParameters& p) {
  if (p.DOE == 0) return {};
  const double sP = SmallestFirstPass(p);
  if (sP == 0 || sP < p.DOD) return Refuse();
  // Two at each face corner, in the middle of the first pass beside it.
  auto g = std::make_unique<TZelkOneShape>();
  g->AddPath(Hole(p, p.X2 + p.PB / 2, p.Y1 + p.PB / 2));
  g->AddPath(Hole(p, p.X2 - p.PL / 2, p.Y2 + p.PL / 2));
  g->AddPath(Hole(p, p.X2 - p.PL / 2, p.Y3 - p.PL / 2));
  g->AddPath(Hole(p, p.X2 + p.PT / 2, p.Y3 + p.PT / 2));
  g->AddPath(Hole(p, p.X3 - p.PT / 2, p.Y3 + p.PT / 2));
  g->AddPath(Hole(p, p.X3 + p.PR / 2, p.Y3 - p.PR / 2));
  g->AddPath(Hole(p, p.X3 + p.PR / 2, p.Y2 + p.PR / 2));
  g->AddPath(Hole(p, p.X3 - p.PB / 2, p.Y1 + p.PB / 2));
  return Holes(std::move(g));
}

TCassetteFeature CassetteHolesFacade(const TCassetteParameters& p) {
  const int32_t m = p.MethodIndex;
  if (p.DOE == 0 || ((m == cmFacadeOverlapHoleOnEdge || m == cmFacadeMounts) && p.D1Locks)) return {};
  const double sP = SmallestFirstPass(p);
  if (sP == 0 || sP / std::max(4 * p.DCW + 2 + p.DOD, 1.0) < 1) return Refuse();

  auto g = std::make_unique<TZelkOneShape>();
  if (!p.NCCE) {
    const double s = sP, turn = (p.DZA - 90) / 2 * kDegree;
    TZelkOnePath c = Hole(p, p.X5 + s / 3, p.Y5 + 2 * s / 3);
    c.Rotate(p.X5, p.Y5, -turn);
    TZelkOnePath d = Hole(p, p.X5 + 2 * s / 3, p.Y5 + s / 3);
    d.Rotate(p.X5, p.Y5, turn);
    g->AddPath(c);
    g->AddPath(d);
    // The window keeps the two holes' margins from its own corner at
    // (X5 + DCW + 1, Y5 + DCW + 1) on its far sides too.
    const TRectDbl box = g->BoundBox();
    const double x0 = p.X5 + p.DCW + 1, y0 = p.Y5 + p.DCW + 1;
    const double mL = box.Left - x0, mB = box.Bottom - y0;
    g->AddPath(Window(x0, y0, x0 + (box.Right - box.Left) + 2 * mL, y0 + (box.Top - box.Bottom) + 2 * mB));
    g->AddPath(Hole(p, p.X3 + s / 3, p.Y3 + 2 * s / 3));
    g->AddPath(Hole(p, p.X3 + s / 3, p.Y3 - 2 * s / 3));
    TMirrorCopies copies = MirrorCopies(p, *g);
    AddMirrorCopies(*g, copies);
  } else {
    // The user's own places, measured from the face corners.
    g->AddPath(Hole(p, p.X2 - p.NCCV1, p.Y2 - p.NCCV2));
    g->AddPath(Hole(p, p.X2 - p.NCCV4, p.Y2 + p.NCCV3));
    g->AddPath(Hole(p, p.X2 - p.NCCV1, p.Y3 + p.NCCV2));
    g->AddPath(Hole(p, p.X2 - p.NCCV4, p.Y3 - p.NCCV3));
    g->AddPath(Hole(p, p.X3 + p.NCCV1, p.Y3 + p.NCCV2));
    g->AddPath(Hole(p, p.X3 + p.NCCV4, p.Y3 - p.NCCV3));
    g->AddPath(Hole(p, p.X3 + p.NCCV1, p.Y2 - p.NCCV2));
    g->AddPath(Hole(p, p.X3 + p.NCCV4, p.Y2 + p.NCCV3));
  }

  // Method 8 hangs on the studs through its top flange, however deep that
  // is: the flange's middle, or the user's height above the wall.
  if (m == cmFacadeMounts) AddTopFlangeCutouts(p, p.NCTE ? p.Y4 + p.NCTV : p.Y5 - p.ZT / 2, *g);
  return Holes(std::move(g));
}

void AddHolesClassic() { AddCassetteFeature(CassetteHolesClassic(Cassette().P)); }
void AddHolesHoleOnEdge() { AddCassetteFeature(CassetteHolesHoleOnEdge(Cassette().P)); }
void AddHolesHoleOnEdgeNonAsym() { AddCassetteFeature(CassetteHolesHoleOnEdgeNonAsym(Cassette().P)); }
void AddHolesHoleOnEdgeV2() { AddCassetteFeature(CassetteHolesHoleOnEdgeV2(Cassette().P)); }
void AddHolesFacadeOverlap() { AddCassetteFeature(CassetteHolesFacadeOverlap(Cassette().P)); }
void AddHolesFacade() { AddCassetteFeature(CassetteHolesFacade(Cassette().P)); }

}  // namespace zelk
