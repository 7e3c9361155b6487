#pragma once
// The state of one run of the classic edge roll, shared by the classic
// strip and the flange strip.

#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassPath.h"
#include "plugin/signs/EdgeRoll2Strip.h"

namespace zelk {

class TClassicEdgeRoll {
 public:
  explicit TClassicEdgeRoll(const TEdgeRollParams& params);

  // Reads the selected curves into Shapes, the selection's box, the strip
  // offset and the marker size; every host change it makes to read them
  // is taken back.
  void CollectEdgeShapes();
  // Draws, groups and places the strip of every measured path.
  void DrawAll();

  // The classic strip and the flange strip of the measured path, into the
  // ranges of its outline.
  void DrawEdgeStrip(int shape, int path);
  void DrawEdgeFlangeStrip(int shape, int path);
  // A copy of the outline path, outlined by its orientation: blue outer,
  // red hole, black not oriented; it goes into the path group.
  HostShapeRef CreateEdgeOutlineShape(int shape, int path);
  // A white circle of the size with the number centred in it, grouped.
  HostShapeRef CreateEdgeNumberMarker(const std::string& text, double size, double x, double y);
  // The legend, its lower left corner at (x, y).
  HostShapeRef CreateEdgeLegendText(const std::string& text, double x, double y);
  void GroupEdgeStrip();

  // Every collected shape's paths in pairs: 2k the outline as read, 2k + 1
  // the path measured for its strip (a copy, the contour at half the
  // thickness, or empty for none). Tag: +1 outer, -1 hole, 0 not oriented.
  std::vector<std::vector<TZelkOnePath>> Shapes;
  double SelLeft = 0, SelTop = 0, SelBottom = 0, NextY = 0;
  double StripOffset = -2147483647.0;
  double MarkerSize = 1.0;
  edgeroll::TSegmentsOrder Edges;  // of the measured path being drawn
  std::string Legend;    // of the strip being drawn, lines ending in CR
  std::string Label;     // the turn to write where the next edge begins
  HostShapeRef Outline;
  HostShapeRangeRef PathGroup, Markers, Rectangles, Lines;
  TEdgeRollResult Result;

 private:
  void ReadPathPair(const HostSubPathsRef& subPaths, int index, TZelkOnePath& outline, TZelkOnePath& measured);
  // The legend line of an edge, the turn written into the strip at x when
  // the legend goes into the edges too, and the next edge's turn.
  void FinishEdgeText(int32_t index, double edgeLength, double aStart, double aEnd, double x, double yb);
  void WriteInEdgeLabel(double x, double yb, double aStart);
  // Notes a shape made for the strip being drawn, and answers it.
  HostShapeRef Made(HostShapeRef shape) {
    MadeShapes.push_back(shape);
    return shape;
  }
  // Deletes the shapes made for the strip being drawn (best effort).
  void DropUnfinishedStrip() noexcept;

  std::vector<HostShapeRef> MadeShapes;

  TEdgeRollParams p_;
};

}  // namespace zelk
