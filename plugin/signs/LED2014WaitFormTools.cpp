// The LED document tools: selecting, de-overlapping and counting the LED
// shapes already in the document.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/Presenter.h"
#include "plugin/core/GeometryRoutines.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014WaitForm.h"

namespace zelk {
namespace {

// The selected shapes, in the order the host lists them.
std::vector<HostShapeRef> SelectedShapes() {
  // The host's collections count from 1, so the loop runs from 1 to n inclusive and an empty
  // selection gives an empty vector.
  const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
  std::vector<HostShapeRef> out;
  const int n = HostShapesCount(selected);
  for (int i = 1; i <= n; ++i) out.push_back(HostShapesItem(selected, i));
  return out;
}

// Makes the range the selection, when it holds a shape.
void SelectRange(const HostDocumentRef& document, const HostShapeRangeRef& range) {
  // The test comes before the clearing, so a search that found nothing leaves the user's present
  // selection as it is.
  if (HostRangeCount(range) == 0) return;
  HostClearSelection(document);
  HostRangeSelect(range);
}

}  // namespace

// Walks the active document's shapes and picks out LEDs by their shape name alone. The matches are
// gathered in a range first and selected together at the end, so the selection does not change
// during the walk.
void SelectAllLEDs() {
  THostState state;
  GetHostState(state);
  if (!state.HasDocument) return;
  const HostDocumentRef document = HostActiveDocument(HostApp);
  const HostShapesRef shapes = HostDocumentShapes(document);
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef s = HostShapesItem(shapes, i);
    if (IsLEDShapeName(HostGetShapeName(s))) HostRangeAdd(range, s);
  }
  SelectRange(document, range);
}

