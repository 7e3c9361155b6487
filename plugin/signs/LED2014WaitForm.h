#pragma once
// The LED tool's operations on the document and the records they share:
// the options of one LED run, the LEDs a placement computes, the runs of a
// path, and the document tools that work on LED shapes already placed
// (recognised by their names, LEDShapeName): select all, select those of
// one module, remove overlapping ones, select those near or inside the
// selected outlines, and count them per module for the cost list.
//
// Host failures are not caught here: they propagate to the caller, which
// reports them. Lengths are millimetres.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/HostScopes.h"

namespace zelk {

class Bitmap;
class TZelkOnePath;
class TZelkOneShape;
class TZelkShapes;

// One placed LED.
struct TOneLED {
  int32_t ID = 0;           // 0 from every placement
  int32_t Index = -1;       // catalogue index of the module, -1 for the custom shape
  double W = 0;             // size along its path
  double H = 0;             // size across its path
  double X = 0, Y = 0;      // centre
  double Offset = 0;        // length along its path where it was placed
  double Angle = 0;         // degrees, counter-clockwise
  int32_t CustomColor = 0;  // colour of its diodes (red in the low byte)
  bool Enabled = false;     // work flag of the overlap removal
};
using TOneLEDArr = std::vector<TOneLED>;

// One run of a path: its first and last segment (1-based).
struct TSegmentsOrderOne {
  int32_t StartSegment = 0;
  int32_t EndSegment = 0;
};
struct TSegmentsOrder {
  std::vector<TSegmentsOrderOne> Item;
  int32_t Count() const { return static_cast<int32_t>(Item.size()); }
};

// The options of one LED run, filled by the LED dialog before every run.
struct TFilterLEDs {
  bool LEDSelected = false;  // a catalogue module or the custom shape is chosen
  int32_t LEDIndex = -1;     // catalogue index of the module, -1 for the custom shape
  double LEDWidth = 0.1;     // module size used for spacing, never below 0.1
  double LEDHeight = 0.1;
  bool DrawDiodes = true;        // rectangle modules are drawn with their diodes
  bool FixIntersections = true;  // overlapping LEDs are removed before output
  bool UseDiodeColor = true;     // false: diodes take the artwork's colour (fills)
  HostShapeRef DiodeShape;       // the custom shape
  bool UseDiode = true;          // a catalogue module; false: the custom shape
  bool OnlyPreview = false;      // results go to the LED preview, not the document
  uint8_t Rotate = 0;            // 0 along curve, 1 across, 2 none, 3 random
  bool BetweenCenters = false;   // distances between centres; false: between edges
};
extern TFilterLEDs LEDOptions;
// The LEDs the last LED operation computed.
extern TOneLEDArr PlacedLEDs;

// The LED operation being run: 0 placement on curves, 1 fills, 2 to 7
// the document tools. It decides whether the artwork bitmap is made and
// how diodes are coloured.
extern int32_t LEDMode;

// The selection's box (millimetres), read when the artwork bitmap is made;
// the bitmap covers exactly this box.
struct TSelectionBox {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};
extern TSelectionBox SelectionBox;

// The artwork bitmap: the selection drawn on white, which the fills colour
// the diodes after (C:\Zelk\temp\temp.bmp).
inline constexpr const char* kLEDArtworkFile = "C:\\Zelk\\temp\\temp.bmp";

// The frame a placement puts round the helper shapes it makes in the
// document (conversions to curves, contours, grid lines, patterns, pieces
// cut out): constructing it is BeginLEDPreparation, End is
// EndLEDPreparation, which takes every helper shape back in one undo.
//
// Beginning, for a fill that colours after the artwork (LEDMode 1 without
// UseDiodeColor), first exports the selection as the artwork bitmap in a
// step of its own that is taken back at once; the bitmap of an earlier run
// is deleted first, so that a failed export leaves none. Then it opens the
// command group "Zelk 6" with optimisation on and the unit in millimetres.
// End puts the unit back, closes the group and undoes it, leaves an empty
// "Zelk 6" step (nothing to redo), switches optimisation off and refreshes
// the view. Destroyed without End (the work failed), the helper shapes are
// taken back all the same.
class TLEDPreparation {
 public:
  TLEDPreparation();
  ~TLEDPreparation();
  TLEDPreparation(const TLEDPreparation&) = delete;
  TLEDPreparation& operator=(const TLEDPreparation&) = delete;
  void End();
  const HostDocumentRef& Document() const { return document_; }

