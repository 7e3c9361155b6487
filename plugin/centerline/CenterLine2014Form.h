#pragma once
// Center lines of shapes: BuildCenterLine, the one entry into the center-line
// engine (CenterLine2014Glyph.h), and tool 14, "Make center line", which
// draws the center line of every selected shape. The LED and neon tools
// call BuildCenterLine for their own shapes.
//
//   shape.Curve().ApproximateCurve(4);
//   std::unique_ptr<TZelkOneCurve> lines = BuildCenterLine(shape.Curve());
//   if (lines->HasPath()) lines->CreateIDrawShape();

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Forms.h"
#include "plugin/centerline/CenterLine2014Glyph.h"
#include "plugin/core/ZelkDialog.h"

namespace zelk {

class TZelkOneCurve;

// How BuildCenterLine runs the engine.
struct TCenterLineOptions {
  // Fast, or Plain, the cell-by-cell reading of every stage (same result).
  TCenterLineMethod Method = TCenterLineMethod::Fast;
  // Runs after every engine stage that went on, so that the user interface
  // stays responsive during long runs: by default the window system's
  // pending messages are processed; empty: nothing (the benchmark).
  std::function<void()> ProcessMessages = [] { ::zelk::ProcessMessages(); };
};

// The center lines of the regions a curve's closed paths bound. Curve must
// be approximated (ApproximateCurve: flattening, path boxes and the types
// 1 outer path, -1 hole, 0 open). Each outer path runs through the engine
// together with its holes. Paths are taken narrowest first (by the width
// of their boxes); a hole goes with the first outer path after it in that
// order that contains the start of its first segment. Holes that lie in no
// outer path and open paths give nothing.
//
// The result is a new curve in the unit of Curve: open paths, or closed
// ones where a center line forms a loop, of cubic segments, not
// approximated; no path when nothing could be built. Curve is read only.
// A region the engine cannot process (empty, without width or height, too
// thin to leave a skeleton, or one that fails in the engine) gives no line
// and leaves the others alone; nothing is thrown for it.
std::unique_ptr<TZelkOneCurve> BuildCenterLine(const TZelkOneCurve& Curve, const TCenterLineOptions& options = {});

// A raster coordinate of an engine run (a column or a row) in the unit of
// the curve the run was given: the middle of that cell.
double CenterLineCellToModel(double r, double GlyphScale, int32_t origin);

// What one run of tool 14 did, for its summary.
struct TMakeCenterLineRun {
  int32_t ShapeCount = 0;   // shapes read from the selection
  int32_t LinedShapes = 0;  // shapes that got a center line
  int32_t CenterPaths = 0;  // paths of the center lines written
  // Shapes whose center line could not be written, and why the first one
  // could not.
  int32_t FailedShapes = 0;
  std::string Failure;
  // Told before each shape (shapes done, shapes in all); false stops the
  // run, which is then taken back (Stopped).
  std::function<bool(int64_t done, int64_t total)> Progress;
  bool Stopped = false;
};

// Runs over more shapes than this show their progress and offer Stop.
inline constexpr int64_t kCenterLineOfferStopAbove = 200;

// The tool's "Wait..." window: its activation draws the center lines of the
// selection, and its timer then closes it.
class TCenterLine2014Fm : public TForm {
  ZELK_COMPONENT(TCenterLine2014Fm, TForm)
 public:
  TCenterLine2014Fm();

  TLabel* Label1;
  TTimer* Timer1;
  TWaitProgress Progress;

  TMakeCenterLineRun Run;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

// Tool 14: "Select shapes." without a selection; otherwise the wait window.
// The runner's summary counts the shapes with and without a center line.
void RunMakeCenterLine();

// The work of the wait window: one center-line shape for every selected
// shape that gives one, on the active layer, selected afterwards, all in
// one undo step; the selected shapes stay as they are. A shape whose line
// cannot be written is passed over and counted; those shapes, or a failure
// of the run as a whole, are reported ("Unable to proceed." and why) after
// the document is put back; the lines written so far stay. A run the user
// stops writes nothing.
void RunMakeCenterLinesCommand(TMakeCenterLineRun& run);

}  // namespace zelk
