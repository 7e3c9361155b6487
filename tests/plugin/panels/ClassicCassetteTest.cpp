// The classic cassette tool ("Old version"): its node lists turned into
// shapes, the values a run takes from the dialog, the run as one undo step
// (or none after a failure, which is told), the dialog's presets, units and
// method states, and the blanks of its runner cases against those the
// cassette dialog draws for the same presets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cases/CaseProperties.h"
#include "platform/base/IniFile.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "plugin/core/HostScopes.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/panels/Cassette2018Form.h"
#include "plugin/panels/Cassette2Fm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"
#include "support/TempRoot.h"

namespace zelk {
namespace {

constexpr unsigned kRed = 0xFF0000, kGreen = 0x00FF00;

struct Point {
  double x = 0, y = 0;
};
using Segment = std::pair<Point, Point>;

// A drawn shape of a blank: its outline's colour and width, whether it is
// filled, and its sub-paths as their segments in order.
struct Drawn {
  unsigned colour = 0;
  double width = 0;
  bool filled = true;
  std::vector<bool> closed;
  std::vector<std::vector<Segment>> subPaths;
};

unsigned Rgb(const StandinShape& s) {
  const StandinColorValue& c = s.State().Outline.Color;
  return static_cast<unsigned>(c.R) << 16 | static_cast<unsigned>(c.G) << 8 | c.B;
}

Drawn ReadShape(const StandinShape& s) {
  Drawn d{.colour = Rgb(s), .width = s.State().Outline.WidthMM, .filled = s.State().Fill.Uniform};
  for (const auto& sp : s.OutlineCurveMM().SubPaths) {
    std::vector<Segment> segments;
    for (size_t i = 0; i < sp.Segments.size(); ++i) {
      const auto& a = sp.Nodes[i];
      const auto& b = sp.Nodes[sp.EndIndex(i)];
      segments.push_back({{a.X, a.Y}, {b.X, b.Y}});
    }
    d.closed.push_back(sp.Closed);
    d.subPaths.push_back(std::move(segments));
  }
  return d;
}

// The document's shapes in stacking order, groups opened.
std::vector<Drawn> ReadDocument(const StandinDocument& doc) {
  std::vector<Drawn> out;
  for (const StandinShapePtr& s : doc.TopLevelShapes()) {
    if (s->State().Type == HostShapeKind::Group) {
      for (const StandinShapePtr& m : s->State().Members) out.push_back(ReadShape(*m));
    } else {
      out.push_back(ReadShape(*s));
    }
  }
  return out;
}

Drawn ReadShape(const HostShapeRef& shape) { return ReadShape(dynamic_cast<const StandinShape&>(*shape)); }

// The lines a shape draws: its segments in order, those of no length left
// out (the classic tool keeps them, the cassette dialog does not).
std::vector<std::vector<Segment>> Lines(const Drawn& d) {
  std::vector<std::vector<Segment>> out;
  for (const auto& sp : d.subPaths) {
    std::vector<Segment> kept;
    for (const Segment& s : sp)
      if (s.first.x != s.second.x || s.first.y != s.second.y) kept.push_back(s);
    out.push_back(std::move(kept));
  }
  return out;
}

void ExpectSameLines(const std::vector<Drawn>& actual, const std::vector<Drawn>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("shape " + std::to_string(i));
    EXPECT_EQ(actual[i].colour, expected[i].colour);
    const auto a = Lines(actual[i]), e = Lines(expected[i]);
    ASSERT_EQ(a.size(), e.size());
    for (size_t k = 0; k < a.size(); ++k) {
      ASSERT_EQ(a[k].size(), e[k].size()) << "sub-path " << k;
      for (size_t j = 0; j < a[k].size(); ++j) {
        EXPECT_NEAR(a[k][j].first.x, e[k][j].first.x, 1e-9) << k << "/" << j;
        EXPECT_NEAR(a[k][j].first.y, e[k][j].first.y, 1e-9) << k << "/" << j;
        EXPECT_NEAR(a[k][j].second.x, e[k][j].second.x, 1e-9) << k << "/" << j;
        EXPECT_NEAR(a[k][j].second.y, e[k][j].second.y, 1e-9) << k << "/" << j;
      }
    }
  }
}

class ClassicCassetteTest : public test::StandinHostFixture {
 protected:
  ClassicCassetteTest() { Open(test::Drawing("<rect id='Label' x='150' y='10' width='40' height='20'/>")); }
  ~ClassicCassetteTest() override { ClassicCassette() = {}; }

