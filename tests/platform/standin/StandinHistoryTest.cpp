// Redo of steps taken back, the revisions that readers of shapes rely on,
// and the document window behind the host's view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"
#include "platform/host/HostPage.h"
#include "platform/host/HostShape.h"
#include "platform/host/HostShapes.h"
#include "platform/host/HostView.h"
#include "platform/standin/StandinHost.h"
#include "platform/standin/StandinShape.h"

namespace zelk {
namespace {

class StandinHistoryTest : public ::testing::Test {
 protected:
  StandinHistoryTest() : app_(StandinApplication::Create()), doc_(app_->NewDocument(200, 100)) {}

  // A named rectangle, one step.
  HostShapeRef Rect(const std::string& name, double l, double b) const {
    // The group folds creation and naming into one step; without it, the undo counts in the tests
    // would no longer match the number of rectangles.
    HostBeginCommandGroup(doc_, "Rectangle");
    HostShapeRef s = HostCreateRectangle(HostActiveLayer(app_), l, b + 10, l + 10, b);
    HostSetShapeName(s, name);
    HostEndCommandGroup(doc_);
    return s;
  }
  // The names of the active page's shapes, bottom first.
  std::string Order() const {
    std::string out;
    // The separator goes in only once something has been written, so an empty page gives an empty
    // string.
    for (const StandinShapePtr& s : doc_->TopLevelShapes()) out += (out.empty() ? "" : " ") + s->Name();
    return out;
  }
  std::string Selected() const {
    std::string out;
    for (const StandinShapePtr& s : doc_->Selection()) out += (out.empty() ? "" : " ") + s->Name();
    return out;
  }

