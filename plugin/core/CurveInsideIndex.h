#pragma once
// Inside tests of many points against one curve: the same answers as
// TZelkOneCurve::IsPointInsideCurve, without walking the whole outline for
// every point. Each closed path's approximation edges are kept in
// horizontal bands, and a point is only compared with the edges of the
// bands about its height: the crossings with its ray, the nodes on its
// ray's line and the edges within reach of it are all found there. A point
// whose answer depends on the path's special cases (a node on the ray's
// line, the outline within 0.001) is asked of the path itself, so the
// answers never differ.
//
// The curve must outlive the index and stay unchanged; paths that are not
// approximated are approximated with level 4 first, as the curve's own
// test does.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkOneCurve;
class TZelkOnePath;

class TCurveInsideIndex {
 public:
  explicit TCurveInsideIndex(TZelkOneCurve& curve);
  // TZelkOneCurve::IsPointInsideCurve (x, y).
  bool Inside(double x, double y);

 private:
  struct Edge {
    TNodeSimple A, B;
  };
  // Edges sorted into bands of equal height: band b holds the edges whose
  // Y range meets it, members_[start_[b] .. start_[b + 1]).
  struct Bands {
    double Bottom = 0, Height = 1;
    size_t Count = 0;
    std::vector<size_t> Start;
    std::vector<uint32_t> Members;
    void Build(const std::vector<Edge>& edges, double bottom, double top);
    size_t Of(double y) const;
  };
  struct Path {
    TZelkOnePath* Source = nullptr;
    bool Closed = false;
    TRectDbl Box;
    size_t VertexCount = 0;
    std::vector<Edge> Ray;   // between joined vertices, as the ray count walks them
    std::vector<Edge> Near;  // the chords of each segment, as the distance walks them
    Bands RayBands, NearBands;
  };
  bool InsidePath(Path& p, double x, double y) const;

  std::vector<Path> paths_;
};

}  // namespace zelk
