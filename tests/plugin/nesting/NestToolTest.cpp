// The nesting tool as a user runs it: the launcher's messages, the dialog
// and its presets, Apply with its results, Stop, the unattended preset run,
// the options per shape, and the result written to the document (checked
// against the dialog's preview shape by shape) in one undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Random.h"
#include "platform/base/TickCount.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostColor.h"
#include "platform/host/HostOutline.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ShapesClassShapes.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/nesting/NestFixture.h"
#include "plugin/nesting/Nesting2014Form.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"

namespace zelk {
namespace {

using test::PolygonPath;
using test::TurnedRect;

std::string Rect(double cx, double cy, double w, double h, const std::string& attrs = "") {
  return PolygonPath(TurnedRect(cx, cy, w, h, 0), attrs);
}

struct Box {
  double l = 1e300, r = -1e300, b = 1e300, t = -1e300;
  void Add(double x, double y) {
    l = std::min(l, x);
    r = std::max(r, x);
    b = std::min(b, y);
    t = std::max(t, y);
  }
};

const std::string kPresetFile = "C:\\Zelk\\Zelk6\\ini\\TNesting2014Fm\\preset.ini";
const std::string kConfigFile = "C:\\Zelk\\Zelk6\\ini\\TNesting2014Fm\\config.ini";

// A ring, a rectangle drawn turned by 30 degrees (with the host's angle
// of 30 degrees and a rotation centre of its own far away) and a
// triangle, all of straight segments.
const std::string kParts =
    "<path zelk:name=\"ring\" d=\"M 10 10 H 50 V 50 H 10 Z M 20 20 H 40 V 40 H 20 Z\" fill=\"#ff0000\" />\n" +
    PolygonPath(TurnedRect(100, 40, 50, 12, 30),
                "zelk:name=\"bar\" zelk:rotation=\"30\" zelk:rotation-center=\"-50 -50\" fill=\"#0000ff\"") +
    PolygonPath({{150, 10}, {190, 10}, {170, 45}}, "zelk:name=\"tri\" fill=\"#ff0000\"");

class NestToolTest : public test::StandinHostFixture {
 protected:
  void OpenAll(const std::string& elements) {
    Open(test::Drawing(elements));
    HostClearSelection(doc);
    doc->SetSelection(doc->TopLevelShapes());  // all of them, in stacking order
  }
  // The launcher's steps up to the dialog; the test keeps the dialog.
  std::unique_ptr<TNesting2014Fm> Dialog() {
    auto shapes = std::make_unique<TZelkShapes>();
    shapes->CollectDataFromSelection(true);
    OrientNestPaths(*shapes);
    auto form = std::make_unique<TNesting2014Fm>();
    form->Run.NestShapes = std::move(shapes);
    PrepareDialog(*form, "Nesting", {.restore = false});
    form->LoadSettings();
    return form;
  }
  int Show(TNesting2014Fm& form, const std::string& script) {
    ui.LoadScript(script);
    return form.ShowModal();
  }
  void RunTool(const std::string& script, int32_t argument = -1) {
    ui.LoadScript(script);
    RunNesting(argument);
  }
  // The box of a document shape, in millimetres.
  Box HostBoxMM(const HostShapeRef& shape) {
    DocumentUnitScope mm(doc);
    Box b;
    b.Add(HostBoxLeft(shape), HostBoxBottom(shape));
    b.Add(HostBoxRight(shape), HostBoxTop(shape));
    return b;
  }
  static Box PreviewBox(const TZelkPreviewShape& shape) {
    Box b;
    for (const TZelkPreviewPath& p : shape.Path) {
      for (const TZelkPrevireSegment& s : p.Segment) {
        b.Add(s.StartNodeX, s.StartNodeY);
        b.Add(s.EndNodeX, s.EndNodeY);
      }
    }
    return b;
  }
  // The drawing without the rotation centres, which the loading sets and
  // which stay (the loading's own undo step).
  std::string Geometry() const { return std::regex_replace(Svg(), std::regex(" zelk:rotation-center=\"[^\"]*\""), ""); }
  std::vector<StandinShapePtr> Shapes() const { return doc->TopLevelShapes(); }
};

TEST_F(NestToolTest, TheLauncherSaysWhatIsWrongOnlyWithShowMessages) {
  struct Case {
    const char* drawing;
    bool select, show;
    std::vector<std::string> boxes;
    bool dialog;
  };
  const std::string rect = "<rect x=\"10\" y=\"10\" width=\"20\" height=\"10\" zelk:name=\"r\" />";
  for (const Case& c :
       {Case{"", false, true, {"Select shapes."}, false}, Case{"", false, false, {}, false},
        Case{"rect", true, true, {"Selection was converted to curves!"}, true}, Case{"rect", true, false, {}, true}}) {
    ui.Boxes.clear();
    IniWriteInteger(kConfigFile, "Form", "ShowMessages", c.show ? 1 : 0);
    Open(test::Drawing(rect));
    if (c.select) Select({"r"});
    RunTool(c.dialog ? "close cancel\n" : "");
    EXPECT_EQ(BoxTexts(), c.boxes) << c.drawing << c.select << c.show;
    EXPECT_EQ(IniFile::Load(kPresetFile).SectionExists("New"), c.dialog);
    DeleteFileAt(MapPath(kPresetFile).string());
    app->CloseDocument(doc);
  }
}

TEST_F(NestToolTest, TheResultIsWrittenAsThePreviewShowsItInOneUndoStep) {
  OpenAll(kParts);
  const std::string before = Geometry();
  auto form = Dialog();
  EXPECT_EQ(
      Show(*form, "set Media_Width 120\nset Media_Height 60\nset Distance 2\nclick ButtonApply\nclick ButtonOK\n"),
      mrOk);
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(form->Run.NestResults.Count, 1);
  const TNestState& S = form->Run.Nest;

  // Each shape lies where the preview drew it, within its sheet.
  const TZelkPreviewShapes& preview = form->PreviewImage->Shapes;
  for (int i = 0; i < 3; ++i) {
    const TNestOneRec& r = S.NestRecords.Shape[i];
    ASSERT_TRUE(r.Place.placed) << i;
    const Box drawn = PreviewBox(preview.Shape[i]);
    const Box host = HostBoxMM(form->Run.NestShapes->GetShape(i).OriginalPointer());
    // The preview turns points by their direction in ten-thousandths of a
    // millimetre.
    EXPECT_NEAR(host.l, drawn.l, 1e-3) << i;
    EXPECT_NEAR(host.r, drawn.r, 1e-3) << i;
    EXPECT_NEAR(host.b, drawn.b, 1e-3) << i;
    EXPECT_NEAR(host.t, drawn.t, 1e-3) << i;
    const TBezierNode& sheet = S.NestSheets.Item[r.Place.sheetNo].Position;
    EXPECT_GE(host.l, sheet.X) << i;
    EXPECT_LE(host.r, sheet.X + 120) << i;
    EXPECT_GE(host.b, sheet.Y) << i;
    EXPECT_LE(host.t, sheet.Y + 60) << i;
  }
  // The bar's angle in the host grew from its 30 degrees by the turn.
  const TNestOneRec& bar = S.NestRecords.Shape[1];
  const double turned = std::fmod(30 + bar.OptimalAngle + bar.Place.a * 180 / std::numbers::pi + 720, 360);
  EXPECT_NEAR(HostGetRotationAngle(Named("bar")), turned, 1e-9);
  // The result is selected; unit and reference point as they were.
  EXPECT_EQ(Selection().size(), 3u);
  EXPECT_EQ(doc->Unit(), HostUnit::Inch);
  EXPECT_EQ(doc->ReferencePoint(), HostRefPoint::BottomLeft);

  ASSERT_EQ(doc->UndoStepName(0), "Nesting");
  HostUndo(doc, 1);
  EXPECT_EQ(Geometry(), before);
}

// Cancelled, closed by Esc, or after results that were not applied: the
// drawing is as it was (rectangles turned into curves for the run come
// back, nothing counts as changed) and one step "Nesting" stands for the
// run, which changes nothing when undone.
TEST_F(NestToolTest, ACancelledRunLeavesTheDrawingAsItWasAndOneStep) {
  for (const char* script : {"click ButtonCancel\n", "key Nesting2014Fm Esc\n",
                             "set Media_Width 120\nset Media_Height 60\nclick ButtonApply\nclick ButtonCancel\n"}) {
    SCOPED_TRACE(script);
    OpenAll(kParts + "<rect x=\"10\" y=\"60\" width=\"30\" height=\"20\" zelk:name=\"plate\" />");
    const std::string before = Svg();
    const int steps = doc->UndoSteps();
    RunTool(script);
    EXPECT_TRUE(ui.UnusedActions().empty());
    EXPECT_EQ(Svg(), before);
    EXPECT_FALSE(doc->Modified());
    ASSERT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "Nesting");
    EXPECT_EQ(Selection().size(), 4u);
    HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
    app->CloseDocument(doc);
  }
}

TEST_F(NestToolTest, SheetRectanglesTurnsAndGroupsPerSheet) {
  // Two parts that need a sheet each on 60 x 50 sheets, a small one that
  // joins one of them, and one larger than any sheet, which stays where it is.
  const std::string drawing = Rect(30, 30, 50, 30, "zelk:name=\"a\"") + Rect(100, 30, 50, 30, "zelk:name=\"b\"") +
                              Rect(150, 70, 90, 20, "zelk:name=\"big\"") + Rect(20, 80, 10, 10, "zelk:name=\"c\"");
  struct Case {
    const char* options;
    bool rectangles, turned, grouped;
  };
  for (const Case& c : {Case{"set Media_OutLine 1\n", true, false, false},
                        Case{"set Media_OutLine 1\nset Horizontal_Origin \"90 deg\"\n", true, true, false},
                        Case{"set Group_Each_Block 1\n", false, false, true}}) {
    SCOPED_TRACE(c.options);
    DeleteFileAt(MapPath(kPresetFile).string());  // the last case's values
    OpenAll(drawing);
    const Box big = HostBoxMM(Named("big"));
    auto form = Dialog();
    Show(*form, "set Media_Width 60\nset Media_Height 50\nset Distance 1\nset Rotate_90 \"Do not rotate\"\n" +
                    std::string(c.options) + "click ButtonApply\nclick ButtonOK\n");
    const TNestState& S = form->Run.Nest;
    const TNestRecords& records = S.NestRecords;
    ASSERT_TRUE(records.Shape[0].Place.placed && records.Shape[1].Place.placed);
    EXPECT_NE(records.Shape[0].Place.sheetNo, records.Shape[1].Place.sheetNo);
    EXPECT_FALSE(records.Shape[2].Place.placed);
    const Box stayed = HostBoxMM(Named("big"));
    if (!c.turned) {
      EXPECT_NEAR(stayed.l, big.l, 1e-9);
      EXPECT_NEAR(stayed.b, big.b, 1e-9);
    }

    std::vector<StandinShapePtr> rects;
    for (const StandinShapePtr& s : Shapes()) {
      if (s->State().Name.empty() && HostShapeType(s) != HostShapeKind::Group) rects.push_back(s);
    }
    if (c.rectangles) {
      ASSERT_EQ(rects.size(), 2u);  // one per used sheet
      for (int k = 0; k < 2; ++k) {
        const HostOutlineRef outline = HostShapeOutline(rects[k]);
        EXPECT_NEAR(HostGetOutlineWidth(outline) * 25.4, 0.01, 1e-12);
        EXPECT_EQ(HostColorRed(HostOutlineColor(outline)), 255);
        const Box r = HostBoxMM(rects[k]);
        const TBezierNode& at = S.NestSheets.Item[records.Shape[k].Place.sheetNo].Position;
        if (!c.turned) {
          EXPECT_NEAR(r.l, at.X, 1e-9);
          EXPECT_NEAR(r.b, at.Y, 1e-9);
          EXPECT_NEAR(r.r - r.l, 60, 1e-9);
        } else {
          EXPECT_NEAR(r.r - r.l, 50, 1e-9);  // turned by -90 degrees
          EXPECT_NEAR(r.t - r.b, 60, 1e-9);
        }
      }
      if (c.turned) {
        // Sheet 1 lay right of sheet 0; turned clockwise it lies below.
        EXPECT_LT(HostBoxMM(rects[1]).t, HostBoxMM(rects[0]).b + 1e-9);
        // The big part was turned too, as a part of the selection.
        EXPECT_NEAR(stayed.t - stayed.b, 90, 1e-9);
      }
    } else {
      EXPECT_TRUE(rects.empty());
    }
    if (c.grouped) {
      // The sheet with two parts is one group, the lone part stays as it
      // is; both are selected with the big part.
      ASSERT_EQ(Shapes().size(), 3u);
      EXPECT_EQ(Selection().size(), 3u);
      int groups = 0;
      for (const StandinShapePtr& s : Shapes()) {
        if (HostShapeType(s) != HostShapeKind::Group) continue;
        ++groups;
        EXPECT_EQ(HostShapesCount(HostShapeShapes(s)), 2);
      }
      EXPECT_EQ(groups, 1);
    }
    app->CloseDocument(doc);
  }
}

TEST_F(NestToolTest, SheetsBeyondTwentyMetresAreLaidOutAgainInRowsAroundTheOrigin) {
  // Four parts of 6 m on sheets of 10 m: laid from left to right the last
  // sheet would reach 30 m.
  std::string drawing;
  for (int k = 0; k < 4; ++k) drawing += Rect(3010, 20 + 50 * k, 6000, 40);
  OpenAll(drawing);
  auto form = Dialog();
  Show(*form,
       "set Media_Width 10000\nset Media_Height 50\nset Rotate_90 \"Do not rotate\"\nset Media_OutLine 1\n"
       "click ButtonApply\nclick ButtonOK\n");
  const TNestState& S = form->Run.Nest;
  ASSERT_EQ(S.NestSheets.Count, 4);
  // Rows of at most 40 m, 100 mm apart, centred: three sheets, then one.
  const double expected[4][2] = {{-15100, -25}, {-5000, -25}, {5100, -25}, {-15100, -175}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(S.NestSheets.Item[k].Position.X, expected[k][0]) << k;
    EXPECT_DOUBLE_EQ(S.NestSheets.Item[k].Position.Y, expected[k][1]) << k;
  }
  for (int i = 0; i < 4; ++i) {
    const TNestOneRec& r = S.NestRecords.Shape[i];
    const Box b = HostBoxMM(r.Original.OriginalShape);
    EXPECT_NEAR(b.l, expected[r.Place.sheetNo][0] + r.Place.RealX - 3000, 1e-6);
  }
}

TEST_F(NestToolTest, AFailureWhileApplyingTakesEverythingBackAndIsReported) {
  OpenAll(kParts);
  const std::string before = Geometry();
  auto form = Dialog();
  // The triangle goes from the document after Apply, before OK.
  form->ButtonOK->OnClick = [&](TObject* s) {
    HostDeleteShape(Named("tri"));
    form->ButtonOKClick(s);
  };
  EXPECT_EQ(Show(*form, "click ButtonApply\nclick ButtonOK\nclose cancel\n"), mrCancel);
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text.rfind("Unable to proceed.", 0), 0u) << ui.Boxes[0].text;
  EXPECT_FALSE(TakeToolFailure().empty());
  // The others are back where they were; taking back the deletion (no
  // step of the tool) gives the drawing as it was.
  HostUndo(doc, 1);
  EXPECT_EQ(Geometry(), before);
}

