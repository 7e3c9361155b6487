#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/StartProgram.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostEffects.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostNode.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostSegment.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostSubPath.h"
#include "platform/host/HostText.h"
#include "platform/host/HostTextRange.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"
#include "platform/standin/StandinSvg.h"
#include "support/RsvgRender.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

// Resolves a file below the fixtures folder of ZELK_TEST_DATA, or of the current directory when
// that variable is not set.
std::string Fixture(const std::string& name) {
  const char* dir = std::getenv("ZELK_TEST_DATA");
  return (std::filesystem::path(dir ? dir : ".") / "fixtures" / name).string();
}

// The shape of the active document's page with that name, anywhere.
HostShapeRef Named(const HostDocumentRef& doc, const std::string& name) {
  // Requires exactly one match, so a missing or duplicated name throws and fails the test instead
  // of quietly checking the wrong shape. Range items count from 1, so item 1 is that single match.
  const HostShapeRangeRef found = HostShapesFindAll(HostDocumentShapes(doc), name);
  if (HostRangeCount(found) != 1) throw HostError("no single shape named " + name);
  return HostRangeItem(found, 1);
}

// Takes the edges as left, bottom, right, top, with bottom the smaller Y. Nothing is converted
// here: the numbers must be in the unit the host functions answer in, which is why the first test
// switches its document to millimetres before calling this.
void ExpectBox(const HostShapeRef& s, double l, double b, double r, double t, double tol = 1e-6) {
  EXPECT_NEAR(HostBoxLeft(s), l, tol);
  EXPECT_NEAR(HostBoxBottom(s), b, tol);
  EXPECT_NEAR(HostBoxRight(s), r, tol);
  EXPECT_NEAR(HostBoxTop(s), t, tol);
}

// The sub-path number counts from 1, as do the segments in the result.
HostSegmentsRef Segments(const HostShapeRef& s, int subPath = 1) {
  return HostSubPathSegments(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(s)), subPath));
}

