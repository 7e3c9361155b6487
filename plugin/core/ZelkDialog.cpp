#include "plugin/core/ZelkDialog.h"

#include "plugin/core/Options.h"
#include "plugin/core/Translate.h"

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

}  // namespace zelk
