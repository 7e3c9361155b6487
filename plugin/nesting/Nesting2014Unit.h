#pragma once
// The true-shape nesting engine: the shapes to nest with their three stored
// outlines (exact paths, merged boxes of overlapping paths, one box), the
// parameter record filled from the nesting dialog, the loading of the shapes
// from the tool's collection and the host document, and the preparation that
// turns the chosen outline of every shape into rotated integer nodes, check
// points, candidate angles and colour groups before each run.
//
// Units: the shape model gives millimetres, Y upwards. While nodes are built
// they are 32-bit integers in ten-thousandths of a millimetre; after
// preparation every node is held in polar form about its shape's centre
// (radius q in millimetres, angle a in radians) and turned into integer cell
// offsets (one cell per millimetre) whenever the shape is rotated. To round
// is to take the nearest whole number with halves to even; to truncate is to
// drop the fraction toward zero.
//
// The engine's state is one object, TNestState, owned by the nesting
// dialog (or by whoever drives the engine without it) and handed to every
// routine; a fresh object is a fresh engine. The dialog, the loading and
// the runs are driven from the host's user interface thread; the per-shape
// preparation runs on worker threads that touch only their own shape's
// record and never call the host or the user interface. The stop and error
// flags are atomic for that reason.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "plugin/core/ShapesClassTypes.h"

namespace zelk {

class TZelkShapes;

// --- Records ---

// The parameter record: one instance in the engine's state, copied whole into
// every stored result. Sizes and distances in cells (millimetres) unless noted.
struct TLumraParameters {
  uint16_t Media_W = 0;  // sheet width in cells
  uint16_t Media_H = 0;  // sheet height in cells
  uint16_t Padding = 0;  // border of every sheet marked occupied before placing
  int32_t Horizontal_Nesting = 0;  // turn of the whole result: 0 none, 1 "90 deg", 2 "180 deg"
  bool Origin_point = true;        // columns are scanned from the left ("Left-bottom")
  bool Media_Outline = false;      // one rectangle per used sheet in the document
  // 0 "No", 1 "On different sheets", 2 "On same sheet",
  // 3 "On same sheet without mix", 4 "Divide by layer"
  uint16_t Media_ByColor = 0;
  bool Media_Container = false;  // shape 0 is the container
  bool Group_Each_Block = false;
  bool Use_Last_As_Container = false;
  uint16_t Approximation = 0;  // 0 "Auto", 1 "High", 2 "Middle (text)", 3 "Draft (boxes)"
  uint16_t Pass_OXY = 5;       // scan step in cells
  uint16_t Pass_Angle = 15;
  uint16_t Distance = 0;       // gap in cells by which placed shapes are dilated
  double DistanceD = 0;        // the minimum distance as entered (millimetres)
  double DistanceTol = 0;      // flatness tolerance of the zero-distance outlines
  double DistanceTolToProcess = 0;  // the zero-distance option applies up to this DistanceD
  bool PlaceInside_Enable = false;  // shapes may go into the holes of others
  bool G_Enable = false;            // search for a better order
  uint16_t G_Group = 0;             // shapes per search chunk
  int32_t G_Mut = 0;                // search iterations per chunk
  bool G_Mirror = false;
  int32_t G_Time = 0;  // search time per chunk in milliseconds (0: no limit)
  int32_t G_NestCount = 1;
  int32_t G_NestCountTimer = 0;
  bool PreserveOrd = false;
  uint16_t Rotate = 0;  // 0 "Auto", 1 "90 deg.", 2 "180 deg.", 3 "Do not rotate"
  bool Multiply = false;
  uint16_t Multiply_Count = 0;
  bool Align_Left_En = true;
  int32_t Align_Left_Percent = 30;  // the fit rule's percentage: 30, 60 or 90
  bool G_First = true;
  // 0 "Left -> Right", 1 "Right -> Left", 2 "Bottom -> Top", 3 "Top -> Bottom"
  uint16_t Orientation_CB = 0;
  uint16_t Orientation_Dis = 0;  // distance between sheets in millimetres
  uint16_t Units = 0;
};

// A node: before polar conversion x, y in ten-thousandths of a millimetre;
// afterwards q (millimetres) and a (radians) about the centre, and x, y the
// integer cell offsets at the angle the shape was last turned to.
struct TNestNode {
  int32_t x = 0;
  int32_t y = 0;
  double q = 0;
  double a = 0;
};
using TNestNodeArr = std::vector<TNestNode>;

struct TNestNodeSimple {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const TNestNodeSimple&, const TNestNodeSimple&) = default;
};
using TNestNodeSimpleArr = std::vector<TNestNodeSimple>;

