#pragma once
// Preparing a loaded cut job for the plotter and writing it as HPGL.
//
// Job coordinates are 32-bit integers in 1/10000 mm, y upwards; the job file
// holds HPGL units of 1/40 mm (job coordinate div 250). The preparation
// chooses and orders the sub-paths, moves, mirrors, scales, rotates and
// offsets their points, moves the start points of closed sub-paths and adds
// the overcut, all in place on the job records. The output part writes the
// job file C:\Zelk\temp\temp.plt and sends it raw to a printer queue, copies
// it to a file the user names, or starts the Qirm sender program with it;
// three service jobs (roll down, go to origin, media check) go the same ways.
//
// Everything a run needs is held in a TPlotState: the settings, the layout
// the dialog chose and the run's results. The unit keeps one instance,
// PlotState, for the cut/plot dialog; tests and benchmarks make their own.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk {

// The plotter's command strings.
struct THPGL {
  std::string IN_ = "IN;";  // initialisation
  std::string PU = "PU";    // knife up
  std::string PD = "PD";    // knife down
  std::string END_;         // last line of a job, none when empty
  std::string DEV = " ";    // separator between X and Y
  std::string TERM = ";";   // command terminator
};

// Plotter and preset settings, with the values a missing settings file gives.
struct TParameters {
  THPGL HPGL;
  int32_t MediaWidth = 1000;   // mm
  int32_t MediaHeight = 1000;  // mm
  bool MediaHeightAuto = false;
  bool SaveToFile = false;    // copy the job to a file instead of spooling it
  double KnifeOffset = 0;     // mm, 0 to 1
  double CarriageDX = 0;      // laser pointer offset, mm
  double CarriageDY = 0;
  double ScaleFactorX = 100;  // scale compensation, per cent
  double ScaleFactorY = 100;
  bool ScaleFactorLock = true;
  bool RotateAxis = true;  // the plotter's axes are swapped against the drawing
  int32_t UseQIRM = 0;     // 0 spool, 1 Qirm10.exe, 2 Qirm20.exe
  int32_t RollDownStep = 0;
  bool WriteEndOnRollDown = false;
  bool OneComandPerCurve = false;
  int32_t CurveQualityCombo = 1;  // 0 "high" .. 4 "draft"
  double CurveQualityVal = 0.05;
  int32_t ChangeFirstPointCombo = 0;       // 0 keep, 1 by angle, 2 by distance
  int32_t ChangeFirstPointAngleCombo = 0;  // 0 Auto, 1 "0", 2 "90"
  int32_t SortCombo = 0;                   // 0 none, 1 blocks, 2 blocks with optimisation
  int32_t SortBlockHeight = 100;           // mm
  bool CloseCurve = false;                 // overcut closed sub-paths
  double CloseCurveVal = 0;                // overcut length, mm
  bool CheckMedia = false;
  bool RollDown = false;
  int32_t RollDownValue = 0;  // mm behind the job
  bool DrawDots = false;
  bool MarkPlot = false;
  int32_t CropMark = 0;  // 1: crop-mark mode of the "Roland GX" cutters
  bool Mirror = false;
  std::string PrinterName;
  std::string ProfileName;
  bool WriteLOGS = false;
  bool ShowDuplicates = false;
  std::string UC;
};

// Sub-paths to cut, in cutting order: record indices in Item[1..Count].
struct TOrderType {
  int32_t Count = 0;
  std::vector<int32_t> Item = std::vector<int32_t>(1);
};

// One link of a block's ring in the optimised order.
struct TGreedRec {
  int32_t ShN = 0;  // position of the node in the ring's array
  int32_t CMX = 0;  // sub-path index
  bool Locked = false;
  double Dist = 0;  // link length, mm
};

struct TGreedOrder {
  TGreedRec Curr, Prev, Next;
};

struct TPlotRect {
  int32_t Left = 2147483647, Top = -2147483647, Right = -2147483647, Bottom = 2147483647;
};
inline constexpr TPlotRect kEmptyPlotRect{};

struct TLayoutRect {
  int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
};

