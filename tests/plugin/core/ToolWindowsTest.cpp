#include <gtest/gtest.h>

#include <memory>

#include "plugin/core/ToolWindows.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

class CalcFm : public TForm {
 public:
  CalcFm() : TForm(nullptr) { SetName("CalcFm"); }
  std::string_view ClassName() const override { return "TCalcFm"; }
};

class ToolWindowsTest : public test::PresenterFixture {
 protected:
  ~ToolWindowsTest() override { FinalizeToolWindows(); }
};

// A closed window is freed by the next run of its class, unless it is still
// working in a run that processes messages: freeing it then would pull it
// from under its own handler.
TEST_F(ToolWindowsTest, AClosedWindowIsFreedByTheNextRunUnlessItIsStillWorking) {
  CalcFm& first = KeepToolWindow(std::make_unique<CalcFm>());
  first.SetVisible(false);
  {
    ToolWindowBusyScope busy(first);
    KeepToolWindow(std::make_unique<CalcFm>());
    EXPECT_EQ(KeptToolWindows().size(), 2u);
    EXPECT_EQ(KeptToolWindows().front(), &first);
  }
  KeepToolWindow(std::make_unique<CalcFm>()).SetVisible(true);
  // The first (closed, no longer working) and the second (never shown) go.
  EXPECT_EQ(KeptToolWindows().size(), 1u);
}

}  // namespace
}  // namespace zelk