using TBezierNodeArr = std::vector<TBezierNode>;

struct TNestRect {
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
  friend bool operator==(const TNestRect&, const TNestRect&) = default;
};

struct TNestRectInt {
  int32_t Left = 0, Right = 0, Bottom = 0, Top = 0;
  friend bool operator==(const TNestRectInt&, const TNestRectInt&) = default;
};

// One cubic segment of the zero-distance outline: its flattened points and
// the contour offset from them by the distance.
struct THighResSeg {
  TBezierNodeArr Node;
  int32_t NodeCount = 0;
  TBezierNodeArr NodeContour;
  int32_t NodeContourCount = 0;
  TNestRect NodeRect;
  TNestRect NodeContourRect;
};
using THighResSegArr = std::vector<THighResSeg>;

// `Attr` bits of a sub-path.
enum : uint16_t {
  nestSbpClosed = 0x1,
  nestSbpCurve = 0x10,  // nodes come from curve geometry (flattened and thinned)
  nestSbpOuter = 0x100,
  nestSbpBox = 0x101,   // a box sub-path
};

struct TNestSbpOneRec {
  uint16_t Attr = 0;
  TNestNode Center;  // the shape centre in ten-thousandths (x, y)
  int32_t NodeCount = 0;
  TNestNodeArr Node;
  // Point 0, then three points per segment (a straight segment repeats its
  // end points as controls): 3 x segments + 1. Held in 32 bits, so that
  // paths of more than 21845 segments keep all of them.
  int32_t BezierCount = 0;
  TBezierNodeArr Bezier;
  TNestRect Rect;  // bounds of the flattened nodes (mm), or the box itself
  // Per node k > 0: how far the outline between nodes k - 1 and k may lie
  // from the straight edge between them (mm); 0 for node 0.
  std::vector<double> NodeError;
  THighResSegArr HighResSeg;
  TNestRect HighResNodeRect;
  TNestRect HighResNodeContourRect;
};

struct TNestAngleOneRect {
  double Value = 0;   // radians
  // The box of the cells the shape covers at that angle, relative to the
  // centre (after preparation; the node box while the angles are chosen).
  TNestRectInt Rect;
};

struct TNestAngleRect {
  uint8_t Count = 0;
  std::vector<TNestAngleOneRect> Item;
};

// The placement of one shape.
struct TNestPlacedShape {
  int32_t x = 0, y = 0;  // the centre on the sheet, in cells
  double a = 0;          // the chosen candidate angle (radians)
  int32_t AngC = 0;      // its index in AnglesSRR.Item
  bool EnableToPlace = false;
  bool placed = false;
  int32_t sheetNo = 0;
  int32_t VeryMinY = 0;
  int32_t TopY = 0;
  double RealX = 0, RealY = 0;  // the exact centre on the sheet (millimetres)
  friend bool operator==(const TNestPlacedShape&, const TNestPlacedShape&) = default;
};

// The host shape and its geometry at load time.
struct TNestOriginalData {
  HostShapeRef OriginalShape;
  double CenterX = 0, CenterY = 0;  // millimetres, as the host reports the centre
  double Width = 0, Height = 0;
  double Scale = 0;      // the shape's net area in square millimetres
  int32_t Color = 0;     // colour value used for colour groups
  int32_t Layer = 0;     // layer identity from the shape model's colour record
  double StartAngle = 0; // the host's rotation angle at load
};