struct TPlotState {
  TParameters PlotParameters;
  TOrderType PlotOrder;
  TPlotRect PlotRect;
  TLayoutRect LayoutRect;     // where the dialog places the job, job units
  double PlotScaleX = 100;    // layout scale, per cent
  double PlotScaleY = 100;
  double SortBlockUnits = 0;  // block height in job units
  int32_t PlotOffsetX = 0;    // job units
  int32_t PlotOffsetY = 0;
  int32_t PlotPassCount = 1;
  double PlotLength = 0;  // knife-down length of the written job, mm
  double PlotArea = 0;    // area of PlotRect, m²
  bool FirstDownPending = true;
  bool GreedyFailed = false;
  bool CarriageRolledDown = false;
  bool ContourCutMode = false;
  std::string ContourSession;
  // The last preparation refused the job: after the layout scale, the
  // offsets and the plotter's compensation it would reach beyond the
  // plotter's 32-bit coordinates.
  bool BeyondPlotterRange = false;
  // Where SendPltFile delivered the last job: the queue's name, the file the
  // copy went to, or the sender program; empty when it went nowhere.
  std::string JobTarget;
  // Records that BuildPlotOrder leaves out, by record index (empty: none):
  // the printed marks of a crop-mark run.
  std::vector<bool> LeftOut;
  // The registration marks of a crop-mark run: in the order whatever
  // colours are checked, since they place the job (the job file leaves
  // them out).
  std::vector<int32_t> RegistrationMarks;
  // The records the last job file holds, in cutting order: the ordered
  // sub-paths less those of fewer than two points and, in crop-mark mode,
  // the registration marks in the job's corners.
  std::vector<int32_t> WrittenSubPaths;
};

// The job file and the hand-over file of the sender program.
inline constexpr const char* kPlotJobFile = "c:\\Zelk\\temp\\temp.plt";
inline constexpr const char* kQirmHandOverFile = "C:\\Zelk\\ini\\COM.ini";

// Raised when the job file cannot be created or written.
class PlotFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Preparation, in the order of a run.
void BuildPlotOrder(TPlotState& state, const TCMXColorOrder& colors);
void CalcPlotBounds(TPlotState& state, const TCMXRecords& job);
void MirrorScaleJob(TPlotState& state, TCMXRecords& job);
void SortPlotOrder(TPlotState& state, const TCMXRecords& job);
void RotateOffsetPlotJob(TPlotState& state, TCMXRecords& job);
void ChangeFirstPoints(TPlotState& state, TCMXRecords& job);
void AddPlotOvercut(TPlotState& state, TCMXRecords& job);

// The margin every point gets in X and Y when the job is offset: 0.1 mm
// and the knife offset, which the knife's compensation may reach back into;
// in crop-mark mode only the 0.1 mm that the carriage setting takes back.
int64_t PlotJobMargin(const TParameters& p);
// False when the job of PlotRect (after the bounds check) would reach beyond
// the 32-bit coordinates of the job file once scaled, offset and
// compensated.
bool PlotJobWithinRange(const TPlotState& state);

