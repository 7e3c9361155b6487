#include "platform/standin/StandinCmxFountain.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace zelk {

using standin::Affine;
using standin::Box;
using standin::Pt;

namespace {

// The offset along the fountain that a point of its way stands for, by
// its spread (pad: held at the ends).
double Spread(const StandinFountainValue& f, double t) {
  if (!std::isfinite(t)) return 0;
  switch (f.Spread) {
    case StandinFountainValue::Repeat: return t - std::floor(t);
    case StandinFountainValue::Reflect: {
      const double m = std::fmod(std::abs(t), 2.0);
      return m > 1 ? 2 - m : m;
    }
    default: return std::clamp(t, 0.0, 1.0);
  }
}

StandinColorValue Blend(const StandinColorValue& a, const StandinColorValue& b, double k) {
  const auto mix = [k](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * k)); };
  if (a.Kind == StandinColorValue::Model::CMYK && b.Kind == StandinColorValue::Model::CMYK)
    return StandinColorValue::Cmyk(mix(a.C, b.C), mix(a.M, b.M), mix(a.Y, b.Y), mix(a.K, b.K));
  int ar, ag, ab, br, bg, bb;
  a.ToRGB(ar, ag, ab);
  b.ToRGB(br, bg, bb);
  return StandinColorValue::Rgb(mix(ar, br), mix(ag, bg), mix(ab, bb));
}

Pt Corner(const Box& b, int i) { return {i & 1 ? b.Right : b.Left, i & 2 ? b.Top : b.Bottom}; }

// Adds a stop at a whole percentage (one stop per percentage: a later one
// at the same place replaces it, so that the last colour of a hard step
// wins as it does beyond it).
void AddStop(CmxFountain& c, double percent, const StandinColorValue& color) {
  const int at = static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0)));
  if (!c.Stops.empty() && c.Stops.back().Offset >= at) {
    c.Stops.back().Color = color;
    return;
  }
  c.Stops.push_back({color, at});
}

// The places along [from, to] of the fountain's way where its colour
// bends: the stops, repeated or mirrored as its spread says, and both ends.
std::vector<double> Bends(const StandinFountainValue& f, double from, double to) {
  std::set<double> out{from, to};
  if (!(to > from) || !std::isfinite(from) || !std::isfinite(to)) return {out.begin(), out.end()};
  const double first = std::floor(from), last = std::ceil(to);
  if (f.Spread == StandinFountainValue::Pad || last - first > 100) {
    for (const StandinGradientStop& s : f.Stops)
      if (s.Offset > from && s.Offset < to) out.insert(s.Offset);
  } else {
    for (double k = first; k <= last; ++k)
      for (const StandinGradientStop& s : f.Stops) {
        const bool mirrored = f.Spread == StandinFountainValue::Reflect && std::fmod(std::abs(k), 2.0) == 1;
        const double at = k + (mirrored ? 1 - s.Offset : s.Offset);
        if (at > from && at < to) out.insert(at);
      }
  }
  return {out.begin(), out.end()};
}

}  // namespace

StandinColorValue FountainColorAt(const StandinFountainValue& f, double offset, double* opacity) {
  const double t = Spread(f, offset);
  const auto& s = f.Stops;
  if (s.empty()) return {};
  size_t i = 0;
  while (i < s.size() && s[i].Offset <= t) ++i;
  if (i == 0 || i == s.size()) {
    const StandinGradientStop& end = i == 0 ? s.front() : s.back();
    if (opacity) *opacity = end.Opacity;
    return end.Color;
  }
  const StandinGradientStop &a = s[i - 1], &b = s[i];
  const double k = b.Offset > a.Offset ? (t - a.Offset) / (b.Offset - a.Offset) : 1;
  if (opacity) *opacity = a.Opacity + (b.Opacity - a.Opacity) * k;
  return Blend(a.Color, b.Color, k);
}

