// The smart divider: one shape per outer contour with the holes inside it,
// coloured as the source or grey as chosen once per session.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plugin/cad/SmartDivide2014Form.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class SmartDivideTest : public test::StandinHostFixture {
 protected:
  SmartDivideTest() { PluginSessionValue<TSmartDivideChoice>() = {}; }
  // The sub-path counts of the shapes on the page, smallest first.
  std::vector<size_t> Pieces() const {
    std::vector<size_t> out;
    for (const StandinShapePtr& s : doc->TopLevelShapes()) out.push_back(s->OutlineCurveMM().SubPaths.size());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The answer is loaded before the tool starts, so it is ready when the question comes up. An
  // empty script suits runs that should ask nothing.
  void Divide(const std::string& answer) {
    ui.LoadScript(answer);
    SmartDivide();
    ui.RunScript();
  }
};

// The inner square runs the opposite way round to the outer one. Both are sub-paths of one path,
// so dividing gives a single piece of two sub-paths.
constexpr const char* kSquareWithHole = "M 10 10 L 50 10 L 50 50 L 10 50 Z M 20 20 L 20 40 L 40 40 L 40 20 Z";

TEST_F(SmartDivideTest, ContoursTakeTheHolesInsideThem) {
  struct Case {
    const char* what;
    std::string d;
    // Sorted like the result of Pieces(). In "two rings" the squares nest four deep: the first
    // takes the second as its hole, the third takes the fourth, hence {2, 2}.
    std::vector<size_t> pieces;
  } cases[] = {
      {"letter O", kSquareWithHole, {2}},
      {"two rings",
       "M 10 10 L 90 10 L 90 90 L 10 90 Z M 20 20 L 20 80 L 80 80 L 80 20 Z "
       "M 30 30 L 70 30 L 70 70 L 30 70 Z M 40 40 L 40 60 L 60 60 L 60 40 Z",
       {2, 2}},
      {"o, i and dot, l",
       "M 10 50 L 30 50 L 30 80 L 10 80 Z M 15 55 L 15 75 L 25 75 L 25 55 Z "
       "M 40 50 L 45 50 L 45 80 L 40 80 Z M 40 40 L 45 40 L 45 45 L 40 45 Z M 55 20 L 60 20 L 60 80 L 55 80 Z",
       {1, 1, 1, 2}},
      {"open path beside a contour", "M 100 10 L 150 10 L 150 50 Z M 100 60 L 150 80", {1, 1}},
      {"single contour", "M 100 10 L 150 10 L 150 50 Z", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.Boxes.clear();
    Open(test::Drawing(R"(<path d=")" + c.d + R"(" zelk:name="src" fill="#FF0000"/>)"));
    Select({"src"});
    Divide("answer yes\n");
    EXPECT_EQ(Pieces(), c.pieces);
    // However many pieces come out, one undo takes the whole division back.
    EXPECT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(Svg().find("id=\"src\""), std::string::npos);  // the source is gone
    EXPECT_NE(Svg().find("fill=\"#ff0000\""), std::string::npos);
    app->CloseDocument(doc);
  }
}

TEST_F(SmartDivideTest, NoMeansGreyForTheRestOfTheSession) {
  Open(test::Drawing(std::string(R"(<path d=")") + kSquareWithHole + R"(" zelk:name="a" fill="#FF0000" stroke="#0000FF"/>)"
                     R"(<path d="M 100 10 L 150 10 L 150 50 Z" zelk:name="b" fill="#00FF00"/>)"));
  Select({"a"});
  Divide("answer no\n");
  EXPECT_EQ(ui.Boxes.size(), 1u);  // the question
  Select({"b"});
  // No answer is supplied here, so the run depends on the "no" remembered from shape a.
  Divide("");
  EXPECT_EQ(ui.Boxes.size(), 1u);  // not asked again
  const std::string svg = Svg();
  EXPECT_EQ(svg.find("#ff0000"), std::string::npos);
  EXPECT_EQ(svg.find("#00ff00"), std::string::npos);
  EXPECT_EQ(svg.find("#0000ff"), std::string::npos);
  EXPECT_NE(svg.find("#969696"), std::string::npos);
  EXPECT_EQ(Pieces(), (std::vector<size_t>{1, 2}));
}

TEST_F(SmartDivideTest, WithoutASelectionNothingIsAsked) {
  Open(test::Drawing(R"(<path d="M 100 10 L 150 10 L 150 50 Z" zelk:name="b"/>)"));
  HostClearSelection(doc);
  Divide("");
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(doc->UndoSteps(), 0);
}

TEST_F(SmartDivideTest, TheWaitWindowRunsTheWorkAndCloses) {
  Open(test::Drawing(std::string(R"(<path d=")") + kSquareWithHole + R"(" zelk:name="a"/>)"));
  Select({"a"});
  ui.LoadScript("answer yes\n");
  RunSmartDivider();
  ui.RunScript();
  EXPECT_TRUE(ui.OpenForms().empty());
  EXPECT_EQ(Pieces(), std::vector<size_t>{2});
}

TEST_F(SmartDivideTest, AHostFailureIsToldAndTheStepClosed) {
  // With a choice already made the question stays away, so a box in the loop below can only report
  // a failure.
  PluginSessionValue<TSmartDivideChoice>().Choice = 1;
  Open(test::Drawing(std::string(R"(<path d=")") + kSquareWithHole + R"(" zelk:name="a"/>)"));
  const std::string before = Svg();
  int calls = 0;
  {
    Select({"a"});
    // The limit is far beyond any real run, so nothing fails and the object only counts host
    // calls.
    test::HostFailsAtCall count(1 << 30);
    SmartDivide();
    calls = count.Calls();
  }
  HostUndo(doc, 1);
  for (int n : test::FailurePoints(calls)) {
    SCOPED_TRACE(n);
    Select({"a"});
    ui.Boxes.clear();
    {
      // The inner block ends the failure before the checks and undos below use the host again.
      test::HostFailsAtCall fail(n);
      RunOrReport([] { SmartDivide(); });  // as the dispatcher does
    }
    if (ui.Boxes.empty()) {  // passed over by the curve conversion: the run went on
      EXPECT_EQ(Pieces(), std::vector<size_t>{2});
    } else {
      ASSERT_EQ(ui.Boxes.size(), 1u);
      EXPECT_NE(ui.Boxes[0].text.find("The host failed."), std::string::npos) << ui.Boxes[0].text;
      EXPECT_NE(TakeToolFailure().find("The host failed."), std::string::npos);
    }
    // A command group left open by the failed run would show here as a depth above 0.
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    while (doc->UndoSteps() > 0) HostUndo(doc, 1);
    HostClearSelection(doc);
    Select({"a"});
  }
  HostClearSelection(doc);
  Select({"a"});
  // Compared after all the failure points, so anything a failed run left behind that undo could
  // not remove shows up.
  EXPECT_EQ(Svg(), before);
}

}  // namespace
}  // namespace zelk
