// The perimeter calculator run from the selection: the length in each
// unit, the cost of the length as shown, the path count, "Update" and the
// settings kept from one run to the next.

#include <gtest/gtest.h>

#include "platform/base/ZelkPaths.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/measure/Perimeter2014Form.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class PerimeterTest : public test::StandinHostFixture {
 protected:
  // The folders the plug-in's entry makes: the CMX exchange file goes to temp.
  PerimeterTest() { ForceDirectories("C:\\Zelk\\temp"); }
  ~PerimeterTest() override { FinalizeMainForm(); }

  void OpenLines() {
    Open(test::Drawing(R"(<path d="M 0 50 L 1234.6 50" zelk:name="line"/>
                          <path d="M 10 10 L 20 10 M 10 20 L 30 20" zelk:name="two"/>
                          <rect x="150" y="10" width="20" height="10" zelk:name="r1"/>)"));
  }
  static TPerimeter2014Fm* Shown() {
    for (TForm* f : KeptToolWindows())
      if (auto* p = As<TPerimeter2014Fm>(f); p && p->Visible()) return p;
    return nullptr;
  }
  std::vector<std::string> Print(const std::string& script) {
    ui.Printed.clear();
    Run(script);
    return ui.Printed;
  }
};

TEST_F(PerimeterTest, TheCostIsThatOfTheLengthAsShownInEachUnit) {
  OpenLines();
  Select({"line"});
  RunPerimeter();
  TPerimeter2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Zelk 6 - Perimeter");
  EXPECT_TRUE(ui.Boxes.empty());  // a curve needs no conversion
  // Whole millimetres: 1234.6 mm shows as 1235, which costs 2470 at 2.
  EXPECT_EQ(Print("set Price 2\nprint Perimeter\nprint Cost\n"),
            (std::vector<std::string>{"Perimeter: 1235", "Cost: 2470.00"}));
  struct Case {
    const char* unit;
    const char* perimeter;
    const char* cost;
  };
  const Case cases[] = {
      {"M", "1.235", "2.47"}, {"inch", "48.61", "97.22"}, {"mm.mm", "1234.60", "2469.20"}, {"CM", "123.46", "246.92"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Print(std::string("set ecUnits ") + c.unit + "\nprint Perimeter\nprint Cost\n"),
              (std::vector<std::string>{std::string("Perimeter: ") + c.perimeter, std::string("Cost: ") + c.cost}))
        << c.unit;
  EXPECT_EQ(form->Price->Value(), 2);  // the price does not follow the unit
}

TEST_F(PerimeterTest, MoreShowsThePathCountAndUpdateReadsTheSelectionAgain) {
  OpenLines();
  Select({"line", "two"});
  RunPerimeter();
  TPerimeter2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  const int height = form->ClientHeight();
  EXPECT_FALSE(form->Panel5->Visible());
  Run("click Label5\n");
  EXPECT_TRUE(form->Panel5->Visible());
  EXPECT_FALSE(form->Label5->Visible());
  EXPECT_EQ(form->ClientHeight(), height + form->Panel5->Height());
  EXPECT_EQ(form->Bevel1->Left() + form->Bevel1->Width(), form->ClientWidth() - form->Bevel1->Left());
  EXPECT_GE(form->Button1->Top(), form->Panel5->Top() + form->Panel5->Height());
  EXPECT_EQ(Print("print FPathCount\nprint Perimeter\n"),
            (std::vector<std::string>{"FPathCount: 3", "Perimeter: 1265"}));

  // A rectangle is converted to curves on the way; the window stays on top.
  Select({"r1"});
  Run("click Button2\n");
  EXPECT_EQ(Print("print FPathCount\nprint Perimeter\n"), (std::vector<std::string>{"FPathCount: 1", "Perimeter: 60"}));
  EXPECT_EQ(form->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_TRUE(ui.Boxes.empty());  // no conversion warning from Update
}

TEST_F(PerimeterTest, ConversionIsToldAndSettingsCarryOverToTheNextRun) {
  OpenLines();
  Select({"r1"});
  RunPerimeter();
  ASSERT_EQ(ui.Boxes.size(), 1u);
  EXPECT_EQ(ui.Boxes[0].text, "Selection was converted to curves!");
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONMASK, unsigned{MB_ICONWARNING});
  Run("set Price 3\nset ecUnits CM\nclose\n");
  EXPECT_EQ(Shown(), nullptr);

  // Nothing selected: the collection's own message and no window, and no
  // word of a conversion from the run before.
  HostClearSelection(doc);
  ui.Boxes.clear();
  RunPerimeter();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Select shapes."});
  EXPECT_EQ(Shown(), nullptr);

  Select({"line"});
  RunPerimeter();
  TPerimeter2014Fm* form = Shown();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Price->Value(), 3);
  EXPECT_EQ(Print("print ecUnits\nprint Perimeter\nprint Cost\n"),
            (std::vector<std::string>{"ecUnits: CM", "Perimeter: 123.46", "Cost: 370.38"}));
}

}  // namespace
}  // namespace zelk