// Takes the name of the one selected LED as the pattern and selects the shapes in the document
// that carry the same name.
void SelectSameLEDs() {
  THostState state;
  GetHostState(state);
  // Exactly one shape gives one name to search for, and front() below needs a non-empty list.
  if (state.SelectionCount != 1) {
    ZelkMessageBox(TranslateText("Select one shape."), MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string name = HostGetShapeName(SelectedShapes().front());
  if (!IsLEDShapeName(name)) {
    ZelkMessageBox(TranslateText("Select LED in document."), MB_OK | MB_ICONWARNING);
    return;
  }
  const HostDocumentRef document = HostActiveDocument(HostApp);
  const HostShapesRef shapes = HostDocumentShapes(document);
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  const int n = HostShapesCount(shapes);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef s = HostShapesItem(shapes, i);
    // The whole name is compared, so an LED whose name differs in any part is left out.
    if (HostGetShapeName(s) == name) HostRangeAdd(range, s);
  }
  SelectRange(document, range);
}

// Thins out LEDs greedily, in the order the host lists the selection: an earlier LED wins over a
// later one. Each LED counts as a circle around its centre, and distance is the gap wanted between
// two circles.
void FixLEDIntersections(double distance) {
  THostState state;
  GetHostState(state);
  if (state.SelectionCount <= 1) return;
  // Positions are the centres of the shapes' boxes. The user's unit and
  // reference point come back afterwards.
  EditProtocol edit("Zelk 6", HostRefPoint::Center, false);
  struct Led {
    HostShapeRef shape;
    double x, y, size;
    bool stays = true;
  };
  std::vector<Led> leds;
  for (const HostShapeRef& s : SelectedShapes()) {
    if (!IsLEDShapeName(HostGetShapeName(s))) continue;
    // The larger side serves as the circle's diameter. The positions are read after the edit was
    // opened, because they must refer to the centre reference point it sets.
    leds.push_back({s, HostGetPositionX(s), HostGetPositionY(s), std::max(HostGetSizeWidth(s), HostGetSizeHeight(s))});
  }
  if (leds.size() > 1) {
    // Each shape that stays removes every later one that comes too near it.
    for (size_t j = 0; j < leds.size(); ++j) {
      // A shape already dropped removes nothing itself. With three LEDs 10 apart in a row and a
      // limit of 12, the first drops the second, and the third stays because it is 20 from the
      // first.
      if (!leds[j].stays) continue;
      for (size_t k = j + 1; k < leds.size(); ++k) {
        if (!leds[k].stays) continue;
        // Two LEDs of size 10 with distance 2 need 5 + 2 + 5 = 12 between centres: at 11.9 the
        // later one goes, at exactly 12 it stays.
        const double d = std::hypot(leds[k].x - leds[j].x, leds[k].y - leds[j].y);
        if (d < leds[j].size / 2 + distance + leds[k].size / 2) leds[k].stays = false;
      }
    }
    const HostShapeRangeRef dropped = HostCreateShapeRange(HostApp);
    for (const Led& led : leds)
      if (!led.stays) HostRangeAdd(dropped, led.shape);
    if (HostRangeCount(dropped) > 0) HostRangeOp20(dropped);
  }
  edit.Close();
}

// Selects the LEDs whose centre lies inside one of the selected shapes or, with byOutline, nearer
// to an outline than half the module's larger side. The selected shapes are read into memory
// first, since the result replaces the selection.
void SelectLEDsUnder(bool byOutline) {
  TZelkShapes shapes;
  shapes.CollectDataFromSelection(false);
  if (shapes.ShapeCount() == 0) return;
  EditProtocol edit("Zelk 6", HostRefPoint::Center, false);
  const HostShapesRef all = HostDocumentShapes(edit.Document());
  const HostShapeRangeRef range = HostCreateShapeRange(HostApp);
  const TRectDbl& box = shapes.BoundBox();
  const int n = HostShapesCount(all);
  for (int i = 1; i <= n; ++i) {
    const HostShapeRef s = HostShapesItem(all, i);
    // Names that give a negative number are skipped before the number is used as an index into the
    // catalogue.
    const int32_t module = ParseLEDShapeName(HostGetShapeName(s));
    if (module < 0) continue;
    const TSingleLED& led = LEDCatalog.Item[static_cast<size_t>(module)];
    // The radius comes from the module's catalogue size, not from the size of the shape in the
    // document.
    const double r = std::max(led.Width, led.Height) / 2;
    // A cheap test that spares most distant LEDs the curve calculations. The box around all the
    // shapes is widened by r, because with byOutline a centre may lie outside it by almost that
    // much.
    if (!BoundsOverlap(box.Left - r, box.Right + r, box.Bottom - r, box.Top + r, HostBoxLeft(s), HostBoxRight(s),
                       HostBoxBottom(s), HostBoxTop(s)))
      continue;
    const double x = HostGetPositionX(s), y = HostGetPositionY(s);
    for (int32_t k = 0; k < shapes.ShapeCount(); ++k) {
      TZelkOneCurve& curve = shapes.GetShape(k).Curve();
      // A 10 by 6 module has r = 5, so with byOutline a centre 4.9 from the outline is taken and
      // one at 5 is not.
      if (byOutline ? curve.DistanceToPoint(x, y) < r : curve.IsPointInsideCurve(x, y)) {
        HostRangeAdd(range, s);
        // One hit is enough; going on would add the LED again for each further shape it lies
        // under.
        break;
      }
    }
  }
  SelectRange(edit.Document(), range);
  edit.Close();
}

// Fills LEDCostList with one row for each LED ID in the selection, in rising order of ID. The list
// is emptied first, so without a selection no old result remains.
void CountLEDs() {
  LEDCostList = {};
  THostState state;
  GetHostState(state);
  if (state.SelectionCount == 0) return;
  std::vector<int32_t> ids;
  for (const HostShapeRef& s : SelectedShapes()) {
    // Pending window messages are handled between shapes, so the program still responds during a
    // long count.
    CurrentPresenter().ProcessMessages();
    const std::string name = HostGetShapeName(s);
    if (!IsLEDShapeName(name)) continue;
    ids.push_back(LEDShapeNameID(name));
    ++LEDCostList.Count;
  }
  // Sorting puts equal IDs side by side for the grouping below: 3, 1, 3 becomes 1, 3, 3 and gives
  // the rows 1 (count 1) and 3 (count 2).
  std::sort(ids.begin(), ids.end());
  for (size_t i = 0; i < ids.size();) {
    size_t j = i;
    while (j < ids.size() && ids[j] == ids[i]) ++j;
    TListData row;
    row.ID = ids[i];
    row.Count = static_cast<int32_t>(j - i);
    // The first catalogue entry with the ID supplies the price and power. If none has it, the row
    // is still listed with its count, and these fields keep their initial values.
    for (int32_t m = 0; m < LEDCatalog.Count(); ++m) {
      const TSingleLED& led = LEDCatalog.Item[static_cast<size_t>(m)];
      if (led.ID != row.ID) continue;
      row.Price = led.Price;
      row.ItemIndex = m;
      row.Power = led.Power;
      break;
    }
    LEDCostList.Item.push_back(row);
    i = j;
  }
}

}  // namespace zelk
