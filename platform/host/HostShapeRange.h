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
};

int HostRangeCount(const HostShapeRangeRef& range);
HostShapeRef HostRangeItem(const HostShapeRangeRef& range, int index);
void HostRangeAdd(const HostShapeRangeRef& range, const HostShapeRef& shape);

}  // namespace zelk
