// Filling copies of a template from the table and laying them out on
// pages: the copy order, the fill rules (a text range, texts replacing
// shapes, images, codes, links, inactive columns), the page grid with its
// origins, directions and mirror margins, pages used and appended, crop
// marks, and a run that fails half way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostText.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/nesting/CodeReader.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/VariableApply.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::ReadCode;
using test::ReadCodes;

// A document of `pages` pages of w x h mm (unit inches, reference point
// top right, so that tests see both restored) with the elements on page 1.
std::string Pages(double w, double h, int pages, const std::string& elements) {
  const auto Num = [](double v) { return FloatToStrG15(v); };
  std::string svg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:zelk="urn:zelk:standin:1" width=")" +
                    Num(w) + "mm\" height=\"" + Num(h) + "mm\" viewBox=\"0 0 " + Num(w) + " " + Num(h) +
                    R"(" zelk:unit="1" zelk:referencePoint="1">)";
  for (int p = 1; p <= pages; ++p) {
    svg += "<g zelk:page=\"" + std::to_string(p) + "\" zelk:width=\"" + Num(w) + "\" zelk:height=\"" + Num(h) +
           "\"><g zelk:layer=\"Layer 1\"" + (p == 1 ? " zelk:active=\"1\">" + elements : std::string(">")) + "</g></g>";
  }
  return svg + "</svg>";
}

// The table: a header and rows of cells.
TVariableState Table(const std::vector<std::string>& header, const std::vector<std::vector<std::string>>& rows) {
  TVariableState s;
  for (const std::string& h : header) s.CurrentVariableBase.AddCol(h);
  for (size_t r = 0; r < rows.size(); ++r) {
    s.CurrentVariableBase.AddRow(IntToStr(static_cast<int64_t>(r) + 1));
    for (size_t c = 0; c < rows[r].size(); ++c)
      s.CurrentVariableBase.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
  }
  s.AssignedShapes.assign(header.size(), nullptr);
  s.AssignedTextRanges.assign(header.size(), {-1, -1});
  return s;
}

struct Box {
  double Left, Bottom, Width, Height;
};

class VariableApplyTest : public test::StandinHostFixture {
 protected:
  ~VariableApplyTest() override { FinalizeMainForm(); }

  VariableApplyTest() { std::filesystem::create_directories(root / "temp"); }  // as the plug-in's entry makes it

  void Apply(const TVariableState& state) {
    templ = OnPage(1);
    ApplyVariableData(state, barcode, progress);
  }

  // The top-level shapes of a page, bottom first.
  std::vector<HostShapeRef> OnPage(int page) const {
    const HostShapesRef shapes = HostLayerShapes64(HostPageActiveLayer(HostPagesItem(HostDocumentPages(doc), page)));
    std::vector<HostShapeRef> out;
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostShapesItem(shapes, i));
    return out;
  }
  // The copies (groups) of a page in the order they were placed.
  std::vector<HostShapeRef> Copies(int page) const {
    std::vector<HostShapeRef> out;
    for (const HostShapeRef& s : OnPage(page))
      if (HostShapeType(s) == HostShapeKind::Group && std::find(templ.begin(), templ.end(), s) == templ.end())
        out.push_back(s);
    return out;
  }
  static std::vector<HostShapeRef> Leaves(const HostShapeRef& shape) {
    const HostShapeRangeRef all = HostShapeAllShapes(shape);
    std::vector<HostShapeRef> out;
    for (int i = 1; i <= HostRangeCount(all); ++i) out.push_back(HostRangeItem(all, i));
    return out;
  }
  static std::string TextOf(const HostShapeRef& shape) {
    for (const HostShapeRef& s : Leaves(shape))
      if (HostShapeType(s) == HostShapeKind::Text) return HostTextRangeText(HostTextStory(s));
    return "";
  }
  static HostShapeRef LeafOfType(const HostShapeRef& shape, int type) {
    for (const HostShapeRef& s : Leaves(shape))
      if (HostShapeType(s) == type) return s;
    return nullptr;
  }
  // A shape's box in millimetres.
  Box BoxOf(const HostShapeRef& s) const {
    DocumentUnitScope mm(doc);
    return {HostBoxLeft(s), HostBoxBottom(s), HostGetSizeWidth(s), HostGetSizeHeight(s)};
  }

  TBarcode barcode;
  TVariableProgress progress = [](int64_t, int64_t) { return true; };
  std::vector<HostShapeRef> templ;  // the shapes of page 1 before the run
};

