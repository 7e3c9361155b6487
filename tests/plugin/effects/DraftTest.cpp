// Tool 13 as a user runs it: the sheet on a new page after the active one,
// the images at their standard scale and resolution in their boxes, the
// dimension lines and texts, the blank, the layer found or made, the
// options, and what it refuses; one undo step or a failure told with
// nothing left behind. Also the standard scales and the size texts alone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/Draft2014Form.h"
#include "support/EmbeddedPicture.h"
#include "support/HostFakes.h"
#include "support/RsvgRender.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using V = std::vector<std::string>;

TEST(DraftScales, TheFirstStandardScaleNotAboveTheFactorOrNotAvailable) {
  struct Case {
    double k;
    double factor;
    const char* caption;
  };
  const Case cases[] = {
      {1000, 100, "M100:1"}, {100, 100, "M100:1"},   {3, 2.5, "M2.5:1"},       {1, 1, "M1:1"},
      {0.5, 0.5, "M1:2"},    {0.49, 0.4, "M1:2.5"},  {150 / 299.99999999999997, 0.5, "M1:2"},
      {0.07, 1.0 / 15, "M1:15"}, {0.0134, 1.0 / 75, "M1:75"}, {0.001, 0.001, "M1:1000"},
      {0.0007, 0.0007, "n/a"},
  };
  for (const Case& c : cases) {
    const TDraftScale s = StandardDraftScale(c.k);
    EXPECT_EQ(s.Caption, c.caption) << c.k;
    EXPECT_DOUBLE_EQ(s.Factor, c.factor) << c.k;
  }
}

