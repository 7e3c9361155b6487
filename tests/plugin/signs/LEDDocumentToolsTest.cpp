// The LED document tools on LED shapes in the stand-in host: selecting,
// removing overlaps, selecting near or inside outlines, and counting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014CostForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// A filled square of side s centred on (x, y) of the drawing (y downwards
// in SVG: the host's y is 100 - y).
std::string Square(const std::string& name, double x, double y, double s = 10) {
  // SVG places a rectangle by its corner, so half the side is taken off: x = 20 with s = 10 is
  // written as 15. The point is passed explicitly because SVG needs it whatever decimal separator
  // is set.
  return "<rect x='" + FloatToStr(x - s / 2, '.') + "' y='" + FloatToStr(y - s / 2, '.') + "' width='" +
         FloatToStr(s, '.') + "' height='" + FloatToStr(s, '.') + "' fill='red' zelk:name='" + name + "'/>\n";
}

// The tools know a module by its shape's name and look up its size, price and power in the global
// LEDCatalog. The catalogue starts empty, so a test adds just the modules whose data matter to it.
class LEDDocumentToolsTest : public test::StandinHostFixture {
 protected:
  LEDDocumentToolsTest() {
    LEDCatalog = {};
    LEDCostList = {};
  }
  ~LEDDocumentToolsTest() override {
    LEDCatalog = {};
    LEDCostList = {};
  }
  // Modules are appended, so the order of the calls fixes the catalogue index that CountLEDs
  // reports.
  static void AddModule(int32_t id, double w, double h, double price = 0, double power = 0) {
    TSingleLED m;
    m.ID = id;
    m.Name = "M" + IntToStr(id);
    m.Width = w;
    m.Height = h;
    m.Price = price;
    m.Power = power;
    LEDCatalog.Item.push_back(m);
  }
  // Selects the top-level shapes at the positions (from 0, in drawing order).
  void SelectAt(std::initializer_list<size_t> at) {
    // The old selection is dropped first. Positions refer to the drawing as it is now, so they
    // shift once a tool has deleted a shape.
    HostClearSelection(doc);
    const std::vector<StandinShapePtr> all = doc->TopLevelShapes();
    for (size_t i : at) doc->Select(all[i]);
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> out;
    for (const StandinShapePtr& s : doc->Selection()) out.push_back(s->Name());
    // Sorted so that the tests don't depend on the selection's order; capitals come before small
    // letters, which puts LED-001A00 ahead of LED-001a00.
    std::sort(out.begin(), out.end());
    return out;
  }
  // The selected shapes in the order the host lists them.
  std::vector<HostShapeRef> HostOrder() const {
    std::vector<HostShapeRef> out;
    const HostShapesRef selected = HostShapeShapes(HostSelectionShape(HostApp));
    // The host's collections count from 1, so the last index is the count itself.
    for (int i = 1; i <= HostShapesCount(selected); ++i) out.push_back(HostShapesItem(selected, i));
    return out;
  }
};