// A 60 x 40 card with a greeting whose word NAME the table fills.
constexpr const char* kCard = R"(
  <rect x="20" y="20" width="60" height="40" fill="#ffffff" stroke="#000000" zelk:name="Card"/>
  <text x="25" y="40" font-size="4" zelk:name="Greeting">Dear NAME, welcome</text>)";

TEST_F(VariableApplyTest, CopiesFollowTheRowsAndFillTheSelectedPartOfTheText) {
  Open(Pages(210, 297, 1, kCard));
  const HostShapeRef card = Named("Card"), greeting = Named("Greeting");
  TVariableState s = Table({"Name"}, {{"Ann"}, {"Bob"}, {"Cy"}});
  s.AssignedShapes[0] = greeting;
  s.AssignedTextRanges[0] = {5, 9};
  s.VariableParams.CopyCount = 2;
  s.VariableParams.Origin = 3;  // Center
  Select({"Card", "Greeting"});
  Apply(s);

  // Row 0 twice, row 1 twice, row 2 twice, from the top left. 60 x 40 on
  // A4 with margins 10 and gaps 5 fits 3 x 6 (Trunc(195 / 65), Trunc(282 /
  // 45)); "Center" moves the block down by half of 277 - 265 = 12.
  const std::vector<HostShapeRef> copies = Copies(1);
  ASSERT_EQ(copies.size(), 6u);
  const char* names[] = {"Ann", "Ann", "Bob", "Bob", "Cy", "Cy"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(TextOf(copies[i]), std::string("Dear ") + names[i] + ", welcome");
    const Box b = BoxOf(copies[i]);
    EXPECT_NEAR(b.Left, 10 + static_cast<double>(i % 3) * 65, 1e-9) << i;
    EXPECT_NEAR(b.Bottom, 16 + (5 - static_cast<double>(i / 3)) * 45, 1e-9) << i;
    EXPECT_NEAR(b.Width, 60, 1e-9);
  }
  // The template stays, unit and reference point come back, one undo step.
  EXPECT_EQ(HostTextRangeText(HostTextStory(greeting)), "Dear NAME, welcome");
  EXPECT_NEAR(BoxOf(card).Left, 20, 1e-9);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopRight);
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Variable");
  HostUndo(doc, 1);
  EXPECT_TRUE(Copies(1).empty());
}

TEST_F(VariableApplyTest, ThePageGridFollowsMarginsGapsAndOrigin) {
  TVariableParams p;
  p.Origin = 3;
  const TVariablePageGrid a4 = VariablePageGrid(p, 0, 210, 0, 297, 1, 60, 40);
  EXPECT_EQ(a4.Columns, 3);
  EXPECT_EQ(a4.Rows, 6);
  EXPECT_NEAR(a4.Fx, 0, 1e-9);
  EXPECT_NEAR(a4.Fy, 6, 1e-9);
  EXPECT_NEAR(a4.Left, 10, 1e-9);
  EXPECT_NEAR(a4.Bottom, 16, 1e-9);
  // The seven origins on a page with room left both ways (140 x 100,
  // margins 10, gaps 5, 40 x 20 cells: 2 x 3 with 35 and 10 to spare).
  struct Case {
    int origin;
    double left, bottom;
  };
  const Case origins[] = {{0, 10, 20}, {1, 27.5, 20}, {2, 45, 20}, {3, 27.5, 15},
                          {4, 10, 10}, {5, 27.5, 10}, {6, 45, 10}};
  for (const Case& c : origins) {
    p.Origin = c.origin;
    const TVariablePageGrid g = VariablePageGrid(p, 0, 140, 0, 100, 1, 40, 20);
    EXPECT_EQ(g.Columns, 2);
    EXPECT_EQ(g.Rows, 3);
    EXPECT_NEAR(g.Left, c.left, 1e-9) << c.origin;
    EXPECT_NEAR(g.Bottom, c.bottom, 1e-9) << c.origin;
  }
  // Mirror margins: an odd page takes the right margin on its left side.
  p.Origin = 0;
  p.MarginLeft = 20;
  p.MarginRight = 10;
  EXPECT_NEAR(VariablePageGrid(p, 0, 210, 0, 297, 1, 60, 40).Left, 10, 1e-9);
  EXPECT_NEAR(VariablePageGrid(p, 0, 210, 0, 297, 2, 60, 40).Left, 20, 1e-9);
  p.MirrorMargins = false;
  EXPECT_NEAR(VariablePageGrid(p, 0, 210, 0, 297, 1, 60, 40).Left, 20, 1e-9);
  // A copy larger than the printable area: one per page, over the margins.
  const TVariablePageGrid big = VariablePageGrid(p, 0, 210, 0, 297, 1, 300, 400);
  EXPECT_EQ(big.Columns * big.Rows, 1);
  EXPECT_NEAR(big.Bottom, 287 - 400, 1e-9);
}

