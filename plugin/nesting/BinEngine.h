#pragma once
// The rectangle packing engine of the rectangle nesting tool. It packs boxes,
// one per selected shape, onto a column of equal sheets, turning boxes by 90
// degrees where that packs better, and knows nothing of the host: its input
// is the box list and the parameters, its output a position and rotation for
// each box. Four strategies each return a complete packing; the tool keeps
// the one with the smallest `Length` (the first of equal ones).
//
// Lengths are 32-bit integers in 0.001 mm, y upwards. Sheet k spans y from
// k x H1000 upwards; below each sheet's floor lies a blocked line, so a box
// reaches at most one unit below the next floor (the box that starts a
// band, exactly to it) and never crosses a sheet edge. The first 50 sheets
// exist from the start (a packing that fits below the 50th floor has
// `Length` 49 x H1000); further sheets are added on top when shapes need
// them, each with the same edge.
//
// Arrays are 1-based like the numbers stored in them: element 0 exists and
// is never used; the count fields always equal the number of used elements.
//
// The engine works on one thread per packing: each strategy builds its own
// lines, shapes and orders. RunRectStrategies runs the four strategies on up
// to four threads, each with its own random stream seeded from the one
// generator in a fixed order, so the results do not depend on the number of
// threads.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/base/Random.h"
#include "platform/host/HostTypes.h"
#include "plugin/nesting/BinVars.h"

namespace zelk {

struct TSingleShapeData {
  HostShapeRef OSh;  // the shape in the document (the engine never touches it)
  int32_t W = 0;     // box width plus the spacing, in units
  int32_t H = 0;     // box height plus the spacing, in units
};

struct TShapeData {
  int32_t Count = 0;
  std::vector<TSingleShapeData> Item = std::vector<TSingleShapeData>(1);  // 1..Count
};

// The record shares its name with the forms' screen position (Forms.h):
// its own namespace lets the tool's units see both.
namespace rectpack {
struct TPosition {
  int32_t X = 0;  // lower-left corner of the placed box, in units
  int32_t Y = 0;
  bool Rotated = false;  // turned by 90 degrees: its H lies along x
  int32_t Sheet = 0;     // not filled by the packing (see RectSheetIndex)
  friend bool operator==(const TPosition&, const TPosition&) = default;
};
}  // namespace rectpack

struct TShDecoded {
  int32_t Index = 0;  // shape number in TShapeData
  int32_t W = 0;      // as packed: TShapeData's W and H, at least 1
  int32_t H = 0;
  rectpack::TPosition Position;
  bool Placed = false;
  friend bool operator==(const TShDecoded&, const TShDecoded&) = default;
};

struct TShD {
  int32_t Count = 0;
  std::vector<TShDecoded> Item = std::vector<TShDecoded>(1);  // 1..Count
};

// Slot values of a line.
inline constexpr int32_t kRectSlotFree = 0;
inline constexpr int32_t kRectSlotBlocked = -1;

// A line at one level: its slots from left to right hold a shape number
// (> 0) for a span occupied by that shape at this level, 0 for a free span,
// -1 for a blocked span.
struct TXsiSingle {
  int32_t D = 0;
  int32_t Count = 0;
  std::vector<int32_t> Item = std::vector<int32_t>(1);  // 1..Count
  bool Placable = false;  // false for the blocked lines below the floors
};

struct TXsi {
  int32_t Count = 0;
  std::vector<TXsiSingle> Line = std::vector<TXsiSingle>(1);  // 1..Count, in the order they were made
};

// Line numbers by ascending level.
struct TXsiP {
  int32_t Count = 0;
  std::vector<int32_t> Item = std::vector<int32_t>(1);
};

// An order of shape numbers.
struct TPpi {
  int32_t Count = 0;
  std::vector<int32_t> Item = std::vector<int32_t>(1);
};

struct TNestResult {
  TShD ShD;
  TXsi Xsi;
  TXsiP XsiP;
  int32_t Length = 0;  // the level of the highest line; smaller is better
};

inline constexpr int32_t kRectNoLimit = std::numeric_limits<int32_t>::max();

// One packing in progress: the lines of the sheets, the shapes and their
// orders. The strategies below use it; it is public so that a packing can
// also be built step by step.
class TRectPacking {
 public:
  // Throws std::invalid_argument for parameters out of the range that
  // SetRectNestParams allows. Boxes smaller than one unit count as one unit.
  TRectPacking(const TRectNestParams& params, const TShapeData& data);

