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

void IHostShape::GetPosition(double&, double&) { throw HostError("The host gives no shape positions."); }
HostShapeRef IHostShape::GroupSelection() { throw HostError("Only the selection can be grouped this way."); }
void IHostShape::SetUniformTransparency(int) { throw HostError("The host has no transparency."); }

double HostGetPositionX(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetPosition(x, y);
  return x;
}

double HostGetPositionY(const HostShapeRef& shape) {
  double x = 0, y = 0;
  Need(shape).GetPosition(x, y);
  return y;
}

HostShapeRef HostGroupSelection(const HostShapeRef& selection) { return Need(selection).GroupSelection(); }

void HostSetTransparency24(const HostShapeRef& shape, int percent) {
  if (percent < 0 || percent > 100) throw HostError("A transparency lies between 0 and 100.");
  Need(shape).SetUniformTransparency(percent);
}

void HostTransparencyOp29(const HostShapeRef& shape) { Need(shape).SetTransparencyMerge(); }
void HostSetTransparency31(const HostShapeRef& shape, int code) { Need(shape).SetTransparencyAppliesTo(code); }

}  // namespace zelk