// Opens a fixture that holds each kind of shape, checks what was read, adds shapes through the
// host and then saves twice. The checks on the first reading matter because comparing two saved
// files cannot show a property that was lost when the fixture was first read.
TEST(StandinSvg, EveryShapeKindSurvivesARoundTrip) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  HostApplicationRef host = app;
  auto doc = app->OpenDocument(Fixture("kinds.svg"));
  const HostDocumentRef d = doc;

  // Document state from the file.
  EXPECT_EQ(HostGetDocumentUnit(d), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(d), HostRefPoint::Center);
  EXPECT_EQ(HostDocumentScale(d), 2);
  // This has to be an assertion that stops the test, because the next line indexes the second
  // page.
  ASSERT_EQ(doc->Pages().size(), 2u);
  EXPECT_EQ(doc->Pages()[1]->HeightMM, 50);
  EXPECT_EQ(doc->ActiveStandinLayer()->Name(), "Print");
  EXPECT_FALSE(doc->Modified());

  // Geometry in millimetres, Y upwards from the page's bottom edge.
  HostSetDocumentUnit(d, HostUnit::Millimeter);
  ExpectBox(Named(d, "rect"), 10, 40, 40, 80);
  ExpectBox(Named(d, "turned"), 90, 10, 100, 30);
  ExpectBox(Named(d, "ellipse"), 50, 45, 70, 55);
  ExpectBox(Named(d, "bitmap"), 170, 10, 190, 30);
  ExpectBox(Named(d, "group"), 100, 85, 125, 95);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(Named(d, "group"))), 2);
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(Named(d, "group"))), 2);
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(Named(d, "ellipse"))), 1);
  EXPECT_EQ(HostEffectsCount(HostShapeObject78(Named(d, "rect"))), 0);

  const HostShapeRef curve = Named(d, "curve");
  EXPECT_EQ(HostShapeType(curve), HostShapeKind::Curve);
  ExpectBox(curve, 120, 10, 157.5, 40);
  // The curve has four segments, and only the second has type 1. Its start control point at (160,
  // 10) lies beyond the box's right edge of 157.5, because a Bézier curve is pulled towards its
  // control points without having to reach them.
  const HostSegmentsRef segs = Segments(curve);
  ASSERT_EQ(HostSegmentsCount(segs), 4);
  // Both arrays count from 0 while segments count from 1, hence the i - 1 below. Node types are
  // read from each segment's start node, so nodeTypes[1] belongs to the node where segment 2
  // begins.
  const int segTypes[] = {0, 1, 0, 0}, nodeTypes[] = {0, 1, 2, 0};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(HostSegmentType(HostSegmentsItem(segs, i)), segTypes[i - 1]) << i;
    EXPECT_EQ(HostNodeType(HostSegmentStartNode(HostSegmentsItem(segs, i))), nodeTypes[i - 1]) << i;
  }
  EXPECT_NEAR(HostSegmentStartControlX(HostSegmentsItem(segs, 2)), 160, 1e-9);
  EXPECT_NEAR(HostSegmentStartControlY(HostSegmentsItem(segs, 2)), 10, 1e-9);

  const HostShapeRef text = Named(d, "text");
  EXPECT_EQ(HostTextRangeText(HostTextStory(text)), "Zelk");
  // The text's box gets tolerances of 0.1 to 0.5 instead of the 1e-6 used for plain geometry.
  EXPECT_NEAR(HostBoxLeft(text), 20.5, 0.5);
  EXPECT_NEAR(HostBoxBottom(text), 5, 0.1);
  EXPECT_NEAR(HostBoxTop(text), 8.8, 0.3);

  const StandinShapeState& ellipse = StandinShapeOf(Named(d, "ellipse"))->State();
  EXPECT_EQ(ellipse.Fill.Color.Kind, StandinColorValue::Model::CMYK);
  EXPECT_EQ(ellipse.Fill.Color.C, 100);
  EXPECT_EQ(ellipse.Fill.Color.Name, "Green");
  EXPECT_FALSE(ellipse.Outline.Visible);
  // The same 10 percent is looked for in the saved file as opacity 1 - 10 / 100 = 0.9.
  EXPECT_EQ(ellipse.TransparencyPct, 10);

  // New shapes made through the host join the file's.
  const HostLayerRef layer = HostActiveLayer(host);
  // The corners are given as left, top, right, bottom, so this rectangle spans 1 to 3 across and 1
  // to 2 upwards.
  HostCreateRectangle(layer, 1, 2, 3, 1);
  HostCreateEllipse2(layer, 30, 30, 4, 2);
  const HostShapeRef line = HostCreateLineSegment(layer, 0, 0, 5, 5);
  // The quotes, spaces and angle brackets make this name impossible as an XML id and also force
  // escaping inside an attribute, so it tests both at once.
  HostSetShapeName(line, "a \"quoted\" <name>");
  HostSetUniformFill(HostShapeFill(line), HostCreateRGBColor(host, 1, 2, 3));
  // Leaves something selected at the time of saving, so that the empty selection after reopening
  // proves the selection is not stored.
  HostSelectShape(text);

  const std::string first = (root / "first.svg").string();
  const std::string second = (root / "second.svg").string();
  app->SaveDocument(doc, first);
  EXPECT_FALSE(doc->Modified());
  auto again = app->OpenDocument(first);
  EXPECT_EQ(HostShapesCount(HostShapeShapes(HostSelectionShape(host))), 0);  // not stored
  app->SaveDocument(again, second);
  // Equal bytes show that whatever the writer put into the first file was read back and written
  // the same way. Any property that is written but not read, or a number that changes on the way,
  // would make the files differ.
  const std::string a = test::TempRoot::ReadFile(first);
  EXPECT_EQ(a, test::TempRoot::ReadFile(second));

  // Other programs see the page the way the document does.
  EXPECT_NE(a.find("viewBox=\"0 0 200 100\""), std::string::npos);
  // The rectangle spans 40 to 80 upwards on a page 100 high, so its SVG y is 100 - 80 = 20 and its
  // height is 80 - 40 = 40.
  EXPECT_NE(a.find("<rect id=\"rect\" x=\"10\" y=\"20\" width=\"30\" height=\"40\""), std::string::npos);
  EXPECT_NE(a.find("opacity=\"0.9\""), std::string::npos);
  // Names are ids where XML takes them as such.
  EXPECT_NE(a.find("zelk:name=\"a &quot;quoted&quot; &lt;name>\""), std::string::npos);
  HostSetDocumentUnit(again, HostUnit::Millimeter);
  ExpectBox(Named(again, "turned"), 90, 10, 100, 30);
  EXPECT_EQ(HostGetShapeName(Named(again, "a \"quoted\" <name>")), "a \"quoted\" <name>");
}