  // Builds the lines of the first 50 sheets: for each sheet k a blocked line
  // at k x H1000 - 1 and a free floor line at k x H1000. Unless only the
  // lines are asked for, also unplaces every shape and builds the orders by
  // height, width and diagonal (each descending; equal keys keep the order
  // of the shape numbers, then of the diagonal).
  void InitRectNesting(bool linesOnly = false);

  // Places order[first..last] one after the other at the best candidate
  // (lowest line first; a later candidate only when it lies at least 1 mm
  // further left and not above 20 % of the recorded box's height over the
  // recorded level), on lines between lowest and highest level, the boxes
  // kept below highest level; a box that finds no place on the sheets gets
  // a new sheet on top when it fits an empty one within those levels.
  // last -1 means order.Count; shapes already placed are passed over.
  // Returns the packing; throws std::out_of_range for a shape number that
  // does not exist.
  TNestResult PlaceRectShapes(const TPpi& order, int32_t first = 1, int32_t last = -1, int32_t lowest = 0,
                              int32_t highest = kRectNoLimit, bool allowUpright = true, bool allowLying = true);

  // Enters a placed shape into the lines at its level and above, and makes a
  // line at its top unless a line lies within 1 mm below the top.
  void AddShapeToLines(int32_t shape);

  // Marks a shape placed at a position without entering it into the lines.
  void SetShapePosition(int32_t shape, int32_t x, int32_t y, bool rotated);

  TNestResult Result() const;
  int32_t Length() const;
  int32_t LeastLength() const;  // 49 x H1000: the floor of the 50th sheet
  int32_t SheetCount() const { return sheets_; }
  const TPpi& HeightOrder() const { return heightOrder_; }
  const TPpi& WidthOrder() const { return widthOrder_; }
  const TPpi& DiagonalOrder() const { return diagonalOrder_; }

 private:
  struct Slot {
    int32_t V;
    int32_t Left;
    int32_t Right;
  };
  // The boxes that may fit a line or a sheet: pairs (w, h), widest first,
  // such that a box fits only if it is at most w wide and h tall for one of
  // them. Worked out from the free space above each free slot, up to the
  // sheet's edge; filling the sheet later only makes it more generous, so
  // it stays true until it is worked out again.
  struct Holes {
    bool Known = false;
    bool Fresh = false;  // worked out since the space above last changed
    std::vector<std::pair<int32_t, int32_t>> Item;
    bool MayFit(int32_t xe, int32_t ye) const;
  };
  struct Line {
    int32_t D = 0;
    bool Placable = false;
    std::vector<Slot> Slots;
    Holes Free;
  };
  // A line in the order by level, with what a search looks at first.
  struct Entry {
    int32_t D;
    int32_t Index;   // into lines_
    int32_t MaxGap;  // widest free slot, -1 when none
    int32_t Room;    // how far a box standing on the line may reach up
  };
  struct Shape {
    int32_t W = 1;
    int32_t H = 1;
    int32_t X = 0;
    int32_t Y = 0;
    bool Rotated = false;
    bool Placed = false;
  };
  struct Obstacle {
    bool Hit;
    int64_t Shift;
  };

  friend TNestResult RectStrategySwaps(const TRectNestParams&, const TShapeData&, TRandomStream&);
  friend TNestResult RectStrategyGapFill(const TRectNestParams&, const TShapeData&);
  friend TNestResult RectStrategyBands(const TRectNestParams&, const TShapeData&);
  friend TNestResult RectStrategyRandomOrders(const TRectNestParams&, const TShapeData&, TRandomStream&);