TEST_F(VariableApplyTest, TheFourDirectionsFillTheCellsInTheirOrder) {
  // 2 columns, 3 rows; (column, row) with row 0 at the bottom.
  using Cells = std::vector<std::pair<int64_t, int64_t>>;
  const Cells expected[] = {
      {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 0}, {1, 0}},  // Left -> Right
      {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}, {0, 0}},  // Right -> Left
      {{0, 2}, {0, 1}, {0, 0}, {1, 2}, {1, 1}, {1, 0}},  // Top -> Bottom
      {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}},  // Bottom -> Top
  };
  for (int d = 0; d < 4; ++d) {
    Cells cells;
    for (int64_t k = 0; k < 6; ++k) cells.push_back(VariableFillCell(d, 2, 3, k));
    EXPECT_EQ(cells, expected[d]) << d;
  }
}

TEST_F(VariableApplyTest, MoreCopiesThanCellsGoOnTheNextPagesAndOnAnAppendedOne) {
  // 40 x 40 copies on 100 x 100 pages, margins 8 and 2 mirrored, no gaps:
  // 2 x 2 a page; 9 copies fill pages 1 and 2 and one more on a new page 3.
  Open(Pages(100, 100, 2, R"(<rect x="0" y="0" width="40" height="40" zelk:name="Tile"/>)"));
  TVariableState s = Table({"No"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}});
  TVariableParams& p = s.VariableParams;
  p.MarginLeft = 8;
  p.MarginRight = 2;
  p.MarginTop = p.MarginBottom = 2;
  p.GapHorizontal = p.GapVertical = 0;
  p.Direction = 3;  // Bottom -> Top
  Select({"Tile"});
  Apply(s);
  ASSERT_EQ(HostPagesCount(HostDocumentPages(doc)), 3);
  ASSERT_EQ(Copies(1).size(), 4u);
  ASSERT_EQ(Copies(2).size(), 4u);
  ASSERT_EQ(Copies(3).size(), 1u);
  // Page 1 (odd) has the 2 mm margin on its left, page 2 the 8 mm one;
  // the leftmost column fills from the bottom up, then the next.
  const auto at = [&](int page, size_t i) {
    const Box b = BoxOf(Copies(page)[i]);
    return std::pair{b.Left, b.Bottom};
  };
  EXPECT_EQ(at(1, 0), (std::pair{2.0, 18.0}));
  EXPECT_EQ(at(1, 1), (std::pair{2.0, 58.0}));
  EXPECT_EQ(at(1, 2), (std::pair{42.0, 18.0}));
  EXPECT_EQ(at(2, 0), (std::pair{8.0, 18.0}));
  EXPECT_EQ(at(3, 0), (std::pair{2.0, 18.0}));
  // The last page stays active.
  EXPECT_EQ(HostPageIndex(HostActivePage(doc)), 3);
}

