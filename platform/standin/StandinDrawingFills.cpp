#include "platform/standin/StandinDrawingFills.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/canvas/CairoSupport.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Affine;

namespace {

// A tile is drawn at most this many pixels wide and high (a larger one on
// the screen is drawn smaller and stretched).
constexpr int kMaxTilePixels = 2048;
// Patterns inside patterns are drawn this deep.
constexpr int kMaxTileDepth = 4;

cairo_matrix_t CairoMatrix(const Affine& m) {
  cairo_matrix_t c;
  cairo_matrix_init(&c, m.A, m.B, m.C, m.D, m.E, m.F);
  return c;
}

bool Invertible(const Affine& m) {
  const double det = m.Det();
  return std::isfinite(det) && std::abs(det) > 1e-300 && std::isfinite(m.E) && std::isfinite(m.F);
}

// The fountain as a Cairo pattern of its own coordinates, the stops'
// opacity times opacity.
cairo_pattern_t* FountainPattern(const StandinFountainValue& f, double opacity) {
  cairo_pattern_t* p = f.Type == StandinFountainValue::Linear
                           ? cairo_pattern_create_linear(f.X1, f.Y1, f.X2, f.Y2)
                           : cairo_pattern_create_radial(f.FX, f.FY, f.FR, f.CX, f.CY, f.R);
  for (const StandinGradientStop& s : f.Stops) {
    int r = 0, g = 0, b = 0;
    s.Color.ToRGB(r, g, b);
    cairo_pattern_add_color_stop_rgba(p, s.Offset, r / 255.0, g / 255.0, b / 255.0,
                                      std::clamp(s.Opacity * opacity, 0.0, 1.0));
  }
  cairo_pattern_set_extend(p, f.Spread == StandinFountainValue::Reflect  ? CAIRO_EXTEND_REFLECT
                              : f.Spread == StandinFountainValue::Repeat ? CAIRO_EXTEND_REPEAT
                                                                         : CAIRO_EXTEND_PAD);
  return p;
}

// Sets the fill as the source of cr, whose user space `userToDevice` maps
// onto the device (the fill's coordinates run through the page, which
// pageFrom maps into that user space). False when it has none to give.
bool SetFillSource(cairo_t* cr, const StandinFillValue& fill, const Affine& pageToUser, const Affine& userToDevice,
                   double opacity, int depth);

void AddCurve(cairo_t* cr, const standin::CurveData& c) {
  for (const standin::SubPathData& sp : c.SubPaths) {
    if (sp.Nodes.empty()) continue;
    cairo_move_to(cr, sp.Nodes[0].X, sp.Nodes[0].Y);
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      const standin::Bezier b = standin::SegmentBezier(sp, i);
      if (b.Line) cairo_line_to(cr, b.P3.X, b.P3.Y);
      else cairo_curve_to(cr, b.P1.X, b.P1.Y, b.P2.X, b.P2.Y, b.P3.X, b.P3.Y);
    }
    if (sp.Closed) cairo_close_path(cr);
  }
}

// Draws a tile's shapes into cr, whose user space is the tile's own.
void DrawTileShapes(cairo_t* cr, const std::vector<StandinShapePtr>& shapes, const Affine& tileToDevice, double opacity,
                    int depth) {
  for (const StandinShapePtr& shape : shapes) {
    const StandinShapeState& s = shape->State();
    if (!s.Alive) continue;
    const double o = opacity * (100 - std::clamp(s.TransparencyPct, 0, 100)) / 100.0;
    if (s.Type == HostShapeKind::Group) {
      DrawTileShapes(cr, s.Members, tileToDevice, o, depth);
      continue;
    }
    standin::CurveData c;
    try {
      c = shape->OutlineCurveMM();
    } catch (const std::exception&) {
      continue;  // a text whose font cannot be loaded
    }
    if (c.SubPaths.empty()) continue;
    cairo_new_path(cr);
    AddCurve(cr, c);
    const bool evenOdd = s.Type != HostShapeKind::Text && s.FillRule != StandinShapeState::kNonZeroFillRule;
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (s.Fill.Filled() && SetFillSource(cr, s.Fill, Affine{}, tileToDevice, o * s.FillOpacity, depth))
      cairo_fill_preserve(cr);
    if (s.Outline.Visible && s.Outline.WidthMM > 0) {
      int r = 0, g = 0, b = 0;
      s.Outline.Color.ToRGB(r, g, b);
      cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, std::clamp(o * s.OutlineOpacity, 0.0, 1.0));
      cairo_set_line_width(cr, s.Outline.WidthMM);
      cairo_set_line_cap(cr, s.Outline.LineCap == StandinOutlineValue::RoundCap    ? CAIRO_LINE_CAP_ROUND
                             : s.Outline.LineCap == StandinOutlineValue::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                                                   : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, s.Outline.LineJoin == StandinOutlineValue::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                              : s.Outline.LineJoin == StandinOutlineValue::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                                                     : CAIRO_LINE_JOIN_MITER);
      cairo_set_miter_limit(cr, s.Outline.MiterLimit);
      cairo_set_dash(cr, s.Outline.DashesMM.data(), static_cast<int>(s.Outline.DashesMM.size()),
                     s.Outline.DashOffsetMM);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
  }
}

