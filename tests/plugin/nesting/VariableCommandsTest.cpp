// The variable-data window's commands beyond apply: page numbering, find
// and replace, the code previews with what refreshes them, the code texts
// and colour swatches, and the two Create buttons, whose codes are read
// back from the saved drawing as another program draws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostText.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/nesting/CodeReader.h"
#include "plugin/nesting/Variable2014Form.h"
#include "support/FontCacheRelease.h"
#include "support/RsvgRender.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

using test::ReadCode;
using test::ReadCodes;

// Pages of w x h mm (unit inches), each with its own elements.
std::string Document(double w, double h, const std::vector<std::string>& pages) {
  const std::string W = FloatToStrG15(w), H = FloatToStrG15(h);
  std::string svg = R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:zelk="urn:zelk:standin:1" width=")" +
                    W + "mm\" height=\"" + H + "mm\" viewBox=\"0 0 " + W + " " + H + R"(" zelk:unit="1">)";
  for (size_t p = 0; p < pages.size(); ++p)
    svg += "<g zelk:page=\"" + std::to_string(p + 1) + "\" zelk:width=\"" + W + "\" zelk:height=\"" + H +
           "\"><g zelk:layer=\"Layer 1\"" + (p == 0 ? " zelk:active=\"1\"" : "") + ">" + pages[p] + "</g></g>";
  return svg + "</svg>";
}

class VariableCommandsTest : public test::StandinHostFixture {
 protected:
  VariableCommandsTest() {
    std::filesystem::create_directories(root / "temp");  // as the plug-in's entry makes it
    // The script's select lists the shapes in the order named (the shape
    // selected last comes first).
    ui.OnSelect = [this](const std::string& names) {
      HostClearSelection(doc);
      if (names == "none") return;
      std::vector<std::string> list;
      for (size_t start = 0; start < names.size();) {
        const size_t comma = std::min(names.find(',', start), names.size());
        list.push_back(names.substr(start, comma - start));
        start = comma + 1;
      }
      for (auto n = list.rbegin(); n != list.rend(); ++n) HostSelectShape(Named(*n));
    };
  }
  ~VariableCommandsTest() override { FinalizeMainForm(); }

  TVariable2014Fm& Launch(const std::string& script = "") {
    RunVariables();
    if (!script.empty()) Run(script);
    return *VariablesWindow();
  }
  std::vector<HostShapeRef> OnPage(int page) const {
    const HostShapesRef shapes = HostLayerShapes64(HostPageActiveLayer(HostPagesItem(HostDocumentPages(doc), page)));
    std::vector<HostShapeRef> out;
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostShapesItem(shapes, i));
    return out;
  }
  static std::string Text(const HostShapeRef& s) { return HostTextRangeText(HostTextStory(s)); }
  static Bitmap Painted(TGraphicControl& preview) {
    Bitmap b(preview.Width(), preview.Height());
    preview.PaintTo(b);
    return b;
  }
};

