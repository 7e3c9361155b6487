#include "platform/host/HostOutline.h"

namespace zelk {

void HostSetOutlineWidth(const HostOutlineRef& outline, double width) {
  HostNeed(outline, "outline").SetWidth(width);
}

void HostSetOutlineColor(const HostOutlineRef& outline, const HostColorRef& color) {
  HostNeed(color, "colour");
  HostNeed(outline, "outline").SetColor(color);
}

void HostSetNoOutline(const HostOutlineRef& outline) { HostNeed(outline, "outline").SetNone(); }

double HostOutlineWidth(const HostOutlineRef& outline) { return HostNeed(outline, "outline").Width(); }
int HostOutlineType(const HostOutlineRef& outline) { return HostNeed(outline, "outline").Type(); }
HostColorRef HostOutlineColor(const HostOutlineRef& outline) {
  return HostNeed(outline, "outline").Color();
}
HostOutlineRef HostOutlineCopyObject(const HostOutlineRef& outline) {
  return HostNeed(outline, "outline").Copy();
}

void HostOutlineFlag13(const HostOutlineRef& outline, int) { HostNeed(outline, "outline"); }

}  // namespace zelk
