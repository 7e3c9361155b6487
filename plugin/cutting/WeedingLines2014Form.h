#pragma once
// Automatic weeding lines and boxes, the first button of the weeding tool
// bar. A dialog computes weeding aids for the whole selection at once and
// shows them in a preview before anything is written:
//   - lines: every closed outline is tied to a neighbouring outline of its
//     shape, or to the edge of a frame around the selection, so that the
//     waste film comes away in pieces; optionally with separators between
//     rows or columns of shapes and the frame rectangle itself;
//   - boxes: one rectangle around each group of outlines lying close
//     together.
// "Apply result" writes the set computed last into the document as one
// group named "weedline" with a thin red outline, in one undo step.
//
// The computation works on the shape model in millimetres, Y up, with the
// coordinates the CMX exchange gives (relative to the page's centre); the
// writing moves the result back by the page's centre, onto the selection.
//
// WeedingLines2014FormLines.cpp holds the computation (TAutoWeeding),
// WeedingLines2014Form.cpp the dialog, the launcher and the writing.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClass.h"

namespace zelk {

class TZelkPreviewImage;
class TZelkSpinEdit;

// The four attachment points of a path: where its horizontal middle line
// leaves it on the left and right, and its vertical middle line at the
// bottom and top.
struct CrossPathPoints {
  TNodeSimple Left, Top, Right, Bottom;
};

// Whether a weeding line is attached to a side of a path.
struct CrossPathNeighbor {
  bool Exist = false;
};
struct CrossPathNeighbors {
  CrossPathNeighbor Left, Top, Right, Bottom;
};

// A path's box while boxes are grown and merged; a merged box is disabled.
struct CrossRect {
  TRectDbl BoundBox;
  bool Enable = false;
};

// What the computation keeps per source shape, one entry per path.
struct CrossPathShape {
  std::vector<CrossPathPoints> CurveCP;
  std::vector<CrossPathNeighbors> CurveNeighbor;
  std::vector<CrossRect> CurveBoundBox;
  // Lines of this shape preferably run horizontally (boxes grow by width
  // left and right).
  bool HorizontalDirection = true;
};

struct CrossPathShapes {
  std::vector<CrossPathShape> Shape;
};

// A path of the source shapes; Shape -1 is none.
struct TWeedPath {
  int32_t Shape = -1;
  int32_t Path = -1;
  bool Valid() const { return Shape >= 0; }
  friend bool operator==(const TWeedPath&, const TWeedPath&) = default;
};

// The dialog's parameters, millimetres.
struct TWeedingParameters {
  double OutwardGap = 0;        // "Increase outward": the frame lies this far around the selection
  double ShortenBy = 0;         // "Make shorter": taken off each end of every line
  bool DrawFrame = false;       // "Draw bound box"
  int32_t SeparatorMode = 0;    // "Add separators": 0 no, 1 horizontal, 2 vertical, 3 both
  double BoxGrowWidth = 0;      // "Increase box width"
  double BoxGrowHeight = 0;     // "Increase box height"
  bool SearchDirection = true;  // "Search best direction" (boxes)
};

// The run state of one automatic weeding: the source shapes, the set
// computed last and the working records of the computation.
class TAutoWeeding {
 public:
  TAutoWeeding();

  TZelkShapes SourceShapes;
  TWeedingParameters Parameters;
  // The frame the lines run out to: the box of the source shapes grown by
  // OutwardGap on every side.
  TRectDbl WeedFrame;
  CrossPathShapes CrossData;

  // The lines (one shape of single-line paths, then the frame and the
  // separators when asked) or the boxes (one rectangle shape each) computed
  // last; each computation empties both first.
  TZelkShapes& LineResult() { return *lineResult_; }
  TZelkShapes& BoxResult() { return *boxResult_; }

  // The two computations; nothing without source shapes.
  void RunAutoLines();
  void RunAutoBoxes();

