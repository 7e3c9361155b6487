// The search tool: the master and the buttons it allows, which shapes are
// candidates, the tolerances of the size searches and the limits, the
// criteria of the advanced search, the search inside a container, a stop
// on the way, and the window kept with its settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/measure/Search2015Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class SearchTest : public test::StandinHostFixture {
 protected:
  ~SearchTest() override { FinalizeMainForm(); }

  void Select(const std::vector<std::string>& names) {
    HostClearSelection(doc);
    for (const std::string& n : names) HostSelectShape(Named(n));
  }
  // The shapes found, in stacking order.
  std::vector<std::string> Selected() const {
    std::vector<std::string> out;
    for (const StandinShapePtr& s : doc->SelectionInStackingOrder()) out.push_back(s->Name());
    return out;
  }
  // The master from the named shape (the tool with argument 0).
  void SetMaster(const std::string& name) {
    Select({name});
    RunSearch(0);
  }
  // Runs the tool with the argument on the selection of the names, and
  // answers what it selected.
  std::vector<std::string> SearchOn(const std::vector<std::string>& names, int32_t arg) {
    Select(names);
    RunSearch(arg);
    return Selected();
  }
  // Clicks in the shown window, nothing selected, and answers what the
  // search selected.
  std::vector<std::string> SearchWith(const std::string& script) {
    HostClearSelection(doc);
    Run(script);
    return Selected();
  }
  using Names = std::vector<std::string>;
};

std::string Rect(const std::string& name, double x, double w, double h, const char* fill = "#ff0000") {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"10\" width=\"" + std::to_string(w) + "\" height=\"" +
         std::to_string(h) + "\" fill=\"" + fill + "\" zelk:name=\"" + name + "\"/>";
}