// `UserAttr` groups of a shape's options; 0 and "Default" both mean the
// dialog's setting.
enum : int32_t {
  nestProcessMask = 0xF,
  nestProcessShape = 0x1,
  nestApproxMask = 0xF0,
  nestApproxDefault = 0x10,
  nestApproxHigh = 0x20,
  nestApproxMiddle = 0x30,
  nestApproxLow = 0x40,
  nestAngleMask = 0xF00,
  nestAngleDefault = 0x100,
  nestAngleNo = 0x200,   // free rotation in 36 steps
  nestAngle90 = 0x300,
  nestAngle180 = 0x400,
  nestAngle360 = 0x500,  // no rotation
  nestContainerMask = 0xF000,
  nestContainer = 0x1000,
};

struct TNestOneRec {
  int32_t SbpCount = 0;
  std::vector<TNestSbpOneRec> Sbp;  // the representation chosen for this run
  int32_t SbpLastFillType = -1;     // 1 exact, 2 merged boxes, 3 one box, -1 none yet
  bool CenterIsOnShape = false;
  bool IsRectangle = false;
  int32_t LooksLike = 0;  // an earlier shape of the sorted order much like this one; 0 none
  double MaxSize = 0;     // the smaller side of the bounding box (mm)
  double OptimalAngle = 0;  // pre-rotation in degrees
  TNestAngleRect AnglesSRR;
  TNestPlacedShape Place;
  TNestPlacedShape PlaceTemp;
  TNestNode CPS[8];  // check points; 4 to 7 are tested
  TNestOriginalData Original;
  int32_t SbpBezCount = 0;
  std::vector<TNestSbpOneRec> SbpBez;
  int32_t SbpRecCount = 0;
  std::vector<TNestSbpOneRec> SbpRec;
  int32_t SbpComCount = 0;
  std::vector<TNestSbpOneRec> SbpCom;
  bool SbpBezAdded = false;
  bool SbpRecAdded = false;
  bool SbpComAdded = false;
  int32_t AnalyzeVal = 1;  // the automatic approximation choice, 1 or 2
  int32_t UserAttr = 0;
  double Area = 0;  // signed sum of the path areas, outer positive (mm^2)
  // How far the shape's true outline may lie from the nodes the raster is
  // built from (RasterError) and from its zero-distance outline
  // (OutlineError), in millimetres: the flattening's and thinning's error.
  double RasterError = 0;
  double OutlineError = 0;
  // The zero-distance contour's distance from the outline (mm); 0: the
  // contour is the outline itself, which is then not walked backwards.
  double ContourRadius = 0;
};

// The shape set; shape i belongs to shape i of the tool's collection. The
// count is held in 32 bits so that it always equals the array's size.
struct TNestRecords {
  int32_t Count = 0;
  std::vector<TNestOneRec> Shape;
};

struct TColorSingleOrder {
  int32_t Color = 0;
  int32_t ShapeCount = 0;
  std::vector<int32_t> Shape;
};

struct TColorOrder {
  int32_t Count = 0;
  std::vector<TColorSingleOrder> Item;
  int32_t LastColorToNest = -1;  // colour value, -1 none
};

struct TGenOneShape {
  int32_t ShN = 0;
};
struct TGenSingleOrder {
  int32_t ShapeCount = 0;
  std::vector<TGenOneShape> Shape;
};
using TGenSingleOrderArr = std::vector<TGenSingleOrder>;
struct TGenOrder {
  int32_t Count = 0;
  TGenSingleOrderArr Item;
};
using TOrder = std::vector<int32_t>;

// What the nesting dialog's controls hold when its parameters are read:
// spin-edit values in millimetres, combo boxes as item indices.
struct TNestDialogValues {
  double Media_Width = 1000;
  double Media_Height = 1000;
  bool Use_Paper_Size = false;
  double Margin = 0;
  double Padding = 0;
  // "Minimum distance"; ReadNestParameters writes back the value the
  // control is to show.
  double Distance = 5;
  bool Inside_Check = false;
  int32_t Fitting_CB = 0;
  int32_t Rotate_90 = 0;
  int32_t Approximation_CB = 0;
  int32_t Media_ByColor = 0;
  int32_t Origin_point = 0;
  int32_t Genetics_Check = 0;
  int32_t Genetics_Time = 0;  // seconds
  int32_t Genetics_NestCount = 1;
  bool Media_OutLine = false;
  int32_t Orientation_CB = 0;
  double Orientation_distance = 100;
  bool Group_Each_Block = false;
  int32_t Horizontal_Origin = 0;
  bool Use_Last_As_Container = false;
  double DistanceTol = 0.15;
  double DistanceTolToProcess = 0.99;
};