// Other programs find the shapes' names as ids wherever XML allows one and
// the file uses it for nothing else; the rest keep theirs beside.
TEST(StandinSvg, NamesAreIdsWhereTheyCanBe) {
  // Each id tests one rule: "twice" appears two times, "2nd" starts with a digit, "two words" has
  // a space and "a:b" has a colon, while dots, hyphens, a leading underscore and UTF-8 letters are
  // allowed. The pattern's id is needed by the fill that refers to it, so no shape may take it.
  auto doc = ParseSvgDocument(
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
      "<pattern id='dots' width='4' height='4' patternUnits='userSpaceOnUse'><circle cx='2' cy='2' r='1'/></pattern>"
      "<rect id='logo' width='5' height='5'/><rect id='_x.2-b' x='5' width='5' height='5'/>"
      "<rect id='\xC3\xA9t\xC3\xA9' x='10' width='5' height='5'/><g id='g1'><rect id='twice' width='1' height='1'/>"
      "<rect id='twice' x='2' width='1' height='1'/></g><rect id='2nd' y='10' width='5' height='5'/>"
      "<rect id='two words' y='20' width='5' height='5'/><rect id='a:b' y='30' width='5' height='5' fill='url(#dots)'/>"
      "</svg>",
      "names.svg");
  {
    // A new shape named as the pattern's element is.
    StandinDocument::Edit edit(*doc);
    // The first top-level shape is the rectangle read as "logo", since the pattern and its circle
    // are not shapes of the page. The enclosing braces end the edit before the document is written
    // out.
    doc->TopLevelShapes().front()->Change().Name = "dots";
  }
  const std::string text = SvgDocumentText(*doc);
  // The space before id makes the search match a whole attribute name and not the tail of a longer
  // one.
  for (const char* id : {"_x.2-b", "\xC3\xA9t\xC3\xA9", "g1"})
    EXPECT_NE(text.find(std::string(" id=\"") + id + "\""), std::string::npos) << id;
  for (const char* kept : {"twice", "2nd", "two words", "a:b", "dots"})
    EXPECT_NE(text.find(std::string("zelk:name=\"") + kept + "\""), std::string::npos) << kept;
  // Neither of the two shapes gets the id, not even the first one.
  EXPECT_EQ(text.find(" id=\"twice\""), std::string::npos);
  // The first and last match fall on the same offset only if there is no second one, so the
  // renamed rectangle has not taken the id as well.
  EXPECT_EQ(text.find(" id=\"dots\""), text.rfind(" id=\"dots\""));  // the pattern's only
  // Read again, every shape has its name.
  auto again = ParseSvgDocument(text, "again.svg");
  // Collects top-level names in document order. The two shapes named "twice" are absent because
  // they are members of g1.
  std::vector<std::string> names;
  for (const StandinShapePtr& s : again->TopLevelShapes()) names.push_back(s->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"dots", "_x.2-b", "\xC3\xA9t\xC3\xA9", "g1", "2nd", "two words", "a:b"}));
  EXPECT_EQ(SvgDocumentText(*again), text);
}

