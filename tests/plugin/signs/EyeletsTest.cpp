// The eyelet tool: counts and spacings from the banner's size, the dialog
// following the user's typing, the marks of each method and side where a
// sign maker measures them, the bands, the trial taken back, the settings
// kept on OK only, and failures that leave nothing half drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/IniFile.h"
#include "plugin/core/Options.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/signs/Eyelets2014Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// The banner of the examples: 1000 x 500 mm, band 100 outside, gap 50,
// about 200 apart.
TEyeletParams Banner() {
  TEyeletParams p;
  p.W = 1000, p.H = 500, p.L = 0, p.B = 0, p.R = 1000, p.T = 500;
  p.bw = 100, p.gap = 50, p.DX = 200, p.DY = 200;
  return p;
}

TEST(EyeletLayoutTest, CountsAndSpacingsFollowTheChange) {
  struct Case {
    const char* what;
    int method, side, kind;
    double dx, dy;
    int cc, rc;                       // counts before the change
    double wantDX, wantDY;
    int wantCC, wantRC, wantTC;
  };
  const Case cases[] = {
      // 1100 / 200 = 5.5 rounds to 6 (even), 600 / 200 = 3.
      {"classic outside", 0, 0, ekMethod, 200, 200, 2, 2, 200, 200, 7, 4, 18},
      // 1100 / 300 = 3.67: four gaps of 275, the typed 300 kept.
      {"DX typed", 0, 0, ekPlDX, 300, 200, 7, 4, 275, 200, 5, 4, 14},
      {"DY typed", 0, 0, ekPlDY, 200, 250, 7, 4, 200, 300, 7, 3, 16},
      // Roll over: 900 / 200 = 4.5 rounds to 4, 400 / 200 = 2; no shared corners.
      {"roll over", 1, 0, ekPlGap, 200, 200, 7, 4, 200, 200, 5, 3, 16},
      // Inside: 1000 - 200 - 100 = 700 and 200: 3.5 rounds to 4, 1 stays.
      {"inside", 0, 1, ekDirCB, 200, 200, 2, 2, 200, 200, 5, 2, 10},
      {"count typed", 0, 0, ekPlCC, 200, 200, 3, 5, 550, 200, 3, 5, 12},
      {"rows typed", 1, 1, ekPlRC, 200, 200, 3, 5, 200, 50, 3, 5, 16},
  };
  for (const Case& c : cases) {
    TEyeletParams p = Banner();
    p.Method = c.method, p.Side = c.side, p.DX = c.dx, p.DY = c.dy, p.CC = c.cc, p.RC = c.rc;
    const TEyeletLayout got = CalculateEyeletLayout(p, c.kind);
    EXPECT_DOUBLE_EQ(got.DX, c.wantDX) << c.what;
    EXPECT_DOUBLE_EQ(got.DY, c.wantDY) << c.what;
    EXPECT_EQ(got.CC, c.wantCC) << c.what;
    EXPECT_EQ(got.RC, c.wantRC) << c.what;
    EXPECT_EQ(got.TC, c.wantTC) << c.what;
  }
}

TEST(EyeletLayoutTest, BannersTooSmallOrTooLargeKeepCountsTheFieldsCanHold) {
  // A band inside wider than half the banner leaves no length: a mark at
  // each end, the spacing typed kept.
  TEyeletParams p = Banner();
  p.Side = 1, p.bw = 400;
  TEyeletLayout got = CalculateEyeletLayout(p, ekPlDX);
  EXPECT_EQ(got.CC, 2);
  EXPECT_EQ(got.DX, 200);
  EXPECT_EQ(CalculateEyeletLayout(p, ekMethod).TC, 4);
  // 100 km at 1 mm: no more than the 10000 a count field holds, and the
  // spacing that fills the length with them.
  p = Banner();
  p.W = 1e8, p.DX = 1;
  got = CalculateEyeletLayout(p, ekPlDX);
  EXPECT_EQ(got.CC, 10000);
  EXPECT_NEAR(got.DX, (1e8 + 100) / 9999, 1e-6);
  EXPECT_EQ(CalculateEyeletLayout(p, ekMethod).CC, 10000);
}

// The dialog alone, over the banner's box.
class EyeletsDialogTest : public test::PresenterFixture {
 protected:
  EyeletsDialogTest() {
    form.Params = Banner();
    form.AttachEyeletChangeHandlers();
    form.MethodChange(&form);
  }
  TEyelets2014Fm form;
};

