// The QR-code and barcode pictures of the variable-data tool, read back by
// an independent decoder (libzbar), and their geometry: quiet zones, the
// barcode's scale, text band and module, the vector tracing of the bars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/BitmapFile.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/nesting/CodeReader.h"
#include "plugin/nesting/Variable2014Form.h"
#include "plugin/nesting/VariableCodes.h"
#include "support/FontCacheRelease.h"
#include "support/OutsideProgram.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

using test::ReadCode;
using test::ReadCodes;

TEST(QRCodes, EveryEncodingAndLevelReadsBackAsItsBytes) {
  struct Case {
    int encoding;
    std::string text, bytes;
  };
  const Case cases[] = {
      {qeAuto, "Zelk 6: 12345678 ok", "Zelk 6: 12345678 ok"},
      {qeNumeric, "0123456789", "0123456789"},
      {qeAlphanumeric, "ZELK 6 $%*+-./:", "ZELK 6 $%*+-./:"},
      {qeLatin1, "Caf\xC3\xA9", "Caf\xE9"},
      {qeUtf8,
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x9C\x93",
       "Gr\xC3\xB6\xC3\x9F"
       "e \xE2\x9C\x93"},
      {qeUtf8Bom,
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
       "e"},
  };
  for (const Case& c : cases) {
    int previousRows = 0;
    for (int level = 0; level <= 3; ++level) {
      const auto m = EncodeQRCode(c.text, level, c.encoding, 4);
      ASSERT_TRUE(m) << c.text << " level " << level;
      EXPECT_EQ(m->Rows, m->Columns);
      EXPECT_GE(m->Rows, previousRows);  // more correction never gives a smaller symbol
      previousRows = m->Rows;
      EXPECT_EQ(ReadCodes(QRCodeBitmap(*m, clWhite, clBlack), 4), (std::vector<ReadCode>{{"QR-Code", c.bytes}}))
          << c.text << " level " << level;
    }
  }
  // The levels make different symbols: H needs a larger one than L.
  const std::string long_text = "https://example.com/badge/0001";
  EXPECT_GT(EncodeQRCode(long_text, 3, qeAuto, 0)->Rows, EncodeQRCode(long_text, 0, qeAuto, 0)->Rows);
  // Colours other than black on white read as well.
  const auto m = EncodeQRCode("colours", 1, qeAuto, 2);
  EXPECT_EQ(ReadCodes(QRCodeBitmap(*m, 0xCCFFFF, 0x800000), 4), (std::vector<ReadCode>{{"QR-Code", "colours"}}));
}

// A bitmap scaled up k times, on a white border of k pixels, for zbarimg.
Bitmap Enlarged(const Bitmap& b, int k) {
  Bitmap out(b.Width() * k + 2 * k, b.Height() * k + 2 * k);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      const int sx = x / k - 1, sy = y / k - 1;
      const bool in = sx >= 0 && sy >= 0 && sx < b.Width() && sy < b.Height();
      out.SetPixel(x, y, in ? b.Pixel(sx, sy) : 0xFFFFFF);
    }
  return out;
}

