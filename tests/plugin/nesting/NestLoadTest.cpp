// The nesting engine's parameters and the loading of the shapes: the three
// stored outlines, the automatic approximation choice, the container, the
// colours and the host's document state around the loading.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/HostShape.h"
#include "plugin/nesting/NestFixture.h"

namespace zelk {
namespace {

using test::NestTest;

TEST_F(NestTest, ParametersFollowTheDialog) {
  struct DistanceCase {
    double entered;
    uint16_t cells;
    double shown;
    bool zero;
  };
  // With "Apply to distance less then" at 0.99.
  for (const DistanceCase& c : {DistanceCase{0.5, 2, 0.5, true}, DistanceCase{0.0, 2, 0.0, true},
                                DistanceCase{2.3, 3, 3, false}, DistanceCase{5, 5, 5, false},
                                DistanceCase{1.0, 1, 1, false}}) {
    TNestDialogValues v;
    v.Distance = c.entered;
    ReadNestParameters(S, v, Shapes());
    EXPECT_EQ(S.LumraParameters.Distance, c.cells) << c.entered;
    EXPECT_EQ(v.Distance, c.shown) << c.entered;
    EXPECT_EQ(NestZeroDistance(S), c.zero) << c.entered;
    EXPECT_EQ(S.LumraParameters.DistanceD, c.entered);
  }

  struct GroupCase {
    int shapes;
    uint16_t group;
  };
  for (const GroupCase& c : {GroupCase{3, 10}, GroupCase{24, 10}, GroupCase{120, 24}, GroupCase{200, 30}}) {
    AllocNestShapes(S, c.shapes);
    TNestDialogValues v;
    ReadNestParameters(S, v, Shapes());
    EXPECT_EQ(S.LumraParameters.G_Group, c.group) << c.shapes;
  }

  struct SheetCase {
    bool page;
    double width, height, margin;
    uint16_t w, h;
  };
  S.NestPageWidth = 297;
  S.NestPageHeight = 210;
  for (const SheetCase& c : {SheetCase{true, 1000, 1000, 5, 292, 205}, SheetCase{true, 1000, 1000, 300, 10, 10},
                             SheetCase{false, 1000.7, 500.2, 0.5, 1000, 499},
                             SheetCase{false, 50, 50, 45, 10, 10}}) {
    TNestDialogValues v;
    v.Use_Paper_Size = c.page;
    v.Media_Width = c.width;
    v.Media_Height = c.height;
    v.Margin = c.margin;
    ReadNestParameters(S, v, Shapes());
    EXPECT_EQ(S.LumraParameters.Media_W, c.w);
    EXPECT_EQ(S.LumraParameters.Media_H, c.h);
  }

  TNestDialogValues v;
  v.Fitting_CB = 2;
  v.Genetics_Check = 2;
  v.Genetics_Time = 7;
  v.Origin_point = 1;
  ReadNestParameters(S, v, Shapes());
  EXPECT_EQ(S.LumraParameters.Align_Left_Percent, 90);
  EXPECT_TRUE(S.LumraParameters.G_Enable);
  EXPECT_EQ(S.LumraParameters.G_Time, 7000);
  EXPECT_EQ(S.LumraParameters.G_NestCount, 1);
  EXPECT_FALSE(S.LumraParameters.Origin_point);
  v.Genetics_Check = 3;
  v.Genetics_NestCount = 4;
  ReadNestParameters(S, v, Shapes());
  EXPECT_EQ(S.LumraParameters.G_Time, 0);
  EXPECT_EQ(S.LumraParameters.G_NestCount, 4);
  EXPECT_EQ(S.LumraParameters.G_NestCountTimer, 7000);
}

// A ring (square with a square hole), a text-like shape of eight letters,
// one of six, a kerned pair and two letters apart.
std::string Letters(int count, double x0, double y0) {
  std::string d;
  for (int k = 0; k < count; ++k) {
    const double x = x0 + k * 9, w = 5 + (k % 3);
    d += "M " + std::to_string(x) + " " + std::to_string(y0) + " h " + std::to_string(w) + " v 12 h -" +
         std::to_string(w) + " Z ";
  }
  return d;
}

const std::string kShapes =
    "<path zelk:name=\"ring\" d=\"M 0 0 H 40 V 40 H 0 Z M 10 10 H 30 V 30 H 10 Z\" fill=\"#ff0000\" stroke=\"#0000ff\" />\n"
    "<path zelk:name=\"text8\" d=\"" + Letters(8, 50, 5) + "\" fill=\"none\" stroke=\"#0000ff\" />\n"
    "<path zelk:name=\"text6\" d=\"" + Letters(6, 50, 25) + "\" fill=\"#00ff00\" />\n"
    "<path zelk:name=\"kerned\" d=\"M 130 0 L 140 30 L 150 0 Z M 145 30 L 155 0 L 165 30 Z\" fill=\"#ff0000\" />\n"
    "<path zelk:name=\"apart\" d=\"M 130 50 H 140 V 60 H 130 Z M 150 50 H 160 V 60 H 150 Z\" fill=\"#ff0000\" />\n";

TEST_F(NestTest, LoadingBuildsTheThreeOutlinesOfEveryShape) {
  ASSERT_TRUE(Load(kShapes));
  ASSERT_EQ(S.NestRecords.Count, 5);

  // The document is as it was, with one more undo step "Nesting" (the
  // rotation centres), unit and reference point restored.
  EXPECT_EQ(doc->UndoStepName(0), "Nesting");
  EXPECT_EQ(doc->Unit(), HostUnit::Inch);
  EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::BottomLeft);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_FALSE(app->Optimization());
  EXPECT_DOUBLE_EQ(S.NestPageWidth, 200);
  EXPECT_DOUBLE_EQ(S.NestPageHeight, 100);
  EXPECT_DOUBLE_EQ(S.NestSheetOriginX, 0);
  EXPECT_DOUBLE_EQ(S.NestSelectionWidth, 165);

