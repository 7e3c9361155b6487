// The launcher of the cut/plot tool: the selection exported and loaded as
// the job, the dialog shown, and the plotted shapes marked afterwards.

#include "plugin/cutting/PlotForm.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/CropMarks2014Form.h"
#include "plugin/cutting/PlotAdvForm.h"
#include "plugin/cutting/PlotFormCommon.h"
#include "plugin/cutting/PlotProgressForm.h"

namespace zelk {

using namespace plotform;

namespace {

constexpr const char* kCmxFile = "c:\\Zelk\\temp\\temp.cmx";

// A shape the host cannot convert (a bitmap) stays as it is and is counted
// among the lost shapes afterwards; the other members of its group are
// converted all the same.
void ConvertPlotShape(const HostShapeRef& shape) {
  try {
    HostConvertToCurves(shape);
    return;
  } catch (const HostError&) {
  }
  if (HostShapeType(shape) != HostShapeKind::Group) return;
  const HostShapesRef members = HostShapeShapes(shape);
  const int n = HostShapesCount(members);
  for (int i = 1; i <= n; ++i) ConvertPlotShape(HostShapesItem(members, i));
}

}  // namespace

void ConvertPlotSelection() {
  const HostShapesRef shapes = HostShapeShapes(HostSelectionShape(HostApp));
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) ConvertPlotShape(HostShapesItem(shapes, i));
}

bool CollectPlotSelectionInfo(TPlotRun& run) {
  run.ExpectedSbpCount = 0;
  run.LostShapeCount = 0;
  run.PrintedMarkSubPaths.clear();
  try {
    const HostShapeRangeRef all = HostShapesFindAll(HostShapeShapes(HostSelectionShape(HostApp)));
    const int n = HostRangeCount(all);
    for (int i = 1; i <= n; ++i) {
      const HostShapeRef shape = HostRangeItem(all, i);
      const int type = HostShapeType(shape);
      if (type == HostShapeKind::Curve) {
        const int subPaths = HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(shape)));
        run.ExpectedSbpCount += subPaths;
        run.PrintedMarkSubPaths.insert(run.PrintedMarkSubPaths.end(), static_cast<size_t>(std::max(subPaths, 0)),
                                       HostGetShapeName(shape) == kCropMarkName);
      } else if (type != HostShapeKind::Group) {
        ++run.LostShapeCount;
      }
    }
  } catch (const HostError& e) {
    // The selection cannot be read: no job.
    run.PrintedMarkSubPaths.clear();
    ReportUnableToProceed(e.what());
    run.PlotJobFailed = true;
    return false;
  }

  const HostDocumentRef doc = HostActiveDocument(HostApp);
  DocumentUnitScope mm(doc);
  ReferencePointScope corner(doc, HostRefPoint::BottomLeft);

  const HostShapeRef selection = HostSelectionShape(HostApp);
  run.PlotColorText = "---";
  try {
    const HostFillRef fill = HostShapeFill(selection);
    if (HostFillType(fill) == HostFillKind::Uniform) run.PlotColorText = HostColorName(HostFillColor(fill));
  } catch (const HostError&) {
    run.PlotColorText = "---";  // a selection without one fill: the log names no colour
  }

  const HostPageRef page = HostPagesItem(HostDocumentPages(doc), 1);
  const double P = HostPageCenterX(page), Q = HostPageCenterY(page);
  const double x = HostGetPositionX(selection), y = HostGetPositionY(selection);
  const double w = HostGetSizeWidth(selection), h = HostGetSizeHeight(selection);
  TLayoutRect& layout = run.PlotState.LayoutRect;
  layout.Left = RoundUnits(x - P);
  layout.Top = RoundUnits(h + y - Q);
  layout.Right = RoundUnits(w + x - P);
  layout.Bottom = RoundUnits(y - Q);
  run.SelectionBox = TCMXRect{TruncUnits(x), TruncUnits(w + x), TruncUnits(y), TruncUnits(y + h)};
  return true;
}