TEST_F(NestToolTest, OkAgainAfterAFailureDrawsTheSheetRectanglesAgain) {
  OpenAll(kParts);
  auto form = Dialog();
  int clicks = 0;
  // The first OK meets the triangle gone from the document, after the
  // sheet's rectangle was drawn; before the second the user has taken the
  // deletion back.
  form->ButtonOK->OnClick = [&](TObject* s) {
    if (clicks++ == 0) {
      HostDeleteShape(Named("tri"));
    } else {
      HostUndo(doc, 1);
    }
    form->ButtonOKClick(s);
  };
  EXPECT_EQ(Show(*form, "set Media_OutLine 1\nclick ButtonApply\nclick ButtonOK\nclick ButtonOK\n"), mrOk);
  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(form->Run.Nest.NestSheets.Count, 1);
  std::vector<StandinShapePtr> rects;
  for (const StandinShapePtr& s : Shapes()) {
    if (s->State().Name.empty()) rects.push_back(s);
  }
  ASSERT_EQ(rects.size(), 1u);
  const Box r = HostBoxMM(rects[0]);
  EXPECT_NEAR(r.r - r.l, 1000, 1e-9);
  EXPECT_EQ(doc->UndoStepName(0), "Nesting");
}

TEST_F(NestToolTest, AShapeThatCannotBeLoadedClosesTheDialogAfterSayingSo) {
  OpenAll(kParts);
  auto form = Dialog();
  HostDeleteShape(Named("bar"));  // gone before the dialog loads the shapes
  const std::string before = Geometry();
  EXPECT_EQ(Show(*form, ""), mrOk);  // closed by the dialog itself
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error converting shapes to curves! Try to convert to curves "
                                                 "manually.\nUnable to proceed.\nThe shape has been deleted."});
  EXPECT_EQ(TakeToolFailure(), "The shape has been deleted.");
  EXPECT_EQ(form->Run.Nest.NestRecords.Count, 0);
  EXPECT_EQ(Geometry(), before);
}

