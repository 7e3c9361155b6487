#pragma once
// The records in which the fillet tool holds the curves it rounds, one
// shape at a time, and in which the neon tube division holds the pieces of
// a divided tube. Millimetres, Y upwards, angles in radians. The lists are
// counted from 1 where the tools speak of them: item k lies at [k - 1], and
// the Count fields equal the sizes.

#include <vector>

namespace zelk {

// A point of a sampled polyline. (The curve intersections have a point
// record of this name with other fields: this one lives apart.)
namespace fillet {
struct TDblNode {
  double X = 0, Y = 0;
  bool B = false;
};
}  // namespace fillet

// One cubic Bezier segment (a straight one with its control points at a
// third and two thirds of it) with its sampled polyline.
struct TSegSingleToSmooth {
  double StartNodeX = 0, StartNodeY = 0;                // P0
  double StartNodeControlX = 0, StartNodeControlY = 0;  // P1, next to P0
  double EndNodeX = 0, EndNodeY = 0;                    // P3
  double EndNodeControlX = 0, EndNodeControlY = 0;      // P2, next to P3
  int PointCount = 0;
  std::vector<fillet::TDblNode> Points;  // samples 1..PointCount
  double Length = 0;             // of the control polygon P0-P1-P2-P3
  double StartAngle = 0;         // direction of P0 to P1
  double EndAngle = 0;           // direction of P2 to P3
  double MiddleAngle = 0;        // direction of P1 to P2
  int Type_ = 0;
  bool Enabled = false;
};

// One segment of a sub-path: the segment itself and its offsets to the
// left and to the right of its direction.
struct TSegToSmooth {
  int Type_ = 0;  // 0 straight line, 1 cubic curve
  TSegSingleToSmooth Orig;
  TSegSingleToSmooth Left;
  TSegSingleToSmooth Right;
  bool EnableToSmooth = false;  // the corner at the end of this segment is still to be examined
};

// One sub-path.
struct TSbpToSmooth {
  int SegCount = 0;
  std::vector<TSegToSmooth> Seg;  // segments 1..SegCount
  bool closed = false;
  double Length = 0;
  bool Changed = false;  // a corner of it was rounded
  int Type_ = 0;         // 1 outer contour or open path, 0 hole
};

// One shape.
struct TShapeToSmooth {
  int SbpCount = 0;
  std::vector<TSbpToSmooth> Sbp;  // sub-paths 1..SbpCount
};

}  // namespace zelk
