/*
 * Forwards calls on a shape range handle to the host's implementation of it. A free function
 * resolves its handle through HostNeed, then calls the matching virtual method or derives a number
 * from that method's answer. The IHostShapeRange bodies here are the fallbacks for a host that
 * does not override them, and they end in a HostError at the call. No state is kept between calls,
 * so a range's content lives wholly in the host's object.
 */
#include "platform/host/HostShapeRange.h"

namespace zelk {

int HostRangeCount(const HostShapeRangeRef& range) { return HostNeed(range, "shape range").Count(); }

HostShapeRef HostRangeItem(const HostShapeRangeRef& range, int index) {
  return HostNeed(range, "shape range").Item(index);
}

void HostRangeAdd(const HostShapeRangeRef& range, const HostShapeRef& shape) {
  // Called for its check alone: the shape is tested before the range is touched.
  HostNeed(shape, "shape");
  HostNeed(range, "shape range").Add(shape);
}

HostShapesRef HostRangeShapes(const HostShapeRangeRef& range) {
  return HostNeed(range, "shape range").Shapes();
}

HostShapeRef HostRangeGroup(const HostShapeRangeRef& range) {
  return HostNeed(range, "shape range").Group();
}

namespace {
IHostShapeRange& Need(const HostShapeRangeRef& range) { return HostNeed(range, "shape range"); }
// Marked noreturn so that the fallbacks with a return type need no return statement.
[[noreturn]] void Missing() { throw HostError("The host cannot do this with a range."); }
}  // namespace

void IHostShapeRange::Select() { Missing(); }
HostShapeRangeRef IHostShapeRange::Duplicate(double, double) { Missing(); }
HostShapeRangeRef IHostShapeRange::Copy() { Missing(); }
void IHostShapeRange::AddRange(const HostShapeRangeRef&) { Missing(); }
void IHostShapeRange::RemoveAll() { Missing(); }
HostBox IHostShapeRange::Box() { Missing(); }
void IHostShapeRange::GetPosition(double&, double&) { Missing(); }
void IHostShapeRange::Rotate(double) { Missing(); }
HostShapeRef IHostShapeRange::Combine() { Missing(); }

void HostRangeSelect(const HostShapeRangeRef& range) { Need(range).Select(); }
HostShapeRangeRef HostRangeDuplicate(const HostShapeRangeRef& range, double dx, double dy) {
  return Need(range).Duplicate(dx, dy);
}
HostShapeRangeRef HostRangeSubRange91(const HostShapeRangeRef& range) { return Need(range).Copy(); }
void HostRangeAddRange(const HostShapeRangeRef& range, const HostShapeRangeRef& other) {
  // The other range is tested first, so a bad argument is reported before this range can change.
  HostNeed(other, "shape range");
  Need(range).AddRange(other);
}
void HostRangeOp27(const HostShapeRangeRef& range) { Need(range).RemoveAll(); }
double HostRangeBoxLeft(const HostShapeRangeRef& range) { return Need(range).Box().Left; }
double HostRangeBoxRight(const HostShapeRangeRef& range) { return Need(range).Box().Right; }
double HostRangeBoxTop(const HostShapeRangeRef& range) { return Need(range).Box().Top; }
double HostRangeBoxBottom(const HostShapeRangeRef& range) { return Need(range).Box().Bottom; }
double HostRangeGetWidth(const HostShapeRangeRef& range) {
  // Both edges come from one Box call, so they belong to the same box.
  const HostBox b = Need(range).Box();
  return b.Right - b.Left;
}
double HostRangeGetHeight(const HostShapeRangeRef& range) {
  const HostBox b = Need(range).Box();
  // Y grows upwards, so Top is the larger value: Top 30 and Bottom 10 give 20.
  return b.Top - b.Bottom;
}
double HostRangeGetPositionX(const HostShapeRangeRef& range) {
  double x = 0, y = 0;
  // The host reports both coordinates at once; y is only a place to put the unused one.
  Need(range).GetPosition(x, y);
  return x;
}
double HostRangeGetPositionY(const HostShapeRangeRef& range) {
  double x = 0, y = 0;
  Need(range).GetPosition(x, y);
  return y;
}
void HostRangeRotate(const HostShapeRangeRef& range, double angle) { Need(range).Rotate(angle); }
HostShapeRef HostCombineRange(const HostShapeRangeRef& range) { return Need(range).Combine(); }

void HostRangeRemoveAll(const HostShapeRangeRef& range) { Need(range).RemoveAll(); }
void IHostShapeRange::DeleteShapes() { Missing(); }
void HostRangeDelete(const HostShapeRangeRef& range) { Need(range).DeleteShapes(); }
HostShapeRangeRef IHostShapeRange::SubRange(int, int) { Missing(); }
HostShapeRangeRef HostRangeSubRange(const HostShapeRangeRef& range) {
  IHostShapeRange& r = Need(range);
  // Items are counted from 1, so five shapes give items 1 to 4. With one shape the call is
  // SubRange(1, 0), and last < first asks for an empty range.
  return r.SubRange(1, r.Count() - 1);
}
void HostRangeOp20(const HostShapeRangeRef& range) { Need(range).DeleteShapes(); }
}  // namespace zelk