TEST_F(NestToolTest, StopEndsTheSearchOnceAndThePlacingTwice) {
  const test::RandomParts parts = test::MakeRandomParts(25, 7);
  FixRandomSeed(2);
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    OpenAll(parts.drawing);
    auto form = Dialog();
    TNestState& S = form->Run.Nest;
    int pressed = 0;
    // The user presses Stop as soon as the run shows progress.
    S.NestProgressBar = [&](int32_t position) {
      if (position > 0 && form->ButtonStop->Visible() && pressed < presses) {
        ++pressed;
        form->ButtonStop->Click();
      }
    };
    Show(*form,
         "set Genetics_Check \"Yes (slower)\"\nset Media_Width 90\nset Media_Height 300\nset Distance 1\n"
         "click ButtonApply\nclose cancel\n");
    EXPECT_EQ(pressed, presses);
    int placed = 0;
    for (const TNestOneRec& r : S.NestRecords.Shape) placed += r.Place.placed;
    if (presses == 1) {
      EXPECT_EQ(form->ButtonStop->Caption(), "Stop.");
      EXPECT_EQ(placed, 25);  // the rest placed without searching
    } else {
      EXPECT_LT(placed, 25);
      // The next Apply runs as usual.
      S.NestProgressBar = nullptr;
      Show(*form, "click ButtonApply\nclose cancel\n");
      placed = 0;
      for (const TNestOneRec& r : S.NestRecords.Shape) placed += r.Place.placed;
      EXPECT_EQ(placed, 25);
    }
    app->CloseDocument(doc);
  }
  ReleaseRandomSeed();
}

