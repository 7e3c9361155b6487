#include "plugin/core/HostRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/host/HostShape.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class HostRoutinesTest : public test::StandinHostFixture {};

// The groups are nested, so selecting "letters" reaches r1 directly and r2 and r3 one level down.
// "photo" is a bitmap and "curve" is a path already, which covers the shapes that gain no new
// outline.
constexpr const char* kShapes = R"(
      <g zelk:name="letters">
        <rect x="10" y="10" width="20" height="10" zelk:name="r1" fill="none" stroke="#000000" stroke-width="0.2" />
        <g zelk:name="more">
          <rect x="40" y="10" width="20" height="10" zelk:name="r2" fill="none" stroke="#000000" stroke-width="0.2" />
          <rect x="70" y="10" width="20" height="10" zelk:name="r3" fill="none" stroke="#000000" stroke-width="0.2" />
        </g>
      </g>
      <image x="150" y="10" width="20" height="10" xlink:href="data:image/png;base64,iVBORw0KGgo=" zelk:name="photo" fill="none" stroke="none" />
      <ellipse cx="30" cy="70" rx="10" ry="5" zelk:name="oval" fill="none" stroke="#000000" stroke-width="0.2" />
      <text x="60" y="70" font-size="5" zelk:name="word" fill="#000000" stroke="none">Zelk</text>
      <path d="M 100 50 L 120 50 L 120 60 Z" zelk:name="curve" fill="none" stroke="#000000" stroke-width="0.2" />
)";

TEST_F(HostRoutinesTest, ConvertSelectionToCurvesCountsWhatItFound) {
  struct Case {
    std::vector<const char*> selected;
    // The first count includes the shapes of the second: "photo" with "letters" gives 4 and 1, so
    // three shapes really became curves.
    int converted, notConverted;
    std::vector<const char*> curvesAfter;  // of r1, r2, r3, oval, word
  };
  const Case cases[] = {
      {{"letters"}, 3, 0, {"r1", "r2", "r3"}},  // three rectangles, one group deeper
      {{"photo"}, 1, 1, {}},                    // counted, but a bitmap has no outline
      {{"oval", "word"}, 2, 0, {"oval", "word"}},
      {{"curve"}, 0, 0, {}},
      {{"photo", "letters"}, 4, 1, {"r1", "r2", "r3"}},
  };
  for (const Case& c : cases) {
    // Conversion changes the shapes for good, so each case starts from a fresh drawing.
    Open(test::Drawing(kShapes));
    HostClearSelection(doc);
    for (const char* n : c.selected) HostSelectShape(Named(n));
    const int steps = doc->UndoSteps();
    const int refreshes = app->RefreshCount();
    const TCurveConversion conversion = ConvertSelectionToCurves(true);
    EXPECT_EQ(conversion.Converted, c.converted) << c.selected[0];
    EXPECT_EQ(conversion.NotConverted, c.notConverted);
    EXPECT_EQ(conversion.Failure, "");
    // The whole run is one undo step, whatever the number of shapes. The step is there even for
    // "curve", where nothing was converted.
    ASSERT_EQ(doc->UndoSteps(), steps + 1);
    EXPECT_EQ(doc->UndoStepName(0), "Zelk convert to curves");
    // Optimization has to be off again afterwards, and the single refresh checked next belongs to
    // the whole run, not to one shape.
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
    EXPECT_EQ(app->RefreshCount(), refreshes + 1);
    // All five names are checked in each case, so a shape outside the selection that got converted
    // would fail too.
    for (const char* name : {"r1", "r2", "r3", "oval", "word"}) {
      // The names are compared as text; comparing the char pointers would test addresses.
      const bool curve = std::find_if(c.curvesAfter.begin(), c.curvesAfter.end(), [name](const char* n) {
                           return std::string_view(n) == name;
                         }) != c.curvesAfter.end();
      EXPECT_EQ(HostShapeType(Named(name)) == HostShapeKind::Curve, curve) << name;
    }
  }
}

TEST_F(HostRoutinesTest, ConversionWithoutOwnGroupOrSelection) {
  Open(test::Drawing(kShapes));
  const int steps = doc->UndoSteps();
  const TCurveConversion none = ConvertSelectionToCurves(true);
  // -1 means that nothing was selected, as opposed to 0 for a selection without anything to
  // convert.
  EXPECT_EQ(none.Converted, -1);
  EXPECT_EQ(none.NotConverted, 0);
  EXPECT_EQ(doc->UndoSteps(), steps);  // no group was opened

  // Inside the caller's group: one step, the caller's.
  Select({"oval"});
  HostBeginCommandGroup(doc, "Tool");
  EXPECT_EQ(ConvertSelectionToCurves(false).Converted, 1);
  // With false the routine must neither close the caller's group nor leave one of its own open, so
  // the depth is still 1.
  EXPECT_EQ(doc->CommandGroupDepth(), 1);
  HostEndCommandGroup(doc);
  ASSERT_EQ(doc->UndoSteps(), steps + 1);
  EXPECT_EQ(doc->UndoStepName(0), "Tool");
  // The converted shape is still the selected one.
  ASSERT_EQ(Selection().size(), 1u);
  EXPECT_EQ(Selection()[0], StandinShapeOf(Named("oval")));
}