  static IniFile Presets() { return IniFile::Load(kCassetteProfilesFile); }
  static IniFile Config() { return IniFile::Load(kCassetteConfigFile); }
  // The classic tool run with a script for its dialog.
  void RunClassic(const std::string& script) {
    ui.LoadScript(script);
    ShowClassicCassetteTool();
  }
  TClassicCassetteUnit& U() { return ClassicCassette(); }
};

// --- The node lists as shapes ---

TEST_F(ClassicCassetteTest, TheOutlineKeepsEveryVertexAndIsClosed) {
  DocumentUnitScope mm(doc);
  // Node 0 gives the colour; a vertex repeated is a segment of no length,
  // and the last one, on the first, is where the path closes.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 0.0}, {100.0, 50.0}, {0.0, 50.0}, {0.0, 0.0}})
    Cas2AddFirstPassNode(x, y, x == 0 && y == 0 ? 255 : 0, 0, 0);
  HostShapeRef outline;
  Cas2CreateFirstPassShape(outline);
  const Drawn d = ReadShape(outline);
  EXPECT_EQ(d.colour, kRed);
  EXPECT_EQ(d.width, 0.003);
  EXPECT_FALSE(d.filled);
  ASSERT_EQ(d.subPaths.size(), 1u);
  EXPECT_TRUE(d.closed[0]);
  ASSERT_EQ(d.subPaths[0].size(), 5u);  // four sides and the one of no length
  EXPECT_EQ(d.subPaths[0][1].first.x, d.subPaths[0][1].second.x);
  EXPECT_EQ(U().Cas2FirstPass.Count, 6);  // the list is left as it was
}

TEST_F(ClassicCassetteTest, FoldLinesJoinOnlyEndToEndAndSplitByColour) {
  struct Line {
    double x1, y1, x2, y2;
    int r, g;
  };
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::vector<unsigned> colours;       // of the shapes made
    std::vector<size_t> segmentsByPath;  // of the shapes' sub-paths, in order
  };
  const Case cases[] = {
      {"the second line starts where the first ends", {{0, 0, 10, 0, 255, 0}, {10, 0, 10, 5, 255, 0}}, {kRed}, {2}},
      {"it starts a billionth away", {{0, 0, 10, 0, 255, 0}, {10 + 1e-9, 0, 10, 5, 255, 0}}, {kRed}, {1, 1}},
      {"it ends where the second starts, not the other way",
       {{10, 0, 0, 0, 255, 0}, {10, 0, 10, 5, 255, 0}},
       {kRed},
       {1, 1}},
      {"red lines, then green ones",
       {{0, 0, 10, 0, 255, 0}, {10, 0, 10, 5, 255, 0}, {10, 5, 0, 5, 0, 255}, {20, 0, 20, 5, 0, 255}},
       {kRed, kGreen},
       {2, 1, 1}},
  };
  DocumentUnitScope mm(doc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    U().Cas2SecondPass = {};
    for (const Line& l : c.lines) {
      Cas2AddSecondPassNode(l.x1, l.y1, l.r, l.g, 0);
      Cas2AddSecondPassNode(l.x2, l.y2, l.r, l.g, 0);
    }
    HostShapeRef folds;
    Cas2CreateSecondPassShapes(folds);
    ASSERT_TRUE(folds);
    // The shape standing for them all selects them all, and only them.
    const std::vector<StandinShapePtr> all = doc->TopLevelShapes();
    const std::vector<StandinShapePtr> made(all.end() - static_cast<long>(c.colours.size()), all.end());
    Select({"Label"});
    HostSelectShape(folds);
    EXPECT_EQ(Selection().size(), c.colours.size() + 1);
    std::vector<size_t> segments;
    for (size_t i = 0; i < made.size(); ++i) {
      const Drawn d = ReadShape(*made[i]);
      EXPECT_EQ(d.colour, c.colours[i]);
      EXPECT_EQ(d.width, 0.003);
      EXPECT_FALSE(d.filled);
      for (size_t k = 0; k < d.subPaths.size(); ++k) {
        EXPECT_FALSE(d.closed[k]);
        segments.push_back(d.subPaths[k].size());
      }
    }
    EXPECT_EQ(segments, c.segmentsByPath);
  }
  // A single node makes nothing and leaves the selection alone.
  U().Cas2SecondPass = {};
  Cas2AddSecondPassNode(0, 0, 255, 0, 0);
  Select({"Label"});
  const size_t shapes = doc->TopLevelShapes().size();
  HostShapeRef none = Named("Label");
  Cas2CreateSecondPassShapes(none);
  EXPECT_FALSE(none);
  EXPECT_EQ(doc->TopLevelShapes().size(), shapes);
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0]->State().Name, "Label");
}