  std::shared_ptr<StandinApplication> app_;
  std::shared_ptr<StandinDocument> doc_;
};

TEST_F(StandinHistoryTest, RedoMakesUndoneGroupsAgainWithTheirOrderAndSelection) {
  const HostShapeRef a = Rect("a", 0, 0);
  const HostShapeRef b = Rect("b", 20, 0);
  const HostShapeRef c = Rect("c", 40, 0);
  // Five kinds of change and a new selection share this step, so a single Undo or Redo has to
  // carry them all together.
  HostBeginCommandGroup(doc_, "Edit");
  HostSetShapeName(HostDuplicateShape(a, 0, 20), "a2");  // just above a
  HostMoveShape(b, 5, 5);
  HostConvertToCurves(b);
  HostDeleteShape(c);
  HostClearSelection(doc_);
  HostSelectShape(b);
  HostEndCommandGroup(doc_);
  HostBeginCommandGroup(doc_, "Name");
  HostSetShapeName(a, "first");
  HostEndCommandGroup(doc_);
  ASSERT_EQ(Order(), "first a2 b");
  // Taken before any undo, to show that redoing everything brings back the same modified state.
  const bool modified = doc_->Modified();

  doc_->Undo(2);
  EXPECT_EQ(Order(), "a b c");
  EXPECT_EQ(HostShapeType(b), HostShapeKind::Rectangle);
  EXPECT_EQ(Selected(), "");
  ASSERT_EQ(doc_->RedoSteps(), 2);
  // Redo steps are numbered from the next one to be redone, so the older "Edit" comes first. Undo
  // steps count from the latest.
  EXPECT_EQ(doc_->RedoStepName(0), "Edit");
  EXPECT_EQ(doc_->RedoStepName(1), "Name");

  doc_->Redo(1);
  EXPECT_EQ(Order(), "a a2 b");
  EXPECT_EQ(HostShapeType(b), HostShapeKind::Curve);
  // Created at 20 and moved by 5. The reference taken before the undo still reaches the shape.
  EXPECT_DOUBLE_EQ(HostBoxLeft(b), 25);
  EXPECT_EQ(Selected(), "b");  // as it was when the step was taken back
  doc_->Redo(1);
  EXPECT_EQ(Order(), "first a2 b");
  EXPECT_EQ(doc_->Modified(), modified);
  EXPECT_EQ(doc_->RedoSteps(), 0);

  // The same steps go back and forth again.
  doc_->Undo(2);
  EXPECT_EQ(Order(), "a b c");
  doc_->Redo(2);
  EXPECT_EQ(Order(), "first a2 b");
  EXPECT_EQ(doc_->UndoStepName(0), "Name");
}

TEST_F(StandinHistoryTest, RedoEndsWithANewStepAndRefusesWhatItCannotDo) {
  Rect("a", 0, 0);
  Rect("b", 20, 0);
  doc_->Undo(1);
  // Only one step was taken back, so a count of 2 is refused, as are a negative count and a redo
  // inside an open group.
  EXPECT_THROW(doc_->Redo(2), HostError);
  EXPECT_THROW(doc_->Redo(-1), HostError);
  HostBeginCommandGroup(doc_, "Open");
  EXPECT_THROW(doc_->Redo(1), HostError);
  HostEndCommandGroup(doc_);  // an empty step still ends the redo
  EXPECT_EQ(doc_->RedoSteps(), 0);
  EXPECT_THROW(doc_->RedoStepName(0), HostError);
  EXPECT_EQ(Order(), "a");
}

TEST_F(StandinHistoryTest, PagesAppendedComeBackWithRedo) {
  HostAppendPages(doc_, 2);
  doc_->Undo(1);
  EXPECT_EQ(doc_->Pages().size(), 1U);
  doc_->Redo(1);
  // The document starts with one page, so appending two gives three, and index 2 is the last of
  // them.
  ASSERT_EQ(doc_->Pages().size(), 3U);
  EXPECT_EQ(doc_->Pages()[2]->Layers.size(), 1U);
  doc_->Undo(1);
  EXPECT_EQ(doc_->Pages().size(), 1U);
}

TEST_F(StandinHistoryTest, RevisionsGrowWithChangesUndoAndRedoButNotWithTheSelection) {
  const HostShapeRef a = Rect("a", 0, 0);
  const StandinShapePtr shape = StandinShapeOf(a);
  const StandinShapePtr other = StandinShapeOf(Rect("b", 20, 0));
  EXPECT_NE(shape->Revision(), other->Revision());

  auto revision = shape->Revision();
  HostSelectShape(a);
  HostClearSelection(doc_);
  EXPECT_EQ(shape->Revision(), revision);
  // The numbers merely choose the action: +1 moves, -1 undoes, +2 redoes one step. Undo must raise
  // the revision too, rather than restore the earlier one, or a reader comparing revisions could
  // miss the change.
  for (auto step : {+1, -1, +2}) {
    if (step == +1) HostMoveShape(a, 1, 0);
    if (step == -1) doc_->Undo(1);
    if (step == +2) doc_->Redo(1);
    EXPECT_GT(shape->Revision(), revision) << step;
    revision = shape->Revision();
  }
  EXPECT_DOUBLE_EQ(HostBoxLeft(a), 1);
}

class FakeWindow : public StandinViewWindow {
 public:
  void RefreshView() override { ++refreshes; }
  bool VisibleAreaMM(standin::Box& area) override {
    area = shown;
    // False means there is no area to report, and the view then falls back to the page.
    return !shown.Empty();
  }
  int refreshes = 0;
  standin::Box shown;
};

TEST_F(StandinHistoryTest, TheViewRefreshesTheDocumentWindowAndReportsWhatItShows) {
  FakeWindow window;
  app_->SetViewWindow(&window);
  const HostViewRef view = HostViewActiveWindow32(HostActiveView(app_));
  HostRefreshView(view);
  EXPECT_EQ(window.refreshes, 1);
  EXPECT_EQ(app_->RefreshCount(), 1);

  HostSetDocumentUnit(doc_, HostUnit::Centimeter);
  // The window speaks millimetres while the view answers in the document's unit: x from -10 to 90
  // and y from 20 to 70 become origin -1, 2 and size 10 by 5 in centimetres.
  window.shown.Add(standin::Pt{-10, 20});
  window.shown.Add(standin::Pt{90, 70});
  double x = 0, y = 0, w = 0, h = 0;
  HostViewGetArea(view, x, y, w, h);
  EXPECT_DOUBLE_EQ(x, -1);
  EXPECT_DOUBLE_EQ(y, 2);
  EXPECT_DOUBLE_EQ(w, 10);
  EXPECT_DOUBLE_EQ(h, 5);

  // A window that shows nothing, and no window: the whole page.
  window.shown = {};
  HostViewGetArea(view, x, y, w, h);
  EXPECT_DOUBLE_EQ(w, 20);
  // The window is local to this test while the application belongs to the fixture, so detaching it
  // also keeps the application from holding a dead pointer.
  app_->SetViewWindow(nullptr);
  HostRefreshView(view);
  EXPECT_EQ(window.refreshes, 1);
  HostViewGetArea(view, x, y, w, h);
  EXPECT_DOUBLE_EQ(h, 10);
}

}  // namespace
}  // namespace zelk
