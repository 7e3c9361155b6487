// LED output in the stand-in host: module shapes with their diodes, names
// and turns in one undo step; overlap removal; the artwork bitmap and the
// colours sampled from it; placement on, around and along offsets of the
// selected outlines, and the preview that leaves the drawing alone.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/BitmapFile.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostFill.h"
#include "platform/host/HostOutline.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkPreviewImage.h"
#include "plugin/signs/LED2014CatalogForm.h"
#include "plugin/signs/LED2014PreviewForm.h"
#include "plugin/signs/LED2014WaitForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// A rectangle of the drawing by its lower left corner in host coordinates
// (the page is 100 mm high, SVG's y runs downwards).
std::string Rect(const std::string& name, double left, double bottom, double w, double h,
                 const std::string& fill = "none", const std::string& stroke = "black") {
  return "<rect x='" + FloatToStr(left, '.') + "' y='" + FloatToStr(100 - bottom - h, '.') + "' width='" +
         FloatToStr(w, '.') + "' height='" + FloatToStr(h, '.') + "' fill='" + fill + "' stroke='" + stroke +
         "' zelk:name='" + name + "'/>\n";
}

TOneLED At(double x, double y, int32_t index = 0, double angle = 0, int32_t color = 0) {
  TOneLED led;
  led.Index = index;
  led.X = x;
  led.Y = y;
  led.W = 30;
  led.H = 20;
  led.Angle = angle;
  led.CustomColor = color;
  return led;
}

class LEDOutputTest : public test::StandinHostFixture {
 protected:
  LEDOutputTest() {
    LEDCatalog = {};
    TSingleLED module;  // module 26: 30 x 20, three diodes in two rows, red
    module.ID = 26;
    module.Width = 30;
    module.Height = 20;
    module.Cn = 3;
    module.Rn = 2;
    module.Diameter = 5;
    module.Color = 2;
    LEDCatalog.Item.push_back(module);
    TSingleLED single;  // module 5: one blue diode of 6 mm
    single.ID = 5;
    single.type_ = 1;
    single.Diameter = 6;
    single.Color = 4;
    LEDCatalog.Item.push_back(single);
    LEDOptions = {};
    LEDOptions.LEDIndex = 0;
    LEDOptions.LEDWidth = 30;
    LEDOptions.LEDHeight = 20;
    LEDOptions.FixIntersections = false;
    LEDCurveParameters = {};
    LEDMode = 0;
    PlacedLEDs.clear();
  }
  ~LEDOutputTest() override {
    FinalizeToolWindows();
    LEDCatalog = {};
    LEDOptions = {};
    PlacedLEDs.clear();
  }

  // Reads positions and sizes in millimetres from now on.
  void Millimetres() { HostSetDocumentUnit(doc, HostUnit::Millimeter); }
  std::vector<HostShapeRef> Members(const HostShapeRef& group) const {
    std::vector<HostShapeRef> out;
    const HostShapesRef shapes = HostShapeShapes(group);
    for (int i = 1; i <= HostShapesCount(shapes); ++i) out.push_back(HostShapesItem(shapes, i));
    return out;
  }
  std::vector<StandinShapePtr> LEDShapes() const {
    std::vector<StandinShapePtr> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes())
      if (IsLEDShapeName(s->Name())) out.push_back(s);
    return out;
  }
  static int32_t FillOf(const HostShapeRef& s) {
    const HostColorRef c = HostFillColor(HostShapeFill(s));
    return RgbColor(static_cast<uint8_t>(HostColorRed(c)), static_cast<uint8_t>(HostColorGreen(c)),
                    static_cast<uint8_t>(HostColorBlue(c)));
  }
  static void ExpectBlackHairline(const HostShapeRef& s) {
    const HostOutlineRef outline = HostShapeOutline(s);
    EXPECT_NEAR(HostOutlineWidth(outline), 0.1, 1e-9);
    const HostColorRef c = HostOutlineColor(outline);
    EXPECT_EQ(HostColorRed(c) + HostColorGreen(c) + HostColorBlue(c), 0);
  }
  // Runs "Place on curve" on the named shapes; the LEDs' centres.
  std::vector<std::pair<double, double>> PlaceOn(std::initializer_list<const char*> names) {
    Select(names);
    PlaceLEDsOnCurves();
    std::vector<std::pair<double, double>> out;
    for (const TOneLED& led : PlacedLEDs) out.emplace_back(led.X, led.Y);
    return out;
  }
};

