// The mounts of facade cassettes hung on a building: pairs of screw holes in
// the side walls, or bayonet notches into which the building's studs slide,
// and the two cut-outs of the top flange of "Facade with mounts 2".

#include <algorithm>
#include <memory>
#include <numbers>

#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018FormFacade.h"

namespace zelk {
namespace {

using cassette::TArray;

constexpr double kQuarterTurn = std::numbers::pi / 2;

enum TFacadeMountType : int32_t { fmNone = 0, fmScrewHoles, fmNotch, fmNotchV2 };

bool IsNotch(const TCassetteParameters& p) { return p.NMethod == fmNotch || p.NMethod == fmNotchV2; }

bool HasFacadeMounts(int32_t method) {
  return method == cmFacadeMounts || method == cmFacadeMounts2 || method == cmFacadeOverlap2 ||
         method == cmFacadeOverlapDouble || method == cmFacadeOverlap3;
}

// The notch's two depths below the stud's centre: a to the channel's roof,
// and b the channel's height.
struct TNotchDepths {
  double a, b;
};

TNotchDepths NotchDepths(const TCassetteParameters& p) {
  if (p.NSCE) return {.a = p.NSCT - p.NSR / 2, .b = p.NSCB};
  return {.a = 1.5 * p.NSR, .b = 4 * p.NSR};
}

// The heights of one side's mounts above the face's bottom, from the lowest:
// the third only with its box on; the fourth with its box on, above the
// third's distance whether or not the third is cut.
struct TMountHeights {
  double y[4];
  bool on[4];
};

TMountHeights MountHeights(double Y1, double Y2, double Y3, double Y4, bool E3, bool E4) {
  return {.y = {Y1, Y1 + Y2, Y1 + Y2 + Y3, Y1 + Y2 + Y3 + Y4}, .on = {true, true, E3, E4}};
}

TMountHeights LeftHeights(const TCassetteParameters& p) {
  return MountHeights(p.NLY1, p.NLY2, p.NLY3, p.NLY4, p.NLY3E, p.NLY4E);
}
TMountHeights RightHeights(const TCassetteParameters& p) {
  return MountHeights(p.NRY1, p.NRY2, p.NRY3, p.NRY4, p.NRY3E, p.NRY4E);
}

double Highest(const TMountHeights& h) {
  for (int i = 3; i >= 0; --i)
    if (h.on[i]) return h.y[i];
  return 0;
}

// Whether the mounts fit the side walls: their column clear of the wall's
// outer edge and of the fold by the material, the highest one within the
// face, and the lowest notch above the face's bottom. The walls of methods 8
// and 13 are cut from the face corners, which costs the height of a wall at
// either end.
bool FacadeMountsFit(const TCassetteParameters& p) {
  const bool cutWalls = p.MethodIndex == cmFacadeMounts || p.MethodIndex == cmFacadeOverlap3;
  const double corner = cutWalls ? std::max(p.PL, p.PR) : 0;
  const double highest = std::max(Highest(LeftHeights(p)), Highest(RightHeights(p)));
  const double e = IsNotch(p) ? p.NSR / 2 + p.NSX : p.NID / 2 + p.NIX;
  if (highest + corner > p.PH || p.DCW + e > std::min(p.PL, p.PR)) return false;
  if (!IsNotch(p)) return true;
  // The notch reaches 5.5 NSR below its stud, or deeper at a custom size.
  const TNotchDepths d = NotchDepths(p);
  const double depth = std::max(5.5 * p.NSR, d.a + d.b);
  return std::min(p.NLY1, p.NRY1) - depth - corner >= 0;
}

void AppendScrewHoles(const TCassetteParameters& p, double x, const TMountHeights& h, TZelkOneShape& shape) {
  for (int i = 0; i < 4; ++i) {
    if (!h.on[i]) continue;
    for (const double dy : {-p.NIY / 2, p.NIY / 2}) {
      TZelkOnePath hole;
      hole.CreatePathCircle(x, p.Y2 + h.y[i] + dy, p.NID / 2);
      shape.AddPath(hole);
    }
  }
}

// Appends copies of Notch at (x, Y2 + the heights) in the order given.
void AppendNotchCopies(const TCassetteParameters& p, const TZelkOnePath& Notch, double x, const TMountHeights& h,
                       const int (&order)[4], TArray& Contour) {
  for (const int i : order) {
    if (!h.on[i]) continue;
    TZelkOnePath placed = Notch;
    placed.Move(x, p.Y2 + h.y[i]);
    AppendPathNodes(Contour, placed);
  }
}

}  // namespace

TZelkOnePath FacadeNotchProfile(const TCassetteParameters& p) {
  TZelkOnePath path;
  if (!IsNotch(p)) return path;
  const TNotchDepths d = NotchDepths(p);
  const double h = p.NSR / 2, D = d.a + d.b, x0 = p.NSX - p.PL;
  double x = x0, y = -D;
  const auto line = [&](double toX, double toY) {
    TZelkOneSegment s;
    s.MakeLine(x, y, toX, toY);
    path.AddSegment(s);
    x = toX;
    y = toY;
  };
  const auto arc = [&](double toX, double toY, double sweep) {
    TZelkOneSegment s;
    s.MakeARC(x, y, toX, toY, sweep);
    path.AddSegment(s);
    x = toX;
    y = toY;
  };
  if (p.NMethod == fmNotch) {
    line(0, -D);
    arc(h, -D + h, kQuarterTurn);
    line(h, 0);
    arc(0, h, kQuarterTurn);
    arc(-h, 0, kQuarterTurn);
    line(-h, h - d.a);
    arc(-p.NSR, -d.a, -kQuarterTurn);
    line(x0, -d.a);
  } else {
    line(h, -D);
    line(h, h);
    line(-h, h);
    line(-h, -d.a);
    line(x0, -d.a);
  }
  path.ApproximatePath(4);
  return path;
}

TCassetteFeature CassetteFacadeMounts(const TCassetteParameters& p) {
  if (p.NMethod == fmNone || !HasFacadeMounts(p.MethodIndex)) return {};
  if (!FacadeMountsFit(p)) return {.Refusal = TranslateText("Can not place mounts with this parameters.")};
  auto shape = std::make_unique<TZelkOneShape>();
  if (p.NMethod == fmScrewHoles) {
    AppendScrewHoles(p, p.FlatWidth - p.NIX, RightHeights(p), *shape);
    AppendScrewHoles(p, p.NIX, LeftHeights(p), *shape);
  } else {
    shape->AddPath(FacadeNotchProfile(p));
  }
  shape->ColorSet(-1, 0, kCassetteOutlineWidth);
  return {.Shape = std::move(shape)};
}

std::unique_ptr<TZelkOneShape> CreateFacadeMounts() {
  const TCassetteParameters& p = Cassette().P;
  TCassetteFeature mounts = CassetteFacadeMounts(p);
  if (!mounts.Refusal.empty()) ZelkMessageBox(mounts.Refusal, MB_OK | MB_ICONERROR);
  if (!mounts.Shape) return std::make_unique<TZelkOneShape>();
  if (p.NMethod == fmScrewHoles) Cassette().CassetteShapes->AddShape(*mounts.Shape, true);
  return std::move(mounts.Shape);
}

TZelkOnePath NotchProfileOf(const TCassetteParameters& p, TZelkOneShape& Mounts) {
  if (!IsNotch(p) || Mounts.Curve().PathCount() != 1) return {};
  return Mounts.Curve().GetPath(0);
}

TZelkOnePath CreateFacadeMountsNotch() {
  const std::unique_ptr<TZelkOneShape> mounts = CreateFacadeMounts();
  return NotchProfileOf(Cassette().P, *mounts);
}

void AppendLeftNotches(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour) {
  if (Notch.SegmentCount() == 0) return;
  AppendNotchCopies(p, Notch, p.X2 - p.NSX, LeftHeights(p), {0, 1, 2, 3}, Contour);
}

void AppendRightNotches(const TCassetteParameters& p, const TZelkOnePath& Notch, TArray& Contour) {
  if (Notch.SegmentCount() == 0) return;
  // The left profile turned round to run down the right wall, its ends set
  // on that wall's outer edge whatever its depth.
  TZelkOnePath right = Notch;
  right.ReverseDirection();
  right.Flip(0, 0, 1);
  const double edge = p.PR - p.NSX;
  TZelkOneSegment& first = right.GetSegment(0);
  first.SetStartNode({edge, first.StartNode().Y});
  first.SetStartControlNode({edge, first.StartControlNode().Y});
  TZelkOneSegment& last = right.GetSegment(right.SegmentCount() - 1);
  last.SetEndNode({edge, last.EndNode().Y});
  last.SetEndControlNode({edge, last.EndControlNode().Y});
  AppendNotchCopies(p, right, p.X3 + p.NSX, RightHeights(p), {3, 2, 1, 0}, Contour);
}

TCassetteFeature CassetteTopMountCutouts(const TCassetteParameters& p) {
  if (p.ZT <= p.NTD) return {};
  auto shape = std::make_unique<TZelkOneShape>();
  AddTopFlangeCutouts(p, p.FlatHeight - p.ZT / 2, *shape);
  shape->ColorSet(-1, 0, kCassetteOutlineWidth);
  return {.Shape = std::move(shape)};
}

void AddTopMountCutouts() { AddCassetteFeature(CassetteTopMountCutouts(Cassette().P)); }

}  // namespace zelk
