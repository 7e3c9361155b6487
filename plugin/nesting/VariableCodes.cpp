// QR codes (libqrencode) and linear barcodes (libzint) of the variable-data
// tool: encoding, pictures, the vector tracing of barcodes and the two
// renderers that put a code into the document.

#include "plugin/nesting/VariableCodes.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/ColorValue.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/nesting/Variable2014Form.h"

namespace zelk {
namespace {

// Turns a text into a QR code or barcode and places it in the host's document, as an imported
// bitmap or as vector shapes. Encoding comes first: EncodeQRCode yields a module matrix, and
// TBarcode::Encoded yields rows of modules that it keeps for later calls. CreateQRCodeShape and
// CreateBarcodeShape then draw that result, handing bitmaps to the host through the single file
// named by CodeBitmapFile. A text that cannot be encoded comes back as an empty optional or a
// pattern of zero modules, and the two renderers turn this into a null shape.
ColorValue Rgb(TColor c) { return ResolveColor(c) & 0xFFFFFF; }

// Empty text counts as not all digits, so the symbologies checked with this refuse it without a
// test of their own.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// --- QR codes ---

std::string ExpandLineBreaks(const std::string& text) {
  // Replaces a backslash followed by r or R with one carriage return, so the four characters a\rb
  // become three. Any other backslash is kept, also one at the end of the text. Doubling the
  // backslash does not escape it: the first is copied and the second still forms the pair.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'R')) {
      out += '\r';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// The ECI designator of UTF-8: a reader takes the bytes as UTF-8 rather
// than as the QR default, ISO-8859-1, or as a guess.
constexpr int kEciUtf8 = 26;

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80.
bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The symbol's modules, row by row from the top.
struct TQRSymbol {
  // Modules along one side, without the quiet zone; Dark holds Size * Size entries, 1 for a dark
  // module.
  int32_t Size = 0;
  std::vector<uint8_t> Dark;
};

// UTF-8 text with the UTF-8 designator, the modes chosen part by part.
std::optional<TQRSymbol> EncodeUtf8WithEci(const std::string& text, int correction) {
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) return std::nullopt;
  symbol->symbology = BARCODE_QRCODE;
  // The correction level counts from 0 here and from 1 in zint, so 2 (Q) is passed as 3.
  // EncodeQRCode has already limited it to 0 to 3.
  symbol->option_1 = correction + 1;  // L, M, Q, H
  symbol->input_mode = UNICODE_MODE;
  symbol->eci = kEciUtf8;
  // Results below ZINT_ERROR are warnings that still leave a usable symbol, so only errors are
  // refused. A symbol that is not square is refused too, because Size has to serve for both
  // directions.
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size())) >= ZINT_ERROR ||
      symbol->rows != symbol->width || symbol->width <= 0)
    return std::nullopt;
  TQRSymbol q;
  q.Size = symbol->width;
  // zint packs eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
  for (int r = 0; r < q.Size; ++r)
    for (int c = 0; c < q.Size; ++c) q.Dark.push_back((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1);
  return q;
}

}  // namespace

