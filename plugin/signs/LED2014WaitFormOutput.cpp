// The LED output: the preparation frame round the helper shapes of a
// placement, the artwork bitmap and the colours sampled from it, the
// removal of overlapping LEDs, and the LED shapes made in the document or
// shown in the LED preview.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/canvas/ColorValue.h"
#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostOutline.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostView.h"
#include "plugin/core/HostConnection.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014PreviewForm.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {

int32_t LEDMode = 0;
TSelectionBox SelectionBox;

namespace {

constexpr const char* kGroupName = "Zelk 6";
// The artwork bitmap's pixels per millimetre, and its largest side.
constexpr double kBitmapPixelsPerMM = 10;
constexpr int32_t kBitmapMaxSide = 1000;

// trunc(v), at least 1 and at most what an int32 holds.
int32_t PixelCount(double v) {
  if (!(v >= 1)) return 1;
  return static_cast<int32_t>(std::min(std::trunc(v), static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The outline of every part of an LED shape: black, 0.1 mm.
void BlackHairline(const HostShapeRef& shape) {
  const HostOutlineRef outline = HostShapeOutline(shape);
  HostSetOutlineColor(outline, HostCreateRGBColor(HostApp, 0, 0, 0));
  HostSetOutlineWidth(outline, 0.1);
}

// A diode: a circle filled with the diode colour, outlined as above.
HostShapeRef Diode(const HostLayerRef& layer, double x, double y, double radius, const HostColorRef& color) {
  const HostShapeRef circle = HostCreateEllipse2(layer, x, y, radius);
  HostSetNoOutline(HostShapeOutline(circle));
  HostSetUniformFill(HostShapeFill(circle), color);
  BlackHairline(circle);
  return circle;
}

// Deletes what was made of an LED whose making failed; the host's error
// is the one to tell, so a failure here is passed over.
void DeleteQuietly(const HostShapeRangeRef& made) {
  try {
    if (HostRangeCount(made) > 0) HostRangeOp20(made);
  } catch (const HostError&) {  // the shapes stay; the run goes on
  }
}

// The predicate of the overlap removal, written once so that every way of
// running it gives the same answer.
bool LEDsOverlap(const TOneLED& a, const TOneLED& b, double gap, bool betweenCenters) {
  const double sizes = betweenCenters ? 0 : std::min(a.W, a.H) / 2 + std::min(b.W, b.H) / 2;
  return sizes + gap > std::hypot(b.X - a.X, b.Y - a.Y);
}

}  // namespace

// ---- Preparation frame ------------------------------------------------------

TLEDPreparation::TLEDPreparation() {
  document_ = HostActiveDocument(HostApp);
  if (!LEDOptions.UseDiodeColor && LEDMode == 1) {
    // A bitmap of an earlier run must not colour this one: without a new
    // bitmap the diodes take the module colours.
    std::error_code ec;
    std::filesystem::remove(MapPath(kLEDArtworkFile), ec);
    try {
      CommandGroupScope group(document_, kGroupName, GroupEnd::Undo);
      DocumentUnitScope mm(document_);
      const HostShapeRef selection = HostSelectionShape(HostApp);
      SelectionBox = {HostBoxLeft(selection), HostBoxRight(selection), HostBoxTop(selection), HostBoxBottom(selection)};
      ExportSelectionBitmap(HostGetSizeWidth(selection), HostGetSizeHeight(selection));
      mm.Restore();
      group.Close();
    } catch (const std::exception&) {
      // No bitmap: AssignLEDColors falls back to the module colours.
    }
  }
  group_.emplace(document_, kGroupName, GroupEnd::Undo);
  optimize_.emplace(HostApp);
  unit_.emplace(document_);
}

TLEDPreparation::~TLEDPreparation() = default;

void TLEDPreparation::End() {
  if (!group_) return;
  unit_->Restore();
  group_->Close();
  group_.reset();
  // An empty step after the undone one, so that nothing is left to redo.
  CommandGroupScope(document_, kGroupName).Close();
  optimize_->Restore();
  HostRefreshView(HostActiveView(HostApp));
}

// ---- Artwork bitmap ---------------------------------------------------------

void LEDBitmapSize(double w, double h, int32_t& pixelWidth, int32_t& pixelHeight) {
  pixelWidth = PixelCount(w * kBitmapPixelsPerMM);
  pixelHeight = PixelCount(h * kBitmapPixelsPerMM);
  const int32_t larger = std::max(pixelWidth, pixelHeight);
  if (larger > kBitmapMaxSide) {
    pixelWidth = PixelCount(w * kBitmapPixelsPerMM * kBitmapMaxSide / larger);
    pixelHeight = PixelCount(h * kBitmapPixelsPerMM * kBitmapMaxSide / larger);
  }
}

void ExportSelectionBitmap(double w, double h) {
  int32_t pw = 1, ph = 1;
  LEDBitmapSize(w, h, pw, ph);
  const std::filesystem::path file = MapPath(kLEDArtworkFile);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const HostExportOptionsRef options = HostExportOptions(HostApp);
  HostExportOptionsSet9(options, 100);
  HostExportOptionsSet13(options, 4);
  HostExportOptionsSet15(options, 9);
  const HostExportFilterRef filter =
      HostExportBitmap(HostActiveDocument(HostApp), file.string(), HostBitmapFilter::BMP, HostExportRange::Selection,
                       HostImageType::RGB24, pw, ph, 300, 300, 1, 0, 0, -1, 0, 0, options, 0);
  HostFinishExport(filter);
}

int32_t SampleBitmapColor(bool grey, const Bitmap& bitmap, double x, double y, double windowSize) {
  const int64_t bw = bitmap.Width(), bh = bitmap.Height();
  if (bw < 1 || bh < 1) return 0;
  double dx = SelectionBox.Right - SelectionBox.Left, dy = SelectionBox.Top - SelectionBox.Bottom;
  if (!(dx >= 1)) dx = 1;
  if (!(dy >= 1)) dy = 1;
  // Whole pixels, kept within a range where the window sums cannot
  // overflow (a point far off the bitmap simply finds no pixels).
  const auto whole = [](double v) {
    if (!(v == v)) return int64_t{0};
    return static_cast<int64_t>(std::trunc(std::clamp(v, -1e12, 1e12)));
  };
  const int64_t column = whole(static_cast<double>(bw) * (x - SelectionBox.Left) / dx);
  const int64_t fromBottom = whole(static_cast<double>(bh) * (y - SelectionBox.Bottom) / dy);
  const int64_t c = whole(static_cast<double>(whole(static_cast<double>(bw) * windowSize / dx))) / 4;
  const int64_t x0 = std::max<int64_t>(column - c, 0), x1 = std::min<int64_t>(column + c, bw - 1);
  const int64_t y0 = std::max<int64_t>(bh - fromBottom - c, 0), y1 = std::min<int64_t>(bh + c - fromBottom, bh - 1);
  int64_t r = 0, g = 0, b = 0, n = 0;
  for (int64_t row = y0; row <= y1; ++row) {
    const uint32_t* line = bitmap.Row(static_cast<int32_t>(row));
    for (int64_t col = x0; col <= x1; ++col) {
      const Argb p = line[col];
      r += RedOfArgb(p);
      g += GreenOfArgb(p);
      b += BlueOfArgb(p);
      ++n;
    }
  }
  n = std::max<int64_t>(n, 1);
  r /= n;
  g /= n;
  b /= n;
  if (grey)
    return static_cast<int32_t>(
        std::lround(0.56 * static_cast<double>(r) + 0.33 * static_cast<double>(g) + 0.11 * static_cast<double>(b)));
  return static_cast<int32_t>(r + g * 256 + b * 65536);
}

void ColorToRGBBytes(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue) {
  const ColorValue c = ResolveColor(color);
  red = RedOf(c);
  green = GreenOf(c);
  blue = BlueOf(c);
}

// ---- Overlaps and colours ---------------------------------------------------

void RemoveOverlappingLEDs(double gap, bool betweenCenters) {
  // An LED stays exactly when no earlier LED that stays overlaps it, so
  // each LED is only compared with the LEDs kept so far near it: they are
  // kept in square cells at least as wide as the farthest reach of two
  // LEDs, and an overlapping one lies in the LED's cell or a neighbour.
  double reach = 0;
  bool finite = std::isfinite(gap);
  for (const TOneLED& led : PlacedLEDs) {
    const double r = betweenCenters ? 0 : std::min(led.W, led.H) / 2;
    finite = finite && std::isfinite(r) && std::isfinite(led.X) && std::isfinite(led.Y);
    reach = std::max(reach, r);
  }
  const double cell = 2 * reach + std::max(gap, 0.0);
  TOneLEDArr kept;
  kept.reserve(PlacedLEDs.size());
  if (!finite || !(cell > 0)) {
    // Nothing to bucket by: every LED is compared with every one kept.
    for (TOneLED& led : PlacedLEDs) {
      led.Enabled = std::none_of(kept.begin(), kept.end(),
                                 [&](const TOneLED& k) { return LEDsOverlap(k, led, gap, betweenCenters); });
      if (led.Enabled) kept.push_back(led);
    }
  } else {
    struct Key {
      int64_t X, Y;
      bool operator==(const Key&) const = default;
    };
    struct KeyHash {
      size_t operator()(const Key& k) const {
        return std::hash<int64_t>()(k.X) ^ (std::hash<int64_t>()(k.Y) * 0x9E3779B97F4A7C15ull);
      }
    };
    std::unordered_map<Key, std::vector<size_t>, KeyHash> cells;
    const auto cellOf = [cell](double v) {
      return static_cast<int64_t>(std::floor(std::clamp(v / cell, -4e18, 4e18)));
    };
    for (TOneLED& led : PlacedLEDs) {
      const int64_t cx = cellOf(led.X), cy = cellOf(led.Y);
      bool overlaps = false;
      for (int64_t i = cx - 1; i <= cx + 1 && !overlaps; ++i)
        for (int64_t j = cy - 1; j <= cy + 1 && !overlaps; ++j) {
          const auto it = cells.find({i, j});
          if (it == cells.end()) continue;
          for (size_t k : it->second)
            if (LEDsOverlap(kept[k], led, gap, betweenCenters)) {
              overlaps = true;
              break;
            }
        }
      led.Enabled = !overlaps;
      if (!overlaps) {
        cells[{cx, cy}].push_back(kept.size());
        kept.push_back(led);
      }
    }
  }
  PlacedLEDs = std::move(kept);
}

void AssignLEDColors() {
  std::optional<Bitmap> artwork;
  if (!LEDOptions.UseDiodeColor) {
    if (const std::optional<std::string> data = ReadBinaryFile(MapPath(kLEDArtworkFile).string())) {
      try {
        artwork = DecodeBmp(*data);
      } catch (const std::exception&) {
        // An unreadable bitmap counts as none.
      }
    }
    if (!artwork) LEDOptions.UseDiodeColor = true;
  }
  for (TOneLED& led : PlacedLEDs) {
    if (LEDOptions.UseDiodeColor || LEDMode == 0 || !artwork) {
      led.CustomColor = led.Index >= 0 && led.Index < LEDCatalog.Count()
                            ? LEDModuleColor(LEDCatalog.Item[static_cast<size_t>(led.Index)].Color)
                            : ColorWhite;
    } else {
      led.CustomColor = SampleBitmapColor(false, *artwork, led.X, led.Y, 2);
    }
  }
}

// ---- Output -----------------------------------------------------------------

void OutputLEDs(TZelkShapes* preview) {
  if (LEDOptions.FixIntersections) RemoveOverlappingLEDs(0);
  AssignLEDColors();
  if (!LEDOptions.OnlyPreview) {
    CreateLEDShapes(PlacedLEDs);
    return;
  }
  ClearLEDPreview();
  AddLEDsToPreview(PlacedLEDs, false);
  if (preview) AddShapesToLEDPreview(*preview, true);
  ShowLEDPreview();
}

HostShapeRef CreateLEDShape(const TOneLED& LED) {
  if (!LEDOptions.UseDiode) {
    const HostShapeRef copy = HostDuplicateShape(LEDOptions.DiodeShape, 0, 0);
    try {
      HostSetPosition(copy, LED.X, LED.Y);
      HostSetRotationAngle(copy, LED.Angle);
    } catch (const HostError&) {
      DeleteQuietly([&] {
        const HostShapeRangeRef r = HostCreateShapeRange(HostApp);
        HostRangeAdd(r, copy);
        return r;
      }());
      throw;
    }
    return copy;
  }
  if (LEDCatalog.Count() == 0) return nullptr;
  const TSingleLED& module = LEDCatalog.Item[static_cast<size_t>(std::clamp(LED.Index, 0, LEDCatalog.Count() - 1))];
  if (module.type_ != 0 && module.type_ != 1) return nullptr;
  uint8_t r = 0, g = 0, b = 0;
  ColorToRGBBytes(LED.CustomColor, r, g, b);
  const HostDocumentRef document = HostActiveDocument(HostApp);
  const HostColorRef diodeColor = HostCreateRGBColor(HostApp, r, g, b);
  const bool alone = module.type_ == 1 || !LEDOptions.DrawDiodes;
  const HostShapeRangeRef made = HostCreateShapeRange(HostApp);
  try {
    HostShapeRef shape;
    if (module.type_ == 0) {
      const HostShapeRef rectangle =
          HostCreateLayerShape46(alone ? HostLayerOf(document) : HostActiveLayer(HostApp), LED.X - module.Width / 2,
                                 LED.Y - module.Height / 2, module.Width, module.Height, 0, 0, 0, 0);
      HostRangeAdd(made, rectangle);
      HostSetNoOutline(HostShapeOutline(rectangle));
      HostSetUniformFill(HostShapeFill(rectangle), HostCreateRGBColor(HostApp, 255, 255, 255));
      BlackHairline(rectangle);
      shape = rectangle;
      if (LEDOptions.DrawDiodes) {
        // The diodes in Rn rows of Cn, evenly over the module; the white
        // rectangle joins the group last and stays behind them.
        const HostShapeRangeRef parts = HostCreateShapeRange(HostApp);
        const HostLayerRef layer = HostActiveLayer(HostApp);
        for (int32_t row = 1; row <= module.Rn; ++row)
          for (int32_t col = 1; col <= module.Cn; ++col) {
            const HostShapeRef diode = Diode(layer, LED.X - module.Width / 2 + col * module.Width / (module.Cn + 1),
                                             LED.Y - module.Height / 2 + row * module.Height / (module.Rn + 1),
                                             module.Diameter / 2, diodeColor);
            HostRangeAdd(made, diode);
            HostRangeAdd(parts, diode);
          }
        HostRangeAdd(parts, rectangle);
        shape = HostRangeGroup(parts);
      }
      HostSetShapeName(shape, LEDShapeName(module.ID));
      HostSetRotationAngle(shape, LED.Angle);
    } else {
      shape = Diode(HostLayerOf(document), LED.X, LED.Y, module.Diameter / 2, diodeColor);
      HostRangeAdd(made, shape);
      HostSetShapeName(shape, LEDShapeName(module.ID));
    }
    return shape;
  } catch (const HostError&) {
    DeleteQuietly(made);
    throw;
  }
}

void CreateLEDShapes(const TOneLEDArr& LEDs) {
  const HostDocumentRef document = HostActiveDocument(HostApp);
  CommandGroupScope group(document, kGroupName);
  DocumentUnitScope mm(document);
  OptimizationScope optimize(HostApp);
  // Positions and turns refer to the shapes' centres; the reference point
  // stays there afterwards.
  HostSetReferencePoint(document, HostRefPoint::Center);
  const HostShapeRangeRef plain = HostCreateShapeRange(HostApp);
  const HostShapeRangeRef flagged = HostCreateShapeRange(HostApp);
  for (const TOneLED& led : LEDs) {
    try {
      const HostShapeRef shape = CreateLEDShape(led);
      if (!shape) continue;
      HostRangeAdd(HostShapeFlag174(shape) ? flagged : plain, shape);
    } catch (const HostError&) {
      // This LED gets no shape; the others are made.
    }
  }
  HostClearSelection(document);
  if (HostRangeCount(plain) > 0) HostRangeSelect(plain);
  if (HostRangeCount(flagged) > 0) HostDocumentObject117Op(HostDocumentObject117(document, flagged));
  mm.Restore();
  group.Close();
  optimize.Restore();
  HostRefreshView(HostActiveView(HostApp));
}

}  // namespace zelk
