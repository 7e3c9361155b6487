// The door panels tool: the three inner outlines, the dialog's method list
// and tabs, its sorted presets, and OK's one undo step.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "plugin/core/Options.h"
#include "plugin/panels/DoorPanels2020Form.h"
#include "plugin/panels/PanelDialogs.h"
#include "support/FontCacheRelease.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// Checks the door panels tool by building its form, choosing a method and its fields in code or by
// script, and applying them. ButtonApplyClick rebuilds the shared results that DoorShapes() and
// DoorNodes() give out, so geometry is read only after it. Shape 0 is the panel and shape 1 the
// inner outline, which Inner() reaches. The last two tests run the whole tool through
// RunDoorPanels instead, with and without a document.
class DoorPanelsTest : public test::StandinHostFixture {
 protected:
  DoorPanelsTest() {
    form = std::make_unique<TDoorPanels2020Fm>();
    form->Show();
  }
  ~DoorPanelsTest() override { form.reset(); }
  // Usable only while the fixture holds a form: after form.reset() this would dereference null.
  TDoorPanels2020Fm& F() { return *form; }
  // The inner outline of the last build.
  TZelkOneCurve& Inner() { return DoorShapes()->GetShape(1).Curve(); }
  std::unique_ptr<TDoorPanels2020Fm> form;
};

TEST_F(DoorPanelsTest, TheArchedInsetFollowsItsTable) {
  F().Method->SetItemIndex(0);
  F().ButtonApplyClick(nullptr);
  ASSERT_EQ(DoorShapes()->ShapeCount(), 2);
  EXPECT_EQ(DoorShapes()->GetShape(0).Color().Outline, 0);
  EXPECT_EQ(DoorShapes()->GetShape(1).Color().Outline, 255);
  EXPECT_EQ(DoorShapes()->GetShape(1).Color().Width, 0.001);
  const std::vector<TNodeSimple>& n = DoorNodes();
  // One start node, then three for each of seven segments, so segment k (from 0) ends at node 3k +
  // 3: node 6 ends the second segment, 7 and 8 are controls of the third, and 9 is its end, the
  // crown.
  ASSERT_EQ(n.size(), 1u + 3 * 7);
  // Rounded to a tenth, so that computed coordinates can be compared exactly with the table's.
  auto at = [&](size_t i) { return std::pair(std::round(n[i].X * 10) / 10, std::round(n[i].Y * 10) / 10); };
  EXPECT_EQ(at(0), std::pair(50.0, 50.0));
  EXPECT_EQ(at(6), std::pair(100.0, 950.0));
  EXPECT_EQ(at(7), std::pair(212.0, 962.6));  // the first arch's controls
  EXPECT_EQ(at(8), std::pair(340.0, 970.0));
  EXPECT_EQ(at(9), std::pair(500.0, 970.0));  // the crown
  EXPECT_EQ(at(10), std::pair(660.0, 970.0));
  EXPECT_EQ(at(11), std::pair(788.0, 962.6));
  EXPECT_EQ(at(21), std::pair(50.0, 50.0));
  TZelkOnePath& path = Inner().GetPath(0);
  EXPECT_TRUE(path.Closed());
  EXPECT_EQ(path.GetSegment(0).Type_(), 0);  // the straight parts stay lines
  EXPECT_EQ(path.GetSegment(2).Type_(), 1);
}

TEST_F(DoorPanelsTest, CornersOfTheSecondMethod) {
  F().Method->SetItemIndex(1);
  struct Case {
    const char* corner;
    double r;
  };
  // The zero radius checks that square corners still build.
  for (const Case c : {Case{"inside", 25}, Case{"outside", 25}, Case{"line", 25}, Case{"inside", 0}}) {
    SCOPED_TRACE(std::string(c.corner) + " " + std::to_string(c.r));
    F().m2corner->SetItemIndex(F().m2corner->Items().IndexOf(c.corner));
    F().m2r->SetValue(c.r);
    F().ButtonApplyClick(nullptr);
    TZelkOnePath& path = Inner().GetPath(0);
    // Four sides and four corners; the corner segments stay even when r is 0.
    ASSERT_EQ(path.SegmentCount(), 8);
    path.ApproximatePath(4);
    // Inset 50 all round, the corners cut by r: the area tells the kind.
    const double rect = 900 * 900, quarter = M_PI * c.r * c.r / 4, square = c.r * c.r;
    // With r = 25 the full rectangle is 810000; line gives 808750, inside about 808036.5 and
    // outside about 809463.5. They lie some 713 apart while the tolerance is about 81, so a wrong
    // corner kind fails.
    const double expected = std::string(c.corner) == "line"    ? rect - 4 * square / 2
                            : std::string(c.corner) == "inside" ? rect - 4 * quarter
                                                                : rect - 4 * (square - quarter);
    EXPECT_NEAR(std::abs(path.Area()), expected, expected * 1e-4);
  }
}