TEST_F(VariableApplyTest, ATemplateAllButWithoutSizeStaysOnTheFirstPage) {
  // Without gaps, a template a five-billionth of a millimetre wide fits more
  // cells on a page than can be counted: the copies go onto the first
  // page, and no page is appended.
  Open(Pages(210, 297, 1, R"(<rect x="5" y="5" width="2e-10" height="2e-10" zelk:name="Dot"/>)"));
  TVariableState s = Table({"No"}, {{"1"}, {"2"}});
  s.VariableParams.GapHorizontal = s.VariableParams.GapVertical = 0;
  Select({"Dot"});
  Apply(s);
  EXPECT_EQ(HostPagesCount(HostDocumentPages(doc)), 1);
  EXPECT_EQ(Copies(1).size(), 2u);
}

TEST_F(VariableApplyTest, CropMarksOfBothTypesGoAroundTheUsedCells) {
  // 6 copies of 40 x 40 on 100 x 150, margins 5, gaps 10: a 2 x 3 block.
  // Type #1: two ticks above and two below each column, two left and two
  // right of each row; type #2: a cross (two lines) at every corner of the
  // cells, 3 x 4 of them.
  for (const auto& [type, lines] : {std::pair{0, 2 * 4 + 3 * 4}, std::pair{1, 12 * 2}}) {
    Open(Pages(100, 150, 1, R"(<rect x="0" y="0" width="40" height="40" zelk:name="Tile"/>)"));
    TVariableState s = Table({"No"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}});
    TVariableParams& p = s.VariableParams;
    p.MarginLeft = p.MarginRight = p.MarginTop = p.MarginBottom = 5;
    p.GapHorizontal = p.GapVertical = 10;
    p.CropMarks = true;
    p.CropMarkType = type;
    p.CropMarkLength = 3;
    p.CropMarkOutlineWidth = 0.25;
    Select({"Tile"});
    Apply(s);
    std::vector<HostShapeRef> curves;
    for (const HostShapeRef& shape : OnPage(1))
      if (HostShapeType(shape) == HostShapeKind::Curve) curves.push_back(shape);
    ASSERT_EQ(curves.size(), 1u) << type;  // one curve for the page
    const HostCurveRef curve = HostShapeCurve(curves[0]);
    EXPECT_EQ(HostSubPathsCount(HostCurveSubPaths(curve)), lines) << type;
    {
      DocumentUnitScope mm(doc);
      EXPECT_NEAR(HostGetOutlineWidth(HostShapeOutline(curves[0])), 0.25, 1e-9);
    }
    // The block spans x 5..95 and y 5..145; the marks lie in the middle of
    // the gaps around it, the crosses' arms and the ticks 3 long.
    const Box b = BoxOf(curves[0]);
    if (type == 1) {
      EXPECT_NEAR(b.Left, 5 - 5 - 3, 1e-9);
      EXPECT_NEAR(b.Bottom, 5 - 5 - 3, 1e-9);
      EXPECT_NEAR(b.Width, 100 + 6, 1e-9);
      EXPECT_NEAR(b.Height, 150 + 6, 1e-9);
    } else {
      EXPECT_NEAR(b.Left, 5 - 5 - 3, 1e-9);
      EXPECT_NEAR(b.Width, 90 + 2 * 8, 1e-9);
      EXPECT_NEAR(b.Height, 140 + 2 * 8, 1e-9);
    }
  }
}

