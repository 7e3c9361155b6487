// The multiply tool: how many copies in which orientation, the block as a
// user gets it (copies, crosses and groups, one undo step), crosses that
// never double an arm, blocks that hold no copy, and the dialog's rules.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapeRange.h"
#include "platform/host/HostShapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/standin/StandinShape.h"
#include "plugin/core/CopyLimits.h"
#include "plugin/core/Options.h"
#include "plugin/nesting/MultForm.h"
#include "plugin/nesting/MultProgressForm.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

TEST(MultiplyGridTest, CountsAndOrientation) {
  struct Case {
    const char* name;
    bool fill;
    double bw, bh, d;
    int64_t n;
    double w, h;
    bool turns;
    int64_t columns, rows, copies;  // of the copy as it stands after turning
  };
  const Case cases[] = {
      // 3 x 2 upright, 2 x 3 turned: equal counts do not turn.
      {"fill, equal counts", true, 100, 100, 0, 0, 30, 40, false, 3, 2, 6},
      // Orientation with BW - d and BH - d (2 upright, 3 turned), the grid
      // with BW + d and BH + d.
      {"fill with a distance", true, 100, 70, 10, 0, 40, 20, true, 3, 1, 3},
      {"copy count", false, 100, 0, 0, 7, 30, 40, false, 3, 3, 7},
      // 20 mm left in a row upright, none turned.
      {"copy count, less left over turned", false, 100, 0, 0, 4, 40, 20, true, 5, 1, 4},
      {"block narrower than a copy", false, 20, 0, 0, 4, 30, 40, false, 0, 0, 4},
      {"no width at distance 0", true, 100, 100, 0, 0, 0, 40, false, 0, 0, 0},
      {"no height at distance 0", false, 100, 0, 0, 5, 30, 0, false, 0, 0, 0},
      {"no width, a distance", false, 100, 0, 2, 5, 0, 40, false, 51, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMultiplyParams p;
    p.FillArea = c.fill;
    p.BlockWidth = c.bw;
    p.BlockHeight = c.bh;
    p.Distance = c.d;
    p.CopyCount = c.n;
    EXPECT_EQ(MultiplyTurns(p, c.w, c.h), c.turns);
    const double w = c.turns ? c.h : c.w, h = c.turns ? c.w : c.h;
    const TMultiplyGrid g = MultiplyGrid(p, w, h);
    EXPECT_EQ(g.Columns, c.columns);
    EXPECT_EQ(g.Rows, c.rows);
    EXPECT_EQ(g.Copies, c.copies);
    p.FixAngle = true;
    EXPECT_FALSE(MultiplyTurns(p, c.w, c.h));
  }
}

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", std::abs(v) < 1e-9 ? 0.0 : v);
  return b;
}

// The sub-paths of a curve shape, "x,y x,y ..." each, in mm with y up.
std::vector<std::string> Marks(const HostShapeRef& shape) {
  std::vector<std::string> out;
  for (const auto& sp : StandinShapeOf(shape)->OutlineCurveMM().SubPaths) {
    std::string s;
    for (const auto& n : sp.Nodes) s += (s.empty() ? "" : " ") + Num(n.X) + "," + Num(n.Y);
    out.push_back(s);
  }
  return out;
}

// "kind" of a shape and, for groups, its members in brackets.
std::string Tree(const HostShapeRef& shape) {
  const auto& state = StandinShapeOf(shape)->State();
  if (state.Type == HostShapeKind::Group) {
    std::string out = "[";
    const HostShapesRef members = HostShapeShapes(shape);
    for (int i = 1; i <= HostShapesCount(members); ++i) out += (i > 1 ? " " : "") + Tree(HostShapesItem(members, i));
    return out + "]";
  }
  return state.Type == HostShapeKind::Curve ? "x" : "c";  // a cross, a copy
}

class MultiplyToolTest : public test::StandinHostFixture {
 protected:
  MultiplyToolTest() {
    // A 30 x 40 label whose lower-left corner lies at (10, 10), host y up.
    Open(test::Drawing(R"(<rect x="10" y="50" width="30" height="40" zelk:name="Label"/>)"));
  }
  void RunTool(const std::string& script) {
    ui.LoadScript("set emUnits mm\n" + script);
    RunMultiply();
  }
  std::vector<std::string> TopLevel() const {
    std::vector<std::string> out;
    for (const auto& s : doc->TopLevelShapes()) out.push_back(Tree(s));
    return out;
  }
  static IniFile Settings() { return IniFile::Load(FormSettingsFile("TTessinFm")); }
};

