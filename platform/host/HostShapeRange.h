#pragma once
// A shape range: a list of shapes kept by a tool, independent of where the
// shapes sit in the document.

#include "platform/host/HostTypes.h"

namespace zelk {

class IHostShapeRange {
 public:
  virtual ~IHostShapeRange() = default;
  virtual int Count() = 0;
  virtual HostShapeRef Item(int index) = 0;  // 1-based; throws out of range
  // Appends the shape; a shape already in the range is not added again.
  virtual void Add(const HostShapeRef& shape) = 0;
  // The range's shapes as a shapes collection (deleted shapes left out);
  // it follows later changes of the range.
  virtual HostShapesRef Shapes() = 0;
  // Makes one new group of the range's shapes (deleted ones are passed
  // over), in the range's order, on top of the first shape's layer. Groups
  // that lose their last member this way disappear. Throws when no shape
  // is left or a shape lies in a group that is grouped too.
  virtual HostShapeRef Group() = 0;
};

int HostRangeCount(const HostShapeRangeRef& range);
HostShapeRef HostRangeItem(const HostShapeRangeRef& range, int index);
void HostRangeAdd(const HostShapeRangeRef& range, const HostShapeRef& shape);
HostShapesRef HostRangeShapes(const HostShapeRangeRef& range);
HostShapeRef HostRangeGroup(const HostShapeRangeRef& range);

}  // namespace zelk
