// The shape collection through the CMX exchange file: the stand-in host's
// export read back into the shape model, the messages, damaged and stale
// exchange files, and the wait window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ZelkPaths.h"
#include "platform/host/HostEffects.h"
#include "plugin/core/ShapesClass.h"
#include "plugin/core/ShapesClassForm.h"
#include "plugin/core/cmx/CmxTestFile.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using standin::CurveData;
using standin::SubPathData;
using test::CmxFile;
using test::kControl;
using test::kCurve;
using test::kLine;
using test::kStart;

// Red is in the lowest byte, so Rgb(1, 2, 3) is 1 + 512 + 196608 = 197121.
constexpr int32_t Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
// Just above half a unit (0.00005 mm), the largest error that rounding to the nearest unit can
// cause.
constexpr double kTol = 0.00006;  // coordinates travel in units of 0.0001 mm

// The data folder comes from the environment; without the variable, the fixtures folder is looked
// up under the current directory.
std::string DrawingText() {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return test::TempRoot::ReadFile(std::filesystem::path(dir ? dir : ".") / "fixtures" / "drawing.svg");
}

class CmxCollectionTest : public test::StandinHostFixture {
 protected:
  // The folder of the exchange file has to exist before a test writes to it or the host exports
  // into it.
  CmxCollectionTest() { ForceDirectories("C:\\Zelk\\temp"); }

  // The exchange file is named by a Windows path in the code; MapPath turns it into the real path
  // that std::filesystem can write, test and remove.
  static std::string ExchangeFile() { return MapPath(kCmxExchangeFile).string(); }

  void ExpectNode(const TNodeSimple& n, double x, double y, const std::string& what) const {
    EXPECT_NEAR(n.X, x, kTol) << what;
    EXPECT_NEAR(n.Y, y, kTol) << what;
  }

  // The model shape has the paths of the host shape's outline, segment by
  // segment.
  void ExpectGeometry(TZelkOneShape& shape, const CurveData& curve, const std::string& name) {
    // Sub-paths without segments are left out, as the model is expected to hold no path for them.
    // The remaining ones are compared by position, so their order counts too.
    std::vector<const SubPathData*> subPaths;
    for (const SubPathData& sp : curve.SubPaths)
      if (!sp.Segments.empty()) subPaths.push_back(&sp);
    // A failed ASSERT leaves only this helper, and the calling test goes on with its next shape.
    // It keeps the loops below from asking for paths or segments that are not there.
    ASSERT_EQ(shape.Curve().PathCount(), static_cast<int32_t>(subPaths.size())) << name;
    for (size_t p = 0; p < subPaths.size(); ++p) {
      const SubPathData& sp = *subPaths[p];
      TZelkOnePath& path = shape.Curve().GetPath(static_cast<int32_t>(p));
      ASSERT_EQ(path.SegmentCount(), static_cast<int32_t>(sp.Segments.size())) << name;
      for (size_t s = 0; s < sp.Segments.size(); ++s) {
        const TZelkOneSegment& seg = path.GetSegment(static_cast<int32_t>(s));
        const std::string what = name + " path " + std::to_string(p) + " segment " + std::to_string(s);
        ExpectNode(seg.StartNode(), sp.Nodes[s].X, sp.Nodes[s].Y, what);
        ExpectNode(seg.EndNode(), sp.Nodes[sp.EndIndex(s)].X, sp.Nodes[sp.EndIndex(s)].Y, what);
        const bool curved = sp.Segments[s].Type == standin::kCurveSegment;
        EXPECT_EQ(seg.Type_(), curved ? 1 : 0) << what;
        // Control points are compared for curves only; for a straight segment the ends and the
        // type are enough.
        if (curved) {
          ExpectNode(seg.StartControlNode(), sp.StartControl(s).X, sp.StartControl(s).Y, what);
          ExpectNode(seg.EndControlNode(), sp.EndControl(s).X, sp.EndControl(s).Y, what);
        }
      }
    }
  }
};

