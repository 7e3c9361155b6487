#pragma once
// Tool 20, "Show intersection": finds where the selected curves cross (a
// sub-path with itself, two sub-paths of one shape, sub-paths of different
// shapes), says how many crossings there are and, on request, breaks the
// curves at every crossing into separate pieces ("BreakIntersects") or
// marks every crossing with a red cross ("FindIntersects").
//
// The host computes the crossings; the tool chooses the pairs, testing the
// boxes it read from the host first. The search converts the selection to
// curves and takes that back afterwards, so it leaves the document as it
// was.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

// A crossing point, millimetres.
struct TDblNode {
  double x = 0, y = 0;
};

// A box by its lower left corner, width and height.
struct TSizePos {
  double x = 0, y = 0, w = 0, h = 0;
};

struct TSingleSeg {
  TSizePos SP;  // not filled
};

struct TSingleSbp {
  TSizePos SP;
  double length = 0;
  int32_t SegCount = 0;
  std::vector<TSingleSeg> Seg;
};

struct TSingleShape {
  TSizePos SP;
  double length = 0;
  bool ToDelete = false;
  int32_t SbpCount = 0;
  std::vector<TSingleSbp> Sbp;  // 1-based, entry 0 left empty
};

// The selected shapes, 1-based (entry 0 left empty): item[i] describes
// Shape[i].
struct TShapeSelection {
  int32_t count = 0;
  std::vector<TSingleShape> item;
  std::vector<HostShapeRef> Shape;
};

// The crossing points found, 1-based (entry 0 left empty), and the marker
// shapes made for them.
struct TIntersectionNodes {
  int32_t count = 0;
  std::vector<TDblNode> item;
  std::vector<HostShapeRef> S;
  void Add(double x, double y);
};

// The "Wait..." window: shown modally, it runs the whole tool when it is
// activated and closes itself by its timer once the work and its boxes are
// over.
class TCurveIntersections2014Fm : public TForm {
  ZELK_COMPONENT(TCurveIntersections2014Fm, TForm)
 public:
  explicit TCurveIntersections2014Fm(TComponent* owner = nullptr);

  TLabel* Label1;
  TTimer* Timer1;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);
};

// The launcher of tool 20.
void RunShowIntersection();
// The whole tool.
void RunShowIntersectionCommand();

// Whether two boxes meet as closed ranges on both axes (touching counts).
bool SizePosOverlap(const TSizePos& a, const TSizePos& b);

// The steps of the search, on the host selection, which must hold curves
// only; the document unit millimetres and the reference point the lower
// left corner. ReadShapeSelection fills the boxes, lengths and counts;
// FindCurveIntersections appends every crossing the host reports for the
// pairs of the three searches (a host error ends it, with the points found
// so far kept).
void ReadShapeSelection(TShapeSelection& selection);
void FindCurveIntersections(const TShapeSelection& selection, TIntersectionNodes& nodes);
// Calls each pair of shapes (i < k, counted from 1) whose boxes meet
// (SizePosOverlap), in the order of trying every pair, found through the
// boxes' grid rather than by trying every pair.
void ForEachMeetingShapePair(const TShapeSelection& selection, const std::function<void(int, int)>& pair);

}  // namespace zelk