TEST_F(VariableApplyTest, TextsReplaceShapesOnlyWhenAskedAndWithAValue) {
  constexpr const char* kLabel = R"(
    <rect x="10" y="10" width="80" height="20" fill="#cccccc" zelk:name="Slot"/>
    <rect x="0" y="0" width="100" height="40" fill="none" stroke="#000000" zelk:name="Frame"/>)";
  struct Case {
    bool replace;
    int textType, fit;
    std::string value;
    int expectType;
  };
  const Case cases[] = {
      {false, 0, 0, "Ann", HostShapeKind::Rectangle},  // not asked: the slot stays
      {true, 0, 0, "", HostShapeKind::Rectangle},      // an empty cell: the slot stays
      {true, 0, 7, "Ann", HostShapeKind::Text},        // artistic, fit only if bigger
      {true, 0, 4, "Ann", HostShapeKind::Text},        // artistic, fit width and height
      {true, 2, 0, "A long line that needs more than one line in the frame", HostShapeKind::Text},
  };
  for (const Case& c : cases) {
    Open(Pages(200, 100, 1, kLabel));
    TVariableState s = Table({"Name"}, {{c.value}});
    s.AssignedShapes[0] = Named("Slot");
    s.VariableParams.ReplaceWithText = c.replace;
    s.VariableParams.TextType = c.textType;
    s.VariableParams.ArtisticFit = c.fit;
    Select({"Slot", "Frame"});
    Apply(s);
    const std::vector<HostShapeRef> copies = Copies(1);
    ASSERT_EQ(copies.size(), 1u);
    const HostShapeRef filled = HostShapesItem(HostShapeShapes(copies[0]), 1);
    ASSERT_EQ(HostShapeType(filled), c.expectType) << c.value << " " << c.fit;
    if (c.expectType != HostShapeKind::Text) continue;
    EXPECT_EQ(HostTextRangeText(HostTextStory(filled)), c.value);
    // The text stands centred where the slot was, 10 mm in from the copy.
    const Box copy = BoxOf(copies[0]), text = BoxOf(filled);
    EXPECT_NEAR(text.Left + text.Width / 2 - copy.Left, 50, 1e-6);
    EXPECT_NEAR(text.Bottom + text.Height / 2 - copy.Bottom, 20, 1e-6);
    if (c.fit == 7) {
      EXPECT_LT(text.Width, 80);  // smaller than the slot: its own size
      EXPECT_LT(text.Height, 20);
    } else if (c.fit == 4) {
      EXPECT_NEAR(text.Width, 80, 1e-6);
      EXPECT_NEAR(text.Height, 20, 1e-6);
    } else {
      // Paragraph text: the frame grew until the text fits.
      EXPECT_FALSE(HostTextOverflow(HostShapeText(filled)));
      EXPECT_GT(text.Height, 20);
      EXPECT_NEAR(text.Width, 80, 1e-6);
    }
  }
}

