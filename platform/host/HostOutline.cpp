/*
 * Passes calls on outlines, arrow heads and line styles to the host's objects, after resolving
 * each reference through HostNeed. The features a host may lack have default bodies here that
 * throw HostError, so a host overrides just what it offers. Arrow heads and line styles are picked
 * from a host list by index and then given to an outline. Comparing two outlines is the one
 * operation worked out here, from their type, width and colour.
 */
#include "platform/host/HostOutline.h"

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"

namespace zelk {

void HostSetOutlineWidth(const HostOutlineRef& outline, double width) {
  HostNeed(outline, "outline").SetWidth(width);
}

void HostSetOutlineColor(const HostOutlineRef& outline, const HostColorRef& color) {
  // The colour is checked before the outline is touched, so a bad colour cannot leave a half-made
  // change.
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

double HostGetOutlineWidth(const HostOutlineRef& outline) { return HostNeed(outline, "outline").Width(); }

bool HostOutlineMatches(const HostOutlineRef& outline, const HostOutlineRef& other) {
  IHostOutline& a = HostNeed(outline, "outline");
  IHostOutline& b = HostNeed(other, "outline");
  // The type decides how much is compared. Two outlines of type None are alike without their
  // widths or colours being read, and different types end the comparison at once.
  const int type = a.Type();
  if (type != b.Type()) return false;
  if (type == HostOutlineKind::None) return true;
  // Widths must be exactly equal, with no tolerance: 0.5 and 0.50001 do not match. Colours are
  // compared only when the widths agree, and by Matches on the colour objects, not by comparing
  // references.
  return a.Width() == b.Width() && a.Color()->Matches(*b.Color());
}
void IHostOutline::SetStartArrow(const HostArrowHeadRef&) { throw HostError("The host has no arrow heads."); }
void IHostOutline::SetEndArrow(const HostArrowHeadRef&) { throw HostError("The host has no arrow heads."); }
void HostSetOutlineStartArrow(const HostOutlineRef& outline, const HostArrowHeadRef& arrow) {
  // Checked ahead of the outline, so the host's SetStartArrow is reached only with an arrow head
  // that passed HostNeed. The end arrow and the line style follow the same order.
  HostNeed(arrow, "arrow head");
  HostNeed(outline, "outline").SetStartArrow(arrow);
}
void HostSetOutlineEndArrow(const HostOutlineRef& outline, const HostArrowHeadRef& arrow) {
  HostNeed(arrow, "arrow head");
  HostNeed(outline, "outline").SetEndArrow(arrow);
}
HostShapeRef IHostOutline::ToObject() { throw HostError("The host cannot convert outlines."); }
void IHostOutline::SetStyle(const HostOutlineStyleRef&) { throw HostError("The host has no line styles."); }
void IHostOutline::SetFlag27(int) { throw HostError("The host has no such outline setting."); }
int IHostOutline::Flag27() { throw HostError("The host has no such outline setting."); }
void IHostOutline::SetFlag29(int) { throw HostError("The host has no such outline setting."); }
int IHostOutline::Flag29() { throw HostError("The host has no such outline setting."); }

HostShapeRef HostOutlineToObject(const HostOutlineRef& outline) { return HostNeed(outline, "outline").ToObject(); }
HostOutlineStylesRef HostOutlineStyles(const HostApplicationRef& app) {
  // The list of styles comes from the application, not from an outline; its items are what
  // HostSetOutlineStyle takes.
  return HostNeed(app, "host application").OutlineStyles();
}
int HostOutlineStylesCount(const HostOutlineStylesRef& styles) { return HostNeed(styles, "line styles").Count(); }
HostOutlineStyleRef HostOutlineStylesItem(const HostOutlineStylesRef& styles, int index) {
  return HostNeed(styles, "line styles").Item(index);
}
void HostSetOutlineStyle(const HostOutlineRef& outline, const HostOutlineStyleRef& style) {
  HostNeed(style, "line style");
  HostNeed(outline, "outline").SetStyle(style);
}
// Unlike HostOutlineFlag13, which drops its value, this one and HostOutlineFlag29 hand it to the
// outline, so they throw on a host that keeps the default bodies.
void HostOutlineFlag27(const HostOutlineRef& outline, int value) { HostNeed(outline, "outline").SetFlag27(value); }
void HostOutlineFlag29(const HostOutlineRef& outline, int value) { HostNeed(outline, "outline").SetFlag29(value); }

int HostArrowHeadsCount(const HostArrowHeadsRef& heads) { return HostNeed(heads, "arrow heads").Count(); }
HostArrowHeadRef HostArrowHeadsItem(const HostArrowHeadsRef& heads, int index) {
  return HostNeed(heads, "arrow heads").Item(index);
}
}  // namespace zelk