TEST_F(EyeletsDialogTest, CountsFollowTheUserAsTheyType) {
  EXPECT_EQ(form.PlCC->Text(), "7");
  EXPECT_EQ(form.PlRC->Text(), "4");
  EXPECT_EQ(form.PlTC->Text(), "18");
  // Typing "300" is three changes; the field keeps each keystroke.
  const std::pair<const char*, const char*> typed[] = {{"3", "368"}, {"30", "38"}, {"300", "5"}};
  for (const auto& [text, count] : typed) {
    form.PlDX->SetText(text);
    EXPECT_EQ(form.PlDX->Text(), text);
    EXPECT_EQ(form.PlCC->Text(), count) << text;
  }
  EXPECT_EQ(form.PlTC->Text(), "14");
  // A typed count gives the spacing (1100 / 2) and leaves the count as typed.
  form.PlCC->SetText("3");
  EXPECT_EQ(form.PlDX->Text(), "550");
  EXPECT_EQ(form.PlCC->Text(), "3");
  EXPECT_EQ(form.PlTC->Text(), "10");
  // Another method: counts from the spacings shown.
  form.Method->UserSelect(1);
  EXPECT_EQ(form.PlCC->Text(), "3");  // 1000 - 100 = 900, / 550 = 1.6
  EXPECT_EQ(form.PlRC->Text(), "3");  // 500 - 100 = 400, / 200 = 2
  EXPECT_EQ(form.PlTC->Text(), "12");  // no shared corners
}

TEST_F(EyeletsDialogTest, TheObjectEnablesItsSizesAndTheUnitChangesOnlyLengths) {
  const char* enabled[] = {"10", "01", "11"};  // ObjLD, ObjCW
  for (int object = 0; object < 3; ++object) {
    form.ObjCB->UserSelect(object);
    const std::string got{form.ObjLD->Enabled() ? '1' : '0', form.ObjCW->Enabled() ? '1' : '0'};
    EXPECT_EQ(got, enabled[object]);
  }
  form.ecUnits->UserSelect(2);
  EXPECT_EQ(form.PlDX->Text(), "7.87");  // 200 mm
  EXPECT_EQ(form.PlCC->Text(), "7");
  EXPECT_EQ(form.PlDX->Value(), 200);
  form.PlDX->SetText("11.81");  // 300 mm
  EXPECT_EQ(form.PlCC->Text(), "5");
}

// Lists a drawn result: the centres of its circles and of its crosses, and
// its band shape when it has one.
struct Drawn {
  std::vector<std::pair<double, double>> circles, crosses;
  StandinShapePtr band;
  int lines = 0;
};

void Collect(const StandinShapePtr& s, Drawn& out) {
  const auto& st = s->State();
  if (st.Type == HostShapeKind::Group) {
    for (const auto& m : st.Members) Collect(m, out);
    return;
  }
  const standin::Box b = s->BoundsMM();
  const double cx = (b.Left + b.Right) / 2, cy = (b.Bottom + b.Top) / 2;
  if (st.Type == HostShapeKind::Ellipse) {
    out.circles.emplace_back(cx, cy);
  } else if (st.Fill.Filled() || st.Curve.SubPaths.size() > 1 || st.Type == HostShapeKind::Rectangle) {
    out.band = s;
  } else {
    ++out.lines;
    // A cross is a level line and an upright one through its centre.
    if (b.Top - b.Bottom < 1e-9) out.crosses.emplace_back(cx, cy);
  }
}

double RingArea(const std::vector<standin::Pt>& ring) {
  double a = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) a += ring[i].X * ring[i + 1].Y - ring[i + 1].X * ring[i].Y;
  return a / 2;
}

std::vector<std::pair<double, double>> Sorted(std::vector<std::pair<double, double>> v) {
  for (auto& [x, y] : v) x = std::round(x * 1000) / 1000, y = std::round(y * 1000) / 1000;
  std::sort(v.begin(), v.end());
  return v;
}