TEST_F(VariableCommandsTest, PageNumberingCopiesTheNumberedSelectionOntoEveryLaterPage) {
  const std::string tag = R"(<text x="10" y="90" font-size="5" zelk:name="No">7</text>
                             <rect x="5" y="80" width="30" height="15" fill="none" stroke="#000" zelk:name="Box"/>)";
  Open(Document(100, 100, {"", "", tag, "", ""}));
  HostActivatePage(HostPagesItem(HostDocumentPages(doc), 3));
  Launch("select No,Box\nclick NumberPagesButton\n");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_TRUE(OnPage(1).empty());
  EXPECT_TRUE(OnPage(2).empty());
  // Page 3 of 5 from 7: 7, 8 and 9 on pages 3, 4 and 5, each a group of the
  // selection where it was; the selected shapes themselves are gone.
  for (int page = 3; page <= 5; ++page) {
    const std::vector<HostShapeRef> shapes = OnPage(page);
    ASSERT_EQ(shapes.size(), 1u) << page;
    ASSERT_EQ(HostShapeType(shapes[0]), HostShapeKind::Group);
    const HostShapeRef number = HostShapesItem(HostShapeShapes(shapes[0]), 1);
    EXPECT_EQ(Text(number), IntToStr(page + 4));
    DocumentUnitScope mm(doc);
    EXPECT_NEAR(HostBoxLeft(shapes[0]), 5, 1e-9);
    EXPECT_NEAR(HostBoxTop(shapes[0]), 20, 1e-9);
  }
  EXPECT_EQ(doc->UndoSteps(), 1);
  HostUndo(doc, 1);
  EXPECT_EQ(OnPage(3).size(), 2u);
  EXPECT_TRUE(OnPage(4).empty());
  HostActivatePage(HostPagesItem(HostDocumentPages(doc), 3));  // the numbering left page 5 active

  // Without a number, or without a selection, nothing changes.
  ui.Boxes.clear();
  Run("select Box\nclick NumberPagesButton\nselect none\nclick NumberPagesButton\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There is no number in selection", "Select shape with number"}));
  EXPECT_EQ(OnPage(3).size(), 2u);
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(VariableCommandsTest, FindAndReplaceChangesEveryEqualTextOfThePage) {
  Open(Document(200, 100, {R"(
    <text x="10" y="10" font-size="5" zelk:name="A">Sale</text>
    <text x="10" y="20" font-size="5" zelk:name="B">Sale</text>
    <text x="10" y="30" font-size="5" zelk:name="C">sale</text>
    <text x="10" y="40" font-size="5" zelk:name="D">Sale!</text>
    <g zelk:name="G"><text x="10" y="50" font-size="5" zelk:name="E">Sale</text></g>
    <rect x="50" y="50" width="10" height="10" zelk:name="R"/>)"}));
  const HostShapeRef a = Named("A"), b = Named("B"), c = Named("C"), d = Named("D"), e = Named("E");
  Launch("select A\nclick ReplaceTextButton\ninput Offer\n");
  EXPECT_EQ(ui.DialogLog.back(), "input: Zelk 6: Replace string: Sale");
  EXPECT_EQ(Text(a), "Offer");
  EXPECT_EQ(Text(b), "Offer");
  EXPECT_EQ(Text(c), "sale");  // the case differs
  EXPECT_EQ(Text(d), "Sale!");
  EXPECT_EQ(Text(e), "Sale");  // inside a group
  EXPECT_EQ(doc->UndoSteps(), 1);
  // Cancelled: nothing; the proposed text kept: an undo step all the same.
  Run("click ReplaceTextButton\ninput-cancel\nclick ReplaceTextButton\ninput Offer\n");
  EXPECT_EQ(doc->UndoSteps(), 2);
  EXPECT_EQ(Text(a), "Offer");
  Run("select R\nclick ReplaceTextButton\nselect A,B\nclick ReplaceTextButton\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select text shape", "Select text shape"}));
}

TEST_F(VariableCommandsTest, PreviewsShowTheCodesAndRefreshOnTheirOwnTriggers) {
  Open(test::Drawing(""));
  TVariable2014Fm& w = Launch("click LayoutButton\n");
  // At launch: the QR code of "Zelk 6" and the default EAN-13.
  EXPECT_EQ(ReadCodes(Painted(*w.QRCPaintBox)), (std::vector<ReadCode>{{"QR-Code", "Zelk 6"}}));
  EXPECT_EQ(ReadCodes(Painted(*w.BarPaintBox), 3), (std::vector<ReadCode>{{"EAN-13", "4006381333931"}}));

  // The barcode's text comes from an input box: EAN-13 cannot hold it,
  // Code 39 can, with its check character. Turning the checksum off does
  // not refresh the preview; the next change of the quiet zone does.
  Run("dblclick BarText\ninput ZELK\n");
  EXPECT_EQ(w.BarText->Text(), "ZELK");
  EXPECT_TRUE(ReadCodes(Painted(*w.BarPaintBox), 3).empty());
  Run("set BarEncoding Code39\n");
  EXPECT_EQ(ReadCodes(Painted(*w.BarPaintBox), 3), (std::vector<ReadCode>{{"CODE-39", "ZELK4"}}));
  Run("set BarChecksum 0\nset BarShowText 0\n");
  EXPECT_EQ(ReadCodes(Painted(*w.BarPaintBox), 3), (std::vector<ReadCode>{{"CODE-39", "ZELK4"}}));
  Run("set BarGap 15\n");
  EXPECT_EQ(ReadCodes(Painted(*w.BarPaintBox), 3), (std::vector<ReadCode>{{"CODE-39", "ZELK"}}));

  // "Show text" only with the narrowest module.
  Run("set BarModule 2\n");
  EXPECT_FALSE(w.BarShowText->Enabled());
  Run("set BarModule 1\n");
  EXPECT_TRUE(w.BarShowText->Enabled());

  // "\r" starts a new line of the QR text.
  Run("dblclick QRCMemo\ninput Ann\\rSmith\n");
  EXPECT_EQ(w.QRCMemo->Lines().Lines(), (std::vector<std::string>{"Ann", "Smith"}));
  EXPECT_EQ(ReadCodes(Painted(*w.QRCPaintBox)), (std::vector<ReadCode>{{"QR-Code", "Ann\r\nSmith"}}));

  // A swatch takes the colour chosen; both previews show it at once.
  Run("click QRCDark\ncolor 0 0 128\nclick BCCDark\ncolor 128 0 0\nclick BCCLight\ncolor-cancel\n");
  EXPECT_EQ(w.QRCDark->SwatchColor, 0x800000);
  EXPECT_EQ(w.BCCDark->SwatchColor, 0x000080);
  EXPECT_EQ(w.BCCLight->SwatchColor, clWhite);
  EXPECT_EQ(Painted(*w.QRCPaintBox).Pixel(20, 20), 0x800000);  // the finder's corner, 4 modules in
  const Bitmap bars = Painted(*w.BarPaintBox);
  EXPECT_EQ(bars.Pixel(15, 20), 0x000080);  // the first bar, after the quiet zone
  EXPECT_EQ(ReadCodes(bars, 3), (std::vector<ReadCode>{{"CODE-39", "ZELK"}}));
}

