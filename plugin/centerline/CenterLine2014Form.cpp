#include "plugin/centerline/CenterLine2014Form.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ShapesClassCurve.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

namespace {

// One path of the curve on its way through BuildCenterLine.
struct TOrder {
  int32_t Index = 0;    // the path's index in the curve
  bool Enable = false;  // closed, and not yet run through the engine
};

// The engine's stages 0 to 17 on one outer path with its holes; the
// center lines are left in center, in raster coordinates. A run that fails
// leaves center empty.
void RunEngine(TCenterLineEngine& engine, TZelkOneCurve& input, TZelkOneCurve& center,
               const TCenterLineOptions& options) {
  engine.GlyphCurve = &input;
  engine.CenterCurve = &center;
  try {
    engine.ResetCenterLine();
    for (uint32_t stage = 0; stage <= 17; ++stage) {
      if (engine.RunCenterLineStage(stage) == -1) break;
      if (options.ProcessMessages) options.ProcessMessages();
    }
  } catch (const std::exception&) {
    // A region the engine cannot take gives no line, as one too thin for
    // a skeleton does; the other regions of the curve go on.
    center.SetPathCount(0);
  }
  engine.GlyphCurve = nullptr;
  engine.CenterCurve = nullptr;
}

TNodeSimple CellToModel(const TNodeSimple& n, const TCenterLineEngine& engine) {
  return {CenterLineCellToModel(n.X, engine.GlyphScale, engine.GlyphOrigin.X),
          CenterLineCellToModel(n.Y, engine.GlyphScale, engine.GlyphOrigin.Y)};
}

}  // namespace

double CenterLineCellToModel(double r, double GlyphScale, int32_t origin) {
  // Cell r holds the values from (r - 5) / GlyphScale up to (r - 4) /
  // GlyphScale (units of 1e-4 from the origin); a line runs through the
  // middles of its cells, not along their lower left corners.
  return (r + 0.5 - 5) / GlyphScale / 10000 + origin / 10000.0;
}