TEST_F(LEDOutputTest, ModulesBecomeNamedTurnedGroupsOfARectangleAndItsDiodesInOneUndoStep) {
  Open(test::Drawing(""));
  CreateLEDShapes({At(50, 40, 0, 0, RgbColor(255, 0, 0)), At(120, 40, 0, 30, RgbColor(255, 0, 0)),
                   At(170, 70, 1, 30, RgbColor(0, 0, 255))});
  EXPECT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->Unit(), HostUnit::Inch);                  // put back
  EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::Center);  // left at the centre
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);
  EXPECT_EQ(doc->Selection().size(), 3u);
  Millimetres();

  const HostShapeRef flat = doc->TopLevelShapes()[0];
  EXPECT_EQ(HostGetShapeName(flat), "LED-001A00");
  const std::vector<HostShapeRef> parts = Members(flat);
  ASSERT_EQ(parts.size(), 7u);
  // The white rectangle lies behind its diodes.
  const HostShapeRef rectangle = parts.front();
  EXPECT_NEAR(HostGetSizeWidth(rectangle), 30, 1e-9);
  EXPECT_NEAR(HostGetSizeHeight(rectangle), 20, 1e-9);
  EXPECT_NEAR(HostBoxLeft(rectangle), 35, 1e-9);
  EXPECT_NEAR(HostBoxBottom(rectangle), 30, 1e-9);
  EXPECT_EQ(FillOf(rectangle), ColorWhite);
  ExpectBlackHairline(rectangle);
  std::vector<std::pair<double, double>> centres;
  for (size_t i = 1; i < parts.size(); ++i) {
    EXPECT_NEAR(HostGetSizeWidth(parts[i]), 5, 1e-6);
    EXPECT_EQ(FillOf(parts[i]), RgbColor(255, 0, 0));
    ExpectBlackHairline(parts[i]);
    centres.emplace_back(HostGetPositionX(parts[i]) - 50, HostGetPositionY(parts[i]) - 40);
  }
  const std::vector<std::pair<double, double>> expected{{-7.5, -10.0 / 3}, {0, -10.0 / 3}, {7.5, -10.0 / 3},
                                                        {-7.5, 10.0 / 3},  {0, 10.0 / 3},  {7.5, 10.0 / 3}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(centres[i].first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(centres[i].second, expected[i].second, 1e-6) << i;
  }
  EXPECT_NEAR(HostGetRotationAngle(flat), 0, 1e-9);

  // Turned about its centre.
  const HostShapeRef turned = doc->TopLevelShapes()[1];
  EXPECT_EQ(HostGetShapeName(turned), "LED-001A00");
  EXPECT_NEAR(HostGetRotationAngle(turned), 30, 1e-9);
  EXPECT_NEAR(HostGetPositionX(turned), 120, 1e-6);
  EXPECT_NEAR(HostGetPositionY(turned), 40, 1e-6);

  // A single diode: one circle, named, never turned.
  const HostShapeRef single = doc->TopLevelShapes()[2];
  EXPECT_EQ(HostGetShapeName(single), "LED-000500");
  EXPECT_EQ(doc->TopLevelShapes()[2]->State().Type, HostShapeKind::Ellipse);
  EXPECT_NEAR(HostGetSizeWidth(single), 6, 1e-6);
  EXPECT_NEAR(HostGetPositionX(single), 170, 1e-6);
  EXPECT_NEAR(HostGetRotationAngle(single), 0, 1e-9);
  EXPECT_EQ(FillOf(single), RgbColor(0, 0, 255));

  HostUndo(doc, 1);
  EXPECT_TRUE(doc->TopLevelShapes().empty());
}

TEST_F(LEDOutputTest, WithoutDiodesOrWithTheCustomShape) {
  Open(test::Drawing(Rect("mark", 10, 10, 4, 2, "green")));
  LEDOptions.DrawDiodes = false;
  CreateLEDShapes({At(50, 50)});
  ASSERT_EQ(LEDShapes().size(), 1u);
  EXPECT_EQ(LEDShapes()[0]->State().Type, HostShapeKind::Rectangle);

  // A copy of the custom shape, placed and turned, keeps its colours and
  // gets no module name.
  LEDOptions.UseDiode = false;
  LEDOptions.DiodeShape = Named("mark");
  CreateLEDShapes({At(100, 50, -1, 90)});
  Millimetres();
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);
  const HostShapeRef copy = doc->Selection().at(0);
  EXPECT_EQ(HostGetShapeName(copy), "mark");
  EXPECT_NEAR(HostGetPositionX(copy), 100, 1e-6);
  EXPECT_NEAR(HostGetPositionY(copy), 50, 1e-6);
  EXPECT_NEAR(HostGetSizeWidth(copy), 2, 1e-6);  // turned a quarter
  EXPECT_EQ(FillOf(copy), RgbColor(0, 128, 0));
  EXPECT_EQ(LEDShapes().size(), 1u);
  EXPECT_EQ(doc->UndoSteps(), 2);
}