TEST_F(VariableApplyTest, TheEightArtisticFitsSizeTheTextAgainstItsSlot) {
  // A text wider than its 80 x 20 slot and lower than it; fit 0 shows its
  // own size (w x h), from which the others follow.
  const std::string text = "A long name for a rather small slot";
  const auto fitted = [&](int fit) {
    Open(Pages(300, 100, 1, R"(<rect x="60" y="10" width="80" height="20" zelk:name="Slot"/>
                                <rect x="0" y="0" width="200" height="40" fill="none" zelk:name="Card"/>)"));
    TVariableState s = Table({"Name"}, {{text}});
    s.AssignedShapes[0] = Named("Slot");
    s.VariableParams.ReplaceWithText = true;
    s.VariableParams.TextType = 0;
    s.VariableParams.ArtisticFit = fit;
    Select({"Slot", "Card"});
    Apply(s);
    const HostShapeRef n = HostShapesItem(HostShapeShapes(Copies(1).at(0)), 1);
    EXPECT_EQ(HostTextRangeText(HostTextStory(n)), text);
    // Where it stands in its card.
    const Box card = BoxOf(Copies(1).at(0)), b = BoxOf(n);
    return Box{b.Left - card.Left, b.Bottom - card.Bottom, b.Width, b.Height};
  };
  const Box own = fitted(0);
  const double w = own.Width, h = own.Height, r = h / w;
  ASSERT_GT(w, 80);
  ASSERT_LT(w, 200);
  ASSERT_LT(h, 20);
  EXPECT_NEAR(own.Left + w / 2, 100, 1e-6);
  EXPECT_NEAR(own.Bottom + h / 2, 20, 1e-6);
  const std::pair<double, double> expected[] = {
      {w, h},                                                  // do not fit
      {80 * r > 20 ? 20 / r : 80, 80 * r > 20 ? 20 : 80 * r},  // longest edge
      {80, 80 * r},                                            // width
      {20 / r, 20},                                            // height
      {80, 20},                                                // width and height
      {80, h},                                                 // width if wider
      {w, h},                                                  // height if higher: it is not
      {80, h},                                                 // both if bigger
  };
  for (int fit = 1; fit < 8; ++fit) {
    const Box b = fitted(fit);
    EXPECT_NEAR(b.Width, expected[fit].first, 1e-6) << fit;
    EXPECT_NEAR(b.Height, expected[fit].second, 1e-6) << fit;
    // Centred on the slot whatever its size (at full height the text is
    // wider than the card: then it is the copy's box).
    if (fit == 3) continue;
    EXPECT_NEAR(b.Left + b.Width / 2, 100, 1e-6) << fit;
    EXPECT_NEAR(b.Bottom + b.Height / 2, 20, 1e-6) << fit;
  }
}

TEST_F(VariableApplyTest, ImagesCodesAndLinksTakeTheirPlaceholdersPlace) {
  // A 40 x 20 picture, a QR code, a barcode and a link.
  const std::string photo = (root / "photo.png").string();
  Bitmap picture(40, 20);
  picture.SavePng(photo);
  Open(Pages(200, 200, 1, R"(
    <rect x="0" y="0" width="30" height="40" zelk:name="Photo"/>
    <rect x="40" y="0" width="20" height="20" zelk:name="QR"/>
    <rect x="70" y="0" width="40" height="20" zelk:name="Bar"/>
    <text x="0" y="50" font-size="4" zelk:name="Name">NAME</text>)"));
  TVariableState s = Table({"[1]Photo", "[16]QR", "[256]Bar", "[65536]Name", "[4096]Web"},
                           {{photo, "https://example.com/ann", "4006381333931", "Ann", "https://example.com/ann"},
                            {(root / "missing.png").string(), "", "not a number", "Bob", ""}});
  const HostShapeRef slots[] = {Named("Photo"), Named("QR"), Named("Bar"), Named("Name")};
  for (size_t k = 0; k < 4; ++k) s.AssignedShapes[k] = slots[k];
  s.VariableParams.BarVector = true;
  Select({"Photo", "QR", "Bar", "Name"});
  Apply(s);
  const std::vector<HostShapeRef> copies = Copies(1);
  ASSERT_EQ(copies.size(), 2u);
  const auto members = [](const HostShapeRef& copy) {
    std::vector<HostShapeRef> m;
    for (int i = 1; i <= HostShapesCount(HostShapeShapes(copy)); ++i)
      m.push_back(HostShapesItem(HostShapeShapes(copy), i));
    return m;
  };
  // Row 0: the picture fitted by its longest edge (30 x 15) in the middle
  // of the 30 x 40 frame; the QR code 20 x 20; the barcode fitted into
  // 40 x 20 by its longest edge; the name with the row's link.
  const std::vector<HostShapeRef> ann = members(copies[0]);
  ASSERT_EQ(ann.size(), 4u);
  const Box copy = BoxOf(copies[0]);
  EXPECT_EQ(HostShapeType(ann[0]), HostShapeKind::Bitmap);
  const Box pic = BoxOf(ann[0]);
  EXPECT_NEAR(pic.Width, 30, 1e-6);
  EXPECT_NEAR(pic.Height, 15, 1e-6);
  EXPECT_NEAR(pic.Bottom + 7.5, copy.Bottom + copy.Height - 20, 1e-6);  // the frame's centre
  EXPECT_EQ(HostShapeType(ann[1]), HostShapeKind::Group);
  EXPECT_NEAR(BoxOf(ann[1]).Width, 20, 1e-6);
  EXPECT_NEAR(BoxOf(ann[1]).Height, 20, 1e-6);
  EXPECT_EQ(HostShapeType(ann[2]), HostShapeKind::Group);
  EXPECT_NEAR(BoxOf(ann[2]).Width, 40, 1e-6);
  EXPECT_LE(BoxOf(ann[2]).Height, 20 + 1e-6);
  EXPECT_EQ(HostShapeType(ann[3]), HostShapeKind::Text);
  EXPECT_EQ(HostTextRangeText(HostTextStory(ann[3])), "Ann");
  EXPECT_EQ(HostShapeObject108(ann[3])->Address(), "https://example.com/ann");
  // Row 1: a missing picture, an empty QR cell and a text the barcode
  // cannot hold leave their placeholders; an empty URL gives no link.
  const std::vector<HostShapeRef> bob = members(copies[1]);
  ASSERT_EQ(bob.size(), 4u);
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(HostShapeType(bob[k]), HostShapeKind::Rectangle) << k;
  EXPECT_EQ(HostShapeObject108(bob[3])->Address(), "");
}

// The picture a bitmap shape embeds (a data: URI of a PNG).
Bitmap Embedded(const HostShapeRef& shape) {
  const std::string& href = std::dynamic_pointer_cast<StandinShape>(shape)->State().Href;
  const std::string prefix = "data:image/png;base64,";
  EXPECT_EQ(href.rfind(prefix, 0), 0u);
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : href.substr(prefix.size())) {
    const size_t v = std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/").find(ch);
    if (v == std::string_view::npos) break;  // the padding
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  return DecodePng(bytes);
}

TEST_F(VariableApplyTest, BitmapCodesAreImportedOnePerCell) {
  Open(Pages(200, 100, 1, R"(<rect x="0" y="0" width="20" height="20" zelk:name="QR"/>)"));
  TVariableState s = Table({"[16]QR"}, {{"first"}, {"second"}});
  s.AssignedShapes[0] = Named("QR");
  s.VariableParams.QRVector = false;
  s.VariableParams.QRQuietZone = 2;
  Select({"QR"});
  Apply(s);
  const std::vector<HostShapeRef> copies = Copies(1);
  ASSERT_EQ(copies.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const HostShapeRef code = HostShapesItem(HostShapeShapes(copies[i]), 1);
    ASSERT_EQ(HostShapeType(code), HostShapeKind::Bitmap);
    EXPECT_NEAR(BoxOf(code).Width, 20, 1e-6);
    // One pixel per module, the exchange file written afresh for each.
    const Bitmap picture = Embedded(code);
    EXPECT_EQ(picture.Width(), 21 + 4);
    EXPECT_EQ(ReadCodes(picture, 4), (std::vector<ReadCode>{{"QR-Code", i == 0 ? "first" : "second"}}));
  }
}

TEST_F(VariableApplyTest, ALinkNeedsAURLColumnAndOnlyActiveColumnsAreFilled) {
  Open(Pages(200, 100, 1, R"(
    <text x="0" y="10" font-size="4" zelk:name="A">AAA</text>
    <text x="0" y="20" font-size="4" zelk:name="B">BBB</text>
    <g zelk:name="G"><text x="0" y="30" font-size="4" zelk:name="C">CCC</text></g>
    <text x="0" y="40" font-size="4" zelk:name="D">DDD</text>)"));
  TVariableState s = Table({"[65536]A", "B", "C", "D"}, {{"a", "b", "c", "d"}});
  s.AssignedShapes = {Named("A"), Named("B"), Named("C"), Named("D")};
  // D is not selected, C lies inside a selected group, B is deleted.
  HostDeleteShape(Named("B"));
  Select({"A", "G"});
  Apply(s);
  const std::vector<HostShapeRef> copies = Copies(1);
  ASSERT_EQ(copies.size(), 1u);
  std::vector<std::string> texts;
  for (const HostShapeRef& leaf : Leaves(copies[0]))
    if (HostShapeType(leaf) == HostShapeKind::Text) texts.push_back(HostTextRangeText(HostTextStory(leaf)));
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "CCC"}));
  // No URL column: no link.
  EXPECT_EQ(HostShapeObject108(HostShapesItem(HostShapeShapes(copies[0]), 1))->Address(), "");
}