TEST(DraftScales, SizeTextsAreTruncatedNotRounded) {
  struct Case {
    uint8_t unit;
    int32_t decimals;
    double mm;
    const char* text;
  };
  const Case cases[] = {
      {2, 2, 100, "3.93 inch"},     // 3.937...
      {0, 2, 4.35, "4.35 mm"},      // 435 hundredths, though 4.35 x 100 is 434.99999999999994
      {1, 3, 1234.5678, "1.234 M"}, {0, 0, 99.99, "99 mm"}, {0, 3, 150, "150 mm"},
      {2, 1, 25.4 * 3, "3 inch"},   {0, -1, 12.3456, "12.3456 mm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DraftSizeText({c.unit, c.decimals}, c.mm), c.text) << c.mm << " " << int(c.unit) << " " << c.decimals;
  SetDecimalSeparator(',');
  EXPECT_EQ(DraftSizeText({2, 2}, 100), "3,93 inch");
  SetDecimalSeparator('.');
}

// A 300 x 150 mm panel, a 100 x 50 mm plate, a 214 m strip (a scale below
// 1:1000), a line without height; the page is 200 x 100 mm, the document in
// inches.
constexpr const char* kShapes = R"(
  <rect id="Panel" x="-50" y="-20" width="300" height="150" fill="#3366cc" stroke="none"/>
  <rect id="Plate" x="10" y="10" width="100" height="50" fill="#cc3333" stroke="none"/>
  <rect id="Strip" x="0" y="80" width="214285.71428571429" height="10" fill="#33cc33" stroke="none"/>
  <line id="Line" x1="0" y1="95" x2="300" y2="95" stroke="#000000" stroke-width="1"/>
)";

class DraftToolTest : public test::StandinHostFixture {
 protected:
  void SetUp() override { OpenWith(kShapes); }
  void OpenWith(const std::string& elements) {
    Open(test::Drawing(elements));
    HostSetReferencePoint(doc, HostRefPoint::Center);
  }
  void RunTool(const char* select, const std::string& script) {
    Select({select});
    ui.LoadScript(script);
    RunCreateDraft();
    ui.RunScript();
  }
  static void Leaves(const StandinShapePtr& s, std::vector<StandinShapePtr>& out) {
    if (s->State().Type != HostShapeKind::Group) out.push_back(s);
    else
      for (const StandinShapePtr& m : s->State().Members) Leaves(m, out);
  }
  // The active page's shapes on its layer "Zelk 6", groups opened.
  std::vector<StandinShapePtr> Sheet() const {
    std::vector<StandinShapePtr> out;
    for (const auto& layer : doc->ActivePage()->Layers)
      if (layer->LayerName() == "Zelk 6")
        for (const StandinShapePtr& s : layer->Shapes()) Leaves(s, out);
    return out;
  }
  std::vector<StandinShapePtr> Of(int type) const {
    std::vector<StandinShapePtr> out;
    for (const StandinShapePtr& s : Sheet())
      if (s->State().Type == type) out.push_back(s);
    return out;
  }
  V Texts() const {
    V out;
    for (const StandinShapePtr& t : Of(HostShapeKind::Text)) out.push_back(t->State().Text);
    return out;
  }
  static std::string Box(const StandinShapePtr& s) {
    const standin::Box b = s->BoundsMM();
    char text[96];
    std::snprintf(text, sizeof text, "%.4g %.4g %.4g %.4g", b.Left, b.Bottom, b.Right - b.Left, b.Top - b.Bottom);
    return text;
  }
  V ImageBoxes() const {
    V out;
    for (const StandinShapePtr& b : Of(HostShapeKind::Bitmap)) out.push_back(Box(b));
    return out;
  }
  size_t PageCount() const { return doc->Pages().size(); }
  void ExpectNothingBuilt(const std::string& before, int steps = 0) {
    EXPECT_EQ(doc->UndoSteps(), steps);
    EXPECT_EQ(PageCount(), 1u);
    EXPECT_EQ(Svg(), before);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  }
};

TEST_F(DraftToolTest, APanelIsDrawnAtHalfScaleIn180DpiWithItsRealSizes) {
  const std::string before = Svg();
  RunTool("Panel", "click Button3\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  // A new active A4 page after the first, named and layered "Zelk 6".
  ASSERT_EQ(PageCount(), 2u);
  const auto& page = *doc->Pages()[1];
  EXPECT_EQ(doc->ActivePage(), doc->Pages()[1]);
  EXPECT_EQ(page.Name, "Zelk 6");
  EXPECT_EQ(page.WidthMM, 210);
  EXPECT_EQ(page.HeightMM, 297);
  ASSERT_EQ(page.Layers.size(), 2u);
  EXPECT_EQ(page.Layers[1]->LayerName(), "Zelk 6");
  EXPECT_TRUE(page.Layers[0]->Shapes().empty());
  // k = min(150 / 300, 100 / 150) = 0.5: 150 x 75 mm centred in the box
  // (20, 20, 150, 100); 300 mm at 180 dpi.
  const auto images = Of(HostShapeKind::Bitmap);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(Box(images[0]), "20 32.5 150 75");
  const Bitmap picture = test::EmbeddedPicture(images[0]->State().Href);
  EXPECT_EQ(picture.Width(), 2126);
  EXPECT_EQ(picture.Height(), 1063);
  EXPECT_EQ(picture.PixelArgb(1000, 500), MakeArgb(255, 0x33, 0x66, 0xcc));
  // The real sizes, and the scale 12 mm above the image and its dimensions.
  EXPECT_EQ(Texts(), (V{"300 mm", "150 mm", "M1:2"}));
  const auto texts = Of(HostShapeKind::Text);
  const standin::Box width = texts[0]->BoundsMM(), height = texts[1]->BoundsMM(), scale = texts[2]->BoundsMM();
  EXPECT_NEAR((width.Left + width.Right) / 2, 95, 1e-9);
  EXPECT_NEAR(width.Top, 32.5 - 12, 1e-9);
  EXPECT_EQ(texts[1]->State().RotationDeg, 90);
  EXPECT_GT(height.Top - height.Bottom, height.Right - height.Left);
  EXPECT_NEAR(height.Left, 170 + 12, 1e-9);
  EXPECT_NEAR((height.Bottom + height.Top) / 2, 70, 1e-9);
  EXPECT_NEAR((scale.Left + scale.Right) / 2, (20 + height.Right) / 2, 1e-9);  // centred over the group
  EXPECT_NEAR(scale.Bottom, 32.5 + 75 + 12, 1e-9);
  for (const auto& t : texts) {
    EXPECT_EQ(t->State().FontName, "Arial");
    EXPECT_EQ(t->State().FontSizePt, 18);
    EXPECT_FALSE(t->State().Outline.Visible);
  }
  EXPECT_EQ(texts[0]->State().Fill.Color, texts[1]->State().Fill.Color);
  // Extension lines 10 mm long and dimension lines 8 mm off, grey 0.2 mm,
  // the dimension lines with arrow heads at both ends.
  const auto lines = Of(HostShapeKind::Curve);
  ASSERT_EQ(lines.size(), 2u);
  const standin::CurveData extensions = lines[0]->OutlineCurveMM(), dimensions = lines[1]->OutlineCurveMM();
  ASSERT_EQ(extensions.SubPaths.size(), 4u);
  EXPECT_EQ(extensions.SubPaths[3].Nodes[1].X, 170 + 10);
  EXPECT_EQ(extensions.SubPaths[3].Nodes[1].Y, 107.5);
  ASSERT_EQ(dimensions.SubPaths.size(), 2u);
  EXPECT_EQ(dimensions.SubPaths[0].Nodes[0].Y, 32.5 - 8);
  EXPECT_EQ(dimensions.SubPaths[1].Nodes[0].X, 170 + 8);
  for (const auto& l : lines) {
    EXPECT_EQ(l->State().Outline.WidthMM, 0.2);
    EXPECT_EQ(l->State().Outline.Color, texts[0]->State().Fill.Color);
  }
  EXPECT_EQ(lines[1]->State().Outline.StartArrow, 4);
  EXPECT_EQ(lines[1]->State().Outline.EndArrow, 4);
  EXPECT_EQ(lines[0]->State().Outline.StartArrow, 0);
  // Image and dimensions grouped, the caption beside the group.
  EXPECT_EQ(page.Layers[1]->Shapes().size(), 2u);
  // One step, and the document as it was around it.
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Draft");
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
  EXPECT_FALSE(app->Optimization());
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(DraftToolTest, AnotherProgramDrawsTheSheetAsBuilt) {
  RunTool("Panel", "click Button3\n");
  // The saved drawing with the sheet as its only page, for a reader that
  // shows the first page alone.
  std::string svg = Svg();
  const size_t first = svg.find("<g zelk:page=\"1\""), second = svg.find("<g zelk:page=\"2\"");
  ASSERT_LT(first, second);
  svg.erase(first, second - first);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{R"(width="200mm" height="100mm" viewBox="0 0 200 100")",
                                                                    R"(width="210mm" height="297mm" viewBox="0 0 210 297")"},
                                 {R"( style="display:none")", ""}}) {
    const size_t at = svg.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    svg.replace(at, from.size(), to);
  }
  const std::string file = (root.Path() / "sheet.svg").string(), png = (root.Path() / "sheet.png").string();
  std::ofstream(file) << svg;
  if (!test::RenderWithRsvg(file, png, 2100, 2970)) GTEST_SKIP() << "rsvg-convert is missing";
  const Bitmap shown = DecodePicture(*ReadBinaryFile(png));
  // 10 pixels a millimetre, Y upwards on the page.
  const auto at = [&](double x, double y) {
    return shown.PixelArgb(static_cast<int>(x * 10), static_cast<int>((297 - y) * 10)) & 0xFFFFFF;
  };
  const auto inked = [&](double left, double bottom, double right, double top) {
    int n = 0;
    for (double x = left + 0.05; x < right; x += 0.1)  // pixel centres
      for (double y = bottom + 0.05; y < top; y += 0.1) n += at(x, y) != 0xFFFFFF;
    return n;
  };
  // The panel's picture fills 150 x 75 mm from (20, 32.5), nothing around.
  for (const auto& [x, y] : {std::pair{95.0, 70.0}, {21.0, 33.5}, {169.0, 106.5}})
    EXPECT_EQ(at(x, y), 0x3366CCu) << x << " " << y;
  for (const auto& [x, y] : {std::pair{19.0, 70.0}, {95.0, 31.0}, {95.0, 109.0}, {171.5, 70.0}})
    EXPECT_EQ(at(x, y), 0xFFFFFFu) << x << " " << y;
  // The width's dimension line 8 mm below in grey, an arrow head at its
  // start beside it; the extension lines down to 10 mm below.
  EXPECT_EQ(at(95, 24.5), 0xC8C8C8u);
  EXPECT_NE(at(20.6, 24.75), 0xFFFFFFu);
  EXPECT_EQ(at(60, 24.75), 0xFFFFFFu);
  EXPECT_EQ(at(20, 23), 0xC8C8C8u);
  EXPECT_EQ(at(20, 22), 0xFFFFFFu);
  // The texts: the width under the line, the height right of the image,
  // the scale above it all.
  EXPECT_GT(inked(85, 16, 105, 20.5), 100);
  EXPECT_GT(inked(182, 60, 187, 80), 100);
  EXPECT_GT(inked(95, 120, 112, 124), 100);
  EXPECT_EQ(inked(0, 0, 210, 15), 0);
  EXPECT_EQ(inked(0, 125, 210, 297), 0);
}

TEST_F(DraftToolTest, EachOptionShapesTheSheet) {
  struct Case {
    const char* select;
    const char* script;
    V images;  // boxes: left bottom width height
    V texts;
    double pageWidth = 210;
    int pixelsWide = 0;  // of every image, when given
  };
  const Case cases[] = {
      // Without standard scales the image fills its box's width exactly
      // (k = 0.4), and no scale is written.
      {"Panel", "set eBlSScale 0\nset ebl1w 120\n", {"20 40 120 60"}, {"300 mm", "150 mm"}},
      {"Panel", "set ebl1w 121\n", {"20.5 40 120 60"}, {"300 mm", "150 mm", "M1:2.5"}},  // 0.4033...: 1:2.5
      {"Panel", "set eBlOrient Landscape\n", {"20 32.5 150 75"}, {"300 mm", "150 mm", "M1:2"}, 297},
      // Two images, each in its box at its own scale; the second keeps the
      // first's resolution.
      {"Panel",
       "set eBlCount Two\nset ebl2x 30\nset ebl2y 170\nset ebl2w 60\n",
       {"20 32.5 150 75", "30 205 60 30"},
       {"300 mm", "150 mm", "M1:2", "300 mm", "150 mm", "M1:5"},
       210,
       2126},
      {"Panel", "set eBlRazm 0\n", {"20 32.5 150 75"}, {}},
      // Inches: 100 mm is 3.937 inches, written truncated.
      // k = 1.5: the scale 1:1, the plate at its own size.
      {"Plate", "set ecUnits inch\n", {"45 45 100 50"}, {"3.93 inch", "1.96 inch", "M1:1"}},
      {"Plate", "set ecUnits inch\nset eblDecimal 0\n", {"45 45 100 50"}, {"3 inch", "1 inch", "M1:1"}},
      {"Plate", "set ecUnits M\n", {"45 45 100 50"}, {"0.1 M", "0.05 M", "M1:1"}},
      // 150 mm of 214 m: k = 0.0007, below 1:1000, kept with "n/a"; one dot
      // per inch of the strip is the least resolution.
      {"Strip", "", {"20 70 150 0.007"}, {"214285.71 mm", "10 mm", "n/a"}, 210, 8436},
      // A line without height is fitted by its width.
      {"Line", "", {"20 70 150 0"}, {"300 mm", "0 mm", "M1:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::filesystem::remove_all(MapPath(FormSettingsFile("TDraft2014Fm")).parent_path());
    const std::string before = Svg();
    RunTool(c.select, std::string(c.script) + "click Button3\n");
    EXPECT_EQ(BoxTexts(), V{});
    EXPECT_EQ(ImageBoxes(), c.images);
    EXPECT_EQ(Texts(), c.texts);
    EXPECT_EQ(doc->ActivePage()->WidthMM, c.pageWidth);
    if (c.pixelsWide) {
      for (const auto& image : Of(HostShapeKind::Bitmap))
        EXPECT_EQ(test::EmbeddedPicture(image->State().Href).Width(), c.pixelsWide);
    }
    ASSERT_EQ(doc->UndoSteps(), 1);
    HostUndo(doc, 1);
    ASSERT_EQ(Svg(), before);
  }
}

TEST_F(DraftToolTest, TheSheetGoesAfterTheActivePageOnItsLayerZelk6) {
  // Two pages, the first active with a layer "Zelk 6" already: the new
  // page, between them, has the active page's layers and the sheet goes on
  // the one named so; none is made twice.
  Open(R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="200mm" height="100mm" viewBox="0 0 200 100">
  <g zelk:page="1" zelk:name="Page 1" zelk:width="200" zelk:height="100">
    <g zelk:layer="Zelk 6"/>
    <g zelk:layer="Layer 1" zelk:active="1"><rect id="Panel" x="0" y="0" width="300" height="150"/></g>
  </g>
  <g zelk:page="2" zelk:name="Page 2" zelk:width="100" zelk:height="50">
    <g zelk:layer="Layer 1"/>
  </g>
</svg>)");
  RunTool("Panel", "click Button3\n");
  ASSERT_EQ(PageCount(), 3u);
  const auto& sheet = *doc->Pages()[1];
  EXPECT_EQ(doc->ActivePage(), doc->Pages()[1]);
  EXPECT_EQ(doc->Pages()[2]->WidthMM, 100);
  V layers;
  for (const auto& l : sheet.Layers) layers.push_back(l->LayerName());
  EXPECT_EQ(layers, (V{"Zelk 6", "Layer 1"}));
  EXPECT_EQ(sheet.Layers[0]->Shapes().size(), 2u);
  EXPECT_EQ(ImageBoxes(), V{"20 32.5 150 75"});
}

TEST_F(DraftToolTest, ABlankIsImportedCentredUnderTheImagesAndAMissingOneLeftOut) {
  const std::filesystem::path blank = root.Path() / "blank.svg";
  std::ofstream(blank) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297">
    <rect id="frame" x="5" y="5" width="180" height="287" fill="none" stroke="#000"/>
  </svg>)";
  RunTool("Plate", "set eBlUseBlank 1\nset eBlFileName " + blank.string() + "\nclick Button3\n");
  EXPECT_TRUE(ui.Boxes.empty());
  const auto sheet = Sheet();
  ASSERT_FALSE(sheet.empty());
  EXPECT_EQ(sheet[0]->State().Name, "frame");  // first, so below the rest
  EXPECT_EQ(Box(sheet[0]), "15 5 180 287");     // centred on the page
  EXPECT_EQ(ImageBoxes(), V{"45 45 100 50"});
  HostUndo(doc, 1);

  // A blank that is not there is left out without a word.
  RunTool("Plate", "set eBlFileName " + (root.Path() / "none.svg").string() + "\nclick Button3\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Sheet().size(), 6u);  // image, two lines, three texts
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);

  // One that is no drawing stops the sheet, which is taken back.
  std::ofstream(root.Path() / "note.svg") << "a note";
  const std::string before = Svg();
  RunTool("Plate", "set eBlFileName " + (root.Path() / "note.svg").string() + "\nclick Button3\n");
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.\n", 0), 0u) << ui.Boxes[0].text;
  EXPECT_NE(ui.Boxes[0].text.find("no drawing"), std::string::npos);
  EXPECT_FALSE(TakeToolFailure().empty());
  ExpectNothingBuilt(before);
}

TEST_F(DraftToolTest, ASelectionOrABoxWithoutSizeBuildsNothing) {
  // A curve of one point: neither width nor height.
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostCurveRef dot = HostCreateCurve(app, doc);
  HostAppendLineSegment(HostCreateSubPath(dot, 40, 40), 40, 40);
  HostSetShapeName(HostCreateCurveShape(HostActiveLayer(app), dot), "Dot");
  HostSetDocumentUnit(doc, HostUnit::Inch);
  const int steps = doc->UndoSteps();
  struct Case {
    const char* select;
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"Dot", "", "The selection has neither width nor height."},
      {"Panel", "set ebl1h 0\n", "The box of the first image has no width or no height."},
      {"Panel", "set ebl1h 100\nset eBlCount Two\nset ebl2w 0.4\n", "The box of the second image has no width or no height."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    ui.Boxes.clear();
    const std::string before = Svg();
    RunTool(c.select, std::string(c.script) + "click Button3\n");
    EXPECT_EQ(BoxTexts(), V{std::string("Unable to proceed.\n") + c.reason});
    EXPECT_EQ(TakeToolFailure(), c.reason);
    EXPECT_TRUE(ui.OpenForms().empty());
    ExpectNothingBuilt(before, steps);
  }
}

TEST_F(DraftToolTest, TheDialogNeedsASelectionAndKeepsItsValuesHoweverItCloses) {
  HostClearSelection(doc);
  ui.LoadScript("");
  RunCreateDraft();
  EXPECT_EQ(BoxTexts(), V{"Select shapes."});
  EXPECT_TRUE(ui.OpenForms().empty());
  ui.Boxes.clear();
  // Close builds nothing and keeps the values; the box in inches is kept
  // in millimetres; Browse puts the chosen file into the field.
  RunTool("Panel", "set eBlDPI 600\nset ecUnits inch\nset ebl1w 5\nclick Button1\nfile /tmp/b.svg\nclick Button2\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(PageCount(), 1u);
  const std::string file = FormSettingsFile("TDraft2014Fm");
  EXPECT_EQ(IniReadInteger(file, "Form", "eBlDPI", 0), 600);
  EXPECT_DOUBLE_EQ(IniReadFloat(file, "Form", "ebl1w", 0), 127);
  EXPECT_EQ(IniReadString(file, "Form", "eBlFileName", ""), "/tmp/b.svg");
  EXPECT_EQ(IniReadInteger(file, "Form", "ecUnits", -1), 2);
  // Esc too.
  RunTool("Panel", "set eblDecimal 3\nkey eBlDPI Esc\n");
  EXPECT_EQ(IniReadInteger(file, "Form", "eblDecimal", 0), 3);
  EXPECT_EQ(PageCount(), 1u);
}

TEST_F(DraftToolTest, AHostFailureAtAnyStepIsToldAndLeavesNothingHalfDone) {
  const std::filesystem::path blank = root.Path() / "blank.svg";
  std::ofstream(blank) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="210mm" height="297mm" viewBox="0 0 210 297">
    <rect id="frame" x="5" y="5" width="200" height="287" fill="none" stroke="#000"/></svg>)";
  const std::string script =
      "set eBlCount Two\nset eBlUseBlank 1\nset eBlFileName " + blank.string() + "\nclick Button3\n";
  const std::string before = Svg();
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    RunTool("Plate", script);
    calls = count.Calls();
  }
  ASSERT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  ASSERT_EQ(Svg(), before);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    const int steps = doc->UndoSteps();
    {
      test::HostFailsAtCall fail(n);
      RunOrReport([&] { RunTool("Plate", script); });
      ASSERT_TRUE(fail.Failed());
    }
    EXPECT_TRUE(ui.OpenForms().empty());
    ASSERT_EQ(ui.Boxes.size(), 1u);
    EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos) << ui.Boxes[0].text;
    EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    ++told;
    if (HostGetDocumentUnit(doc) != HostUnit::Inch || HostGetReferencePoint(doc) != HostRefPoint::Center ||
        doc->CommandGroupDepth() != 0 || app->Optimization()) {
      // Only when putting it back was what failed (told above); as the user would:
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
      HostSetReferencePoint(doc, HostRefPoint::Center);
    }
    // Nothing half done: no step, or the whole sheet's one step when what
    // failed came after it (putting the unit back, the view's refresh).
    EXPECT_LE(doc->UndoSteps(), steps + 1);
    if (doc->UndoSteps() > steps) {
      EXPECT_EQ(PageCount(), 2u);
    }
    while (doc->UndoSteps() > steps) HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
  }
  EXPECT_GT(told, 40);
}

}  // namespace
}  // namespace zelk
