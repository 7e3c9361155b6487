#pragma once
// Tool 35, "Remove duplicate edges": where two paths of the selection share
// a segment within the tolerance, one of the two copies goes; where two
// straight segments lie on one line and overlap, the overlapping part of
// one of them is cut away. Every changed shape gets its remaining segments
// back in its own curve (fill, outline and place kept), split into
// separate sub-paths at the gaps. With "Leave original" (the default) a
// copy of the selection, 1.2 selection widths to the right, is processed.
//
// A run is two undo steps named "edge": the copy and its conversion to
// curves, and the write-back. A run that is stopped or fails before the
// write-back takes the first step back, so the document is as it was.
//
// The comparison works on the shape model (millimetres): shapes are read
// last first, and of two equal segments the one of the shape read later
// (or, within a shape, of the later path) is removed or cut.
//
// Settings: C:\Zelk\Zelk6\ini\TRemoveDuplicatedEdges2Fm\config.ini, section
// "Form": Tolerance (mm), FLeaveOriginal, ecUnits.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/BoxIndex.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// The state of the tool's runs and its steps. The dialog owns one; a run
// lives inside one click on "Apply".
class TRemoveDuplicatedEdgesRun {
 public:
  bool Busy = false;
  bool Stop = false;
  double Tolerance = 0.001;  // mm
  bool LeaveOriginal = true;
  std::unique_ptr<TZelkShapes> Shapes;  // every shape of the run, in reading order
  std::vector<bool> Changed;            // per collected shape: the search changed it
  // The boxes the search found the pairs of shapes by (widened by the
  // tolerance), and the shapes whose paths a cut carried beyond them
  // (each is then compared with every other).
  std::vector<TBoxIndex::Box> SearchBoxes;
  std::vector<int32_t> Outgrown;
  HostShapeRangeRef OriginalRange;      // the selection as the run found it
  HostShapeRangeRef WorkingRange;       // the copies that are processed
  // Shows the progress (0..100) and lets pending window messages through.
  std::function<void(double)> OnProgress;
  // Why a step of the run ended early (a host error; the first one), told
  // when the run ends; what the steps did stays.
  std::string Failure;
  void NoteFailure(const std::exception& e) {
    if (Failure.empty()) Failure = e.what();
  }

  // Copies (or replaces) the selection with converted copies in the command
  // group "edge" and reads them into Shapes, last first. True when a shape
  // was read and no stop came; a stop takes the group back.
  bool CollectEdgeShapes();
  // The search. False after a stop or an error (the error told in a box).
  bool RemoveDuplicateSegments();
  // Writes every changed shape back in the command group "edge" (none when
  // nothing changed).
  void WriteBackEdgeShapes();
  // Replaces the host curve of the shape's host shape by the shape's
  // remaining segments; a curve shape with no segment left is deleted. A
  // host error is noted (NoteFailure) and the next shape goes on.
  void RebuildEdgeShape(TZelkOneShape& shape);
  void SetDuplicateEdgesProgress(double percent);

  // One step of the search: the paths of shape a against those of shape b
  // (b >= a; for b = a a shape's paths pairwise). The search runs it for
  // every b from a on whose box meets a's, for every a in turn.
  void CompareEdgeShapes(int32_t a, int32_t b);

  // Comparisons within the tolerance.
  bool EdgeBoxesOverlap(const TRectDbl& a, const TRectDbl& b, int factor) const;
  bool EdgePointsEqual(const TNodeSimple& p, const TNodeSimple& q) const;
  bool EdgePointInBox(const TRectDbl& box, double x, double y) const;
  bool EdgeSegmentsEqual(const TZelkOneSegment& s1, const TZelkOneSegment& s2) const;

 private:
  // Rule R (remove segment f of path c of shape b) and R' (replace it by
  // the given lines).
  void ReplaceSegment(int32_t b, int32_t c, int32_t f, const std::vector<TZelkOneSegment>& with);
};

class TRemoveDuplicatedEdges2Fm : public TForm {
  ZELK_COMPONENT(TRemoveDuplicatedEdges2Fm, TForm)
 public:
  explicit TRemoveDuplicatedEdges2Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* Tolerance;
  TCheckBox* FLeaveOriginal;
  TLabel* Label2;
  TComboBox* ecUnits;
  TProgressBar* ProgressBar1;
  TButton* ButtonOK;

  TRemoveDuplicatedEdgesRun Run;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormClose(TObject* sender, TCloseAction& action);
  void ButtonOKClick(TObject* sender);
  void ecUnitsChange(TObject* sender);
};

// The launcher of tool 35.
void RunRemoveDuplicateEdges();

}  // namespace zelk
