#include "platform/standin/StandinDrawing.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/base/TextUtil.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/canvas/CoverageRaster.h"
#include "platform/canvas/Graphics.h"
#include "platform/standin/StandinDrawingFills.h"
#include "platform/standin/StandinShape.h"

namespace zelk {

using standin::Box;
using standin::CurveData;
using standin::Pt;

namespace {

// How far a flattened outline may stray from the curve, in device pixels.
constexpr double kTolerancePx = 0.25;
// A cached outline serves while the tolerance wanted lies within these
// factors of its own (zooming in needs a finer one sooner than zooming out
// needs a coarser one).
constexpr double kCoarserAllowed = 1.5, kFinerAllowed = 3.0;

// Shapes up to this many pixels keep their coverage.
constexpr int64_t kMaskPixels = 256 * 256;

constexpr Argb kDeskColor = 0xFFC8C8C8;
constexpr Argb kPageColor = 0xFFFFFFFF;
constexpr Argb kFrameColor = 0xFF404040;
constexpr Argb kShadowColor = 0xFF8C8C8C;

// How many shapes ahead their data is fetched.
constexpr size_t kAhead = 6;

// Asks the processor to fetch the bytes at the address into the cache.
void Prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at);
#else
  (void)at;
#endif
}

Box Grown(Box b, double by) {
  if (b.Empty()) return b;
  b.Left -= by;
  b.Bottom -= by;
  b.Right += by;
  b.Top += by;
  return b;
}

bool Meets(const Box& a, const Box& b) {
  return !a.Empty() && !b.Empty() && a.Left <= b.Right && b.Left <= a.Right && a.Bottom <= b.Top &&
         b.Bottom <= a.Top;
}

bool Holds(const Box& outer, const Box& inner) {
  return !inner.Empty() && inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Bottom >= outer.Bottom &&
         inner.Top <= outer.Top;
}

bool Holds(const Box& b, Pt p) { return p.X >= b.Left && p.X <= b.Right && p.Y >= b.Bottom && p.Y <= b.Top; }