// UTF-8 text beyond ASCII is marked as UTF-8, so that readers show it as
// written whether they pass the bytes on or decode them; ASCII texts carry
// no mark and stay as they were (the same symbol as in ISO-8859-1).
TEST(QRCodes, Utf8TextsReadAlikeInEveryReader) {
  const std::string zbarimg = test::FindProgram("zbarimg");
  const std::string folder = testing::TempDir();
  for (int encoding : {qeAuto, qeUtf8}) {
    for (const std::string text : {"caf\xC3\xA9", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Zelk 6 \xE2\x9C\x93 42"}) {
      SCOPED_TRACE(testing::Message() << "encoding " << encoding << ": " << text);
      const auto m = EncodeQRCode(text, 1, encoding, 4);
      ASSERT_TRUE(m);
      const Bitmap picture = QRCodeBitmap(*m, clWhite, clBlack);
      EXPECT_EQ(ReadCodes(picture, 4), (std::vector<ReadCode>{{"QR-Code", text}}));
      EXPECT_EQ(ReadCodes(picture, 4, 0, true), (std::vector<ReadCode>{{"QR-Code", text}}));
      if (zbarimg.empty()) continue;
      const std::string png = folder + "/qr.png";
      test::TempRoot::WriteFile(png, EncodePng(Enlarged(picture, 4)));
      for (const char* binary : {"-Sqrcode.binary=0", "-Sqrcode.binary=1"}) {
        const test::ProgramRun run = test::RunProgram(zbarimg, {"--raw", "-q", binary, png});
        ASSERT_EQ(run.status, 0) << run.output;
        // The data is the last line (zbarimg may first complain of a
        // missing system bus).
        std::string data = run.output.substr(0, run.output.size() - (run.output.ends_with('\n') ? 1 : 0));
        data = data.substr(data.rfind('\n') == std::string::npos ? 0 : data.rfind('\n') + 1);
        EXPECT_EQ(data, text) << binary;
      }
    }
  }
  if (zbarimg.empty()) std::printf("zbarimg (Debian package zbar-tools) is not installed: read with libzbar only\n");
  for (const std::string text : {"Zelk 6", "ABC-123 x"}) {
    const auto ascii = EncodeQRCode(text, 1, qeUtf8, 0), latin1 = EncodeQRCode(text, 1, qeLatin1, 0);
    ASSERT_TRUE(ascii && latin1);
    EXPECT_EQ(ascii->Dark, latin1->Dark) << text;
  }
}

TEST(QRCodes, DataAModeCannotHoldGivesNoCode) {
  EXPECT_FALSE(EncodeQRCode("12a", 0, qeNumeric, 4));
  EXPECT_FALSE(EncodeQRCode("Zelk", 0, qeAlphanumeric, 4));      // lower case
  EXPECT_FALSE(EncodeQRCode("\xE2\x82\xAC 5", 0, qeLatin1, 4));  // the euro sign
  EXPECT_FALSE(EncodeQRCode("", 0, qeAuto, 4));
  EXPECT_FALSE(EncodeQRCode(std::string(3000, 'x'), 3, qeAuto, 4));  // more than any symbol holds
  EXPECT_FALSE(EncodeQRCode("x", 4, qeAuto, 4));
  EXPECT_FALSE(EncodeQRCode("x", 0, qeAuto, 101));
  EXPECT_TRUE(EncodeQRCode("x", 0, qeAuto, 100));
}

TEST(QRCodes, TheQuietZoneIsALightBorderOfWholeModules) {
  for (int q = 0; q <= 4; ++q) {
    const auto m = EncodeQRCode("1", 0, qeAuto, q);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Rows, 21 + 2 * q);  // the smallest symbol, 21 modules
    int dark = 0;
    for (int r = 0; r < m->Rows; ++r)
      for (int c = 0; c < m->Columns; ++c) {
        const bool inside = r >= q && r < q + 21 && c >= q && c < q + 21;
        if (m->IsBlack(r, c)) {
          ++dark;
          EXPECT_TRUE(inside) << r << "," << c;
        }
      }
    EXPECT_GT(dark, 0);
    // The finder patterns at three corners: their dark frame and light ring.
    for (const auto& [r, c] : {std::pair{q, q}, std::pair{q, q + 14}, std::pair{q + 14, q}}) {
      EXPECT_TRUE(m->IsBlack(r, c));
      EXPECT_TRUE(m->IsBlack(r + 6, c + 6));
      EXPECT_FALSE(m->IsBlack(r + 1, c + 1));
    }
  }
}

TEST(QRCodes, BackslashRInACellIsALineBreak) {
  EXPECT_EQ(ExpandLineBreaks("one\\rtwo\\Rthree\\n\\"), "one\rtwo\rthree\\n\\");
  const auto m = EncodeQRCode(ExpandLineBreaks("Ann\\rSmith"), 1, qeAuto, 4);
  EXPECT_EQ(ReadCodes(QRCodeBitmap(*m, clWhite, clBlack), 4), (std::vector<ReadCode>{{"QR-Code", "Ann\rSmith"}}));
}

// The options of a barcode: quiet zone 10, module 1, "Normal".
TVariableParams BarParams(int symbology, int module = 1, int quality = 0, int quiet = 10) {
  TVariableParams p;
  p.BarSymbology = symbology;
  p.BarModule = module;
  p.BarQuality = quality;
  p.BarQuietZone = quiet;
  return p;
}