// Encodes with zint only for non-ASCII text in automatic mode and with libqrencode otherwise. Both
// results become a TQRSymbol, which is then copied into a matrix with its quiet zone. Correction
// must be 0 to 3, in the order of QRecLevel, and the quiet zone 0 to 100 modules. Text the chosen
// encoding cannot hold gives nothing.
std::optional<TQRMatrix> EncodeQRCode(const std::string& text, int correction, int encoding, int quietZone) {
  if (correction < 0 || correction > 3 || quietZone < 0 || quietZone > 100 || text.empty()) return std::nullopt;
  const auto level = static_cast<QRecLevel>(correction);
  struct Free {
    void operator()(QRcode* c) const { QRcode_free(c); }
    void operator()(QRinput* i) const { QRinput_free(i); }
  };
  std::unique_ptr<QRcode, Free> code;
  std::optional<TQRSymbol> symbol;
  // Automatic mode hands ASCII text over as a C string, which would end at a zero byte and
  // silently lose the rest; such text is refused instead.
  if (encoding == qeAuto) {
    // The encoder chooses numeric, alphanumeric or byte mode part by part;
    // other characters go as their UTF-8 bytes, marked as UTF-8.
    if (text.find('\0') != std::string::npos) return std::nullopt;
    if (IsAscii(text)) {
      // Version 0 lets the library pick the smallest symbol that fits. The last argument keeps
      // lower case, which would otherwise be encoded as capitals.
      code.reset(QRcode_encodeString(text.c_str(), 0, level, QR_MODE_8, 1));
    } else {
      symbol = EncodeUtf8WithEci(text, correction);
      if (!symbol) return std::nullopt;
    }
  } else {
    std::string data;
    QRencodeMode mode = QR_MODE_8;
    switch (encoding) {
      // Neither this mode nor the alphanumeric one checks its characters here; QRinput_append
      // refuses data that does not suit the mode, and that ends in an empty result.
      case qeNumeric:
        mode = QR_MODE_NUM;
        data = text;
        break;
      case qeAlphanumeric:
        mode = QR_MODE_AN;
        data = text;
        break;
      // Each character becomes one byte, so é is the byte 0xE9 rather than its two UTF-8 bytes. A
      // character above 0xFF has no such byte and refuses the whole text.
      case qeLatin1:
        for (char32_t c : Utf8ToUtf32(text)) {
          if (c > 0xFF) return std::nullopt;
          data += static_cast<char>(c);
        }
        break;
      case qeUtf8: data = text; break;
      // The mark is part of the encoded data and takes three bytes of the symbol's capacity; no
      // ECI header is added in this mode.
      case qeUtf8Bom: data = "\xEF\xBB\xBF" + text; break;
      default: return std::nullopt;
    }
    std::unique_ptr<QRinput, Free> input(QRinput_new2(0, level));
    if (!input) return std::nullopt;
    // UTF-8 beyond ASCII says so; ASCII reads the same in any character set.
    if (encoding == qeUtf8 && !IsAscii(text) && QRinput_appendECIheader(input.get(), kEciUtf8) != 0)
      return std::nullopt;
    // The data has to follow the ECI header, since a designator applies to what comes after it.
    // The length is passed explicitly, so a zero byte does not cut the data short.
    if (QRinput_append(input.get(), mode, static_cast<int>(data.size()),
                       reinterpret_cast<const unsigned char*>(data.data())) != 0)
      return std::nullopt;
    // Text too long for the largest symbol gives null here, which leaves symbol empty and ends in
    // the empty result below.
    code.reset(QRcode_encodeInput(input.get()));
  }
  // Skipped when zint made the symbol, because code is null then. In libqrencode's bytes only the
  // lowest bit is the colour; the others describe the module's role and have to be masked off.
  if (code && code->width > 0) {
    symbol = TQRSymbol{code->width, {}};
    for (int k = 0; k < code->width * code->width; ++k) symbol->Dark.push_back(code->data[k] & 1);
  }
  if (!symbol) return std::nullopt;
  TQRMatrix m;
  // A symbol of 21 modules with a quiet zone of 4 gives 29 rows and columns, and its first module
  // lands at row 4, column 4, which is index 4 * 29 + 4 = 120. Everything starts as 0, so the
  // margin stays light.
  m.Rows = m.Columns = symbol->Size + 2 * quietZone;
  m.Dark.assign(static_cast<size_t>(m.Rows) * static_cast<size_t>(m.Columns), 0);
  for (int r = 0; r < symbol->Size; ++r)
    for (int c = 0; c < symbol->Size; ++c)
      m.Dark[static_cast<size_t>(r + quietZone) * static_cast<size_t>(m.Columns) + static_cast<size_t>(c + quietZone)] =
          symbol->Dark[static_cast<size_t>(r) * static_cast<size_t>(symbol->Size) + static_cast<size_t>(c)];
  return m;
}

// Draws one pixel per module. SetPixel takes the column first and IsBlack the row first.
Bitmap QRCodeBitmap(const TQRMatrix& matrix, TColor light, TColor dark) {
  Bitmap b(matrix.Columns, matrix.Rows);
  const ColorValue l = Rgb(light), d = Rgb(dark);
  for (int32_t r = 0; r < matrix.Rows; ++r)
    for (int32_t c = 0; c < matrix.Columns; ++c) b.SetPixel(c, r, matrix.IsBlack(r, c) ? d : l);
  return b;
}

// --- Barcodes ---

namespace {

// Accepts the characters that Code 93 has a single symbol for. Others, such as lower case, need
// pairs of symbols and are left to the extended type, which uses the same zint symbology without
// this check.
bool Code93Native(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           std::string_view("-. $/+%").find(c) != std::string_view::npos;
  });
}

bool IsCodabarGuard(char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); }

