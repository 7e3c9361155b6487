#pragma once
// A CAD tool run on a drawing of the stand-in host: the drawing with its
// selection, the tool's launcher run with a script, and the check that a
// host failing at any call of the tool's writing is told ("Unable to
// proceed." and the host's reason) and leaves the shapes as they were.
//
//   class MyToolTest : public test::CadToolFixture {
//    protected:
//     MyToolTest() : CadToolFixture(kDrawing, {"part"}, [] { RunMyTool(); }) {}
//   };
//   TEST_F(MyToolTest, FailuresLoseNothing) { ExpectWriteFailuresLoseNothing("click Cancel\n", "click OK\n"); }

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "plugin/core/ZelkMessages.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk::test {

class CadToolFixture : public StandinHostFixture {
 protected:
  CadToolFixture(std::string elements, std::initializer_list<const char*> selected, std::function<void()> launcher)
      : elements_(std::move(elements)), selected_(selected), launcher_(std::move(launcher)) {
    OpenDrawing();
  }

  // The drawing afresh, with its selection.
  void OpenDrawing() {
    Open(Drawing(elements_));
    HostClearSelection(doc);
    for (auto n = selected_.rbegin(); n != selected_.rend(); ++n) HostSelectShape(Named(*n));
  }
  void RunTool(const std::string& script) {
    ui.LoadScript(script);
    RunOrReport(launcher_);
  }

  // A drawing's text without its document unit: a unit the host would not
  // set back stays, and that failure is told like the others.
  static std::string WithoutUnit(std::string svg) {
    const size_t at = svg.find(" zelk:unit=\"");
    if (at != std::string::npos) svg.erase(at, svg.find('"', at + 13) - at + 1);
    return svg;
  }

  // Runs script with the host failing at calls spread over the tool's
  // writing: the calls after those of a run that reads the selection and
  // closes with cancel (the reading's failures are its own to tell).
  void ExpectWriteFailuresLoseNothing(const std::string& cancel, const std::string& script) {
    int reading = 0, calls = 0;
    {
      HostFailsAtCall count(1 << 30);
      RunTool(cancel);
      reading = count.Calls();
    }
    OpenDrawing();
    {
      HostFailsAtCall count(1 << 30);
      RunTool(script);
      calls = count.Calls();
    }
    ASSERT_GT(calls, reading + 10);
    int told = 0;
    for (int n : FailurePoints(calls - reading)) {
      n += reading;
      SCOPED_TRACE(n);
      OpenDrawing();
      const std::string before = Svg();
      ui.Boxes.clear();
      {
        HostFailsAtCall fail(n);
        RunTool(script);
        if (!fail.Failed()) continue;
      }
      if (doc->CommandGroupDepth() > 0 || app->Optimization()) {
        // Only when closing the step was what failed; as the user would:
        app->SetOptimization(false);
        while (doc->CommandGroupDepth() > 0) HostEndCommandGroup(doc);
        continue;
      }
      if (BoxTexts().empty()) continue;  // the view's refresh: the result stands
      ASSERT_EQ(BoxTexts().back(), "Unable to proceed.\nThe host failed.");
      ++told;
      EXPECT_EQ(WithoutUnit(Svg()), WithoutUnit(before));
    }
    EXPECT_GT(told, 0);
  }

 private:
  std::string elements_;
  std::vector<const char*> selected_;
  std::function<void()> launcher_;
};

}  // namespace zelk::test
