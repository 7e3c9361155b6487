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

class PaletteFm : public TForm {
 public:
  PaletteFm() : TForm(nullptr) { SetName("PaletteFm"); }
  std::string_view ClassName() const override { return "TPaletteFm"; }
  int Prepared = 0;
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

// The three ways a tool's window lives: made once and kept, one at a time
// (raised while shown, made anew once closed), and one per run.
TEST_F(ToolWindowsTest, KeptOnceOneAtATimeAndTheUnloadFreesThemAll) {
  auto prepare = [](PaletteFm& f) { ++f.Prepared; };
  PaletteFm& palette = KeptToolWindow<PaletteFm>(prepare);
  EXPECT_EQ(&KeptToolWindow<PaletteFm>(prepare), &palette);  // closed or not, the same window
  EXPECT_EQ(palette.Prepared, 1);
  EXPECT_EQ(FindToolWindow<CalcFm>(), nullptr);

  EXPECT_FALSE(RaiseToolWindow<PaletteFm>());  // not shown: the launcher goes on
  palette.Show();
  EXPECT_TRUE(RaiseToolWindow<PaletteFm>());
  EXPECT_TRUE(palette.Visible());

  // A second calculator beside the first shown one: both stay, the newest is found.
  CalcFm& first = KeepToolWindow(std::make_unique<CalcFm>());
  first.Show();
  CalcFm& second = KeepToolWindow(std::make_unique<CalcFm>());
  EXPECT_EQ(FindToolWindow<CalcFm>(), &second);
  EXPECT_EQ(KeptToolWindows().size(), 3u);

  FinalizeToolWindows();
  EXPECT_EQ(FindToolWindow<PaletteFm>(), nullptr);
  EXPECT_TRUE(KeptToolWindows().empty());
}

}  // namespace
}  // namespace zelk
