#pragma once
// DXF and HPGL export: the outlines of the selected shapes written for
// routers, lasers and CAD programs, either as a release 12 DXF file of
// polylines whose pieces are straight lines and circular arcs (bulges), or
// as an HPGL file of pen moves and arcs.
//
// An export runs in four steps on one TDXFExport: the selection is read
// through the host into segments (on a converted copy that is taken back at
// once, so the drawing never changes), every segment is flattened into a
// polyline within the work tolerance, runs of polyline nodes lying on a
// circle are replaced by arcs, and the pieces are written. The dialog is
// TDXFFm (DXFFormDialog.h); the simulation window TDXFSimFm (DXFSimForm.h).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zelk {

// What one export was asked for, captured from the dialog when Export is
// pressed. Lengths are in the export unit: millimetres, or inches for an
// inch DXF.
struct TDXFExportParams {
  int32_t Format = 0;            // 0 DXF, 1 HPGL
  double LineTolerance = 0.001;  // the POLYLINE tolerance
  double ArcTolerance = 0.001;   // the ARC tolerance
  int32_t InchUnits = 0;         // 0 mm, 1 inch (always 0 for HPGL)
  bool LinesOnly = false;        // straight pieces only, no arcs
  int32_t Origin = 1;            // 0 as in the document, 1 left-bottom
  // The flattening and arc-fitting tolerance: ArcTolerance / 2 with arcs,
  // LineTolerance for lines only.
  double WorkTolerance = 0.0005;
  bool ShowSimulation = false;
  bool DivideByLayer = false;
  bool WithColors = false;
};

// The parameters of an export from the dialog's values; the tolerances come
// in millimetres, as the dialog's fields hold them, and are converted to
// the export unit. HPGL is always written in millimetres.
TDXFExportParams MakeDXFExportParams(int32_t format, double lineToleranceMM, double arcToleranceMM, int32_t inchUnits,
                                     bool linesOnly, int32_t origin, bool showSimulation, bool divideByLayer,
                                     bool withColors);

// --- the geometry of an export (export unit, Y up, angles in radians) ---

struct TNodeD {
  double x = 0, y = 0;
};

// A node as the host gave it, with the host's node type.
struct TNodeP {
  double x = 0, y = 0;
  int16_t type_ = 0;
};

struct TNode {
  double x = 0, y = 0;
  bool b = false;
};

// One host segment: a line (type_ 0; both control points at its middle) or
// a cubic Bezier curve (type_ not 0).
struct TSegment {
  TNodeP p1;  // start
  TNodeP p4;  // end
  TNodeD p2;  // first control point
  TNodeD p3;  // second control point
  int16_t type_ = 0;
};

// One segment flattened: its start node, the inner points, its end node.
struct TPline {
  std::vector<TNodeD> Node;
  double StartAngle = 0;  // direction from p1 to p2 of its segment
  double EndAngle = 0;    // direction from p4 to p3
  int32_t NodeCount() const { return static_cast<int32_t>(Node.size()); }
};

// One output piece: a straight line (b = 0, da = 0) or a circular arc.
struct TOneArcLine {
  TNodeD p1;      // start
  TNodeD p2;      // end
  double b = 0;   // DXF bulge, tan(da / 4)
  TNode c;        // arc centre
  double da = 0;  // signed sweep; positive is anticlockwise
};

// The pieces of one polyline, chained from its first node to its last.
struct TArcLines {
  std::vector<TOneArcLine> Item;
  int32_t Count() const { return static_cast<int32_t>(Item.size()); }
};

// One host sub-path: its segments, one polyline per segment and the pieces
// of each polyline (same index).
struct TSubPath {
  std::vector<TSegment> Seg;
  std::vector<TPline> Pline;
  std::vector<TArcLines> ArcLine;
  bool Closed = false;
  int32_t Color = 0;  // outline colour R + 256 G + 65536 B; 0 without a plain outline
  int32_t SegCount() const { return static_cast<int32_t>(Seg.size()); }
  int32_t PLineCount() const { return static_cast<int32_t>(Pline.size()); }
  // Pieces over all polylines.
  int32_t PieceCount() const;
};

// One selected shape (a group with all its curves).
struct TShape {
  int32_t LayerIndex = 0;
  std::string LayerName;  // the host layer's name, every space made "_"
  std::vector<TSubPath> Sbp;
  int32_t SbpCount() const { return static_cast<int32_t>(Sbp.size()); }
};