TEST_F(NestToolTest, RepeatedRunsStopAfterTheTimeAndShowTheLowest) {
  ScopedManualClock clock;
  FixRandomSeed(5);
  OpenAll(test::MakeRandomParts(12, 3).drawing);
  auto form = Dialog();
  // Every preparation and every run take 2 s.
  form->Run.Nest.NestProgressBar = [&](int32_t position) {
    if (position == 0) clock.Clock().Advance(2000);
  };
  Show(*form,
       "set Genetics_Check \"Yes, use timer+count\"\nset Genetics_NestCount 5\nset Genetics_Time 10\n"
       "set Media_Width 60\nset Media_Height 100\nclick ButtonApply\nclose cancel\n");
  const TNestingResults& results = form->Run.NestResults;
  ASSERT_EQ(results.Count, 3);  // after 4, 8 and 12 s
  // Per sheet the highest top, summed.
  auto height = [&](int k) {
    std::vector<int32_t> top(8, 0);
    for (const TNestPlacedShape& p : results.Results[k].Place) {
      if (p.placed) top.at(p.sheetNo) = std::max(top.at(p.sheetNo), p.TopY);
    }
    int32_t sum = 0;
    for (int32_t t : top) sum += t;
    return sum;
  };
  int best = 0;
  for (int k = 1; k < 3; ++k) {
    if (height(k) < height(best)) best = k;
  }
  EXPECT_EQ(results.Current, best);
  EXPECT_TRUE(form->ButtonNestingResultBest->Visible());

  // Stepping through the results and back to the shapes where they lie.
  Show(*form, "click ButtonNestingResultNext\nclose cancel\n");
  EXPECT_EQ(results.Current, std::min(best + 1, 2));
  std::string back;
  for (int k = 0; k < results.Current; ++k) back += "click ButtonNestingResultPrev\n";
  Show(*form, back + "close cancel\n");
  EXPECT_EQ(results.Current, 0);
  EXPECT_FALSE(form->ButtonNestingResultPrev->Enabled());
  Show(*form, "click ButtonNestingResultClear\nclose cancel\n");
  EXPECT_EQ(results.Count, 0);
  EXPECT_FALSE(form->ButtonNestingResultBest->Visible());
  EXPECT_FALSE(form->Run.NestResultShown);
  ReleaseRandomSeed();
}

