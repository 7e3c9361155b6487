#pragma once
// A layer of a page: new shapes are made on it.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostLayer {
 public:
  virtual ~IHostLayer() = default;

  // A rectangle between two opposite corners; the corner values round the
  // corners and must be 0.
  virtual HostShapeRef CreateRectangle(double left, double top, double right, double bottom,
                                       double cornerUL, double cornerUR, double cornerLR,
                                       double cornerLL) = 0;
  // An ellipse about a centre with two radii (radius2 0: a circle of
  // radius1). Only the full ellipse (angles 0 to 360, not a pie) is made.
  virtual HostShapeRef CreateEllipse2(double centerX, double centerY, double radius1,
                                      double radius2, double startAngle, double endAngle,
                                      bool pie) = 0;
  // A curve shape of one straight segment.
  virtual HostShapeRef CreateLineSegment(double x1, double y1, double x2, double y2) = 0;
  // A curve shape holding a copy of the curve.
  virtual HostShapeRef CreateCurveShape(const HostCurveRef& curve) = 0;
  // The layer's position among the layers of its page, 1 for the bottom one.
  virtual int Index() = 0;
};

HostShapeRef HostCreateRectangle(const HostLayerRef& layer, double left, double top, double right,
                                 double bottom, double cornerUL = 0, double cornerUR = 0,
                                 double cornerLR = 0, double cornerLL = 0);
HostShapeRef HostCreateEllipse2(const HostLayerRef& layer, double centerX, double centerY,
                                double radius1, double radius2 = 0, double startAngle = 0,
                                double endAngle = 360, int pie = 0);
HostShapeRef HostCreateLineSegment(const HostLayerRef& layer, double x1, double y1, double x2,
                                   double y2);
HostShapeRef HostCreateCurveShape(const HostLayerRef& layer, const HostCurveRef& curve);
// The integer the host reports for a layer: its position on its page.
int HostLayerValue50(const HostLayerRef& layer);

}  // namespace zelk
