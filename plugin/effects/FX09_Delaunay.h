#pragma once
// TDelaunay: Delaunay triangulation of points in the plane by incremental
// insertion (each new point removes the triangles whose circumcircle holds
// it and joins the border of the hole to the point). The points are
// inserted in x order inside a super-triangle; a triangle whose circle lies
// wholly left of the point being inserted is complete and never looked at
// again, and each triangle's circle is worked out once and travels with it.
//
//   TDelaunay d;
//   for (const auto& p : points) d.AddPoint(p.x, p.y);
//   d.Mesh();
//   for (int32_t t = 1; t <= d.HowMany; ++t) {
//     const dTriangle& tr = d.Triangle[t];   // vertex indices into d.Vertex
//     ...
//   }
//
// Index 0 of both tables is never used. Mesh sorts the points by x in place,
// so triangle corners refer to the sorted order: read coordinates through
// Vertex. Duplicate points are triangulated as given.
//
// Capacities: 499,997 points, 1,000,000 triangles, 3,000,000 border edges
// of one insertion. A triangulation that would need more gives no
// triangles (HowMany 0); the tables grow with the points given, up to
// these sizes.
//
// Three corners on one horizontal line have no circle: the first such
// triangle of a triangulation says "INCIRCUM - F - Points are coincident !!";
// the test then answers outside and the triangle counts as complete.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas/Bitmap.h"

namespace zelk {

class TImage;

struct dVertex {
  double x = 0;
  double y = 0;
};

struct dTriangle {
  int32_t vv0 = 0, vv1 = 0, vv2 = 0;  // indices into the vertex table
  int32_t PreCalc = 0;                // 1: xc, yc and r hold the circumcircle
  double xc = 0, yc = 0, r = 0;
};

class TDelaunay {
 public:
  static constexpr int32_t MaxVertices = 500000;  // entries 1..500,000, the super-triangle's three included
  static constexpr int32_t MaxTriangles = 1000000;
  static constexpr int32_t MaxEdges = 3000000;

  TDelaunay();

  // Entry 0 unused; the points are 1 .. tPoints - 1, the super-triangle's
  // corners follow them during a triangulation.
  std::vector<dVertex> Vertex;
  // After Mesh: entries 1 .. HowMany.
  std::vector<dTriangle> Triangle;
  Bitmap TempBuffer;          // Draw's off-screen page
  int32_t HowMany = 0;        // triangles of the last triangulation
  int32_t tPoints = 1;        // the next free vertex index
  TImage* TargetForm = nullptr;  // where Draw shows the triangles; not owned

  // Stores the point at index tPoints. Coordinates are whole numbers in the
  // caller's unit (64 bits: the caller's scale cannot overflow them).
  void AddPoint(int64_t x, int64_t y);
  // Sorts the points by x and triangulates them when there are at least
  // three; fewer leave HowMany as it was.
  void Mesh();
  // Sorts entries low..high of table by x (middle pivot).
  static void QuickSort(std::vector<dVertex>& table, int32_t low, int32_t high);
  // Paints the triangles teal on silver onto TargetForm's picture, at its
  // size; nothing without a target.
  void Draw();
  void ClearBackPage();
  void FlipBackPage();

  // Whether the last triangulation met a triangle of three corners on one
  // horizontal line (and said so).
  bool MetFlatTriangle() const { return flatSeen_; }

 private:
  bool CircumcircleTest(double xp, double yp, double x1, double y1, double x2, double y2, double x3, double y3,
                        double& xc, double& yc, double& r, int32_t j);
  int32_t BuildTriangulation(int32_t n);

  bool flatSeen_ = false;
};

}  // namespace zelk
