// The launcher's preparation of the job against hosts that fail part way:
// the drawing is left as it was and the user is told.

#include <gtest/gtest.h>

#include <functional>

#include "plugin/cutting/PlotForm.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

// The stand-in's document with one operation replaced by a failure.
class FaultyDocument : public test::ForwardingDocument {
 public:
  FaultyDocument(HostDocumentRef inner, bool failExport)
      : ForwardingDocument(std::move(inner)), failExport_(failExport) {}
  void ExportFile(const std::string& file, int filter, int range) override {
    if (failExport_) throw HostError("The disk is full.");
    ForwardingDocument::ExportFile(file, filter, range);
  }
  HostPagesRef AllPages() override {
    if (!failExport_) throw HostError("The document has no pages.");
    return ForwardingDocument::AllPages();
  }

 private:
  bool failExport_;
};

class FaultyHost : public test::ForwardingHost {
 public:
  FaultyHost(HostApplicationRef inner, bool failExport)
      : ForwardingHost(inner), doc_(std::make_shared<FaultyDocument>(inner->ActiveDocument(), failExport)) {}
  HostDocumentRef ActiveDocument() override { return doc_; }

 private:
  HostDocumentRef doc_;
};

class CutPlotLaunchTest : public test::StandinHostFixture {};

TEST_F(CutPlotLaunchTest, APreparationThatFailsLeavesTheDrawingAsItWas) {
  struct Case {
    bool failExport;
    const char* message;
  };
  const Case cases[] = {
      {true, "Error CXM export.\nThe disk is full."},           // the export itself, told by the tool with its reason
      {false, "Unable to proceed.\nThe document has no pages."},  // a host error part way
  };
  for (const Case& c : cases) {
    Open(test::Drawing(R"(<rect x="10" y="10" width="20" height="10" zelk:name="r1" fill="#000000" />
                          <ellipse cx="60" cy="30" rx="10" ry="5" zelk:name="oval" fill="#FF0000" />)"));
    Select({"r1", "oval"});
    const std::string before = Svg();
    FinalizeHostConnection();
    RegisterHostApplicationFactory([this, &c] { return std::make_shared<FaultyHost>(app, c.failExport); });
    ui.Boxes.clear();

    RunCutPlot();

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(Svg(), before) << c.message;  // not grouped, not converted, the unit kept
    EXPECT_EQ(doc->UndoSteps(), 0);
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetReferencePoint(doc), HostRefPoint::BottomLeft);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
    EXPECT_TRUE(ui.OpenForms().empty());  // the progress window went
  }
}

}  // namespace
}  // namespace zelk