TEST_F(SearchTest, OneSelectedShapeSearchesTheDocumentTwoOrMoreOnlyThemselves) {
  Open(test::Drawing(Rect("m", 0, 5, 5) + Rect("r1", 10, 6, 6) + Rect("b1", 20, 5, 5, "#0000ff") +
                     Rect("b2", 30, 5, 5, "#0000ff") + Rect("r2", 40, 7, 7) + Rect("b3", 50, 5, 5, "#0000ff") +
                     Rect("r3", 60, 8, 8)));
  SetMaster("m");
  EXPECT_EQ(SearchOn({"m"}, 1), (Names{"m", "r1", "r2", "r3"}));
  EXPECT_EQ(SearchOn({"m", "r1", "b1", "b2", "r2", "b3"}, 1), (Names{"m", "r1", "r2"}));
  EXPECT_EQ(SearchOn({"m"}, 3), (Names{"m", "b1", "b2", "b3"}));  // same size
  ASSERT_EQ(doc->UndoSteps(), 3);
  EXPECT_EQ(doc->UndoStepName(0), "Zelk 6");
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(SearchTest, SizesAreComparedWithinTheirTolerancesAndLimitsIncludeTheirBounds) {
  Open(test::Drawing(Rect("m", 0, 10, 10) + Rect("a", 12, 10.000005, 10) + Rect("b", 24, 10.00002, 10) +
                     Rect("c", 36, 10.0005, 10) + Rect("d", 48, 10.002, 10) + Rect("w20", 60, 20, 5) +
                     Rect("w2001", 82, 20.01, 5) + Rect("w999", 104, 9.99, 5)));
  SetMaster("m");
  EXPECT_EQ(SearchOn({"m"}, 3), (Names{"m", "a"}));
  RunSearch(-1);
  EXPECT_EQ(SearchWith("set FFillColor 0\nset FOutlineColor 0\nset FShapeSize 1\nclick Button5\n"),
            (Names{"m", "a", "b", "c"}));
  EXPECT_EQ(SearchWith("set MinW 10\nset MaxW 20\nset MinH 5\nset MaxH 10\nclick Button6\n"),
            (Names{"m", "a", "b", "c", "d", "w20"}));
}

TEST_F(SearchTest, TheAdvancedSearchSelectsWhatMeetsEveryTickedCriterion) {
  const std::string style = R"( fill="#ff0000" stroke="#0000ff" stroke-width="1")";
  const auto path = [&](const std::string& name, const std::string& d, const std::string& extra = "") {
    return "<path d=\"" + d + "\"" + (extra.empty() ? style : extra) + " zelk:name=\"" + name + "\"/>";
  };
  Open(
      test::Drawing(path("m", "M 10 10 L 20 10 L 10 20 Z") + path("same", "M 30 10 L 40 10 L 30 20 Z") +
                    path("green", "M 50 10 L 60 10 L 50 20 Z", R"( fill="#00ff00" stroke="#0000ff" stroke-width="1")") +
                    path("thick", "M 70 10 L 80 10 L 70 20 Z", R"( fill="#ff0000" stroke="#0000ff" stroke-width="2")") +
                    path("square", "M 90 10 L 100 10 L 100 20 L 90 20 Z") +
                    path("two", "M 110 10 L 120 10 L 110 20 Z M 125 10 L 135 10 L 125 20 Z") +
                    R"(<rect x="10" y="40" width="10" height="10")" + style + R"( zelk:name="box"/>)" +
                    R"(<g zelk:name="g">)" + path("inner", "M 30 40 L 40 40 L 30 50 Z") + "</g>" +
                    R"(</g><g zelk:layer="Other">)" + path("elsewhere", "M 50 40 L 60 40 L 50 50 Z")));
  SetMaster("m");
  RunSearch(-1);
  const std::string none =
      "set FFillColor 0\nset FOutlineColor 0\nset FOutlineWidth 0\nset FShapeSize 0\nset FShapeType 0\n"
      "set FCurveNodeCount 0\nset FCurvePathCount 0\nset FInsideGroups 0\nset FActiveLayerOnly 0\n";
  struct Case {
    const char* ticked;
    Names selected;
  };
  const Case cases[] = {
      {"", {}},
      {"FInsideGroups", {}},
      // A group reads as its first member.
      {"FFillColor FOutlineColor", {"m", "same", "thick", "square", "two", "box", "g", "elsewhere"}},
      {"FFillColor FOutlineColor FActiveLayerOnly", {"m", "same", "thick", "square", "two", "box", "g"}},
      {"FFillColor FOutlineColor FInsideGroups",
       {"m", "same", "thick", "square", "two", "box", "g", "inner", "elsewhere"}},
      {"FOutlineWidth", {"m", "same", "green", "square", "two", "box", "g", "elsewhere"}},
      {"FShapeType", {"m", "same", "green", "thick", "square", "two", "elsewhere"}},
      {"FShapeType FInsideGroups", {"m", "same", "green", "thick", "square", "two", "inner", "elsewhere"}},
      {"FCurveNodeCount", {"m", "same", "green", "thick", "elsewhere"}},
      {"FCurvePathCount FFillColor", {"m", "same", "thick", "square", "elsewhere"}},
  };
  for (const Case& c : cases) {
    std::string script = none;
    std::string ticked = c.ticked;
    for (size_t at = 0; !ticked.empty();) {
      at = ticked.find(' ');
      script += "set " + ticked.substr(0, at) + " 1\n";
      ticked = at == std::string::npos ? "" : ticked.substr(at + 1);
    }
    EXPECT_EQ(SearchWith(script + "click Button5\n"), c.selected) << c.ticked;
  }
  EXPECT_TRUE(ui.Boxes.empty());
}

TEST_F(SearchTest, SearchInsideFindsCurvesWithANodeInsideOrAnOutlineAcross) {
  Open(test::Drawing(R"(<path d="M 0 0 L 100 0 L 0 80 Z" zelk:name="container"/>
      <path d="M 10 10 L 20 10 L 10 20 Z" zelk:name="in"/>
      <path d="M -10 40 L 150 40" zelk:name="across"/>
      <path d="M 90 70 L 99 70 L 99 79 Z" zelk:name="corner"/>
      <path d="M 120 10 L 130 10 L 120 20 Z" zelk:name="away"/>
      <rect x="10" y="30" width="5" height="5" zelk:name="rect"/>
      <ellipse cx="30" cy="10" rx="3" ry="3" zelk:name="ellipse"/>
      <g zelk:name="group"><path d="M 5 5 L 8 5 L 5 8 Z"/></g>)"));
  SetMaster("container");
  const std::string note =
      "Note: this function will search ONLY simple curves inside container. Ungroup and convert to curves all shapes "
      "that can be found inside container before processing.";
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(SearchOn({}, 4), (Names{"in", "across"})) << run;
    EXPECT_EQ(BoxTexts(), Names{note}) << run;  // once only
  }
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(SearchTest, AStopKeepsWhatWasFoundBeforeIt) {
  std::string shapes;
  for (int i = 0; i < 20; ++i) shapes += Rect("s" + std::to_string(i), 8.0 * i, 5, 5);
  Open(test::Drawing(shapes));
  SetMaster("s0");
  TSearchState& search = SearchWindow()->Search;
  for (int32_t arg : {1, 5}) {
    bool stopped = false;
    // Halfway through the testing phase, the user clicks "Stop".
    search.WatchProgress = [&](double position) {
      if (position < 75 || stopped) return;
      stopped = true;
      Run("click ButtonStop\n");
    };
    EXPECT_EQ(SearchOn({"s0"}, arg), (Names{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"})) << arg;
    EXPECT_TRUE(stopped);
  }
  search.WatchProgress = nullptr;
}

TEST_F(SearchTest, TheMasterIsOneSelectedShapeAndAllowsTheButtonsThatFitIt) {
  Open(test::Drawing(Rect("r", 0, 5, 5) + R"(<path d="M 10 10 L 20 10 L 10 20 Z" zelk:name="c"/>)" +
                     R"(<g zelk:name="g">)" + Rect("in", 40, 5, 5) + "</g>"));
  RunSearch(-1);
  TSearch2015Fm& w = *SearchWindow();
  EXPECT_EQ(w.Caption(), "Zelk 6 - Search");
  const auto enabled = [&w] {
    return std::vector<bool>{w.Button1->Enabled(), w.Button2->Enabled(), w.Button3->Enabled(), w.Button4->Enabled()};
  };
  // An advanced search wants a master.
  EXPECT_TRUE(SearchWith("click Button5\n").empty());
  EXPECT_EQ(BoxTexts(), Names{"Set master-shape first."});
  struct Case {
    Names selection;
    const char* box;
    std::vector<bool> buttons;
  };
  const Case cases[] = {
      {{}, "Select one shape.", {false, false, false, false}},
      {{"r", "c"}, "Select one shape.", {false, false, false, false}},
      {{"c"}, nullptr, {true, true, true, true}},
      {{"g"}, nullptr, {true, true, true, false}},  // not a curve: no search inside
  };
  for (const Case& c : cases) {
    ui.Boxes.clear();
    Select(c.selection);
    Run("click ButtonImageAssign\n");
    EXPECT_EQ(BoxTexts(), c.box ? Names{c.box} : Names{}) << c.selection.size();
    EXPECT_EQ(enabled(), c.buttons) << c.selection.size();
  }
  // Showing the window again disables them; the master stays.
  RunSearch(-1);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(SearchOn({}, 3), (Names{"r", "g"}));
  // A master deleted since cannot be searched for.
  ui.Boxes.clear();
  HostDeleteShape(Named("g"));
  EXPECT_TRUE(SearchWith("click Button5\n").empty());
  EXPECT_EQ(BoxTexts(), Names{"Set master-shape first."});
}

TEST_F(SearchTest, TheWindowIsMadeOnceAndKeepsItsPageAndControlsWhenClosed) {
  Open(test::Drawing(Rect("r", 0, 5, 5)));
  RunSearch(-1);
  TSearch2015Fm* first = SearchWindow();
  RunSearch(-1);
  EXPECT_EQ(SearchWindow(), first);
  ui.Printed.clear();
  Run("set PageControl1 Size\nset MaxW 500\nset ecUnits inch\nprint MaxW\nset FShapeSize 1\nclick ButtonClose\n");
  EXPECT_EQ(ui.Printed, Names{"MaxW: 19.6850"});
  EXPECT_FALSE(first->Visible());
  const IniFile ini = IniFile::Load(FormSettingsFile("TSearch2015Fm"));
  EXPECT_EQ(ini.ReadInteger("Main", "PageControl", 0), 2);
  EXPECT_EQ(ini.ReadFloat("Form", "MaxW", 0), 500);

  FinalizeMainForm();
  EXPECT_EQ(SearchWindow(), nullptr);
  RunSearch(-1);
  TSearch2015Fm& again = *SearchWindow();
  EXPECT_EQ(again.PageControl1->ActivePageIndex(), 2);
  EXPECT_EQ(again.MaxW->Value(), 500);
  EXPECT_EQ(again.ecUnits->ItemIndex(), 2);
  EXPECT_TRUE(again.FShapeSize->Checked());
}

// A host that fails at any one operation of a search: the search ends,
// says why (a failed search must not read as one that found nothing), and
// the document's unit, the optimisation and the command groups are as the
// user had them; what was selected so far stays.
TEST_F(SearchTest, AHostFailureEndsTheSearchAndIsTold) {
  Open(test::Drawing(Rect("m", 0, 5, 5) + Rect("r1", 10, 6, 6) + Rect("b1", 20, 5, 5, "#0000ff") +
                     Rect("r2", 40, 7, 7)));
  SetMaster("m");
  TakeToolFailure();
  int calls = 0;
  Select({"m"});
  {
    test::HostFailsAtCall count(1 << 30);
    RunSearch(1);
    calls = count.Calls();
  }
  ASSERT_EQ(Selected(), (Names{"m", "r1", "r2"}));
  ASSERT_GT(calls, 10);
  int told = 0;
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    ui.Boxes.clear();
    const int steps = doc->UndoSteps();
    Select({"m"});
    {
      test::HostFailsAtCall fail(n);
      RunSearch(1);
      ASSERT_TRUE(fail.Failed());
    }
    // Put back, unless the operation that failed was one putting it back
    // (the last few): then that is what is told.
    const bool restored =
        HostGetDocumentUnit(doc) == HostUnit::Inch && doc->CommandGroupDepth() == 0 && !app->Optimization();
    if (!restored) {
      EXPECT_GT(n, calls - 6);
      // As the user would, before the next run.
      app->SetOptimization(false);
      while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
      HostSetDocumentUnit(doc, HostUnit::Inch);
    }
    EXPECT_LE(doc->UndoSteps(), steps + 1);
    if (ui.Boxes.empty()) {
      EXPECT_TRUE(restored);
      // Only the redrawing of the view failed: the search itself is whole.
      EXPECT_EQ(Selected(), (Names{"m", "r1", "r2"}));
      EXPECT_EQ(TakeToolFailure(), "");
      continue;
    }
    ++told;
    EXPECT_EQ(BoxTexts(), Names{"Unable to proceed.\nThe host failed."});
    EXPECT_EQ(TakeToolFailure(), "The host failed.");
  }
  EXPECT_GT(told, 0);
}

}  // namespace
}  // namespace zelk
