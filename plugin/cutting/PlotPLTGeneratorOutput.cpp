// Writing the prepared cut job as HPGL and sending it: raw to a printer
// queue, as a copy to a file, or to the Qirm sender program.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/StartProgram.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/spool/PrintSpooler.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/PlotPLTGenerator.h"

namespace zelk {
namespace {

constexpr double kPi = std::numbers::pi;
// Turns smaller than this get no swivel arc, and WritePltCorner also spaces its arc points by this
// angle.
constexpr double kSwivelStep = 0.5235987755982989;  // 30 degrees
constexpr size_t kSpoolBlock = 1024;

// Pins a value outside the 32-bit range to the nearer limit, so 3000000000 becomes 2147483647 and
// does not wrap round to a negative coordinate.
int32_t Sat32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -2147483647 - 1, 2147483647));
}
int32_t TruncSat(double v) { return Sat32(Trunc(v)); }

// The sender program for a UseQIRM value, or null.
const char* QirmProgram(int32_t useQirm) {
  if (useQirm == 1) return "c:\\Zelk\\Qirm10.exe";
  if (useQirm == 2) return "c:\\Zelk\\Qirm20.exe";
  return nullptr;
}

// Starts the sender program with the job file (and the session number);
// a program that is missing or does not start is reported.
bool StartQirm(const char* program, std::string_view jobFileName, const std::string* session) {
  const std::string native = MapPath(program).string();
  std::vector<std::string> args{MapPath(jobFileName).string()};
  if (session) args.push_back(*session);
  // Filled here or by StartProgram, so that one report below serves both failures and callers need
  // only pass the false on.
  std::string why;
  if (!FileExists(program)) {
    why = "file not found";
  } else if (StartProgram(native, args, &why)) {
    return true;
  }
  ReportFailure(TranslateText("Can not start program:") + " " + native, why);
  return false;
}

// Replaces the job file as a whole. Binary mode keeps the line ends and escape bytes exactly as
// built; a failure throws PlotFileError.
void WriteJobFile(std::string_view data) {
  const std::string path = MapPath(kPlotJobFile).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw PlotFileError("Can not create the job file " + path + ": " + std::strerror(errno));
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Closing flushes what is still buffered, so the test has to follow it: a full disk may show up
  // only here.
  out.close();
  if (!out) throw PlotFileError("Can not write the job file " + path);
}