// Angle of the vector from point 1 to point 2 in (-pi, pi]; -pi/2 for a zero vector.
double PlotVectorAngle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// Distance in job units, truncated.
int32_t PlotSegmentLength(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// A - B brought into [-pi, pi] (both taken in [0, 2pi) first).
double PlotAngleDifference(double A, double B);
// Distance in mm from the last point of sub-path b to the first of sub-path a.
double PlotLinkDistance(const TCMXRecords& job, int32_t a, int32_t b);

// Steps 2 to 13 of a Cut/Plot run (the dialog has set the layout fields and
// PlotLength = 0): order, flatten at the chosen quality, check the size,
// thin, mirror and scale, sort, rotate and offset, start points, overcut.
// False when the job is larger than LayoutRect by more than 5 mm either
// way, or when it would reach beyond the plotter's coordinates
// (BeyondPlotterRange); the points are then flattened but not yet
// transformed. The knife-way view flattens coarsely, does not thin and
// stops after the offsets.
// Progress gets the percentages of the steps.
struct TPlotPrepareOptions {
  bool KnifeWayView = false;
  std::function<void(int)> Progress;
};
bool PreparePlotJob(TPlotState& state, TCMXRecords& job, const TCMXColorOrder& colors,
                    const TPlotPrepareOptions& options = {});

// Rebuilds the points of every sub-path from its nodes after a run.
void RestorePlotJobPoints(TCMXRecords& job) noexcept;

// The settings of the crop-mark mode ("Roland GX") for one run.
void ApplyCropMarkMode(TParameters& p);

// The two registration marks of the crop-mark mode, record indices (0: not
// found).
struct TCropMarkSearch {
  int32_t LowerLeft = 0;
  int32_t UpperRight = 0;
  bool Found() const { return LowerLeft > 0 && UpperRight > 0; }
};
// Looks for the registration marks among the job's sub-paths by their boxes
// (BoundBox of the flattened points): 10 mm (+- 0.1 mm) each way, centred
// 5 mm inside the lower-left and the upper-right corner of the union box of
// the job. When the job holds printed marks, only the closed ones (the
// circles) count as registration marks, and the other printed marks (L
// marks, the diagonal, the label) do not widen the union box; a job
// without them is searched as a whole.
TCropMarkSearch FindCropMarks(const TCMXRecords& job);
// Leaves every printed mark out of the job except the two registration
// marks when both were found: they give the job its origin (also when
// their colour is not checked) and are not cut either (the job file leaves
// out what lies in its corners).
void LeaveOutPrintedMarks(TPlotState& state, const TCMXRecords& job, const TCropMarkSearch& marks);

// Contour cutting with manual positioning: sets the mode, a new session
// number and the settings the sender program needs, and writes its
// hand-over file.
void StartContourCutRun(TPlotState& state);
// Writes the hand-over file C:\Zelk\ini\COM.ini for the sender program.
void WriteQirmHandOver(const TPlotState& state);
// Check value for the session number: (session x 48271) mod 2147483647.
// The sender computes the same value from its command line.
int64_t QirmSessionCheck(std::string_view session);

// Writes the job lines of one job file and keeps the writer's state.
class TPltWriter {
 public:
  explicit TPltWriter(TPlotState& state);

  // One point line: knife up or down at (X, Y) in job units.
  void WritePltPoint(int32_t X, int32_t Y, bool Down);
  // Knife-up move to the start of a sub-path, set back by the reduced knife
  // radius along the last direction.
  void WritePltLeadIn(int32_t X, int32_t Y);
  // Knife swivel points round the corner (X, Y).
  void WritePltCorner(int32_t X, int32_t Y, int32_t OutLength, double OutAngle, double InAngle);
  void WriteLine(std::string_view line);

  const std::string& Text() const { return text_; }
  std::string TakeText() { return std::move(text_); }

  TCMXPoint LastEnd{-1, -1};
  double LastDirection = 0;
  bool ReducedRadius = true;

 private:
  TPlotState& state_;
  std::string text_;
  TCMXPoint previous_{0, 0};  // for the cut length
};

// Writes the job file (throws PlotFileError).
void WritePltFile(TPlotState& state, TCMXRecords& job);
// The whole text of the job file, as WritePltFile writes it.
std::string BuildPltText(TPlotState& state, TCMXRecords& job);

// Sends the job file: starts the sender program, copies the file to a name
// the user enters, or spools it raw. Failures are shown to the user; true
// when the job went out.
bool SendPltFile(TPlotState& state, std::string_view PrinterName, std::string_view JobFileName);
// The roll-down job (distance in mm; 0 moves the carriage to the origin).
bool SendRollDown(TPlotState& state, std::string_view PrinterName, int32_t Distance, int32_t Unused, bool NoSpool);
// The media-check job: the carriage visits the corners of W x H job units.
bool SendMediaCheck(TPlotState& state, std::string_view PrinterName, int32_t W, int32_t H, bool NoSpool,
                    bool Dots);
// The texts of the two service jobs, as written into the job file.
std::string RollDownText(const TPlotState& state, int32_t Distance);
std::string MediaCheckText(const TPlotState& state, int32_t W, int32_t H, bool Dots);

}  // namespace zelk