// How a symbology of the list is handed to the encoder: its symbology,
// input mode, options and the data, or nothing when the text does not fit
// the symbology (a wrong number of digits would otherwise become another
// symbol, an EAN-13 text of three digits an add-on).
struct ZintInput {
  // Set by every accepted case of InputFor, so the 0 never reaches the encoder.
  int Symbology = 0;
  int InputMode = DATA_MODE;
  // Asks zint for the optional check digit. It stays 0 for symbologies whose case does not set it,
  // so the checksum setting has no effect on them.
  int Option2 = 0;
  // What is encoded; it can differ from the user's text through padding, a number system or guard
  // characters.
  std::string Data;
};

std::optional<ZintInput> InputFor(int typ, const std::string& text, bool checksum) {
  ZintInput in;
  in.Data = text;
  const int optional = checksum ? 1 : 0;
  switch (typ) {
    case bcCode_2_5_interleaved:
      in.Symbology = BARCODE_C25INTER;
      in.Option2 = optional;
      break;
    case bcCode_2_5_industrial:
      in.Symbology = BARCODE_C25IND;
      in.Option2 = optional;
      break;
    case bcCode_2_5_matrix:
      in.Symbology = BARCODE_C25STANDARD;
      in.Option2 = optional;
      break;
    case bcCode39:
      in.Symbology = BARCODE_CODE39;
      in.Option2 = optional;
      break;
    case bcCode39Extended:
      in.Symbology = BARCODE_EXCODE39;
      in.Option2 = optional;
      break;
    case bcCode128A:
      // Set A: upper case, digits, punctuation and control characters.
      if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 96; }))
        return std::nullopt;
      in.Symbology = BARCODE_CODE128;
      break;
    // This zint symbology leaves out code set C, so pairs of digits are not compressed as they may
    // be under BARCODE_CODE128.
    case bcCode128B: in.Symbology = BARCODE_CODE128B; break;
    case bcCode128C:
      if (!AllDigits(text)) return std::nullopt;
      in.Symbology = BARCODE_CODE128;
      break;
    case bcCode93:
      if (!Code93Native(text)) return std::nullopt;
      in.Symbology = BARCODE_CODE93;
      break;
    case bcCode93Extended: in.Symbology = BARCODE_CODE93; break;
    case bcCodeMSI:
      in.Symbology = BARCODE_MSI_PLESSEY;
      in.Option2 = optional;  // modulo 10
      break;
    case bcCodePostNet: in.Symbology = BARCODE_POSTNET; break;
    // 12345 is encoded as A12345B, while a123b goes through unchanged. Guards count only when both
    // ends have one.
    case bcCodeCodabar:
      // The start and stop characters are added when the text has none.
      if (text.size() < 2 || !IsCodabarGuard(text.front()) || !IsCodabarGuard(text.back())) in.Data = "A" + text + "B";
      in.Symbology = BARCODE_CODABAR;
      in.Option2 = optional;
      break;
    case bcCodeEAN8:
      // BARCODE_EANX also serves EAN-13 and the supplements and goes by the number of digits, so
      // the length must be checked before the text is handed over.
      if (!AllDigits(text) || (text.size() != 7 && text.size() != 8)) return std::nullopt;
      in.Symbology = BARCODE_EANX;
      break;
    case bcCodeEAN13:
      if (!AllDigits(text) || (text.size() != 12 && text.size() != 13)) return std::nullopt;
      in.Symbology = BARCODE_EANX;
      break;
    case bcCodeUPC_A:
      if (!AllDigits(text) || (text.size() != 11 && text.size() != 12)) return std::nullopt;
      in.Symbology = BARCODE_UPCA;
      break;
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: {
      // Six digits and the number system of the symbology; with seven or
      // eight digits the first one must be that number system.
      const char system = typ == bcCodeUPC_E0 ? '0' : '1';
      if (!AllDigits(text)) return std::nullopt;
      // For the system 1 type, 123456 becomes 1123456. The seven digits 0123456 pass for system 0
      // and are refused for system 1.
      if (text.size() == 6) in.Data = system + text;
      else if ((text.size() != 7 && text.size() != 8) || text.front() != system) return std::nullopt;
      in.Symbology = BARCODE_UPCE;
      break;
    }
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: {
      const size_t digits = typ == bcCodeUPC_Supp2 ? 2 : 5;
      if (!AllDigits(text) || text.size() > digits) return std::nullopt;
      // Short text is filled with zeros on the left: 7 becomes 07 for the two-digit supplement,
      // and 123 becomes 00123 for the five-digit one.
      in.Data = std::string(digits - text.size(), '0') + text;
      in.Symbology = BARCODE_EANX;
      break;
    }
    case bcCodeEAN128A:
    case bcCodeEAN128B:
    case bcCodeEAN128C:
      // Application identifiers in brackets, or in parentheses.
      in.Symbology = BARCODE_GS1_128;
      // The first character decides for the whole text whether parentheses or square brackets
      // enclose the identifiers.
      in.InputMode = GS1_MODE | (!text.empty() && text.front() == '(' ? GS1PARENS_MODE : 0);
      break;
    default: return std::nullopt;
  }
  return in;
}

}  // namespace