  const TNestOneRec& ring = Rec(0);
  EXPECT_EQ(ring.UserAttr, 0x111);
  EXPECT_EQ(ring.Original.OriginalShape, Shapes().GetShape(0).OriginalPointer());
  EXPECT_DOUBLE_EQ(ring.Original.CenterX, 20);
  EXPECT_DOUBLE_EQ(ring.Original.Width, 40);
  EXPECT_DOUBLE_EQ(ring.Original.Height, 40);
  EXPECT_EQ(ring.Original.Color, 0x0000FF);  // the red fill
  EXPECT_FALSE(ring.CenterIsOnShape);         // the centre lies in the hole
  EXPECT_DOUBLE_EQ(ring.Area, 1600 - 400);
  EXPECT_DOUBLE_EQ(ring.MaxSize, 40);
  ASSERT_EQ(ring.SbpBezCount, 2);
  EXPECT_EQ(ring.SbpBez[0].Attr, 0x111);
  EXPECT_EQ(ring.SbpBez[1].Attr, 0x011);
  EXPECT_EQ(ring.SbpBez[0].BezierCount, 13);
  EXPECT_EQ(ring.SbpBez[0].Center.x, 200000);
  // Straight segments repeat their end points as controls.
  EXPECT_EQ(ring.SbpBez[0].Bezier[1].X, ring.SbpBez[0].Bezier[0].X);
  EXPECT_EQ(ring.SbpBez[0].Bezier[2].X, ring.SbpBez[0].Bezier[3].X);
  ASSERT_EQ(ring.SbpRecCount, 1);  // the hole's box lies in the outer box
  EXPECT_EQ(ring.SbpRec[0].Attr, 0x101);
  EXPECT_EQ(ring.SbpRec[0].Rect, (TNestRect{0, 40, 60, 100}));
  ASSERT_EQ(ring.SbpComCount, 1);
  EXPECT_EQ(ring.SbpCom[0].Rect, (TNestRect{0, 40, 60, 100}));
  EXPECT_TRUE(ring.SbpBezAdded && ring.SbpRecAdded && ring.SbpComAdded);

  // Eight letters of one height read as text, six do not.
  EXPECT_EQ(Rec(1).AnalyzeVal, 2);
  EXPECT_EQ(Rec(1).SbpRecCount, 8);
  EXPECT_EQ(Rec(1).Original.Color, 0xFF0000);  // no fill: the outline
  EXPECT_EQ(Rec(2).AnalyzeVal, 1);
  EXPECT_EQ(Rec(0).AnalyzeVal, 1);

