#pragma once
// What the center-line benchmark measures the lines against: a reference
// skeleton of each region at eight times the engine's resolution, a naive
// baseline (Zhang-Suen thinning of the engine's own fill, chained into
// polylines), and the distances between a set of lines and the reference.
// Everything is in millimetres, Y upwards.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zelk::bench {

struct Pt {
  double x = 0;
  double y = 0;
};

using Polyline = std::vector<Pt>;

// A cell raster, row 0 at the lowest Y; 1 for a set cell.
struct Grid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> cells;
  uint8_t at(int32_t row, int32_t col) const {
    return row < 0 || col < 0 || row >= height || col >= width ? 0 : cells[static_cast<std::size_t>(row) * width + col];
  }
};

// Thins the set cells to 8-connected lines one cell wide (Zhang and Suen's
// two sub-passes, repeated while a cell goes), in place.
void ZhangSuenThin(Grid& grid);

// The set cells chained into polylines as they come: from every free end
// (one neighbour) and then from any cell left, each chain goes on to an
// unvisited neighbour (a side neighbour before a corner one) and ends at
// the first visited one it touches. Cells as (row, col).
std::vector<std::vector<std::pair<int32_t, int32_t>>> ChainCells(const Grid& grid);

// One region as the engine sees it: its outline and holes (the flattened
// polygons) and the engine's raster for it, cell size and lower left
// corner of cell (5, 5).
struct Region {
  std::vector<Polyline> rings;
  double cell = 0;  // mm
  double originX = 0, originY = 0;
};

// Even-odd inside test of a point against the rings.
bool InsideRings(const std::vector<Polyline>& rings, Pt p);

struct ReferencePoint {
  Pt p;
  double distance = 0;  // to the outline, mm
  double cell = 0;      // the engine cell of its region, mm
};

// The reference skeleton of a region: the region filled at factor times
// the engine's resolution (cell centres tested against the rings), thinned,
// each cell with its exact distance to the outline, and the branches from a
// free end shorter than twice the distance at their root pruned (corner
// spurs), repeated until none is; of a junction's branches the longest
// stays.
std::vector<ReferencePoint> ReferenceSkeleton(const Region& region, int32_t factor = 8);

// How one set of lines compares with the reference (mm; NaN without lines).
struct LineMetrics {
  double mean = 0;       // mean distance from the line to the reference, by length
  double max = 0;        // largest such distance
  double coverage = 0;   // share of reference points within one cell of the line
  double coverage2 = 0;  // share within two cells
  double hausdorff = 0;  // the larger of max and the largest reference-to-line distance
  double offsetX = 0;    // mean signed offset of the line from its nearest reference point
  double offsetY = 0;
  double outside = 0;  // length of line outside the glyph
  double length = 0;
};

// lines: polylines sampled finely (the caller keeps steps below a quarter
// of a cell); regions: the glyph's regions, for the outside test.
LineMetrics MeasureLines(const std::vector<Polyline>& lines, const std::vector<ReferencePoint>& reference,
                         const std::vector<Region>& regions, double bucket);

}  // namespace zelk::bench