TEST_F(MultiplyToolTest, WithoutASelectionTheToolAsksForShapes) {
  RunTool("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONWARNING, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(MultiplyToolTest, AFilledBlockIsOneGroupOfRowsOfCopiesWithTheirCrosses) {
  Select({"Label"});
  HostSetReferencePoint(doc, HostRefPoint::TopLeft);
  const std::string before = Svg();
  RunTool("set emMW 100\nset emFillE 1\nset emMH 100\nset emCrossE 1\nset emCrossW 5\nclick Button1\n");
  EXPECT_TRUE(ui.Boxes.empty());
  EXPECT_EQ(TopLevel(), std::vector<std::string>{"[[[c x] [c x] [c x]] [[c x] [c x] [c x]]]"});
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "TESSIN");
  EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::TopLeft);
  EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
  EXPECT_TRUE(ui.OpenForms().empty());
  // The block fills 90 x 80 mm from the label's corner, rows upwards.
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRef block = doc->TopLevelShapes()[0];
  EXPECT_EQ(Num(HostBoxLeft(block)) + " " + Num(HostBoxBottom(block)) + " " + Num(HostBoxRight(block)) + " " +
                Num(HostBoxTop(block)),
            "10 10 100 90");
  EXPECT_EQ(Settings().ReadFloat("Form", "emMH", 0), 100);
  HostSetDocumentUnit(doc, HostUnit::Inch);
  HostUndo(doc, 1);
  EXPECT_EQ(Svg(), before);
}

TEST_F(MultiplyToolTest, ACopyCountLeavesTheLastRowShortAndItsCellsWithoutCrosses) {
  Select({"Label"});
  RunTool("set emMW 100\nset emCC 7\nset emDist 2\nset emCrossE 1\nset emCrossW 3\nclick Button1\n");
  // N 7, C 3 (102 / 32): rows of 3, 3 and 1, each copy with its crosses.
  EXPECT_EQ(TopLevel(), std::vector<std::string>{"[[[c x] [c x] [c x]] [[c x] [c x] [c x]] [[c x]]]"});
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  // The copy of the top row stands above the first: 42 mm higher.
  const HostShapeRef top = HostShapesItem(HostShapeShapes(doc->TopLevelShapes()[0]), 3);
  EXPECT_EQ(Num(HostBoxBottom(top)), "93");  // 10 + 2 x 42, less the cross frame's 1 mm
  EXPECT_EQ(Num(HostBoxLeft(top)), "9");
}

TEST_F(MultiplyToolTest, CrossesMarkTheFrameHalfTheDistanceOutsideWithoutDoubledArms) {
  Select({"Label"});
  // One copy: four full corner marks, 4 mm arms on a frame 1 mm outside.
  RunTool(
      "set emMW 30\nset emCC 1\nset emDist 2\nset emCrossE 1\nset emCrossW 4\nset emCrossOutlineW 0.3\n"
      "set emPreserveLayers 1\nclick Button1\n");
  ASSERT_EQ(doc->TopLevelShapes().size(), 2u);
  const HostShapeRef cross = doc->TopLevelShapes()[1];
  EXPECT_EQ(Marks(cross),
            (std::vector<std::string>{"9,13 9,9 13,9", "9,47 9,51 13,51", "41,13 41,9 37,9", "41,47 41,51 37,51"}));
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  EXPECT_NEAR(HostOutlineWidth(HostShapeOutline(cross)), 0.3, 1e-12);

  // A 2 x 2 block: the other copies leave out the arms their neighbours
  // drew at the shared corners.
  HostUndo(doc, 1);
  Select({"Label"});
  RunTool("set emMW 70\nset emCC 4\nclick Button1\n");
  const auto shapes = doc->TopLevelShapes();
  ASSERT_EQ(shapes.size(), 8u);  // ungrouped: 4 copies, 4 crosses
  std::vector<std::vector<std::string>> crosses;
  for (const auto& s : shapes)
    if (StandinShapeOf(s)->State().Type == HostShapeKind::Curve) crosses.push_back(Marks(s));
  const std::vector<std::vector<std::string>> expected = {
      {"9,13 9,9 13,9", "9,47 9,51 13,51", "41,13 41,9 37,9", "41,47 41,51 37,51"},  // the first copy
      {"41,9 45,9", "41,51 45,51", "73,13 73,9 69,9", "73,47 73,51 69,51"},          // beside it
      {"9,55 9,51", "9,89 9,93 13,93", "41,55 41,51", "41,89 41,93 37,93"},          // above it
      {"41,93 45,93", "73,55 73,51", "73,89 73,93 69,93"},                           // the last
  };
  EXPECT_EQ(crosses, expected);
  EXPECT_EQ(Selection().size(), 8u);  // copies and crosses stay selected
}

TEST_F(MultiplyToolTest, TheSelectionIsTurnedWhenThatHoldsStrictlyMore) {
  Select({"Label"});
  // A 40 x 100 block holds 2 upright, 3 turned.
  RunTool("set emMW 40\nset emFillE 1\nset emMH 100\nset emPreserveLayers 1\nclick Button1\n");
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  ASSERT_EQ(doc->TopLevelShapes().size(), 3u);
  for (const auto& copy : doc->TopLevelShapes()) {
    EXPECT_EQ(HostGetRotationAngle(copy), 90);
    EXPECT_EQ(Num(HostGetSizeWidth(copy)), "40");
  }
}

