#include "plugin/core/Translate.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Presenter.h"
#include "plugin/core/Options.h"

namespace zelk {
namespace {

constexpr std::string_view kSection = "Language";

struct TranslateState {
  IniFile language;
  bool learn = false;
  int32_t factor = 100;
};

std::optional<TranslateState>& State() {
  static std::optional<TranslateState> state;
  return state;
}

TranslateState& S() {
  if (!State()) InitializeTranslate();
  return *State();
}

std::string MainFormSettings() { return FormSettingsFile("TZelkMainFm"); }

class TranslatingVisitor : public TextVisitor {
 public:
  void Text(std::string& text) override { text = TranslateText(text); }
  void Lines(TStrings& lines, int*) override {
    lines.BeginUpdate();
    for (int i = 0; i < lines.Count(); ++i) lines.SetString(i, TranslateText(lines[i]));
    lines.EndUpdate();
  }
};

int32_t ScaleRound(int value, int32_t factor) {
  return static_cast<int32_t>(RoundHalfEven(static_cast<double>(value) * factor / 100.0));
}

}  // namespace

std::string LanguageFileName() { return "C:\\Zelk\\Zelk6\\ini\\Language.ini"; }

void InitializeTranslate() {
  TranslateState st;
  st.language = IniFile::Load(LanguageFileName());
  if (!st.language.Loaded()) st.language.SetBom(true);
  int32_t f = IniReadInteger(MainFormSettings(), "Position", "FormScaleFactor", 100);
  st.factor = f < 100 ? 100 : f > 200 ? 200 : f;
  // Message and input boxes are scaled as the dialogs are.
  SetDialogScale(st.factor);
  State() = std::move(st);
}

void FinalizeTranslate() {
  State().reset();
  SetDialogScale(100);
}

std::string TranslateText(std::string_view text) {
  TranslateState& st = S();
  const std::string key = Trim(text);
  if (key.empty()) return {};
  auto value = st.language.Value(kSection, key);
  std::string result = value ? *value : key;
  if (st.learn && !value && key.find('=') == std::string::npos) {
    st.language.WriteString(kSection, key, result);
    SaveLanguageFile();
  }
  return result;
}

void SetTranslateLearnMode(bool learn) { S().learn = learn; }

void SaveLanguageFile() {
  try {
    ForceDirectories(ExtractFileDir(LanguageFileName()));
    S().language.Save(LanguageFileName());
  } catch (const std::exception&) {
    // By design the learnt keys are kept for the next save.
  }
}

void TranslateProperties(TComponent* component) {
  if (!component) return;
  TranslatingVisitor v;
  component->VisitTexts(v);
}

void TranslateOwnedComponents(TComponent* component) {
  if (!component) return;
  TranslateProperties(component);
  for (TComponent* c : std::vector<TComponent*>(component->ComponentList())) TranslateOwnedComponents(c);
}

void TranslateForm(TForm* form, std::string_view title, bool learn) {
  try {
    if (form && !title.empty() && form->IsPlainFormDescendant())
      form->SetCaption(form->Caption() + " - " + TranslateText(title));
    ForceDirectories(ExtractFileDir(LanguageFileName()));
    SetTranslateLearnMode(learn);
    if (form) TranslateOwnedComponents(form);
    if (S().learn) SaveLanguageFile();
  } catch (const std::exception&) {
    // By design a dialog that cannot be translated completely shows what
    // was done.
  }
}

int32_t GetFormScaleFactor() { return S().factor; }

void SetFormScaleFactor(int32_t percent) {
  S().factor = percent;
  SetDialogScale(percent);
  IniWriteInteger(MainFormSettings(), "Position", "FormScaleFactor", percent);
}

namespace {

void ScaleListItemHeightsBy(TComponent* component, int32_t f) {
  if (!component) return;
  for (TComponent* c : std::vector<TComponent*>(component->ComponentList())) ScaleListItemHeightsBy(c, f);
  if (component->ClassName() == "TComboBox") {
    auto* cb = static_cast<TComboBox*>(component);
    if (cb->OwnerDrawn()) {
      cb->ItemHeight = ScaleRound(cb->ItemHeight, f);
      cb->SetHeight(ScaleRound(cb->Height(), f));
    }
  } else if (component->ClassName() == "TListBox") {
    auto* lb = static_cast<TListBox*>(component);
    if (lb->Style == TListBoxStyle::lbOwnerDrawFixed) lb->ItemHeight = ScaleRound(lb->ItemHeight, f);
  }
}

// The factor a form is scaled by, made at 100 %: the common one, or less
// where the form would not fit the screen at it, though never smaller than
// the device's pixels (100 %, or 50 % where the window system doubles
// every pixel: the form then looks as at 200 % on a screen of half the
// size).
int32_t FittingScaleFactor(const TForm& form) {
  const int32_t f = GetFormScaleFactor();
  const double ratio = std::clamp(TScreen::PixelRatio(), 1.0, 8.0);
  const int32_t least = static_cast<int32_t>(std::ceil(100 / ratio - 1e-9));
  if (f <= least || form.Width() <= 0 || form.Height() <= 0) return f;
  // Made smaller than designed, the client area shrinks and the frame
  // does not: the client must fit what the frame leaves, with a percent to
  // spare for what rounding adds to the controls' places and for a frame a
  // little larger than reckoned.
  const auto fits = [ratio](int64_t screen, int frame, int client, int whole) {
    const int64_t k = screen * 100 / whole;
    return ratio > 1 ? std::min(k, (screen - frame) * 100 / std::max(1, client) - 1) : k;
  };
  const int64_t wide = fits(TScreen::Width(), form.FrameWidth(), form.ClientWidth(), form.Width());
  const int64_t high = fits(TScreen::Height(), form.FrameHeight(), form.ClientHeight(), form.Height());
  return static_cast<int32_t>(std::max<int64_t>(least, std::min({int64_t{f}, wide, high})));
}

// The factor later sizes of a form follow: the one it was scaled by.
int32_t FactorOf(const TForm& form) { return form.ScaledPercent > 0 ? form.ScaledPercent : GetFormScaleFactor(); }

}  // namespace

void ScaleListItemHeights(TComponent* component) { ScaleListItemHeightsBy(component, GetFormScaleFactor()); }

void ScaleFormToFactor(TForm* form) {
  if (!form) return;
  const int32_t f = FittingScaleFactor(*form);
  ScaleListItemHeightsBy(form, f);
  if (form->IsPlainFormDescendant()) {
    form->ChangeScale(f, 100);
    form->ScaledPercent = f;
  }
}

void SetScaledHeight(TForm* form, int height) {
  if (form && form->IsPlainFormDescendant()) form->SetClientHeight(ScaleRound(height, FactorOf(*form)));
}

void SetScaledWidth(TForm* form, int width) {
  if (form && form->IsPlainFormDescendant()) form->SetClientWidth(ScaleRound(width, FactorOf(*form)));
}

}  // namespace zelk
