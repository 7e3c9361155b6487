// The classic cassette tool's mounts: keyholes in the side return flanges
// of the wall cassettes, screw holes or stud notches in the side walls of
// the facade cassettes (cut out of the outline by the run), and the stud
// slots of the top flange.

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/host/HostApplication.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"
#include "plugin/panels/Cassette2FmBuild.h"

namespace zelk {

namespace {

constexpr const char* kMountsRefused = "Can not place mounts with this parameters.";

bool WallMountsFit(const TCassetteParameters& p) {
  const double f = p.WW / 2, h = p.WD / 2, o = (p.WH - p.WD) / 2;
  const double k = p.MethodIndex == cmGrid ? 0 : 1;
  if (!(f > h)) return false;
  if (std::max(p.WLY1 + p.WLY2, p.WRY1 + p.WRY2) > p.PH) return false;
  if (p.WX + p.WW / 2 + 2 * p.DCW > std::min(p.ZL, p.ZR)) return false;
  if (p.WMethod == 2 && k * std::max(p.ZL, p.ZR) > std::min(p.WLY1, p.WRY1) - p.WH) return false;
  if ((p.WD + p.WW) / 2 > p.WX) return false;
  // The round ends must reach beyond the widening: only then do the outer
  // tangents of the three circles exist (a slot no longer than its
  // widening has none).
  return o > f - h;
}

// One keyhole slot about the origin: the end circles A (above) and C
// (below) of radius h at ±o, the widening B of radius f in the middle, and
// the polygon through the points where their outer tangents touch them,
// welded into one outline.
HostShapeRef WallSlot(TCas2Pieces& made, double f, double h, double o) {
  const HostShapeRef a = made.Circle(0, o, h);
  const HostShapeRef b = made.Circle(0, 0, f);
  const HostShapeRef c = made.Circle(0, -o, h);
  // The outer tangents of B and A meet the axis J from the origin.
  const double J = f * o / (f - h);
  const double K = f * std::sqrt(J * J - f * f) / J, M = std::sqrt(f * f - K * K);
  const double N = h * std::sqrt((J - o) * (J - o) - h * h) / (J - o), Q = std::sqrt(h * h - N * N) + o;
  const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
  const HostSubPathRef path = HostCreateSubPath(curve, -K, M);
  for (const auto& [x, y] : {std::pair{-N, Q}, {N, Q}, {K, M}, {K, -M}, {N, -Q}, {-N, -Q}, {-K, -M}})
    HostAppendLineSegment(path, x, y);
  HostSetSubPathClosed(path, -1);
  const HostShapeRef polygon = made.Add(HostCreateCurveShape(HostActiveLayer(HostApp), curve));
  HostShapeRef slot = made.Add(HostShapeBoolean75(a, polygon, 0, 0));
  slot = made.Add(HostShapeBoolean75(slot, b, 0, 0));
  return made.Add(HostShapeBoolean75(slot, c, 0, 0));
}

}  // namespace

void Cas2CreateWallMounts(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  HostSetReferencePoint(doc, HostRefPoint::Center);
  Shape = nullptr;
  if (p.WMethod == 0) return;
  if (!WallMountsFit(p)) {
    Cas2Refuse(kMountsRefused);
    return;
  }
  const double f = p.WW / 2, h = p.WD / 2, o = (p.WH - p.WD) / 2;
  TCas2Pieces made;
  try {
    const HostShapeRef left = WallSlot(made, f, h, o);
    HostSetReferencePoint(doc, HostRefPoint::Center);
    // The slot's box is centred on circle B: the upper round end lies o
    // above the position.
    HostSetPosition(left, p.WX, p.Y2 - o + p.WLY1 + p.WLY2);
    const HostShapeRef right = made.Duplicate(left, 0, 0);
    HostSetPosition(right, p.FlatWidth - p.WX, p.Y2 - o + p.WRY1 + p.WRY2);
    if (p.WMethod == 2 && p.WLY2 * p.WRY2 > 0) {
      const HostShapeRef left2 = made.Duplicate(left, 0, -p.WLY2);
      const HostShapeRef right2 = made.Duplicate(right, 0, -p.WRY2);
      Shape = made.Join({left, right, left2, right2});
    } else {
      Shape = made.Join({left, right});
    }
    const cassette::TNode& first = ClassicCassette().Cas2FirstPass.Node.at(0);
    Cas2StyleBlankLine(Shape, first.ColorR, first.ColorG, first.ColorB);
  } catch (const std::exception&) {
    // Left out quietly; what was made of it goes, or it would be cut.
    made.DeleteAll();
    Shape = nullptr;
  }
}

void Cas2CreateFacadeMounts(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  const int32_t m = p.MethodIndex;
  if ((m != cmFacadeMounts && m != cmFacadeMounts2 && m != cmFacadeOverlap2 && m != cmFacadeOverlapDouble) ||
      p.NMethod == 0)
    return;
  const double u = p.NMethod == 1 ? p.NID / 2 + p.NIX : p.NSR / 2 + p.NSX;
  const double highest = std::max(p.NLY1 + p.NLY2, p.NRY1 + p.NRY2);
  // Method 8's walls stand on its bottom lip.
  const bool tooHigh = m == cmFacadeMounts ? highest + std::max(p.PL, p.PR) > p.PH : highest > p.PH;
  if (tooHigh || u + 2 * p.DCW > std::min(p.PL, p.PR)) {
    Cas2Refuse(kMountsRefused);
    return;
  }
  HostSetReferencePoint(HostActiveDocument(HostApp), HostRefPoint::Center);
  TCas2Pieces made;
  if (p.NMethod == 1) {
    // A pair of screw holes NIY apart, centred on each mount's point; the
    // right side's first.
    const HostShapeRef c1 = made.Circle(0, -p.NIY / 2, p.NID / 2);
    const HostShapeRef c2 = made.Duplicate(c1, 0, p.NIY);
    const HostShapeRef pair = made.Join({c1, c2});
    const HostShapeRef p2 = made.Duplicate(pair, 0, 0);
    const HostShapeRef p3 = made.Duplicate(pair, 0, 0);
    const HostShapeRef p4 = made.Duplicate(pair, 0, 0);
    HostSetPosition(pair, p.X5 - p.NIX, p.Y2 + p.NRY1);
    HostSetPosition(p2, p.X5 - p.NIX, p.Y2 + p.NRY1 + p.NRY2);
    HostSetPosition(p3, p.NIX, p.Y2 + p.NLY1);
    HostSetPosition(p4, p.NIX, p.Y2 + p.NLY1 + p.NLY2);
    Shape = made.Join({pair, p2, p3, p4});
    return;
  }
  // A hook notch: a slot NSR wide from NSR/2 above its point down to 5.5
  // NSR below, with an arm from 1.5 NSR below running the deeper wall's
  // depth towards the blank's edge, every corner rounded; the point is
  // the centre of the upper round end.
  const double r = p.NSR, e = std::max(p.PL, p.PR);
  const auto notch = [&](double arm) {
    const HostShapeRef slot = made.Rectangle(-r / 2, r / 2, r / 2, -5.5 * r);
    const HostShapeRef hook = made.Rectangle(0, -1.5 * r, arm, -5.5 * r);
    const HostShapeRef s = made.Add(HostShapeBoolean75(slot, hook, 0, 0));
    Cas2RoundCorners(s, r / 2);
    return s;
  };
  const HostShapeRef s1 = notch(e), s2 = notch(-e);
  const double right = p.X3 + p.NSX + r / 2, left = p.X2 - p.NSX - r / 2;
  const HostShapeRef d1 = made.Duplicate(s1, right, p.Y2 + p.NRY1);
  const HostShapeRef d2 = made.Duplicate(s1, right, p.Y2 + p.NRY1 + p.NRY2);
  const HostShapeRef d3 = made.Duplicate(s2, left, p.Y2 + p.NLY1);
  const HostShapeRef d4 = made.Duplicate(s2, left, p.Y2 + p.NLY1 + p.NLY2);
  HostDeleteShape(s1);
  HostDeleteShape(s2);
  Shape = made.Join({d1, d2, d3, d4});
}

void Cas2CreateStudSlots(HostShapeRef& Shape) {
  const TCassetteParameters& p = Cas2Params();
  Shape = nullptr;
  if (!(p.ZT > p.NTD)) return;
  const double yc = p.Y5 - p.ZT / 2, r = p.NTD / 2;
  TCas2Pieces made;
  const auto slot = [&](double x1, double x2) {
    const HostShapeRef s = made.Rectangle(x1, yc + r, x2, yc - r);
    HostConvertToCurves(s);
    Cas2RoundCorners(s, r);
    return s;
  };
  const HostShapeRef a = p.NTM ? slot(p.X3 - p.NTRX - p.NTW, p.X3 - p.NTRX) : made.Circle(p.X3 - p.NTRX - r, yc, r);
  const HostShapeRef b = slot(p.X2 + p.NTLX, p.X2 + p.NTLX + p.NTW);
  Shape = made.Join({a, b});
}

}  // namespace zelk