// --- Sheets ---

// The occupancy raster of one sheet, one cell per millimetre: Cols x Rows
// cells indexed [x][y] from the sheet's lower left corner; true = occupied.
// Bits are packed column by column (a column is a run of 64-bit words, so
// that a shape's column of cells is tested a word at a time). A sheet takes
// memory only once something is marked on it: until then every cell reads
// as its initial state (free, or occupied within the padding border).
class TBooleanMatrix {
 public:
  void Init(int32_t cols, int32_t rows, int32_t padding);
  int32_t Cols() const { return cols_; }
  int32_t Rows() const { return rows_; }
  int32_t WordsPerColumn() const { return wordsPerColumn_; }
  bool Allocated() const { return !bits_.empty(); }
  // Cells outside the raster read as occupied.
  bool Get(int32_t x, int32_t y) const {
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(cols_) || static_cast<uint32_t>(y) >= static_cast<uint32_t>(rows_)) {
      return true;
    }
    if (bits_.empty()) return InitialCell(x, y);
    return (bits_[static_cast<size_t>(x) * wordsPerColumn_ + (static_cast<uint32_t>(y) >> 6)] >> (y & 63)) & 1;
  }
  // The padding border: a shape in the free cells keeps the padding from
  // the sheet's edges (cell x holds x - 1/2 up to x + 1/2).
  bool InitialCell(int32_t x, int32_t y) const {
    return padding_ > 0 && (x <= padding_ || x >= cols_ - 1 - padding_ || y <= padding_ || y >= rows_ - 1 - padding_);
  }
  int32_t Padding() const { return padding_; }
  const uint64_t* Words() const { return bits_.data(); }
  // The words, allocated with the initial cells first when needed.
  uint64_t* MutableWords();
  void Free() { bits_.clear(); bits_.shrink_to_fit(); }

 private:
  std::vector<uint64_t> bits_;
  int32_t cols_ = 0, rows_ = 0, wordsPerColumn_ = 0, padding_ = 0;
};

// One sheet.
struct TBlockSingle {
  bool EnableToPlace = true;
  TBooleanMatrix m;  // Media_W + 1 columns by Media_H + 1 rows
  TBezierNode Position;  // the sheet's lower left corner in the document (X, Y)
  bool ContourCreated = false;
  HostShapeRef Contour;  // the sheet rectangle drawn in the document
  bool HasShape = false;
};

struct TBlock {
  int32_t Count = 0;
  std::vector<TBlockSingle> Item;
};

// --- What the placement tests per shape and candidate angle ---

// A column of cells x = dx, y = dy0 .. dy1 relative to the centre.
struct TNestColumnRun {
  int32_t dx = 0, dy0 = 0, dy1 = 0;
};

// One candidate angle of a shape, ready for the scan: the cells the
// collision tests read. Cells holds the check points [0, CheckEnd) and then
// the nodes, with repeats dropped, each packed as dx + 16384 (bits 0-14)
// and dy + 16384 (bits 16-30) relative to the centre. Cover holds every
// cell the shape covers, column by column: the cells its edges pass
// through and those whose middle lies inside it (holes excluded). Cell
// (x, y) holds the points from x - 1/2 (included) to x + 1/2 (excluded)
// across and likewise up, so every point of the shape lies in a covered
// cell.
struct TNestCandidate {
  std::vector<uint32_t> Cells;
  int32_t CheckEnd = 0;
  std::vector<TNestColumnRun> Cover;
  bool Usable = true;  // false for offsets beyond +-16383 cells
  // The cells a placed shape marks at this angle (outline, inside, holes,
  // bridges), worked out on first use and shared by all threads.
  std::shared_ptr<struct TNestMarkCache> Marks;
};