// A document that cannot add pages.
class NoNewPages : public test::ForwardingDocument {
 public:
  using ForwardingDocument::ForwardingDocument;
  HostShapeRef SelectionShape() override { return inner_->SelectionShape(); }
  HostShapeRangeRef SelectionRange() override { return inner_->SelectionRange(); }
  HostPageRef ActivePageObject() override { return inner_->ActivePageObject(); }
  HostPageRef AppendPages(int) override { throw HostError("The document is full."); }
};
class HostOfFullDocument : public test::ForwardingHost {
 public:
  HostOfFullDocument(HostApplicationRef inner, HostDocumentRef doc)
      : ForwardingHost(std::move(inner)), doc_(std::make_shared<NoNewPages>(std::move(doc))) {}
  HostDocumentRef ActiveDocument() override { return doc_; }
  HostShapeRef ActiveShape() override { return inner_->ActiveShape(); }
  HostImportOptionsRef CreateImportOptions() override { return inner_->CreateImportOptions(); }

 private:
  HostDocumentRef doc_;
};

TEST_F(VariableApplyTest, AFailedLayoutSaysWhyAndKeepsWhatItMadeInOneUndoStep) {
  Open(Pages(100, 100, 1, R"(<rect x="0" y="0" width="60" height="60" zelk:name="Tile"/>)"));
  Select({"Tile"});
  const std::shared_ptr<StandinApplication> standin = app;
  const HostDocumentRef d = doc;
  FinalizeHostConnection();
  RegisterHostApplicationFactory([standin, d] { return std::make_shared<HostOfFullDocument>(standin, d); });
  Connect();
  // The window runs it: Apply with three rows, one copy a page.
  RunVariables();
  TVariable2014Fm& w = *VariablesWindow();
  w.State.CurrentVariableBase = Table({"No"}, {{"1"}, {"2"}, {"3"}}).CurrentVariableBase;
  w.FillColumnList();
  Run("click ApplyButton\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe document is full."});
  EXPECT_EQ(Copies(1).size(), 3u);  // made, the first one placed
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_TRUE(Copies(1).empty());
  EXPECT_EQ(OnPage(1).size(), 1u);
}