// The pattern's tile drawn at the size it shows on the device, as a
// repeating Cairo pattern of the page's coordinates; null when it shows
// nothing.
cairo_pattern_t* TilePattern(const StandinPatternValue& p, const Affine& pageToDevice, double opacity, int depth) {
  if (depth >= kMaxTileDepth || !(p.TileWidth > 0) || !(p.TileHeight > 0) || !(p.ViewWidth > 0) || !(p.ViewHeight > 0))
    return nullptr;
  // The tile's cell (the pattern's coordinates) on the device.
  const Affine cellToDevice = p.ToSpace.Then(p.Space).Then(pageToDevice);
  const double across = std::hypot(cellToDevice.A, cellToDevice.B) * p.TileWidth;
  const double down = std::hypot(cellToDevice.C, cellToDevice.D) * p.TileHeight;
  if (!std::isfinite(across) || !std::isfinite(down)) return nullptr;
  const int w = std::clamp(static_cast<int>(std::ceil(across)), 1, kMaxTilePixels);
  const int h = std::clamp(static_cast<int>(std::ceil(down)), 1, kMaxTilePixels);
  const double kx = w / p.TileWidth, ky = h / p.TileHeight;
  // Pixels of the tile to the pattern's coordinates, and the tile's
  // shapes to its pixels.
  const Affine pixelToCell{1 / kx, 0, 0, 1 / ky, p.TileX, p.TileY};
  const double sx = p.TileWidth / p.ViewWidth, sy = p.TileHeight / p.ViewHeight;
  const Affine shapesToPixel = Affine{sx, 0, 0, sy, -p.ViewX * sx, -p.ViewY * sy}.Then(Affine{kx, 0, 0, ky, 0, 0});
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(tile);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  const cairo_matrix_t m = CairoMatrix(shapesToPixel);
  cairo_set_matrix(cr, &m);
  DrawTileShapes(cr, p.Tile, shapesToPixel, opacity, depth + 1);
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  // The page's coordinates to the tile's pixels.
  const Affine pixelToPage = pixelToCell.Then(p.ToSpace).Then(p.Space);
  if (!Invertible(pixelToPage)) {
    cairo_pattern_destroy(pattern);
    return nullptr;
  }
  cairo_matrix_t back = CairoMatrix(pixelToPage);
  cairo_matrix_invert(&back);
  cairo_pattern_set_matrix(pattern, &back);
  return pattern;
}

bool SetFillSource(cairo_t* cr, const StandinFillValue& fill, const Affine& pageToUser, const Affine& userToDevice,
                   double opacity, int depth) {
  cairo_pattern_t* pattern = nullptr;
  Affine toPage;  // the pattern's coordinates onto the page
  if (fill.Fountain) {
    toPage = fill.Fountain->ToPage();
    if (Invertible(toPage)) pattern = FountainPattern(*fill.Fountain, opacity);
  } else if (fill.Pattern) {
    pattern = TilePattern(*fill.Pattern, pageToUser.Then(userToDevice), opacity, depth);
  } else if (fill.Uniform) {
    int r = 0, g = 0, b = 0;
    fill.Color.ToRGB(r, g, b);
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, std::clamp(opacity, 0.0, 1.0));
    return true;
  }
  if (!pattern) return false;
  if (fill.Fountain) {
    // User space to the fountain's coordinates.
    const Affine fountainToUser = toPage.Then(pageToUser);
    if (!Invertible(fountainToUser)) {
      cairo_pattern_destroy(pattern);
      return false;
    }
    cairo_matrix_t back = CairoMatrix(fountainToUser);
    cairo_matrix_invert(&back);
    cairo_pattern_set_matrix(pattern, &back);
  } else {
    // TilePattern's matrix runs from the page; the user space comes first.
    cairo_matrix_t fromPage;
    cairo_pattern_get_matrix(pattern, &fromPage);
    if (!Invertible(pageToUser)) {
      cairo_pattern_destroy(pattern);
      return false;
    }
    cairo_matrix_t userToPage = CairoMatrix(pageToUser);
    cairo_matrix_invert(&userToPage);
    cairo_matrix_t both;
    cairo_matrix_multiply(&both, &userToPage, &fromPage);
    cairo_pattern_set_matrix(pattern, &both);
  }
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  return true;
}

}  // namespace

void PaintServerFill(Bitmap& target, const PixelRect& clip, const std::vector<std::span<const FloatPoint>>& polygons,
                     FillRule rule, const StandinFillValue& fill, const Affine& pageToDevice, double opacity) {
  canvas_detail::CairoTarget t(target, clip, true);
  if (!t.Valid() || polygons.empty()) return;
  cairo_t* cr = t.Cr();
  const FloatRect guard = t.Guard(16);
  std::vector<PathElement> path;
  for (const auto& poly : polygons) {
    if (poly.size() < 3) continue;
    for (size_t i = 0; i < poly.size(); ++i) {
      PathElement e;
      e.Type = i == 0 ? PathElement::Kind::Move : PathElement::Kind::Line;
      e.P[0] = poly[i];
      path.push_back(e);
    }
    PathElement close;
    close.Type = PathElement::Kind::Close;
    path.push_back(close);
  }
  if (path.empty() || !canvas_detail::AllFinite(path)) return;
  canvas_detail::AppendDevicePath(cr, path, guard, false);
  cairo_set_fill_rule(cr, rule == FillRule::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  // The device is the user space here: the page maps onto it.
  if (SetFillSource(cr, fill, pageToDevice, Affine{}, opacity, 0)) cairo_fill(cr);
  cairo_new_path(cr);
}

}  // namespace zelk