Argb ColorOf(const StandinColorValue& c, double opacity) {
  int r = 0, g = 0, b = 0;
  c.ToRGB(r, g, b);
  const auto alpha = static_cast<uint8_t>(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
  return MakeArgb(alpha, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// Fills the pixels of a device rectangle (rounded to whole pixels) within
// clip.
void FillPixels(Bitmap& target, const PixelRect& clip, double left, double top, double right, double bottom,
                Argb color) {
  const auto edge = [](double v) {
    return static_cast<int32_t>(std::clamp(std::round(v), -1e9, 1e9));
  };
  const PixelRect r = PixelRect{edge(left), edge(top), edge(right), edge(bottom)}.Intersect(clip);
  if (r.IsEmpty()) return;
  const uint32_t p = Bitmap::Premultiply(color);
  for (int32_t y = r.Top; y < r.Bottom; ++y) std::fill(target.Row(y) + r.Left, target.Row(y) + r.Right, p);
}

// Takes what the cover covers out of the mask (scaled by what it leaves).
void WithoutCover(CoverageMask& mask, const CoverageMask& cover) {
  if (mask.Empty() || cover.Empty()) return;
  const PixelRect both = mask.Box.Intersect(cover.Box);
  const int32_t mw = mask.Box.Right - mask.Box.Left, cw = cover.Box.Right - cover.Box.Left;
  for (int32_t y = both.Top; y < both.Bottom; ++y) {
    uint8_t* m = mask.Cover.data() + static_cast<size_t>(y - mask.Box.Top) * mw + (both.Left - mask.Box.Left);
    const uint8_t* c = cover.Cover.data() + static_cast<size_t>(y - cover.Box.Top) * cw + (both.Left - cover.Box.Left);
    for (int32_t x = both.Left; x < both.Right; ++x, ++m, ++c) *m = static_cast<uint8_t>((*m * (255 - *c) + 127) / 255);
  }
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

std::string DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 4);
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = Base64Value(c);
    if (v < 0) continue;  // blanks, line breaks and padding
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

// The bytes a picture's reference names: a data: address holds them, any
// other is a file, relative to the drawing's folder.
std::string PictureBytes(const std::string& href, const std::string& documentFile) {
  if (href.rfind("data:", 0) == 0) {
    const size_t comma = href.find(',');
    if (comma == std::string::npos || href.substr(0, comma).find(";base64") == std::string::npos)
      throw BitmapError("The picture's data is not base64.");
    return DecodeBase64(std::string_view(href).substr(comma + 1));
  }
  std::filesystem::path path = href.rfind("file://", 0) == 0 ? href.substr(7) : href;
  if (path.is_relative() && !documentFile.empty()) path = std::filesystem::path(documentFile).parent_path() / path;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BitmapError("Cannot read the picture " + path.string() + ".");
  std::string bytes = ReadRest(in);
  if (in.bad()) throw BitmapError("Cannot read the picture " + path.string() + ".");
  return bytes;
}

// Whether the polygon's edges cross the ray from p to the right an odd
// number of times (flips odd for each crossing).
void Crossings(const std::vector<Pt>& pts, size_t start, size_t count, Pt p, bool& odd) {
  for (size_t i = 0; i < count; ++i) {
    const Pt& a = pts[start + i];
    const Pt& b = pts[start + (i + 1) % count];
    if ((a.Y <= p.Y) != (b.Y <= p.Y) && a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y) > p.X) odd = !odd;
  }
}

double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

}  // namespace

StandinDrawing::StandinDrawing() = default;
StandinDrawing::~StandinDrawing() = default;

void StandinDrawing::SetCaching(bool on) {
  caching_ = on;
  if (!on) {
    order_.clear();
    cache_.clear();
  }
}

// ---- Outlines ----------------------------------------------------------------------

void StandinDrawing::Flatten(const StandinShape& shape, Entry& e, double tolerance) {
  const StandinShapeState& st = shape.State();
  CurveData made;
  const CurveData* curve = &made;
  switch (st.Type) {
    case HostShapeKind::Curve: curve = &st.Curve; break;
    case HostShapeKind::Rectangle: made = standin::RectangleCurve(st.Width, st.Height, st.Matrix); break;
    case HostShapeKind::Ellipse: made = standin::EllipseCurve(st.Width, st.Height, st.Matrix); break;
    case HostShapeKind::Bitmap: made = standin::RectangleCurve(st.Width, st.Height, st.Matrix); break;
    case HostShapeKind::Text:
      if (!e.TextCurve) {
        e.TextCurve = std::make_unique<CurveData>();
        try {
          *e.TextCurve = shape.OutlineCurveMM();
        } catch (const std::exception&) {
          // A text whose font cannot be loaded shows nothing.
        }
      }
      curve = e.TextCurve.get();
      break;
    default: break;
  }
  e.Points.clear();
  e.Figures.clear();
  e.Bounds = Box{};
  e.Tolerance = tolerance;
  // Points closer than this to the last one kept add nothing that shows.
  const double near2 = tolerance * tolerance;
  for (const standin::SubPathData& sp : curve->SubPaths) {
    if (sp.Nodes.empty()) continue;
    Figure f{e.Points.size(), 0, sp.Closed};
    const auto push = [&](Pt p, bool last) {
      if (!e.Points.empty() && e.Points.size() > f.Start) {
        const Pt& q = e.Points.back();
        const double dx = p.X - q.X, dy = p.Y - q.Y;
        if (!last && dx * dx + dy * dy < near2) return;
      }
      e.Points.push_back(p);
      e.Bounds.Add(p);
    };
    push({sp.Nodes[0].X, sp.Nodes[0].Y}, false);
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      const bool last = i + 1 == sp.Segments.size();
      const standin::Bezier b = standin::SegmentBezier(sp, i);
      if (b.Line) {
        push(b.P3, last);
        continue;
      }
      // Steps for the tolerance from the control polygon's bend.
      const double ddx = std::max(std::abs(b.P0.X - 2 * b.P1.X + b.P2.X), std::abs(b.P1.X - 2 * b.P2.X + b.P3.X));
      const double ddy = std::max(std::abs(b.P0.Y - 2 * b.P1.Y + b.P2.Y), std::abs(b.P1.Y - 2 * b.P2.Y + b.P3.Y));
      const double dd = std::hypot(ddx, ddy);
      const double wanted = std::ceil(std::sqrt(0.75 * dd / tolerance));
      const int steps = wanted >= 1 && wanted <= 256 ? static_cast<int>(wanted) : wanted > 256 ? 256 : 1;
      for (int k = 1; k <= steps; ++k) push(b.At(static_cast<double>(k) / steps), last && k == steps);
    }
    f.Count = e.Points.size() - f.Start;
    // A closed figure ends where it began; the polygon closes by itself.
    if (f.Closed && f.Count > 1) {
      const Pt& a = e.Points[f.Start];
      const Pt& z = e.Points.back();
      if (a.X == z.X && a.Y == z.Y) {
        e.Points.pop_back();
        --f.Count;
      }
    }
    if (f.Count > 0) e.Figures.push_back(f);
  }
}