TEST_F(DoorPanelsTest, LinesAcrossThePanel) {
  F().Method->SetItemIndex(2);
  F().m3a->SetValue(0);
  F().ButtonApplyClick(nullptr);
  TZelkOneCurve& lines = Inner();
  ASSERT_EQ(lines.PathCount(), 4);
  // The vertical lines lie on the panel's sides.
  EXPECT_EQ(lines.GetPath(2).GetSegment(0).StartNode().X, 0);
  EXPECT_EQ(lines.GetPath(3).GetSegment(0).StartNode().X, 1000);
  EXPECT_EQ(lines.GetPath(1).GetSegment(0).StartNode().Y, 950);
}

TEST_F(DoorPanelsTest, AnotherMethodSwitchesTheTabAndBuildsAtTheNextApply) {
  F().Method->SetItemIndex(0);
  F().ButtonApplyClick(nullptr);
  Run("set Method #2\n");
  EXPECT_EQ(F().MethodPage->ActivePage(), F().Method3Tab);
  EXPECT_EQ(Inner().PathCount(), 1);  // still the arch
  // The link works the other way too: choosing a tab chooses its method.
  Run("set MethodPage #1\n");
  EXPECT_EQ(F().Method->ItemIndex(), 1);
}

TEST_F(DoorPanelsTest, PresetsAreSortedAndApplyKeepsTheValues) {
  UpdateIni(kDoorProfilesFile, [](IniFile& ini) {
    ini.WriteFloat("Oak", "DW", 600);
    ini.WriteFloat("Pine", "DW", 700);
  });
  // The presets were written after the form was shown, so the list is filled again before one is
  // selected.
  F().PresetMenu->Fill();
  F().PresetMenu->Select("Pine");
  F().preset_CBChange(&F());
  EXPECT_EQ(F().DW->Value(), 700);
  // A name that sorts first is chosen where it lands.
  Run("click ProfileAdd\ninput Ash\n");
  EXPECT_EQ(F().preset_CB->Items()[0], "Ash");
  EXPECT_EQ(F().preset_CB->Text(), "Ash");
  // The new preset takes the values on screen, here the 700 loaded from Pine.
  EXPECT_EQ(IniFile::Load(kDoorProfilesFile).ReadFloat("Ash", "DW", 0), 700);
  EXPECT_EQ(IniFile::Load(kDoorProfilesFile).ReadFloat("Oak", "DW", 0), 600);

  F().DW->SetValue(800);
  F().ButtonApplyClick(F().ButtonApply);  // Apply also keeps the preset
  EXPECT_EQ(IniFile::Load(kDoorProfilesFile).ReadFloat("Ash", "DW", 0), 800);
}

TEST_F(DoorPanelsTest, OkWritesOneUndoStepAndKeepsTheUnitsOutOfPresets) {
  Open(test::Drawing(""));
  // The fixture's own form goes first, leaving the script the dialog that RunDoorPanels opens.
  form.reset();
  // The unit is set before the width, so 20 is taken as inches and stored as 20 x 25.4 = 508 mm.
  ui.LoadScript("set ecUnits inch\nset DW 20\nclick ButtonOK\n");
  RunDoorPanels();
  EXPECT_TRUE(ui.Boxes.empty());
  ASSERT_EQ(doc->UndoSteps(), 1);
  EXPECT_EQ(doc->UndoStepName(0), "Zelk signgbox");
  EXPECT_EQ(doc->TopLevelShapes().size(), 1u);  // the panel and its outline as one group
  const IniFile presets = IniFile::Load(kDoorProfilesFile);
  EXPECT_EQ(presets.ReadFloat("New", "DW", 0), 508);  // 20 inches
  EXPECT_FALSE(presets.ValueExists("New", "ecUnits"));
  EXPECT_EQ(IniFile::Load(kDoorConfigFile).ReadInteger("Main", "ecUnits", -1), 2);
}

TEST_F(DoorPanelsTest, WithoutADocumentTheToolAsksForOne) {
  // Connected, but with no drawing opened.
  Connect();
  RunDoorPanels();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Create document"});
}

}  // namespace
}  // namespace zelk
