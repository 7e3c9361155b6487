/*
 * Checks how the plugin finds its host, reads the state of document and selection, refuses
 * unsuitable selections and puts host settings back after an edit. The connection and the
 * registered factory outlive a single test, so the fixtures clear both. Selections of any size
 * come from small fakes that report a count without building shapes. The edit tests connect first,
 * because the scopes work through HostApp, and then compare unit, reference point, optimisation,
 * group depth and undo steps during and after a run, also when it ends by an exception.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostLayer.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/standin/StandinHost.h"
#include "plugin/core/HostConnection.h"
#include "plugin/core/HostScopes.h"
#include "support/HostFakes.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

// Resets before each test as well as after it, so a connection left by another fixture cannot leak
// in. Both calls in Reset are needed: an application once created stays connected even when its
// factory is gone.
class HostConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    FinalizeHostConnection();
    RegisterHostApplicationFactory({});
  }
};

// HasSelection is checked against the count, so the two can never be expected to disagree.
void ExpectState(const THostState& s, bool app, bool doc, int selected, int count) {
  EXPECT_EQ(s.AppConnected, app);
  EXPECT_EQ(s.HasDocument, doc);
  EXPECT_EQ(s.SelectionCount, selected);
  EXPECT_EQ(s.HasSelection, selected > 0);
  EXPECT_EQ(s.DocumentCount, count);
}

TEST_F(HostConnectionTest, WithoutAHostEverythingStaysClearAndTheNextCallTriesAgain) {
  THostState s;
  s.HasDocument = true;  // stale values are cleared
  s.DocumentCount = 7;
  GetHostState(s);
  ExpectState(s, false, false, 0, 0);
  EXPECT_FALSE(HostApp);

  // A host that comes up later is found; without a document nothing else
  // is read.
  auto app = StandinApplication::Create();
  // The failed attempt above must not be remembered, or this host would not be found.
  InstallStandinHost(app);
  GetHostState(s);
  ExpectState(s, true, false, 0, 0);
  EXPECT_EQ(HostApp, app);

  // Once created, the application is kept even when the factory goes.
  RegisterHostApplicationFactory({});
  GetHostState(s);
  EXPECT_TRUE(s.AppConnected);
}

TEST_F(HostConnectionTest, DocumentAndSelection) {
  auto app = StandinApplication::Create();
  auto doc = app->NewDocument();
  InstallStandinHost(app);
  const HostShapeRef a = HostCreateRectangle(doc->ActiveLayer(), 0, 10, 10, 0);
  HostCreateRectangle(doc->ActiveLayer(), 20, 10, 30, 0);
  HostCreateEllipse2(doc->ActiveLayer(), 50, 5, 5);

  THostState s;
  GetHostState(s);
  // DocumentCount is the number of shapes in the document, not of open documents: one document
  // with three shapes reads as 3. The shapes just created are not selected.
  ExpectState(s, true, true, 0, 3);

  HostSelectShape(a);
  GetHostState(s);
  ExpectState(s, true, true, 1, 3);
}

// A host whose selection holds a given number of shapes, to test counts
// that a real drawing would take long to build.
class CountedShapes : public IHostShapes {
 public:
  explicit CountedShapes(int n) : n_(n) {}
  int Count() override { return n_; }
  // Only the count is served; code that reaches for a shape gets an error rather than an invented
  // one.
  HostShapeRef Item(int) override { throw HostError("stub"); }
  HostShapeRangeRef FindAll(const std::string&, int, bool) override { throw HostError("stub"); }

 private:
  int n_;
};

class CountedSelection : public test::FailingShape {
 public:
  explicit CountedSelection(int n) : n_(n) {}
  HostShapesRef Shapes() override { return std::make_shared<CountedShapes>(n_); }

 private:
  int n_;
};

class CountingHost : public test::ForwardingHost {
 public:
  explicit CountingHost(int selected) : ForwardingHost(WithDocument()), selected_(selected) {}
  HostShapeRef SelectionShape() override { return std::make_shared<CountedSelection>(selected_); }

 private:
  static HostApplicationRef WithDocument() {
    auto app = StandinApplication::Create();
    app->NewDocument();
    return app;
  }
  int selected_;
};

TEST_F(HostConnectionTest, AHugeSelectionNeverReadsAsEmpty) {
  struct Case {
    int selected, count;
  };
  // Counts above 65535 read as 65535. Cut to 16 bits instead, 65536 and 131072 would read as 0 and
  // 65537 as 1, so a huge selection would pass for none or for a single shape.
  const Case cases[] = {{1, 1}, {65535, 65535}, {65536, 65535}, {65537, 65535}, {131072, 65535}};
  for (const Case& c : cases) {
    // The application of the previous case has to go first, or the new factory would not be asked.
    FinalizeHostConnection();
    RegisterHostApplicationFactory([&c] { return std::make_shared<CountingHost>(c.selected); });
    THostState s;
    GetHostState(s);
    EXPECT_EQ(s.SelectionCount, c.count) << c.selected;
    EXPECT_TRUE(s.HasSelection) << c.selected;
  }
}

// Stands on the presenter fixture for its recorded message boxes, so it does not inherit the reset
// of HostConnectionTest and clears the connection in its destructor.
class CheckSelectionTest : public test::PresenterFixture {
 protected:
  ~CheckSelectionTest() override {
    FinalizeHostConnection();
    RegisterHostApplicationFactory({});
  }
};

// The launchers' check: the selection each need accepts, and the message
// (and its icon) otherwise.
TEST_F(CheckSelectionTest, EachNeedAcceptsItsCountAndSaysWhatIsMissing) {
  struct Case {
    int selected;
    SelectionNeed need;
    SelectionMessage message;
    const char* box;  // null: accepted
    unsigned icon = MB_ICONERROR;
  };
  const Case cases[] = {
      {0, SelectionNeed::Some, SelectionMessage::Error, "Select shapes."},
      {3, SelectionNeed::Some, SelectionMessage::Error, nullptr},
      {65536, SelectionNeed::Some, SelectionMessage::Error, nullptr},  // read as 65535, not as none
      {0, SelectionNeed::Some, SelectionMessage::Warning, "Select shapes.", MB_ICONWARNING},
      {0, SelectionNeed::Some, SelectionMessage::Quiet, ""},
      {1, SelectionNeed::One, SelectionMessage::Error, nullptr},
      {2, SelectionNeed::One, SelectionMessage::Warning, "Select one shape.", MB_ICONWARNING},
      {0, SelectionNeed::One, SelectionMessage::Error, "Select one shape."},
      {2, SelectionNeed::Two, SelectionMessage::Error, nullptr},
      {1, SelectionNeed::Two, SelectionMessage::Error, "Select two shapes."},
      {3, SelectionNeed::Two, SelectionMessage::Error, "Select two shapes."},
  };
  for (const Case& c : cases) {
    FinalizeHostConnection();
    RegisterHostApplicationFactory([&c] { return std::make_shared<CountingHost>(c.selected); });
    ui.Boxes.clear();
    THostState state;
    // The answer is checked apart from the box, as a Quiet refusal and an acceptance both show
    // none.
    EXPECT_EQ(CheckSelection(state, c.need, c.message), c.box == nullptr) << c.selected;
    EXPECT_TRUE(state.HasDocument) << "the state is filled either way";
    if (!c.box || !*c.box) {
      EXPECT_TRUE(ui.Boxes.empty()) << c.selected;
      continue;
    }
    ASSERT_EQ(ui.Boxes.size(), 1u) << c.selected;
    EXPECT_EQ(ui.Boxes[0].text, c.box);
    // The mask leaves just the icon bits of the message box flags, so the choice of buttons does
    // not matter here.
    EXPECT_EQ(ui.Boxes[0].flags & 0xF0u, c.icon) << c.box;
  }
}

class EditProtocolTest : public HostConnectionTest {
 protected:
  void SetUp() override {
    // The base reset has to come first; after InstallStandinHost it would remove the host again.
    HostConnectionTest::SetUp();
    app_ = StandinApplication::Create();
    doc_ = app_->NewDocument();
    InstallStandinHost(app_);
    THostState s;
    // Called for its effect, not its result: it connects HostApp, which the tests below use.
    GetHostState(s);
    // Inch and Center differ from the millimetres and the reference points that the tests' outer
    // runs set, so a missing restore shows.
    HostSetDocumentUnit(doc_, HostUnit::Inch);
    HostSetReferencePoint(doc_, HostRefPoint::Center);
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(EditProtocolTest, WorkThatThrowsStillRestoresEverything) {
  try {
    // The scope's destructor runs while the exception unwinds, before the handler is entered, so
    // the checks after the try block see the restored host.
    EditProtocol edit("Lines", HostRefPoint::BottomLeft);
    EXPECT_EQ(HostGetDocumentUnit(doc_), HostUnit::Millimeter);
    EXPECT_EQ(HostGetReferencePoint(doc_), HostRefPoint::BottomLeft);
    EXPECT_EQ(HostGetOptimization(HostApp), -1);
    EXPECT_EQ(doc_->CommandGroupDepth(), 1);
    HostCreateRectangle(HostActiveLayer(HostApp), 0, 10, 10, 0);  // millimetres
    throw std::runtime_error("the tool failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(HostGetDocumentUnit(doc_), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc_), HostRefPoint::Center);
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
  EXPECT_EQ(doc_->CommandGroupDepth(), 0);
  EXPECT_EQ(app_->RefreshCount(), 1);
  ASSERT_EQ(doc_->UndoSteps(), 1);
  EXPECT_EQ(doc_->UndoStepName(0), "Lines");
  const HostShapeRef r = HostShapesItem(HostDocumentShapes(doc_), 1);
  // The rectangle was drawn 10 millimetres wide and is read after the unit went back to inches: 10
  // / 25.4, about 0.394.
  EXPECT_DOUBLE_EQ(HostGetSizeWidth(r), 10 / 25.4);

  // The user takes the whole run back in one step.
  HostUndo(doc_, 1);
  EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc_)), 0);
}

TEST_F(EditProtocolTest, NestedRunsRestoreTheirOwnSavedValues) {
  {
    // The false leaves optimisation off for the outer run, so the 0 read below also shows that the
    // inner run left nothing switched on.
    EditProtocol outer("Outer", HostRefPoint::TopLeft, false);
    { EditProtocol inner("Inner", HostRefPoint::Center); }
    // The inner run found millimetres and TopLeft and gives back those, not the Inch and Center
    // from before the outer run.
    EXPECT_EQ(HostGetDocumentUnit(doc_), HostUnit::Millimeter);
    EXPECT_EQ(HostGetReferencePoint(doc_), HostRefPoint::TopLeft);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
    outer.Close();
    outer.Close();  // once only
  }
  EXPECT_EQ(HostGetDocumentUnit(doc_), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc_), HostRefPoint::Center);
  // The inner group falls within the outer one, so a single step remains, while each run refreshes
  // once. A second Close or the destructor doing the work again would push the refreshes beyond 2.
  EXPECT_EQ(doc_->UndoSteps(), 1);
  EXPECT_EQ(app_->RefreshCount(), 2);
}

TEST_F(EditProtocolTest, ABadStartChangesNothingAndNeedsADocument) {
  // A constructor that throws gets no destructor call, so whatever it changed before failing must
  // be put back by the time the error leaves it.
  EXPECT_THROW(EditProtocol("Bad", 12), HostError);  // no such reference point
  EXPECT_EQ(HostGetDocumentUnit(doc_), HostUnit::Inch);
  EXPECT_EQ(HostGetReferencePoint(doc_), HostRefPoint::Center);
  EXPECT_EQ(doc_->CommandGroupDepth(), 0);
  EXPECT_EQ(doc_->UndoSteps(), 0);

  app_->CloseDocument(doc_);
  EXPECT_THROW(EditProtocol("Lines"), HostError);
}

TEST_F(EditProtocolTest, ACommandGroupIsAlwaysClosedAndTakesBackOnlyItsOwnStep) {
  struct Case {
    GroupEnd end;
    bool fails;
    int steps;  // undo steps the run leaves
  };
  // Keep leaves the step even after a failure, UndoIfFailed takes it back only when an exception
  // ends the run, and Undo takes it back either way.
  const Case cases[] = {
      {GroupEnd::Keep, false, 1},         {GroupEnd::Keep, true, 1}, {GroupEnd::UndoIfFailed, false, 1},
      {GroupEnd::UndoIfFailed, true, 0}, {GroupEnd::Undo, false, 0}, {GroupEnd::Undo, true, 0},
  };
  for (const Case& c : cases) {
    // The cases share one document, so steps and shapes are compared with the counts before each
    // run.
    const int before = doc_->UndoSteps();
    const int shapes = HostShapesCount(HostDocumentShapes(doc_));
    try {
      CommandGroupScope group(doc_, "Work", c.end);
      HostCreateRectangle(doc_->ActiveLayer(), 0, 1, 1, 0);
      if (c.fails) throw std::runtime_error("the tool failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(doc_->CommandGroupDepth(), 0);
    EXPECT_EQ(doc_->UndoSteps() - before, c.steps) << static_cast<int>(c.end) << c.fails;
    // Each run draws one rectangle, so the shapes that remain equal the steps that remain.
    EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc_)) - shapes, c.steps);
  }

  // Whatever the group's end, a run that ends because the memory ran out
  // leaves nothing half made: an allocation that finds no memory calls the
  // handler the group watches with.
  for (GroupEnd end : {GroupEnd::Keep, GroupEnd::UndoIfFailed}) {
    const int before = doc_->UndoSteps();
    const int shapes = HostShapesCount(HostDocumentShapes(doc_));
    try {
      CommandGroupScope group(doc_, "Work", end);
      HostCreateRectangle(doc_->ActiveLayer(), 0, 1, 1, 0);
      // Calling the installed handler directly stands for an allocation that failed, without using
      // up memory. It has to leave by std::bad_alloc; if it returns, the failure below is
      // recorded.
      const std::new_handler noMemory = std::get_new_handler();
      ASSERT_NE(noMemory, nullptr);
      noMemory();
      ADD_FAILURE() << "the handler returned";
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(doc_->CommandGroupDepth(), 0);
    EXPECT_EQ(doc_->UndoSteps(), before);
    EXPECT_EQ(HostShapesCount(HostDocumentShapes(doc_)), shapes);
  }

  // Inside another group the step is the outer group's: a failing inner
  // group takes nothing back, and what came before stays.
  const int before = doc_->UndoSteps();
  {
    CommandGroupScope outer(doc_, "Outer");
    HostCreateRectangle(doc_->ActiveLayer(), 0, 1, 1, 0);
    try {
      CommandGroupScope inner(doc_, "Inner", GroupEnd::Undo);
      throw std::runtime_error("the inner work failed");
    } catch (const std::runtime_error&) {
    }
    // The inner group has closed its own level only; the outer one is still open.
    EXPECT_EQ(doc_->CommandGroupDepth(), 1);
  }
  // Three of the cases above left a step and the out-of-memory runs none, so this goes from 3 to
  // 4. Index 0 names the newest step.
  ASSERT_EQ(doc_->UndoSteps(), before + 1);
  EXPECT_EQ(doc_->UndoStepName(0), "Outer");
}

TEST_F(EditProtocolTest, OptimisationGoesOffOnlyThroughTheScopeThatSwitchedItOn) {
  {
    // The inner scope finds optimisation already on and must leave it so when it ends; only the
    // end of the outer one brings back 0.
    OptimizationScope outer(HostApp);
    { OptimizationScope inner(HostApp); }
    EXPECT_EQ(HostGetOptimization(HostApp), -1);
  }
  EXPECT_EQ(HostGetOptimization(HostApp), 0);
}

}  // namespace
}  // namespace zelk