// Reads a drawing that relies on general SVG features: inherited style, relative path commands,
// arcs and sizes in user units. Every expected length is a count of user units times px.
TEST(StandinSvg, DrawingsOfOtherProgramsAreRead) {
  auto app = StandinApplication::Create();
  auto doc = app->OpenDocument(Fixture("foreign.svg"));
  // SVG takes 96 user units to the inch, so one unit is about 0.2646 mm and the page of 100 by 50
  // units is about 26.46 by 13.23 mm.
  const double px = 25.4 / 96;  // millimetres per user unit
  ASSERT_EQ(doc->Pages().size(), 1u);
  EXPECT_NEAR(doc->Pages()[0]->WidthMM, 100 * px, 1e-9);
  const double h = 50 * px;

  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 3u);  // the group, the circle, the polygon
  const HostShapeRef group = shapes[0];
  const HostShapesRef members = HostShapeShapes(group);
  ASSERT_EQ(HostShapesCount(members), 2);
  const HostShapeRef rect = HostShapesItem(members, 1);
  EXPECT_EQ(HostShapeType(rect), HostShapeKind::Rectangle);
  // The rectangle covers SVG y from 10 to 20 on a canvas 50 units high, so on the page it runs
  // from 50 - 20 = 30 to 50 - 10 = 40 units above the bottom edge.
  ExpectBox(rect, 10 * px, h - 20 * px, 30 * px, h - 10 * px);
  const StandinShapeState& rs = StandinShapeOf(rect)->State();
  EXPECT_EQ(rs.Fill.Color.B, 255);  // from the group's style
  EXPECT_TRUE(rs.Outline.Visible);
  EXPECT_NEAR(rs.Outline.WidthMM, 2 * px, 1e-9);

  // Relative commands, a close, and an arc after the close that starts
  // again at the sub-path's start.
  const HostShapeRef path = HostShapesItem(members, 2);
  ASSERT_EQ(HostSubPathsCount(HostCurveSubPaths(HostShapeCurve(path))), 2);
  EXPECT_TRUE(HostSubPathClosed(HostSubPathsItem(HostCurveSubPaths(HostShapeCurve(path)), 1)));
  EXPECT_EQ(HostSegmentsCount(Segments(path, 1)), 3);
  const HostSegmentsRef arc = Segments(path, 2);
  // The half circle is held as two segments, so the end of the second one is where the whole arc
  // ends.
  ASSERT_EQ(HostSegmentsCount(arc), 2);
  EXPECT_NEAR(HostNodeX(HostSegmentEndNode(HostSegmentsItem(arc, 2))), 20 * px, 1e-9);
  // The half circle bulges 5 units up the SVG canvas, so up the page too.
  EXPECT_NEAR(HostBoxTop(path), h - 5 * px, 1e-6);
  EXPECT_NEAR(HostBoxBottom(path), h - 20 * px, 1e-6);

  const HostShapeRef circle = shapes[1];
  EXPECT_EQ(HostShapeType(circle), HostShapeKind::Ellipse);
  // The box is 20 units wide and high, which fits a circle of radius 10 about (50, 25) in the
  // SVG's own coordinates.
  ExpectBox(circle, 40 * px, h - 35 * px, 60 * px, h - 15 * px);
  EXPECT_FALSE(StandinShapeOf(circle)->State().Outline.Visible);
  const StandinShapeState& poly = StandinShapeOf(shapes[2])->State();
  EXPECT_FALSE(poly.Fill.Uniform);
  EXPECT_EQ(poly.Outline.Color.G, 0x22);
}

