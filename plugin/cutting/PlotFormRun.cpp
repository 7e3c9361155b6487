// The cut/plot runs: a job written and sent from the dialog with its job
// log line, the service jobs (roll down, go to origin) and the knife-way
// view.

#include "plugin/cutting/PlotForm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/base/DateTime.h"
#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Graphics.h"
#include "platform/host/HostDocument.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/PlotAdvForm.h"
#include "plugin/cutting/PlotFormCommon.h"

namespace zelk {

using namespace plotform;

namespace {

constexpr const char* kJobFile = "c:\\Zelk\\temp\\temp.plt";

// Marks a run as under way for the scope's lifetime.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

// Rebuilds the job's points from its nodes when a run or the knife-way
// view ends, however it ends, so that the next run starts from the job as
// loaded. A run after which the dialog closes needs no next run: Dismiss
// spares the flattening of the whole job.
class RestorePointsScope {
 public:
  explicit RestorePointsScope(TCMXRecords& job) : job_(job) {}
  ~RestorePointsScope() {
    if (!dismissed_) RestorePlotJobPoints(job_);
  }
  RestorePointsScope(const RestorePointsScope&) = delete;
  RestorePointsScope& operator=(const RestorePointsScope&) = delete;
  void Dismiss() { dismissed_ = true; }

