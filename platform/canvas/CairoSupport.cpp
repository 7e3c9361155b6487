/*
 * Connects bitmaps and vector paths to cairo. CairoTarget wraps a bitmap's pixels in a drawing
 * context for as long as the object lives, and AppendDevicePath feeds it device paths. A path with
 * moderate coordinates goes over element by element; one that reaches far out is first turned into
 * polylines by FlattenPath and then cut to the guard box by ClipPolygon or ClipSegment. Callers
 * map their points to pixels beforehand, since the context's matrix stays the identity.
 */
#include "platform/canvas/CairoSupport.h"

#include <algorithm>
#include <cmath>

namespace zelk::canvas_detail {

namespace {

// Coordinates up to this size go to the drawing library as they are.
constexpr double SafeCoordinate = 1 << 20;

// Touching edges count as overlap, so a flat box of zero width or height, such as that of a
// straight horizontal curve, is still found.
bool Overlaps(const FloatRect& g, double x0, double y0, double x1, double y1) {
  return x1 >= g.X && x0 <= g.Right() && y1 >= g.Y && y0 <= g.Bottom();
}

// Appends the curve as line ends to out, without p0, which the caller must have put there already.
// Halves the curve until a piece is flat enough for one line.
void FlattenCubic(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3, double tol, const FloatRect& guard,
                  int depth, std::vector<FloatPoint>& out) {
  const double x0 = std::min({p0.X, p1.X, p2.X, p3.X});
  const double x1 = std::max({p0.X, p1.X, p2.X, p3.X});
  const double y0 = std::min({p0.Y, p1.Y, p2.Y, p3.Y});
  const double y1 = std::max({p0.Y, p1.Y, p2.Y, p3.Y});
  // A Bezier curve stays within the box of its four points, so a piece whose box misses the guard
  // can't show and becomes one line. The depth limit ends the halving when the tolerance is never
  // met.
  bool flat = depth >= 30 || !Overlaps(guard, x0, y0, x1, y1);
  if (!flat) {
    const double dx = p3.X - p0.X;
    const double dy = p3.Y - p0.Y;
    const double len = std::hypot(dx, dy);
    // Distance of a control point from the line through p0 and p3. With p0 = (0, 0), p3 = (10, 0)
    // and p = (5, 3) it is |5 * 0 - 3 * 10| / 10 = 3. When the ends coincide there is no such
    // line, and the distance to p0 keeps a loop from passing as flat.
    auto dist = [&](FloatPoint p) {
      if (len < 1e-12) return std::hypot(p.X - p0.X, p.Y - p0.Y);
      return std::abs((p.X - p0.X) * dy - (p.Y - p0.Y) * dx) / len;
    };
    flat = std::max(dist(p1), dist(p2)) <= tol;
  }
  if (flat) {
    out.push_back(p3);
    return;
  }
  // De Casteljau's halving: m is the curve's point at its middle parameter, p0 a d m are the
  // control points of the first half and m e c p3 those of the second.
  auto mid = [](FloatPoint a, FloatPoint b) { return FloatPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; };
  const FloatPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const FloatPoint d = mid(a, b), e = mid(b, c);
  const FloatPoint m = mid(d, e);
  // The first half must go first, as the points are appended in drawing order; its last point m is
  // where the second half starts.
  FlattenCubic(p0, a, d, m, tol, guard, depth + 1, out);
  FlattenCubic(m, e, c, p3, tol, guard, depth + 1, out);
}

// Cuts a closed polygon to the guard box (one edge of the box at a time).
std::vector<FloatPoint> ClipPolygon(std::vector<FloatPoint> pts, const FloatRect& g) {
  // Each pass keeps what lies on the inner side of one box edge and hands the result to the next
  // pass. Parts outside collapse onto the box edges, so the polygon stays closed.
  for (int side = 0; side < 4 && !pts.empty(); ++side) {
    auto inside = [&](FloatPoint p) {
      switch (side) {
        case 0: return p.X >= g.X;
        case 1: return p.X <= g.Right();
        case 2: return p.Y >= g.Y;
        default: return p.Y <= g.Bottom();
      }
    };
    // Called just for points on opposite sides of the current edge, so the divisor is not 0.
    auto cross = [&](FloatPoint a, FloatPoint b) {
      double t = 0;
      switch (side) {
        case 0: t = (g.X - a.X) / (b.X - a.X); break;
        case 1: t = (g.Right() - a.X) / (b.X - a.X); break;
        case 2: t = (g.Y - a.Y) / (b.Y - a.Y); break;
        default: t = (g.Bottom() - a.Y) / (b.Y - a.Y); break;
      }
      FloatPoint p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
      // Land exactly on the box edge despite rounding.
      if (side == 0) p.X = g.X;
      if (side == 1) p.X = g.Right();
      if (side == 2) p.Y = g.Y;
      if (side == 3) p.Y = g.Bottom();
      return p;
    };
    std::vector<FloatPoint> next;
    next.reserve(pts.size() + 4);
    for (size_t i = 0; i < pts.size(); ++i) {
      const FloatPoint cur = pts[i];
      // The first point is paired with the last one, which makes the closing edge take part in the
      // cut.
      const FloatPoint prev = pts[(i + pts.size() - 1) % pts.size()];
      const bool ci = inside(cur);
      const bool pi = inside(prev);
      // An edge coming in adds its crossing and then its end, an edge going out adds the crossing
      // alone, and an edge wholly outside adds nothing.
      if (ci) {
        if (!pi) next.push_back(cross(prev, cur));
        next.push_back(cur);
      } else if (pi) {
        next.push_back(cross(prev, cur));
      }
    }
    pts = std::move(next);
  }
  return pts;
}

// Cuts one segment to the guard box; false when nothing of it is inside.
bool ClipSegment(FloatPoint& a, FloatPoint& b, const FloatRect& g) {
  // t0 and t1 bound the visible part as fractions of the segment. For each box edge a negative p
  // means the segment is heading inwards and may raise t0, a positive p that it is heading out and
  // may lower t1. From (-10, 5) to (10, 5) with the left edge at 0, t = -10 / -20 = 0.5, so the
  // cut segment starts at (0, 5).
  double t0 = 0, t1 = 1;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - g.X, g.Right() - a.X, a.Y - g.Y, g.Bottom() - a.Y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: the segment is either outside along its whole length or not limited
    // by the edge at all.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are worked out from the old a before either is overwritten.
  const FloatPoint na{a.X + dx * t0, a.Y + dy * t0};
  const FloatPoint nb{a.X + dx * t1, a.Y + dy * t1};
  a = na;
  b = nb;
  return true;
}

}  // namespace

// The surface draws straight into the bitmap's memory, so the bitmap must outlive this object and
// keep its pixel buffer meanwhile. If cairo reports an error, cr_ goes back to null and Valid() is
// false; the destructor still releases the surface.
CairoTarget::CairoTarget(Bitmap& bitmap, const PixelRect& clip, bool antialias) {
  clip_ = clip.Intersect(PixelRect{0, 0, bitmap.Width(), bitmap.Height()});
  if (bitmap.Empty() || clip_.IsEmpty()) return;
  surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.Bits()), CAIRO_FORMAT_ARGB32,
                                                 bitmap.Width(), bitmap.Height(), bitmap.StrideBytes());
  cr_ = cairo_create(surface_);
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    return;
  }
  cairo_set_antialias(cr_, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_rectangle(cr_, clip_.Left, clip_.Top, static_cast<double>(clip_.Width()),
                  static_cast<double>(clip_.Height()));
  cairo_clip(cr_);
}