 private:
  HostDocumentRef document_;
  std::optional<CommandGroupScope> group_;
  std::optional<OptimizationScope> optimize_;
  std::optional<DocumentUnitScope> unit_;
};

// Exports the selection of the active document, w x h millimetres, as the
// artwork bitmap: 10 pixels a millimetre (whole pixels, at least one a
// side), the larger side brought down to 1000 pixels when it is more, the
// other in proportion. Host failures propagate.
void ExportSelectionBitmap(double w, double h);
// The pixel size of that bitmap.
void LEDBitmapSize(double w, double h, int32_t& pixelWidth, int32_t& pixelHeight);

// The colour of the artwork under (x, y): the bytes of the bitmap's pixels
// about that point averaged over a window of about windowSize / 4
// millimetres either side (SelectionBox maps the bitmap onto the drawing);
// red + green x 256 + blue x 65536, or with grey the grey value 0.56 red +
// 0.33 green + 0.11 blue, rounded.
int32_t SampleBitmapColor(bool grey, const Bitmap& bitmap, double x, double y, double windowSize);
// A colour (theme colours resolved first) as its red, green and blue bytes.
void ColorToRGBBytes(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue);

// Drops from PlacedLEDs every LED that comes nearer to an earlier one that
// stays than half the smaller side of each plus gap (centres), or with
// betweenCenters than gap alone; the others keep their order and are
// Enabled.
void RemoveOverlappingLEDs(double gap, bool betweenCenters = false);
// Gives every LED of PlacedLEDs its diode colour: its module's colour
// (white for a module outside the catalogue), or in a fill that colours
// after the artwork the colour sampled from the artwork bitmap under it.
// Without a readable bitmap the module colours are taken, and
// UseDiodeColor becomes true.
void AssignLEDColors();
// The last step of every placement: overlaps removed (FixIntersections),
// colours given, then the LEDs made in the document, or with OnlyPreview
// shown in the LED preview over the shapes of preview (which may be null).
void OutputLEDs(TZelkShapes* preview);
// Makes the shapes of the LEDs in one undo step "Zelk 6" (millimetres; the
// reference point is left at the centre) and selects them. An LED the host
// fails on gets no shape; the others are made.
void CreateLEDShapes(const TOneLEDArr& LEDs);
// The shape of one LED: a copy of the custom shape, or the catalogue
// module's white rectangle with its diodes (a group) or its single diode,
// named after the module; empty for a module of another type or an empty
// catalogue. Host failures propagate, leaving no shape of this LED.
HostShapeRef CreateLEDShape(const TOneLED& LED);

// Places LEDs along the segments first .. last (1-based; below 1: the
// first, and the last segment) of an approximated path into output
// (emptied first): the path is cut into runs at its sharp corners (turns
// sharper than 45 degrees once the path has run 0.9 spacing), and each run
// holds evenly spaced LEDs from end to end, spacing apart between centres
// or, without betweenCenters, between the modules' edges (width along the
// path). Each LED is turned as LEDOptions.Rotate says.
void PlaceLEDsAlongPath(TZelkOnePath& path, int32_t index, int32_t firstSegment, double width, double height,
                        double spacing, int32_t lastSegment, bool betweenCenters, TOneLEDArr& output);
// Appends LEDs to PlacedLEDs.
void AppendLEDs(const TOneLEDArr& LEDs);
// Appends one LED to PlacedLEDs (diode colour 0, not Enabled).
void AddLED(int32_t ID, int32_t index, double width, double height, double x, double y, double offset, double angle);

// How "Place on curve" lays LEDs, stored by the LED dialog before a run.
struct TLEDCurveParameters {
  int32_t CurveMethod = 0;       // 0 on the outlines, 1 around them (contours), 2 on offset copies
  double CurveSpacing = 10;      // spacing along a path
  int32_t ContourDirection = 0;  // 0 inside, 1 outside, 2 both
  int32_t ContourSteps = 1;      // rows of contours
  int32_t ContourCorner = 0;     // 0 sharp, 1 bevel, 2 round
  double CurveRowDistance = 10;  // between rows
  double CurveEdgeGap = 0;       // from the outline to the first row
  int32_t OffsetSteps = 1;       // the outline and OffsetSteps - 1 offset copies
  double OffsetDistance = 10;    // between copies
  bool OffsetReverse = false;    // copies to the left of the path's direction
};
extern TLEDCurveParameters LEDCurveParameters;

// Places LEDs on, around or along offsets of the selected shapes (by
// LEDCurveParameters.CurveMethod) and outputs them (OutputLEDs). The
// contours and conversions it needs are taken back afterwards. A host
// failure on one shape skips the rest of that shape.
void PlaceLEDsOnCurves();

// How the fills cover the selected shapes, stored by the LED dialog
// before a run.
struct TLEDFillParameters {
  int32_t FillType = 0;         // 0 matrix, 1 matrix with shift, 2 island, 3 centre line, 4 shape, 5 random
  double FillSpacing = 10;      // dx: between modules along a row
  double FillRowDistance = 10;  // dy: between rows
  double FillEdgeGap = 0;       // from the letter's edge to the modules
  double MatrixAngle = 0;       // degrees, of the grid's rows
  bool AutoMatch = false;       // matrix fill along the rows cut to the letter
  double ShiftAngle = 0;        // degrees, of the shifted grid's rows
  int32_t IslandCorner = 0;     // 0 sharp, 1 bevel, 2 round
  int32_t ShapeFillMethod = 0;  // 0 circle, 1 spiral, 2 star, 3 master shape
  double StarRays = 1;
  int32_t RandomMethod = 0;  // 0 random pick, 1 uniform fill
  int32_t RandomCount = 0;   // tries of the random pick per letter
  double PatternCenterX = 0, PatternCenterY = 0;
  bool PatternCenterBad = false;  // no usable centre was given: the shape fill places nothing
  HostShapeRef MasterShape;       // the pattern of the master-shape fill
};
extern TLEDFillParameters LEDFillParameters;

// The selection converted to curves (in the caller's command group), as
// the placements take it: its shapes in the order the host lists them.
std::vector<HostShapeRef> SelectedLEDShapes();

// Runs the fill that LEDFillParameters.FillType names.
void RunLEDFillMethod();
// The master shape: the one selected shape when it is a curve of one path;
// otherwise none, with the warning "Select shape with one path.".
void SetLEDMasterShape();

// The fills. Each says "Bad parameters." when a pitch between centres is 0
// and leaves the drawing alone; otherwise it outputs its LEDs (OutputLEDs)
// after taking its helper shapes back. A letter the host fails on gets no
// LEDs.
//
// A grid of rows angle degrees from +X anchored at the origin, inside the
// insets; with shift every other row is moved by half a column and the rows
// close up as far as the spacing allows.
void MatrixFillLEDs(bool shift, double angle);
// The grid's rows cut to each inset, LEDs evenly along each piece.
void AutoMatchFillLEDs(double angle);
// Rows along the inset and further insets a row apart.
void IslandFillLEDs();
// Along the letters' centre lines.
void CenterLineFillLEDs();
// Along a pattern (circle, spiral, star or master shape) about the pattern
// centre, cut to the letters; modules only where their centre lies in an
// inset. Warns "Set master-shape first." when the master shape is gone.
void ShapeFillLEDs();
// At random points of the insets, or packed by the circle fill; modules
// nearer than the spacing are removed.
void RandomFillLEDs();

// The grid of the matrix fills: the row and column pitches; false when
// they give no grid (a shifted row distance of 0, or a pitch not above 0).
bool LEDGridSteps(bool shift, double& rowPitch, double& columnPitch);
// The grid LEDs of one area shape (approximated), appended to PlacedLEDs;
// answers how many grid points were tried.
int64_t MatrixFillShape(TZelkOneShape& area, bool shift, double angle);
// tries random points of the area's box, an LED (angle 0) at each inside
// it, appended to PlacedLEDs; answers how many.
int64_t RandomPickShape(TZelkOneShape& area, int32_t tries);

// Selects every LED shape of the active page; nothing without a document
// or without LED shapes.
void SelectAllLEDs();
// Selects every LED shape named as the one selected shape, that is every
// shape of its module. Warns "Select one shape." unless exactly one shape
// is selected, "Select LED in document." when it is no LED shape.
void SelectSameLEDs();
// Of the selected LED shapes (in selection order), deletes each one that
// comes nearer to a kept one before it than half the larger side of each
// plus distance, in one undo step; nothing unless more than one shape is
// selected.
void FixLEDIntersections(double distance);
// Selects the LED shapes of catalogue modules whose centre lies nearer to
// the outline of a selected shape than half the module's larger side
// (byOutline), or inside a selected shape. Nothing when the selection
// gives no shapes.
void SelectLEDsUnder(bool byOutline);
// Counts the selected LED shapes per module into LEDCostList (rows by
// module number, ascending, with the catalogue's price and power); an
// empty list when nothing is selected.
void CountLEDs();

// The distance the LED dialog gives its "Fix intersections" command.
extern double CommandDistance;

// Runs the LED operation of mode (LEDMode): 0 PlaceLEDsOnCurves, 1
// RunLEDFillMethod, 2 SelectAllLEDs, 3 SelectSameLEDs, 4
// FixLEDIntersections (CommandDistance), 5 and 6 SelectLEDsUnder by outline
// and by shape, 7 CountLEDs.
void RunLEDOperation(int32_t mode);

// The "Wait..." window of the LED operations: shown modally, it runs the
// operation of LEDMode once when it is first active and closes itself by
// its timer once the operation returned.
class TLED2014WaitFm : public TForm {
  ZELK_COMPONENT(TLED2014WaitFm, TForm)
 public:
  TLED2014WaitFm();

  TLabel* Label1;  // "Wait..."
  TTimer* Timer1;

  // Why the operation stopped, when a failure stopped it.
  std::string Failure;
  bool Failed = false;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  bool started_ = false;
};

// Sets LEDMode and runs its operation in the wait window; a failure is told
// with its reason ("Unable to proceed."). Answers whether it got through.
bool ShowLEDWaitForm(int32_t mode);
// The LED dialog's commands: CommandDistance := distance, the operation in
// the wait window, and after operation 7 (counting) the cost window.
void RunLEDCommand(int32_t operation, double distance);

}  // namespace zelk