CmxFountain ToCmxFountain(const StandinFountainValue& f, const Box& box) {
  CmxFountain c;
  const Affine g = f.ToPage();
  const double det = g.Det();
  if (box.Empty() || !(std::abs(det) > 0) || f.Stops.empty()) {
    c.Stops = {{f.Stops.empty() ? StandinColorValue{} : f.Stops.front().Color, 0},
               {f.Stops.empty() ? StandinColorValue{} : f.Stops.back().Color, 100}};
    return c;
  }
  // The page to the fountain's coordinates (linear part).
  const double ia = g.D / det, ib = -g.B / det, ic = -g.C / det, id = g.A / det;
  if (f.Type == StandinFountainValue::Linear) {
    c.Type = CmxFountain::Linear;
    // The way along the fountain at a page point: the fountain's own point
    // projected on its line, as a share of the line.
    const double dx = f.X2 - f.X1, dy = f.Y2 - f.Y1, len2 = dx * dx + dy * dy;
    const double gx = (ia * dx + ib * dy) / len2, gy = (ic * dx + id * dy) / len2;  // its growth on the page
    const auto way = [&](Pt p) {
      const double qx = p.X - g.E, qy = p.Y - g.F;
      const double fx = ia * qx + ic * qy, fy = ib * qx + id * qy;
      return ((fx - f.X1) * dx + (fy - f.Y1) * dy) / len2;
    };
    c.AngleDeg = std::atan2(gy, gx) * 180 / std::numbers::pi;
    double lo = way(Corner(box, 0)), hi = lo;
    for (int i = 1; i < 4; ++i) {
      lo = std::min(lo, way(Corner(box, i)));
      hi = std::max(hi, way(Corner(box, i)));
    }
    for (double t : Bends(f, lo, hi)) AddStop(c, hi > lo ? (t - lo) / (hi - lo) * 100 : 0, FountainColorAt(f, t));
  } else {
    c.Type = CmxFountain::Radial;
    const Pt centre = g.Apply({f.CX, f.CY});
    const double w = box.Right - box.Left, h = box.Top - box.Bottom;
    c.CenterX = w > 0 ? static_cast<int>(std::lround((centre.X - (box.Left + w / 2)) / w * 100)) : 0;
    c.CenterY = h > 0 ? static_cast<int>(std::lround((centre.Y - (box.Bottom + h / 2)) / h * 100)) : 0;
    const Pt at{box.Left + w * (0.5 + c.CenterX / 100.0), box.Bottom + h * (0.5 + c.CenterY / 100.0)};
    double reach = 0;
    for (int i = 0; i < 4; ++i) {
      const Pt k = Corner(box, i);
      reach = std::max(reach, std::hypot(k.X - at.X, k.Y - at.Y));
    }
    // The radius on the page (the mean scale of a stretched fountain). A
    // padded fountain that ends short of the far corner says so by its
    // edge pad.
    const double radius = f.R * std::sqrt(std::abs(det));
    if (f.Spread == StandinFountainValue::Pad && radius > 0 && radius < reach) {
      c.EdgePad = std::clamp(static_cast<int>(std::lround((1 - radius / reach) * 50)), 0, 49);
      reach *= 1 - 2 * c.EdgePad / 100.0;
    }
    const double end = radius > 0 ? reach / radius : 0;  // the way at the far corner
    const std::vector<double> bends = Bends(f, 0, end);
    for (auto it = bends.rbegin(); it != bends.rend(); ++it)
      AddStop(c, end > 0 ? (1 - *it / end) * 100 : 100, FountainColorAt(f, *it));
  }
  if (c.Stops.size() == 1) c.Stops.push_back({c.Stops.front().Color, 100});
  if (c.Stops.front().Offset != 0) c.Stops.insert(c.Stops.begin(), {c.Stops.front().Color, 0});
  if (c.Stops.back().Offset != 100) c.Stops.push_back({c.Stops.back().Color, 100});
  return c;
}

bool FromCmxFountain(const CmxFountain& c, const Box& box, StandinFountainValue& f) {
  if (c.Stops.size() < 2 || box.Empty()) return false;
  const double w = box.Right - box.Left, h = box.Top - box.Bottom;
  if (!(w > 0) || !(h > 0)) return false;
  f = {};
  f.BoxUnits = false;
  f.Spread = StandinFountainValue::Pad;
  const double pad = std::clamp(c.EdgePad, 0, 49) / 100.0;
  const bool linear = c.Type == CmxFountain::Linear || c.Type == CmxFountain::Conical;
  if (linear) {
    const double a = c.AngleDeg * std::numbers::pi / 180, ux = std::cos(a), uy = std::sin(a);
    double lo = 0, hi = 0;
    for (int i = 0; i < 4; ++i) {
      const Pt k = Corner(box, i);
      const double p = k.X * ux + k.Y * uy;
      lo = i == 0 ? p : std::min(lo, p);
      hi = i == 0 ? p : std::max(hi, p);
    }
    const double from = lo + (hi - lo) * pad, to = hi - (hi - lo) * pad;
    f.Type = StandinFountainValue::Linear;
    f.X1 = from * ux;
    f.Y1 = from * uy;
    f.X2 = to * ux;
    f.Y2 = to * uy;
    if (f.X1 == f.X2 && f.Y1 == f.Y2) f.X2 += ux * 1e-9 + (ux == 0 ? 1e-9 : 0);
  } else {
    const Pt at{box.Left + w * (0.5 + c.CenterX / 100.0), box.Bottom + h * (0.5 + c.CenterY / 100.0)};
    double reach = 0;
    for (int i = 0; i < 4; ++i) {
      const Pt k = Corner(box, i);
      reach = std::max(reach, std::hypot(k.X - at.X, k.Y - at.Y));
    }
    f.Type = StandinFountainValue::Radial;
    f.CX = f.FX = at.X;
    f.CY = f.FY = at.Y;
    f.R = std::max(reach * (1 - 2 * pad), 1e-9);
  }
  for (const CmxFountain::Stop& s : c.Stops) {
    const double k = std::clamp(s.Offset, 0, 100) / 100.0;
    f.Stops.push_back({linear ? k : 1 - k, s.Color, 1});
  }
  if (!linear) std::reverse(f.Stops.begin(), f.Stops.end());
  for (size_t i = 1; i < f.Stops.size(); ++i) f.Stops[i].Offset = std::max(f.Stops[i].Offset, f.Stops[i - 1].Offset);
  return true;
}

}  // namespace zelk