  // A kerned pair becomes one box, two letters apart stay two.
  ASSERT_EQ(Rec(3).SbpRecCount, 1);
  EXPECT_EQ(Rec(3).SbpRec[0].Rect, (TNestRect{130, 165, 70, 100}));
  EXPECT_EQ(Rec(4).SbpRecCount, 2);
}

// A square turned by 30 degrees about a centre of its own far away, on the
// second page of the document, which is the active one.
TEST_F(NestTest, LoadingReadsTheActivePageAndTurnsShapesAboutTheirCentre) {
  Open(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:zelk="urn:zelk:standin:1" width="200mm" height="100mm"
      viewBox="0 0 200 100" zelk:unit="3">
    <g zelk:page="1" zelk:width="200" zelk:height="100"><g zelk:layer="Layer 1"/></g>
    <g zelk:page="2" zelk:width="300" zelk:height="150"><g zelk:layer="Layer 1" zelk:active="1">
      <path d="M 40 90 H 60 V 110 H 40 Z" zelk:rotation="30" zelk:rotation-center="-100 -100" />
    </g></g></svg>)");
  const StandinShapePtr square = doc->TopLevelShapes().at(0);
  doc->Select(square);
  ASSERT_TRUE(LoadNestShapesFromSelection(S, Shapes()));
  EXPECT_DOUBLE_EQ(S.NestPageWidth, 300);
  EXPECT_DOUBLE_EQ(S.NestPageHeight, 150);
  EXPECT_DOUBLE_EQ(Rec(0).Original.StartAngle, 30);
  ASSERT_TRUE(square->State().RotationCenter);
  EXPECT_DOUBLE_EQ(square->State().RotationCenter->X, 50);
  EXPECT_DOUBLE_EQ(square->State().RotationCenter->Y, 50);
  // The centre stays set after the dialog (the loading's undo step).
  EXPECT_EQ(doc->UndoStepName(0), "Nesting");
}

TEST_F(NestTest, ClosedPathsAreOrientedOuterClockwiseHolesCounterClockwise) {
  // Both paths drawn the same way round.
  ASSERT_TRUE(Load("<path d=\"M 0 0 H 40 V 40 H 0 Z M 10 10 H 30 V 30 H 10 Z\" />"));
  TZelkOneCurve& curve = Shapes().GetShape(0).Curve();
  EXPECT_GT(curve.GetPath(0).Area(), 0);
  EXPECT_LT(curve.GetPath(1).Area(), 0);
}

TEST_F(NestTest, ColoursComeFromTheChosenPaint) {
  const char* drawing =
      "<path d=\"M 0 0 H 10 V 10 H 0 Z\" fill=\"#ff0000\" stroke=\"#0000ff\" />"
      "<path d=\"M 20 0 H 30 V 10 H 20 Z\" fill=\"none\" stroke=\"#0000ff\" />"
      "<path d=\"M 40 0 H 50 V 10 H 40 Z\" fill=\"#ff0000\" stroke=\"none\" />";
  struct Case {
    int from;
    int32_t colors[3];
  };
  for (const Case& c : {Case{0, {0x0000FF, 0xFF0000, 0x0000FF}}, Case{1, {0x0000FF, 0, 0x0000FF}},
                        Case{2, {0xFF0000, 0xFF0000, 0}}}) {
    S.NestTakeColorFrom = c.from;
    ASSERT_TRUE(Load(drawing));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Rec(i).Original.Color, c.colors[i]) << c.from << " " << i;
  }
}

TEST_F(NestTest, TheContainerBecomesShapeZero) {
  ASSERT_TRUE(Load(kShapes));
  const HostShapeRef third = Shapes().GetShape(3).OriginalPointer();
  Rec(1).UserAttr |= nestContainer;  // an earlier mark loses to the last one
  Rec(3).UserAttr |= nestContainer;
  TNestDialogValues v;
  v.Padding = 7;
  v.Media_OutLine = true;
  v.Media_ByColor = 2;
  ReadNestParameters(S, v, Shapes());
  EXPECT_TRUE(S.LumraParameters.Media_Container);
  EXPECT_EQ(S.LumraParameters.Padding, 0);
  EXPECT_FALSE(S.LumraParameters.Media_Outline);
  EXPECT_EQ(S.LumraParameters.Media_ByColor, 0);
  EXPECT_EQ(Rec(0).Original.OriginalShape, third);
  EXPECT_EQ(Shapes().GetShape(0).OriginalPointer(), third);
  EXPECT_DOUBLE_EQ(Rec(0).Original.CenterX, 147.5);
  EXPECT_EQ(Rec(3).Original.OriginalShape, Shapes().GetShape(3).OriginalPointer());
  EXPECT_DOUBLE_EQ(Rec(3).Original.CenterX, 20);  // the ring
}

TEST_F(NestTest, UseLastAsContainerTakesEffectAtTheNextLoad) {
  ASSERT_TRUE(Load(kShapes));
  TNestDialogValues v;
  v.Use_Last_As_Container = true;
  ReadNestParameters(S, v, Shapes());
  EXPECT_FALSE(S.LumraParameters.Media_Container);
  EXPECT_EQ(Rec(0).UserAttr, 0x111);

  ASSERT_TRUE(Load(kShapes));
  EXPECT_EQ(Rec(0).UserAttr, 0x1111);
  EXPECT_EQ(Rec(1).UserAttr, 0x111);
}