// The outlines as listed for the classic tool: every vertex, repeated ones
// too; the closing vertex in all methods but the triangle and "overlap 2",
// which the shape's closing segment ends.
TEST_F(ClassicCassetteTest, TheOutlinesKeepTheirVerticesAsListed) {
  const auto params = [](int method, double pw, double ph, double pass, double second) {
    TCassetteParameters p;
    p.MethodIndex = method;
    p.PW = p.PW2 = pw;
    p.PH = ph;
    p.PL = p.PR = p.PT = p.PB = pass;
    p.ZL = p.ZR = p.ZT = p.ZB = second;
    if (method == cmFacadeMounts || method == cmFacadeOverlap2 || method == cmFacadeOverlapDouble) p.ZL = p.ZR = 0;
    p.DZA = 90;
    p.DCW = 4;
    p.NBExtra = 3;
    CalculateCassetteGrid(p);
    SetHalfAngle(p);
    return p;
  };
  struct Case {
    const char* what;
    TCassetteParameters p;
    size_t vertices;
    bool closing;
  };
  TCassetteParameters ears = params(cmFacadeOverlapClassic, 300, 400, 50, 30);
  ears.Ushi_LT = ears.Ushi_RB = true;
  const Case cases[] = {
      {"classic: 20 and the closing one", params(cmClassic, 300, 400, 50, 30), 21, true},
      {"classic without walls: repeated vertices kept", params(cmClassic, 300, 400, 0, 30), 21, true},
      {"a cross without ears", params(cmFacadeOverlapClassic, 300, 400, 40, 30), 13, true},
      {"two ears, three vertices each", ears, 19, true},
      {"facade with mounts", params(cmFacadeMounts, 300, 400, 50, 30), 27, true},
      {"the triangle", params(cmFacadeTriangle, 300, 400, 50, 20), 9, false},
      {"overlap 2", params(cmFacadeOverlap2, 300, 400, 50, 50), 16, false},
      {"overlap double", params(cmFacadeOverlapDouble, 300, 400, 50, 50), 27, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ClassicCassetteNodeLists(c.p, U().Cas2FirstPass, U().Cas2SecondPass));
    const auto& nodes = U().Cas2FirstPass.Node;
    EXPECT_EQ(nodes.size(), c.vertices);
    const bool closes = nodes.back().X == nodes.front().X && nodes.back().Y == nodes.front().Y;
    EXPECT_EQ(closes, c.closing);
    for (const auto& n : nodes) EXPECT_EQ(n.ColorR + n.ColorG + n.ColorB, 0);
  }
  // "Overlap 2" with its top and bottom return flanges, as listed.
  const std::vector<std::pair<double, double>> overlap2 = {
      {50, 100},  {0, 50},    {0, 550},  {50, 500},  {100, 550}, {100, 600}, {300, 600}, {300, 550},
      {350, 500}, {400, 550}, {400, 50}, {350, 100}, {300, 50},  {300, 0},   {100, 0},   {100, 50}};
  ClassicCassetteNodeLists(params(cmFacadeOverlap2, 300, 400, 50, 50), U().Cas2FirstPass, U().Cas2SecondPass);
  std::vector<std::pair<double, double>> listed;
  for (const auto& n : U().Cas2FirstPass.Node) listed.emplace_back(n.X, n.Y);
  EXPECT_EQ(listed, overlap2);
  EXPECT_FALSE(ClassicCassetteNodeLists(params(13, 300, 400, 50, 50), U().Cas2FirstPass, U().Cas2SecondPass));
  EXPECT_EQ(U().Cas2FirstPass.Count, 0);
}

// --- The values a run takes ---