void StandinDrawing::ReadPicture(const StandinShape& shape, Entry& e, const StandinDocument& document) {
  e.PictureRead = true;
  e.Picture.reset();
  try {
    e.Picture = std::make_shared<Bitmap>(DecodePicture(PictureBytes(shape.State().Href, document.FileName())));
    if (e.Picture->Empty()) e.Picture.reset();
  } catch (const std::exception&) {
    // Shown as a crossed box.
  }
}

StandinDrawing::Entry& StandinDrawing::EntryOf(const StandinShape* key) {
  Entry& e = cache_[key];
  e.Key = key;
  return e;
}

StandinDrawing::Entry& StandinDrawing::Meet(const StandinShape* key) {
  Entry* e = cursor_ < order_.size() && order_[cursor_]->Key == key ? order_[cursor_] : nullptr;
  if (!e) {
    e = &EntryOf(key);
    // Shapes added or taken away: carry on from where this one was met.
    if (e->Slot < order_.size() && order_[e->Slot] == e) cursor_ = e->Slot;
  }
  ++cursor_;
  e->Slot = nextOrder_.size();
  nextOrder_.push_back(e);
  return *e;
}

void StandinDrawing::Prepare(Entry& e, const StandinShapePtr& shape, double tolerance,
                             const StandinDocument& document) {
  const bool current = e.Revision == shape->Revision() && !e.Shape.expired();
  if (!current) {
    e.Shape = shape;
    e.Revision = shape->Revision();
    e.TextCurve.reset();
    e.PictureRead = false;
  }
  if (!current || e.Tolerance > tolerance * kCoarserAllowed || e.Tolerance * kFinerAllowed < tolerance) {
    Flatten(*shape, e, tolerance);
    e.Masked = false;
  }
  if (shape->State().Type == HostShapeKind::Bitmap && !e.PictureRead) ReadPicture(*shape, e, document);
}

void StandinDrawing::Prune() {
  order_.clear();
  // A deleted shape that the history keeps comes back with a new revision,
  // so what was kept for it serves no more.
  std::erase_if(cache_, [](const auto& item) {
    const StandinShapePtr shape = item.second.Shape.lock();
    return !shape || !shape->State().Alive;
  });
}

Box StandinDrawing::ShapeBounds(const StandinShapePtr& shape) {
  const StandinShapeState& st = shape->State();
  if (st.Type == HostShapeKind::Group) {
    Box b;
    for (const StandinShapePtr& m : st.Members)
      if (m->State().Alive) b.Add(ShapeBounds(m));
    return b;
  }
  auto it = cache_.find(shape.get());
  if (it != cache_.end() && it->second.Revision == shape->Revision() && !it->second.Shape.expired())
    return it->second.Bounds;
  return shape->BoundsMM();
}

Box StandinDrawing::BoundsOf(const std::vector<StandinShapePtr>& shapes) {
  Box b;
  for (const StandinShapePtr& s : shapes)
    if (s->IsLive()) b.Add(ShapeBounds(s));
  return b;
}

// ---- Drawing -----------------------------------------------------------------------

