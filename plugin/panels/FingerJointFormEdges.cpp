// The edges of a finger-jointed panel, their joining at the corners, and
// the slots that hold the dividers.

#include <cmath>

#include "plugin/core/GeometryRoutines.h"
#include "plugin/panels/FingerJointFormPanels.h"

namespace zelk {

TFingerCutOptions MakeFingerCutOptions(const TFingerJointBoxParams& p) {
  TFingerCutOptions o;
  o.Thickness = p.Thickness;
  o.ToolRadius = p.ToolDiameter / 2;
  o.ToolCompensation = p.Compensate && o.ToolRadius > 0;
  o.Relief = p.Direction;
  o.KerfHalfWidth = p.KerfHalfWidth;
  o.Kerf = p.Kerf && o.KerfHalfWidth > 0 && !o.ToolCompensation;
  o.OvercutSize = p.OvercutSize;
  o.Overcut = p.Overcut && o.OvercutSize > 0 && !o.ToolCompensation;
  o.LockSize = p.LockSize;
  o.Lock = p.Lock && o.LockSize > 0;
  return o;
}

namespace {

// Appends a point once or several times.
void Put(TNodeSimpleArr& nodes, double x, double y, int times = 1) {
  for (int i = 0; i < times; ++i) nodes.push_back({x, y});
}

// The overcut of an inner corner K: three quarters of a circle of radius ov
// round K, entering on the incoming side ov before K and leaving on the
// outgoing side ov after it, swinging through the material behind the
// corner so that a round cutter clears the corner point. din and dout are
// the unit directions of travel into and out of the corner.
void PutOvercut(TNodeSimpleArr& nodes, TNodeSimple K, TNodeSimple din, TNodeSimple dout, double ov) {
  // The quarter circle's Bezier handle factor.
  constexpr double kHandle = 0.55;
  const TNodeSimple P[4] = {{K.X - ov * din.X, K.Y - ov * din.Y},
                            {K.X - ov * dout.X, K.Y - ov * dout.Y},
                            {K.X + ov * din.X, K.Y + ov * din.Y},
                            {K.X + ov * dout.X, K.Y + ov * dout.Y}};
  Put(nodes, P[0].X, P[0].Y, 2);
  for (int i = 0; i < 3; ++i) {
    const TNodeSimple a = P[i], b = P[i + 1];
    Put(nodes, a.X + kHandle * (b.X - K.X), a.Y + kHandle * (b.Y - K.Y));
    Put(nodes, b.X + kHandle * (a.X - K.X), b.Y + kHandle * (a.Y - K.Y));
    Put(nodes, b.X, b.Y, i == 2 ? 2 : 1);
  }
}

// The sine or cosine of a quarter turn is exactly 0 or 1, so that the edges
// of a panel stay on their lines.
double Exact(double v) {
  if (std::abs(v) < 1e-12) return 0;
  if (std::abs(std::abs(v) - 1) < 1e-12) return v > 0 ? 1 : -1;
  return v;
}

}  // namespace

void TFingerPanelBuilder::BuildFingerJointEdge(int32_t FingerCount, bool TabsOut, bool Straight, double Pitch,
                                               double Angle, double X0, double Y0) {
  TNodeSimpleArr& n = PanelNodes;
  n.clear();
  const double t = o_.Thickness, c = o_.Offset(), r = o_.ToolRadius, ov = o_.OvercutSize, lk = o_.LockSize;
  const bool side = o_.Relief == 1;
  const double length = FingerCount * Pitch;

  // The lock bumps swell a tab over the middle third of its sides.
  const auto firstLock = [&](double fs) {
    if (!o_.Lock) return;
    Put(n, -c - t / 3, fs - c, 3);
    Put(n, -c - 3 * t / 8, fs - c - lk);
    Put(n, -c - t / 2, fs - c - lk);
    Put(n, -c - 5 * t / 8, fs - c - lk);
    Put(n, -c - 2 * t / 3, fs - c, 3);
  };
  const auto secondLock = [&](double fe) {
    if (!o_.Lock) return;
    Put(n, -c - 2 * t / 3, fe + c, 3);
    Put(n, -c - 5 * t / 8, fe + c + lk);
    Put(n, -c - t / 2, fe + c + lk);
    Put(n, -c - 3 * t / 8, fe + c + lk);
    Put(n, -c - t / 3, fe + c, 3);
  };

  Put(n, -c, 0, 2);
  if (!Straight) {
    for (int32_t k = 0; k < FingerCount; ++k) {
      // The finger is half a period wide, centred in its period.
      const double fs = k * Pitch + Pitch / 4, fe = k * Pitch + 3 * Pitch / 4;
      if (TabsOut && o_.ToolCompensation) {
        // The cutter's centre runs out by r towards each inner corner and
        // back: across the edge ("Down") or along it ("Side").
        Put(n, -r, fs - r, 3);
        if (side) Put(n, -r, fs, 3);
        else Put(n, 0, fs - r, 3);
        Put(n, -r, fs - r, 3);
        firstLock(fs);
        Put(n, -r - t, fs - r, 3);
        Put(n, -r - t, fe + r, 3);
        secondLock(fe);
        Put(n, -r, fe + r, 3);
        if (side) Put(n, -r, fe, 3);
        else Put(n, 0, fe + r, 3);
        Put(n, -r, fe + r, 3);
      } else if (TabsOut) {
        if (o_.Overcut) PutOvercut(n, {-c, fs - c}, {0, 1}, {-1, 0}, ov);
        else Put(n, -c, fs - c, 3);
        firstLock(fs);
        Put(n, -t - c, fs - c, 3);
        Put(n, -t - c, fe + c, 3);
        secondLock(fe);
        if (o_.Overcut) PutOvercut(n, {-c, fe + c}, {1, 0}, {0, 1}, ov);
        else Put(n, -c, fe + c, 3);
      } else if (o_.ToolCompensation) {
        // Notches carry no locks.
        Put(n, -r, fs + r, 3);
        Put(n, t - r, fs + r, 3);
        if (side) Put(n, t - r, fs, 3);
        else Put(n, t, fs + r, 3);
        Put(n, t - r, fs + r, 3);
        Put(n, t - r, fe - r, 3);
        if (side) Put(n, t - r, fe, 3);
        else Put(n, t, fe - r, 3);
        Put(n, t - r, fe - r, 3);
        Put(n, -r, fe - r, 3);
      } else {
        Put(n, -c, fs + c, 3);
        if (o_.Overcut) PutOvercut(n, {t - c, fs + c}, {1, 0}, {0, 1}, ov);
        else Put(n, t - c, fs + c, 3);
        if (o_.Overcut) PutOvercut(n, {t - c, fe - c}, {0, 1}, {-1, 0}, ov);
        else Put(n, t - c, fe - c, 3);
        Put(n, -c, fe - c, 3);
      }
    }
  }
  Put(n, -c, length, 2);

  // Into place: a counter-clockwise turn by Angle about the local origin,
  // then the shift to (X0, Y0).
  const double cs = Exact(std::cos(Angle)), sn = Exact(std::sin(Angle));
  const auto place = [&](TNodeSimple p) { return TNodeSimple{X0 + p.X * cs - p.Y * sn, Y0 + p.X * sn + p.Y * cs}; };
  for (TNodeSimple& p : n) p = place(p);

  const size_t slot = static_cast<size_t>(RingIndex);
  EdgeRing[slot] = n;
  baseLines_[slot] = {place({-c, 0}), place({-c, 1})};
  RingIndex = (RingIndex + 1) % 4;
}

void TFingerPanelBuilder::JoinPanelEdges() {
  for (size_t i = 0; i < 4; ++i) {
    const size_t j = (i + 1) % 4;
    TNodeSimpleArr& E = EdgeRing[i];
    TNodeSimpleArr& F = EdgeRing[j];
    if (E.size() < 3 || F.size() < 3) continue;
    const size_t m = E.size();
    // The last segment of one edge and the first of the next meet in the
    // panel's corner (of the offset outline with compensation or kerf).
    double x = 0, y = 0;
    if (!LineIntersection(E[m - 1].X, E[m - 1].Y, E[m - 3].X, E[m - 3].Y, F[0].X, F[0].Y, F[2].X, F[2].Y, x, y)) {
      // End segments too short to give a direction (a quarter period
      // hardly longer than the cutter's radius): the corner of the two
      // edges' offset lines, on which those segments lie.
      const BaseLine& a = baseLines_[i];
      const BaseLine& b = baseLines_[j];
      if (!LineIntersection(a.A.X, a.A.Y, a.B.X, a.B.Y, b.A.X, b.A.Y, b.B.X, b.B.Y, x, y)) {
        x = E[m - 1].X;  // parallel edges make no panel; the edge's end stays
        y = E[m - 1].Y;
      }
    }
    E[m - 1] = E[m - 2] = F[0] = F[1] = {x, y};
  }
  // Each edge's last node is the next edge's first.
  PanelNodes.clear();
  for (size_t i = 0; i < 4; ++i) {
    const TNodeSimpleArr& E = EdgeRing[i];
    const size_t take = i < 3 && !E.empty() ? E.size() - 1 : E.size();
    PanelNodes.insert(PanelNodes.end(), E.begin(), E.begin() + static_cast<std::ptrdiff_t>(take));
  }
}

void TFingerPanelBuilder::BuildFingerSlot(double SlotWidth, double SlotHeight, double SlotX, double SlotY) {
  TNodeSimpleArr& n = PanelNodes;
  n.clear();
  const double w = SlotWidth, h = SlotHeight, c = o_.Offset();
  const bool side = o_.Relief == 1;
  struct Corner {
    TNodeSimple K, din, dout, relief;
  };
  // Round from the middle of the bottom: the lower-left corner, up the
  // left side, along the top, down the right side. The relief takes the
  // cutter's centre by r towards the true corner: sideways or up and down.
  const Corner corners[4] = {
      {{c, c}, {-1, 0}, {0, 1}, side ? TNodeSimple{0, c} : TNodeSimple{c, 0}},
      {{c, h - c}, {0, 1}, {1, 0}, side ? TNodeSimple{0, h - c} : TNodeSimple{c, h}},
      {{w - c, h - c}, {1, 0}, {0, -1}, side ? TNodeSimple{w, h - c} : TNodeSimple{w - c, h}},
      {{w - c, c}, {0, -1}, {-1, 0}, side ? TNodeSimple{w, c} : TNodeSimple{w - c, 0}},
  };
  Put(n, w / 2, c, 2);
  for (const Corner& k : corners) {
    if (o_.ToolCompensation) {
      Put(n, k.K.X, k.K.Y, 3);
      Put(n, k.relief.X, k.relief.Y, 3);
      Put(n, k.K.X, k.K.Y, 3);
    } else if (o_.Overcut) {
      PutOvercut(n, k.K, k.din, k.dout, o_.OvercutSize);
    } else {
      Put(n, k.K.X, k.K.Y, 3);
    }
  }
  Put(n, w / 2, c, 2);
  for (TNodeSimple& p : n) {
    p.X += SlotX;
    p.Y += SlotY;
  }
}

}  // namespace zelk
