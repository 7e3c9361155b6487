/*
 * Holds a shape's geometry as a list of owned paths and carries it between the host and the model.
 * Paths arrive from a host shape, from plain coordinates, or from text drawn with a table of
 * digit-coded strokes; the builders here append a path through NewPath and then fill it. The
 * common box and the contour or hole types depend on the whole list, so ApproximateCurve has to
 * run after paths change before either describes them. Writing to the host uses the segments
 * themselves and needs no approximation.
 */
#include "plugin/core/ShapesClassCurve.h"

#include <algorithm>
#include <stdexcept>

#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/HostConnection.h"

namespace zelk {

// ---- The stroke font ---------------------------------------------------------

namespace {

// Stores the first count strokes, at most the three the array holds. The count decides, not the
// arguments: "4" passes 2 with "391262" and "5055", so s3 is left out of its nodes. A row with
// another stroke needs its count raised too.
void DefineSymbol(std::vector<TSymbol>& font, const char* c, int32_t width, int32_t count, const char* s1,
                  const char* s2 = "", const char* s3 = "") {
  TSymbol symbol;
  symbol.s = c;
  symbol.Width = width;
  const char* strokes[3] = {s1, s2, s3};
  for (int32_t i = 0; i < count && i < 3; ++i) symbol.nodes.emplace_back(strokes[i]);
  font.push_back(std::move(symbol));
}

// Each row gives a character, its advance, its stroke count and the strokes. Read in pairs,
// "163930" is (1,6), (3,9), (3,0): one line up to the top and one down to the baseline. A stroke
// that returns to its first pair, as in "0", becomes a path that Closed() accepts.
std::vector<TSymbol> BuildStrokeFont() {
  std::vector<TSymbol> f;
  DefineSymbol(f, "0", 7, 1, "201118295968615020");
  DefineSymbol(f, "1", 5, 1, "163930");
  DefineSymbol(f, "2", 7, 1, "1718295968651060");
  DefineSymbol(f, "3", 7, 1, "17182959686645646150201112");
  DefineSymbol(f, "4", 7, 2, "391262", "5055");
  DefineSymbol(f, "5", 7, 1, "12112050616455151969");
  DefineSymbol(f, "6", 7, 1, "685929181120506164552514");
  DefineSymbol(f, "7", 7, 1, "20691918");
  DefineSymbol(f, "8", 7, 1, "25556461502011142516182959686655");
  DefineSymbol(f, "9", 7, 1, "112050616859291815245465");
  DefineSymbol(f, "A", 7, 2, "1016396960", "1464");
  DefineSymbol(f, "B", 7, 1, "1555646150101959686655");
  DefineSymbol(f, "C", 7, 1, "6150201118295968");
  DefineSymbol(f, "D", 7, 1, "10195968615010");
  DefineSymbol(f, "E", 7, 2, "60101969", "1555");
  DefineSymbol(f, "F", 7, 2, "101969", "1555");
  DefineSymbol(f, "G", 7, 1, "68592918112050616343");
  DefineSymbol(f, "H", 7, 3, "1019", "6069", "1565");
  DefineSymbol(f, "I", 6, 3, "1050", "1959", "3039");
  DefineSymbol(f, "J", 7, 2, "2969", "1120304149");
  DefineSymbol(f, "K", 6, 2, "1019", "501559");
  DefineSymbol(f, "L", 6, 1, "191050");
  DefineSymbol(f, "M", 8, 1, "1019457970");
  DefineSymbol(f, "N", 7, 1, "10196069");
  DefineSymbol(f, "O", 7, 1, "201118295968615020");
  DefineSymbol(f, "P", 7, 1, "10195968655414");
  DefineSymbol(f, "Q", 7, 2, "201118295968615020", "4260");
  DefineSymbol(f, "R", 7, 2, "10195968655414", "4460");
  DefineSymbol(f, "S", 7, 1, "685929181625556461502011");
  DefineSymbol(f, "T", 6, 2, "1959", "3039");
  DefineSymbol(f, "U", 7, 1, "191120506169");
  DefineSymbol(f, "V", 6, 1, "193059");
  DefineSymbol(f, "W", 8, 1, "1930445079");
  DefineSymbol(f, "X", 6, 2, "1059", "1950");
  DefineSymbol(f, "Y", 6, 2, "193459", "3034");
  DefineSymbol(f, "Z", 7, 1, "19691060");
  DefineSymbol(f, "a", 6, 2, "1526465550", "5140201113244453");
  DefineSymbol(f, "b", 6, 2, "1910", "1120405155462615");
  DefineSymbol(f, "c", 6, 1, "5546261511204051");
  DefineSymbol(f, "d", 6, 2, "5546261511204051", "5950");
  DefineSymbol(f, "e", 6, 1, "13535546261511204051");
  DefineSymbol(f, "f", 6, 2, "2028394958", "1636");
  DefineSymbol(f, "g", 6, 2, "5546261511204051", "565-24-32-31-2");
  DefineSymbol(f, "h", 6, 2, "1910", "1526465550");
  DefineSymbol(f, "i", 5, 2, "1819", "1611203041");
  DefineSymbol(f, "j", 5, 2, "4948", "474-13-22-21-1");
  DefineSymbol(f, "k", 6, 2, "1910", "361450");
  DefineSymbol(f, "l", 5, 1, "1911203041");
  DefineSymbol(f, "m", 8, 3, "1610", "15263645", "404556667570");
  DefineSymbol(f, "n", 6, 2, "1610", "1526465550");
  DefineSymbol(f, "o", 6, 1, "112040515546261511");
  DefineSymbol(f, "p", 6, 1, "1120405155462615161-2");
  DefineSymbol(f, "q", 7, 1, "51402011152646555-26-1");
  DefineSymbol(f, "r", 5, 2, "1610", "15263546");
  DefineSymbol(f, "s", 6, 1, "554626151423435251402011");
  DefineSymbol(f, "t", 6, 2, "2921304051", "1636");
  DefineSymbol(f, "u", 6, 2, "1611204051", "5650");
  DefineSymbol(f, "v", 6, 1, "163056");
  DefineSymbol(f, "w", 8, 1, "1630435076");
  DefineSymbol(f, "x", 6, 2, "1650", "1056");
  DefineSymbol(f, "y", 6, 2, "1611204051", "565-24-32-31-2");
  DefineSymbol(f, "z", 6, 1, "16561050");
  DefineSymbol(f, ".", 3, 1, "1011");
  DefineSymbol(f, "!", 7, 1, "0000");
  DefineSymbol(f, " ", 5, 1, "");
  DefineSymbol(f, ",", 3, 1, "101-1");
  DefineSymbol(f, "=", 6, 2, "1555", "1353");
  DefineSymbol(f, "+", 6, 2, "1454", "3236");
  DefineSymbol(f, "-", 6, 1, "1454");
  DefineSymbol(f, "/", 6, 1, "1059");
  DefineSymbol(f, "*", 6, 2, "1256", "1652");
  return f;
}

// A character that is no digit counts as 0, so the result stays within 0 to 9.
int DigitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The nodes of one stroke on the grid: pairs of x and y digits, "-" before
// a y digit making it negative; a trailing incomplete pair is ignored.
std::vector<TNodeSimple> StrokeNodes(const std::string& stroke, double c, double left, double bottom) {
  std::vector<TNodeSimple> nodes;
  size_t i = 0;
  // A plain pair takes two characters and one with a minus takes three: "101-1" gives (1,0) and
  // then (1,-1). With c 2, left 10 and bottom 0 they land at (12,0) and (12,-2).
  while (i + 1 < stroke.size()) {
    // Only y can be negative; a "-" in the place of x reads as 0.
    const int x = DigitOf(stroke[i]);
    int y = 0;
    if (IsDigit(stroke[i + 1])) {
      y = stroke[i + 1] - '0';
      i += 2;
    } else {
      if (i + 2 >= stroke.size()) break;
      y = -DigitOf(stroke[i + 2]);
      i += 3;
    }
    nodes.push_back({left + x * c, bottom + y * c});
  }
  return nodes;
}

}  // namespace

const std::vector<TSymbol>& StrokeFontSymbols() {
  // Built on the first call and kept until the program ends, so references into the table stay
  // valid.
  static const std::vector<TSymbol> font = BuildStrokeFont();
  return font;
}

// ---- Paths -------------------------------------------------------------------

void TZelkOneCurve::SetPathCount(int32_t v) {
  // A negative count works as 0 and frees the whole list. Growing makes an object for each new
  // slot, because resizing the vector upwards would add null pointers, and the other methods
  // dereference the entries without a test.
  const size_t n = static_cast<size_t>(std::max(v, 0));
  if (n < FPath.size()) {
    FPath.resize(n);
  } else {
    while (FPath.size() < n) FPath.push_back(std::make_unique<TZelkOnePath>());
  }
}

// A bad index is not reported here, unlike in SetPath, so a caller that must tell it from path 0
// compares with PathCount first. A reference to an owned path survives later additions, since only
// the pointers move, but not the removal or replacement of that path.
TZelkOnePath& TZelkOneCurve::GetPath(int32_t Item) {
  if (FPath.empty()) {
    FEmptyPath = std::make_unique<TZelkOnePath>();
    return *FEmptyPath;
  }
  if (Item < 0 || Item >= PathCount()) Item = 0;
  return *FPath[static_cast<size_t>(Item)];
}

// Without paths each index throws. The common box and the path types are left as they are until
// ApproximateCurve runs.
void TZelkOneCurve::SetPath(int32_t Item, const TZelkOnePath& Value) {
  if (Item < 0 || Item >= PathCount())
    throw std::out_of_range("path index " + std::to_string(Item) + " outside 0.." + std::to_string(PathCount() - 1));
  auto copy = Value.GetCopy();  // Value may be the path being replaced
  FPath[static_cast<size_t>(Item)] = std::move(copy);
}

// The path joins the list before it is filled, so a builder that throws leaves it there partly
// built; CreateCurveFromShape clears the list for that reason.
TZelkOnePath& TZelkOneCurve::NewPath() {
  FPath.push_back(std::make_unique<TZelkOnePath>());
  return *FPath.back();
}

// The path copies bring their own approximation state along, so the copy of an approximated curve
// can be queried without approximating again. The read failure text stays behind with the
// original.
std::unique_ptr<TZelkOneCurve> TZelkOneCurve::GetCopy() const {
  auto c = std::make_unique<TZelkOneCurve>();
  c->FCurveBoundBox = FCurveBoundBox;
  c->FCurveApproximationWasMade = FCurveApproximationWasMade;
  c->FPath.reserve(FPath.size());
  for (const auto& p : FPath) c->FPath.push_back(p->GetCopy());
  return c;
}

void TZelkOneCurve::AddPath(const TZelkOnePath& Path) { FPath.push_back(Path.GetCopy()); }

namespace {

// A segment built from its fields alone: no approximation, no length.
TZelkOneSegment RawSegment(int8_t type, TNodeSimple start, TNodeSimple startControl, TNodeSimple endControl,
                           TNodeSimple end) {
  TZelkOneSegment s;
  s.SetType_(type);
  s.SetStartNode(start);
  s.SetStartControlNode(startControl);
  s.SetEndControlNode(endControl);
  s.SetEndNode(end);
  return s;
}

}  // namespace

void TZelkOneCurve::AddPathLine(double x1, double y1, double x2, double y2) {
  NewPath().AddSegment(RawSegment(0, {x1, y1}, {0, 0}, {0, 0}, {x2, y2}));
}

void TZelkOneCurve::AddPathRectangle(double x1, double y1, double x2, double y2) {
  // Sorting the coordinates makes the direction independent of which corners are given: (10,5) and
  // (0,0) still run (0,0), (0,5), (10,5), (10,0) and back. The fifth corner repeats the first
  // exactly, which is what makes Closed() true.
  const double minX = std::min(x1, x2), maxX = std::max(x1, x2);
  const double minY = std::min(y1, y2), maxY = std::max(y1, y2);
  const TNodeSimple corners[5] = {{minX, minY}, {minX, maxY}, {maxX, maxY}, {maxX, minY}, {minX, minY}};
  TZelkOnePath& p = NewPath();
  for (int i = 0; i < 4; ++i) p.AddSegment(RawSegment(0, corners[i], {0, 0}, {0, 0}, corners[i + 1]));
}

// CreatePathCircle approximates the new path itself, but the curve's box takes it in only at the
// next ApproximateCurve.
void TZelkOneCurve::AddPathCircle(double X, double Y, double r) { NewPath().CreatePathCircle(X, Y, r); }

void TZelkOneCurve::AddPolyLineFromNodesArray(const std::vector<TNodeSimple>& Nodes, double Scale) {
  if (Nodes.size() < 2) return;
  TZelkOnePath& p = NewPath();
  // Each neighbouring pair of nodes gives one line, so 4 nodes give 3. If the last node equals the
  // first, the path counts as closed although no closing line is added.
  for (size_t k = 0; k + 1 < Nodes.size(); ++k) {
    const TNodeSimple a{Nodes[k].X * Scale, Nodes[k].Y * Scale};
    const TNodeSimple b{Nodes[k + 1].X * Scale, Nodes[k + 1].Y * Scale};
    p.AddSegment(RawSegment(0, a, a, b, b));
  }
}

void TZelkOneCurve::AddPathFromNodesArray(const std::vector<TNodeSimple>& Nodes, double Scale) {
  // Neighbouring cubics share a node, hence the 1 + 3k count: 7 nodes give two segments, from
  // nodes 0 to 3 and 3 to 6, while 6 nodes give none.
  if (Nodes.size() < 2 || (Nodes.size() - 1) % 3 != 0) return;
  const auto at = [&](size_t i) { return TNodeSimple{Nodes[i].X * Scale, Nodes[i].Y * Scale}; };
  TZelkOnePath& p = NewPath();
  for (size_t d = 0; 3 * d + 3 < Nodes.size(); ++d) {
    TZelkOneSegment s = RawSegment(1, at(3 * d), at(3 * d + 1), at(3 * d + 2), at(3 * d + 3));
    // The type decides how CreateIDrawShape writes the segment, so a straight one reaches the host
    // as a line instead of a cubic.
    if (s.StartControlNode() == s.StartNode() && s.EndControlNode() == s.EndNode()) s.SetType_(0);
    p.AddSegment(s);
  }
}

void TZelkOneCurve::AddPathText(const std::string& text, double Size, double Left, double Bottom) {
  // One grid unit. With Size 18 it is 2, so "1" started at (0,0) runs through (2,12), (6,18) and
  // (6,0), and the next character starts at x 10.
  const double c = Size / 9;
  const std::vector<TSymbol>& font = StrokeFontSymbols();
  for (const char ch : text) {
    // The match is on a single char and respects case. A character that is not in the table is
    // passed over without moving Left, so it leaves no gap.
    const auto glyph = std::find_if(font.begin(), font.end(),
                                    [ch](const TSymbol& g) { return g.s.size() == 1 && g.s[0] == ch; });
    if (glyph == font.end()) continue;
    for (const std::string& stroke : glyph->nodes) {
      const std::vector<TNodeSimple> nodes = StrokeNodes(stroke, c, Left, Bottom);
      // StrokeNodes has already scaled and placed the nodes, hence the factor 1.
      if (nodes.size() >= 2) AddPolyLineFromNodesArray(nodes, 1);
    }
    Left += glyph->Width * c;
  }
}

void TZelkOneCurve::DeletePath(int32_t PathIndex) {
  if (PathIndex < 0 || PathIndex >= PathCount()) return;
  FPath.erase(FPath.begin() + PathIndex);
  // Removing a path can turn a hole into a contour or the reverse, so the types of the remaining
  // paths have to be worked out again along with the box.
  FCurveApproximationWasMade = false;
  ApproximateCurve(4);
}

// ---- Approximation and queries -------------------------------------------------

void TZelkOneCurve::ApproximateCurve(int32_t RecDivMaxLev) {
  FCurveApproximationWasMade = true;
  // Paths approximated earlier keep their nodes, whatever level they were made with; RecDivMaxLev
  // applies to the others alone.
  for (const auto& p : FPath)
    if (!p->Approximated()) p->ApproximatePath(RecDivMaxLev);
  FCurveBoundBox = EmptyRectDbl();
  for (const auto& p : FPath) FoldRectIntoRect(FCurveBoundBox, p->BoundBox());

  for (size_t i = 0; i < FPath.size(); ++i) {
    TZelkOnePath& p = *FPath[i];
    p.SetType_(0);
    if (!p.Closed()) continue;
    int8_t type = 1;
    // The start node stands for the whole path, which is enough as long as the paths do not cross.
    // Closed() has ruled out an empty path, so segment 0 exists.
    const TNodeSimple first = p.GetSegment(0).StartNode();
    for (size_t j = 0; j < FPath.size(); ++j) {
      if (j == i || !FPath[j]->Closed()) continue;
      // Each enclosing path flips the sign. Of three nested squares the outer keeps 1, the middle
      // becomes -1 and the innermost flips twice, back to 1.
      if (FPath[j]->IsPointInsidePath(first.X, first.Y)) type = static_cast<int8_t>(-type);
    }
    p.SetType_(type);
  }
}

bool TZelkOneCurve::IsPointInsideCurve(double X, double Y) {
  bool inside = false;
  // A point in a hole lies inside both the contour and the hole, flips twice and ends up outside.
  for (const auto& p : FPath)
    if (p->IsPointInsidePath(X, Y)) inside = !inside;
  return inside;
}

double TZelkOneCurve::DistanceToPoint(double X, double Y) {
  double best = kMaxInt32Dbl;
  for (const auto& p : FPath) best = std::min(best, p->DistanceToPoint(X, Y));
  return best;
}

// ---- Host reading and writing ------------------------------------------------

namespace {

// Reads a colour as the model keeps it: its name (the palette entry's name
// where the colour comes from a palette) and its RGB value.
void ReadHostColor(const HostColorRef& color, std::string& name, int32_t& value) {
  // The name is read before the conversion to RGB below, so it describes the colour as the host
  // gave it.
  name = HostColorName(color, 0);
  if (HostVersionNumber(HostApp) > 17 && HostColorPaletteID(color) != kHostNoPaletteID) {
    try {
      const HostPaletteRef palette = HostColorPalette(color);
      name = HostColorName(HostPaletteColor(palette, HostPaletteFindColor(palette, color)), 0);
    } catch (const HostError&) {
      // A palette that does not hold the colour: its own name stands.
    }
  }
  HostColorConvertToRGB(color);
  // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023.
  value = HostColorRed(color) + 256 * HostColorGreen(color) + 65536 * HostColorBlue(color);
}

void ReadColors(const HostShapeRef& shape, TShapeColor& color) {
  try {
    const HostFillRef fill = HostFillObject24(HostShapeFill(shape));
    if (HostFillType(fill) == HostFillKind::Uniform) ReadHostColor(HostFillColor(fill), color.FillName, color.Fill);
  } catch (const HostError&) {
    color.Fill = -1;  // a fill the host gives not counts as none
  }
  // Kept apart from the fill so that a failure there does not cost the outline. The width is taken
  // before the type is tested, so it is set for an outline that is not solid too.
  try {
    const HostOutlineRef outline = HostShapeOutline(shape);
    color.Width = HostOutlineWidth(outline);
    const HostOutlineRef copy = HostOutlineCopyObject(outline);
    if (HostOutlineType(copy) == HostOutlineKind::Solid)
      ReadHostColor(HostOutlineColor(copy), color.OutlineName, color.Outline);
  } catch (const HostError&) {
    color.Outline = -1;  // an outline the host gives not counts as none
  }
}

}  // namespace

void TZelkOneCurve::CreateCurveFromShape(const HostShapeRef& Shape, bool OnlyBounds) {
  // The object may have been used before, so the paths, the failure text and the colour record
  // start afresh. Fill and Outline stay -1 unless ReadColors finds a uniform fill or a solid
  // outline.
  FPath.clear();
  FReadFailure.clear();
  FColor.Fill = -1;
  FColor.Outline = -1;
  FColor.Width = 1.0;
  FColor.Layer = 0;
  FColor.FillName.clear();
  FColor.OutlineName.clear();
  FColor.sArea = -1.0;
  FColor.sPerimeter = -1.0;
  FColor.sTime = -1.0;
  FColor.mPrice = 0;
  FColor.sPrice = 0;
  FColor.mIndex = 0;
  FColor.sIndex = 0;

  // Read outside the try block: the box is needed for the fallback path below, and a host error
  // here goes to the caller instead of into FReadFailure.
  FCurveBoundBox.Left = HostBoxLeft(Shape);
  FCurveBoundBox.Top = HostBoxTop(Shape);
  FCurveBoundBox.Right = HostBoxRight(Shape);
  FCurveBoundBox.Bottom = HostBoxBottom(Shape);

  try {
    FColor.Layer = HostLayerValue50(HostShapeLayer(Shape));
    // A range holding just this shape limits the search to what lies under it.
    const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
    HostRangeAdd(range, Shape);
    const HostShapeRangeRef all = HostShapesFindAll(HostRangeShapes(range), "", 0, -1);
    const HostShapesRef shapes = HostRangeShapes(all);
    const int count = HostShapesCount(shapes);
    bool colorsRead = false;
    // Host collections count from 1, here and for the sub-paths below.
    for (int i = 1; i <= count; ++i) {
      const HostShapeRef s = HostShapesItem(shapes, i);
      if (HostShapeType(s) != HostShapeKind::Curve || HostShapeValue101(s)) continue;
      // The flag is set at the first curve even if its sub-paths all turn out to have no length,
      // so later curves do not change the colours.
      if (!colorsRead) {
        ReadColors(s, FColor);
        colorsRead = true;
      }
      const HostSubPathsRef subPaths = HostCurveSubPaths(HostShapeCurve(s));
      const int n = HostSubPathsCount(subPaths);
      for (int j = 1; j <= n; ++j) {
        const HostSubPathRef sp = HostSubPathsItem(subPaths, j);
        if (!(HostSubPathLength(sp) > 0)) continue;
        TZelkOnePath& p = NewPath();
        // With OnlyBounds the path gets its length and closed flag but no segments, so Closed() is
        // false for it.
        p.CreatePathFromSbp(sp, OnlyBounds);
        p.SetName(HostGetShapeName(s));
      }
    }
  } catch (const std::exception& e) {
    // Paths read before the failure are dropped, so the curve holds either the full reading or the
    // single fallback path.
    FPath.clear();
    FReadFailure = e.what();
  }

  // Also reached without a failure when no usable curve was found; ReadFailure is then empty. A
  // box from (0,0) to (10,4) gives a path at (5,2), so the curve has a path whenever this method
  // returns.
  if (FPath.empty()) {
    const double cx = (FCurveBoundBox.Left + FCurveBoundBox.Right) / 2;
    const double cy = (FCurveBoundBox.Top + FCurveBoundBox.Bottom) / 2;
    NewPath().CreatePathFromTwoPoints(cx, cy, cx, cy);
  }
}

HostShapeRef TZelkOneCurve::CreateIDrawShape(std::string* reason) const {
  try {
    // Only whether a document is open matters: the whole host state would
    // count the selection and the document's shapes for every shape a
    // tool writes, which grows with the drawing.
    if (!HostApp) {
      THostState state;
      GetHostState(state);
    }
    // This way out leaves reason untouched, so a null result with no reason means there was no
    // application, document or path.
    if (!HostApp || !HostActiveDocument(HostApp) || FPath.empty()) return nullptr;
    const HostCurveRef curve = HostCreateCurve(HostApp, HostActiveDocument(HostApp));
    for (const auto& p : FPath) {
      if (p->SegmentCount() < 1) continue;
      const TNodeSimple start = p->GetSegment(0).StartNode();
      // The host takes each segment's start from where the sub-path stands. Only the first start
      // node is passed on, so the segments must join end to start.
      const HostSubPathRef sp = HostCreateSubPath(curve, start.X, start.Y);
      for (int32_t i = 0; i < p->SegmentCount(); ++i) {
        const TZelkOneSegment& s = p->GetSegment(i);
        if (s.Type_() != 0) {
          // The end node comes first in this call, then the start control and the end control.
          HostAppendCurveSegment(sp, s.EndNode().X, s.EndNode().Y, s.StartControlNode().X, s.StartControlNode().Y,
                                 s.EndControlNode().X, s.EndControlNode().Y);
        } else {
          HostAppendLineSegment(sp, s.EndNode().X, s.EndNode().Y);
        }
      }
      // A path whose ends meet stays closed in the document.
      if (p->Closed()) HostSetSubPathClosed(sp, -1);
    }
    return HostCreateCurveShape(HostDocumentActiveLayer(HostActiveDocument(HostApp)), curve);
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
    return nullptr;
  }
}

}  // namespace zelk
