/*
 * Opens the LED windows one at a time over sample data. The catalogue and the cost list are
 * global, so the functions that use them fill them before opening a window, and the catalogue
 * editor and cost functions empty them again afterwards. The preview needs no catalogue: it lays a
 * grid of LEDs over the selected shapes.
 */
#include "LEDShotEntries.h"

#include "plugin/core/ShapesClassShapes.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014Form.h"
#include "plugin/signs/LED2014PreviewForm.h"

namespace zelk::test {
namespace {

TSingleLED Module(int32_t id, const char* name, double w, double h, int32_t cn, int32_t rn, int32_t color, int32_t type,
                  double power, double price) {
  TSingleLED m;
  m.ID = id;
  m.Name = name;
  m.Width = w;
  m.Height = h;
  m.Cn = cn;
  m.Rn = rn;
  m.Color = color;
  m.type_ = type;
  m.Power = power;
  m.Price = price;
  return m;
}

void SampleCatalogue() {
  LEDCatalog = {};
  LEDCatalog.Item = {Module(3, "Strip 3 diodes", 30, 12, 3, 1, 1, 0, 0.72, 0.35),
                     Module(7, "Square red 2x2", 20, 20, 2, 2, 2, 0, 0.96, 0.6),
                     Module(12, "Blue module", 40, 15, 4, 1, 4, 0, 1.2, 0.8),
                     Module(26, "Spot 5 mm", 5, 5, 1, 1, 5, 1, 0.06, 0.05),
                     Module(30, "RGB strip", 45, 15, 3, 1, 7, 0, 1.44, 1.1)};
  // Matches the highest ID in the list above.
  LEDCatalog.MaxID = 30;
  LEDCatalog.ListLoaded = true;
}

}  // namespace

void ShowLEDCatalogShot() {
  SampleCatalogue();
  ShowLEDCatalogEditor(0);
  LEDCatalog = {};
}

void ShowLEDDialogShot() {
  SampleCatalogue();
  SaveLEDCatalog();
  RunLED();
}

void ShowLEDCostShot() {
  SampleCatalogue();
  LEDCostList.Count = 158;
  // The counts add up to the 158 above. The fourth value is the module's position in the sample
  // catalogue: ID 26 sits at 3, while ID 40 is not in it and has -1.
  LEDCostList.Item = {{3, 120, 0.35, 0, 0.72}, {7, 24, 0.6, 1, 0.96}, {26, 12, 0.05, 3, 0.06}, {40, 2, 0, -1, 0}};
  ShowLEDCostWindow();
  LEDCostList = {};
  LEDCatalog = {};
}

void ShowLEDPreviewShot() {
  TZelkShapes shapes;
  shapes.CollectDataFromSelection(false);
  shapes.ApproximateShapes(4, true);
  // Modules 10 x 10 every 12 mm inside the shapes.
  TOneLEDArr leds;
  const TRectDbl box = shapes.BoundBox();
  for (double y = box.Bottom + 6; y < box.Top; y += 12)
    for (double x = box.Left + 6; x < box.Right; x += 12)
      for (int32_t i = 0; i < shapes.ShapeCount(); ++i)
        if (shapes.GetShape(i).Curve().IsPointInsideCurve(x, y)) {
          // The first shape that holds the point ends the search, so overlapping shapes still give
          // one LED per grid point.
          TOneLED led;
          led.X = x;
          led.Y = y;
          led.W = led.H = 10;
          led.CustomColor = 0x00FFFF;
          leds.push_back(led);
          break;
        }
  // Empties the preview first, so that LEDs and shapes of an earlier call do not stay under the
  // new ones.
  ClearLEDPreview();
  AddLEDsToPreview(leds, false);
  AddShapesToLEDPreview(shapes, true);
  ShowLEDPreview();
}

}  // namespace zelk::test
