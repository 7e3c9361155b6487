// Wall mounts (keyholes in the outer side flanges), the top flange's
// cut-outs that hang facade cassettes, and locks (a bulb-shaped tab on one
// flange edge and its socket on the neighbouring one).

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/core/Translate.h"
#include "plugin/panels/Cassette2018FormBuilders.h"

namespace zelk {
namespace {

using cassette::TArray;

constexpr double kPi = std::numbers::pi;

// The lock profile for a scale of 1: seven cubics (start, then control,
// control, end of each) along the local X axis from -0.5304 to 0.5304,
// bulging towards +Y to 1.2804.
// clang-format off
constexpr std::array<TNodeSimple, 22> kLockProfile = {{{-0.5304, 0},
                                                       {-0.4664, 0},
                                                       {-0.4024, 0.0244},
                                                       {-0.3536, 0.0732},
                                                       {-0.256, 0.1709},
                                                       {-0.256, 0.3291},
                                                       {-0.3536, 0.4268},
                                                       {-0.5488, 0.6221},
                                                       {-0.5488, 0.9388},
                                                       {-0.3536, 1.134},
                                                       {-0.1584, 1.3292},
                                                       {0.1584, 1.3292},
                                                       {0.3536, 1.134},
                                                       {0.5488, 0.9388},
                                                       {0.5488, 0.6221},
                                                       {0.3536, 0.4268},
                                                       {0.256, 0.3291},
                                                       {0.256, 0.1709},
                                                       {0.3536, 0.0732},
                                                       {0.4024, 0.0244},
                                                       {0.4664, 0},
                                                       {0.5304, 0}}};
// clang-format on

void AppendBlackLine(TArray& contour, double X, double Y) { AppendContourNode(contour, 0, 0, 0, X, Y, 0, 0, 0); }

}  // namespace

TZelkOnePath KeyholePath(double WD, double WW, double WH) {
  const double r = WD / 2, w = WW / 2;
  const double a = w - r, b = WH / 2 - r;
  const double s = std::sqrt(b * b - a * a);
  // The outer tangents of the small and the large circles touch them at
  // (-+s/b, a/b) times the radius from their centres.
  const double u = s / b, v = a / b;
  const double small = kPi / 2 - std::atan2(a, s), large = std::atan2(a, s);
  TZelkOnePath path;
  double x = 0, y = r;
  auto arc = [&](double toX, double toY, double sweep) {
    TZelkOneSegment segment;
    segment.MakeARC(x, y, toX, toY, sweep);
    path.AddSegment(segment);
    x = toX;
    y = toY;
  };
  auto line = [&](double toX, double toY) {
    TZelkOneSegment segment;
    segment.MakeLine(x, y, toX, toY);
    path.AddSegment(segment);
    x = toX;
    y = toY;
  };
  arc(-r * u, r * v, small);
  line(-w * u, -b + w * v);
  arc(-w, -b, large);
  arc(-w * u, -b - w * v, large);
  line(-r * u, -2 * b - r * v);
  arc(0, -2 * b - r, small);
  arc(r * u, -2 * b - r * v, small);
  line(w * u, -b - w * v);
  arc(w, -b, large);
  arc(w * u, -b + w * v, large);
  line(r * u, r * v);
  arc(0, r, small);
  path.ApproximatePath(4);
  return path;
}

TCassetteFeature CassetteWallMounts(const TCassetteParameters& p) {
  if (p.WMethod == 0) return {};
  const double r = p.WD / 2, w = p.WW / 2;
  const double a = w - r, b = p.WH / 2 - r;
  // The grid has no cut-outs at its corners, so its side flanges run the
  // whole height; "Hole on edge V2" loses its first pass besides.
  const double k1 = p.MethodIndex == cmGrid ? 0 : 1;
  const double k2 = p.MethodIndex == cmHoleOnEdgeV2 ? 1 : 0;
  const double outer = std::max(p.ZL, p.ZR), walls = std::max(p.PL, p.PR);
  // A keyhole with WD = WW = WH (b = 0) is a round hole with no slot to
  // draw, and is refused with the rest.
  const bool unfit = p.WD > p.WW || b < a || b == 0 ||
                     std::max(p.WLY1 + p.WLY2, p.WRY1 + p.WRY2) + p.WD > p.PH - k1 * outer - k2 * walls ||
                     p.WX + p.WW / 2 + 2 * p.DCW > std::min(p.ZL, p.ZR) ||
                     (p.WMethod == 2 && k1 * outer + k2 * walls > std::min(p.WLY1, p.WRY1) - p.WH) ||
                     (p.WD + p.WW) / 2 > p.WX;
  if (unfit) return {.Refusal = TranslateText("Can not place mounts with this parameters.")};

  const TZelkOnePath keyhole = KeyholePath(p.WD, p.WW, p.WH);
  auto shape = std::make_unique<TZelkOneShape>();
  auto place = [&](double dx, double dy) {
    TZelkOnePath copy = keyhole;
    copy.Move(dx, dy);
    shape->AddPath(copy);
  };
  place(p.WX, p.Y2 + p.WLY1 + p.WLY2);
  place(p.FlatWidth - p.WX, p.Y2 + p.WRY1 + p.WRY2);
  if (p.WMethod == 2 && p.WLY2 * p.WRY2 > 0) {
    place(p.WX, p.Y2 + p.WLY1);
    place(p.FlatWidth - p.WX, p.Y2 + p.WRY1);
  }
  shape->ColorSet(-1, 0, kCassetteOutlineWidth);
  return {.Shape = std::move(shape)};
}

void AddWallMounts() { AddCassetteFeature(CassetteWallMounts(Cassette().P)); }

void AddTopFlangeCutouts(const TCassetteParameters& p, double yc, TZelkOneShape& Shape) {
  const double bottom = yc - p.NTD / 2, top = yc + p.NTD / 2;
  TZelkOnePath right, left;
  if (p.NTM) {
    right.CreatePathRectangle(p.X3 - p.NTRX - p.NTW, top, p.X3 - p.NTRX, bottom);
  } else {
    right.CreatePathCircle(p.X3 - p.NTRX - p.NTD / 2, yc, p.NTD / 2);
  }
  left.CreatePathRectangle(p.X2 + p.NTLX, top, p.X2 + p.NTLX + p.NTW, bottom);
  Shape.AddPath(right);
  Shape.AddPath(left);
}

TZelkOnePath CassetteLockPath(TCassetteParameters& p, int32_t Pass, std::string& Refusal) {
  Refusal.clear();
  const auto refuse = [&] {
    Refusal = TranslateText("Can not create locks with this parameters.");
    return TZelkOnePath();
  };
  // A face narrower or lower than two opposite walls takes no lock at all,
  // whichever switch is on.
  if (p.PL + p.PR > p.PW || p.PB + p.PT > p.PH) return refuse();
  const bool equalWalls = p.PL == p.PR && p.PR == p.PT && p.PT == p.PB;
  if (Pass == 2 && p.D2Locks) {
    const double T = p.HalfAngleTan;
    p.D2Locks = equalWalls && p.ZL > 0 && p.ZL == p.ZR && p.ZR == p.ZT && p.ZT == p.ZB && 2 * T * p.ZL < p.PH &&
                2 * T * p.ZR < p.PH && 2 * T * p.ZT < p.PW && 2 * T * p.ZB < p.PW;
    if (!p.D2Locks) return refuse();
  }
  if (Pass == 1 && p.D1Locks) {
    p.D1Locks = equalWalls;
    if (!p.D1Locks) return refuse();
  }
  if (!((Pass == 1 && p.D1Locks) || (Pass == 2 && p.D2Locks))) return {};
  TZelkOneCurve curve;
  curve.AddPathFromNodesArray(std::vector<TNodeSimple>(kLockProfile.begin(), kLockProfile.end()),
                              (Pass == 1 ? p.PL : p.ZL) / 3);
  return curve.GetPath(0);
}

TZelkOnePath CreateLockPath(int32_t Pass) {
  std::string refusal;
  TZelkOnePath path = CassetteLockPath(Cassette().P, Pass, refusal);
  AddCassetteFeature({.Refusal = refusal});
  return path;
}

void PlaceLockOnEdge(TArray& Contour, const TZelkOnePath& LockPath, double Gap, bool Mate, double StartX, double StartY,
                     double EndX, double EndY, double Fraction) {
  if (LockPath.SegmentCount() == 0) return;
  // The socket sits at the mirrored fraction, turned by the reversed edge,
  // so that it bulges to the right where the tab bulges to the left.
  const double t = Mate ? 1 - Fraction : Fraction;
  const double px = StartX + t * (EndX - StartX), py = StartY + t * (EndY - StartY);
  TZelkOnePath lock = LockPath;
  lock.Move(px, py);
  lock.Rotate(px, py, Mate ? std::atan2(StartY - EndY, StartX - EndX) : std::atan2(EndY - StartY, EndX - StartX));
  // Both run from the edge's start side to its end side.
  if (Mate) lock.ReverseDirection();

  if (Mate && Gap != 0) {
    // The socket widened by the gap all round, cut as the polyline of its
    // offset; its ends stay on the edge.
    lock.ApproximatePath(4);
    const std::unique_ptr<TZelkOnePath> wide = lock.GetParallelPath(Gap, false);
    const TNodeSimple first = wide->GetSegment(0).StartNode();
    AppendBlackLine(Contour, first.X, first.Y);
    for (int32_t i = 0; i < wide->SegmentCount(); ++i) {
      const TZelkOneSegment& segment = wide->GetSegment(i);
      for (int32_t j = 0; j + 1 < segment.ApproxNodeCount(); ++j) {
        const TNodeSimple from = segment.GetApproxNode(j), to = segment.GetApproxNode(j + 1);
        AppendBlackLine(Contour, from.X, from.Y);
        AppendBlackLine(Contour, to.X, to.Y);
      }
    }
    const TNodeSimple last = wide->GetSegment(wide->SegmentCount() - 1).EndNode();
    AppendBlackLine(Contour, last.X, last.Y);
    return;
  }
  AppendPathNodes(Contour, lock);
}

void AppendPathNodes(TArray& list, const TZelkOnePath& Path) {
  for (int32_t i = 0; i < Path.SegmentCount(); ++i) {
    const TZelkOneSegment& segment = Path.GetSegment(i);
    const TNodeSimple& from = segment.StartNode();
    const TNodeSimple& to = segment.EndNode();
    if (segment.Type_() == 0) {
      AppendBlackLine(list, from.X, from.Y);
      AppendBlackLine(list, to.X, to.Y);
    } else {
      const TNodeSimple& c1 = segment.StartControlNode();
      const TNodeSimple& c2 = segment.EndControlNode();
      AppendContourNode(list, 0, 0, 0, from.X, from.Y, 1, c1.X, c1.Y);
      AppendContourNode(list, 0, 0, 0, to.X, to.Y, 1, c2.X, c2.Y);
    }
  }
}

void PlaceLockOnEdge(const TZelkOnePath& LockPath, bool Mate, double StartX, double StartY, double EndX, double EndY,
                     double Fraction) {
  TCassetteUnit& u = Cassette();
  PlaceLockOnEdge(u.ContourNodes, LockPath, u.P.DLocksGap, Mate, StartX, StartY, EndX, EndY, Fraction);
}

}  // namespace zelk