TEST_F(ClassicCassetteTest, TheRunTakesTheDialogsValuesByTheMethodsRules) {
  struct Case {
    const char* what;
    int method;
    double pw, pw2, zl, zr;
    double usedZL, usedZR, flatWidth, usedPL;
  };
  // First passes 10 (left), 20 (right), 30 (top), 40 (bottom), All equal
  // 50.
  const Case cases[] = {
      {"second passes wider than the face, scaled", 0, 100, 300, 80, 40, 200.0 / 3, 100.0 / 3, 230, 10},
      {"as wide as the face: kept", 0, 100, 300, 60, 40, 60, 40, 230, 10},
      {"hole on edge: All equal on every side", 2, 100, 300, 20, 20, 20, 20, 240, 50},
      {"non asymmetric by X likewise", 3, 100, 300, 20, 20, 20, 20, 240, 50},
      {"V2 likewise", 4, 100, 300, 20, 20, 20, 20, 240, 50},
      {"facade with mounts: no side second pass", 8, 100, 300, 30, 30, 0, 0, 130, 10},
      {"facade with mounts 2 likewise", 9, 100, 300, 30, 30, 0, 0, 130, 10},
      {"a method with both sides second pass", 10, 100, 300, 30, 30, 30, 30, 190, 10},
      {"overlap 2: no side second pass", 11, 100, 300, 30, 30, 0, 0, 130, 10},
      {"double: none, and the second face counts", 12, 100, 300, 30, 30, 0, 0, 430, 10},
      {"the second face counts for the double method only", 6, 100, 300, 30, 30, 30, 30, 190, 10},
  };
  TCas2Fm form;
  form.Show();
  form.PL->SetValue(10);
  form.PR->SetValue(20);
  form.PT->SetValue(30);
  form.PB->SetValue(40);
  form.PV->SetValue(50);
  form.DZA->SetValue(90);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form.Method->SetItemIndex(c.method);
    form.MethodChange(&form);
    form.PW->SetValue(c.pw);
    form.PW2->SetValue(c.pw2);
    form.ZL->SetValue(c.zl);
    form.ZR->SetValue(c.zr);
    ReadClassicCassetteParameters(form);
    const TCassetteParameters& p = U().P;
    EXPECT_NEAR(p.ZL, c.usedZL, 1e-12);
    EXPECT_NEAR(p.ZR, c.usedZR, 1e-12);
    EXPECT_NEAR(p.FlatWidth, c.flatWidth, 1e-12);
    EXPECT_EQ(p.PL, c.usedPL);
    EXPECT_EQ(p.HalfAngleTan, 1);
    EXPECT_EQ(p.HalfAngleCot, 1);
  }
  EXPECT_TRUE(ui.Boxes.empty());  // the fit says nothing
}

// --- The run in the document ---