// Effects are made by real hosts only: a selection holding one shape that
// carries an effect whose first shape is a stand-in rectangle.
class EffectShape : public test::FailingShape {
 public:
  EffectShape(int type, HostShapeRef first) : type_(type), first_(std::move(first)) {}
  int Type() override { return type_; }
  // Builds a new range on each call, but around the same shape, so a conversion done through the
  // range shows on the shape the test holds.
  HostShapeRangeRef EffectShapes() override {
    auto r = std::make_shared<StandinShapeRange>();
    r->Add(first_);
    return r;
  }
  HostShapeRef EffectControl() override { return nullptr; }
  bool Locked() override { return false; }

 private:
  int type_;
  HostShapeRef first_;
};

// A collection with one fixed member. Item ignores its index and FindAll ignores its filters, so a
// search for any type returns the effect shape.
class OneShape : public IHostShapes {
 public:
  explicit OneShape(HostShapeRef shape) : shape_(std::move(shape)) {}
  int Count() override { return 1; }
  HostShapeRef Item(int) override { return shape_; }
  HostShapeRangeRef FindAll(const std::string&, int, bool) override {
    auto r = std::make_shared<StandinShapeRange>();
    r->Add(shape_);
    return r;
  }

 private:
  HostShapeRef shape_;
};

// The host hands out its selection as a shape whose Shapes are the selected ones; this wraps a
// single shape that way.
class SelectionOf : public test::FailingShape {
 public:
  explicit SelectionOf(HostShapeRef shape) : shape_(std::move(shape)) {}
  HostShapesRef Shapes() override { return std::make_shared<OneShape>(shape_); }

 private:
  HostShapeRef shape_;
};

// The stand-in with a selection of one shape that carries an effect.
class EffectHost : public test::ForwardingHost {
 public:
  EffectHost(HostApplicationRef inner, HostShapeRef selected)
      : ForwardingHost(std::move(inner)), selected_(std::move(selected)) {}
  // Replaces the selection only; the rest is left to ForwardingHost and the inner application.
  HostShapeRef SelectionShape() override { return std::make_shared<SelectionOf>(selected_); }

 private:
  HostShapeRef selected_;
};

TEST_F(HostRoutinesTest, EffectsConvertTheirFirstShape) {
  // 13: the converted shape is selected; 15: converted only.
  for (const int type : {13, 15}) {
    Open(test::Drawing(kShapes));
    const HostShapeRef first = Named("oval");
    FinalizeHostConnection();
    // The shape and the type are captured by value, but app is read through this, so the factory
    // may only be called while the fixture lives.
    RegisterHostApplicationFactory(
        [this, first, type] { return std::make_shared<EffectHost>(app, std::make_shared<EffectShape>(type, first)); });
    const TCurveConversion conversion = ConvertSelectionToCurves(true);
    EXPECT_EQ(conversion.Converted, 1) << type;
    EXPECT_EQ(conversion.NotConverted, 1);  // the effect shape itself
    EXPECT_EQ(HostShapeType(first), HostShapeKind::Curve);
    // The effect is selected in the fake host only, not in the drawing. One selected shape for
    // type 13 therefore comes from the routine itself.
    EXPECT_EQ(Selection().size(), type == 13 ? 1u : 0u);
  }
}

TEST_F(HostRoutinesTest, ScaleWarningOnlyForAScaledDocument) {
  CheckDocumentScale();  // no document: nothing
  EXPECT_TRUE(ui.Boxes.empty());
  Open(test::Drawing(""));
  CheckDocumentScale();
  EXPECT_TRUE(ui.Boxes.empty());
  doc->SetScale(2);
  CheckDocumentScale();
  // One box in total: the calls without a document and at the initial scale added none.
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].caption, "Zelk 6");
  EXPECT_EQ(ui.Boxes[0].text,
            "Document is scaled! Function can show wrong result. To get proper result set document scale to 1:1.");
  EXPECT_EQ(ui.Boxes[0].flags, unsigned{MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL});
}

}  // namespace
}  // namespace zelk