// Long runs: the progress is told row by row; Stop, a shortage of memory
// and a table the memory cannot hold take the whole run back, the last two
// saying why.
TEST_F(VariableApplyTest, AStoppedRefusedOrStarvedRunIsTakenBackWhole) {
  Open(Pages(210, 297, 1, kCard));
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({"P" + IntToStr(i)});
  const auto table = [&] {
    TVariableState s = Table({"Name"}, rows);
    s.AssignedShapes[0] = Named("Greeting");
    return s;
  };
  Select({"Card", "Greeting"});
  const std::string before = Svg();

  std::vector<std::pair<int64_t, int64_t>> told;
  progress = [&](int64_t made, int64_t total) {
    told.emplace_back(made, total);
    return made < 120;  // Stop pressed after 120 labels
  };
  Apply(table());
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), std::make_pair(int64_t{0}, int64_t{300}));
  EXPECT_EQ(told.back(), std::make_pair(int64_t{120}, int64_t{300}));
  EXPECT_EQ(Svg(), before);

  // The copies of one row are counted as they are made.
  TVariableState many = Table({"Name"}, {{"Ann"}});
  many.AssignedShapes[0] = Named("Greeting");
  many.VariableParams.CopyCount = 200;
  told.clear();
  Apply(many);
  EXPECT_EQ(told.back(), std::make_pair(int64_t{128}, int64_t{200}));
  EXPECT_EQ(Svg(), before);

  progress = [](int64_t made, int64_t) {
    if (made == 50) throw std::bad_alloc();
    return true;
  };
  try {
    Apply(table());
    ADD_FAILURE() << "a shortage of memory passes on";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "There is not enough memory for the labels; the drawing is as it was.");
  }
  EXPECT_EQ(Svg(), before);

  // Two billion labels are refused once the first one is made.
  progress = [](int64_t, int64_t) { return true; };
  TVariableState huge = table();
  huge.VariableParams.CopyCount = 7000000;
  try {
    Apply(huge);
    ADD_FAILURE() << "the table is refused";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(),
                 "The 2100000000 labels of 3 shapes each would need more memory than there is; the drawing is as "
                 "it was.");
  }
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
}

}  // namespace
}  // namespace zelk