std::unique_ptr<TZelkOneCurve> BuildCenterLine(const TZelkOneCurve& Curve, const TCenterLineOptions& options) {
  auto result = std::make_unique<TZelkOneCurve>();
  // The queries below may approximate a path again: they work on a copy.
  const std::unique_ptr<TZelkOneCurve> curve = Curve.GetCopy();
  const int32_t n = curve->PathCount();

  std::vector<TOrder> orders;
  orders.reserve(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) orders.push_back({p, curve->GetPath(p).Closed()});
  // Narrowest first; paths of equal width keep their order.
  auto width = [&](const TOrder& o) {
    const TRectDbl& box = curve->GetPath(o.Index).BoundBox();
    return box.Right - box.Left;
  };
  if (n >= 2) {
    for (int32_t pass = 0; pass < n; ++pass) {
      bool swapped = false;
      for (size_t i = 0; i + 1 < orders.size(); ++i) {
        if (width(orders[i]) > width(orders[i + 1])) {
          std::swap(orders[i], orders[i + 1]);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
  }

  TCenterLineEngine engine(options.Method);
  for (size_t q = 0; q < orders.size(); ++q) {
    TZelkOnePath& outer = curve->GetPath(orders[q].Index);
    if (!orders[q].Enable || outer.Type_() != 1) continue;
    orders[q].Enable = false;
    TZelkOneCurve input;
    input.AddPath(outer);
    for (size_t k = 0; k < q; ++k) {
      const TZelkOnePath& hole = curve->GetPath(orders[k].Index);
      if (!orders[k].Enable || hole.Type_() != -1 || hole.SegmentCount() == 0) continue;
      const TNodeSimple start = hole.GetSegment(0).StartNode();
      if (outer.IsPointInsidePath(start.X, start.Y)) {
        orders[k].Enable = false;
        input.AddPath(hole);
      }
    }

    TZelkOneCurve center;
    RunEngine(engine, input, center, options);
    for (int32_t p = 0; p < center.PathCount(); ++p) {
      TZelkOnePath& path = center.GetPath(p);
      for (int32_t s = 0; s < path.SegmentCount(); ++s) {
        TZelkOneSegment& seg = path.GetSegment(s);
        seg.SetStartNode(CellToModel(seg.StartNode(), engine));
        seg.SetStartControlNode(CellToModel(seg.StartControlNode(), engine));
        seg.SetEndControlNode(CellToModel(seg.EndControlNode(), engine));
        seg.SetEndNode(CellToModel(seg.EndNode(), engine));
      }
      result->AddPath(path);
    }
  }
  return result;
}

// ---- The tool -------------------------------------------------------------------

TCenterLine2014Fm::TCenterLine2014Fm() {
  MakeWaitWindow(*this, "CenterLine2014Fm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
  Progress.Make(*this, Label1, kCenterLineOfferStopAbove);
  Run.Progress = [this](int64_t done, int64_t total) { return Progress.Report(done, total); };

  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TCenterLine2014Fm::FormCreate(TObject*) {
  SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne);
  TranslateForm(this, "Make center line", false);
}

void TCenterLine2014Fm::FormActivate(TObject*) {
  if (!Modal()) return;
  Timer1->SetEnabled(true);
  // A failure before the lines (reading the selection) or while the
  // document is put back is told here; the work's scopes have put back
  // what they changed.
  RunOrReport([this] { RunMakeCenterLinesCommand(Run); });
}

void TCenterLine2014Fm::Timer1Timer(TObject*) { Close(); }

void RunMakeCenterLinesCommand(TMakeCenterLineRun& run) {
  TZelkShapes shapes;
  shapes.CollectDataFromSelection(false);
  run.ShapeCount = shapes.ShapeCount();
  // Shapes that could not be made curves would read as none: nothing is
  // written, and the failure is told (the reading has been taken back).
  if (!shapes.Conversion().Failure.empty()) throw HostError(shapes.Conversion().Failure);

  const HostDocumentRef document = HostActiveDocument(HostApp);
  std::exception_ptr failure;
  {
    CommandGroupScope group(document, "Zelk 6");
    OptimizationScope optimize(HostApp);
    DocumentUnitScope mm(document);
    try {
      const HostShapeRangeRef lines = HostCreateShapeRange(HostApp);
      for (int32_t i = 0; i < shapes.ShapeCount(); ++i) {
        if (!run.Progress) {
          ProcessMessages();
        } else if (!run.Progress(i, shapes.ShapeCount())) {
          run.Stopped = true;
          break;
        }
        // A shape whose line cannot be written gets none and is counted;
        // the others go on.
        std::string why;
        try {
          TZelkOneShape& shape = shapes.GetShape(i);
          if (!shape.Curve().HasPath()) continue;
          shape.Curve().ApproximateCurve(4);
          shape.SetCurve(BuildCenterLine(shape.Curve()));
          if (!shape.Curve().HasPath()) continue;
          const HostShapeRef line = shape.Curve().CreateIDrawShape(&why);
          if (line) {
            HostRangeAdd(lines, line);
            ++run.LinedShapes;
            run.CenterPaths += shape.Curve().PathCount();
            continue;
          }
        } catch (const std::exception& e) {
          why = e.what();
        }
        if (run.FailedShapes++ == 0) run.Failure = why;
      }
      if (!run.Stopped && HostRangeCount(lines) > 0) {
        HostClearSelection(document);
        HostRangeSelect(lines);
      }
    } catch (const std::exception&) {
      failure = std::current_exception();  // told below, once the document is back
    }
    mm.Restore();
    optimize.Restore();
    HostRefreshView(HostActiveView(HostApp));
    group.Close(run.Stopped ? GroupEnd::Undo : GroupEnd::Keep);
  }
  if (run.Stopped) {
    run.LinedShapes = run.CenterPaths = run.FailedShapes = 0;
    return;
  }
  // Told once the document is back as the user had it; the lines written
  // so far stay, in the one undo step.
  if (failure) RunOrReport([&] { std::rethrow_exception(failure); });
  else if (run.FailedShapes > 0)
    ReportUnableToProceed("No center line could be written for " + std::to_string(run.FailedShapes) +
                          (run.FailedShapes == 1 ? " shape: " : " shapes: ") + run.Failure);
}

void RunMakeCenterLine() {
  if (!CheckSelection()) return;
  auto form = std::make_unique<TCenterLine2014Fm>();
  form->ShowModal();
  const TMakeCenterLineRun& run = form->Run;
  SetToolSummary("Make center line: " + std::to_string(run.ShapeCount) + " shapes, " + std::to_string(run.LinedShapes) +
                 " with a center line (" + std::to_string(run.CenterPaths) + " paths), " +
                 std::to_string(run.ShapeCount - run.LinedShapes) + " without");
}

}  // namespace zelk