TEST_F(LEDDocumentToolsTest, SelectAllAndSelectSameFindModulesByName) {
  Open(test::Drawing(Square("LED-001A00", 20, 50) + Square("LED-001A00", 40, 50) + Square("LED-001a00", 60, 50) +
                     Square("LED-000300", 80, 50) + Square("LED-1A00", 100, 50) + Square("frame", 120, 50)));
  SelectAllLEDs();
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"LED-000300", "LED-001A00", "LED-001A00", "LED-001a00"}));

  // LED-001a00 carries the same number in small letters but is not picked: the whole name is
  // compared, case included.
  SelectAt({1});
  SelectSameLEDs();
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"LED-001A00", "LED-001A00"}));
  EXPECT_TRUE(BoxTexts().empty());

  // Position 5 is the frame, which is no module, and the next try has two shapes selected. Each
  // gets its own message, and the refused selection stays as it was.
  SelectAt({5});
  SelectSameLEDs();
  SelectAt({0, 3});
  SelectSameLEDs();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select LED in document.", "Select one shape."}));
  // The mask keeps just the icon bits of the message box flags.
  EXPECT_EQ(ui.Boxes.front().flags & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"LED-000300", "LED-001A00"}));
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(LEDDocumentToolsTest, FixIntersectionsDeletesTheLaterOfTwoModulesTooNear) {
  struct Case {
    double apart, distance;
    bool deleted;
  };
  // The squares are 10 mm wide, so the gap is the centre distance less 10, and a module goes when
  // the gap is smaller than the distance asked for. 9.9 gives -0.1 < 0 and 10.5 gives 0.5 < 1,
  // both deleted; 10.0 gives 0, not below 0, and 11.5 gives 1.5, so both pairs stay.
  for (const Case& c : {Case{9.9, 0, true}, Case{10.0, 0, false}, Case{10.5, 1, true}, Case{11.5, 1, false}}) {
    SCOPED_TRACE(c.apart);
    Open(
        test::Drawing(Square("LED-000100", 20, 50) + Square("LED-000100", 20 + c.apart, 50) + Square("frame", 25, 80)));
    SelectAt({0, 1, 2});
    // The order has to be read before the fix runs, as it decides which module stays and a deleted
    // shape could no longer be listed.
    const std::vector<HostShapeRef> order = HostOrder();
    std::vector<HostShapeRef> leds;
    for (const HostShapeRef& s : order)
      if (HostGetShapeName(s) != "frame") leds.push_back(s);
    FixLEDIntersections(c.distance);
    EXPECT_EQ(doc->TopLevelShapes().size(), c.deleted ? 2u : 3u);
    // The first in the selection's order stays.
    EXPECT_NO_THROW(HostGetShapeName(leds[0]));
    // The run makes one undo step even when it deletes nothing.
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->Unit(), 1);  // inches again
    EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::BottomLeft);
  }
  // One shape selected: nothing happens at all.
  Open(test::Drawing(Square("LED-000100", 20, 50) + Square("LED-000100", 25, 50)));
  // These two overlap by 5 mm, but with a single shape selected there is no pair to compare, and
  // the tool leaves no undo step.
  SelectAt({0});
  FixLEDIntersections(0);
  EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(LEDDocumentToolsTest, SelectUnderFindsModulesNearTheOutlineOrInsideTheShape) {
  // The radius is half the longer side, 30 / 2, taken from the catalogue and not from the 4 mm
  // squares drawn below.
  AddModule(26, 30, 20);  // r = 15
  // The outline runs from x = 50 to 150 and y = 20 to 80.
  const std::string outline =
      "<rect x='50' y='20' width='100' height='60' fill='none' stroke='black' "
      "stroke-width='0.1' zelk:name='outline'/>\n";
  Open(test::Drawing(outline + Square("LED-001A00", 35.1, 50, 4) +  // 14.9 outside
                     Square("LED-001A00", 165.1, 50, 4) +           // 15.1 outside
                     Square("LED-001A00", 55, 50, 4) +              // 5 inside
                     Square("LED-001A00", 100, 50, 4) +             // 30 inside
                     Square("LED-00FF00", 45, 50, 4)));             // no such module
  const std::vector<StandinShapePtr> all = doc->TopLevelShapes();
  // Gives the selected shapes as positions in the drawing, found by identity because four modules
  // share one name. Position 0 is the outline.
  auto selectedIds = [&] {
    std::vector<size_t> out;
    for (const StandinShapePtr& s : doc->Selection())
      out.push_back(static_cast<size_t>(std::find(all.begin(), all.end(), s) - all.begin()));
    std::sort(out.begin(), out.end());
    return out;
  };
  SelectAt({0});
  SelectLEDsUnder(true);
  // Only 14.9 and 5 are within 15 of the outline, on either side of it. The last module is just 5
  // away, but number 255 has no catalogue entry to give it a radius.
  EXPECT_EQ(selectedIds(), (std::vector<size_t>{1, 3}));
  SelectAt({0});
  SelectLEDsUnder(false);
  // Inside the shape the distance no longer matters, so the module 30 from the outline is taken
  // too.
  EXPECT_EQ(selectedIds(), (std::vector<size_t>{3, 4}));
  EXPECT_EQ(doc->Unit(), 1);
  // Still the outline and five modules: the tool leaves no helper shapes behind.
  EXPECT_EQ(doc->TopLevelShapes().size(), 6u);
}

TEST_F(LEDDocumentToolsTest, CountGivesARowPerModuleNumberWithTheCataloguePrices) {
  // Module 26 is added first on purpose: the rows come out ordered by number, while their index
  // still points to the catalogue's own order.
  AddModule(26, 10, 10, 3, 1.5);
  AddModule(3, 10, 10, 7, 0.25);
  Open(test::Drawing(Square("LED-001A00", 20, 50) + Square("LED-000300", 40, 50) + Square("LED-001A00", 60, 50) +
                     Square("LED-ZZZZ00", 80, 50) + Square("LED-001AXY", 100, 50) + Square("frame", 120, 50) +
                     Square("LED-00FF00", 140, 50)));
  SelectAt({0, 1, 2, 3, 4, 5, 6});
  CountLEDs();
  // Seven shapes are selected and the frame is not counted. LED-001AXY counts as module 26, since
  // its last two characters are not read, which makes three of them.
  EXPECT_EQ(LEDCostList.Count, 6);
  EXPECT_EQ(LEDCostList.Item, (std::vector<TListData>{{-1, 1, 0, -1, 0},  // an unreadable number
                                                      {3, 1, 7, 1, 0.25},
                                                      {26, 3, 3, 0, 1.5},
                                                      {255, 1, 0, -1, 0}}));  // not in the catalogue
  // Nothing selected: nothing counted, no row left from before.
  HostClearSelection(doc);
  CountLEDs();
  EXPECT_EQ(LEDCostList.Count, 0);
  EXPECT_TRUE(LEDCostList.Item.empty());
  EXPECT_EQ(doc->UndoSteps(), 0);
}

}  // namespace
}  // namespace zelk
