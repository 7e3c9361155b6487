// The effects palette of tool 31: made once and shown again, its buttons
// and pictures, and the dispatch of effect numbers (those not built say
// so, numbers beyond the effects do nothing).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/core/ZelkMainForm.h"
#include "plugin/effects/Effects2014Form.h"
#include "plugin/library/Exports.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

class EffectsPaletteTest : public test::StandinHostFixture {
 protected:
  EffectsPaletteTest() { Open(test::Drawing(R"(<rect x="50" y="40" width="50" height="20" zelk:name="Plate"/>)")); }
  ~EffectsPaletteTest() override { FinalizeMainForm(); }
};

TEST_F(EffectsPaletteTest, ThePaletteIsMadeOnceAndShownAgain) {
  RunEffects(12);  // no such effect: nothing at all
  EXPECT_EQ(EffectsPalette(), nullptr);
  EXPECT_TRUE(ui.Boxes.empty());

  RunEffects(0);
  TEffects2014Fm* palette = EffectsPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->Visible());
  EXPECT_FALSE(palette->Modal());
  EXPECT_EQ(palette->Caption(), "Zelk 6 - Effects");
  EXPECT_EQ(palette->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_TRUE(palette->KeyPreview);
  ASSERT_EQ(palette->ButtonsImageList->Count(), kEffectCount);
  for (int i = 0; i < kEffectCount; ++i) {
    const TButton* b = palette->Buttons[static_cast<size_t>(i)];
    SCOPED_TRACE(b->Name());
    EXPECT_EQ(b->Name(), "Button" + std::to_string(i + 1));
    EXPECT_EQ(b->Tag(), i + 1);
    EXPECT_EQ(b->Caption(), EffectCaption(i + 1));
    EXPECT_EQ(b->Images, palette->ButtonsImageList);
    EXPECT_EQ(b->ImageIndex(), i);
    EXPECT_NE(palette->ButtonsImageList->Images[static_cast<size_t>(i)], nullptr);
    EXPECT_NE(palette->ButtonsImageList->LargeImages[static_cast<size_t>(i)], nullptr);
  }

  // Esc and Close hide it; the next start shows the same window.
  Run("key Effects2014Fm Esc\n");
  EXPECT_FALSE(palette->Visible());
  ZelkR6(31);  // "All effects" from the tool bar
  EXPECT_EQ(EffectsPalette(), palette);
  EXPECT_TRUE(palette->Visible());
  Run("click ButtonClose\n");
  EXPECT_FALSE(palette->Visible());
  RunEffects(-1);
  EXPECT_EQ(EffectsPalette(), palette);
  EXPECT_TRUE(palette->Visible());
}

TEST_F(EffectsPaletteTest, EffectNumbersStartTheirEffects) {
  // From the palette's buttons, and at once from the tool bar's items
  // (tool 31 with the effect number). Nothing is selected: the shadow and
  // fit to path ask for shapes.
  RunEffects(-1);
  Run("click Button1\nclick Button11\n");
  ZelkR6Pro(31, 4);
  ZelkR6Pro(31, 12);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Select shapes.", "Select shapes.", "Select shapes."}));
  EXPECT_EQ(ui.Boxes[0].flags & MB_ICONERROR, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_EQ(doc->UndoSteps(), 0);
}

}  // namespace
}  // namespace zelk