TEST_F(ClassicCassetteTest, OneUndoStepCassetteTakesTheWholeBlankBack) {
  HostSetReferencePoint(doc, HostRefPoint::Center);
  const std::string before = Svg();
  // "Classic (3 tools)": the outline, the red folds and the green ones.
  RunClassic("set Cas2Fm.Method Classic (3 tools)\nclick Cas2Fm.Button2\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_TRUE(ui.OpenForms().empty());
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Cassette");
  // Outline, red and green fold lines, all selected.
  EXPECT_EQ(doc->TopLevelShapes().size(), 4u);
  EXPECT_EQ(Selection().size(), 3u);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::Center);
  EXPECT_FALSE(app->Optimization());
  // Drawn in millimetres: 1000 + 2 x 50 + 2 x 30 wide.
  EXPECT_NEAR(HostGetSizeWidth(HostSelectionShape(HostApp)) * 25.4, 1160, 1e-9);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(ClassicCassetteTest, AMethodOutsideTheListDrawsNothing) {
  const std::string before = Svg();
  for (int method : {-1, 13}) {
    U().P.MethodIndex = method;
    EXPECT_TRUE(DrawClassicCassette());
    EXPECT_EQ(doc->UndoSteps(), 0);
    EXPECT_FALSE(app->Optimization());
  }
  EXPECT_EQ(Svg(), before);
}

// A host that fails at any one operation of a run: the run is whole, or it
// says why and leaves the document as it was, in its unit, reference
// point and optimisation.
TEST_F(ClassicCassetteTest, AHostFailureAtAnyStepIsToldAndTakenBack) {
  TakeToolFailure();  // none kept from before
  HostSetReferencePoint(doc, HostRefPoint::TopRight);
  const std::string before = Svg();
  {
    TCas2Fm form;
    form.Method->SetItemIndex(cmClassic3Tools);
    form.MethodChange(&form);
    ReadClassicCassetteParameters(form);
  }
  int calls = 0;
  {
    test::HostFailsAtCall count(1 << 30);
    ASSERT_TRUE(DrawClassicCassette());
    calls = count.Calls();
  }
  const std::string whole = Svg();
  HostUndo(doc, 1);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    bool drawn = false;
    {
      test::HostFailsAtCall fail(n);
      drawn = DrawClassicCassette();
      ASSERT_TRUE(fail.Failed());
    }
    // A blank drawn whole may still tell that something could not be put
    // back; any failure is told once, with the host's reason.
    if (drawn) {
      EXPECT_EQ(Svg(), whole);
    }
    if (!drawn || !ui.Boxes.empty()) {
      ++told;
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_EQ(ui.Boxes[0].text, "Unable to proceed.\nThe host failed.");
      EXPECT_EQ(TakeToolFailure(), "The host failed.");
    } else {
      EXPECT_EQ(TakeToolFailure(), "");
    }
    const bool restored = HostGetDocumentUnit(doc) == HostUnit::Inch &&
                          HostGetReferencePoint(doc) == HostRefPoint::TopRight && doc->CommandGroupDepth() == 0 &&
                          !app->Optimization();
    if (!restored) {
      // Only when putting it back was what failed (told); as the user
      // would, who then has the step of a whole blank.
      EXPECT_FALSE(ui.Boxes.empty());
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
      HostSetReferencePoint(doc, HostRefPoint::TopRight);
    }
    // No step, or the one step of the whole blank.
    ASSERT_LE(doc->UndoSteps(), 1);
    if (doc->UndoSteps() == 1) {
      EXPECT_EQ(doc->UndoStepName(0), "Cassette");
      EXPECT_EQ(Svg(), whole);
      HostUndo(doc, 1);
    }
    EXPECT_EQ(Svg(), before);
  }
  EXPECT_GT(told, 0);
}

TEST_F(ClassicCassetteTest, WithoutADocumentOnlyTheBoxIsShown) {
  FinalizeHostConnection();
  auto empty = StandinApplication::Create();
  InstallStandinHost(empty);
  Connect();
  ShowClassicCassetteTool();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Create document"});
  EXPECT_TRUE(ui.DialogLog.empty());
  EXPECT_FALSE(FileExists(MapPath(kCassetteConfigFile).string()));
}

// --- The dialog ---

TEST_F(ClassicCassetteTest, TheStoredChoicesAreClampedAndOnlyOkWrites) {
  UpdateIni(kCassetteConfigFile, [](IniFile& ini) {
    ini.WriteInteger("Main", "Selected", 5);
    ini.WriteInteger("Main", "enUnits", 7);
  });
  const std::string config = test::TempRoot::ReadFile(MapPath(kCassetteConfigFile).string());
  // No preset yet: "New"; the fifth preset of one is the first; the unit
  // entry the last, the empty one, which leaves the fields in millimetres.
  RunClassic("print Cas2Fm.preset_CB\nprint Cas2Fm.ecUnits\nprint Cas2Fm.PW\nset Cas2Fm.PW 800\nkey Cas2Fm.PW Esc\n");
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Cas2Fm.preset_CB: New", "Cas2Fm.ecUnits:", "Cas2Fm.PW: 1000.00"}));
  // Esc and Cancel store nothing.
  RunClassic("set Cas2Fm.PW 800\nclick Cas2Fm.Button1\n");
  EXPECT_EQ(test::TempRoot::ReadFile(MapPath(kCassetteConfigFile).string()), config);
  EXPECT_FALSE(FileExists(MapPath(kCassetteProfilesFile).string()));
  EXPECT_EQ(doc->UndoSteps(), 0);
  // OK stores the preset (without the unit) and the choice.
  RunClassic("set Cas2Fm.PW 800\nclick Cas2Fm.Button2\n");
  EXPECT_EQ(Presets().Sections(), std::vector<std::string>{"New"});
  EXPECT_EQ(Presets().ReadFloat("New", "PW", 0), 800);
  EXPECT_FALSE(Presets().ValueExists("New", "ecUnits"));
  EXPECT_EQ(Config().ReadInteger("Main", "Selected", -1), 0);
  EXPECT_EQ(Config().ReadInteger("Main", "enUnits", -1), 7);
}