void StandinDrawing::Draw(const StandinDocument& document, const StandinViewport& view, Bitmap& target,
                          const PixelRect& area) {
  const PixelRect clip = area.Intersect(PixelRect{0, 0, target.Width(), target.Height()});
  drawn_ = 0;
  if (clip.IsEmpty() || !(view.Scale > 0) || !std::isfinite(view.Scale)) return;
  ++frame_;
  if (!caching_) {
    cache_.clear();
    order_.clear();
  } else if (frame_ % 64 == 0) {
    Prune();
  }

  const auto page = document.ActivePage();
  if (!page) {
    FillPixels(target, clip, clip.Left, clip.Top, clip.Right, clip.Bottom, kDeskColor);
    return;
  }
  const FloatPoint low = view.ToDevice({0, 0}), high = view.ToDevice({page->WidthMM, page->HeightMM});
  // The desk around the page, a shadow beyond its lower right, the frame
  // just outside it; each pixel painted once.
  FillPixels(target, clip, clip.Left, clip.Top, clip.Right, high.Y - 1, kDeskColor);
  FillPixels(target, clip, clip.Left, low.Y + 1, clip.Right, clip.Bottom, kDeskColor);
  FillPixels(target, clip, clip.Left, high.Y - 1, low.X - 1, low.Y + 1, kDeskColor);
  FillPixels(target, clip, high.X + 1, high.Y - 1, clip.Right, low.Y + 1, kDeskColor);
  FillPixels(target, clip, low.X + 4, low.Y + 1, high.X + 4, low.Y + 4, kShadowColor);
  FillPixels(target, clip, high.X + 1, high.Y + 4, high.X + 4, low.Y + 1, kShadowColor);
  FillPixels(target, clip, low.X - 1, high.Y - 1, high.X + 1, high.Y, kFrameColor);
  FillPixels(target, clip, low.X - 1, low.Y, high.X + 1, low.Y + 1, kFrameColor);
  FillPixels(target, clip, low.X - 1, high.Y, low.X, low.Y, kFrameColor);
  FillPixels(target, clip, high.X, high.Y, high.X + 1, low.Y, kFrameColor);
  FillPixels(target, clip, low.X, high.Y, high.X, low.Y, kPageColor);

  // What the clip shows of the page, in millimetres.
  Box visible;
  visible.Add(view.ToPage({static_cast<double>(clip.Left), static_cast<double>(clip.Top)}));
  visible.Add(view.ToPage({static_cast<double>(clip.Right), static_cast<double>(clip.Bottom)}));
  if (!raster_) raster_ = std::make_unique<CoverageRaster>(target, clip);
  else raster_->Retarget(target, clip);
  Frame frame{document,
              view,
              visible,
              target,
              *raster_,
              1 / view.Scale,
              view.OriginX - std::floor(view.OriginX),
              view.OriginY - std::floor(view.OriginY),
              std::floor(view.OriginX),
              std::floor(view.OriginY)};
  cursor_ = 0;
  nextOrder_.clear();
  for (const auto& layer : page->Layers) {
    const std::vector<StandinShapePtr>& shapes = layer->Shapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
      // Shapes lie all over the memory: their states are fetched a few
      // shapes ahead.
      if (i + kAhead < shapes.size()) {
        const StandinShapeState& ahead = shapes[i + kAhead]->State();
        for (const void* p : {static_cast<const void*>(&ahead), static_cast<const void*>(&ahead.Fill),
                              static_cast<const void*>(&ahead.Outline), static_cast<const void*>(&ahead.TransparencyPct)})
          Prefetch(p);
      }
      if (cursor_ + kAhead < order_.size()) {
        const Entry* ahead = order_[cursor_ + kAhead];
        for (const void* p : {static_cast<const void*>(ahead), static_cast<const void*>(&ahead->Bounds),
                              static_cast<const void*>(&ahead->FillMask), static_cast<const void*>(&ahead->Masked)})
          Prefetch(p);
      }
      // The kept pixels of a nearer entry, fetched by now.
      if (cursor_ + kAhead / 2 < order_.size()) {
        const Entry* near = order_[cursor_ + kAhead / 2];
        if (!near->FillMask.Cover.empty()) Prefetch(near->FillMask.Cover.data());
        if (!near->StrokeMask.Cover.empty()) Prefetch(near->StrokeMask.Cover.data());
      }
      DrawShape(shapes[i], 1.0, frame);
    }
  }
  order_.swap(nextOrder_);
}