  int32_t ShapeCount() const { return static_cast<int32_t>(shapes_.size()) - 1; }
  void ResetPlacement();
  size_t AddLine(int32_t level, bool placable, int32_t value);
  size_t AddSheet();
  size_t FirstAtOrAbove(int64_t level, size_t from = 0) const;
  int32_t RoomAbove(int32_t level) const;
  int32_t SheetGroup(int32_t level) const;
  Obstacle FindObstacle(size_t pos, int64_t left, int32_t w, int32_t e) const;
  Obstacle TestLine(const Line& line, int64_t left, int32_t w) const;
  int64_t FitInSlot(size_t pos, int32_t left, int32_t right, int32_t xe, int32_t ye) const;
  bool PlaceOne(int32_t s, int32_t lowest, int32_t highest, bool allowUpright, bool allowLying);
  bool FitsEmptySheet(int32_t xe, int32_t ye) const;
  void InsertShape(size_t pos, int32_t s);
  void UpdateMaxGap(size_t pos);
  void Changed(size_t pos);
  void FindHoles(size_t pos, Holes& holes);
  const Holes& SheetHoles(int32_t group, size_t pos);
  void Place(int32_t s, int32_t x, int32_t y, bool rotated);
  int32_t PlaceOrder(const std::vector<int32_t>& order);
  TNestResult RunGapFill();
  TNestResult RunBands();

  int32_t w1000_;
  int32_t h1000_;
  bool fixAngle_;
  int32_t maxSheets_;
  std::vector<Shape> sourceShapes_;  // 1..n as given (sizes at least 1)
  std::vector<Shape> shapes_;        // 1..n
  std::vector<Line> lines_;          // in the order they were made; 0..lineCount_-1 in use
  int32_t lineCount_ = 0;
  std::vector<Entry> order_;         // the lines by ascending level
  int32_t sheets_ = 0;
  // Sheets whose top edge is no longer a whole blocked line (a box standing
  // on the floor below reached it and was entered into it).
  std::vector<bool> edgeOpened_;
  // Per sheet, its lines from the blocked line under its floor up: the
  // boxes that may fit any of its lines.
  std::vector<Holes> sheetHoles_;
  std::vector<int32_t> sheetLines_;  // how many lines each sheet has
  // The widest and the tallest box that may fit each sheet, as far as it is
  // known (a first test before its holes).
  std::vector<std::pair<int32_t, int32_t>> sheetReach_;
  std::vector<std::pair<int32_t, int32_t>> active_, next_;  // scratch for FindHoles
  // Shapes placed at a level where no line was (a band's first box).
  std::vector<int32_t> offLine_;
  std::vector<int32_t> crossing_;  // scratch for new lines
  TPpi heightOrder_, widthOrder_, diagonalOrder_;
};

// The four strategies, each a complete packing.
// 1: the diagonal order, then Iterations times the best order with two
//    random positions swapped; a shorter packing keeps the new order. The
//    search ends early when the packing fits below the 50th floor: no
//    trial can be shorter than that.
TNestResult RectStrategySwaps(const TRectNestParams& params, const TShapeData& data, TRandomStream& random);
// 2: fills the free slots of the lines, lowest first, with the widest box
//    that fits, standing or lying; a slot that no box fits is blocked.
TNestResult RectStrategyGapFill(const TRectNestParams& params, const TShapeData& data);
// 3: bands: the tallest box that fits stands at the left, then the band
//    beside it is filled. With the fixed angle it is strategy 2.
TNestResult RectStrategyBands(const TRectNestParams& params, const TShapeData& data);
// 4: the diagonal order, then Iterations random reorderings, each of the
//    previous order (ending early as strategy 1 does). With the fixed angle
//    it is strategy 1.
TNestResult RectStrategyRandomOrders(const TRectNestParams& params, const TShapeData& data, TRandomStream& random);

// Runs the four strategies on up to `threads` threads (1 to 4) and returns
// their packings in strategy order. Each strategy has a random stream whose
// seed is drawn from the one generator (RandomSeed) in strategy order before
// any runs, so 1 and 4 threads give the same packings. The calling thread
// calls idle(finished) about every 20 ms while it waits and once at the end
// (finished: the number of strategies done). A failure in a strategy is
// rethrown here after every thread ended.
std::array<TNestResult, 4> RunRectStrategies(const TRectNestParams& params, const TShapeData& data,
                                             int32_t threads = 4,
                                             const std::function<void(int32_t)>& idle = nullptr);

// The index (0..3) of the packing the tool keeps: the smallest `Length`, the
// first of equal ones.
int32_t BestRectResult(const std::array<TNestResult, 4>& results);

// The sheet of a placed box at Y (units): trunc((Y + 10) / H1000). The sheet
// outlines and the positions on the sheets both use it.
int32_t RectSheetIndex(int32_t y, int32_t h1000);

}  // namespace zelk