TEST_F(ClassicCassetteTest, ACassettePresetOpensInTheClassicDialog) {
  // Saved by the cassette dialog: its method 14 is beyond the classic's
  // list, its unit (inch) the classic does not take.
  UpdateIni(kCassetteProfilesFile, [](IniFile& ini) {
    ini.WriteInteger("Facade", "Method", cmFacadeTCorner);
    ini.WriteFloat("Facade", "PW", 640);
    ini.WriteFloat("Facade", "PW2", 320);
    ini.WriteInteger("Facade", "ecUnits", 2);
  });
  RunClassic("print Cas2Fm.Method\nprint Cas2Fm.PW\nprint Cas2Fm.PW2\nclick Cas2Fm.Button1\n");
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Cas2Fm.Method: Facade with overlap double (hole on edge)",
                                                  "Cas2Fm.PW: 640.00", "Cas2Fm.PW2: 320.00"}));
}

TEST_F(ClassicCassetteTest, TheUnitIsKeptOnlyWhenTheUserChoosesIt) {
  TCas2Fm form;
  form.Show();
  form.ecUnits->SetItemIndex(1);
  form.ecUnitsChange(&form);  // as the run does: shown, not stored
  EXPECT_EQ(form.PW->ConvertTo(), ctM);
  EXPECT_FALSE(FileExists(MapPath(kCassetteConfigFile).string()));
  Run("set ecUnits inch\n");
  EXPECT_EQ(form.PW->ConvertTo(), ctInch);
  EXPECT_EQ(Config().ReadInteger("Main", "enUnits", -1), 2);
  Run("set ecUnits #3\n");  // the empty entry leaves the fields as they are
  EXPECT_EQ(form.PW->ConvertTo(), ctInch);
  EXPECT_EQ(Config().ReadInteger("Main", "enUnits", -1), 3);
  EXPECT_EQ(form.DZA->ConvertTo(), ctMM);  // degrees never follow
}