// The tool on a banner of 120 x 60 mm with its lower left corner at
// (20, 10) on the page, band 10, gap 5, about 40 apart.
class EyeletsToolTest : public test::StandinHostFixture {
 protected:
  EyeletsToolTest() { OpenBanner(); }
  void OpenBanner() {
    Open(test::Drawing(R"(<rect x="20" y="30" width="120" height="60" zelk:name="Banner" fill="#FFD040"/>)"));
    Select({"Banner"});
  }
  // As the plug-in's entry runs it: a host failure it lets pass is told.
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunOrReport([] { RunEyelets(); });
  }
  static std::string Values(const std::string& more) {
    return "set DirWidth 10\nset PlGap 5\nset PlDX 40\nset PlDY 40\n" + more;
  }
  // The last shape drawn, as the tool left it, in millimetres.
  Drawn Result() const {
    Drawn d;
    Collect(doc->TopLevelShapes().back(), d);
    return d;
  }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TEyelets2014Fm")); }
};

TEST_F(EyeletsToolTest, WithoutASelectionTheToolAsksForShapes) {
  HostClearSelection(doc);
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_TRUE(ui.OpenForms().empty());
}

// The marks of the four methods and sides, worked out by hand from the
// box (20, 10)-(140, 70).
TEST_F(EyeletsToolTest, MarksLieWhereEachMethodAndSidePutsThem) {
  using P = std::vector<std::pair<double, double>>;
  const double third = 130.0 / 3, r1 = 25 + 110.0 / 3;
  struct Case {
    const char* script;
    P marks;
  } cases[] = {
      // Classic, outside: rows 75 and 5 from 15 to 145, 4 across (130 / 40
      // = 3.25), columns 145 and 15, 3 down (70 / 40 = 1.75); the rows' ends
      // are the columns' ends.
      {"set Method Classic\nset DirCB Outside\n",
       {{15 + third, 75}, {15 + third, 5}, {15 + 2 * third, 75}, {15 + 2 * third, 5},
        {145, 5}, {15, 5}, {145, 40}, {15, 40}, {145, 75}, {15, 75}}},
      // Classic, inside: 90 x 30 between 25 and 135, 15 and 65.
      {"set Method Classic\nset DirCB Inside\n", {{80, 65}, {80, 15}, {135, 15}, {25, 15}, {135, 65}, {25, 65}}},
      // Roll over, outside: rows on the top and bottom flaps (75, 5) from
      // 25 to 135, columns on the side flaps (145, 15) from 15 to 65.
      {"set Method \"Roll over\"\nset DirCB Outside\n",
       {{25, 75}, {25, 5}, {r1, 75}, {r1, 5}, {r1 + 110.0 / 3, 75}, {r1 + 110.0 / 3, 5}, {135, 75}, {135, 5},
        {145, 15}, {15, 15}, {145, 65}, {15, 65}}},
      // Roll over, inside: rows 65 and 15 from 35 to 125, columns 135 and
      // 25 from 25 to 55.
      {"set Method \"Roll over\"\nset DirCB Inside\n",
       {{35, 65}, {35, 15}, {80, 65}, {80, 15}, {125, 65}, {125, 15}, {135, 25}, {25, 25}, {135, 55}, {25, 55}}},
  };
  for (const Case& c : cases) {
    OpenBanner();
    RunTool(c.script + Values("click Button2\n"));
    ASSERT_TRUE(ui.Boxes.empty()) << BoxTexts().front();
    const Drawn d = Result();
    EXPECT_EQ(Sorted(d.circles), Sorted(c.marks)) << c.script;
    EXPECT_EQ(d.band, nullptr);  // "No band"
    EXPECT_TRUE(d.crosses.empty());
  }
}

TEST_F(EyeletsToolTest, BandsAreFramesStripsOrFlaps) {
  struct Case {
    const char* script;
    size_t subPaths;
    bool white;
    standin::Box box;
    double area;  // enclosed, holes taken off
  } cases[] = {
      {"set BandCB \"Single line\"\nset DirCB Outside\n", 1, false, {10, 0, 150, 80}, 140 * 80},
      {"set BandCB \"Double line\"\nset DirCB Outside\n", 2, true, {10, 0, 150, 80}, 140 * 80 - 120 * 60},
      {"set BandCB \"Double line\"\nset DirCB Inside\n", 2, true, {20, 10, 140, 70}, 120 * 60 - 100 * 40},
      // Flaps of 120 x 10 and 60 x 10 along each side; the corners empty.
      {"set Method \"Roll over\"\nset BandCB \"Single line\"\nset DirCB Outside\n", 4, true, {10, 0, 150, 80}, 2 * 1200 + 2 * 600},
      {"set Method \"Roll over\"\nset BandCB \"Double line\"\nset DirCB Inside\n", 4, true, {20, 10, 140, 70},
       2 * 1000 + 2 * 400},
  };
  for (const Case& c : cases) {
    OpenBanner();
    RunTool(c.script + Values("click Button2\n"));
    const Drawn d = Result();
    ASSERT_NE(d.band, nullptr) << c.script;
    const auto& st = d.band->State();
    const standin::CurveData curve = d.band->OutlineCurveMM();
    EXPECT_EQ(curve.SubPaths.size(), c.subPaths) << c.script;
    EXPECT_EQ(st.Fill.Filled(), c.white) << c.script;
    if (c.white) {
      EXPECT_EQ(st.Fill.Color, StandinColorValue::Rgb(255, 255, 255));
    }
    EXPECT_EQ(st.Outline.Color, StandinColorValue::Rgb(0, 0, 0));
    EXPECT_DOUBLE_EQ(st.Outline.WidthMM, 1.0);
    const standin::Box b = curve.Bounds();
    EXPECT_NEAR(b.Left, c.box.Left, 1e-9) << c.script;
    EXPECT_NEAR(b.Bottom, c.box.Bottom, 1e-9);
    EXPECT_NEAR(b.Right, c.box.Right, 1e-9);
    EXPECT_NEAR(b.Top, c.box.Top, 1e-9);
    // The strip of a double line lies between its two rectangles.
    double area = 0;
    for (size_t i = 0; i < curve.SubPaths.size(); ++i) {
      const double a = std::abs(RingArea(standin::FlattenSubPath(curve.SubPaths[i], 1e-4, 4096)));
      area += (c.subPaths == 2 && i == 1) ? -a : a;
    }
    area = std::abs(area);
    EXPECT_NEAR(area, c.area, 1e-6) << c.script;
    // The band lies under the marks, in one group with them.
    const auto& top = doc->TopLevelShapes().back()->State();
    ASSERT_EQ(top.Members.size(), 2u);
    EXPECT_EQ(top.Members[0], d.band);
  }
}

TEST_F(EyeletsToolTest, EyeletsTakeTheColourAndCrossesStayBlack) {
  // The colour dialog's blue; eyelets without an outline.
  RunTool(Values("click mColorImage\ncolor 0 128 255\nclick Button2\n"));
  auto marks = doc->TopLevelShapes().back()->State().Members;
  ASSERT_EQ(marks.size(), 10u);
  for (const auto& m : marks) {
    EXPECT_EQ(m->State().Fill.Color, StandinColorValue::Rgb(0, 128, 255));
    EXPECT_FALSE(m->State().Outline.Visible);
    EXPECT_NEAR(m->BoundsMM().Right - m->BoundsMM().Left, 20, 1e-9);  // the eyelet size
  }
  EXPECT_EQ(Settings().ReadInteger("Form", "mColor", -1), 0xFF8000);

  // Crosses: two black lines 1 mm wide per mark, the colour unused.
  OpenBanner();
  RunTool(Values("set ObjCB Cross\nset ObjCW 8\nclick Button2\n"));
  Drawn d = Result();
  EXPECT_TRUE(d.circles.empty());
  EXPECT_EQ(d.lines, 20);
  EXPECT_EQ(d.crosses.size(), 10u);
  for (const auto& m : doc->TopLevelShapes().back()->State().Members) {
    EXPECT_EQ(m->State().Outline.Color, StandinColorValue::Rgb(0, 0, 0));
    EXPECT_DOUBLE_EQ(m->State().Outline.WidthMM, 1.0);
    const standin::Box b = m->BoundsMM();
    EXPECT_NEAR(std::max(b.Right - b.Left, b.Top - b.Bottom), 8, 1e-9);
  }

  // Both: a circle and a cross on each centre.
  OpenBanner();
  RunTool(Values("set ObjCB Eyelet+cross\nclick Button2\n"));
  d = Result();
  EXPECT_EQ(Sorted(d.circles), Sorted(d.crosses));
  EXPECT_EQ(d.circles.size(), 10u);
}

TEST_F(EyeletsToolTest, OkLeavesOneResultSelectedWithTheBannerAndKeepsTheSettings) {
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  RunTool(Values("set BandCB \"Double line\"\nclick Button3\nset PlGap 6\nclick Button3\nclick Button2\n"));
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Eyelets");
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopLeft);
  ASSERT_EQ(doc->TopLevelShapes().size(), 2u);  // the banner and one result
  const auto selected = Selection();
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_NE(std::find(selected.begin(), selected.end(), Named("Banner")), selected.end());
  EXPECT_NE(std::find(selected.begin(), selected.end(), doc->TopLevelShapes().back()), selected.end());
  const IniFile ini = Settings();
  EXPECT_EQ(ini.ReadFloat("Form", "PlGap", -1), 6);
  EXPECT_EQ(ini.ReadInteger("Form", "BandCB", -1), 2);
  EXPECT_EQ(ini.ReadInteger("Form", "PlTC", -1), 10);
}