// The zero-distance outline of one sub-path at its placed position.
struct TNestPlacedSeg {
  std::vector<TNodeSimple> Node;
  std::vector<TNodeSimple> NodeContour;
  TNestRect NodeRect;
  TNestRect NodeContourRect;
};
struct TNestPlacedSbp {
  std::vector<TNestPlacedSeg> Seg;
  TNestRect HighResNodeRect;
  TNestRect HighResNodeContourRect;
};

// --- The engine's state ---

struct TNestState {
  TLumraParameters LumraParameters;
  TNestRecords NestRecords;
  TColorOrder NestColorOrder;
  TGenOrder NestGenOrder;
  // An exception occurred; the run and the dialog stop.
  std::atomic<bool> NestErrorFlag{false};
  // Why, when known (set on the main thread only), for the message.
  std::string NestFailure;
  // Set by the Stop button.
  std::atomic<bool> NestStopFlag{false};
  std::atomic<bool> NestAbortFlatten{false};
  double NestSheetOriginX = 0, NestSheetOriginY = 0;  // left and bottom of the collection's box
  double NestSelectionWidth = 0;
  double NestPageWidth = 0, NestPageHeight = 0;  // the active page
  bool NestZeroDistanceNotice = false;           // show the zero-distance warning once
  // The largest RasterError and OutlineError of the shapes of the run.
  double NestRasterErrorMax = 0;
  double NestOutlineErrorMax = 0;
  // Where loading takes the colour of a shape from: 0 "Auto", 1 "Fill",
  // 2 "Outline" (the dialog's setting).
  int32_t NestTakeColorFrom = 0;
  // Shows a progress position 0..100 (the dialog's progress bar); empty: none.
  std::function<void(int32_t)> NestProgressBar;
  // Worker threads for preparation and search; 0: one per processor core.
  int32_t NestThreadCount = 0;
  // The sheets of the last run.
  TBlock NestSheets;
  // Per shape and candidate angle, built by the preparation.
  std::vector<std::vector<TNestCandidate>> NestCandidates;
  // The progress position last shown.
  int32_t NestProgressPosition = 0;
};

// --- Interfaces ---

// Clears the state except the parameter record and the settings (colour
// source, progress display, threads).
void ResetNestUnit(TNestState& S);
// Before each run: every shape's placement flags cleared and PlaceTemp :=
// Place; chunk order, sheets and brushes emptied.
void ResetNestRun(TNestState& S);

// Fills S.LumraParameters from the dialog's values (and writes back the value
// the distance control shows). A shape marked as container is swapped to
// index 0, in the records and in shapes.
void ReadNestParameters(TNestState& S, TNestDialogValues& values, TZelkShapes& shapes);

// Builds the shape set from the collection and the host shapes, inside the
// host command group "Nesting" (the rotation centres it sets stay). A shape
// that fails is marked as not built and sets NestErrorFlag; the host changes
// are then undone.
void LoadNestShapes(TNestState& S, TZelkShapes& shapes);
// Without the dialog: fills shapes from the active document's selection
// (left converted to curves), orients their paths and loads them. True when
// shapes were loaded without error.
bool LoadNestShapesFromSelection(TNestState& S, TZelkShapes& shapes);
// Outer paths end with non-negative signed area, holes with non-positive.
void OrientNestPaths(TZelkShapes& shapes);
// Selects each shape's representation for the run.
void PickNestApproximation(TNestState& S);
// The section names of an ini file (a plug-in path).
std::vector<std::string> ReadIniSections(const std::string& path);

// --- Preparation before each run ---

// The whole preparation: the disc brush, then per shape (on worker threads)
// the nodes, the zero-distance outline, the net area, thinning, polar form,
// check points and candidate angles; then the colour groups. False after
// Stop or when a shape failed (that also sets NestErrorFlag).
bool InitNestShapes(TNestState& S);

// --- The run ---

// One complete run over all colour groups; the result is left in every
// shape's Place and in NestSheets. With the search, every chunk's orders
// come from the plug-in's random generator (Randomize once per Apply).
void NestRun(TNestState& S);

}  // namespace zelk