// Encodes on demand and keeps the result until Typ, Text or Checksum changes; sizes, margins and
// colours only affect drawing and are not in the key. A new setting that changes the modules must
// be added to Key, or the old pattern would be returned. The reference is to the kept pattern, so
// a later call with another key overwrites it.
const TBarcode::Pattern& TBarcode::Encoded() {
  const Key key{Typ, Text, Checksum};
  if (key_ && *key_ == key) return pattern_;
  // The key is stored before encoding, so a rejected text is remembered as an empty pattern and
  // not tried again at each call.
  key_ = key;
  pattern_ = Pattern{};
  const std::optional<ZintInput> in = InputFor(Typ, Text, Checksum);
  if (!in || in->Data.empty()) return pattern_;
  std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
  if (!symbol) return pattern_;
  symbol->symbology = in->Symbology;
  symbol->input_mode = in->InputMode;
  symbol->option_2 = in->Option2;
  const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(in->Data.data()),
                                     static_cast<int>(in->Data.size()));
  if (result >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) return pattern_;
  pattern_.Modules = symbol->width;
  double total = 0;
  // Heights are stored as fractions of the whole: rows of 2 and 6 become 0.25 and 0.75, which
  // DrawBarcode scales to Height.
  for (int r = 0; r < symbol->rows; ++r) total += symbol->row_height[r];
  for (int r = 0; r < symbol->rows; ++r) {
    std::vector<uint8_t> row(static_cast<size_t>(symbol->width));
    for (int x = 0; x < symbol->width; ++x)
      row[static_cast<size_t>(x)] = (symbol->encoded_data[r][x >> 3] >> (x & 7)) & 1;
    pattern_.Rows.push_back(std::move(row));
    // Rows of no stated height share the height equally.
    pattern_.RowHeights.push_back(total > 0 ? symbol->row_height[r] / total : 1.0 / symbol->rows);
  }
  // This is the encoder's own readable text, which can hold more than the input, such as an added
  // check digit.
  pattern_.Text = reinterpret_cast<const char*>(symbol->text);
  return pattern_;
}

// Width of the bars alone, before Multiplyer. It is 0 when the text gave no code, which
// BarcodePicture relies on to detect a rejected text.
int32_t TBarcode::Width() {
  const Pattern& p = Encoded();
  return p.Modules > 0 ? p.Modules * std::max(Modul, 1) : 0;
}

std::string TBarcode::HumanReadableText() { return Encoded().Text; }

// With 95 modules, Modul 2, Left 10 and Multiplyer 4 this is (190 + 20) * 4 = 840.
int32_t TBarcode::PictureWidth() { return (Width() + 2 * Left) * Multiplyer; }

// The 13 units for the text must match the strip DrawBarcode writes into, or the text would be cut
// off or leave a gap.
int32_t TBarcode::PictureHeight() const {
  return ((ShowText == TBarcodeShowText::bcoCode ? 13 : 0) + Height + 2 * Top) * Multiplyer;
}

