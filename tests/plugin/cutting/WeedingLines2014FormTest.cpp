// Automatic weeding: the lines and boxes computed on small drawings of
// rectangles (millimetres, Y up), the dialog, and the result written into
// the stand-in host's document.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "platform/host/HostDocument.h"
#include "platform/standin/StandinPaint.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/cutting/CleanMainForm.h"
#include "plugin/cutting/WeedingLines2014Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

struct Rect {
  double l, b, r, t;
};

// One straight piece, ends ordered left to right, then bottom to top.
struct Piece {
  double x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
  return out << "(" << p.x1 << "," << p.y1 << ")-(" << p.x2 << "," << p.y2 << ")";
}

Piece Ordered(double x1, double y1, double x2, double y2) {
  if (x1 > x2 || (x1 == x2 && y1 > y2)) return {x2, y2, x1, y1};
  return {x1, y1, x2, y2};
}
Piece H(double y, double x1, double x2) { return Ordered(x1, y, x2, y); }
Piece V(double x, double y1, double y2) { return Ordered(x, y1, x, y2); }

// Pieces compared within 1e-9 mm, in any order.
void ExpectPieces(std::vector<Piece> actual, std::vector<Piece> expected) {
  auto less = [](const Piece& a, const Piece& b) {
    const double e = 1e-6;
    if (std::fabs(a.y1 - b.y1) > e) return a.y1 < b.y1;
    if (std::fabs(a.x1 - b.x1) > e) return a.x1 < b.x1;
    if (std::fabs(a.y2 - b.y2) > e) return a.y2 < b.y2;
    return a.x2 < b.x2 - e;
  };
  std::sort(actual.begin(), actual.end(), less);
  std::sort(expected.begin(), expected.end(), less);
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (size_t i = 0; i < actual.size(); ++i) {
    const Piece& a = actual[i];
    const Piece& e = expected[i];
    const bool same = std::fabs(a.x1 - e.x1) < 1e-9 && std::fabs(a.y1 - e.y1) < 1e-9 && std::fabs(a.x2 - e.x2) < 1e-9 &&
                      std::fabs(a.y2 - e.y2) < 1e-9;
    EXPECT_TRUE(same) << "piece " << i << ": " << a << " expected " << e;
  }
}

// The pieces of one result shape (each path one line).
std::vector<Piece> PiecesOf(TZelkOneShape& shape) {
  std::vector<Piece> out;
  TZelkOneCurve& curve = shape.Curve();
  for (int32_t p = 0; p < curve.PathCount(); ++p) {
    TZelkOnePath& path = curve.GetPath(p);
    const TNodeSimple a = path.GetSegment(0).StartNode(), b = path.GetSegment(path.SegmentCount() - 1).EndNode();
    out.push_back(Ordered(a.X, a.Y, b.X, b.Y));
  }
  return out;
}

// One shape of rectangular paths.
void AddShape(TZelkShapes& shapes, const std::vector<Rect>& paths) {
  TZelkOneShape shape;
  for (const Rect& r : paths) shape.Curve().AddPathRectangle(r.l, r.b, r.r, r.t);
  shape.ApproximateShape(4);
  shapes.AddShape(shape, true);
}

void Fill(TAutoWeeding& weeding, const std::vector<std::vector<Rect>>& shapes) {
  for (const auto& s : shapes) AddShape(weeding.SourceShapes, s);
}