// Copies the job file to a file the user names. The name box offers the
// job file as this machine names it; a name may start with "~" or be
// relative to the working folder. An existing file is replaced only when
// the user agrees, and only once the copy is complete. A copy that cannot
// be made is reported with its reason. The job file itself, the name
// offered included, is where the job is already: that copy is done as it
// stands.
bool CopyJobToFile(std::string_view jobFileName, std::string& target) {
  const std::string def = MapPath(kPlotJobFile).string();
  std::string answer = def;
  if (!InputQuery(kZelkCaption, TranslateText("File name"), answer) || Trim(answer).empty()) return false;
  try {
    const std::string path = ExpandUserPath(answer);
    std::error_code same;
    // With an error_code, equivalent gives false and does not throw when the target does not exist
    // yet, the normal case for a new copy.
    if (answer == def || std::filesystem::equivalent(path, MapPath(jobFileName), same)) {
      target = MapPath(jobFileName).string();
      return true;
    }
    const std::string folder = ExtractFileDir(path);
    if (folder.empty() || !DirectoryExists(folder)) {
      ReportFailure(TranslateText("No Such Directory!"), folder.empty() ? path : folder);
      return false;
    }
    if (ExtractFileName(path).empty() || DirectoryExists(path)) {
      ReportFailure(TranslateText("Wrong FileName!"), path);
      return false;
    }
    // No unless the user says otherwise: an answer not given keeps the file.
    if (FileExists(path) && ZelkMessageBox(TranslateText("The file already exists. Replace it?") + "\n" + path,
                                           MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
      return false;
    const std::string job = MapPath(jobFileName).string();
    const auto data = ReadBinaryFile(job);
    std::string why;
    if (!data) {
      ReportFailure(TranslateText("Error copying file"), job + ": the job file cannot be read");
      return false;
    }
    if (!WriteFileAtomic(path, *data, &why)) {
      ReportFailure(TranslateText("Error copying file"), path + ": " + why);
      return false;
    }
    // Set only on success: the returns with false leave target as the caller passed it.
    target = path;
    return true;
  } catch (const std::exception& e) {
    // A name the file system cannot take.
    ReportFailure(TranslateText("Wrong FileName!"), answer + ": " + e.what());
    return false;
  }
}

std::string SpoolErrorText(int32_t code) {
  if (code == spoolErrorInvalidPrinterName) return "\r" + TranslateText("Wrong plotter name.");
  return IntToStr(code);
}

// Spools the job file raw, in blocks as it is read.
bool SpoolJobFile(std::string_view printerName, std::string_view jobFileName) {
  SpoolPrinter printer;
  // Each || chain below stops at its first failing call, so LastError is read straight after the
  // call it belongs to.
  auto fail = [&] {
    ReportFailure(TranslateText("WinAPI error!") + " " + SpoolErrorText(printer.LastError()));
    return false;
  };
  if (!printer.OpenPrinter(printerName)) return fail();
  const std::string path = MapPath(jobFileName).string();
  // Opened before StartDocPrinter, so that an unreadable job file throws before a document is
  // begun in the queue.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PlotFileError("Can not read the job file " + path);
  if (!printer.StartDocPrinter("ZelkJob ", "RAW") || !printer.StartPagePrinter()) return fail();
  char block[kSpoolBlock];
  while (in) {
    // A short last read puts the stream in its fail state, but gcount still tells what arrived: a
    // file of 2500 bytes goes out as 1024, 1024 and 452, and then the loop ends.
    in.read(block, sizeof(block));
    const std::streamsize got = in.gcount();
    if (got > 0 && !printer.WritePrinter(std::string_view(block, static_cast<size_t>(got)))) return fail();
  }
  // Reaching the end of the file does not set bad(), so only a real read error throws here, before
  // the document is ended.
  if (in.bad()) throw PlotFileError("Can not read the job file " + path);
  if (!printer.EndPagePrinter() || !printer.EndDocPrinter()) return fail();
  printer.ClosePrinter();
  return true;
}

// Sends a service job: to the sender program when one is chosen and
// present, else raw to the queue unless spooling is off.
bool SendServiceJob(const TPlotState& state, std::string_view printerName, const std::string& text,
                    bool spool) {
  // The program is handed kPlotJobFile, not text, so the caller must have written the job file
  // first.
  if (const char* program = QirmProgram(state.PlotParameters.UseQIRM); program && FileExists(program))
    return StartQirm(program, kPlotJobFile, nullptr);
  if (!spool) return false;
  SpoolPrinter printer;
  auto fail = [&] {
    ReportFailure(TranslateText("Error!") + " " + IntToStr(printer.LastError()));
    return false;
  };
  if (!printer.OpenPrinter(printerName)) return fail();
  if (!printer.StartDocPrinter("ZelkJob", "RAW") || !printer.StartPagePrinter() || !printer.WritePrinter(text) ||
      !printer.EndPagePrinter() || !printer.EndDocPrinter())
    return fail();
  printer.ClosePrinter();
  return true;
}

// The points without consecutive repeats: the points themselves when none
// repeats, else a copy in scratch.
const std::vector<TCMXPoint>& WithoutRepeats(const std::vector<TCMXPoint>& points, std::vector<TCMXPoint>& scratch) {
  // Only neighbours count as repeats: A A B A becomes A B A, so a closed path keeps its end point.
  // The result may refer to scratch and then holds only until scratch is changed.
  const auto repeat = std::adjacent_find(points.begin(), points.end());
  if (repeat == points.end()) return points;
  scratch.assign(points.begin(), points.end());
  scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
  return scratch;
}

// Gives a blank for an empty separator. The blank is static because the caller gets a reference to
// it.
const std::string& Sep(const std::string& s) {
  static const std::string blank = " ";
  return s.empty() ? blank : s;
}

}  // namespace

TPltWriter::TPltWriter(TPlotState& state) : state_(state) {}

void TPltWriter::WriteLine(std::string_view line) {
  text_.append(line);
  text_.append("\r\n");
}

// Writes one move in plotter steps of 250 job units, cut toward zero: 10000 becomes 40 and 9999
// becomes 39. With OneComandPerCurve a curve is one pen-down command that stays open over several
// lines, and FirstDownPending tells whether its PD is still to be written.
void TPltWriter::WritePltPoint(int32_t X, int32_t Y, bool Down) {
  const THPGL& h = state_.PlotParameters.HPGL;
  const std::string xs = IntToStr(X / 250), ys = IntToStr(Y / 250);
  std::string line;
  if (!state_.PlotParameters.OneComandPerCurve) {
    line = (Down ? h.PD : h.PU) + xs + h.DEV + ys + h.TERM;
  } else if (!Down) {
    // The leading TERM closes the pen-down list of the curve before, as the two branches below
    // write none. With ";" and "," as signs, a curve comes out as ";PU0,0;", "PD40,0", ",40,40".
    line = h.TERM + h.PU + xs + h.DEV + ys + h.TERM;
    state_.FirstDownPending = true;
  } else if (state_.FirstDownPending) {
    line = h.PD + xs + h.DEV + ys;
    state_.FirstDownPending = false;
  } else {
    line = h.DEV + xs + h.DEV + ys;
  }
  WriteLine(line);
  if (state_.PlotParameters.WriteLOGS) {
    if (Down) {
      // Only pen-down moves add length, but previous_ must follow pen-up moves too, or the next
      // cut would be measured from the end of the last one. Subtracting as double avoids integer
      // overflow.
      const double dx = (static_cast<double>(X) - previous_.X) / 10000.0;
      const double dy = (static_cast<double>(Y) - previous_.Y) / 10000.0;
      state_.PlotLength += std::sqrt(dx * dx + dy * dy);
    }
    previous_ = {X, Y};
  }
}

void TPltWriter::WritePltLeadIn(int32_t X, int32_t Y) {
  const double knife = state_.PlotParameters.KnifeOffset;
  // The knife trails its holder, so the holder goes past the start point along LastDirection, the
  // way the blade was left pointing. KnifeOffset 0.25 gives 2500 - 1800 = 700; 0.1 would give -800
  // and is raised to 100.
  if (knife > 0) {
    double r = knife * 10000 - 1800;
    if (r < 100) r = 100;
    X = TruncSat(X + static_cast<double>(Trunc(r * std::cos(LastDirection))));
    Y = TruncSat(Y + static_cast<double>(Trunc(r * std::sin(LastDirection))));
  }
  WritePltPoint(X, Y, false);
  // Makes the first corner of the path swing on the same shortened radius that was used for this
  // move.
  ReducedRadius = true;
}

// Turns the blade at the node X, Y by leading the holder, pen down, along an arc round that node.
// The holder is expected at the InAngle end of the arc already, so that point is not written.
void TPltWriter::WritePltCorner(int32_t X, int32_t Y, int32_t OutLength, double OutAngle, double InAngle) {
  const double knife = state_.PlotParameters.KnifeOffset;
  int64_t radius = Trunc(knife * 10000);
  if (ReducedRadius) {
    // The first corner after a lead-in: the blade has not swung out fully.
    radius = std::max<int64_t>(radius - 1800, 100);
    // Cleared before the early returns below, so a first corner too slight for an arc uses up the
    // reduction as well.
    ReducedRadius = false;
  }
  if (InAngle == OutAngle) return;
  const double a = InAngle < 0 ? InAngle + 2 * kPi : InAngle;
  const double b = OutAngle < 0 ? OutAngle + 2 * kPi : OutAngle;
  // Wrapped to the shorter way round: from 350 to 10 degrees the difference is -340, which becomes
  // 20 and needs no arc.
  double turn = b - a;
  if (turn > kPi)
    turn -= 2 * kPi;
  else if (turn < -kPi)
    turn += 2 * kPi;
  const double size = std::fabs(turn);
  if (size < kSwivelStep) return;
  const double sign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
  const double r = static_cast<double>(radius);
  auto onCircle = [&](double angle) {
    return TCMXPoint{TruncSat(X + static_cast<double>(Trunc(std::cos(angle) * r))),
                     TruncSat(Y + static_cast<double>(Trunc(std::sin(angle) * r)))};
  };
  const TCMXPoint ref = onCircle(a);
  int32_t cellX = ref.X / 250, cellY = ref.Y / 250;
  // Smaller turns have returned above, so a turn of exactly one step is the case that depends on
  // OutLength.
  if (size > kSwivelStep || OutLength > 20000) {
    // Stops a step before the end so that the last arc point does not crowd the final one: a turn
    // of 100 degrees gets points at 30 and 60, then the end at 100.
    for (double step = kSwivelStep; size - kSwivelStep > step; step += kSwivelStep) {
      const TCMXPoint p = onCircle(a + sign * step);
      // A point in the same plotter step as the last one would only repeat its coordinates, so it
      // is dropped.
      if (p.X / 250 != cellX || p.Y / 250 != cellY) {
        WritePltPoint(p.X, p.Y, true);
        cellX = p.X / 250;
        cellY = p.Y / 250;
      }
    }
    // The end takes the full KnifeOffset even after a reduced arc, because the segment that
    // follows is written with the full offset.
    WritePltPoint(TruncSat(X + static_cast<double>(Trunc(std::cos(b) * knife * 10000))),
                  TruncSat(Y + static_cast<double>(Trunc(std::sin(b) * knife * 10000))), true);
  }
}

// Shifts and scales the points inside job itself, so a job passed in a second time would be
// compensated twice. It also refills WrittenSubPaths with the sub-paths that reach the text.
std::string BuildPltText(TPlotState& state, TCMXRecords& job) {
  const TParameters& p = state.PlotParameters;
  const THPGL& h = p.HPGL;
  const bool crop = p.CropMark == 1;

  // Plotter compensation: laser pointer offset, then scale.
  const double c1 = p.RotateAxis ? p.CarriageDY : p.CarriageDX, c2 = p.RotateAxis ? p.CarriageDX : p.CarriageDY;
  // With RotateAxis the job's X runs along the plotter's Y axis and takes that axis's corrections,
  // and the other way round.
  const double s1 = p.RotateAxis ? p.ScaleFactorY : p.ScaleFactorX, s2 = p.RotateAxis ? p.ScaleFactorX : p.ScaleFactorY;
  std::vector<TCMXOneRecord*> ordered;
  std::vector<int32_t> orderedIndex;
  for (int32_t i = 1; i <= state.PlotOrder.Count; ++i) {
    const int32_t index = state.PlotOrder.Item[static_cast<size_t>(i)];
    // PlotOrder and Sbp are both counted from 1. An entry that names no sub-path of the job is
    // passed over, which keeps the index inside the vector.
    if (index >= 1 && index <= job.SbpCount && static_cast<size_t>(index) < job.Sbp.size()) {
      ordered.push_back(&job.Sbp[static_cast<size_t>(index)]);
      orderedIndex.push_back(index);
    }
  }
  state.WrittenSubPaths.clear();
  for (TCMXOneRecord* rec : ordered) {
    for (TCMXPoint& pt : rec->Point) {
      // The offset goes in before the scale, so it is scaled too. With an offset of 2 and a factor
      // of 101 percent, 50000 becomes 70000 and then 70700.
      pt.X = TruncSat(pt.X + c1 * 10000);
      pt.Y = TruncSat(pt.Y + c2 * 10000);
      pt.X = TruncSat(pt.X * s1 / 100);
      pt.Y = TruncSat(pt.Y * s2 / 100);
    }
  }

  std::string out;
  double r6 = 0, t6 = 0;
  if (crop) {
    // The literals are split because E is a hex digit: written together, "\x1BE" would be read as
    // one escape sequence.
    out.append("\x1B" "E" "\x1B" "%-12345X");
    out.append("@PJL RESET\n@PJL DO CROPMARK ");
    out.append("200,200," + IntToStr(state.PlotRect.Right / 250 - 404) + "," + IntToStr(state.PlotRect.Top / 250 - 404) +
               ",4");
    out.append("\n@PJL ENTER LANGUAGE = CAMMGL3\n\x03;");
    // Inner limits of the corner zones, 6 units of 10000 in from the right and top edges, for the
    // test on each path's centre below.
    r6 = state.PlotRect.Right / 10000.0 - 6;
    t6 = state.PlotRect.Top / 10000.0 - 6;
  }

  TPltWriter w(state);
  if (!h.IN_.empty()) w.WriteLine(h.IN_ + h.TERM);
  // Stands for no previous end, so the first path gets its lead-in. LastDirection likewise needs a
  // starting value, as no segment has set it yet.
  w.LastEnd = {-1, -1};
  w.LastDirection = p.ChangeFirstPointAngleCombo == 1 ? 0 : kPi / 2;
  w.ReducedRadius = true;

  const double knife = p.KnifeOffset;
  // Kept outside the loop because pt may refer to it during all passes of a path.
  std::vector<TCMXPoint> distinct;
  for (size_t k = 0; k < ordered.size(); ++k) {
    // With a knife offset every segment turns the blade to its direction; a
    // segment of no length (a repeated node) has none and is left out.
    const std::vector<TCMXPoint>& pt = knife > 0 ? WithoutRepeats(ordered[k]->Point, distinct) : ordered[k]->Point;
    // A closed path ends on its first node, so its next pass goes on without a lead-in and the pen
    // stays down. An open path gets a new lead-in for each pass.
    for (int32_t pass = 0; pass < state.PlotPassCount; ++pass) {
      const size_t n = pt.size();
      // A single node has no direction, and the code after the loop reads pt[n - 2].
      if (n < 2) continue;
      if (crop) {
        // The printed registration marks sit in the corners; they are not cut.
        TCMXRect box = kEmptyCmxRect;
        for (const TCMXPoint& q : pt) {
          box.Left = std::min(box.Left, q.X);
          box.Right = std::max(box.Right, q.X);
          box.Bottom = std::min(box.Bottom, q.Y);
          box.Top = std::max(box.Top, q.Y);
        }
        const double cx = (static_cast<double>(box.Left) + box.Right) / 2 / 10000;
        const double cy = (static_cast<double>(box.Bottom) + box.Top) / 2 / 10000;
        // Both coordinates must lie in an outer zone: a path centred at 3, 3 is skipped, while one
        // at 3, 50 on a sheet 100 high is only near the edge and is cut.
        if ((cx < 6 || cx > r6) && (cy < 6 || cy > t6)) continue;
      }
      // Recorded on the first pass only, so several passes do not list a sub-path more than once.
      if (pass == 0) state.WrittenSubPaths.push_back(orderedIndex[k]);
      // A path that starts exactly where the last one ended is cut on without lifting the pen.
      if (pt[0] != w.LastEnd) w.WritePltLeadIn(pt[0].X, pt[0].Y);
      for (size_t i = 1; i < n; ++i) {
        const TCMXPoint& a = pt[i - 1];
        const TCMXPoint& b = pt[i];
        if (knife > 0) {
          // The first segment has none before it, so the blade comes in with the direction left by
          // the previous path, the same one the lead-in used.
          const double in = i >= 2 ? PlotVectorAngle(pt[i - 2].X, pt[i - 2].Y, a.X, a.Y) : w.LastDirection;
          const double outDir = PlotVectorAngle(a.X, a.Y, b.X, b.Y);
          const int32_t len = PlotSegmentLength(a.X, a.Y, b.X, b.Y);
          // Segments of four plotter steps or less on either side get no arc: a length of 1249
          // gives 4 and is too short, 1250 gives 5. Such short pieces are usual in flattened
          // curves, where the turn builds up gradually.
          if (len / 250 > 4 && (i < 2 || PlotSegmentLength(pt[i - 2].X, pt[i - 2].Y, a.X, a.Y) / 250 > 4))
            w.WritePltCorner(a.X, a.Y, len, outDir, in);
          // The holder stops past the node by the knife offset, so that the trailing blade tip
          // reaches the node itself.
          w.WritePltPoint(TruncSat(b.X + static_cast<double>(Trunc(std::cos(outDir) * knife * 10000))),
                          TruncSat(b.Y + static_cast<double>(Trunc(std::sin(outDir) * knife * 10000))), true);
        } else {
          w.WritePltPoint(b.X, b.Y, true);
        }
      }
      // Holds the node and not the offset holder position, since it is compared with the first
      // node of the next path.
      w.LastEnd = pt[n - 1];
      double dir = PlotVectorAngle(pt[n - 2].X, pt[n - 2].Y, pt[n - 1].X, pt[n - 1].Y);
      if (dir < 0) dir += 2 * kPi;
      w.LastDirection = dir;
    }
  }

  // Parking: behind the job with roll down, else at the origin.
  int32_t parkX = 0, parkY = 0;
  // The extra distance is added to the far edge of PlotRect along the media. With a value of 5,
  // Top at 1000000 and a factor of 100, parkY is 1050000, which is written as 4200 steps.
  if (p.RollDown) {
    const double d = static_cast<double>(p.RollDownValue) * 10000;
    if (p.RotateAxis)
      parkX = Sat32(RoundHalfEven((d + state.PlotRect.Right) * p.ScaleFactorY / 100));
    else
      parkY = Sat32(RoundHalfEven((d + state.PlotRect.Top) * p.ScaleFactorY / 100));
  }
  // This pen-up move also closes the last curve's open pen-down list when OneComandPerCurve is
  // set.
  w.WritePltPoint(parkX, parkY, false);
  if (p.DrawDots) w.WritePltPoint(parkX, parkY, true);

  if (p.OneComandPerCurve)
    w.WriteLine(h.TERM + h.PU + h.TERM);
  else
    w.WriteLine(h.PU + h.TERM);
  if (!h.END_.empty()) w.WriteLine(h.END_);

  out += w.TakeText();
  if (crop) out.append("\n\x1B%-12345X@PJL RESET\n@PJL ENTER LANGUAGE = RESET\n");
  return out;
}

void WritePltFile(TPlotState& state, TCMXRecords& job) { WriteJobFile(BuildPltText(state, job)); }

// Tries the sender program first, then the file copy, then the queue. JobTarget names where the
// job went and stays empty on failure. For the sender program, true means that it was started, not
// that the job is done.
bool SendPltFile(TPlotState& state, std::string_view PrinterName, std::string_view JobFileName) {
  const TParameters& p = state.PlotParameters;
  state.JobTarget.clear();
  if (p.UseQIRM >= 1) {
    const char* program = QirmProgram(p.UseQIRM);
    // A UseQIRM value above 2 has no program and ends here without a message.
    if (!program) return false;
    if (!StartQirm(program, JobFileName, state.ContourCutMode ? &state.ContourSession : nullptr)) return false;
    state.JobTarget = MapPath(program).string();
    return true;
  }
  if (p.SaveToFile) return CopyJobToFile(JobFileName, state.JobTarget);
  if (!SpoolJobFile(PrinterName, JobFileName)) return false;
  state.JobTarget = std::string(PrinterName);
  return true;
}

std::string RollDownText(const TPlotState& state, int32_t Distance) {
  const TParameters& p = state.PlotParameters;
  const THPGL& h = p.HPGL;
  std::string text = h.IN_ + h.TERM;
  auto move = [&](int64_t c) {
    const std::string cs = IntToStr(c);
    text += h.PU + (p.RotateAxis ? cs : "0") + h.DEV + (p.RotateAxis ? "0" : cs) + h.TERM;
  };
  if (!state.CarriageRolledDown && Distance > 0 && p.RollDownStep > 0) {
    // Advances in steps so that the media is not pulled in one long move: Distance 250 with step
    // 100 and factor 100 goes to 0, 4000, 8000, and the move below ends at 10000. The test for a
    // positive RollDownStep keeps this loop finite.
    for (int64_t b = 0; b < Distance; b += p.RollDownStep) move(Trunc(b * p.ScaleFactorY / 100) * 40);
  }
  move(Trunc(Distance * p.ScaleFactorY / 100) * 40);
  if (p.WriteEndOnRollDown) text += h.END_;
  return text;
}

std::string MediaCheckText(const TPlotState& state, int32_t W, int32_t H, bool Dots) {
  const TParameters& p = state.PlotParameters;
  const THPGL& h = p.HPGL;
  // W and H are job units scaled by percent, so 1000000 at 100 percent gives 4000 steps. Each
  // takes its own factor before RotateAxis swaps the axes.
  const int64_t e = Trunc(p.ScaleFactorX * W / 100) / 250;
  const int64_t g = Trunc(p.ScaleFactorY * H / 100) / 250;
  std::vector<std::pair<int64_t, int64_t>> corners;
  if (p.RotateAxis)
    corners = {{0, 0}, {0, e}, {g, e}, {g, 0}, {0, 0}};
  else
    corners = {{0, 0}, {e, 0}, {e, g}, {0, g}, {0, 0}};
  std::string text = h.IN_ + h.TERM;
  for (const auto& [x, y] : corners) {
    const std::string xy = IntToStr(x) + h.DEV + IntToStr(y) + h.TERM;
    text += h.PU + xy;
    // Touches the pen down and lifts it again on the spot, so the way between corners stays
    // unmarked.
    if (Dots) text += h.PD + xy + h.PU + xy;
  }
  if (p.WriteEndOnRollDown) text += h.END_;
  return text;
}

bool SendRollDown(TPlotState& state, std::string_view PrinterName, int32_t Distance, int32_t Unused, bool NoSpool) {
  (void)Unused;
  const std::string text = RollDownText(state, Distance);
  // Written even when nothing is spooled, because the sender program reads it. It overwrites a cut
  // job stored there, which must be written again before it can be sent.
  WriteJobFile(text + "\r\n");
  return SendServiceJob(state, PrinterName, text, !NoSpool);
}

bool SendMediaCheck(TPlotState& state, std::string_view PrinterName, int32_t W, int32_t H, bool NoSpool, bool Dots) {
  const std::string text = MediaCheckText(state, W, H, Dots);
  WriteJobFile(text + "\r\n");
  // Without a printer name nothing is spooled and the result is false, with no error shown.
  return SendServiceJob(state, PrinterName, text, !NoSpool && !PrinterName.empty());
}

int64_t QirmSessionCheck(std::string_view session) {
  const auto value = TryStrToInt(session);
  if (!value) return 0;
  // The product is formed in 64 bits because it soon exceeds 32: 100000 gives 4827100000, and the
  // remainder is 532132706. A session that is not a number gives 0.
  return (static_cast<int64_t>(*value) * 48271) % 2147483647;
}

void WriteQirmHandOver(const TPlotState& state) {
  const TParameters& p = state.PlotParameters;
  // Loaded first so that only the keys below are replaced and other entries in the file are kept.
  IniFile ini = IniFile::Load(kQirmHandOverFile);
  const char* section = "Qirm";
  ini.WriteString(section, "HPGLIN", p.HPGL.IN_);
  ini.WriteString(section, "HPGLPU", p.HPGL.PU);
  ini.WriteString(section, "HPGLPD", p.HPGL.PD);
  ini.WriteString(section, "HPGLTERM", Sep(p.HPGL.TERM));
  ini.WriteString(section, "HPGLDEV", Sep(p.HPGL.DEV));
  ini.WriteString(section, "HPGLEND", p.HPGL.END_);
  ini.WriteInteger(section, "HPDLCC", QirmSessionCheck(state.ContourSession));
  ini.WriteBool(section, "RotateAxis", p.RotateAxis);
  // Given in plotter steps, 40 to the unit: an offset of 2 at 100 percent is written as 80. The
  // axes are not swapped here; RotateAxis is handed over beside them.
  ini.WriteInteger(section, "CarriageDX", Trunc(p.CarriageDX * p.ScaleFactorX / 100 * 40));
  ini.WriteInteger(section, "CarriageDY", Trunc(p.CarriageDY * p.ScaleFactorY / 100 * 40));
  if (!ini.Save(kQirmHandOverFile)) throw PlotFileError("Can not write the hand-over file " + MapPath(kQirmHandOverFile).string());
}

}  // namespace zelk