  // Steps of the computations.
  void ResetWeedingResults();
  void FindCrossPoints();
  void ChooseLineDirections(bool search);
  void BuildWeedingLines();
  // Traces the line from start to end (both moved a little towards each
  // other first) against every source path whose box touches it: crossings
  // of the source path move the start past them, crossings of the target
  // path and of any other path pull the end back to them. Answers whether
  // no other path was crossed; stoppedBy is the other path the end was
  // pulled back to, if any.
  bool TraceWeedingLine(TWeedPath source, TWeedPath target, TNodeSimple& start, TNodeSimple& end, bool backwards,
                        bool horizontal, TWeedPath* stoppedBy = nullptr);
  // Takes ShortenBy off both ends; false when the line is too short to keep.
  bool ShortenWeedingLine(TNodeSimple& start, TNodeSimple& end) const;
  void FinishWeedingLines();
  void AddSeparators();

 private:
  void PrepareCrossData();
  // Keeps one traced line in the lines shape: the pieces of it that lie
  // outside every source shape, each shortened.
  void AddTracedLine(TZelkOneShape& lines, TNodeSimple start, TNodeSimple end, bool backwards, bool horizontal);
  // The pieces of the segment outside every source shape (a shape's
  // closed paths even-odd), in order from start to end.
  std::vector<std::pair<TNodeSimple, TNodeSimple>> OutsideShapes(const TNodeSimple& start, const TNodeSimple& end);

  std::unique_ptr<TZelkShapes> lineResult_;
  std::unique_ptr<TZelkShapes> boxResult_;
};

// Two boxes overlap or touch (borders included).
bool WeedBoxesOverlap(const TRectDbl& a, const TRectDbl& b);

class TWeedingLinesFm : public TForm {
  ZELK_COMPONENT(TWeedingLinesFm, TForm)
 public:
  explicit TWeedingLinesFm(TAutoWeeding& weeding, TComponent* owner = nullptr);

  TZelkSpinEdit* Dummy;
  TPanel* PreviewPanel;
  TZelkPreviewImage* PreviewImage;
  TPanel* ParametersPanel;
  TGroupBox* FL8F_MainPosition;
  TLabel* Label2;
  TZelkSpinEdit* WLA_gap;
  TLabel* Label4;
  TZelkSpinEdit* WLA_shorter;
  TLabel* Label5;
  TComboBox* WLA_Separators;
  TCheckBox* WLA_BB;
  TButton* WLA_Apply;
  TGroupBox* GroupBox2;
  TLabel* Label1;
  TZelkSpinEdit* WBA_width;
  TLabel* Label3;
  TZelkSpinEdit* WBA_height;
  TCheckBox* WBA_Auto;
  TButton* WBA_Apply;
  TGroupBox* GroupBox1;
  TLabel* Label10;
  TComboBox* ecUnits;
  TLabel* WLA_Label;
  TLabel* WBA_Label;
  TButton* Button1;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormShow(TObject* sender);
  void FormMouseWheel(TObject* sender, TShiftState shift, int delta, int x, int y, bool& handled);
  void PreviewImageMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewImageMouseEnter(TObject* sender);
  void PreviewImageMouseLeave(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void WLA_ApplyClick(TObject* sender);
  void WBA_ApplyClick(TObject* sender);
  void Button1Click(TObject* sender);

  // Appends the shapes to the preview, each path in the shape's fill
  // colour, else its outline colour, else black; fit refits the view.
  void ShowShapesInPreview(TZelkShapes& shapes, bool fit);

 private:
  // Runs one computation under the busy flag; a failure is reported and
  // leaves the labels as they were.
  void RunComputation(bool lines);
  void ReadParameters();

  TAutoWeeding& weeding_;
  bool busy_ = false;
};

// The tool bar's first button: collects the selection through CMX and
// shows the dialog.
void RunAutomaticWeeding();

// Writes the shapes into the active document as one group named
// "weedline" (no fill, red hairline outline), moved by the page's centre,
// in one undo step "Zelk 6". A failure takes the step back and raises.
void WriteWeedingResult(TZelkShapes& shapes);

}  // namespace zelk