 private:
  TCMXRecords& job_;
  bool dismissed_ = false;
};

// The layout fields of a run, from the dialog.
void SetRunLayout(TDorvexFm4& form) {
  TPlotState& s = form.Run.PlotState;
  s.PlotLength = 0;
  s.PlotScaleX = form.SizeWScale->Value();
  s.PlotScaleY = form.SizeHScale->Value();
  s.SortBlockUnits = form.SortBlockHeight->Value() * 10000;
  s.PlotOffsetX = TruncUnits(form.PositionDX->Value());
  s.PlotOffsetY = TruncUnits(form.PositionDY->Value());
  s.PlotPassCount = static_cast<int32_t>(std::clamp<int64_t>(Trunc(form.PassC->Value()), INT32_MIN, INT32_MAX));
}

std::function<void(int)> ProgressOf(TDorvexFm4& form) {
  return [&form](int percent) {
    form.ProgressBar1->SetPosition(percent);
    ProcessMessages();
  };
}

// Why a job was not prepared: larger than the layout, or beyond the
// plotter's coordinates.
void ReportUnprepared(const TPlotState& s) {
  if (s.BeyondPlotterRange)
    ReportUnableToProceed(TranslateText("The job is too large for the plotter."));
  else ReportFailure(TranslateText("Error CMX export."), TranslateText("Unable to proceed."));
}

// The number of sub-paths of the enabled colours.
int64_t EnabledSubPaths(const TCMXColorOrder& colors) {
  int64_t n = 0;
  for (int32_t i = 1; i <= colors.Count; ++i)
    if (colors.Item[static_cast<size_t>(i)].Enable) n += colors.Item[static_cast<size_t>(i)].ShapeCount;
  return n;
}

// Length of each ordered sub-path of the prepared job (one pass), mm, by
// record index.
std::vector<double> PreparedCutLengths(const TPlotRun& run) {
  const TPlotState& s = run.PlotState;
  std::vector<double> lengths(run.CmxJob.Sbp.size(), 0.0);
  for (int32_t i = 1; i <= s.PlotOrder.Count; ++i) {
    const size_t index = static_cast<size_t>(s.PlotOrder.Item[static_cast<size_t>(i)]);
    const TCMXOneRecord& r = run.CmxJob.Sbp[index];
    for (int32_t k = 1; k < r.PointCount; ++k) {
      const TCMXPoint& a = r.Point[static_cast<size_t>(k - 1)];
      const TCMXPoint& b = r.Point[static_cast<size_t>(k)];
      lengths[index] += std::hypot((static_cast<double>(b.X) - a.X) / 10000, (static_cast<double>(b.Y) - a.Y) / 10000);
    }
  }
  return lengths;
}

// What the job file of a run holds, for its summary line: the sub-paths
// written (not the printed marks left out), their colours, the knife-down
// length of every pass and their box as drawn, at the layout scale.
std::string JobContents(const TPlotRun& run, const std::vector<double>& lengths, const std::vector<TCMXRect>& drawn) {
  const TPlotState& s = run.PlotState;
  std::vector<bool> written(run.CmxJob.Sbp.size(), false);
  double length = 0;
  TCMXRect box = kEmptyCmxRect;
  for (int32_t index : s.WrittenSubPaths) {
    const size_t i = static_cast<size_t>(index);
    written[i] = true;
    length += lengths[i];
    box.Left = std::min(box.Left, drawn[i].Left);
    box.Right = std::max(box.Right, drawn[i].Right);
    box.Bottom = std::min(box.Bottom, drawn[i].Bottom);
    box.Top = std::max(box.Top, drawn[i].Top);
  }
  length *= std::max(0, s.PlotPassCount);
  if (s.WrittenSubPaths.empty()) box = TCMXRect{};
  int colors = 0;
  for (int32_t g = 1; g <= run.CmxColorOrder.Count; ++g) {
    const TCMXColorOneRec& group = run.CmxColorOrder.Item[static_cast<size_t>(g)];
    if (!group.Enable) continue;
    for (int32_t m = 1; m <= group.ShapeCount; ++m)
      if (written[static_cast<size_t>(group.Shape[static_cast<size_t>(m)])]) {
        ++colors;
        break;
      }
  }
  const size_t count = s.WrittenSubPaths.size();
  char text[200];
  std::snprintf(text, sizeof text, "%zu sub-paths in %d colour%s, %.1f mm cut, %.1f x %.1f mm", count, colors,
                colors == 1 ? "" : "s", length, static_cast<double>(RectWidth(box)) / 10000 * s.PlotScaleX / 100,
                static_cast<double>(RectHeight(box)) / 10000 * s.PlotScaleY / 100);
  return text;
}

std::string DateTimeText(TDateTime now) {
  const double frac = now - std::floor(now);
  int64_t seconds = static_cast<int64_t>(std::floor(frac * 86400 + 0.5));
  if (seconds >= 86400) seconds = 86399;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return DateToStr(now) + "  " + time;
}

void WriteJobLog(const TPlotRun& run) {
  const TPlotState& s = run.PlotState;
  int year = 0, month = 0, day = 0;
  const TDateTime now = Now();
  DecodeDate(now, year, month, day);
  ForceDirectories("c:\\Zelk\\logs");
  const std::string file = PlotLogFileName(s.PlotParameters.PrinterName, year, month);
  const bool fresh = !FileExists(file);
  std::string document;
  try {
    document = HostDocumentValue46(HostActiveDocument(HostApp));
  } catch (const HostError&) {
    // The line without the document's name.
  }
  std::ofstream out(MapPath(file), std::ios::binary | std::ios::app);
  if (!out) return;
  if (fresh) out << kPlotLogHeader << "\r\n";
  out << PlotLogLine(DateTimeText(now), document, s.PlotLength, s.PlotArea, run.PlotColorText) << "\r\n";
}

}  // namespace

std::string PlotLogFileName(std::string_view printerName, int year, int month) {
  // Queue names of network printers hold path separators ("\\server\plotter");
  // in the file name they stand for themselves, not for folders.
  std::string safe;
  for (char c : printerName) {
    const bool bad = c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                     c == '>' || c == '|' || static_cast<unsigned char>(c) < 0x20;
    safe += bad ? '_' : c;
  }
  char date[32];
  std::snprintf(date, sizeof date, "%d_%02d", year, month);
  return std::string("c:\\Zelk\\logs\\") + date + "_[" + safe + "].csv";
}

std::string PlotLogLine(const std::string& dateTime, std::string_view documentName, double length, double area,
                        std::string_view colorText) {
  std::string name(documentName);
  std::replace(name.begin(), name.end(), ';', ':');
  // Numbers in text files: 15 significant digits with "." whatever the locale.
  return dateTime + ";" + name + ";" + FloatToStrG15(length) + ";" + FloatToStrG15(area) + ";" +
         std::string(colorText) + ";";
}

bool BuildPlotJob(TDorvexFm4& form, bool* sent) {
  if (sent) *sent = false;
  TPlotState& s = form.Run.PlotState;
  SetRunLayout(form);
  TPlotPrepareOptions options;
  options.Progress = ProgressOf(form);
  // The sub-paths as drawn, before the preparation moves their points.
  std::vector<TCMXRect> drawn(form.Run.CmxJob.Sbp.size());
  for (size_t i = 1; i < drawn.size(); ++i) drawn[i] = form.Run.CmxJob.Sbp[i].PointRect;
  if (!PreparePlotJob(s, form.Run.CmxJob, form.Run.CmxColorOrder, options)) {
    ReportUnprepared(s);
    form.Run.PlotJobFailed = true;
    return false;
  }
  const std::vector<double> lengths = PreparedCutLengths(form.Run);
  options.Progress(95);
  WritePltFile(s, form.Run.CmxJob);
  options.Progress(100);
  const bool out = SendPltFile(s, form.PrinterName->Text(), kJobFile);
  options.Progress(0);
  if (sent) *sent = out;
  if (!out) return true;

  form.Run.Summary = "Cut/plot: job sent to " + s.JobTarget + ": " + JobContents(form.Run, lengths, drawn);
  // Told after every job that went out: the dialog may stay open for more.
  SetToolSummary(form.Run.Summary);

  // A job that did not go out is not logged. The log is a record for the
  // user, not part of the job: a line that cannot be written is passed over
  // (the job went out).
  if (s.PlotParameters.WriteLOGS) {
    try {
      WriteJobLog(form.Run);
    } catch (const std::exception&) {
    }
  }
  return true;
}

void TDorvexFm4::ButtonPLOTClick(TObject* sender) {
  TParameters& p = Run.PlotState.PlotParameters;
  p.WriteLOGS = WriteLOGS->Checked();
  p.ShowDuplicates = ShowDuplicates->Checked();
  StoreConfig();
  if (Run.PlotRunBusy) return;
  BusyScope busy(Run.PlotRunBusy);

  ButtonPLOT->ModalResult = CloseAfterPrint->Checked() ? mrOk : mrNone;
  const std::string preset = ProfileName->Text();
  const std::string printer = PrinterName->Text();
  if (preset.empty()) {
    ZelkMessageBox("Create Profile!", MB_OK | MB_ICONWARNING);
    ButtonPLOT->ModalResult = mrNone;
    return;
  }
  if (printer.empty()) {
    ZelkMessageBox("Select Printer!", MB_OK | MB_ICONWARNING);
    ButtonPLOT->ModalResult = mrNone;
    return;
  }
  // A job without a colour to cut would only move the carriage home.
  if (EnabledSubPaths(Run.CmxColorOrder) == 0) {
    ZelkMessageBox(TranslateText("No colour is checked: nothing to cut."), MB_OK | MB_ICONWARNING);
    ButtonPLOT->ModalResult = mrNone;
    return;
  }
  StoreFormControls(TabPrepress, sfWrite, PlotProfilesFile(), preset);
  UpdateIni(PlotSettingsFile(), [&](IniFile& ini) {
    ini.WriteString(printer, "ProfileName", preset);
    ini.WriteBool(printer, "SaveToFile", SaveToFile->Checked());
    ini.WriteInteger("COMMON", "Selected", PrinterName->ItemIndex());
    ini.WriteBool("COMMON", "ShowPreview", GBPreview->Visible());
  });
  LoadPlotterSettings(Run.PlotState.PlotParameters, printer, preset);

  Run.PlotState.ContourCutMode = false;
  if (sender == ContourCutStart) {
    StartContourCutRun(Run.PlotState);
    if (CloseAfterPrint->Checked()) SetModalResult(mrOk);
  }
  p.CarriageDX = p.CarriageDY = 0;

  if (p.CheckMedia) {
    // The area the job will use: its place and its size at the layout scale.
    const TLayoutRect& l = Run.PlotState.LayoutRect;
    auto extent = [](double offsetMm, int64_t size, double scale) {
      const double v = static_cast<double>(TruncUnits(offsetMm)) + static_cast<double>(Trunc(size * scale / 100));
      return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    };
    SendMediaCheck(Run.PlotState, printer, extent(PositionDX->Value(), int64_t{l.Right} - l.Left, SizeWScale->Value()),
                   extent(PositionDY->Value(), int64_t{l.Top} - l.Bottom, SizeHScale->Value()), SaveToFile->Checked(),
                   p.DrawDots);
    if (ZelkMessageBox(TranslateText("Continue?"), MB_YESNO | MB_ICONERROR) == IDNO) {
      ButtonPLOT->ModalResult = mrNone;  // nothing was cut: the dialog stays
      return;
    }
  }

  RestorePointsScope restore(Run.CmxJob);
  Run.PlotState.LeftOut.clear();
  Run.PlotState.RegistrationMarks.clear();
  if (p.CropMark == 1) {
    ApplyCropMarkMode(p);
    FlattenCmxRecords(Run.CmxJob, 4, false, -1, 0.0);
    UpdateCmxPointRects(Run.CmxJob);
    const TCropMarkSearch marks = FindCropMarks(Run.CmxJob);
    if (!marks.Found() &&
        ZelkMessageBox(TranslateText("Can not find cropmarks! Continue?"), MB_YESNO | MB_ICONERROR) == IDNO) {
      ButtonPLOT->ModalResult = mrNone;
      return;
    }
    // A knife must never cut the printed marks: only the registration
    // marks stay in the job, to place it, and the job file leaves them out.
    LeaveOutPrintedMarks(Run.PlotState, Run.CmxJob, marks);
  }

  bool sent = false;
  try {
    NormalStyleScope normal(this);
    BuildPlotJob(*this, &sent);
  } catch (const PlotFileError& e) {
    // The job file could not be written: nothing went out.
    ReportUnableToProceed(e.what());
  }
  // Only a job that went out counts: the shapes are marked as plotted after
  // the dialog only then. A job that did not go out (the name box
  // cancelled, a folder that does not exist, a job larger than the layout)
  // leaves the dialog open, "Close after cutting" or not: nothing was cut.
  if (sent) Run.JobPlotted = true;
  else ButtonPLOT->ModalResult = mrNone;
  // The dialog closes after this click when it has taken OK and Cut/Plot
  // still carries OK ("Close after cutting"): no run follows.
  if (ModalResult() == mrOk && ButtonPLOT->ModalResult == mrOk) restore.Dismiss();
}

void TDorvexFm4::ButtonRollDownClick(TObject*) {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) return;
  LoadPlotterSettings(Run.PlotState.PlotParameters, printer, ProfileName->Text());
  SendRollDown(Run.PlotState, printer, static_cast<int32_t>(Trunc(RollDownValue->Value())), 0, SaveToFile->Checked());
  Run.PlotState.CarriageRolledDown = true;
}