void StandinDrawing::AddArrowHead(int kind, const Figure& figure, bool start, double widthPx, CoverageRaster& raster) {
  if (kind <= 0 || figure.Count < 2) return;
  const std::vector<FloatPoint>& d = device_;
  // The path's end, and the way it runs out there (past repeated points).
  const size_t first = figure.Start, last = figure.Start + figure.Count - 1;
  const FloatPoint tip = d[start ? first : last];
  FloatPoint from = tip;
  for (size_t i = 1; i < figure.Count && from.X == tip.X && from.Y == tip.Y; ++i)
    from = d[start ? first + i : last - i];
  const double len = std::hypot(tip.X - from.X, tip.Y - from.Y);
  if (len == 0) return;
  const double ux = (tip.X - from.X) / len, uy = (tip.Y - from.Y) / len;
  const StandinArrowHeadShape head = ArrowHeadShape(kind);
  std::vector<FloatPoint> points;
  for (const Pt& p : head.Points)
    points.push_back({tip.X + (p.X * ux - p.Y * uy) * widthPx, tip.Y + (p.X * uy + p.Y * ux) * widthPx});
  if (head.Open) raster.AddStroke(points, false, std::max(1.0, widthPx));
  else raster.AddPolygon(points);
}

void StandinDrawing::DrawShape(const StandinShapePtr& shape, double opacity, Frame& frame) {
  const StandinShapeState& st = shape->State();
  if (!st.Alive) return;
  if (st.TransparencyPct != 0) opacity *= (100 - std::clamp(st.TransparencyPct, 0, 100)) / 100.0;
  if (st.Type == HostShapeKind::Group) {
    for (const StandinShapePtr& m : st.Members) DrawShape(m, opacity, frame);
    return;
  }
  const StandinViewport& view = frame.View;
  CoverageRaster& raster = frame.Raster;
  const double pixel = frame.Pixel;
  const double tolerance = kTolerancePx * pixel;
  Entry& e = Meet(shape.get());
  // A shape out of view is not flattened again for a new zoom.
  if (e.Revision != shape->Revision() || e.Shape.expired()) Prepare(e, shape, tolerance, frame.Document);
  const double strokePx = std::max(1.0, st.Outline.WidthMM * view.Scale);
  const bool stroked = st.Outline.Visible && st.Type != HostShapeKind::Bitmap;
  if (caching_ && !Meets(Grown(e.Bounds, (stroked ? strokePx : 0) * pixel + 2 * pixel), frame.Visible)) return;
  Prepare(e, shape, tolerance, frame.Document);
  ++drawn_;

  if (st.Type == HostShapeKind::Bitmap) {
    if (e.Picture) {
      const double iw = e.Picture->Width(), ih = e.Picture->Height();
      const standin::Affine& m = st.Matrix;
      const double s = view.Scale;
      // Picture pixels to the frame (its top row at the frame's top), the
      // page and the device.
      AffineTransform t;
      t.M11 = s * m.A * st.Width / iw;
      t.M21 = -s * m.C * st.Height / ih;
      t.M12 = -s * m.B * st.Width / iw;
      t.M22 = s * m.D * st.Height / ih;
      t.DX = view.OriginX + s * (m.C * st.Height + m.E);
      t.DY = view.OriginY - s * (m.D * st.Height + m.F);
      Graphics g(frame.Target);
      g.SetClipRect(raster.Clip());
      g.SetTransform(t);
      g.DrawImage(*e.Picture, FloatRect{0, 0, iw, ih});
      return;
    }
    // A picture that cannot be read: a grey box, crossed.
    std::vector<FloatPoint>& d = device_;
    d.clear();
    for (const Pt& p : e.Points) d.push_back(view.ToDevice(p));
    if (d.size() == 4) {
      raster.AddPolygon(d);
      raster.Fill(0xFFE0E0E0, FillRule::Winding);
      const FloatPoint cross1[2] = {d[0], d[2]}, cross2[2] = {d[1], d[3]};
      raster.AddStroke(d, true, 1);
      raster.AddStroke(cross1, false, 1);
      raster.AddStroke(cross2, false, 1);
      raster.Fill(0xFF808080, FillRule::Winding);
    }
    return;
  }

  // The fill's and the outline's own opacities (a file's fill-opacity and
  // stroke-opacity) on top of the shape's and its groups'.
  const Argb fillColor = ColorOf(st.Fill.Color, opacity * st.FillOpacity);
  const Argb strokeColor = ColorOf(st.Outline.Color, opacity * st.OutlineOpacity);
  // Curves fill even-odd, as the host counts holes, unless the file said
  // non-zero; glyphs non-zero.
  const FillRule rule = st.Type == HostShapeKind::Text || st.FillRule == StandinShapeState::kNonZeroFillRule
                            ? FillRule::Winding
                            : FillRule::Alternate;
  const PixelRect& clip = raster.Clip();
  // A shape cut by the clip keeps its pixels only for this very view.
  const bool sameView = !e.MaskClipped || (e.MaskOriginX == frame.WholeX && e.MaskOriginY == frame.WholeY &&
                                            e.MaskClip == clip);
  // A shape seen through (its own or its groups' opacity) with both a fill
  // and an outline is seen through as one, as SVG programs draw it: where
  // the outline covers the fill, only the outline shows.
  const bool asOne = opacity < 1 && st.Fill.Uniform && stroked;
  // A fountain or pattern is painted anew (its colours vary over the shape).
  const bool serverFill = st.Fill.Fountain || st.Fill.Pattern;
  if (caching_ && e.Masked && e.MaskAsOne == asOne && e.MaskScale == view.Scale && e.MaskPhaseX == frame.PhaseX &&
      e.MaskPhaseY == frame.PhaseY && sameView && !serverFill) {
    const double dx = frame.WholeX - e.MaskOriginX, dy = frame.WholeY - e.MaskOriginY;
    if (std::abs(dx) < 1e9 && std::abs(dy) < 1e9) {
      if (st.Fill.Uniform) raster.PaintMask(e.FillMask, static_cast<int>(dx), static_cast<int>(dy), fillColor);
      if (stroked) raster.PaintMask(e.StrokeMask, static_cast<int>(dx), static_cast<int>(dy), strokeColor);
      return;
    }
  }

  std::vector<FloatPoint>& d = device_;
  d.resize(e.Points.size());
  for (size_t i = 0; i < e.Points.size(); ++i) d[i] = view.ToDevice(e.Points[i]);
  // A small shape wholly in view keeps its coverage.
  const Box reach = Grown(e.Bounds, (strokePx / 2 + 2) * pixel);
  const FloatPoint corner1 = view.ToDevice({reach.Left, reach.Top}), corner2 = view.ToDevice({reach.Right, reach.Bottom});
  const bool inside = corner1.X >= clip.Left && corner1.Y >= clip.Top && corner2.X <= clip.Right &&
                      corner2.Y <= clip.Bottom;
  const double shownW = std::min<double>(corner2.X, clip.Right) - std::max<double>(corner1.X, clip.Left);
  const double shownH = std::min<double>(corner2.Y, clip.Bottom) - std::max<double>(corner1.Y, clip.Top);
  const bool keep = caching_ && shownW * shownH <= kMaskPixels;
  const bool masks = keep || asOne;
  e.Masked = false;
  e.FillMask = {};
  e.StrokeMask = {};
  if (st.Fill.Uniform) {
    // An open piece is filled as if closed, as SVG programs fill it.
    for (const Figure& f : e.Figures)
      if (f.Count >= 3) raster.AddPolygon(std::span<const FloatPoint>(d.data() + f.Start, f.Count));
    if (masks) raster.TakeMask(rule, e.FillMask);
    else raster.Fill(fillColor, rule);
  } else if (serverFill) {
    std::vector<std::span<const FloatPoint>> polygons;
    for (const Figure& f : e.Figures)
      if (f.Count >= 3) polygons.emplace_back(d.data() + f.Start, f.Count);
    PaintServerFill(frame.Target, clip, polygons, rule, st.Fill,
                    standin::Affine{view.Scale, 0, 0, -view.Scale, view.OriginX, view.OriginY},
                    opacity * st.FillOpacity);
  }
  if (stroked) {
    for (const Figure& f : e.Figures)
      if (f.Count >= 2) raster.AddStroke(std::span<const FloatPoint>(d.data() + f.Start, f.Count), f.Closed, strokePx);
    if (!e.Figures.empty()) {
      AddArrowHead(st.Outline.StartArrow, e.Figures.front(), true, st.Outline.WidthMM * view.Scale, raster);
      AddArrowHead(st.Outline.EndArrow, e.Figures.back(), false, st.Outline.WidthMM * view.Scale, raster);
    }
    if (masks) raster.TakeMask(FillRule::Winding, e.StrokeMask);
    else raster.Fill(strokeColor, FillRule::Winding);
  }
  if (asOne) WithoutCover(e.FillMask, e.StrokeMask);
  if (masks) {
    if (st.Fill.Uniform) raster.PaintMask(e.FillMask, 0, 0, fillColor);
    if (stroked) raster.PaintMask(e.StrokeMask, 0, 0, strokeColor);
  }
  if (keep) {
    e.Masked = true;
    e.MaskAsOne = asOne;
    e.MaskScale = view.Scale;
    e.MaskPhaseX = frame.PhaseX;
    e.MaskPhaseY = frame.PhaseY;
    e.MaskOriginX = frame.WholeX;
    e.MaskOriginY = frame.WholeY;
    e.MaskClipped = !inside;
    e.MaskClip = clip;
  } else if (asOne) {
    e.FillMask = {};
    e.StrokeMask = {};
  }
}