TEST_F(NestToolTest, AnUnattendedRunOfSeveralAppliesTheLowest) {
  ScopedManualClock clock;
  FixRandomSeed(5);
  UpdateIni(kPresetFile, [](IniFile& ini) {
    ini.WriteInteger("Runs", "Genetics_Check", 3);
    ini.WriteInteger("Runs", "Genetics_NestCount", 5);
    ini.WriteInteger("Runs", "Genetics_Time", 10);
    ini.WriteFloat("Runs", "Media_Width", 60);
    ini.WriteFloat("Runs", "Media_Height", 100);
  });
  const test::RandomParts parts = test::MakeRandomParts(12, 3);
  OpenAll(parts.drawing);
  auto form = Dialog();
  form->Run.NestPresetArg = 1;
  form->Timer1->SetEnabled(true);
  form->Run.Nest.NestProgressBar = [&](int32_t position) {
    if (position == 0) clock.Clock().Advance(2000);
  };
  EXPECT_EQ(Show(*form, ""), mrOk);
  const TNestingResults& results = form->Run.NestResults;
  ASSERT_EQ(results.Count, 3);
  EXPECT_NE(results.Current, 2);  // the last run was not the lowest here
  // The document holds the result shown, the lowest.
  for (int i = 0; i < 12; ++i) {
    const Box drawn = PreviewBox(form->PreviewImage->Shapes.Shape[i]);
    const Box host = HostBoxMM(form->Run.NestShapes->GetShape(i).OriginalPointer());
    EXPECT_NEAR(host.l, drawn.l, 1e-3) << i;
    EXPECT_NEAR(host.b, drawn.b, 1e-3) << i;
  }
  ReleaseRandomSeed();
}