class Barcodes : public ::testing::Test {
 protected:
  TBarcode barcode;
};

TEST_F(Barcodes, PicturesReadBackAsTheirText) {
  struct Case {
    int symbology;
    std::string text;
    bool checksum;
    int module, quality;
    ReadCode read;
  };
  const Case cases[] = {
      {bcCodeEAN13, "400638133393", true, 1, 0, {"EAN-13", "4006381333931"}},  // check digit added
      {bcCodeEAN13, "5901234123457", true, 3, 2, {"EAN-13", "5901234123457"}},
      {bcCodeEAN8, "9638507", true, 1, 1, {"EAN-8", "96385074"}},
      {bcCodeUPC_A, "03600029145", true, 1, 0, {"UPC-A", "036000291452"}},
      {bcCode128A, "ZELK-6", true, 1, 0, {"CODE-128", "ZELK-6"}},
      {bcCode128B, "Zelk 6 ok", true, 1, 0, {"CODE-128", "Zelk 6 ok"}},
      {bcCode128C, "20240617", true, 2, 1, {"CODE-128", "20240617"}},
      {bcCode39, "ZELK-6", false, 1, 0, {"CODE-39", "ZELK-6"}},
      {bcCode39, "ZELK", true, 1, 0, {"CODE-39", "ZELK4"}},  // modulo 43 check character
      {bcCode93, "ZELK 6", true, 1, 0, {"CODE-93", "ZELK 6"}},
      {bcCode_2_5_interleaved, "1234567", true, 1, 0, {"I2/5", "12345670"}},
      {bcCodeCodabar, "40156", false, 1, 0, {"Codabar", "A40156B"}},  // start and stop added
  };
  for (const Case& c : cases) {
    TVariableParams p = BarParams(c.symbology, c.module, c.quality);
    p.BarChecksum = c.checksum;
    p.BarShowText = true;
    const auto picture = BarcodePicture(p, barcode, c.text);
    ASSERT_TRUE(picture) << c.text;
    EXPECT_EQ(ReadCodes(*picture), std::vector<ReadCode>{c.read}) << c.text;
  }
}

TEST_F(Barcodes, ThePictureHasTheMarginsBarHeightScaleAndTextBand) {
  struct Case {
    int module, quality, quiet;
    bool showText;
    int32_t width, height;
  };
  // EAN-13 has 95 modules; the scale is 2, 4 or 6 by the quality.
  const Case cases[] = {
      {1, 0, 10, false, (95 + 20) * 2, (30 + 20) * 2},
      {1, 0, 10, true, (95 + 20) * 2, (13 + 30 + 20) * 2},
      {2, 1, 0, false, 190 * 4, 30 * 4},
      {3, 2, 20, true, (285 + 40) * 6, (13 + 30 + 40) * 6},
  };
  for (const Case& c : cases) {
    TVariableParams p = BarParams(bcCodeEAN13, c.module, c.quality, c.quiet);
    p.BarShowText = c.showText;
    const auto picture = BarcodePicture(p, barcode, "4006381333931");
    ASSERT_TRUE(picture);
    EXPECT_EQ(barcode.Width(), 95 * c.module);
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    // The first bar starts after the margin and runs from q to q + 30.
    const int m = 2 * (c.quality + 1), x = c.quiet * m;
    EXPECT_EQ(picture->Pixel(x, c.quiet * m), ColorBlack);
    EXPECT_EQ(picture->Pixel(x, (c.quiet + 30) * m - 1), ColorBlack);
    if (c.quiet > 0 || c.showText) {
      EXPECT_EQ(picture->Pixel(x, (c.quiet + 30) * m), ColorWhite);
    }
    if (c.quiet > 0) {
      EXPECT_EQ(picture->Pixel(x - 1, c.quiet * m), ColorWhite);
    }
  }
}

