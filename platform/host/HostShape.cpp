#include "platform/host/HostShape.h"

namespace zelk {

namespace {
IHostShape& Need(const HostShapeRef& shape) { return HostNeed(shape, "shape"); }
}  // namespace

int HostShapeType(const HostShapeRef& shape) { return Need(shape).Type(); }
HostShapesRef HostShapeShapes(const HostShapeRef& shape) { return Need(shape).Shapes(); }
HostCurveRef HostShapeCurve(const HostShapeRef& shape) { return Need(shape).Curve(); }
void HostConvertToCurves(const HostShapeRef& shape) { Need(shape).ConvertToCurves(); }
void HostSetPosition(const HostShapeRef& shape, double x, double y) {
  Need(shape).SetPosition(x, y);
}

double HostGetSizeWidth(const HostShapeRef& shape) {
  const HostBox b = Need(shape).Box();
  return b.Right - b.Left;
}

double HostGetSizeHeight(const HostShapeRef& shape) {
  const HostBox b = Need(shape).Box();
  return b.Top - b.Bottom;
}

double HostBoxLeft(const HostShapeRef& shape) { return Need(shape).Box().Left; }
double HostBoxRight(const HostShapeRef& shape) { return Need(shape).Box().Right; }
double HostBoxTop(const HostShapeRef& shape) { return Need(shape).Box().Top; }
double HostBoxBottom(const HostShapeRef& shape) { return Need(shape).Box().Bottom; }

HostShapeRef HostDuplicateShape(const HostShapeRef& shape, double dx, double dy) {
  return Need(shape).Duplicate(dx, dy);
}

void HostDeleteShape(const HostShapeRef& shape) { Need(shape).Delete(); }
void HostSelectShape(const HostShapeRef& shape) { Need(shape).AddToSelection(); }
HostFillRef HostShapeFill(const HostShapeRef& shape) { return Need(shape).Fill(); }
HostOutlineRef HostShapeOutline(const HostShapeRef& shape) { return Need(shape).Outline(); }
std::string HostGetShapeName(const HostShapeRef& shape) { return Need(shape).Name(); }
void HostSetShapeName(const HostShapeRef& shape, const std::string& name) {
  Need(shape).SetName(name);
}
HostTextRangeRef HostTextStory(const HostShapeRef& shape) { return Need(shape).TextStory(); }

HostLayerRef HostShapeLayer(const HostShapeRef& shape) { return Need(shape).Layer(); }
HostShapeRangeRef HostShapeAllShapes(const HostShapeRef& shape) { return Need(shape).AllShapes(); }
HostShapeRef HostShapeValue101(const HostShapeRef& shape) { return Need(shape).EffectControl(); }
HostShapeRangeRef HostShapeEffectRange(const HostShapeRef& shape) { return Need(shape).EffectShapes(); }
bool HostShapeLocked(const HostShapeRef& shape) { return Need(shape).Locked(); }

}  // namespace zelk
