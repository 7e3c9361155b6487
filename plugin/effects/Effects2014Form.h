#pragma once
// Tool 31, "Effects": the palette of the eleven effects and the dispatcher
// that starts one of them. The tool bar's effects menu starts the palette
// ("All effects") or an effect at once; the palette, a small window that
// stays on top, starts them from its buttons.

#include <array>
#include <cstdint>

#include "platform/ui/Forms.h"

namespace zelk {

// Tool 31's launcher: a number above 0 runs that effect at once
// (RunEffect); 0 or below shows the palette, made once and kept.
void RunEffects(int32_t effect);
// Starts effect 1 to 11; any other number does nothing. An effect this
// build does not contain says so.
void RunEffect(int32_t number);

// The number of effects, and the palette caption of effect n (1-based).
inline constexpr int kEffectCount = 11;
const char* EffectCaption(int number);

class TEffects2014Fm : public TForm {
  ZELK_COMPONENT(TEffects2014Fm, TForm)
 public:
  explicit TEffects2014Fm(TComponent* owner = nullptr);

  TGroupBox* GroupBox1;
  TImageList* ButtonsImageList;
  // Button1 .. Button11, Tag 1 .. 11, picture Tag - 1 of ButtonsImageList.
  std::array<TButton*, kEffectCount> Buttons;
  TButton* ButtonClose;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  // Every effect button: the effect of its Tag.
  void Button1Click(TObject* sender);
  void ButtonCloseClick(TObject* sender);
};

// The palette, or null before the first RunEffects that shows it.
TEffects2014Fm* EffectsPalette();

// Fills the palette's image list: the picture of effect n at index n - 1,
// at the list's size and at twice that size.
void FillEffectPictures(TImageList& list);

}  // namespace zelk