// Runs a table of bad files against an application that already has one open document. Each must
// raise a StandinFileError that names the path and the reason, and must leave the open document,
// the document list and the modified flag as they were.
TEST(StandinSvg, AnUnreadableFileGivesAClearErrorAndChangesNothing) {
  test::TempRoot root;
  struct Case {
    const char* name;
    std::string content;  // empty: no such file
    const char* reason;
  };
  // Nests 300 groups, which is well-formed XML but deeper than the reader accepts.
  std::string deep = "<svg xmlns='http://www.w3.org/2000/svg'>";
  for (int i = 0; i < 300; ++i) deep += "<g>";
  for (int i = 0; i < 300; ++i) deep += "</g>";
  deep += "</svg>";
  // Copies of copies: each level uses the one below ten times.
  std::string copies = "<svg xmlns='http://www.w3.org/2000/svg'><defs><rect id='l0' width='1' height='1'/>";
  // Each level multiplies the shapes by ten, so l1 stands for 10 rectangles and l7 for 10 to the
  // 7th, ten million, out of a file of a few kilobytes. The reader has to refuse by counting
  // copies, as the file's size gives no hint.
  for (int level = 1; level <= 7; ++level) {
    copies += "<g id='l" + std::to_string(level) + "'>";
    for (int k = 0; k < 10; ++k) copies += "<use href='#l" + std::to_string(level - 1) + "'/>";
    copies += "</g>";
  }
  copies += "</defs><use href='#l7'/></svg>";
  std::string entities = "<!DOCTYPE svg [<!ENTITY e0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'>";
  // The same growth by XML entities: e1 holds ten times e0, and e8 holds e0 a hundred million
  // times over.
  for (int level = 1; level <= 8; ++level) {
    entities += "<!ENTITY e" + std::to_string(level) + " '";
    for (int k = 0; k < 10; ++k) entities += "&e" + std::to_string(level - 1) + ";";
    entities += "'>";
  }
  entities += "]><svg xmlns='http://www.w3.org/2000/svg'><text>&e8;</text></svg>";
  // Contents with zero bytes are built with an explicit length, because a string made from a plain
  // literal ends at the first zero. The path case has three nodes but only two node type digits.
  // Unit 42 is within 0 to 1000 yet still unknown, while 1e300 fails the range itself. The empty
  // file holds white space, since an empty content here means that no file is written.
  const Case cases[] = {
      {"missing.svg", "", "the file does not exist"},
      {"broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'>\n<rect", "line 2"},
      {"html.svg", "<html/>", "not an SVG drawing"},
      {"nodes.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1'>"
       "<path d='M 0 0 L 1 1 L 2 0' z:nodes='01'/></svg>",
       "node types"},
      {"unit.svg", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1' z:unit='42'/>", "unit 42"},
      {"huge-unit.svg", "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1' z:unit='1e300'/>",
       "is not a whole number from 0 to 1000"},
      {"huge-cmyk.svg",
       "<svg xmlns='http://www.w3.org/2000/svg' xmlns:z='urn:zelk:standin:1'>"
       "<rect width='1' height='1' fill='#000000' z:fill-cmyk='0 0 0 1e10'/></svg>",
       "is not a whole number from 0 to 100"},
      {"deep.svg", deep, "nested too deeply"},
      {"copies.svg", copies, "copy too many shapes"},
      {"entities.svg", entities, "entities expand too far"},
      {"encoding.svg", "<?xml version='1.0' encoding='x-unheard-of'?><svg xmlns='http://www.w3.org/2000/svg'/>",
       "encoding \"x-unheard-of\" is unknown"},
      // Files that plainly are something else say what they are.
      {"empty.svg", " \n", "the file is empty"},
      {"packed.svg", std::string("\x1f\x8b\x08\0\0\0\0\0", 8), "compressed SVG files (.svgz) are not read"},
      {"picture.svg", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is a PNG picture, not an SVG drawing"},
      {"photo.svg", "\xff\xd8\xff\xe0", "it is a JPEG picture"},
      {"exchange.svg", std::string("RIFF\x10\0\0\0CMX1cont", 16), "it is a CMX file"},
      {"utf8.svg", "<svg xmlns='http://www.w3.org/2000/svg'><text>\xff\xfe</text></svg>", "UTF-8"},
  };
  auto app = StandinApplication::Create();
  auto doc = app->NewDocument();
  HostCreateRectangle(doc->ActiveLayer(), 0, 10, 10, 0);
  // Creating the rectangle is an edit, so the document is marked as saved to make a later modified
  // flag attributable to a failed opening.
  doc->MarkSaved();
  for (const Case& c : cases) {
    const std::string path = (root / c.name).string();
    if (!c.content.empty()) test::TempRoot::WriteFile(path, c.content);
    try {
      app->OpenDocument(path);
      // Records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << " was read";
    } catch (const StandinFileError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    // Checked after every case, not once at the end, so a failure names the file that disturbed
    // the open document.
    EXPECT_EQ(app->ActiveStandinDocument(), doc) << c.name;
    EXPECT_EQ(app->Documents().size(), 1u);
    EXPECT_EQ(doc->TopLevelShapes().size(), 1u);
    EXPECT_FALSE(doc->Modified());
  }
  // A file that cannot be written leaves nothing behind and says why.
  EXPECT_THROW(app->SaveDocument(doc, (root / "no/such/folder/x.svg").string()), StandinFileError);
}

// Builds shapes through the host on a page of 100 by 60 mm, compares their state after saving and
// reopening, and then checks the picture another renderer makes of the file. The positions chosen
// here are the ones sampled as pixels at the end, so moving a shape means changing those checks
// too.
TEST(StandinSvg, EveryNewPropertySurvivesARoundTripAndOtherProgramsShowIt) {
  test::TempRoot root;
  auto app = StandinApplication::Create();
  HostApplicationRef host = app;
  auto doc = app->NewDocument(100, 60);
  const HostDocumentRef d = doc;
  const HostLayerRef layer = doc->ActiveLayer();

  const HostShapeRef red = HostCreateRectangle(layer, 10, 30, 30, 10);
  HostSetShapeName(red, "cmyk");
  HostSetUniformFill(HostShapeFill(red), HostCreateCMYKColor(host, 0, 100, 100, 0));
  HostSetNoOutline(HostShapeOutline(red));

  // A square turned by 45 degrees into a diamond about its centre (70, 20).
  const HostShapeRef diamond = HostCreateRectangle(layer, 60, 30, 80, 10);
  HostSetShapeName(diamond, "diamond");
  HostSetUniformFill(HostShapeFill(diamond), HostCreateRGBColor(host, 0, 255, 0));
  HostSetNoOutline(HostShapeOutline(diamond));
  HostSetRotationAngle(diamond, 45);
  // Moved only after the turn, so the diamond still stands about (70, 20), as the pixel checks
  // below expect. It also gives the round trip a rotation centre to compare.
  HostSetRotationCenterX(diamond, 1.5);

  const HostShapeRef centred = HostCreateArtisticText(layer, 50, 50, "HHH", 0, -1, "DejaVu Sans", 20, 0, 0, 0,
                                                      HostTextAlign::Center);
  HostSetShapeName(centred, "centred");
  HostSetUniformFill(HostShapeFill(centred), HostCreateRGBColor(host, 0, 0, 255));
  const HostShapeRef para = HostCreateParagraphText(layer, 5, 58, 35, 40, "alpha beta gamma delta\nepsilon", 0, -1,
                                                    "", 10, -2, -2, 7, HostTextAlign::Right);
  HostSetShapeName(para, "para");
  const HostShapeRef turnedEllipse = HostCreateEllipse(layer, 80, 55, 95, 50);
  HostSetShapeName(turnedEllipse, "turned ellipse");
  // Stretching comes before turning because the two do not commute: a stretch along the page's
  // axes applied to a turned shape would also skew it.
  HostStretchShape(turnedEllipse, 1, 2);
  HostSetRotationAngle(turnedEllipse, 30);
  HostSetOutlineWidth(HostShapeOutline(turnedEllipse), 0.25);
  // The ampersand and angle brackets need escaping in XML and must come back as the same
  // characters.
  HostShapeObject108Text(HostShapeObject108(turnedEllipse), "https://example.com/?a=1&b=<2>");

  // A picture imported from a file: a magenta square of 4 x 4 pixels.
  Bitmap picture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, ColorFuchsia);
  const std::string bmp = (root / "picture.bmp").string();
  picture.SaveToFile(bmp);
  const HostImportOptionsRef options = HostImportOptions(host);
  HostImportOptionsSet22(options, 0);
  HostLayerImport(layer, bmp, 0, options);
  // The imported picture is picked up as the active shape.
  const HostShapeRef bitmap = HostActiveShape(host);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(HostShapeType(bitmap), HostShapeKind::Bitmap);
  HostSetShapeName(bitmap, "bitmap");
  // The reference point is set before size and position, so (40, 5) means the lower left corner
  // and the picture covers 40 to 50 by 5 to 15. The pixel check at (45, 10) is the middle of that
  // square.
  HostSetReferencePoint(d, HostRefPoint::BottomLeft);
  HostSetSize(bitmap, 10, 10);
  HostSetPosition(bitmap, 40, 5);
  const HostPageRef second = HostAppendPages(d, 2);
  // Of the two pages appended after page 1, the host returns the first, whose index is 2.
  EXPECT_EQ(HostPageIndex(second), 2);
  // Sets a text selection only so that its absence after reopening can be checked.
  doc->SetTextSelection(StandinShapeOf(centred), 0, 1);

  const std::string first = (root / "first.svg").string(), again = (root / "again.svg").string();
  app->SaveDocument(doc, first);
  auto back = app->OpenDocument(first);
  app->SaveDocument(back, again);
  EXPECT_EQ(test::TempRoot::ReadFile(first), test::TempRoot::ReadFile(again));

  ASSERT_EQ(back->Pages().size(), 3u);
  for (const char* name : {"cmyk", "diamond", "centred", "para", "turned ellipse", "bitmap"}) {
    SCOPED_TRACE(name);
    // Compares with exact equality, doubles included, so the file must hold numbers with enough
    // digits to give back the same value.
    const StandinShapeState& was = StandinShapeOf(Named(d, name))->State();
    const StandinShapeState& is = StandinShapeOf(Named(back, name))->State();
    EXPECT_EQ(is.Type, was.Type);
    EXPECT_EQ(is.Matrix, was.Matrix);
    EXPECT_EQ(is.Width, was.Width);
    EXPECT_EQ(is.Height, was.Height);
    EXPECT_EQ(is.Fill, was.Fill);
    EXPECT_EQ(is.Outline.Visible, was.Outline.Visible);
    // The details of an outline are compared only when it is visible; for a hidden one, being
    // hidden is all that has to survive.
    if (was.Outline.Visible) {
      EXPECT_EQ(is.Outline, was.Outline);
    }
    EXPECT_EQ(is.Text, was.Text);
    EXPECT_EQ(is.FontSizePt, was.FontSizePt);
    EXPECT_EQ(is.Alignment, was.Alignment);
    EXPECT_EQ(is.Paragraph, was.Paragraph);
    EXPECT_EQ(is.Href, was.Href);
    EXPECT_EQ(is.Link, was.Link);
    EXPECT_EQ(is.RotationDeg, was.RotationDeg);
    EXPECT_EQ(is.RotationCenter.has_value(), was.RotationCenter.has_value());
    // Both values are tested before use, because reading an empty optional is undefined and the
    // check above does not stop the test.
    if (is.RotationCenter && was.RotationCenter) {
      EXPECT_EQ(is.RotationCenter->X, was.RotationCenter->X);
      EXPECT_EQ(is.RotationCenter->Y, was.RotationCenter->Y);
    }
  }
  // The selection, the text selection and the active shape stay behind.
  EXPECT_FALSE(HostActiveShape(host));
  EXPECT_FALSE(HostTextValue41(HostShapeText(Named(back, "centred"))));

  // Another SVG program draws the first page as this host shows it.
  const std::string png = (root / "first.png").string();
  // The width of 1000 pixels for 100 mm gives 10 pixels per millimetre. A missing renderer skips
  // only what follows, as the round-trip checks have already run.
  if (!test::RenderWithRsvg(first, png, 1000)) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const Bitmap shown = DecodePng(test::TempRoot::ReadFile(png));
  ASSERT_EQ(shown.Width(), 1000);
  ASSERT_EQ(shown.Height(), 600);
  const auto at = [&](double xmm, double ymm) {  // a point of the page, Y upwards
    // Flips Y within the 60 mm page: the point (20, 20) becomes pixel (200, 400).
    return shown.Pixel(static_cast<int>(xmm * 10), static_cast<int>((60 - ymm) * 10));
  };
  EXPECT_EQ(at(20, 20), ColorRed);
  EXPECT_EQ(at(70, 20), ColorLime);
  // The diamond reaches half the square's diagonal, about 14.14 mm, from its centre. This point is
  // 12 mm to the right, inside the diamond but outside the unturned square, which ends at 80. The
  // next point is off by 8 + 8 = 16 mm along the two axes, outside the diamond but inside that
  // square.
  EXPECT_EQ(at(82, 20), ColorLime);    // a corner of the diamond ...
  EXPECT_EQ(at(78, 28), ColorWhite);   // ... and one of the square it was
  EXPECT_EQ(at(45, 10), ColorFuchsia);
  // The centred text's ink lies about its anchor (x = 50).
  int left = 1000, right = -1;
  // Rows 30 to 99 cover the page from 57 down to 50 mm, the band just above the text's anchor
  // height. Only this text is blue, so the black paragraph beside it does not count.
  for (int y = 30; y < 100; ++y)
    for (int x = 0; x < 1000; ++x)
      if (shown.Pixel(x, y) == ColorBlue) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  // With no blue pixel found, left and right would keep their starting values and their mean would
  // mean nothing.
  ASSERT_GE(right, 0);
  EXPECT_NEAR((left + right) / 2.0, 500, 10);
  // The paragraph's lines end at the frame's right edge (x = 35).
  int paraRight = -1;
  // Rows 20 to 199 match the frame's height from 58 down to 40 mm. Stopping at column 450 keeps
  // out the ellipse further right. If no black pixel is found, paraRight stays -1 and the check
  // below fails by itself.
  for (int y = 20; y < 200; ++y)
    for (int x = 0; x < 450; ++x)
      if (shown.Pixel(x, y) == ColorBlack) paraRight = std::max(paraRight, x);
  EXPECT_NEAR(paraRight, 350, 10);
}
}  // namespace
}  // namespace zelk
