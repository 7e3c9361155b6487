#pragma once
// Tool 49, "Create links": bridges cut into cutting paths, short stretches
// where a path is opened so that the cutter leaves material standing and
// the part stays held in the sheet. A bridge is a run of gaps (removed
// pieces) and strokes (kept pieces) starting with a gap. Auto places them
// along every path of the selection, by distance or by count; Manual places
// one at each click in the drawing until Esc. The window stays open.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

class TBridgeFm : public TForm {
  ZELK_COMPONENT(TBridgeFm, TForm)
 public:
  explicit TBridgeFm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;  // the bridge
  TLabel* Label1;
  TZelkSpinEdit* B1;  // bridge length
  TLabel* Label2;
  TZelkSpinEdit* B2;  // stroke length
  TLabel* Label3;
  TZelkSpinEdit* B3;     // gap length
  TGroupBox* GroupBox2;  // automatic bridges
  TLabel* Label4;
  TZelkSpinEdit* ABLen;  // only longer paths
  TCheckBox* Method1;    // by distance
  TZelkSpinEdit* ABDist;
  TCheckBox* Method2;  // by count
  TZelkSpinEdit* ABCount;
  TCheckBox* FDistribute;
  TCheckBox* Swap;
  TLabel* Label5;
  TComboBox* NUnits;  // "mm", "inch"
  TButton* ButtonAuto;
  TButton* ButtonManual;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonAutoClick(TObject* sender);
  void ButtonManualClick(TObject* sender);
  void Method1Click(TObject* sender);
  void NUnitsChange(TObject* sender);
};

namespace bridges {

// What a press of Auto or Manual reads from the window (millimetres).
struct TBridgeSettings {
  double BL = 3;      // bridge length
  double SL = 1;      // stroke length
  double GL = 1;      // gap length
  double Lmin = 10;   // automatic: only paths longer than this
  double Dist = 100;  // method 1: distance between bridges
  int Count = 4;      // method 2: bridges per path
  int Method = 1;
  bool Distribute = true;  // method 1: the distance worked out anew per path
  bool Swap = false;       // the gaps replaced by their complement
};

// Where the bridges of a sub-path of length L begin, and its distance: the
// count and spacing the settings give it, or nothing when it is skipped.
struct TBridgePlan {
  int Count = 0;
  double Dist = 0;
  double Start = 0;  // the first bridge
};
TBridgePlan PlanBridges(const TBridgeSettings& s, double length, bool closed);

// One bridge that begins at v on a sub-path of the length: where nodes
// are made (lengths along the sub-path, in order) and its gaps, each from
// one of those nodes to another. A bridge stops 0.001 before the end of
// the path.
struct TBridgeStep {
  std::vector<double> Nodes;
  std::vector<std::pair<size_t, size_t>> Gaps;  // indices into Nodes
};
TBridgeStep BridgeSteps(const TBridgeSettings& s, double v, double length);

// Auto: bridges along every sub-path of the selected curves, one undo step
// "CreateBridge". A selection with anything but curves is refused.
void CreateAutoBridges(const TBridgeSettings& s, TForm* window);
// Manual: a bridge from each clicked point until Esc, one undo step.
void CreateManualBridges(const TBridgeSettings& s, TForm* window);

}  // namespace bridges

bridges::TBridgeSettings ReadBridgeSettings(const TBridgeFm& form);

void RunCreateLinks();

}  // namespace zelk