// The flush makes sure that pending drawing has reached the bitmap's pixels before the surface
// goes.
CairoTarget::~CairoTarget() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) {
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
  }
}

FloatRect CairoTarget::Guard(double margin) const {
  return FloatRect{clip_.Left - margin, clip_.Top - margin, static_cast<double>(clip_.Width()) + 2 * margin,
                   static_cast<double>(clip_.Height()) + 2 * margin};
}

void SetSourceArgb(cairo_t* cr, Argb color) {
  cairo_set_source_rgba(cr, RedOfArgb(color) / 255.0, GreenOfArgb(color) / 255.0, BlueOfArgb(color) / 255.0,
                        AlphaOfArgb(color) / 255.0);
}

// A cubic has three points in P, the other kinds are treated as having one. An offset of 0.5 moves
// whole coordinates from pixel corners to pixel centres.
std::vector<PathElement> ToDevice(std::span<const PathElement> path, const AffineTransform& t, double offset) {
  std::vector<PathElement> out(path.begin(), path.end());
  for (PathElement& e : out) {
    const int n = e.Type == PathElement::Kind::Cubic ? 3 : 1;
    for (int i = 0; i < n; ++i) {
      e.P[i] = t.Apply(e.P[i]);
      e.P[i].X += offset;
      e.P[i].Y += offset;
    }
  }
  return out;
}