TEST_F(LEDOutputTest, OverlapRemovalKeepsEachLEDNoEarlierKeptOneOverlaps) {
  // Modules 10 x 4: they overlap when their centres are nearer than 4.
  struct Case {
    double apart;
    size_t kept;
  };
  for (const Case& c : {Case{3.9, 1}, Case{4.0, 2}}) {
    TOneLED a = At(0, 0), b = At(c.apart, 0);
    a.W = b.W = 10;
    a.H = b.H = 4;
    PlacedLEDs = {a, b};
    RemoveOverlappingLEDs(0);
    ASSERT_EQ(PlacedLEDs.size(), c.kept) << c.apart;
    EXPECT_EQ(PlacedLEDs[0].X, 0);
    EXPECT_TRUE(PlacedLEDs[0].Enabled);
  }

  // Many LEDs of mixed sizes against the plain comparison of every pair.
  RandSeed(11);
  for (double gap : {0.0, 1.5, -1.0}) {
    TOneLEDArr all;
    for (int i = 0; i < 3000; ++i) {
      TOneLED led = At(Random(100000) / 1000.0, Random(100000) / 1000.0);
      led.W = 0.1 + Random(40) / 10.0;
      led.H = 0.1 + Random(40) / 10.0;
      all.push_back(led);
    }
    std::vector<bool> on(all.size(), true);
    for (size_t i = 0; i < all.size(); ++i) {
      if (!on[i]) continue;
      for (size_t j = i + 1; j < all.size(); ++j)
        if (on[j] && std::min(all[i].W, all[i].H) / 2 + std::min(all[j].W, all[j].H) / 2 + gap >
                         std::hypot(all[j].X - all[i].X, all[j].Y - all[i].Y))
          on[j] = false;
    }
    TOneLEDArr expected;
    for (size_t i = 0; i < all.size(); ++i)
      if (on[i]) expected.push_back(all[i]);
    PlacedLEDs = all;
    RemoveOverlappingLEDs(gap);
    ASSERT_EQ(PlacedLEDs.size(), expected.size()) << gap;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(PlacedLEDs[i].X, expected[i].X);
      EXPECT_EQ(PlacedLEDs[i].Y, expected[i].Y);
    }
  }
}

TEST_F(LEDOutputTest, TheArtworkBitmapIsTenPixelsAMillimetreAtMostAThousandASide) {
  struct Case {
    double w, h;
    int32_t pw, ph;
  };
  for (const Case& c : {Case{200, 50, 1000, 250}, Case{50, 20, 500, 200}, Case{100, 100, 1000, 1000},
                        Case{0.05, 3000, 1, 1000}, Case{0, -5, 1, 1}}) {
    int32_t pw = 0, ph = 0;
    LEDBitmapSize(c.w, c.h, pw, ph);
    EXPECT_EQ(pw, c.pw) << c.w << " x " << c.h;
    EXPECT_EQ(ph, c.ph) << c.w << " x " << c.h;
  }
}

