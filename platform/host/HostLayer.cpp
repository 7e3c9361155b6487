#include "platform/host/HostLayer.h"

#include "platform/host/HostCurve.h"

namespace zelk {

HostShapeRef HostCreateRectangle(const HostLayerRef& layer, double left, double top, double right,
                                 double bottom, double cornerUL, double cornerUR, double cornerLR,
                                 double cornerLL) {
  return HostNeed(layer, "layer")
      .CreateRectangle(left, top, right, bottom, cornerUL, cornerUR, cornerLR, cornerLL);
}

HostShapeRef HostCreateEllipse2(const HostLayerRef& layer, double centerX, double centerY,
                                double radius1, double radius2, double startAngle,
                                double endAngle, int pie) {
  return HostNeed(layer, "layer")
      .CreateEllipse2(centerX, centerY, radius1, radius2, startAngle, endAngle, pie != 0);
}

HostShapeRef HostCreateLineSegment(const HostLayerRef& layer, double x1, double y1, double x2,
                                   double y2) {
  return HostNeed(layer, "layer").CreateLineSegment(x1, y1, x2, y2);
}

HostShapeRef HostCreateCurveShape(const HostLayerRef& layer, const HostCurveRef& curve) {
  HostNeed(curve, "curve");
  return HostNeed(layer, "layer").CreateCurveShape(curve);
}

int HostLayerValue50(const HostLayerRef& layer) { return HostNeed(layer, "layer").Index(); }

}  // namespace zelk