TEST_F(ClassicCassetteTest, EachMethodShowsItsPictureAndTheInputsItUses) {
  TCas2Fm form;
  struct Case {
    int method;
    bool ph, pt, pSet, zl, zt, dza, holes, pw2;
    TGroupBox* group;  // the one of wall mounts, facade mounts and ears shown
  };
  const Case cases[] = {
      {0, true, true, true, true, true, false, false, false, form.KreplenieStena},
      {2, true, false, false, true, true, false, true, false, form.KreplenieStena},
      {6, true, true, true, true, true, false, true, false, form.VRust_additional},
      {8, true, true, true, false, true, true, true, false, form.KreplenieFasad},
      {10, false, false, true, true, false, false, false, false, nullptr},
      {12, true, true, true, false, true, false, false, true, form.KreplenieFasad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    form.Method->SetItemIndex(c.method);
    form.MethodChange(&form);
    std::vector<intptr_t> shown;
    for (TControl* control : form.Panel1->ControlList())
      if (control->ClassName() == "TImage" && control->Visible()) shown.push_back(control->Tag());
    EXPECT_EQ(shown, std::vector<intptr_t>{c.method});
    EXPECT_EQ(form.PH->Enabled(), c.ph);
    EXPECT_EQ(form.PT->Enabled(), c.pt);
    EXPECT_EQ(form.PSetButton->Visible(), c.pSet);
    EXPECT_EQ(form.ZL->Enabled(), c.zl);
    EXPECT_EQ(form.ZT->Enabled(), c.zt);
    EXPECT_EQ(form.DZA->Enabled(), c.dza);
    EXPECT_EQ(form.DOE->Enabled(), c.holes);
    EXPECT_EQ(form.PW2->Visible(), c.pw2);
    for (TGroupBox* g : {form.KreplenieStena, form.KreplenieFasad, form.VRust_additional})
      EXPECT_EQ(g->Visible(), g == c.group) << g->Name();
  }
}

TEST_F(ClassicCassetteTest, PresetsKeepTheirOrderAndARenameNeverOverwritesAnother) {
  UpdateIni(kCassetteProfilesFile, [](IniFile& ini) {
    ini.WriteFloat("Zeta", "PW", 111);
    ini.WriteFloat("Alpha", "PW", 222);
  });
  RunClassic(
      "click Cas2Fm.ProfileAdd\ninput Beta\n"
      "click Cas2Fm.ProfileEdit\ninput ALPHA\n"  // another's name: nothing
      "print Cas2Fm.preset_CB\nclick Cas2Fm.Button2\n");
  EXPECT_EQ(ui.Printed, std::vector<std::string>{"Cas2Fm.preset_CB: Beta"});
  EXPECT_EQ(Presets().Sections(), (std::vector<std::string>{"Zeta", "Alpha", "Beta"}));
  EXPECT_EQ(Presets().ReadFloat("Alpha", "PW", 0), 222);
  EXPECT_EQ(Presets().ReadFloat("Beta", "PW", 0), 111);
  EXPECT_EQ(Config().ReadInteger("Main", "Selected", -1), 2);
  // Deleting the chosen preset loads the first one left.
  ui.Printed.clear();
  UpdateIni(kCassetteConfigFile, [](IniFile& ini) { ini.WriteInteger("Main", "Selected", 1); });
  RunClassic("click Cas2Fm.ProfileDelete\nprint Cas2Fm.preset_CB\nprint Cas2Fm.PW\nclick Cas2Fm.Button1\n");
  EXPECT_EQ(ui.Printed, (std::vector<std::string>{"Cas2Fm.preset_CB: Zeta", "Cas2Fm.PW: 111.00"}));
  EXPECT_EQ(Presets().Sections(), (std::vector<std::string>{"Zeta", "Beta"}));
}

TEST_F(ClassicCassetteTest, GetFromDocumentTakesTheSelectionsSizeInMillimetres) {
  TCas2Fm form;
  form.Show();
  Run("click Button3\n");  // nothing selected: nothing changes
  EXPECT_EQ(form.PW->Value(), 1000);
  Select({"Label"});
  Run("click Button3\n");
  EXPECT_NEAR(form.PW->Value(), 40, 1e-9);
  EXPECT_NEAR(form.PH->Value(), 20, 1e-9);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
}

// --- The runner's cases against the cassette dialog ---

// Each case of the classic tool (tests/cases/24/old-*) draws a preset of
// its own. The cassette dialog draws the same lines in the same order for
// that preset (the classic also keeps segments of no length, and leaves
// its fold lines open), and the case's measured properties hold for its
// drawing too, but for the shape count (the dialog writes a group) and the
// area (it closes fold lines that end where they start).
class ClassicCassetteCasesTest : public test::StandinHostFixture {
 protected:
  ClassicCassetteCasesTest() { Open(test::Drawing("")); }
  ~ClassicCassetteCasesTest() override { ClassicCassette() = {}; }
};

TEST_F(ClassicCassetteCasesTest, EachCaseDrawsWhatTheCassetteDialogDrawsForItsPreset) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(ZELK_CASES_DIR) + "/24"))
    if (e.path().filename().string().rfind("old-", 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 13u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string folder = std::string(ZELK_CASES_DIR) + "/24/" + name + "/";
    const std::string preset = test::TempRoot::ReadFile(folder + "Zelk6/ini/TCassette/Profiles.ini");
    const auto usePreset = [&] {
      test::TempRoot::WriteFile(MapPath(kCassetteProfilesFile), preset);
      std::filesystem::remove(MapPath(kCassetteConfigFile));
    };

    usePreset();
    ui.LoadScript("click ButtonOK\n");
    RunCreateCassette();
    ASSERT_EQ(doc->UndoSteps(), 1);
    const std::vector<Drawn> current = ReadDocument(*doc);
    std::string properties;
    for (const std::string& line : SplitLines(test::TempRoot::ReadFile(folder + "properties")))
      if (line.rfind("count", 0) != 0 && line.rfind("area", 0) != 0) properties += line + "\n";
    EXPECT_EQ(test::CheckCaseProperties(properties, Svg()), std::vector<std::string>{});
    HostUndo(doc, 1);

    usePreset();
    ui.LoadScript("click Cas2Fm.Button2\n");
    ShowClassicCassetteTool();
    ASSERT_EQ(doc->UndoSteps(), 1);
    const std::vector<Drawn> classic = ReadDocument(*doc);
    ExpectSameLines(classic, current);
    HostUndo(doc, 1);
    ui.Boxes.clear();
  }
}

}  // namespace
}  // namespace zelk