TEST_F(Barcodes, TextsTheSymbologyRejectsAndHugePicturesGiveNoCode) {
  const std::pair<int, std::string> rejected[] = {
      {bcCodeEAN13, "4006381333932"},  // wrong check digit
      {bcCodeEAN13, "ABC"},
      {bcCodeEAN13, "123"},
      {bcCodeEAN8, "12345"},
      {bcCode128C, "12a"},
      {bcCode128A, "abc"},
      {bcCode93, "abc"},
      {bcCodeUPC_E1, "0123456"},
      {bcCodeUPC_Supp2, "123"},
      {bcCode39, ""},
  };
  for (const auto& [symbology, text] : rejected) {
    EXPECT_FALSE(BarcodePicture(BarParams(symbology), barcode, text)) << symbology << " " << text;
    EXPECT_EQ(barcode.Width(), 0);
  }
  // A long text at the widest module and the highest quality would need a
  // bitmap of hundreds of megabytes; at module 1 it is made.
  const std::string text = "ZELK-6 VARIABLE DATA 0123456789";
  EXPECT_FALSE(BarcodePicture(BarParams(bcCode128B, 30, 2, 20), barcode, text));
  EXPECT_TRUE(BarcodePicture(BarParams(bcCode128B, 1, 2, 20), barcode, text));
  // The add-ons and UPC-E take their number system and padding.
  EXPECT_TRUE(BarcodePicture(BarParams(bcCodeUPC_E0, 1), barcode, "123456"));
  EXPECT_EQ(barcode.HumanReadableText(), "01234565");
  EXPECT_TRUE(BarcodePicture(BarParams(bcCodeUPC_Supp5, 1), barcode, "12"));
  EXPECT_EQ(barcode.HumanReadableText(), "00012");
}

TEST_F(Barcodes, TheVectorFormTracesTheBarsOfTheMiddleRow) {
  for (const int quiet : {10, 0}) {
    TVariableParams p = BarParams(bcCodeEAN13, 1, 0, quiet);
    barcode.Color = 0x80FFFF;     // light yellow
    barcode.ColorBar = 0x800000;  // navy
    const auto picture = BarcodePicture(p, barcode, "4006381333931");
    ASSERT_TRUE(picture);
    TZelkShapes shapes;
    TraceBarcode(*picture, barcode.Color, barcode.ColorBar, quiet, shapes);
    ASSERT_EQ(shapes.ShapeCount(), 2);
    const double W = picture->Width(), H = picture->Height();
    const TRectDbl back = shapes.GetShape(0).BoundBox();
    EXPECT_EQ(back.Left, 0);
    EXPECT_EQ(back.Right, W);
    EXPECT_EQ(back.Top, H);
    EXPECT_EQ(shapes.GetShape(0).Color().Fill, 0x80FFFF);
    EXPECT_EQ(shapes.GetShape(0).Color().Outline, -1);
    TZelkOneShape& bars = shapes.GetShape(1);
    EXPECT_EQ(bars.Color().Fill, 0x800000);
    // EAN-13 has 30 bars of one to four modules, 2 to 8 units at scale 2;
    // the guard bars are one module wide.
    ASSERT_EQ(bars.Curve().PathCount(), 30);
    std::vector<double> widths;
    for (int32_t i = 0; i < bars.Curve().PathCount(); ++i) {
      const TRectDbl b = bars.Curve().GetPath(i).BoundBox();
      widths.push_back(b.Right - b.Left);
      EXPECT_DOUBLE_EQ(b.Bottom, H * quiet / 100);
      EXPECT_DOUBLE_EQ(b.Top, H * (100 - quiet) / 100);
      // The bar covers exactly the dark pixels of the picture's middle row.
      const auto x0 = static_cast<int32_t>(b.Left), x1 = static_cast<int32_t>(b.Right);
      EXPECT_EQ(picture->Pixel(x0, picture->Height() / 2), 0x800000);
      EXPECT_EQ(picture->Pixel(x1 - 1, picture->Height() / 2), 0x800000);
      if (x1 < picture->Width()) {
        EXPECT_EQ(picture->Pixel(x1, picture->Height() / 2), 0x80FFFF);
      }
      if (x0 > 0) {
        EXPECT_EQ(picture->Pixel(x0 - 1, picture->Height() / 2), 0x80FFFF);
      }
    }
    EXPECT_EQ(widths[0], 2);  // the start guard
    EXPECT_EQ(widths[1], 2);
    EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 8);  // four modules at most
    EXPECT_DOUBLE_EQ(bars.BoundBox().Left, quiet * 2);
  }
}

}  // namespace
}  // namespace zelk