TEST_F(MultiplyToolTest, ABlockThatHoldsNoCopyChangesNothingButTheStep) {
  struct Case {
    const char* name;
    const char* drawing;
    const char* script;
  };
  const Case cases[] = {
      {"too narrow", R"(<rect x="10" y="50" width="30" height="40" zelk:name="Label"/>)",
       "set emMW 20\nset emCC 3\nset emCrossE 1\nclick Button1\n"},
      {"a vertical line at distance 0", R"(<path d="M 10 50 L 10 90" zelk:name="Label"/>)",
       "set emMW 100\nset emFillE 1\nset emMH 100\nclick Button1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(test::Drawing(c.drawing));
    Select({"Label"});
    const std::string before = Svg();
    RunTool(c.script);
    EXPECT_TRUE(ui.Boxes.empty());
    EXPECT_EQ(Svg(), before);
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
  }
}

// A block is counted before anything is made: one beyond the memory is
// refused, a large one asks first and its Stop takes the run back.
TEST_F(MultiplyToolTest, LargeBlocksAreCountedFirstAskedForAndCanBeStopped) {
  EXPECT_EQ(MostCopiesInMemory(4, 4096 * 1000), 1000);
  // A 10 x 10 m block of 20 x 30 mm labels holds 500 x 333 copies.
  Open(test::Drawing(R"(<rect x="10" y="50" width="20" height="30" zelk:name="Label"/>)"));
  const std::string before = Svg();
  const char* const large = "set emMW 10000\nset emFillE 1\nset emMH 10000\nset emFixAngle 1\nclick Button1\n";

  // A tiny square filling the block: 1e12 copies, refused as they are.
  Open(test::Drawing(R"(<rect x="10" y="50" width="0.01" height="0.01" zelk:name="Label"/>)"));
  const std::string tiny = Svg();
  Select({"Label"});
  RunTool(large);
  ASSERT_EQ(BoxTexts().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Unable to proceed.\nThe block would hold ", 0), 0u) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find(" copies, more than the memory can hold."), std::string::npos) << BoxTexts()[0];
  EXPECT_EQ(Svg(), tiny);
  EXPECT_EQ(doc->UndoSteps(), 0);

  // The user declines the large block: nothing is made.
  Open(test::Drawing(R"(<rect x="10" y="50" width="20" height="30" zelk:name="Label"/>)"));
  Select({"Label"});
  ui.Boxes.clear();
  RunTool(std::string(large) + "answer no\n");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "The block holds 166500 copies; making them takes long and much memory. Go on?"});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);

  // The user agrees, then presses Stop while the copies are made.
  Select({"Label"});
  ui.Boxes.clear();
  size_t madeWhenStopped = 0;
  TTimer user(nullptr);
  user.SetInterval(1);
  user.OnTimer = [&](TObject*) {
    for (TForm* f : ui.OpenForms())
      if (auto* progress = dynamic_cast<TMultProgressFm*>(f);
          progress && progress->ButtonStop->Visible() && doc->TopLevelShapes().size() > 20) {
        madeWhenStopped = doc->TopLevelShapes().size();
        progress->ButtonStop->Click();
        user.SetEnabled(false);
      }
  };
  user.SetEnabled(true);
  RunTool(std::string(large) + "answer yes\n");
  EXPECT_GT(madeWhenStopped, 20u);
  EXPECT_EQ(ui.Boxes.size(), 1u);  // the question only
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_TRUE(ui.OpenForms().empty());
}

class MultiplyDialogTest : public test::PresenterFixture {};

TEST_F(MultiplyDialogTest, FillAreaChoosesBetweenTheHeightAndTheCount) {
  TTessinFm form;
  form.emFillEClick(&form);
  EXPECT_FALSE(form.emMH->Enabled());
  EXPECT_TRUE(form.emCC->Enabled());
  form.emFillE->Click();
  EXPECT_TRUE(form.emMH->Enabled());
  EXPECT_FALSE(form.emCC->Enabled());
  // Every check box runs the rule.
  form.emMH->SetEnabled(false);
  form.emCrossE->Click();
  EXPECT_TRUE(form.emMH->Enabled());

  // Millimetres with 2 decimals, metres with 3.
  form.emMW->SetValue(1234.6);
  form.emUnits->UserSelect(0);
  EXPECT_EQ(form.emMW->Text(), "1234.60");
  form.emUnits->UserSelect(1);
  EXPECT_EQ(form.emMW->Text(), "1.235");
}

}  // namespace
}  // namespace zelk