bool AllFinite(std::span<const PathElement> path) {
  for (const PathElement& e : path) {
    const int n = e.Type == PathElement::Kind::Cubic ? 3 : 1;
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(e.P[i].X) || !std::isfinite(e.P[i].Y)) return false;
  }
  return true;
}

// A line or curve that follows a Close starts a new polyline at the closed figure's first point,
// because Close sets current back to it.
std::vector<Polyline> FlattenPath(std::span<const PathElement> path, double tolerance, const FloatRect& guard) {
  std::vector<Polyline> out;
  FloatPoint current;
  for (const PathElement& e : path) {
    switch (e.Type) {
      case PathElement::Kind::Move:
        out.push_back(Polyline{{e.P[0]}, false});
        current = e.P[0];
        break;
      case PathElement::Kind::Line:
        if (out.empty() || out.back().Closed) out.push_back(Polyline{{current}, false});
        out.back().Points.push_back(e.P[0]);
        current = e.P[0];
        break;
      case PathElement::Kind::Cubic:
        if (out.empty() || out.back().Closed) out.push_back(Polyline{{current}, false});
        FlattenCubic(current, e.P[0], e.P[1], e.P[2], tolerance, guard, 0, out.back().Points);
        current = e.P[2];
        break;
      case PathElement::Kind::Close:
        if (!out.empty() && !out.back().Closed) {
          out.back().Closed = true;
          current = out.back().Points.front();
        }
        break;
    }
  }
  return out;
}

// One coordinate beyond SafeCoordinate (1048576) sends the whole path through flattening. The
// limit leaves room below 8388608, where 24.8 fixed point ends.
void AppendDevicePath(cairo_t* cr, std::span<const PathElement> path, const FloatRect& guard, bool forStroke) {
  bool safe = true;
  for (const PathElement& e : path) {
    const int n = e.Type == PathElement::Kind::Cubic ? 3 : 1;
    for (int i = 0; i < n && safe; ++i)
      safe = std::abs(e.P[i].X) <= SafeCoordinate && std::abs(e.P[i].Y) <= SafeCoordinate;
    if (!safe) break;
  }
  if (safe) {
    for (const PathElement& e : path) {
      switch (e.Type) {
        case PathElement::Kind::Move: cairo_move_to(cr, e.P[0].X, e.P[0].Y); break;
        case PathElement::Kind::Line: cairo_line_to(cr, e.P[0].X, e.P[0].Y); break;
        case PathElement::Kind::Cubic:
          cairo_curve_to(cr, e.P[0].X, e.P[0].Y, e.P[1].X, e.P[1].Y, e.P[2].X, e.P[2].Y);
          break;
        case PathElement::Kind::Close: cairo_close_path(cr); break;
      }
    }
    return;
  }
  for (Polyline& line : FlattenPath(path, 0.1, guard)) {
    // For a closed outline the cut adds edges along the guard box, which would be stroked too. The
    // guard therefore has to lie further out than half the line width.
    if (line.Closed || !forStroke) {
      const std::vector<FloatPoint> pts = ClipPolygon(std::move(line.Points), guard);
      if (pts.size() < 2) continue;
      cairo_move_to(cr, pts[0].X, pts[0].Y);
      for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].X, pts[i].Y);
      cairo_close_path(cr);
      continue;
    }
    // An open outline: the visible runs of its segments.
    bool running = false;
    FloatPoint runEnd;
    for (size_t i = 1; i < line.Points.size(); ++i) {
      FloatPoint a = line.Points[i - 1];
      FloatPoint b = line.Points[i];
      if (!ClipSegment(a, b, guard)) {
        running = false;
        continue;
      }
      // A new subpath starts just where the visible run was broken; otherwise the segment
      // continues the old one, so that cairo joins the two instead of capping both.
      if (!running || !(a == runEnd)) cairo_move_to(cr, a.X, a.Y);
      cairo_line_to(cr, b.X, b.Y);
      // The run goes on only if the segment's end came through the cut unchanged.
      running = b == line.Points[i];
      runEnd = b;
    }
  }
}

}  // namespace zelk::canvas_detail