// Several shapes: the marks go round the box of them all, and all of them
// are selected again with the result.
TEST_F(EyeletsToolTest, SeveralShapesAreFramedTogether) {
  Open(test::Drawing(R"(<rect x="20" y="30" width="60" height="60" zelk:name="Left" fill="#FFD040"/>
                        <rect x="100" y="50" width="40" height="20" zelk:name="Right" fill="#FFD040"/>)"));
  Select({"Left", "Right"});
  RunTool("set Method Classic\nset DirCB Inside\n" + Values("click Button2\n"));
  ASSERT_TRUE(ui.Boxes.empty()) << BoxTexts().front();
  // The box (20, 10)-(140, 70), as in the classic inside case above.
  EXPECT_EQ(Sorted(Result().circles),
            Sorted({{80, 65}, {80, 15}, {135, 15}, {25, 15}, {135, 65}, {25, 65}}));
  const auto selected = Selection();
  ASSERT_EQ(selected.size(), 3u);
  for (const HostShapeRef& s : std::initializer_list<HostShapeRef>{Named("Left"), Named("Right"), doc->TopLevelShapes().back()})
    EXPECT_NE(std::find(selected.begin(), selected.end(), s), selected.end());
}

TEST_F(EyeletsToolTest, ApplyTwiceThenCancelLeavesTheDrawingAsItWas) {
  const std::string before = Svg();
  RunTool(Values("set BandCB \"Double line\"\nclick Button3\nset Method \"Roll over\"\nclick Button3\nclick Button1\n"));
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_FALSE(Settings().Loaded());  // kept on OK only
}

TEST_F(EyeletsToolTest, EscAndTheCloseBoxKeepTheTrialWithoutSavingTheSettings) {
  for (const char* closing : {"key Method Esc\n", "close\n"}) {
    OpenBanner();
    RunTool(Values(std::string("click Button3\n") + closing));
    EXPECT_EQ(doc->UndoSteps(), 1) << closing;
    EXPECT_EQ(doc->TopLevelShapes().size(), 2u);
    EXPECT_FALSE(Settings().Loaded());
  }
}

// Every host operation of a run fails in turn: the failure is told once
// with its reason and the drawing holds no half of a result: it is as
// before the tool, or holds the whole trial when taking that back failed.
TEST_F(EyeletsToolTest, AFailureAtAnyStepLeavesNothingHalfDrawn) {
  const std::string before = Svg();
  const std::string script = Values("set BandCB \"Double line\"\nclick Button3\nclick Button3\nclick Button1\n");
  RunTool(Values("set BandCB \"Double line\"\nclick Button3\nkey Method Esc\n"));
  const std::string trial = Svg();
  int calls = 0;
  {
    OpenBanner();
    test::HostFailsAtCall count(1 << 30);
    RunTool(script);
    calls = count.Calls();
  }
  ASSERT_EQ(Svg(), before);
  ASSERT_GT(calls, 100);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    OpenBanner();
    ui.Boxes.clear();
    {
      test::HostFailsAtCall fail(n);
      RunTool(script);
      ASSERT_TRUE(fail.Failed());
    }
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Unable to proceed.\nThe host failed."});
    EXPECT_TRUE(ui.OpenForms().empty());
    if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
      // Only when closing the step was what failed; as the user would:
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      continue;
    }
    // The unit stays millimetres only when putting it back was what failed.
    HostSetDocumentUnit(doc, HostUnit::Inch);
    const std::string after = Svg();
    EXPECT_TRUE(after == before || after == trial);
  }
}

}  // namespace
}  // namespace zelk
