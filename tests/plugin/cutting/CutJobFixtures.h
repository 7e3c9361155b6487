#pragma once
// Small cut jobs built directly as records, in job units (1/10000 mm).

#include <cmath>
#include <initializer_list>
#include <vector>

#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk::test {

inline TCMXPoint Mm(double x, double y) {
  return {static_cast<int32_t>(std::lround(x * 10000)), static_cast<int32_t>(std::lround(y * 10000))};
}

// A record of straight segments through the points, flattened already.
inline TCMXOneRecord Polyline(std::initializer_list<TCMXPoint> pts) {
  TCMXOneRecord r;
  for (const TCMXPoint& p : pts) {
    if (r.Node.empty()) {
      r.Node.push_back(p);
    } else {
      const TCMXPoint prev = r.Node.back();
      r.Node.insert(r.Node.end(), {prev, p, p});
    }
  }
  r.NodeCount = static_cast<int32_t>(r.Node.size());
  r.Point.assign(pts.begin(), pts.end());
  r.PointCount = static_cast<int32_t>(r.Point.size());
  return r;
}

// A closed square with its lower-left corner at (x, y) mm, counter-clockwise.
inline TCMXOneRecord Square(double x, double y, double side) {
  return Polyline({Mm(x, y), Mm(x + side, y), Mm(x + side, y + side), Mm(x, y + side), Mm(x, y)});
}

inline int32_t Add(TCMXRecords& job, TCMXOneRecord r) {
  job.Sbp.push_back(std::move(r));
  job.SbpCount = static_cast<int32_t>(job.Sbp.size()) - 1;
  return job.SbpCount;
}

inline TCMXColorOrder OneColor(const TCMXRecords& job) {
  TCMXColorOrder order;
  TCMXColorOneRec g;
  for (int32_t i = 1; i <= job.SbpCount; ++i) g.Shape.push_back(i);
  g.ShapeCount = job.SbpCount;
  order.Item.push_back(g);
  order.Count = 1;
  return order;
}

}  // namespace zelk::test