TEST_F(NestToolTest, AnArgumentRunsThePresetUnattended) {
  for (bool show : {true, false}) {
    SCOPED_TRACE(show);
    UpdateIni(kPresetFile, [](IniFile& ini) {
      ini.WriteFloat("Small sheets", "Media_Width", 80);
      ini.WriteFloat("Small sheets", "Media_Height", 60);
      ini.WriteInteger("Small sheets", "Media_OutLine", 1);
    });
    IniWriteInteger(kConfigFile, "Form", "ShowMessages", show ? 1 : 0);
    // A rectangle to convert, so that there is something to say.
    Open(test::Drawing(kParts + "<rect x=\"120\" y=\"60\" width=\"30\" height=\"20\" zelk:name=\"r\" />"));
    doc->SetSelection(doc->TopLevelShapes());  // all of them, in stacking order
    ui.Boxes.clear();
    RunTool("", 3);  // only one preset: the first
    EXPECT_EQ(BoxTexts().size(), show ? 1u : 0u);
    EXPECT_TRUE(ui.OpenForms().empty());
    ASSERT_EQ(doc->UndoStepName(0), "Nesting");
    // Sheets of 80 x 60 with their rectangles: the preset's.
    int rects = 0;
    for (const StandinShapePtr& s : Shapes()) {
      if (!s->State().Name.empty()) continue;
      ++rects;
      const Box r = HostBoxMM(s);
      EXPECT_NEAR(r.r - r.l, 80, 1e-9);
      EXPECT_NEAR(r.t - r.b, 60, 1e-9);
    }
    EXPECT_GE(rects, 1);
    app->CloseDocument(doc);
  }
}