TEST_F(NestTest, TheContainerIsTheShapeSelectedLast) {
  TNestDialogValues v;
  v.Use_Last_As_Container = true;
  ASSERT_TRUE(Load(kShapes));
  ReadNestParameters(S, v, Shapes());
  // Picked one by one, the ring last: it comes first and holds the rest.
  HostClearSelection(doc);
  for (const char* name : {"text8", "apart", "ring"}) HostSelectShape(Named(name));
  collection = std::make_unique<TZelkShapes>();
  ASSERT_TRUE(LoadNestShapesFromSelection(S, *collection));
  EXPECT_EQ(HostGetShapeName(Rec(0).Original.OriginalShape), "ring");
  EXPECT_EQ(Rec(0).UserAttr, 0x1111);
  EXPECT_EQ(HostGetShapeName(Rec(2).Original.OriginalShape), "text8");
}

TEST_F(NestTest, AFailingShapeIsIsolatedAndTheHostChangesAreUndone) {
  Open(test::Drawing(kShapes));
  doc->SetSelection(doc->TopLevelShapes());  // all of them, in stacking order
  Shapes().CollectDataFromSelection(true);
  ASSERT_EQ(Shapes().ShapeCount(), 5);
  HostDeleteShape(Shapes().GetShape(2).OriginalPointer());  // gone from the document
  const int steps = doc->UndoSteps();

  OrientNestPaths(Shapes());
  LoadNestShapes(S, Shapes());
  EXPECT_TRUE(S.NestErrorFlag);
  EXPECT_FALSE(S.NestFailure.empty());  // the host's reason, for the message
  ASSERT_EQ(S.NestRecords.Count, 5);
  EXPECT_FALSE(Rec(2).SbpBezAdded || Rec(2).SbpRecAdded || Rec(2).SbpComAdded);
  EXPECT_EQ(Rec(2).SbpComCount, 0);
  for (int i : {0, 1, 3, 4}) EXPECT_TRUE(Rec(i).SbpBezAdded && Rec(i).SbpComCount == 1) << i;
  // The loading's group was undone; an empty "Nesting" step remains.
  EXPECT_EQ(doc->UndoSteps(), steps + 1);
  EXPECT_EQ(doc->UndoStepName(0), "Nesting");
  EXPECT_EQ(doc->Unit(), HostUnit::Inch);

  // The failed shape falls back to nothing to place.
  PickNestApproximation(S);
  EXPECT_EQ(Rec(2).SbpCount, 0);
}

TEST_F(NestTest, TheRepresentationFollowsTheShapeAndTheDialog) {
  ASSERT_TRUE(Load(kShapes));
  struct Case {
    int32_t group;  // approximation group of the text shape
    uint16_t dialog;
    bool container;
    int32_t chosen;
    int32_t subPaths;
  };
  for (const Case& c : {Case{0x10, 0, false, 2, 8}, Case{0x10, 1, false, 1, 8}, Case{0x10, 3, false, 3, 1},
                        Case{0x20, 3, false, 1, 8}, Case{0x30, 1, false, 2, 8}, Case{0x40, 0, false, 3, 1},
                        Case{0x00, 2, false, 2, 8}, Case{0x40, 3, true, 1, 8}}) {
    Rec(1).UserAttr = 0x101 | c.group | (c.container ? nestContainer : 0);
    S.LumraParameters.Approximation = c.dialog;
    Rec(1).SbpLastFillType = -1;
    PickNestApproximation(S);
    EXPECT_EQ(Rec(1).SbpLastFillType, c.chosen) << std::hex << c.group << " " << c.dialog;
    EXPECT_EQ(Rec(1).SbpCount, c.subPaths) << std::hex << c.group << " " << c.dialog;
  }

  // The same choice again keeps the sub-paths as they are.
  Rec(1).Sbp[0].Attr = 0x7777;
  PickNestApproximation(S);
  EXPECT_EQ(Rec(1).Sbp[0].Attr, 0x7777);

  // Outlines that could not be built fall back: exact -> boxes -> one box.
  Rec(0).UserAttr = 0x121;
  Rec(0).SbpLastFillType = -1;
  Rec(0).SbpBezAdded = false;
  PickNestApproximation(S);
  EXPECT_EQ(Rec(0).SbpLastFillType, 1);
  EXPECT_EQ(Rec(0).Sbp[0].Attr, nestSbpBox);
  Rec(0).SbpLastFillType = -1;
  Rec(0).SbpRecAdded = false;
  Rec(0).SbpRec.clear();
  Rec(0).SbpRecCount = 0;
  PickNestApproximation(S);
  ASSERT_EQ(Rec(0).SbpCount, 1);
  EXPECT_EQ(Rec(0).Sbp[0].Rect, Rec(0).SbpCom[0].Rect);
}

}  // namespace
}  // namespace zelk
