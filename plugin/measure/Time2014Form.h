#pragma once
// The cutting-time calculator (tool 5): how long a cutting plotter needs
// for the selected shapes, how much of it the carriage is down, and what
// the job costs at a price per hour, in a window that stays on top; and
// the cutting time of one shape for the cost calculators.
//
// The model: a straight move of length L runs at
// v(L) = (800 / pi) x arctan(arctan(L) / 9 + L / 25) mm/s; curves are cut in
// tenths whose speed falls with their bend diameter; every corner costs
// time in proportion to the knife offset, every path a fixed up/down time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;
class TZelkOneShape;
class TZelkSpinEdit;
class TZelkNumericEdit;
class TZelkPreviewImage;

// The factors of the model: carriage up and down, knife offset (mm) and
// the up/down time of a path (s).
struct TCutTimeFactors {
  double USK = 1.0;
  double DSK = 1.0;
  double OFF = 0.3;
  double UD = 0.15;
};

// What the model finds for a collection.
struct TCutTimeEstimate {
  int32_t N = 0;   // paths, those without segments included
  double U = 0;    // travel time, s
  double D = 0;    // cutting time, s
  double C = 0;    // corner sum
  double T = 0;    // total: U x USK + D x DSK + (OFF / 0.35) x C + N x UD
  // Per shape, per path: the path's length over its cutting time (0 for a
  // path without segments).
  std::vector<std::vector<double>> PathCutSpeeds;
};

// Runs the model over a collection (flattening it first). progress, when
// given, is told the share done (0 to 100) before each path; pending
// window messages are let through every ten paths.
TCutTimeEstimate EstimateCuttingTime(TZelkShapes& shapes, const TCutTimeFactors& factors,
                                     const std::function<void(int)>& progress = {});

// The change of the tangent direction, in radians (0 to pi), of a cubic
// between the parameters (k - 1) / 10 and k / 10.
double BezierTenthTurn(int32_t k, double x0, double x1, double x2, double x3, double y0, double y1, double y2,
                       double y3);

// The cutting time of one shape in seconds with the factors the time
// window saved last, and its cost at PricePerHour (at least 1e-100). The
// shape is not changed; a failure gives what was computed up to it.
void CuttingTimeOfShape(const TZelkOneShape& Shape, double& Time, double& Cost, double PricePerHour);

class TTime2014Fm : public TForm {
  ZELK_COMPONENT(TTime2014Fm, TForm)
 public:
  TTime2014Fm();
  ~TTime2014Fm() override;

  TPanel* PreviewPanel;
  TZelkPreviewImage* PreviewImage;
  TPanel* CostPanel;
  TGroupBox* GroupBox1;  // "Time"
  TLabel* Label1;
  TEdit* EditTime;
  TLabel* Label2;
  TEdit* EditEfficiency;
  TLabel* Label3;
  TZelkSpinEdit* etCost;
  TLabel* Label4;  // "=>"
  TEdit* EditPerHour;
  TLabel* Label5;
  TZelkNumericEdit* etPrice;
  TProgressBar* ProgressBar1;
  TComboBox* FormView;
  TButton* CloseButton;
  TPanel* ParametersPanel;
  TGroupBox* GroupBox2;  // "Adjustable parameters"
  TLabel* Label6;
  TZelkSpinEdit* etUSK;
  TLabel* Label7;
  TZelkSpinEdit* etDSK;
  TLabel* Label8;
  TZelkSpinEdit* etOFF;
  TLabel* Label9;
  TZelkSpinEdit* etUD;
  TZelkSpinEdit* Dummy;

  double T_total = 0, T_hour = 0, T_min = 0, T_sec = 0, T_efficiency = 0, T_area = 0;

  // The collected selection the window estimates; the window owns it.
  std::unique_ptr<TZelkShapes> Shapes;
  std::vector<std::vector<double>> PathCutSpeeds;
  double MinPathCutSpeed = 1.7976931348623157e308;
  double MaxPathCutSpeed = -1.7976931348623157e308;
  bool TimeEstimated = false;
  bool TimePreviewDrawn = false;

  // Runs the model over Shapes with the window's factors and keeps the
  // results; moves the progress bar.
  void EstimateSelectionCuttingTime();
  // Fills the preview with the travel moves and the paths shaded by their
  // speed, and writes the carriage times over it.
  void DrawTimePreview(TZelkShapes& shapes, bool Refit);

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void FormViewChange(TObject* sender);
  void etCostChange(TObject* sender);
  void CloseButtonClick(TObject* sender);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void PreviewImageMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void PreviewImageMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

 private:
  void WriteTimeLines();
};

// Tool 5: the cutting-time window of the selection (through the CMX
// exchange file); the estimate runs when the window is first activated.
void RunTimeCalculator();

}  // namespace zelk
