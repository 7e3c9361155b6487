#pragma once
// The points where two segments or two sub-paths meet.

#include "platform/host/HostCurve.h"
#include "platform/host/HostTypes.h"

namespace zelk {

class IHostCrossPoints {
 public:
  virtual ~IHostCrossPoints() = default;
  virtual int Count() = 0;
  virtual HostPoint Item(int index) = 0;  // 1-based; throws out of range
};

// A crossing point of a list, by 1-based index (HostCrossPointX and Y read
// it).
struct HostCrossPointRef {
  HostPoint Point;
};

int HostCrossPointsCount(const HostCrossPointsRef& points);
HostCrossPointRef HostCrossPointsItem(const HostCrossPointsRef& points, int index);
double HostCrossPointX(const HostCrossPointRef& point);
double HostCrossPointY(const HostCrossPointRef& point);

}  // namespace zelk
