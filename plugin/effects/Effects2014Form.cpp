// The effects palette of tool 31 and the effect dispatcher.

#include "plugin/effects/Effects2014Form.h"

#include <memory>
#include <string>

#include "platform/ui/FormBuilders.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/effects/FX01_ShadowForm.h"
#include "plugin/effects/FX02_ShadowDropForm.h"
#include "plugin/effects/FX03_ShadowExtrudeForm.h"
#include "plugin/effects/FX04_ContourForm.h"
#include "plugin/effects/FX05_TrimForm.h"
#include "plugin/effects/FX06_SliceForm.h"
#include "plugin/effects/FX07_FilletForm.h"
#include "plugin/effects/FX08_MultForm.h"
#include "plugin/effects/FX09_CircleFillForm.h"
#include "plugin/effects/FX10_PuzzleForm.h"
#include "plugin/effects/FX11_AlongCurveForm.h"

namespace zelk {

namespace {

// One table drives both ways of starting an effect: a row's position gives its number, its caption
// labels a palette button and its launcher is what gets called in the end. The palette's
// constructor stacks a button for each row and stores the number in the button's Tag; the shared
// click handler reads the Tag back and passes it to RunEffect, which finds the row again.
// RunEffects goes straight to RunEffect for a positive number and otherwise shows the palette.
// Moving a row therefore changes what its number starts, while the pictures, kept in a separate
// list, stay in place.
struct TEffectRow {
  const char* Caption;
  void (*Launch)();  // null: not in this build
};

// Effect n is row n - 1; its palette button is Button<n>.
const std::array<TEffectRow, kEffectCount> kEffects = {{
    {"Shadow on wall", RunFXShadow},
    {"Shadow on floor", RunFXShadowDrop},
    {"Extrude", RunFXShadowExtrude},
    {"Advanced contour", RunFXContour},
    {"Magic trim", RunFXTrim},
    {"Slice", RunFXSlice},
    {"Process sharp nodes", RunFXFillet},
    {"Random copy", RunFXMult},
    {"Circles fill", RunFXCircleFill},
    {"Puzzle", RunFXPuzzle},
    {"Fit to path", RunFXAlongCurve},
}};

// Designed sizes of the palette: the buttons stacked in the group box.
constexpr int kButtonLeft = 8, kButtonTop = 20, kButtonStep = 28, kButtonWidth = 176;
// With eleven effects this is 20 + 28 * 11 + 4 = 332, so another row in the table makes the group
// box and the window grow by 28.
constexpr int kGroupHeight = kButtonTop + kButtonStep * kEffectCount + 4;

}  // namespace

const char* EffectCaption(int number) {
  // An unknown number gives an empty text, not null, so the result can be used as a string without
  // a test.
  if (number < 1 || number > kEffectCount) return "";
  return kEffects[static_cast<size_t>(number - 1)].Caption;
}

void RunEffect(int32_t number) {
  // The index below is unchecked, and 0 would wrap to a huge size_t, so the range is tested first.
  if (number < 1 || number > kEffectCount) return;
  const TEffectRow& row = kEffects[static_cast<size_t>(number - 1)];
  if (row.Launch) row.Launch();
  else ToolNotAvailable(row.Caption);
}

// --- the palette ---

TEffects2014Fm::TEffects2014Fm(TComponent* owner) : TForm(owner) {
  SetDialogFrame(*this, {.name = "Effects2014Fm",
                         .caption = kZelkCaption,
                         .clientWidth = kButtonWidth + 32,
                         .clientHeight = 4 + kGroupHeight + 8 + 25 + 8});

  ButtonsImageList = Make<TImageList>();
  ButtonsImageList->SetName("ButtonsImageList");
  FillEffectPictures(*ButtonsImageList);

  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Effects", 8, 4, kButtonWidth + 16, kGroupHeight);
  for (int i = 0; i < kEffectCount; ++i) {
    const std::string name = "Button" + std::to_string(i + 1);
    TButton* b = MakeButton(this, GroupBox1, name.c_str(), kEffects[static_cast<size_t>(i)].Caption, kButtonLeft,
                            kButtonTop + kButtonStep * i, kButtonWidth);
    // For the third button i is 2: Tag 3, picture 2, top 20 + 28 * 2 = 76.
    b->SetTag(i + 1);
    b->Images = ButtonsImageList;
    b->SetImageIndex(static_cast<int>(b->Tag()) - 1);
    b->OnClick = [this](TObject* s) { Button1Click(s); };
    Buttons[static_cast<size_t>(i)] = b;
  }
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", (ClientWidth() - 75) / 2, 4 + kGroupHeight + 8);
  ButtonClose->OnClick = [this](TObject* s) { ButtonCloseClick(s); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
}

void TEffects2014Fm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepClientGrowOne); }

void TEffects2014Fm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) Close();
}

void TEffects2014Fm::Button1Click(TObject* sender) {
  auto* button = As<TControl>(sender);
  if (!button) return;
  // An error of the launch is reported here, at the click; RunEffects called with a number has no
  // such guard and lets it pass to its caller.
  RunOrReport([&] { RunEffect(static_cast<int32_t>(button->Tag())); });
}

void TEffects2014Fm::ButtonCloseClick(TObject*) { Close(); }

TEffects2014Fm* EffectsPalette() { return FindToolWindow<TEffects2014Fm>(); }

void RunEffects(int32_t effect) {
  if (effect > 0) {
    RunEffect(effect);
    return;
  }
  KeptToolWindow<TEffects2014Fm>([](TEffects2014Fm& f) { PrepareDialog(f, "Effects", {.restore = false}); }).Show();
}

}  // namespace zelk
