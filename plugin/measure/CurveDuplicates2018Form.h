#pragma once
// Tool 21, "Find duplicates": curves that lie twice on top of each other
// are cut twice, so the tool finds them and deletes the later copies or,
// for whole shapes, selects them. Two curve shapes (or, with "Process each
// path separately", two sub-paths) are duplicates when their lengths and
// the four sides of their boxes agree within the tolerance and their nodes
// pair off within it, in any order: another start node, direction or
// sub-path order is still the same curve, while a mirrored or half-turned
// copy filling the same box is not.
//
// The whole run is one command group "Zelk 6" with the document in
// millimetres and the reference point at the lower left: the conversion of
// the selection to curves and the deletions or the selection made at the
// end. Cancel, Esc or a host error take the group back.
//
// Settings: C:\Zelk\Zelk6\ini\TCurveDuplicates2018Fm\config.ini, section
// "Form": Tolerance (mm), Recursive, ecUnits.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassTypes.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The records of this tool; tool 20 has its own of the same name.
namespace curve_duplicates {

// What two items are compared by: length and box in millimetres, and the
// nodes (each once, in the host's order). Delete marks a later copy.
struct TDuplicateMeasure {
  double Length = 0;
  TRectDbl Size;
  bool Delete = false;
  std::vector<TNodeSimple> Nodes;
};

// One sub-path of a curve shape.
struct TOnePathSelection : TDuplicateMeasure {
  HostSubPathRef OriginalPath;
};

// One curve shape; Paths are read only when each path is compared apart.
struct TOneShapeSelection : TDuplicateMeasure {
  HostShapeRef OriginalShape;
  int32_t PathCount = 0;
  std::vector<TOnePathSelection> Paths;
};

// The curve shapes of a run, in the order of the selection with groups
// walked.
struct TShapeSelection {
  int32_t Count = 0;
  std::vector<TOneShapeSelection> Shape;
};

// Whether the two node lists pair off one to one, each pair within the
// tolerance on both axes, whatever their order.
bool DuplicateNodesMatch(const std::vector<TNodeSimple>& a, const std::vector<TNodeSimple>& b, double tolerance);

// Whether two items are the same curve: length and the four box sides each
// within the tolerance, and the nodes paired off.
bool DuplicatesEqual(const TDuplicateMeasure& a, const TDuplicateMeasure& b, double tolerance);

// Marks the later item of every equal pair among items in list order and
// returns how many it marked; the first of a set of equal items is never
// marked. With markedCompared an item marked itself still marks later ones
// (whole shapes); without, only unmarked items do (paths). before(i) runs
// before item i is compared with the others.
//
// Both give the same marks: the first compares every pair, the second only
// the items whose Left lies within the tolerance of each other, found in a
// list sorted by Left.
int32_t MarkDuplicatesAllPairs(std::span<TDuplicateMeasure* const> items, double tolerance, bool markedCompared,
                               const std::function<void(size_t)>& before = {});
int32_t MarkDuplicatesSorted(std::span<TDuplicateMeasure* const> items, double tolerance, bool markedCompared,
                             const std::function<void(size_t)>& before = {});

// The state of one run, owned by the launcher; the dialog works on it.
struct TCurveDuplicatesRun {
  TShapeSelection Selection;
  double Tolerance = 0.001;  // mm
  bool PerPath = false;      // the state of Recursive
  bool Undo = false;         // take the command group back when the dialog has closed
  bool Busy = false;         // the OK handler is running
  // Shows the progress (0..100) and lets pending window messages through.
  std::function<void(double)> OnProgress;

  // Takes every curve shape of the selection, groups walked, into
  // Selection (nothing else is read yet).
  void CollectDuplicateShapes();
  // Reads lengths, boxes and nodes of every shape, or of every sub-path
  // with PerPath.
  void ReadDuplicateMeasures();
  // Marks the duplicates and returns how many there are.
  int32_t MarkDuplicates();
  // Deletes what is marked: the marked sub-paths of each shape, last
  // first, or the marked shapes.
  void DeleteDuplicates();
  // Makes the marked shapes the selection.
  void SelectDuplicates();
  void SetDuplicatesProgress(double percent);
};

}  // namespace curve_duplicates

using curve_duplicates::TCurveDuplicatesRun;

class TCurveDuplicates2018Fm : public TForm {
  ZELK_COMPONENT(TCurveDuplicates2018Fm, TForm)
 public:
  explicit TCurveDuplicates2018Fm(TCurveDuplicatesRun& run, TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* Tolerance;
  TCheckBox* Recursive;
  TLabel* Label2;
  TComboBox* ecUnits;
  TProgressBar* ProgressBar1;
  TButton* ButtonOK;
  TButton* ButtonCancel;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void ButtonOKClick(TObject* sender);
  void ecUnitsChange(TObject* sender);

 private:
  TCurveDuplicatesRun& run_;
};

// The launcher of tool 21.
void RunFindDuplicates();

}  // namespace zelk