// ---- Finding shapes --------------------------------------------------------------

bool StandinDrawing::Hits(const StandinShapePtr& shape, const StandinDocument& document, Pt p, double tolerance,
                          double flatness) {
  const StandinShapeState& st = shape->State();
  if (!st.Alive) return false;
  if (st.Type == HostShapeKind::Group) {
    for (auto it = st.Members.rbegin(); it != st.Members.rend(); ++it)
      if (Hits(*it, document, p, tolerance, flatness)) return true;
    return false;
  }
  Entry& e = EntryOf(shape.get());
  const double reach = tolerance + (st.Outline.Visible ? st.Outline.WidthMM / 2 : 0);
  // A shape whose kept outline lies far from the point is not flattened
  // again for this zoom (its points stray at most its tolerance).
  if (e.Revision == shape->Revision() && !e.Shape.expired() && !Holds(Grown(e.Bounds, reach + e.Tolerance), p))
    return false;
  Prepare(e, shape, flatness, document);
  if (!Holds(Grown(e.Bounds, reach), p)) return false;
  if (st.Type == HostShapeKind::Text || st.Type == HostShapeKind::Bitmap) return true;
  if (st.Fill.Filled()) {
    bool odd = false;
    for (const Figure& f : e.Figures)
      if (f.Count >= 3) Crossings(e.Points, f.Start, f.Count, p, odd);
    if (odd) return true;
  }
  for (const Figure& f : e.Figures) {
    const size_t segments = f.Closed ? f.Count : f.Count - 1;
    if (f.Count == 1 && SegmentDistance(p, e.Points[f.Start], e.Points[f.Start]) <= reach) return true;
    for (size_t i = 0; i < segments; ++i)
      if (SegmentDistance(p, e.Points[f.Start + i], e.Points[f.Start + (i + 1) % f.Count]) <= reach) return true;
  }
  return false;
}

StandinShapePtr StandinDrawing::ShapeAt(const StandinDocument& document, const StandinViewport& view,
                                        FloatPoint device, double tolerancePx) {
  const auto page = document.ActivePage();
  if (!page || !(view.Scale > 0)) return nullptr;
  const Pt p = view.ToPage(device);
  const double tolerance = tolerancePx / view.Scale;
  for (auto layer = page->Layers.rbegin(); layer != page->Layers.rend(); ++layer) {
    const auto& shapes = (*layer)->Shapes();
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
      if ((*it)->IsLive() && Hits(*it, document, p, tolerance, kTolerancePx / view.Scale)) return *it;
  }
  return nullptr;
}

std::vector<StandinShapePtr> StandinDrawing::ShapesInside(const StandinDocument& document, const Box& area) {
  std::vector<StandinShapePtr> out;
  for (const StandinShapePtr& s : document.TopLevelShapes())
    if (s->IsLive() && Holds(area, ShapeBounds(s))) out.push_back(s);
  return out;
}

}  // namespace zelk