void MarkPlottedShapes(const TPlotRun& run) {
  if (!run.PlotState.PlotParameters.MarkPlot) return;
  // The job has gone out; a mark the host cannot draw is taken back and
  // told.
  RunOrReport([&] {
    const HostDocumentRef doc = HostActiveDocument(HostApp);
    ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
    DocumentUnitScope mm(doc);
    CommandGroupScope group(doc, "DORVEX Mark", GroupEnd::UndoIfFailed);
    const double L = run.SelectionBox.Left / 10000.0, R = run.SelectionBox.Right / 10000.0;
    const double B = run.SelectionBox.Bottom / 10000.0, T = run.SelectionBox.Top / 10000.0;
    const HostLayerRef layer = HostActiveLayer(HostApp);
    // The box's looks are set one by one; one the host refuses is left out
    // (the mark still shows where the job was cut).
    auto ignore = [](auto&& f) {
      try {
        f();
      } catch (const HostError&) {
      }
    };
    const HostShapeRef box = HostCreateRectangle(layer, L, T, R, B, 0, 0, 0, 0);
    ignore([&] { HostSetUniformFill(HostShapeFill(box), HostCreateRGBColor(HostApp, 255, 255, 255)); });
    ignore([&] { HostSetTransparency24(box, 10); });
    ignore([&] { HostTransparencyOp29(box); });
    ignore([&] { HostSetTransparency31(box, 2); });
    auto redOutline = [&](const HostShapeRef& shape) {
      const HostOutlineRef outline = HostShapeOutline(shape);
      ignore([&] { HostOutlineFlag13(outline, 1); });
      ignore([&] { HostSetOutlineWidth(outline, 5); });
      ignore([&] {
        const HostColorRef color = HostOutlineColor(outline);
        HostColorConvertToRGB(color);
        HostSetColorRGB(color, 255, 0, 0);
      });
    };
    redOutline(box);
    const HostCurveRef cross = HostCreateCurve(HostApp, doc);
    HostAppendLineSegment(HostCreateSubPath(cross, L, B), R, T);
    HostAppendLineSegment(HostCreateSubPath(cross, L, T), R, B);
    const HostShapeRef lines = HostCreateCurveShape(layer, cross);
    redOutline(lines);
    HostClearSelection(doc);
    HostSelectShape(box);
    HostSelectShape(lines);
    HostGroupSelection(HostSelectionShape(HostApp));
  });
}

namespace {

// The small progress window while the job is prepared; it goes when the
// preparation ends, however it ends.
class PreparationProgress {
 public:
  PreparationProgress() : form_(std::make_unique<TPlotProgressFm>()) {
    PrepareDialog(*form_, {}, {.translate = false, .restore = false});
    form_->Show();
    Step(0);
  }
  ~PreparationProgress() {
    form_->ProgressBar1->SetPosition(100);
    form_->Hide();
  }
  PreparationProgress(const PreparationProgress&) = delete;
  PreparationProgress& operator=(const PreparationProgress&) = delete;
  void Step(int percent) { form_->ProgressBar1->SetPosition(percent); }

