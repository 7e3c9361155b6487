#pragma once
// A curve: the geometry of a curve shape, or a free curve that a tool fills
// before it makes a shape of it. A curve holds sub-paths; each sub-path is a
// chain of segments between nodes.

#include "platform/host/HostTypes.h"

namespace zelk {

// A point in the document unit.
struct HostPoint {
  double X = 0, Y = 0;
};

class IHostCurve {
 public:
  virtual ~IHostCurve() = default;
  virtual HostSubPathsRef SubPaths() = 0;
  // Starts a new open sub-path at (x, y) with no segments yet.
  virtual HostSubPathRef CreateSubPath(double x, double y) = 0;
};

class IHostSubPaths {
 public:
  virtual ~IHostSubPaths() = default;
  virtual int Count() = 0;
  virtual HostSubPathRef Item(int index) = 0;  // 1-based; throws out of range
};

HostSubPathsRef HostCurveSubPaths(const HostCurveRef& curve);
int HostSubPathsCount(const HostSubPathsRef& subPaths);
HostSubPathRef HostSubPathsItem(const HostSubPathsRef& subPaths, int index);
HostSubPathRef HostCreateSubPath(const HostCurveRef& curve, double x, double y);
// Closes every open sub-path that has segments (HostSetSubPathClosed).
void HostCurveClose(const HostCurveRef& curve);

}  // namespace zelk