void TDorvexFm4::ButtonGoToOriginClick(TObject*) {
  const std::string printer = PrinterName->Text();
  if (printer.empty()) return;
  LoadPlotterSettings(Run.PlotState.PlotParameters, printer, ProfileName->Text());
  SendRollDown(Run.PlotState, printer, 0, static_cast<int32_t>(Trunc(RollDownValue->Value())), SaveToFile->Checked());
  Run.PlotState.CarriageRolledDown = false;
}

void ShowKnifeWay(TDorvexFm4& form, TImage* image) {
  TParameters& p = form.Run.PlotState.PlotParameters;
  p.WriteLOGS = form.WriteLOGS->Checked();
  p.ShowDuplicates = form.ShowDuplicates->Checked();
  form.StoreConfig();
  if (form.Run.PlotRunBusy) return;
  BusyScope busy(form.Run.PlotRunBusy);
  const std::string preset = form.ProfileName->Text();
  if (preset.empty()) {
    ZelkMessageBox("Create Profile!", MB_OK | MB_ICONWARNING);
    return;
  }
  StoreFormControls(form.TabPrepress, sfWrite, PlotProfilesFile(), preset);
  LoadPlotterSettings(form.Run.PlotState.PlotParameters, form.PrinterName->Text(), preset);

  RestorePointsScope restore(form.Run.CmxJob);
  form.Run.PlotState.LeftOut.clear();
  form.Run.PlotState.RegistrationMarks.clear();
  SetRunLayout(form);
  TPlotPrepareOptions options;
  options.KnifeWayView = true;
  options.Progress = ProgressOf(form);
  if (!PreparePlotJob(form.Run.PlotState, form.Run.CmxJob, form.Run.CmxColorOrder, options)) {
    ReportUnprepared(form.Run.PlotState);
    form.ProgressBar1->SetPosition(0);
    return;
  }

  Bitmap& canvas = form.PreviewBitmap(image);
  const int cw = canvas.Width(), ch = canvas.Height();
  const double W = std::max(1, p.MediaWidth);
  const double H = std::max(1, p.MediaHeightAuto ? form.AutoMediaHeight : p.MediaHeight);
  const double k = std::min((ch - 25.0) / H, (cw - 25.0) / W);
  if (k > 0) {
    const int64_t sheetW = RoundHalfEven(W * k), sheetH = RoundHalfEven(H * k);
    const int64_t ox = cw / 2 - sheetW / 2 + (p.RotateAxis ? sheetW : 0);
    const int64_t oy = ch / 2 - sheetH / 2 + Trunc(H * k);
    auto map = [&](const TCMXPoint& pt) {
      const double dx = static_cast<double>(RoundHalfEven(k * pt.X / 10000));
      const double dy = static_cast<double>(RoundHalfEven(k * pt.Y / 10000));
      return p.RotateAxis ? FloatPoint{static_cast<double>(ox) - dy, static_cast<double>(oy) - dx}
                          : FloatPoint{static_cast<double>(ox) + dx, static_cast<double>(oy) - dy};
    };
    Graphics g(canvas);
    GraphicsPen pen(0xFFFF0000, 1);
    pen.Dash = DashStyle::Dash;
    pen.EndArrow = true;
    FloatPoint from{static_cast<double>(ox), static_cast<double>(oy)};
    const TOrderType& order = form.Run.PlotState.PlotOrder;
    for (int32_t i = 1; i <= order.Count; ++i) {
      const TCMXOneRecord& rec = form.Run.CmxJob.Sbp[static_cast<size_t>(order.Item[static_cast<size_t>(i)])];
      if (rec.PointCount < 1) continue;
      const FloatPoint to = map(rec.Point.front());
      g.DrawLine(pen, from, to);
      from = map(rec.Point[static_cast<size_t>(rec.PointCount - 1)]);
    }
  }
  image->Invalidate();
  form.ProgressBar1->SetPosition(0);
}

}  // namespace zelk