 private:
  std::unique_ptr<TPlotProgressFm> form_;
};

// Lets the host export the selection as the CMX exchange file. The
// selection is grouped and converted to curves inside a command group that
// is taken back once the host has exported it. False when the export
// failed (and was reported); a host error passes on.
bool ExportPlotSelection(TPlotRun& run, PreparationProgress& progress) {
  const HostDocumentRef doc = HostActiveDocument(HostApp);
  CommandGroupScope group(doc, "DORVEX", GroupEnd::Undo);
  OptimizationScope optimize(HostApp);
  run.PlotJobFailed = false;
  run.PlotRunBusy = false;
  HostGroupSelection(HostSelectionShape(HostApp));
  ConvertPlotSelection();
  progress.Step(25);
  if (!CollectPlotSelectionInfo(run)) return false;
  progress.Step(50);
  try {
    HostExportFile(doc, MapPath(kCmxFile).string(), HostExportFilter::CMX, HostExportRange::Selection, 0, 0);
    run.PlotJobFailed = false;
  } catch (const std::exception& e) {
    // The host's reason (a shape too far out, a folder that cannot be
    // written) goes with the message.
    ReportFailure(TranslateText("Error CXM export."), e.what());
    run.PlotJobFailed = true;
  }
  progress.Step(75);
  optimize.Restore();
  group.Close();
  return !run.PlotJobFailed;
}

// Reads the common choices into the dialog, exports the selection and
// loads the job into the dialog's colour list, under the progress window.
// False when there is no job to show (the reason was told).
bool LoadPlotJob(TDorvexFm4& form) {
  PreparationProgress progress;
  {
    const IniFile config = IniFile::Load(PlotConfigFile());
    const int last = form.epUnits->Items().Count() - 1;
    form.epUnits->SetItemIndex(std::clamp(config.ReadInteger("Units", "UnitM_1", 0), 0, last));
    form.WriteLOGS->SetChecked(config.ReadBool("Logs", "WriteLOGS", false));
    form.ShowDuplicates->SetChecked(config.ReadBool("ShowDuplicates", "ShowDuplicates", false));
  }

  TPlotRun& run = form.Run;
  run.PlotState.LayoutRect = TLayoutRect{};
  if (!ExportPlotSelection(run, progress)) return false;

  ResetCmxJob(run.CmxJob);
  if (std::string why; !LoadCmxJob(run.CmxJob, kCmxFile, &why)) {
    ReportFailure(TranslateText("Error CMX export."), why, FailureIcon::Warning);
    return false;
  }
  // The host exports the curves' sub-paths in the order they were counted:
  // the printed marks are known when none went missing.
  if (run.PrintedMarkSubPaths.size() == static_cast<size_t>(run.CmxJob.SbpCount))
    for (int32_t i = 1; i <= run.CmxJob.SbpCount; ++i)
      run.CmxJob.Sbp[static_cast<size_t>(i)].PrintedMark = run.PrintedMarkSubPaths[static_cast<size_t>(i - 1)];
  FlattenCmxRecords(run.CmxJob, 4, false, -1, 0.0);
  const bool duplicates = MarkCmxDuplicates(run.CmxJob, form.ShowDuplicates->Checked());
  if (duplicates && form.ShowDuplicates->Checked())
    ZelkMessageBox(TranslateText("Found duplicates!"), MB_OK | MB_ICONERROR);
  UpdateCmxPointRects(run.CmxJob);
  GroupCmxByColor(run.CmxJob, run.CmxColorOrder);
  FillColorList(form);
  return true;
}

}  // namespace

void RunCutPlot() {
  THostState state;
  if (!CheckSelection(state)) return;

  // The dialog's values come from the presets and the printers' sections;
  // it holds the run's state.
  auto form = std::make_unique<TDorvexFm4>();
  PrepareDialog(*form, "Cut/plot", {.fill = [&] { SetupPlotForm(*form); }, .restore = false});
  // The logs' check box names their folder as this machine has it.
  {
    const std::string folder = "c:\\Zelk\\logs";
    std::string caption = form->WriteLOGS->Caption();
    if (const size_t at = caption.find(folder); at != std::string::npos)
      form->WriteLOGS->SetCaption(caption.replace(at, folder.size(), MapPath(folder).string()));
  }
  form->CanDraw = kDrawAllowed;
  TPlotRun& run = form->Run;

  bool loaded = false;
  if (!RunOrReport([&] { loaded = LoadPlotJob(*form); }) || !loaded) return;

  if (run.LostShapeCount > 0)
    ZelkMessageBox(TranslateText("Lost shapes:") + IntToStr(run.LostShapeCount), MB_OK | MB_ICONERROR);
  if (run.CmxJob.SbpCount != run.ExpectedSbpCount)
    ZelkMessageBox(TranslateText("Lost shapes:") + " (" +
                       IntToStr(int64_t{run.ExpectedSbpCount} - run.CmxJob.SbpCount) + ")\n" +
                       TranslateText("Put selection on page"),
                   MB_OK | MB_ICONERROR);

  const TLayoutRect& l = run.PlotState.LayoutRect;
  form->RollDownValue->SetValue((static_cast<double>(l.Top) - l.Bottom) / 10000);
  form->CanDraw = form->GBPreview->Visible() ? kDrawAllowed : 0;

  if (run.CmxJob.SbpCount >= 1) {
    form->epUnitsChange(form.get());
    form->ShowModal();
    if (run.JobPlotted) MarkPlottedShapes(run);
  }
}

}  // namespace zelk