TEST_F(LEDOutputTest, FillsColourTheDiodesAfterTheArtworkUnderThem) {
  Open(test::Drawing(Rect("red", 10, 20, 20, 10, "#ff0000", "none") + Rect("blue", 30, 20, 20, 10, "#0000ff", "none")));
  const std::string before = Svg();
  Select({"red", "blue"});
  LEDMode = 1;
  LEDOptions.UseDiodeColor = false;
  {
    TLEDPreparation preparation;
    preparation.End();
  }
  EXPECT_EQ(Svg(), before);
  // The box of the selection, outlines aside, is 40 x 10 mm: 400 x 100
  // pixels.
  EXPECT_NEAR(SelectionBox.Left, 10, 1e-9);
  EXPECT_NEAR(SelectionBox.Right, 50, 1e-9);
  EXPECT_NEAR(SelectionBox.Bottom, 20, 1e-9);
  EXPECT_NEAR(SelectionBox.Top, 30, 1e-9);
  const std::string file = MapPath(kLEDArtworkFile).string();
  const auto data = ReadBinaryFile(file);
  ASSERT_TRUE(data);
  const Bitmap bitmap = DecodeBmp(*data);
  EXPECT_EQ(bitmap.Width(), 400);
  EXPECT_EQ(bitmap.Height(), 100);
  EXPECT_EQ(static_cast<unsigned char>((*data)[28]), 24u);  // bits a pixel

  PlacedLEDs = {At(20, 25), At(40, 25), At(49, 21)};
  AssignLEDColors();
  EXPECT_EQ(PlacedLEDs[0].CustomColor, RgbColor(255, 0, 0));
  EXPECT_EQ(PlacedLEDs[1].CustomColor, RgbColor(0, 0, 255));
  EXPECT_EQ(PlacedLEDs[2].CustomColor, RgbColor(0, 0, 255));
  EXPECT_FALSE(LEDOptions.UseDiodeColor);

  // Placements on curves always take the module colours.
  LEDMode = 0;
  AssignLEDColors();
  EXPECT_EQ(PlacedLEDs[1].CustomColor, RgbColor(255, 0, 0));

  // An export that fails (nothing selected) leaves no bitmap of the last
  // run behind: the module colours are taken.
  LEDMode = 1;
  HostClearSelection(doc);
  {
    TLEDPreparation preparation;
    preparation.End();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  AssignLEDColors();
  EXPECT_TRUE(LEDOptions.UseDiodeColor);
  EXPECT_EQ(PlacedLEDs[1].CustomColor, RgbColor(255, 0, 0));

  // So does a bitmap that cannot be read; a module outside the catalogue
  // is white.
  ASSERT_TRUE(WriteFileAtomic(file, "BM not a bitmap"));
  LEDOptions.UseDiodeColor = false;
  PlacedLEDs[0].Index = 7;
  AssignLEDColors();
  EXPECT_TRUE(LEDOptions.UseDiodeColor);
  EXPECT_EQ(PlacedLEDs[0].CustomColor, ColorWhite);
  EXPECT_EQ(PlacedLEDs[1].CustomColor, RgbColor(255, 0, 0));
}

TEST_F(LEDOutputTest, SamplingAveragesTheWindowAboutThePoint) {
  // 100 x 100 pixels over 10 x 10 mm: a window of 2 mm reaches 5 pixels
  // either side. Left half black, right half white: on the border the
  // window holds 5 black and 6 white columns.
  Bitmap bitmap(100, 100);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 50; ++x) bitmap.Row(y)[x] = MakeArgb(255, 0, 0, 0);
  SelectionBox = {0, 10, 10, 0};
  EXPECT_EQ(SampleBitmapColor(false, bitmap, 2.5, 5, 2), 0);
  EXPECT_EQ(SampleBitmapColor(false, bitmap, 8.5, 5, 2), RgbColor(255, 255, 255));
  EXPECT_EQ(SampleBitmapColor(false, bitmap, 5, 5, 2), RgbColor(139, 139, 139));  // 6 x 255 / 11
  EXPECT_EQ(SampleBitmapColor(true, bitmap, 5, 5, 2), 139);
  // Far off the bitmap no pixel is found: black.
  EXPECT_EQ(SampleBitmapColor(false, bitmap, 500, 5, 2), 0);
}

TEST_F(LEDOutputTest, OnTheOutlineAllHelpersGoAndOneUndoTakesTheLEDsBack) {
  Open(test::Drawing(Rect("box", 50, 25, 100, 50)));
  const std::string before = Svg();
  LEDCurveParameters.CurveSpacing = 10;
  LEDOptions.BetweenCenters = true;
  LEDOptions.DrawDiodes = false;
  const auto centres = PlaceOn({"box"});
  // 300 mm in four runs split at the corners, one LED on each corner.
  EXPECT_EQ(centres.size(), 30u);
  EXPECT_EQ(LEDShapes().size(), 30u);
  EXPECT_EQ(doc->TopLevelShapes().front()->State().Type, HostShapeKind::Rectangle);  // not left as a curve
  EXPECT_EQ(doc->Selection().size(), 30u);
  EXPECT_EQ(doc->Unit(), HostUnit::Inch);
  EXPECT_FALSE(HostGetOptimization(HostApp));
  EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::Center);  // left there by the output
  HostUndo(doc, 1);
  HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
  EXPECT_EQ(Svg(), before);
}