struct TData {
  std::vector<TShape> Shape;
  int32_t ShapeCount() const { return static_cast<int32_t>(Shape.size()); }
};

// A circle through three points.
struct TArcFit {
  double x = 0, y = 0;  // centre
  double r = 0;         // radius
  bool Valid = false;
  int32_t Turn = 0;  // +1 the points turn anticlockwise, -1 clockwise, 0 straight on
};

// The direction of to - from in [0, 2 pi); a zero vector gives 3 pi / 2.
double VectorAngle2Pi(const TNodeD& from, const TNodeD& to);
// The distance of p from the directed line q1 -> q2, positive on its left;
// 0 when q1 = q2.
double SignedLineDistance(const TNodeD& p, const TNodeD& q1, const TNodeD& q2);
// a - b brought into [-pi, pi] (each angle below 0 raised by 2 pi first).
double AngleDifference(double a, double b);

// The circle through A, B and C, valid only when the chords A-B and B-C
// each stay within tol of it (their midpoints lie within tol of the
// circle); collinear points and arithmetic failures give an invalid fit.
TArcFit FitCircleThroughThreePoints(const TNodeD& A, const TNodeD& B, const TNodeD& C, double tol);

// Told the ends of a Bezier piece whose flatness test failed (the numbers
// overflowed); the piece is subdivided as if it were not flat.
using TFlatnessFailure = std::function<void(const TNodeD& from, const TNodeD& to)>;

// Appends to nodes the inner points of the cubic Bezier P1 P2 P3 P4 by
// recursive midpoint subdivision with flatness tests against tol (at most
// 18 levels; depth 0 always subdivides). The end points are not appended.
void FlattenCubic(int depth, const TNodeD& P1, const TNodeD& P2, const TNodeD& P3, const TNodeD& P4, double tol,
                  std::vector<TNodeD>& nodes, const TFlatnessFailure& onFailure = {});

// The entry of the default 256-colour CAD palette nearest to a colour
// (R + 256 G + 65536 B) by 30 dR^2 + 59 dG^2 + 11 dB^2; the first entry
// wins a tie.
int NearestACI(int32_t rgb);
// The palette entry's red, green and blue (index 0..255).
void ACIColor(int index, int& red, int& green, int& blue);

// Text in the 8-bit code page the files are written in (Windows-1252):
// characters it lacks, control characters and broken UTF-8 become "_".
std::string ToExportCodePage(const std::string& utf8);

// A step of the export that cannot go on; what() says why.
class DXFExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One export: its parameters, the geometry read from the host and the
// pieces fitted to it. The geometry stays until the next export, for the
// simulation.
class TDXFExport {
 public:
  TDXFExportParams Params;
  TData Data;
  // Progress 0..100, after each update of the collection (10..39), the
  // flattening (40..69) and the arc fitting (70..99).
  std::function<void(int)> OnProgress;
  // Marks a failed flatness test (see FlattenCubic), at most once per
  // segment; coordinates in the export unit, before the origin moves.
  TFlatnessFailure OnFlatnessFailure;
  // Why the last step that answered false failed.
  std::string FailReason;

  // Reads the selection of the active document through HostApp: a copy
  // converted to curves inside the command group "Collect DXF data", which
  // is taken back whatever happens, so that the drawing and the selection
  // stay as they were. False after a host failure (FailReason says which).
  bool CollectDXFData();
  // One polyline per segment within the work tolerance, then the move to
  // the left-bottom origin when asked. False when a coordinate is no longer
  // a finite number.
  bool FlattenDXFData();
  // The pieces of every polyline: circular arcs where the nodes lie on a
  // circle within the work tolerance (unless lines only), straight pieces
  // elsewhere. False on an arithmetic failure.
  bool FitArcs();

  // The files' texts (Windows-1252, lines ending in CR LF).
  std::string DXFText() const;
  std::string HPGLText() const;
  // Writes the text beside the file and renames it over the file, so that
  // a failed write keeps the old file; throws DXFExportError with the
  // reason.
  void WriteDXFFile(const std::string& path) const;
  void WriteHPGLFile(const std::string& path) const;

  // Sub-paths and pieces written.
  int32_t PolylineCount() const;
  int32_t PieceCount() const;
  int32_t ArcCount() const;

 private:
  void Progress(int base, int32_t i) const;
};

// The launcher of tool 46 ("DXF export").
void RunDXFExport();

}  // namespace zelk