void TBarcode::DrawBarcode(Canvas& canvas) {
  const Pattern& p = Encoded();
  const int32_t m = Multiplyer, module = std::max(Modul, 1);
  canvas.Brush = {Rgb(Color), BrushStyle::Solid};
  canvas.FillRect({0, 0, PictureWidth(), PictureHeight()});
  canvas.Brush.Color = Rgb(ColorBar);
  // A row at a time (symbols of one row have one), runs of dark modules as
  // one bar.
  double top = 0;
  for (size_t r = 0; r < p.Rows.size(); ++r) {
    const double bottom = top + p.RowHeights[r];
    // Both edges are rounded from the running fraction, so a row starts exactly where the one
    // above ended. With Top 10, Height 30, m 2 and fractions 0.25 and 0.75 the rows span 20 to 35
    // and 35 to 80.
    const auto y0 = static_cast<int32_t>(std::lround((Top + Height * top) * m));
    const auto y1 = static_cast<int32_t>(std::lround((Top + Height * bottom) * m));
    top = bottom;
    const std::vector<uint8_t>& row = p.Rows[r];
    // The body advances x itself, by one light module or past a whole dark run. The row 1 1 0 1
    // gives two bars, from 0 to 2 and from 3 to 4.
    for (int32_t x = 0; x < p.Modules;) {
      if (!row[static_cast<size_t>(x)]) {
        ++x;
        continue;
      }
      int32_t end = x;
      while (end < p.Modules && row[static_cast<size_t>(end)]) ++end;
      canvas.FillRect({(Left + x * module) * m, y0, (Left + end * module) * m, y1});
      x = end;
    }
  }
  if (ShowText == TBarcodeShowText::bcoCode && p.Modules > 0) {
    canvas.Font.Name = "DejaVu Sans";
    canvas.Font.Height = -10 * m;
    canvas.Font.Color = Rgb(ColorBar);
    canvas.Brush = {Rgb(Color), BrushStyle::Clear};
    const int32_t textTop = (Top + Height) * m;
    canvas.TextRect({Left * m, textTop, (Left + Width()) * m, textTop + 13 * m}, p.Text,
                    {.Horizontal = HorizontalAlign::Center, .Vertical = VerticalAlign::Center});
  }
}

// Overwrites the barcode's layout, type and text from the parameters but leaves its colours, which
// the caller must have set. The object keeps these values after the call.
std::optional<Bitmap> BarcodePicture(const TVariableParams& params, TBarcode& barcode, const std::string& text) {
  const int32_t q = params.BarQuietZone;
  barcode.Checksum = params.BarChecksum;
  barcode.CheckSumMethod = csmModulo10;
  barcode.Angle = 0;
  barcode.Top = barcode.Left = q;
  barcode.Height = 30;
  // Quality 0, 1 or 2 draws at 2, 4 or 6 pixels per unit; values outside that range are clamped.
  barcode.Multiplyer = 2 * (std::clamp(params.BarQuality, 0, 2) + 1);
  barcode.Quality = params.BarQuality;
  barcode.Modul = params.BarModule;
  barcode.Typ = params.BarSymbology;
  barcode.Text = text;
  // A text the symbology rejects gives no code (not a blank picture).
  if (barcode.Width() < 1) return std::nullopt;
  // Has to be set before the sizes are taken, because PictureHeight reserves room for the text.
  barcode.ShowText = params.BarShowText ? TBarcodeShowText::bcoCode : TBarcodeShowText::bcoNone;
  // Held in 64 bits so that the product compared with kMaxCodePixels cannot overflow.
  const int64_t w = barcode.PictureWidth(), h = barcode.PictureHeight();
  if (w < 1 || h < 1 || w > Bitmap::MaxSide || h > Bitmap::MaxSide || w * h > kMaxCodePixels) return std::nullopt;
  Bitmap picture(static_cast<int32_t>(w), static_cast<int32_t>(h));
  barcode.DrawBarcode(picture.GetCanvas());
  return picture;
}

// Reads the bars from the single pixel row at half height and gives them all the same vertical
// extent. The colours must be exactly those the picture was drawn with, since pixels are compared
// for equality.
void TraceBarcode(const Bitmap& picture, TColor light, TColor dark, int32_t quietZone, TZelkShapes& shapes) {
  const int32_t W = picture.Width(), H = picture.Height();
  const ColorValue l = Rgb(light), d = Rgb(dark);
  TZelkOneShape background;
  background.Curve().AddPathRectangle(0, 0, W, H);
  background.ColorSet(l, -1, 0);
  background.ApproximateShape(4);
  shapes.AddShape(background, false);

  TZelkOneShape bars;
  const int32_t y0 = H / 2;
  // The quiet zone is taken here as a percentage of the picture's height: 10 with a height of 200
  // gives bars from 20 to 180.
  const double bottom = static_cast<double>(H) * quietZone / 100,
               top = static_cast<double>(H) * (100 - quietZone) / 100;
  for (int32_t x = 0; x < W; ++x) {
    if (picture.Pixel(x, y0) != d) continue;
    // A bar starts at an exactly dark pixel and runs to the next exactly light one, so a shade in
    // between widens it. The pixel it stops at is light, so the outer loop may step over it.
    const int32_t start = x;
    while (x < W && picture.Pixel(x, y0) != l) ++x;
    bars.Curve().AddPathRectangle(start, bottom, x, top);
  }
  bars.ColorSet(d, -1, 0);
  bars.ApproximateShape(4);
  shapes.AddShape(bars, true);
}