TEST_F(LEDOutputTest, AroundTheOutlineRowsOfContoursFromTheOutlineInwards) {
  // Gap 0: the first row is the outline itself, the second 10 mm inside it
  // (80 x 30 mm: 22 LEDs); between edges the row distance grows by the
  // module's height.
  struct Case {
    bool betweenCenters;
    double inset;
    size_t count;
  };
  for (const Case& c : {Case{true, 10, 30 + 22}, Case{false, 15, 30 + 18}}) {
    SCOPED_TRACE(c.betweenCenters);
    Open(test::Drawing(Rect("box", 50, 25, 100, 50)));
    const std::string before = Svg();
    LEDCurveParameters.CurveMethod = 1;
    LEDCurveParameters.CurveSpacing = c.betweenCenters ? 10 : 0;
    LEDCurveParameters.ContourSteps = 2;
    LEDCurveParameters.CurveRowDistance = 10;
    LEDOptions.BetweenCenters = c.betweenCenters;
    LEDOptions.LEDWidth = 10;
    LEDOptions.LEDHeight = 5;
    LEDOptions.DrawDiodes = false;
    const auto centres = PlaceOn({"box"});
    EXPECT_EQ(centres.size(), c.count);
    size_t outer = 0, inner = 0;
    const double i = c.inset;
    for (const auto& [x, y] : centres) {
      // On the sides of the rectangle from (l, b) to (r, t).
      const auto on = [px = x, py = y](double l, double b, double r, double t) {
        const bool alongX = px > l - 1e-6 && px < r + 1e-6;
        const bool alongY = py > b - 1e-6 && py < t + 1e-6;
        return (alongY && (std::fabs(px - l) < 1e-3 || std::fabs(px - r) < 1e-3)) ||
               (alongX && (std::fabs(py - b) < 1e-3 || std::fabs(py - t) < 1e-3));
      };
      if (on(50, 25, 150, 75)) ++outer;
      else if (on(50 + i, 25 + i, 150 - i, 75 - i)) ++inner;
      else ADD_FAILURE() << x << ", " << y;
    }
    EXPECT_EQ(outer, 30u);
    EXPECT_EQ(inner, c.count - 30);
    HostUndo(doc, 1);
    HostSetReferencePoint(doc, HostRefPoint::BottomLeft);
    EXPECT_EQ(Svg(), before);  // the contours went with the preparation
  }
}

TEST_F(LEDOutputTest, OnOffsetCopiesEachCopyFurtherToOneSide) {
  std::vector<double> sides;
  for (bool reverse : {false, true}) {
    Open(test::Drawing(Rect("box", 50, 25, 100, 50)));
    LEDCurveParameters.CurveMethod = 2;
    LEDCurveParameters.CurveSpacing = 10;
    LEDCurveParameters.OffsetSteps = 3;
    LEDCurveParameters.OffsetDistance = 5;
    LEDCurveParameters.OffsetReverse = reverse;
    LEDOptions.BetweenCenters = true;
    LEDOptions.DrawDiodes = false;
    const auto centres = PlaceOn({"box"});
    // The LEDs of each copy lie at its distance from the outline: 0, 5, 10.
    std::vector<int> perDistance(3, 0);
    double side = 0;
    for (auto [x, y] : centres) {
      const double dx = std::max({50 - x, x - 150, 0.0}), dy = std::max({25 - y, y - 75, 0.0});
      const double outside = std::max(dx, dy);
      const double inside = std::min({x - 50, 150 - x, y - 25, 75 - y});
      const double d = outside > 0 ? outside : inside;
      if (outside > 0) side = 1;
      else if (inside > 1e-3) side = -1;
      const long k = std::lround(d / 5);
      ASSERT_NEAR(d, 5.0 * static_cast<double>(k), 1e-3) << x << ", " << y;
      ASSERT_LE(k, 2);
      ++perDistance[static_cast<size_t>(k)];
    }
    EXPECT_EQ(perDistance[0], 30);
    EXPECT_GT(perDistance[1], 20);
    EXPECT_GT(perDistance[2], 20);
    sides.push_back(side);
  }
  EXPECT_EQ(sides[0], -sides[1]);
}

TEST_F(LEDOutputTest, ThePreviewLeavesTheDrawingAsItWas) {
  Open(test::Drawing(Rect("box", 50, 25, 100, 50)));
  const std::string before = Svg();
  LEDCurveParameters.CurveSpacing = 10;
  LEDOptions.BetweenCenters = true;
  LEDOptions.OnlyPreview = true;
  EXPECT_EQ(PlaceOn({"box"}).size(), 30u);
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(LEDPreviewWindow().StatusBar1->PanelText(0), "LEDs: 30");
  // The LEDs over the selected outline.
  EXPECT_EQ(LEDPreviewWindow().PreviewImage->Shapes.Count, 2);
}

}  // namespace
}  // namespace zelk