// An export of curves, a rectangle, a hole and several colours, read back
// and checked shape by shape against the document: every outline comes
// back, also behind a fill.
TEST_F(CmxCollectionTest, TheSelectionComesBackShapeByShape) {
  Open(DrawingText());
  // The seven names give seven shapes by a detour: the photo cannot become curves and drops out,
  // while the group "pair" comes back as its two members.
  Select({"ring", "box", "turned", "oval", "open", "pair", "photo"});
  const std::vector<StandinShapePtr> selected = Selection();
  // The outlines as the document holds them, before anything is converted.
  struct Expected {
    std::string Name;
    CurveData Curve;
    int32_t Fill, Outline;
    double Width;
  };
  const auto members = StandinShapeOf(Named("pair"))->State().Members;
  const std::vector<std::pair<StandinShapePtr, std::string>> order = {
      {StandinShapeOf(Named("ring")), "ring"},  {StandinShapeOf(Named("box")), "box"},
      {StandinShapeOf(Named("turned")), "turned"}, {StandinShapeOf(Named("oval")), "oval"},
      {StandinShapeOf(Named("open")), "open"},  {members[0], "pair 1"},
      {members[1], "pair 2"}};
  // In the expected colours -1 means none. A black fill is stored as 1 but a black outline as 0,
  // so the two lists must not be built by one rule. Where the outline is -1, the width is -1 as
  // well.
  const std::vector<int32_t> fills = {Rgb(255, 0, 0), Rgb(0, 255, 0), -1, Rgb(255, 0, 0), -1, Rgb(0, 0, 255), 1};
  const std::vector<int32_t> outlines = {0, Rgb(0, 0, 255), 0, -1, Rgb(255, 0, 255), -1, 0};
  const std::vector<double> widths = {0.5, 0.25, 0.2, -1, 1, -1, 0.5};
  // The exchange file holds coordinates from the page's centre (100, 50).
  std::vector<Expected> expected;
  for (size_t i = 0; i < order.size(); ++i) {
    CurveData curve = order[i].first->OutlineCurveMM();
    // Moves the document's coordinates to the origin used by the file: a point at the page centre
    // (100, 50) becomes (0, 0).
    curve.Transform(standin::Affine::Translate(-100, -50));
    expected.push_back({order[i].second, curve, fills[i], outlines[i], widths[i]});
  }
  // Taken before the collection, so that any duplicate or converted shape left in the document
  // shows up as a difference in the text.
  const std::string before = Svg();

  TZelkShapes shapes;
  CollectShapesFromCMX(shapes);

  // The bitmap stays what it is and is not exported.
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Could not convert to curves shapes: 1\r");
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
  EXPECT_EQ(ui.Boxes[0].flags, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);

  ASSERT_EQ(shapes.ShapeCount(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    TZelkOneShape& shape = shapes.GetShape(static_cast<int32_t>(i));
    const Expected& e = expected[i];
    ExpectGeometry(shape, e.Curve, e.Name);
    EXPECT_EQ(shape.Color().Fill, e.Fill) << e.Name;
    EXPECT_EQ(shape.Color().Outline, e.Outline) << e.Name;
    EXPECT_NEAR(shape.Color().Width, e.Width, 1e-9) << e.Name;
    // The shapes were read from a file, so they hold no pointer to a shape in the host.
    EXPECT_FALSE(shape.OriginalPointer()) << e.Name;
  }
  // The ring's inner square is a hole once the shape is approximated.
  shapes.ApproximateShapes(4, true);
  // After the approximation Type_ tells an outer path (1) from a hole (-1); path 0 is the ring's
  // outside and path 1 its inner square.
  EXPECT_EQ(shapes.GetShape(0).Curve().GetPath(0).Type_(), 1);
  EXPECT_EQ(shapes.GetShape(0).Curve().GetPath(1).Type_(), -1);

  // No duplicate, no conversion left behind; the selection as it was.
  EXPECT_EQ(Svg(), before);
  // Collecting must hand the host back as it found it: the same selection, optimization off and
  // the document unit still inches.
  EXPECT_EQ(Selection(), selected);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
}

TEST_F(CmxCollectionTest, ShapesWithEffectsAndShapesThatStayNoCurvesAreReported) {
  Open(test::Drawing(R"(
      <rect x="10" y="10" width="20" height="10" zelk:name="a" zelk:effects="2" fill="none" stroke="#000000" stroke-width="0.2" />
      <g zelk:name="g">
        <rect x="40" y="10" width="20" height="10" zelk:effects="1" fill="none" stroke="#000000" stroke-width="0.2" />
        <image x="70" y="10" width="20" height="10" xlink:href="data:image/png;base64,iVBORw0KGgo=" />
        <image x="70" y="30" width="20" height="10" xlink:href="data:image/png;base64,iVBORw0KGgo=" />
      </g>)"));
  // The effects line counts shapes, not effects: "a" has two and the rectangle in the group has
  // one, which makes 2 and not 3. The two images in the group are the ones that cannot be
  // converted. Both rectangles are still collected, despite the warning.
  Select({"a", "g"});
  TZelkShapes shapes;
  shapes.CollectDataFromCMX();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text,
            "Could not convert to curves shapes: 2\rFound shapes with effects: 2\rResult may have errors!");
  EXPECT_EQ(shapes.ShapeCount(), 2);
}

TEST_F(CmxCollectionTest, WithoutASelectionNothingIsExported) {
  Open(DrawingText());
  // With nothing selected the call must stop before it touches anything: the old file keeps its
  // content and the document gains no undo step.
  test::TempRoot::WriteFile(ExchangeFile(), "earlier");
  TZelkShapes shapes;
  shapes.CollectDataFromCMX();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Select shapes.");
  EXPECT_EQ(shapes.ShapeCount(), 0);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(test::TempRoot::ReadFile(ExchangeFile()), "earlier");
}

// A document of the stand-in whose export call returns without writing.
class SilentExportDocument : public test::ForwardingDocument {
 public:
  using ForwardingDocument::ForwardingDocument;
  // Returns normally without a file, so the caller gets no error and can only notice the failure
  // by the file not being there.
  void ExportFile(const std::string&, int, int) override {}
};

class SilentExportHost : public test::ForwardingHost {
 public:
  // The active document is wrapped once, here, so a document must already be open when the host is
  // created. Later calls of ActiveDocument return that same wrapper.
  explicit SilentExportHost(HostApplicationRef inner)
      : ForwardingHost(inner), doc_(std::make_shared<SilentExportDocument>(inner->ActiveDocument())) {}
  HostDocumentRef ActiveDocument() override { return doc_; }

 private:
  HostDocumentRef doc_;
};

// The exchange file of an earlier run is never read as this selection.
TEST_F(CmxCollectionTest, AnExportThatWritesNothingLeavesNoEarlierFileToRead) {
  Open(DrawingText());
  Select({"ring", "box"});
  // A real export of two shapes leaves a valid but stale file behind. If it were read after the
  // selection changed to the oval, two shapes would turn up instead of none.
  HostExportFile(doc, ExchangeFile(), HostExportFilter::CMX, HostExportRange::Selection);
  Select({"oval"});
  FinalizeHostConnection();
  // The old connection is dropped before the factory is registered, and Connect comes last so that
  // it picks up the silent host.
  RegisterHostApplicationFactory([this] { return std::make_shared<SilentExportHost>(app); });
  Connect();
  const std::string before = Svg();

  TZelkShapes shapes;
  shapes.CollectDataFromCMX();
  EXPECT_EQ(shapes.ShapeCount(), 0);
  EXPECT_TRUE(ui.Boxes.empty());
  // The stale file has to be gone even though the export wrote nothing, so it must be removed and
  // not merely expected to be overwritten. The missing file is passed over without a message.
  EXPECT_FALSE(std::filesystem::exists(ExchangeFile()));
  EXPECT_EQ(Svg(), before);
}

// The reader's file into the shape model, from byte-level fixtures.
class CmxFileLoadTest : public CmxCollectionTest {
 protected:
  // Writes the bytes as the exchange file and runs the loader on it. The result is checked with
  // EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
  // collection is returned after a failed load too, so that a test can look at what was read.
  std::unique_ptr<TZelkShapes> Load(const std::string& bytes, bool expectLoaded = true) {
    test::TempRoot::WriteFile(ExchangeFile(), bytes);
    auto shapes = std::make_unique<TZelkShapes>();
    int32_t clips = -1;
    EXPECT_EQ(LoadCmxFile(*shapes, clips), expectLoaded);
    clips_ = clips;
    return shapes;
  }
  // The number of clips reported by the last Load.
  int32_t clips_ = 0;
};

TEST_F(CmxFileLoadTest, PolyCurvesBecomeShapesOfSubPaths) {
  CmxFile f;
  // An unused colour goes in first, so that black and the outline colour are not the first entries
  // and a mixed-up reference would show.
  f.Rgb(9, 9, 9);
  const int black = f.Rgb(0, 0, 0);
  // The pen width is in units of 0.0001 mm: 5000 gives the 0.5 mm checked below.
  const int outline = f.Outline(f.Rgb(1, 2, 3), f.Pen(5000));
  f.NewPage();
  // Two sub-paths: a line and a Bezier, then a closed triangle.
  f.Add(f.PolyCurve({3, 1, black, outline},
                    {{0, 0, kStart}, {10000, 0, kLine}, {20000, 10000, kControl}, {30000, 10000, kControl},
                     {40000, 0, kCurve}, {0, 50000, kStart}, {10000, 50000, kLine}, {0, 60000, kLine},
                     {0, 50000, kLine}}));
  // Only controls and straight ends: no sub-path starts, no shape.
  f.Add(f.PolyCurve({}, {{0, 0, kControl}, {1, 1, kLine}, {2, 2, kCurve}}));
  // No attributes: the colours stay unset.
  f.Add(f.PolyCurve({}, {{0, 0, kStart}, {1000, 0, kLine}}));
  // A single start point makes a shape without paths.
  f.Add(f.PolyCurve({}, {{0, 0, kStart}}));
  const auto owned = Load(f.Build());
  TZelkShapes& shapes = *owned;
  // Four curves go in and three shapes come out, as the second has no start point. The one without
  // attributes therefore has index 1 and the single point index 2.
  ASSERT_EQ(shapes.ShapeCount(), 3);

  TZelkOneShape& s = shapes.GetShape(0);
  EXPECT_EQ(s.Color().Fill, 1);  // black, told apart from no fill
  EXPECT_EQ(s.Color().Outline, Rgb(1, 2, 3));
  EXPECT_DOUBLE_EQ(s.Color().Width, 0.5);
  ASSERT_EQ(s.Curve().PathCount(), 2);
  TZelkOnePath& first = s.Curve().GetPath(0);
  // Five points make two segments: the line takes one point after the start, while the Bezier
  // takes three, its two controls and its end. The coordinates are divided by 10000, so 40000
  // becomes 4 mm.
  ASSERT_EQ(first.SegmentCount(), 2);
  EXPECT_EQ(first.GetSegment(0).Type_(), 0);  // a line: its controls were its ends
  ExpectNode(first.GetSegment(0).EndNode(), 1, 0, "line end");
  EXPECT_EQ(first.GetSegment(1).Type_(), 1);
  ExpectNode(first.GetSegment(1).StartNode(), 1, 0, "curve start");
  ExpectNode(first.GetSegment(1).StartControlNode(), 2, 1, "first control");
  ExpectNode(first.GetSegment(1).EndControlNode(), 3, 1, "second control");
  ExpectNode(first.GetSegment(1).EndNode(), 4, 0, "curve end");
  EXPECT_EQ(s.Curve().GetPath(1).SegmentCount(), 3);
  // The last line returns to the start point (0, 50000), which makes the path closed.
  EXPECT_TRUE(s.Curve().GetPath(1).Closed());

  EXPECT_EQ(shapes.GetShape(1).Color().Fill, -1);
  EXPECT_EQ(shapes.GetShape(1).Color().Outline, -1);
  EXPECT_EQ(shapes.GetShape(1).Color().Width, -1);
  EXPECT_EQ(shapes.GetShape(2).Curve().PathCount(), 0);
}

TEST_F(CmxFileLoadTest, RectanglesVersion1SixteenBitAndClips) {
  CmxFile f(1, false);
  const int red = f.Rgb(255, 0, 0);
  f.NewPage();
  f.Add(f.Rectangle({1, 1, red, 0}, 0, 1000, 2000, 0));  // thousandths of an inch
  // The matrix doubles x and then moves it by 100. The move counts in units of 0.0001 mm even in
  // this file of thousandths of an inch: 1000 becomes 25.4 mm, then 50.8, and 100 adds 0.01 to
  // give 50.81.
  f.Add(f.Transform(2, {2, 0, 0, 1, 100, 0}));
  f.Add(f.PolyCurve({}, {{1000, 0, kStart}, {1000, 1000, kLine}}));
  f.Add(f.Restore());
  // The curve between Clip and Unclip is part of the clip and must not become a shape, which
  // leaves two shapes. The last Clip has no Unclip and is counted all the same, so the loader
  // reports 2.
  f.Add(f.Clip());
  f.Add(f.PolyCurve({}, {{0, 0, kStart}, {1, 1, kLine}}));
  f.Add(f.Unclip());
  f.Add(f.Clip());
  const auto owned = Load(f.Build());
  TZelkShapes& shapes = *owned;
  EXPECT_EQ(clips_, 2);
  ASSERT_EQ(shapes.ShapeCount(), 2);

  TZelkOneShape& r = shapes.GetShape(0);
  EXPECT_EQ(r.Color().Fill, Rgb(255, 0, 0));
  ASSERT_EQ(r.Curve().PathCount(), 1);
  TZelkOnePath& box = r.Curve().GetPath(0);
  ASSERT_EQ(box.SegmentCount(), 4);
  // The first corner is repeated at the end so that side i can be checked from corner i to corner
  // i + 1. 1000 and 2000 thousandths of an inch are 25.4 and 50.8 mm.
  const double corners[][2] = {{0, 0}, {0, 25.4}, {50.8, 25.4}, {50.8, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(box.GetSegment(i).Type_(), 0);
    ExpectNode(box.GetSegment(i).StartNode(), corners[i][0], corners[i][1], "corner");
    ExpectNode(box.GetSegment(i).EndNode(), corners[i + 1][0], corners[i + 1][1], "corner");
  }
  // 25.4 mm scaled by 2 and moved by 100 file units.
  ExpectNode(shapes.GetShape(1).Curve().GetPath(0).GetSegment(0).StartNode(), 50.81, 0, "transformed");
}

TEST_F(CmxFileLoadTest, FilesThatCannotBeReadAndTheirMessages) {
  const std::string good = CmxFile().Build();
  struct Case {
    std::string Bytes;
    std::string Box;  // empty: no message
  };
  std::string noIndex = good;
  // The file keeps its full length and only four bytes are cleared, which must fail without a
  // message. The copy cut to 90 bytes ends before that place and must bring up the message box.
  noIndex.replace(104, 4, std::string(4, '\0'));
  for (const Case& c : {Case{"RIFX and more", ""}, Case{noIndex, ""},
                        Case{good.substr(0, 90), "Error loading CMX file: \rCheck file format"}}) {
    // The presenter collects its boxes, so the ones from the previous case are cleared before each
    // load.
    ui.Boxes.clear();
    Load(c.Bytes, false);
    if (c.Box.empty()) {
      EXPECT_TRUE(ui.Boxes.empty());
    } else {
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_EQ(ui.Boxes[0].text, c.Box);
    }
  }
  // Something that exists but cannot be read as a file.
  ui.Boxes.clear();
  // The file written by the last Load has to go first, because a directory cannot be created where
  // a file of that name exists.
  std::filesystem::remove(ExchangeFile());
  std::filesystem::create_directory(ExchangeFile());
  TZelkShapes shapes;
  int32_t clips;
  EXPECT_FALSE(LoadCmxFile(shapes, clips));
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Error loading CMX file: \rAssigning file");
  std::filesystem::remove(ExchangeFile());
  ui.Boxes.clear();
  EXPECT_FALSE(LoadCmxFile(shapes, clips));  // missing: silent
  EXPECT_TRUE(ui.Boxes.empty());
}

// Shapes read before the walk failed stay in the collection.
TEST_F(CmxFileLoadTest, AFailedWalkKeepsWhatWasRead) {
  CmxFile f;
  f.NewPage();
  f.Label("top");
  f.Add(f.PolyCurve({}, {{0, 0, kStart}, {1000, 0, kLine}}));
  // The jump leads back to before the curve, so a reader that followed it blindly would never end.
  // The load must report failure instead, with the curve in the collection once.
  f.JumpTo("top");
  const auto shapes = Load(f.Build(), false);
  EXPECT_EQ(shapes->ShapeCount(), 1);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Error loading CMX file: \rCheck file format");
}

TEST_F(CmxCollectionTest, TheWaitWindowRunsEitherRouteAndClosesItself) {
  Open(DrawingText());
  Select({"ring", "box"});
  TZelkShapes direct;
  // Both routes, reading the selection directly and going through the exchange file, must give the
  // same two shapes and leave no wait window open.
  CollectShapesFromSelection(direct, false);
  EXPECT_EQ(direct.ShapeCount(), 2);
  TZelkShapes exchanged;
  CollectShapesFromCMX(exchanged);
  EXPECT_EQ(exchanged.ShapeCount(), 2);
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_TRUE(ui.Boxes.empty());

  TShapeClassFm form;
  EXPECT_EQ(form.Caption(), "Zelk 6 - Processing");
  EXPECT_EQ(form.ClientWidth(), 200);
  EXPECT_GT(form.ClientHeight(), 50);
  EXPECT_EQ(form.Label1->Caption(), "Wait...");
}

}  // namespace
}  // namespace zelk
