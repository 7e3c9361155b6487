// libFuzzer entry: the cut job path of the cut/plot tool, from the CMX
// exchange file to the HPGL text of the job file. An input is an 8-byte
// header that picks the run's settings, then the CMX file. The job is loaded,
// flattened, checked for duplicates and grouped by colour as the tool does
// after the export, laid out on its own box and prepared and written as the
// "Cut" button does; the points are then restored from the nodes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

#include "plugin/cutting/PlotCMXLoader.h"
#include "plugin/cutting/PlotPLTGenerator.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeader = 8;

// A temporary folder of the run's own, removed when the run ends.
const fs::path& Folder() {
  struct Temp {
    fs::path path;
    Temp() {
      std::string tmpl = (fs::temp_directory_path() / "zelk-cutjob-fuzz-XXXXXX").string();
      if (!mkdtemp(tmpl.data())) std::abort();
      path = tmpl;
    }
    ~Temp() {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  };
  static const Temp temp;
  return temp.path;
}

// The settings a header gives: every byte chooses among the values the
// dialog offers.
zelk::TPlotState Settings(const uint8_t* h) {
  zelk::TPlotState s;
  zelk::TParameters& p = s.PlotParameters;
  p.CurveQualityCombo = h[0] % 5;
  p.SortCombo = (h[0] / 5) % 3;
  p.ChangeFirstPointCombo = h[1] % 3;
  p.ChangeFirstPointAngleCombo = (h[1] / 3) % 3;
  p.CloseCurve = (h[1] & 0x80) != 0;
  p.CloseCurveVal = h[2] / 10.0;
  p.KnifeOffset = (h[3] % 101) / 100.0;
  p.Mirror = (h[3] & 0x80) != 0;
  p.RotateAxis = (h[4] & 1) != 0;
  p.OneComandPerCurve = (h[4] & 2) != 0;
  p.DrawDots = (h[4] & 4) != 0;
  p.RollDown = (h[4] & 8) != 0;
  p.RollDownValue = h[4] >> 4;
  if (h[4] & 0x10) zelk::ApplyCropMarkMode(p);
  p.ScaleFactorX = 90 + h[5] % 21;  // the plotter's compensation
  p.ScaleFactorY = 90 + h[6] % 21;
  s.PlotScaleX = 10 + (h[5] / 21) * 40;  // the layout's scale
  s.PlotScaleY = 10 + (h[6] / 21) * 40;
  p.SortBlockHeight = 1 + h[7] % 200;
  s.SortBlockUnits = p.SortBlockHeight * 10000.0;
  s.PlotPassCount = 1 + (h[7] >> 6);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const fs::path file = Folder() / "job.cmx";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + kHeader), static_cast<std::streamsize>(size - kHeader));
  zelk::TCMXRecords job;
  zelk::ResetCmxJob(job);
  if (!zelk::LoadCmxJob(job, file.string())) return 0;
  zelk::FlattenCmxRecords(job, 4, false, -1, 0.0);
  zelk::MarkCmxDuplicates(job, true);
  zelk::UpdateCmxPointRects(job);
  zelk::TCMXColorOrder colors;
  zelk::GroupCmxByColor(job, colors);

  zelk::TPlotState state = Settings(data);
  zelk::TCMXRect box = zelk::kEmptyCmxRect;
  for (int32_t i = 1; i <= job.SbpCount; ++i) {
    const zelk::TCMXRect& b = job.Sbp[static_cast<size_t>(i)].BoundBox;
    box = {std::min(box.Left, b.Left), std::max(box.Right, b.Right), std::min(box.Bottom, b.Bottom),
           std::max(box.Top, b.Top)};
  }
  state.LayoutRect = {box.Left, box.Right, box.Bottom, box.Top};
  if (zelk::PreparePlotJob(state, job, colors)) {
    const std::string text = zelk::BuildPltText(state, job);
    if (text.empty()) std::abort();
  }
  zelk::RestorePlotJobPoints(job);
  return 0;
}