TEST(AutoWeedingLines, EachOutlineIsTiedToANeighbourOrTheFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<Rect>> shapes;
    double gap;
    std::vector<Piece> lines;
  };
  const Case cases[] = {
      // A lone outline runs out to the frame on both sides: wider than
      // high sideways, else up and down.
      {"lone wide", {{{0, 0, 20, 10}}}, 5, {H(5, 20.01, 24.99), H(5, -4.98, -0.02)}},
      {"lone tall", {{{0, 0, 10, 20}}}, 5, {V(5, 20.01, 24.99), V(5, -4.98, -0.02)}},
      // Without a gap the frame touches the outline: nothing to cut.
      {"no gap", {{{0, 0, 20, 10}}}, 0, {}},
      // Tall letters side by side in one shape still run sideways: joined
      // between their facing sides, and each out on its outer side.
      {"side by side",
       {{{0, 0, 10, 30}, {20, 0, 30, 30}}},
       5,
       {H(15, 10.01, 19.99), H(15, 30.01, 34.99), H(15, -4.98, -0.02)}},
      // An outline above, 3.2 times nearer than the one to the right, wins
      // (the squared distances differ more than tenfold); the right one
      // then runs back to the first at its left side.
      {"nearer above",
       {{{0, 0, 10, 10}, {13.2, 0, 23.2, 10}, {0, 11, 10, 21}}},
       2,
       {V(5, 10.01, 10.99), H(5, 23.21, 25.19), H(16, 10.01, 25.19), H(5, -1.98, -0.02), H(5, 10, 13.18),
        H(16, -1.98, -0.02)}},
      // Only 3 times nearer: the preferred direction stays.
      {"not near enough above",
       {{{0, 0, 10, 10}, {13, 0, 23, 10}, {0, 11, 10, 21}}},
       2,
       {H(5, 10.01, 12.99), H(5, 23.01, 24.99), H(16, 10.01, 24.99), H(5, -1.98, -0.02), H(16, -1.98, -0.02)}},
      // Separate shapes are no neighbours, but a frame line stops at the
      // next one, which then needs no line on that side.
      {"two shapes",
       {{{0, 0, 20, 10}}, {{30, 0, 50, 10}}},
       5,
       {H(5, 20.01, 30), H(5, 50.01, 54.99), H(5, -4.98, -0.02)}},
      // An island in a counter is tied to the counter's wall on both sides,
      // not to the letter's outline.
      {"island",
       {{{0, 0, 60, 40}, {10, 10, 50, 30}, {20, 15, 40, 25}}},
       5,
       {H(20, 60.01, 64.99), H(20, 40.01, 49.99), H(20, -4.98, -0.02), H(20, 10, 19.98)}},
      // Letters that overlap as separate shapes: the line from each one's
      // side would start inside the other and is kept out of both; each
      // keeps its line on the outer side.
      {"overlapping shapes",
       {{{0, 0, 20, 10}}, {{15, 2, 35, 8}}},
       5,
       {H(5, 35.01, 39.99), H(5, -4.98, -0.02)}},
      // A line to the neighbour that would cross another shape becomes a
      // frame line, stopped at that shape; the tall shape runs up and down.
      {"blocked neighbour",
       {{{0, 0, 10, 10}, {30, 0, 40, 10}}, {{15, -5, 25, 15}}},
       2,
       {H(5, 10.01, 15), H(5, 40.01, 41.99), V(20, 15.01, 16.99), H(5, -1.98, -0.02), V(20, -6.98, -5.02)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAutoWeeding weeding;
    Fill(weeding, c.shapes);
    weeding.Parameters.OutwardGap = c.gap;
    weeding.RunAutoLines();
    ASSERT_EQ(weeding.LineResult().ShapeCount(), 1);
    ExpectPieces(PiecesOf(weeding.LineResult().GetShape(0)), c.lines);
    const TShapeColor& color = weeding.LineResult().GetShape(0).Color();
    EXPECT_EQ(color.Fill, 255);
    EXPECT_EQ(color.Outline, 255);
    EXPECT_EQ(color.Width, 2);
    EXPECT_EQ(weeding.BoxResult().ShapeCount(), 0);
  }
}

TEST(AutoWeedingLines, MakeShorterTakesTheLengthOffBothEndsOrDropsTheLine) {
  struct Case {
    double by;
    TNodeSimple a, b;
    bool kept;
    TNodeSimple ka, kb;
  };
  const Case cases[] = {
      {2, {0, 0}, {3, 0}, false, {}, {}},
      {2, {0, 0}, {4, 0}, false, {}, {}},
      {2, {0, 0}, {10, 0}, true, {2, 0}, {8, 0}},
      {2, {0, 0}, {6, 8}, true, {1.2, 1.6}, {4.8, 6.4}},
      {0, {0, 0}, {0.5, 0}, true, {0, 0}, {0.5, 0}},
  };
  for (const Case& c : cases) {
    TAutoWeeding weeding;
    weeding.Parameters.ShortenBy = c.by;
    TNodeSimple a = c.a, b = c.b;
    ASSERT_EQ(weeding.ShortenWeedingLine(a, b), c.kept) << c.b.X << "," << c.b.Y;
    if (!c.kept) continue;
    EXPECT_NEAR(a.X, c.ka.X, 1e-12);
    EXPECT_NEAR(a.Y, c.ka.Y, 1e-12);
    EXPECT_NEAR(b.X, c.kb.X, 1e-12);
    EXPECT_NEAR(b.Y, c.kb.Y, 1e-12);
  }

  // In a run: the 9.98 mm line keeps its middle, the 4.98 mm ones go.
  TAutoWeeding weeding;
  Fill(weeding, {{{0, 0, 10, 30}, {20, 0, 30, 30}}});
  weeding.Parameters.OutwardGap = 5;
  weeding.Parameters.ShortenBy = 2.5;
  weeding.RunAutoLines();
  ExpectPieces(PiecesOf(weeding.LineResult().GetShape(0)), {H(15, 12.51, 17.49)});
}

TEST(AutoWeedingLines, CrossingLinesCutTheLongerAndTheFrameIsAdded) {
  TAutoWeeding weeding;
  weeding.WeedFrame = {-5, 20, 40, -25};
  weeding.Parameters.DrawFrame = true;
  TZelkOneShape lines;
  lines.Curve().AddPathLine(0, 5, 20, 5);  // crossed by the next, which is shorter
  lines.Curve().AddPathLine(10, 0, 10, 8);
  lines.Curve().AddPathLine(30, 0, 30, 3);   // crosses nothing
  lines.Curve().AddPathLine(-2, -7, 5, -7);  // shorter than the next
  lines.Curve().AddPathLine(3, -3, 3, -20);  // cut back towards its own start
  lines.ApproximateShape(4);
  weeding.LineResult().AddShape(lines, true);
  weeding.FinishWeedingLines();

  ASSERT_EQ(weeding.LineResult().ShapeCount(), 2);
  ExpectPieces(PiecesOf(weeding.LineResult().GetShape(0)),
               {H(5, 0, 10), V(10, 0, 8), V(30, 0, 3), H(-7, -2, 5), V(3, -7, -3)});
  ExpectPieces(PiecesOf(weeding.LineResult().GetShape(1)),
               {H(-25, -5, 40), V(40, -25, 20), H(20, -5, 40), V(-5, -25, 20)});
  for (int32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(weeding.LineResult().GetShape(s).Color().Fill, 255);
    EXPECT_EQ(weeding.LineResult().GetShape(s).Color().Outline, 255);
  }
}

TEST(AutoWeedingLines, SeparatorsRunBetweenBandsOfShapes) {
  const std::vector<std::vector<Rect>> grid = {
      {{0, 0, 10, 10}}, {{20, 0, 30, 10}}, {{0, 20, 10, 30}}, {{20, 20, 30, 30}}};
  struct Case {
    const char* name;
    std::vector<std::vector<Rect>> shapes;
    int32_t mode;
    std::vector<Piece> separators;  // empty: no separator shape
  };
  const Case cases[] = {
      {"horizontal", grid, 1, {H(15, 0, 30)}},
      {"vertical", grid, 2, {V(15, 0, 30)}},
      {"both", grid, 3, {H(15, 0, 30), V(15, 0, 30)}},
      {"none", grid, 0, {}},
      // The third row joins the first band, which then reaches into the
      // second: bands are not merged, and no separator runs through one.
      {"bridged", {{{0, 0, 10, 10}}, {{0, 20, 10, 30}}, {{20, 8, 30, 22}}}, 1, {}},
      // Bands in any order; each separator halfway to the next band up.
      {"three bands", {{{0, 0, 10, 10}}, {{0, 30, 10, 40}}, {{0, 14, 10, 20}}}, 1, {H(12, 0, 10), H(25, 0, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAutoWeeding weeding;
    Fill(weeding, c.shapes);
    weeding.Parameters.SeparatorMode = c.mode;
    weeding.RunAutoLines();
    if (c.separators.empty()) {
      EXPECT_EQ(weeding.LineResult().ShapeCount(), 1);
      continue;
    }
    ASSERT_EQ(weeding.LineResult().ShapeCount(), 2);
    TZelkOneShape& separators = weeding.LineResult().GetShape(1);
    ExpectPieces(PiecesOf(separators), c.separators);
    EXPECT_EQ(separators.Color().Outline, 65280);
  }
}

TEST(AutoWeedingBoxes, BoxesGrowAndMergeWhereTheyTouch) {
  struct Case {
    const char* name;
    std::vector<std::vector<Rect>> shapes;
    double width, height;
    bool search;
    std::vector<Rect> boxes;
  };
  const Case cases[] = {
      {"touching", {{{0, 0, 10, 10}}, {{14, 0, 24, 10}}}, 2, 1, false, {{-2, -1, 26, 11}}},
      {"apart", {{{0, 0, 10, 10}}, {{14, 0, 24, 10}}}, 1.9, 1, false, {{-1.9, -1, 11.9, 11}, {12.1, -1, 25.9, 11}}},
      // The first box reaches the third only once it holds the second.
      {"chain", {{{0, 0, 10, 10}}, {{24, 0, 34, 10}}, {{12, 0, 22, 10}}}, 1, 0, false, {{-1, 0, 35, 10}}},
      // A letter with its counter is one box.
      {"counter", {{{0, 0, 20, 10}, {5, 2, 15, 8}}}, 1, 1, false, {{-1, -1, 21, 11}}},
      // A tall shape runs vertically: width and height change places,
      // unless the direction is not searched.
      {"tall searched", {{{0, 0, 10, 30}}}, 2, 5, true, {{-5, -2, 15, 32}}},
      {"tall not searched", {{{0, 0, 10, 30}}}, 2, 5, false, {{-2, -5, 12, 35}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAutoWeeding weeding;
    Fill(weeding, c.shapes);
    weeding.Parameters.BoxGrowWidth = c.width;
    weeding.Parameters.BoxGrowHeight = c.height;
    weeding.Parameters.SearchDirection = c.search;
    weeding.RunAutoLines();  // replaced by the boxes
    weeding.RunAutoBoxes();
    EXPECT_EQ(weeding.LineResult().ShapeCount(), 0);
    TZelkShapes& boxes = weeding.BoxResult();
    ASSERT_EQ(boxes.ShapeCount(), static_cast<int32_t>(c.boxes.size()));
    for (int32_t i = 0; i < boxes.ShapeCount(); ++i) {
      TZelkOneShape& box = boxes.GetShape(i);
      ASSERT_EQ(box.Curve().PathCount(), 1);
      EXPECT_TRUE(box.Curve().GetPath(0).Closed());
      const TRectDbl& r = box.BoundBox();
      const Rect& e = c.boxes[static_cast<size_t>(i)];
      EXPECT_NEAR(r.Left, e.l, 1e-9);
      EXPECT_NEAR(r.Bottom, e.b, 1e-9);
      EXPECT_NEAR(r.Right, e.r, 1e-9);
      EXPECT_NEAR(r.Top, e.t, 1e-9);
      EXPECT_EQ(box.Color().Outline, 255);
    }
  }
}

// --- the dialog and the document ---

// Two bars of 20 x 10 mm side by side on the 200 x 100 mm page (Y up: x 20
// to 40 and 60 to 80, y 45 to 55).
constexpr const char* kBars = R"(
      <rect x="20" y="45" width="20" height="10" zelk:name="a" fill="#000000" />
      <rect x="60" y="45" width="20" height="10" zelk:name="b" fill="#000000" />)";

class AutoWeedingTest : public test::StandinHostFixture {
 protected:
  AutoWeedingTest() { ForceDirectories("C:\\Zelk\\temp"); }  // the exchange file's folder
  ~AutoWeedingTest() override { FinalizeMainForm(); }

  void OpenBars() {
    Open(test::Drawing(kBars));
    Select({"a", "b"});
    HostSetReferencePoint(doc, HostRefPoint::Center);
  }

  // The dialog on the bars, run with a script until it closes.
  // (The form is kept for a look at it afterwards.)
  void RunDialog(const std::string& script) {
    form.reset();
    weeding = std::make_unique<TAutoWeeding>();
    CollectShapesFromCMX(weeding->SourceShapes);
    form = std::make_unique<TWeedingLinesFm>(*weeding);
    PrepareDialog(*form, "Weeding lines", {.restore = false});
    form->ShowShapesInPreview(weeding->SourceShapes, true);
    ui.LoadScript(script);
    form->ShowModal();
  }

  // The written weeding group and the pieces of its lines.
  StandinShapePtr Written() const {
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (s->Name() == kWeedLineName) return s;
    return nullptr;
  }
  static std::vector<Piece> Pieces(const StandinShapePtr& group) {
    std::vector<Piece> out;
    for (const StandinShapePtr& member : group->State().Members)
      for (const auto& sp : member->OutlineCurveMM().SubPaths)
        out.push_back(Ordered(sp.Nodes.front().X, sp.Nodes.front().Y, sp.Nodes.back().X, sp.Nodes.back().Y));
    return out;
  }

  std::unique_ptr<TAutoWeeding> weeding;
  std::unique_ptr<TWeedingLinesFm> form;
};

TEST_F(AutoWeedingTest, TheDialogShowsTheLinesAtOnceAndEachComputationReplacesTheOther) {
  OpenBars();
  RunDialog("close cancel\n");
  EXPECT_EQ(form->Caption(), "Zelk 6 - Weeding lines");
  EXPECT_EQ(form->ClientWidth(), 771);
  EXPECT_EQ(form->ClientHeight(), 597);
  EXPECT_TRUE(form->ParametersPanel->Enabled());
  ASSERT_EQ(weeding->LineResult().ShapeCount(), 1);
  EXPECT_EQ(form->WLA_Label->Font().Style, fsBold);
  EXPECT_EQ(form->WBA_Label->Font().Style, fsStrikeOut);
  // The bars and the lines.
  EXPECT_EQ(form->PreviewImage->Shapes.Count, 3);
  EXPECT_EQ(form->PreviewImage->Shapes.Shape[2].Path[0].Color, ColorRed);

  // Zoomed in with the wheel over the preview, the boxes keep the zoom;
  // a wheel while the mouse is elsewhere does nothing.
  const double fitted = form->PreviewImage->PrKoeff;
  RunDialog(
      "mouse PreviewImage enter\nwheel WeedingLinesFm 120 10 10\nmouse PreviewImage leave\n"
      "wheel WeedingLinesFm 120 10 10\nclick WBA_Apply\nclose cancel\n");
  EXPECT_DOUBLE_EQ(form->PreviewImage->PrKoeff, fitted * 1.5);
  EXPECT_EQ(weeding->LineResult().ShapeCount(), 0);
  EXPECT_EQ(weeding->BoxResult().ShapeCount(), 2);
  EXPECT_EQ(form->WLA_Label->Font().Style, fsStrikeOut);
  EXPECT_EQ(form->WBA_Label->Font().Style, fsBold);
  EXPECT_EQ(form->PreviewImage->Shapes.Count, 4);

  // A click in the preview takes the focus from the fields.
  RunDialog("set ecUnits inch\nmouse PreviewImage down 5 5\nclose cancel\n");
  EXPECT_EQ(form->ActiveControl(), form->Dummy);
  EXPECT_EQ(form->WLA_gap->Decimal, 3);  // one decimal in millimetres
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(AutoWeedingTest, TheResultIsWrittenOnTheSelectionInOneUndoStep) {
  OpenBars();
  const std::string before = Svg();
  RunWeedingLines();
  Run("click Button1\nset WLA_gap 5\nclick WLA_Apply\nclick WeedingLinesFm.Button1\n");
  EXPECT_TRUE(ui.Boxes.empty());
  const StandinShapePtr written = Written();
  ASSERT_TRUE(written);
  EXPECT_EQ(written->State().Type, HostShapeKind::Group);
  // The frame line of the left bar stops at the right one; both run out to
  // the frame 5 mm around them, 0.01 mm (0.02 mm backwards) off the bars.
  ExpectPieces(Pieces(written), {H(50, 40.01, 60), H(50, 80.01, 84.99), H(50, 15.02, 19.98)});
  for (const StandinShapePtr& member : written->State().Members) {
    EXPECT_EQ(member->State().Outline.Color, StandinColorValue::Rgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(member->State().Outline.WidthMM, 0.001);
    EXPECT_FALSE(member->State().Fill.Uniform);
  }
  EXPECT_EQ(doc->UndoStepName(0), "Zelk 6");
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);

  // The parameters were kept; "Apply boxes" after the lines writes the
  // boxes only, grown 1 mm sideways.
  Select({"a", "b"});
  Run("click Button1\nset WBA_width 1\nclick WBA_Apply\nclick WeedingLinesFm.Button1\n");
  EXPECT_EQ(IniReadFloat(FormSettingsFile("TWeedingLinesFm"), "Form", "WLA_gap", 0), 5);
  const StandinShapePtr boxes = Written();
  ASSERT_TRUE(boxes);
  std::vector<Rect> rects;
  for (const StandinShapePtr& member : boxes->State().Members)
    for (const auto& sp : member->OutlineCurveMM().SubPaths) {
      Rect r{1e9, 1e9, -1e9, -1e9};
      for (const auto& n : sp.Nodes)
        r = {std::min(r.l, n.X), std::min(r.b, n.Y), std::max(r.r, n.X), std::max(r.t, n.Y)};
      rects.push_back(r);
    }
  ASSERT_EQ(rects.size(), 2u);
  const Rect expected[] = {{19, 45, 41, 55}, {59, 45, 81, 55}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(rects[i].l, expected[i].l, 1e-9);
    EXPECT_NEAR(rects[i].b, expected[i].b, 1e-9);
    EXPECT_NEAR(rects[i].r, expected[i].r, 1e-9);
    EXPECT_NEAR(rects[i].t, expected[i].t, 1e-9);
  }
}

TEST_F(AutoWeedingTest, EscOrNoSelectionWritesNothing) {
  OpenBars();
  const std::string before = Svg();
  const int stepsBefore = doc->UndoSteps();
  RunWeedingLines();
  Run("click Button1\nkey WeedingLinesFm Esc\n");
  EXPECT_EQ(Svg(), before);
  EXPECT_TRUE(ui.Boxes.empty());
  const int stepsOfARun = doc->UndoSteps() - stepsBefore;  // those of collecting the selection

  // No line to write (the frame touches the lone bar): "Apply result"
  // leaves no empty undo step behind.
  Select({"a"});
  const int stepsBeforeApply = doc->UndoSteps();
  Run("click Button1\nset WLA_gap 0\nclick WLA_Apply\nclick WeedingLinesFm.Button1\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps() - stepsBeforeApply, stepsOfARun);

  HostClearSelection(doc);
  Run("click Button1\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(Svg(), before);
}

// A document whose page cannot be asked for its centre.
class NoPageDocument : public test::ForwardingDocument {
 public:
  using ForwardingDocument::ForwardingDocument;
  HostPageRef ActivePageObject() override { throw HostError("The page is gone."); }
};

// A host whose colours cannot be made: the result's fill fails while the
// shapes are written.
class ColorlessHost : public test::ForwardingHost {
 public:
  ColorlessHost(HostApplicationRef inner, bool pageFails) : ForwardingHost(inner), colorFails_(!pageFails) {
    if (pageFails) doc_ = std::make_shared<NoPageDocument>(inner->ActiveDocument());
  }
  HostDocumentRef ActiveDocument() override { return doc_ ? doc_ : inner_->ActiveDocument(); }
  HostCurveRef CreateCurve(const HostDocumentRef&) override { return inner_->CreateCurve(inner_->ActiveDocument()); }
  HostColorRef CreateRGBColor(int r, int g, int b) override {
    if (colorFails_) throw HostError("No colours.");
    return inner_->CreateRGBColor(r, g, b);
  }

 private:
  HostDocumentRef doc_;
  bool colorFails_;
};

TEST_F(AutoWeedingTest, AFailedWritingTakesTheResultBackAndSaysSo) {
  for (const bool pageFails : {true, false}) {
    SCOPED_TRACE(pageFails ? "moving" : "writing");
    OpenBars();
    FinalizeHostConnection();
    RegisterHostApplicationFactory([this, pageFails] { return std::make_shared<ColorlessHost>(app, pageFails); });
    Connect();
    const std::string before = Svg();
    ui.LoadScript("click WeedingLinesFm.Button1\n");
    RunAutomaticWeeding();
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
    EXPECT_NE(ui.Boxes[0].text.find(pageFails ? "The page is gone." : "No colours."), std::string::npos);
    EXPECT_EQ(Svg(), before);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
    ui.Boxes.clear();
    FinalizeHostConnection();
    InstallStandinHost(app);
  }
}

}  // namespace
}  // namespace zelk
