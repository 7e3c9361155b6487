#pragma once
// The drawing of a stand-in document as the user sees it in the document
// window: the desk, the active page with its frame, and the page's shapes
// with their fills (curves even-odd, so holes stay empty, unless their file
// said non-zero; texts non-zero; open pieces as if closed, as SVG programs
// fill them), outlines (never thinner than one pixel, so hairlines show as
// one pixel), texts, pictures, colours and the opacities of shapes, fills
// and outlines, at any zoom. It also finds the shapes under
// a point or inside an area, as selecting them needs.
//
// Drawing many shapes per frame is cheap because every shape keeps its
// outline flattened into polygons (in millimetres, to a tolerance that
// follows the zoom) until the shape changes (its revision) or the zoom
// differs by more than a step or two; shapes whose box misses the area
// drawn are skipped; the polygons are filled with CoverageRaster. A shape
// small on the screen also keeps its coverage (fill and outline) while the
// zoom and the page origin's place within a pixel stay, so that drawing it
// again is copying those pixels in its colours; a view moved by whole
// pixels keeps them all (those of a shape cut by the edge of the area
// drawn serve that same view only).

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/CoverageRaster.h"
#include "platform/standin/StandinDocument.h"
#include "platform/standin/StandinGeometry.h"

namespace zelk {

// Where a page lies on the device: pixels per millimetre, and the device
// point of the page's origin (its lower left corner). Y grows downwards on
// the device and upwards on the page.
struct StandinViewport {
  double Scale = 1;
  double OriginX = 0, OriginY = 0;

  FloatPoint ToDevice(standin::Pt p) const { return {OriginX + p.X * Scale, OriginY - p.Y * Scale}; }
  standin::Pt ToPage(FloatPoint d) const { return {(d.X - OriginX) / Scale, (OriginY - d.Y) / Scale}; }
};

class StandinDrawing {
 public:
  StandinDrawing();
  ~StandinDrawing();
  StandinDrawing(const StandinDrawing&) = delete;
  StandinDrawing& operator=(const StandinDrawing&) = delete;

  // Paints the desk, the active page and its shapes onto target within
  // clip (device pixels).
  void Draw(const StandinDocument& document, const StandinViewport& view, Bitmap& target, const PixelRect& clip);

  // The top-level shape of the active page that the user points at with
  // the device point: the topmost whose fill holds it, or whose outline (or
  // path) passes within tolerance pixels; a text or a picture anywhere in
  // its box. A group counts as a whole. Null when there is none.
  StandinShapePtr ShapeAt(const StandinDocument& document, const StandinViewport& view, FloatPoint device,
                          double tolerancePx);
  // The top-level shapes of the active page whose boxes lie wholly inside
  // area (millimetres), bottom first.
  std::vector<StandinShapePtr> ShapesInside(const StandinDocument& document, const standin::Box& area);
  // The common box of the shapes' geometry, in millimetres.
  standin::Box BoundsOf(const std::vector<StandinShapePtr>& shapes);

  // Without caches every draw flattens every shape again and draws all of
  // them, seen or not (for comparing in the benchmark).
  void SetCaching(bool on);
  // Shapes painted by the last Draw (those in view).
  size_t LastDrawn() const { return drawn_; }
  // Shapes with an outline kept.
  size_t CachedShapes() const { return cache_.size(); }

 private:
  struct Figure {
    size_t Start = 0, Count = 0;  // in Entry::Points
    bool Closed = false;
  };
  struct Entry {
    const StandinShape* Key = nullptr;
    size_t Slot = 0;  // where the last draw met it
    std::weak_ptr<StandinShape> Shape;
    unsigned long long Revision = 0;
    double Tolerance = 0;  // mm, of Points
    standin::Box Bounds;   // of the geometry, mm
    std::vector<standin::Pt> Points;
    std::vector<Figure> Figures;
    std::unique_ptr<standin::CurveData> TextCurve;  // a text's outline, kept for flattening again
    std::shared_ptr<Bitmap> Picture;                // a bitmap's picture; empty when unreadable
    bool PictureRead = false;
    // The coverage kept, and the view it was made for: its zoom, the page
    // origin's place within a pixel and the whole pixels of it.
    CoverageMask FillMask, StrokeMask;
    bool Masked = false;
    bool MaskAsOne = false;  // the fill without what the outline covers
    double MaskScale = 0, MaskPhaseX = 0, MaskPhaseY = 0;
    double MaskOriginX = 0, MaskOriginY = 0;
    bool MaskClipped = false;  // cut by MaskClip: valid for that view only
    PixelRect MaskClip;
  };

  // What one draw uses throughout.
  struct Frame {
    const StandinDocument& Document;
    const StandinViewport& View;
    standin::Box Visible;  // mm
    Bitmap& Target;
    CoverageRaster& Raster;
    double Pixel;                    // mm
    double PhaseX, PhaseY;           // of the origin within its pixel
    double WholeX, WholeY;           // the origin's whole pixels
  };

  // The entry of a shape; Meet finds it where the last draw met it next
  // (draws meet the shapes in the same order until the drawing changes).
  Entry& EntryOf(const StandinShape* key);
  Entry& Meet(const StandinShape* key);
  // Brings an entry of a shape that is no group up to date, its points
  // flattened to about tolerance millimetres.
  void Prepare(Entry& e, const StandinShapePtr& shape, double tolerance, const StandinDocument& document);
  void Flatten(const StandinShape& shape, Entry& e, double tolerance);
  void ReadPicture(const StandinShape& shape, Entry& e, const StandinDocument& document);
  standin::Box ShapeBounds(const StandinShapePtr& shape);
  void DrawShape(const StandinShapePtr& shape, double opacity, Frame& frame);
  // Adds the arrow head of the kind (StandinArrowHeadKind, 0: none) at the
  // figure's start or end, in device pixels of the outline's width, to the
  // raster's coverage.
  void AddArrowHead(int kind, const Figure& figure, bool start, double widthPx, CoverageRaster& raster);
  // Whether the point lies on the shape within tolerance (mm); outlines
  // flattened as for drawing (flatness, mm).
  bool Hits(const StandinShapePtr& shape, const StandinDocument& document, standin::Pt p, double tolerance,
            double flatness);
  void Prune();

  std::unordered_map<const StandinShape*, Entry> cache_;
  bool caching_ = true;
  size_t drawn_ = 0;
  unsigned long long frame_ = 0;
  std::vector<FloatPoint> device_;
  std::unique_ptr<CoverageRaster> raster_;
  std::vector<Entry*> order_, nextOrder_;  // entries as the last draw met them
  size_t cursor_ = 0;
};

}  // namespace zelk