TEST_F(VariableCommandsTest, CreateButtonsCentreCodesInTheViewThatReadBackFromTheSavedDrawing) {
  // The view shows the whole 300 x 200 page: a QR code of a third of 200,
  // a barcode twice as wide, both centred.
  Open(Document(300, 200, {""}));
  Launch("click LayoutButton\nset QRCVector Vector\nclick CreateQRShape\n");
  ASSERT_EQ(OnPage(1).size(), 1u);
  EXPECT_EQ(doc->UndoStepName(0), "Zelk 6");
  const HostShapeRef qr = OnPage(1)[0];
  {
    DocumentUnitScope mm(doc);
    EXPECT_NEAR(HostGetSizeWidth(qr), 200.0 / 3, 1e-9);
    EXPECT_NEAR(HostGetSizeHeight(qr), 200.0 / 3, 1e-9);
    EXPECT_NEAR(HostBoxLeft(qr) + HostGetSizeWidth(qr) / 2, 150, 1e-9);
    EXPECT_NEAR(HostBoxBottom(qr) + HostGetSizeHeight(qr) / 2, 100, 1e-9);
    HostMoveShape(qr, 0, 60);  // out of the barcode's way
  }
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);

  // A text EAN-13 cannot hold places nothing; a good one is placed.
  Run("set BarVector Vector\ndblclick BarText\ninput 12345\nclick CreateBarcode\n");
  EXPECT_EQ(OnPage(1).size(), 1u);
  Run("dblclick BarText\ninput 5901234123457\nclick CreateBarcode\n");
  ASSERT_EQ(OnPage(1).size(), 2u);
  const HostShapeRef bar = OnPage(1)[1];
  {
    DocumentUnitScope mm(doc);
    EXPECT_NEAR(HostGetSizeWidth(bar), 400.0 / 3, 1e-9);
    EXPECT_NEAR(HostGetSizeHeight(bar), 200.0 / 3, 1e-9);
    EXPECT_NEAR(HostBoxLeft(bar) + HostGetSizeWidth(bar) / 2, 150, 1e-9);
  }
  EXPECT_TRUE(BoxTexts().empty());

  // Another program draws the saved drawing; both codes read back.
  const std::string svg = (root / "codes.svg").string(), png = (root / "codes.png").string();
  app->SaveDocument(doc, svg);
  if (!test::RenderWithRsvg(svg, png, 1500)) GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  std::vector<ReadCode> read = ReadCodes(DecodePng(test::TempRoot::ReadFile(png)));
  std::sort(read.begin(), read.end(), [](const ReadCode& x, const ReadCode& y) { return x.Type < y.Type; });
  EXPECT_EQ(read, (std::vector<ReadCode>{{"EAN-13", "5901234123457"}, {"QR-Code", "Zelk 6"}}));
}

}  // namespace
}  // namespace zelk
