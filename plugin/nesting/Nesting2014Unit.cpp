// The nesting engine's state: its resets, the parameter record
// read from the dialog, and the progress display.

#include "plugin/nesting/Nesting2014UnitImpl.h"

#include <algorithm>
#include <utility>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/ui/Presenter.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassShapes.h"

namespace zelk {

void ResetNestUnit(TNestState& S) {
  S.NestErrorFlag = false;
  S.NestFailure.clear();
  S.NestRecords = TNestRecords{};
  S.NestColorOrder = TColorOrder{};
  S.NestGenOrder = TGenOrder{};
  S.NestCandidates.clear();
  ResetNestSheets(S);
}

// A negative n gives an empty set. Existing records are replaced rather than extended, so whatever
// had been loaded into them is lost.
void AllocNestShapes(TNestState& S, int32_t n) {
  S.NestRecords.Count = std::max(n, 0);
  S.NestRecords.Shape.assign(static_cast<size_t>(S.NestRecords.Count), TNestOneRec{});
  for (TNestOneRec& r : S.NestRecords.Shape) r.PlaceTemp = r.Place;
}

// Keeps the permission to place and the exact centre across the reset, while cell position, angle,
// sheet and placed flag return to their defaults. An index outside the set throws, through at().
void ClearNestPlacement(TNestState& S, int32_t i) {
  TNestPlacedShape& p = S.NestRecords.Shape.at(static_cast<size_t>(i)).Place;
  const bool enable = p.EnableToPlace;
  const double realX = p.RealX, realY = p.RealY;
  p = TNestPlacedShape{};
  p.EnableToPlace = enable;
  p.RealX = realX;
  p.RealY = realY;
}

// Only the flags, sheet number and VeryMinY are cleared: the last x, y and angle stay in Place and
// are copied into PlaceTemp. The records and NestCandidates survive, so the loaded shapes can be
// run again.
void ResetNestRun(TNestState& S) {
  S.NestErrorFlag = false;
  S.NestFailure.clear();
  for (TNestOneRec& r : S.NestRecords.Shape) {
    r.Place.EnableToPlace = false;
    r.Place.placed = false;
    r.Place.sheetNo = 0;
    r.Place.VeryMinY = 0;
    r.PlaceTemp = r.Place;
  }
  S.NestGenOrder = TGenOrder{};
  ResetNestSheets(S);
}

void ResetNestSheets(TNestState& S) { S.NestSheets = TBlock{}; }

namespace {

// A sheet side in cells: truncated, at least 10, at most what the record
// holds.
uint16_t SheetSide(double mm) {
  // Clamped while still 64 bits wide, so that a large or negative side cannot wrap in the 16-bit
  // cast: 999.5 gives 999, and a margin wider than the sheet gives 10.
  const int64_t v = Trunc(mm);
  return static_cast<uint16_t>(std::clamp<int64_t>(v, 10, 65535));
}

uint16_t Cells16(double v) { return static_cast<uint16_t>(std::clamp<int64_t>(Trunc(v), 0, 65535)); }

}  // namespace

// The shape records and the page size must be in S beforehand: the chunk size and the container
// search read the records. The container comes last because it overrides settings made further up.
void ReadNestParameters(TNestState& S, TNestDialogValues& values, TZelkShapes& shapes) {
  TLumraParameters& P = S.LumraParameters;
  const double width = values.Use_Paper_Size ? S.NestPageWidth : values.Media_Width;
  const double height = values.Use_Paper_Size ? S.NestPageHeight : values.Media_Height;
  // The margin is taken off each side length once, not once per edge: 1000 with a margin of 10
  // leaves 990.
  P.Media_W = SheetSide(width - values.Margin);
  P.Media_H = SheetSide(height - values.Margin);

  P.Padding = Cells16(values.Padding);
  P.Horizontal_Nesting = values.Horizontal_Origin;
  P.Origin_point = values.Origin_point == 0;
  P.Media_Outline = values.Media_OutLine;
  P.Media_ByColor = static_cast<uint16_t>(std::max(values.Media_ByColor, 0));
  P.Group_Each_Block = values.Group_Each_Block;
  P.Use_Last_As_Container = values.Use_Last_As_Container;
  P.Approximation = static_cast<uint16_t>(std::max(values.Approximation_CB, 0));
  P.Pass_OXY = 5;
  P.Pass_Angle = 15;

  // Keeps the distance as entered, since values.Distance may be rewritten below for the control.
  P.DistanceD = values.Distance;
  P.DistanceTol = values.DistanceTol;
  P.DistanceTolToProcess = values.DistanceTolToProcess;
  const bool zeroDistance = P.DistanceD <= P.DistanceTolToProcess;
  // Without the zero-distance option the control shows whole millimetres.
  if (!zeroDistance) values.Distance = static_cast<double>(RoundHalfEven(values.Distance + 0.49));
  // An entered 5.2 became 5.69 and then 6 above, giving 6 cells. With the zero-distance option,
  // 0.5 is raised to 1 and one more cell is added, giving 2.
  P.Distance = static_cast<uint16_t>(std::min<int64_t>(Trunc(std::max(values.Distance, 1.0)) + (zeroDistance ? 1 : 0), 65535));
  S.NestZeroDistanceNotice = zeroDistance;

  P.PlaceInside_Enable = values.Inside_Check;
  P.G_Enable = values.Genetics_Check > 0;
  // A fifth of the shapes, within 10 to 30: 100 shapes give chunks of 20, 40 shapes give 10.
  // NestRun replaces this and G_Mut when the search is off or limited by time.
  P.G_Group = static_cast<uint16_t>(std::clamp(S.NestRecords.Count / 5, 10, 30));
  P.G_Mut = 10;
  P.G_Mirror = false;
  P.G_Time = values.Genetics_Check == 2 ? values.Genetics_Time * 1000 : 0;
  P.G_NestCount = values.Genetics_Check == 3 ? values.Genetics_NestCount : 1;
  P.G_NestCountTimer = values.Genetics_Time * 1000;
  P.PreserveOrd = false;
  P.Rotate = static_cast<uint16_t>(std::max(values.Rotate_90, 0));
  P.Multiply = false;
  P.Multiply_Count = 0;
  P.Align_Left_En = true;
  P.Align_Left_Percent = values.Fitting_CB * 30 + 30;
  P.G_First = true;
  P.Orientation_CB = static_cast<uint16_t>(std::max(values.Orientation_CB, 0));
  P.Orientation_Dis = Cells16(values.Orientation_distance);

  // The container: the last shape marked as one; it always becomes shape 0.
  P.Media_Container = false;
  int32_t container = -1;
  for (int32_t i = 0; i < S.NestRecords.Count; ++i) {
    if ((S.NestRecords.Shape[i].UserAttr & nestContainerMask) == nestContainer) container = i;
  }
  if (container >= 0) {
    P.Media_Container = true;
    P.Padding = 0;
    if (container > 0) {
      // Records and collection are swapped alike, because record i must go on describing shape i.
      std::swap(S.NestRecords.Shape[0], S.NestRecords.Shape[container]);
      if (container < shapes.ShapeCount()) {
        // Copied first, as the next call overwrites shape 0 before it can be stored at the
        // container's index.
        const std::unique_ptr<TZelkOneShape> first = shapes.GetShape(0).GetCopy();
        shapes.SetShape(0, shapes.GetShape(container));
        shapes.SetShape(container, *first);
      }
    }
    P.Media_Outline = false;
    P.Media_ByColor = 0;
  }
}

std::vector<std::string> ReadIniSections(const std::string& path) { return IniFile::Load(path).Sections(); }

// Does nothing while the whole percentage is unchanged, so frequent calls stay cheap. Fractions
// beyond the range, such as elapsed time past the limit, show as 0 or 100. It processes user
// interface messages, so the stop flag may have changed on return.
bool ShowNestProgress(TNestState& S, double fraction) {
  int64_t position = Trunc(fraction * 100);
  if (position > 99) position = 100;
  if (position < 0) position = 0;
  if (position != S.NestProgressPosition) {
    S.NestProgressPosition = static_cast<int32_t>(position);
    if (S.NestProgressBar) S.NestProgressBar(S.NestProgressPosition);
    CurrentPresenter().ProcessMessages();
  }
  return true;
}

void ResetNestProgress(TNestState& S) {
  S.NestProgressPosition = 0;
  if (S.NestProgressBar) S.NestProgressBar(0);
}

// Polled between shapes, also by the search's worker threads, so a stop takes effect after the
// shape in hand.
bool NestStopRequested(const TNestState& S) { return S.NestStopFlag || S.NestErrorFlag; }

bool NestZeroDistance(const TNestState& S) { return NestZeroDistanceOf(S.LumraParameters); }

// The limit itself counts: with a limit of 0.99, a distance of 0.99 qualifies and 1.0 does not.
// ReadNestParameters makes the same comparison, and the two must agree.
bool NestZeroDistanceOf(const TLumraParameters& p) { return p.DistanceD <= p.DistanceTolToProcess; }

// In millimetres: an entered 0.5 under the zero-distance option stays 0.5 although Distance holds
// 2 cells, while an entered 5.2 without it gives the rounded 6. A negative entry counts as 0.
double NestKeptDistance(const TLumraParameters& p) {
  return NestZeroDistanceOf(p) ? std::max(p.DistanceD, 0.0) : static_cast<double>(p.Distance);
}

}  // namespace zelk
