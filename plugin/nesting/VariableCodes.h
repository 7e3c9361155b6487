#pragma once
// QR codes and linear barcodes of the variable-data tool: the encoders (QR
// codes through libqrencode, barcodes through libzint), their pictures, and
// the two renderers that put a code into the document, as vector shapes
// (a light background with a dark square per module or a dark rectangle per
// bar) or as an imported bitmap.
//
// Geometry of a barcode picture, in pixels before scaling by the
// multiplier m: a margin q (the quiet zone) on every side, bars 30 high,
// and, with the text shown, a band 13 high below the bars. The pattern is
// Width() = modules x module pixels wide, so that the picture is
// (Width() + 2q) m by (30 + 13 + 2q) m (without text 30 + 2q).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas/Bitmap.h"
#include "platform/host/HostTypes.h"
#include "platform/ui/Controls.h"

namespace zelk {

class Canvas;
class TZelkShapes;
struct TVariableParams;

// --- QR codes ---

// The QR encodings of the dialog's list.
enum : int { qeAuto = 0, qeNumeric = 1, qeAlphanumeric = 2, qeLatin1 = 3, qeUtf8 = 4, qeUtf8Bom = 5 };

// A QR symbol with its quiet zone: Rows = Columns = symbol size + 2 x quiet
// zone; row 0 is the top row.
struct TQRMatrix {
  int32_t Rows = 0, Columns = 0;
  std::vector<uint8_t> Dark;  // Rows x Columns, row by row
  bool IsBlack(int32_t row, int32_t column) const {
    return row >= 0 && row < Rows && column >= 0 && column < Columns &&
           Dark[static_cast<size_t>(row) * static_cast<size_t>(Columns) + static_cast<size_t>(column)] != 0;
  }
};

// Encodes UTF-8 text at the correction level (0..3 = L, M, Q, H) in the
// encoding (qe...) with a quiet zone of 0..100 modules. Nothing for text the
// encoding cannot hold (letters in numeric mode, characters beyond
// ISO-8859-1, ...), for empty text and for text too long for any symbol.
std::optional<TQRMatrix> EncodeQRCode(const std::string& text, int correction, int encoding, int quietZone);

// Every backslash followed by r or R becomes a carriage return: how a
// table cell holds a line break.
std::string ExpandLineBreaks(const std::string& text);

// One pixel per module in the two colours (0x00BBGGRR).
Bitmap QRCodeBitmap(const TQRMatrix& matrix, TColor light, TColor dark);

// --- Barcodes ---

// The symbologies of the dialog's list, by index.
enum : int {
  bcCode_2_5_interleaved = 0,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
  bcSymbologyCount
};

enum class TBarcodeShowText { bcoNone, bcoCode };
enum : int { csmModulo10 = 0 };

// A linear barcode: set the symbology, text and geometry, then read Width()
// and draw it. Check digits that a symbology requires are always added;
// with Checksum, the symbologies whose check digit is optional (2 of 5,
// Code 39, MSI, Codabar) get theirs too.
class TBarcode {
 public:
  int Typ = bcCodeEAN13;
  std::string Text;
  bool Checksum = true;
  int CheckSumMethod = csmModulo10;
  int32_t Modul = 1;    // pixels of the narrowest bar before scaling
  int32_t Height = 30;  // bar height in pixels before scaling
  int32_t Left = 0;     // margins in pixels before scaling
  int32_t Top = 0;
  int32_t Multiplyer = 1;  // scale of the whole drawing
  int Quality = 0;         // 0 Normal, 1 High, 2 High with AA
  int Angle = 0;
  TBarcodeShowText ShowText = TBarcodeShowText::bcoNone;
  TColor Color = clWhite;     // background
  TColor ColorBar = clBlack;  // bars and text

  // The pattern's width in pixels before scaling: modules x Modul; 0 when
  // the symbology cannot encode the text.
  int32_t Width();
  // The text under the bars (with the check digits the symbology shows).
  std::string HumanReadableText();
  // The picture's size with the current settings, text band included as
  // ShowText says.
  int32_t PictureWidth();
  int32_t PictureHeight() const;
  // Paints the background over the whole picture, the bars and, with
  // bcoCode, the text, from the canvas's top-left corner.
  void DrawBarcode(Canvas& canvas);

  // The encoded symbol: per module column, whether it is dark in each row,
  // and the rows' relative heights (most symbologies have one row).
  struct Pattern {
    int32_t Modules = 0;
    std::vector<std::vector<uint8_t>> Rows;
    std::vector<double> RowHeights;
    std::string Text;
  };

 private:
  const Pattern& Encoded();
  struct Key {
    int Typ;
    std::string Text;
    bool Checksum;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  Pattern pattern_;
};

// Largest picture the renderers make (pixels); a bigger code (a long text
// at a wide module and high quality) is not made.
inline constexpr int64_t kMaxCodePixels = 16'000'000;

// The barcode's picture as the renderer makes it: the component set from
// the options (quality multiplier 2, 4 or 6), the text shown only with the
// show-text option and a pattern. Nothing when the text cannot be encoded
// or the picture would exceed kMaxCodePixels.
std::optional<Bitmap> BarcodePicture(const TVariableParams& params, TBarcode& barcode, const std::string& text);

// The vector form of a barcode picture of W x H pixels: a light rectangle
// (0, 0)-(W, H) and one shape of dark rectangles, one per bar found on the
// pixel row H div 2 (bars of exactly the dark colour, ending at exactly the
// light colour), from H q / 100 to H (100 - q) / 100. One pixel is one
// unit.
void TraceBarcode(const Bitmap& picture, TColor light, TColor dark, int32_t quietZone, TZelkShapes& shapes);

// --- The renderers ---

// The bitmap exchange file, C:\Zelk\temp\temp.bmp.
std::string CodeBitmapFile();

// Puts a code into the active document (document unit millimetres): on
// the active layer as vector shapes (one unit per module or pixel), or as
// the exchange file imported. With checkHost, only when a document is open.
// Empty when nothing was made; no error passes out.
HostShapeRef CreateQRCodeShape(const TVariableParams& params, const std::string& text, int correction, bool checkHost);
HostShapeRef CreateBarcodeShape(const TVariableParams& params, TBarcode& barcode, const std::string& text,
                                bool checkHost);

}  // namespace zelk
