// Separate curve: bands cut by horizontal lines one block apart, pieces of
// one length along each sub-path, the copy with "Leave original", one undo
// step, and a failing host taking the whole run back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/IniFile.h"
#include "platform/base/ZelkPaths.h"
#include "platform/host/HostCurve.h"
#include "platform/host/HostSubPath.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/measure/SeparateCurve2014Form.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class SeparateCurveTest : public test::StandinHostFixture {
 protected:
  // Opens the drawing, selects every shape and runs the tool with the
  // dialog answered by the script.
  void RunOn(const std::string& elements, const std::string& script) {
    Open(test::Drawing(elements));
    HostRangeSelect(HostShapesAll(HostDocumentShapes(doc)));
    Connect();
    ui.LoadScript(script);
    RunSeparateCurve();
  }
  // The lengths of a curve shape's sub-paths, shortest first.
  static std::vector<double> Lengths(const HostShapeRef& shape) {
    std::vector<double> out;
    const HostSubPathsRef sps = HostCurveSubPaths(HostShapeCurve(shape));
    for (int i = 1; i <= HostSubPathsCount(sps); ++i)
      out.push_back(std::round(HostSubPathLength(HostSubPathsItem(sps, i)) * 1e6) / 1e6);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<double> LengthsOf(const char* name) const {
    HostSetDocumentUnit(doc, HostUnit::Millimeter);
    return Lengths(Named(name));
  }
  HostShapeRangeRef AllNamed(const char* name) const { return HostShapesFindAll(HostDocumentShapes(doc), name); }
};

// A rectangle 40 wide and 80 high; the page is 100 high, so its bottom is
// at y = 10 and its top at y = 90.
constexpr const char* kTall = R"(<rect x="10" y="10" width="40" height="80" zelk:name="r" />)";

TEST_F(SeparateCurveTest, BandsAreCutOneBlockApartStrictlyInsideTheBox) {
  struct Case {
    const char* length;
    std::vector<double> pieces;  // sub-path lengths of the cut rectangle
  };
  const Case cases[] = {
      {"80", {240}},              // a block as high as the box: nothing is cut
      {"100", {240}},             // higher still
      {"40", {120, 120}},         // one line half way; none on the top
      {"30", {30, 30, 80, 100}},  // lines at 40 and 70: the middle band falls in two
  };
  for (const Case& c : cases) {
    ui.Boxes.clear();
    RunOn(kTall, std::string("set BlockLength ") + c.length + "\nclick Button1\n");
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch) << "the unit is put back";
    EXPECT_EQ(LengthsOf("r"), c.pieces) << c.length;
    // The cutting lines went; the run is one undo step.
    EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc)), 1) << c.length;
    ASSERT_EQ(doc->UndoSteps(), 1) << c.length;
    EXPECT_EQ(doc->UndoStepName(0), "SeparateCurve");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Selection was converted to curves!"});
  }

  // Groups are walked to any depth; a picture is left alone.
  RunOn(R"(<g zelk:name="outer"><g zelk:name="inner">)" + std::string(kTall) + R"(</g></g>
           <image x="60" y="10" width="20" height="20" zelk:name="pic" xlink:href="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==" />)",
        "set BlockLength 40\nclick Button1\n");
  EXPECT_EQ(LengthsOf("r"), (std::vector<double>{120, 120}));
  EXPECT_EQ(HostShapeType(Named("pic")), HostShapeKind::Bitmap);
}

TEST_F(SeparateCurveTest, PiecesOfOneLengthAlongEverySubPath) {
  RunOn(R"(<path d="M 10 50 L 100 50" zelk:name="long" />
           <path d="M 10 60 L 30 60" zelk:name="short" />
           <rect x="120" y="10" width="40" height="20" zelk:name="ring" />
           <path d="M 10 80 C 40 60 70 100 100 80" zelk:name="wave" />)",
        "set Method #1\nset BlockLength 30\nclick Button1\n");
  // 90 long: cut at 0, 30 and 60, the end gets none.
  EXPECT_EQ(LengthsOf("long"), (std::vector<double>{30, 30, 30}));
  EXPECT_EQ(LengthsOf("short"), std::vector<double>{20});
  // Closed, 120 round: opened at its start, then cut every 30.
  EXPECT_EQ(LengthsOf("ring"), (std::vector<double>{30, 30, 30, 30}));
  const std::vector<double> wave = LengthsOf("wave");
  ASSERT_GE(wave.size(), 3u);
  for (size_t i = 1; i < wave.size(); ++i) EXPECT_NEAR(wave[i], 30, 1e-6);  // the rest is the shortest
  EXPECT_LT(wave[0], 30);
}

