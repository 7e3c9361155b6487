#pragma once
// Interface translation and form scaling. Every text of the plug-in is
// written in English; the English text is the key of its translation in
// C:\Zelk\Zelk6\ini\Language.ini (section "Language"). Dialogs are enlarged
// by the common form-scale factor (100 to 200 per cent).

#include <cstdint>
#include <string>
#include <string_view>

namespace zelk {

class TComponent;
class TForm;

// Reads the language file and the form-scale factor (done once at load;
// calling it again reloads both).
void InitializeTranslate();
void FinalizeTranslate();

std::string TranslateText(std::string_view text);
// Translates a whole dialog and appends the translated title to its caption.
void TranslateForm(TForm* form, std::string_view title, bool learn);
void TranslateProperties(TComponent* component);
void TranslateOwnedComponents(TComponent* component);
void SetTranslateLearnMode(bool learn);
void SaveLanguageFile();

std::string LanguageFileName();  // C:\Zelk\Zelk6\ini\Language.ini

int32_t GetFormScaleFactor();
void SetFormScaleFactor(int32_t percent);
// Scales a dialog, made at 100 %, by the common factor; on a screen too
// small for the dialog at that factor, by the largest factor at which it
// fits (never below 100 %). The factor used is kept as the form's
// ScaledPercent.
void ScaleFormToFactor(TForm* form);
void ScaleListItemHeights(TComponent* component);
// A client size at the factor the form was scaled by.
void SetScaledHeight(TForm* form, int height);
void SetScaledWidth(TForm* form, int width);

}  // namespace zelk