// A host that fails at any one operation of an unattended run: the run is
// whole, or it says why and undoing its steps gives the drawing as it was;
// the unit, the command groups and the optimisation are the user's again.
TEST_F(NestToolTest, AHostFailureAtAnyStepIsToldAndLeavesNothingHalfDone) {
  UpdateIni(kPresetFile, [](IniFile& ini) {
    ini.WriteFloat("Small sheets", "Media_Width", 80);
    ini.WriteFloat("Small sheets", "Media_Height", 60);
  });
  FixRandomSeed(5);  // every whole run gives the same result
  OpenAll(kParts);
  const std::string before = Svg();
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    RunTool("", 1);
    calls = count.Calls();
  }
  ASSERT_TRUE(BoxTexts().empty());
  const int wholeSteps = doc->UndoSteps();
  ASSERT_EQ(doc->UndoStepName(0), "Nesting");
  const std::string whole = Svg();
  HostUndo(doc, wholeSteps);
  ASSERT_EQ(Svg(), before);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    HostClearSelection(doc);
    for (const StandinShapePtr& s : doc->TopLevelShapes()) doc->Select(s);
    const int steps = doc->UndoSteps();
    {
      test::HostFailsAtCall fail(n);
      RunOrReport([&] { RunTool("", 1); });
      ASSERT_TRUE(fail.Failed());
    }
    EXPECT_TRUE(ui.OpenForms().empty());
    const bool restored =
        HostGetDocumentUnit(doc) == HostUnit::Inch && doc->CommandGroupDepth() == 0 && !app->Optimization();
    if (ui.Boxes.empty()) {
      EXPECT_TRUE(restored);
      EXPECT_EQ(Svg(), whole);
      EXPECT_EQ(TakeToolFailure(), "");
    } else {
      // The host's reason in a box (the shape collection's own, or the
      // tool's "Unable to proceed.").
      ++told;
      const std::vector<std::string> boxes = BoxTexts();
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& b) {
        return b.find("The host failed.") != std::string::npos;
      })) << boxes.back();
      EXPECT_EQ(TakeToolFailure(), "The host failed.");
    }
    if (!restored) {
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
    }
    EXPECT_LE(doc->UndoSteps(), steps + wholeSteps + (ui.Boxes.empty() ? 0 : 1));
    while (doc->UndoSteps() > steps) HostUndo(doc, 1);
    EXPECT_EQ(Svg(), before);
  }
  EXPECT_GT(told, 0);
  ReleaseRandomSeed();
}

TEST_F(NestToolTest, UseLastAsContainerTakesEffectAtTheNextOpening) {
  // What an Apply leaves for the next opening lasts as long as the plug-in.
  struct Unload {
    ~Unload() { FinalizeMainForm(); }
  } unload;
  // A box drawn first and two small parts beside it.
  OpenAll(Rect(60, 60, 100, 100, "zelk:name=\"box\"") + Rect(140, 20, 20, 20, "zelk:name=\"s1\"") +
          Rect(180, 20, 20, 20, "zelk:name=\"s2\""));
  auto inside = [&](const char* name) {
    const Box box = HostBoxMM(Named("box")), part = HostBoxMM(Named(name));
    return part.l > box.l && part.r < box.r && part.b > box.b && part.t < box.t;
  };
  auto selectAll = [&] {
    HostClearSelection(doc);
    doc->SetSelection(doc->TopLevelShapes());  // all of them, in stacking order
  };
  // The first opening nests the box as any other part.
  RunTool("set Use_Last_As_Container 1\nclick ButtonApply\nclick ButtonOK\n");
  EXPECT_FALSE(inside("s1") || inside("s2"));
  // The next one loads the box as the container: the parts go into it.
  selectAll();
  RunTool("click ButtonApply\nclick ButtonOK\n");
  EXPECT_TRUE(inside("s1") && inside("s2"));
  // Unchecked and applied, the opening after the next one nests freely again.
  selectAll();
  RunTool("set Use_Last_As_Container 0\nclick ButtonApply\nclick ButtonOK\n");
  selectAll();
  RunTool("click ButtonApply\nclick ButtonOK\n");
  EXPECT_FALSE(inside("s1") || inside("s2"));
}

TEST_F(NestToolTest, PresetsAreAddedRenamedDeletedAndKeptOnClosing) {
  UpdateIni(kPresetFile, [](IniFile& ini) {
    ini.WriteFloat("A", "Media_Width", 500);
    ini.WriteFloat("B", "Media_Width", 700);
  });
  OpenAll(kParts);
  auto form = Dialog();
  // Renaming A to B would leave two sections B: refused, nothing changes.
  Show(*form, "set preset_CB A\nclick Editprofilename1\ninput b\nclose cancel\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"A preset of this name exists."});
  IniFile ini = IniFile::Load(kPresetFile);
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"A", "B"}));

  // Renamed, A keeps its values; a new preset starts from the current ones.
  Show(*form, "set preset_CB A\nclick Editprofilename1\ninput C\nclick Addprofile1\nclose cancel\n");
  ini = IniFile::Load(kPresetFile);
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"C", "B", "C (new)"}));
  EXPECT_EQ(ini.ReadFloat("C", "Media_Width", 0), 500);
  EXPECT_EQ(ini.ReadFloat("C (new)", "Media_Width", 0), 500);
  EXPECT_EQ(form->preset_CB->Text(), "C (new)");

  // Deleting every preset leaves the box empty; closing keeps the controls
  // as "New".
  Show(*form, "click Deleteprofile1\nclick Deleteprofile1\nclick Deleteprofile1\nset Media_Height 321\nclose cancel\n");
  EXPECT_EQ(form->preset_CB->Items().Count(), 0);
  ini = IniFile::Load(kPresetFile);
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"New"});
  EXPECT_EQ(ini.ReadFloat("New", "Media_Height", 0), 321);
  EXPECT_EQ(ui.DialogLog.back(), "input: Zelk 6: Preset name");
}