TEST_F(SeparateCurveTest, LeaveOriginalCutsACopyBesideTheSelection) {
  RunOn(kTall, "set BlockLength 40\nset LeaveOriginal 1\nclick Button1\n");
  HostSetDocumentUnit(doc, HostUnit::Millimeter);
  const HostShapeRangeRef both = AllNamed("r");
  ASSERT_EQ(HostRangeCount(both), 2);
  const HostShapeRef original = HostRangeItem(both, 1), copy = HostRangeItem(both, 2);
  EXPECT_EQ(Lengths(original), std::vector<double>{240});
  EXPECT_EQ(Lengths(copy), (std::vector<double>{120, 120}));
  EXPECT_DOUBLE_EQ(HostBoxLeft(copy), 50 + 0.2 * 40);
  EXPECT_DOUBLE_EQ(HostBoxBottom(copy), 10);

  // One undo step takes the copy and the conversion back.
  HostUndo(doc, 1);
  EXPECT_EQ(HostShapeType(Named("r")), HostShapeKind::Rectangle);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc)), 1);
}

// The stand-in's document without the selection as a range: the work fails
// after the conversion.
class NoRangeHost : public test::ForwardingHost {
 public:
  explicit NoRangeHost(HostApplicationRef inner)
      : ForwardingHost(inner), doc_(std::make_shared<test::ForwardingDocument>(inner->ActiveDocument())) {}
  HostDocumentRef ActiveDocument() override { return doc_; }

 private:
  HostDocumentRef doc_;
};

TEST_F(SeparateCurveTest, AFailingHostTakesTheWholeRunBack) {
  Open(test::Drawing(kTall));
  Select({"r"});
  const std::string before = Svg();
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<NoRangeHost>(app); });
  Connect();
  ui.LoadScript("click Button1\n");
  RunSeparateCurve();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Error converting shapes to curves! Try to convert to curves "
                                     "manually.\nUnable to proceed.\nThe document has no selection range."});
  EXPECT_EQ(Svg(), before);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_EQ(doc->CommandGroupDepth(), 0);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
}

TEST_F(SeparateCurveTest, TheDialogStoresItsChoicesOnlyOnOk) {
  const std::filesystem::path settings = MapPath("c:\\Zelk\\Zelk6\\ini\\TSeparateCurveFm\\config.ini");
  // Esc: nothing runs, nothing is stored.
  RunOn(kTall, "set BlockLength 40\nkey Method Esc\n");
  EXPECT_EQ(HostShapeType(Named("r")), HostShapeKind::Rectangle);
  EXPECT_EQ(doc->UndoSteps(), 0);
  EXPECT_FALSE(std::filesystem::exists(settings));

  // Without a selection the dialog still asks, then says so.
  Open(test::Drawing(kTall));
  HostClearSelection(doc);
  ui.LoadScript("set Method #1\nset ecUnits inch\nset BlockLength 2\nclick Button1\n");
  RunSeparateCurve();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(doc->UndoSteps(), 0);

  const std::string stored =
      IniFile::Load("c:\\Zelk\\Zelk6\\ini\\TSeparateCurveFm\\config.ini").ReadString("Form", "BlockLength", "");
  EXPECT_DOUBLE_EQ(std::stod(stored), 50.8);

  // The next opening shows the stored method's picture, in the stored unit.
  auto form = std::make_unique<TSeparateCurveFm>();
  PrepareDialog(*form, "Separate curve");
  form->ecUnitsChange(form.get());
  form->MethodChange(form.get());
  EXPECT_EQ(form->Caption(), "Zelk 6 - Separate curve");
  EXPECT_FALSE(form->Image0->Visible());
  EXPECT_TRUE(form->Image1->Visible());
  EXPECT_EQ(form->BlockLength->Decimal, 2);
  EXPECT_EQ(form->BlockLength->Text(), "2.00");
  form->Method->UserSelect(0);
  EXPECT_TRUE(form->Image0->Visible());
  EXPECT_FALSE(form->Image1->Visible());
}

}  // namespace
}  // namespace zelk