// --- The renderers ---

std::string CodeBitmapFile() { return "C:\\Zelk\\temp\\temp.bmp"; }

namespace {

bool DocumentOpen() {
  THostState host;
  GetHostState(host);
  return host.HasDocument;
}

// The exchange file imported onto the active document's active layer; the
// host's active shape afterwards is the picture.
HostShapeRef ImportCodeBitmap() {
  const HostImportOptionsRef options = HostImportOptions(HostApp);
  HostImportOptionsSet22(options, 0);
  // All codes share this one file, so it must be written just before the import, or the host would
  // take in the previous code.
  HostLayerImport(HostDocumentActiveLayer(HostActiveDocument(HostApp)), MapPath(CodeBitmapFile()).string(), 0, options);
  return HostActiveShape(HostApp);
}

void Paint(const HostShapeRef& shape, TColor color) {
  HostSetNoOutline(HostShapeOutline(shape));
  // Red is in the lowest byte: 0x0080FF is painted as red 255, green 128, blue 0.
  const ColorValue c = Rgb(color);
  HostSetUniformFill(HostShapeFill(shape), HostCreateRGBColor(HostApp, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
}

}  // namespace

HostShapeRef CreateQRCodeShape(const TVariableParams& params, const std::string& text, int correction, bool checkHost) {
  try {
    // With checkHost false the host is not asked, so the caller must already know that a document
    // is open.
    if (checkHost && !DocumentOpen()) return nullptr;
    const std::optional<TQRMatrix> m =
        EncodeQRCode(ExpandLineBreaks(text), correction, params.QREncoding, params.QRQuietZone);
    if (!m) return nullptr;
    if (!params.QRVector) {
      QRCodeBitmap(*m, params.QRLight, params.QRDark).SaveToFile(CodeBitmapFile());
      return ImportCodeBitmap();
    }
    // One unit per module; every square overlaps its neighbours a little so
    // that no hairline shows between them.
    const double rows = m->Rows, columns = m->Columns;
    const HostLayerRef layer = HostActiveLayer(HostApp);
    // Created before the modules so that they lie on top of it.
    const HostShapeRef background = HostCreateRectangle(layer, -0.005, rows + 0.005, columns + 0.005, -0.005);
    Paint(background, params.QRLight);
    const HostShapeRangeRef modules = HostCreateShapeRange(HostApp);
    // The host's y axis points up while rows count from the top, hence rows - r: in a matrix of 29
    // rows, row 0 lies between y 28 and 29.
    for (int32_t r = 0; r < m->Rows; ++r)
      for (int32_t c = 0; c < m->Columns; ++c)
        if (m->IsBlack(r, c))
          HostRangeAdd(modules,
                       HostCreateRectangle(layer, c - 0.005, rows - r - 1 - 0.005, c + 1 + 0.005, rows - r + 0.005));
    // Grouping first lets one Paint call colour all the dark modules together.
    const HostShapeRef dark = HostRangeGroup(modules);
    Paint(dark, params.QRDark);
    const HostShapeRangeRef both = HostCreateShapeRange(HostApp);
    HostRangeAdd(both, background);
    HostRangeAdd(both, dark);
    return HostRangeGroup(both);
  } catch (const HostError&) {
    return nullptr;  // the caller reports a code it did not get
  }
}

HostShapeRef CreateBarcodeShape(const TVariableParams& params, TBarcode& barcode, const std::string& text,
                                bool checkHost) {
  try {
    if (checkHost && !DocumentOpen()) return nullptr;
    const std::optional<Bitmap> picture = BarcodePicture(params, barcode, text);
    if (!picture) return nullptr;
    picture->SaveToFile(CodeBitmapFile());
    if (!params.BarVector) return ImportCodeBitmap();
    // The vector form is traced from the file as written.
    Bitmap back;
    back.LoadFromFile(CodeBitmapFile());
    TZelkShapes shapes;
    // Passes the same two colours DrawBarcode used, which the exact comparison in TraceBarcode
    // depends on.
    TraceBarcode(back, barcode.Color, barcode.ColorBar, params.BarQuietZone, shapes);
    return shapes.CreateShapeInDocument();
  } catch (const std::exception&) {
    return nullptr;  // the caller reports a code it did not get
  }
}

}  // namespace zelk