TEST_F(NestToolTest, OptionsPickedOnThePreviewBelongToTheShape) {
  OpenAll(kParts);
  auto form = Dialog();
  Show(*form, "close cancel\n");  // loads the shapes
  TNestRecords& records = form->Run.Nest.NestRecords;
  // The mouse over the triangle's first corner, clicked.
  const TZelkPrevireSegment& corner = form->PreviewImage->Shapes.Shape[2].Path[0].Segment[0];
  const PixelPoint p = form->PreviewImage->GetCanvasCoordinate(corner.StartNodeX, corner.StartNodeY);
  const std::string at = std::to_string(p.X) + " " + std::to_string(p.Y);
  Show(*form, "mouse PreviewImage move " + at + "\nmouse PreviewImage down " + at + "\nmouse PreviewImage up " + at +
                  "\nclick N1000\nclick N0300\nclose cancel\n");
  EXPECT_EQ(ui.PopupLog, std::vector<std::string>{"PopupMenu2"});
  EXPECT_EQ(form->PopupMenu2->Tag(), 2);
  EXPECT_EQ(records.Shape[2].UserAttr, 0x1311);

  // A second container takes the mark from the first; the angle of every
  // shape can be freed at once.
  form->PopupMenu2->SetTag(0);
  form->PopupMenu2->Popup(0, 0);
  Show(*form, "click N1000\nclick N0200All\nclick Nestthiscolorlast1\nclose cancel\n");
  EXPECT_EQ(records.Shape[0].UserAttr, 0x1211);
  EXPECT_EQ(records.Shape[2].UserAttr, 0x0211);
  EXPECT_EQ(form->Run.Nest.NestColorOrder.LastColorToNest, 0x0000FF);  // the ring's red
  EXPECT_EQ(form->PreviewImage->Shapes.Shape[0].Path[0].PenWidth, 3);
  form->PopupMenu2->OnPopup(form->PopupMenu2);
  EXPECT_TRUE(form->N1000->Checked && form->N0200->Checked && form->N0001->Checked);
  EXPECT_FALSE(form->N0100->Checked);
}

TEST_F(NestToolTest, ControlsFollowTheUnitTheSearchAndThePageSize) {
  OpenAll(kParts);
  auto form = Dialog();
  Show(*form, "set ecUnits inch\nset Genetics_Check #2\nset Use_Paper_Size 1\nclose cancel\n");
  EXPECT_EQ(form->Media_Width->Decimal, 2);
  EXPECT_EQ(form->Distance->Decimal, 4);  // two more than the unit gives
  EXPECT_EQ(form->DistanceTol->Decimal, 4);
  EXPECT_TRUE(form->Genetics_Time->Enabled());
  EXPECT_FALSE(form->Genetics_NestCount->Enabled());
  EXPECT_FALSE(form->Media_Width->Enabled() || form->Media_Height->Enabled());
  Show(*form, "set BlockWindowsSize 0\nclose cancel\n");
  EXPECT_EQ(form->BorderStyle, TBorderStyle::bsSizeable);
}

TEST(NestStatus, UsedHeightInMillimetresAndInchesAndTheFill) {
  EXPECT_EQ(NestSheetStatusText(254, 50), "  254 mm (10 inch)  50.00 %");
  SetDecimalSeparator(',');
  EXPECT_EQ(NestSheetStatusText(100, 12.5), "  100 mm (3,93 inch)  12,50 %");
  SetDecimalSeparator('.');
}

}  // namespace
}  // namespace zelk
