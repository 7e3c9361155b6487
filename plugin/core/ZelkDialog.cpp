#include "plugin/core/ZelkDialog.h"

#include <utility>

#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {

TZelkSpinEdit* MakeSpinEdit(TForm* form, TWinControl* parent, const char* name, int left, int top,
                            TZelkValueType type, uint8_t decimals, double minValue, double maxValue, double value,
                            bool length, int width) {
  auto* e = PlaceControl<TZelkSpinEdit>(form, parent, name, left, top, width, 21);
  e->ValueType = type;
  e->Decimal = decimals;
  e->MinValue = minValue;
  e->MaxValue = maxValue;
  e->EnableConvert = length;
  e->MinKoef = e->MaxKoef = 1000;
  e->SetValue(value);
  return e;
}

void PrepareDialog(TForm& form, std::string_view title, const DialogPrep& prep) {
  ScaleFormToFactor(&form);
  if (prep.fill) prep.fill();
  if (prep.translate) TranslateForm(&form, title, false);
  if (prep.restore) StoreFormControls(&form, sfDialogFolders);
}
void MakeWaitWindow(TForm& form, const char* name, TLabel*& label, TTimer*& timer, TNotifyEvent onTimer,
                    const WaitLabelPlace& labelPlace) {
  SetDialogFrame(form, {.name = name, .caption = kZelkCaption, .clientWidth = 200, .clientHeight = 50});
  if (labelPlace.width > 0) {
    label = PlaceControl<TLabel>(&form, &form, "Label1", labelPlace.left, labelPlace.top, labelPlace.width,
                                 labelPlace.height);
  } else {
    label = form.Make<TLabel>();
    label->SetName("Label1");
    label->SetParent(&form);
    label->SetAlign(TAlign::alClient);
  }
  label->AutoSize = false;
  label->Alignment = TAlignment::taCenter;
  label->Layout = TTextLayout::tlCenter;
  label->SetCaption("Wait...");
  timer = MakeTimer(&form, "Timer1", 10, std::move(onTimer));
}

TProgressBar* MakeProgressWindow(TForm& form, const char* name) {
  SetDialogFrame(form, {.name = name,
                        .caption = kZelkCaption,
                        .clientWidth = 300,
                        .clientHeight = 35,
                        .border = TBorderStyle::bsToolWindow,
                        .icons = 0,
                        .scaled = true});
  return PlaceControl<TProgressBar>(&form, &form, "ProgressBar1", 8, 9, 284, 17);
}

}  // namespace zelk
