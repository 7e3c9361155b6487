#include "plugin/core/Translate.h"

#include <optional>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/Forms.h"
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
  State() = std::move(st);
}

void FinalizeTranslate() { State().reset(); }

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
  } catch (...) {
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
  } catch (...) {
    // A dialog that cannot be translated completely shows what was done.
  }
}

int32_t GetFormScaleFactor() { return S().factor; }

void SetFormScaleFactor(int32_t percent) {
  S().factor = percent;
  IniWriteInteger(MainFormSettings(), "Position", "FormScaleFactor", percent);
}

void ScaleListItemHeights(TComponent* component) {
  if (!component) return;
  for (TComponent* c : std::vector<TComponent*>(component->ComponentList())) ScaleListItemHeights(c);
  const int32_t f = GetFormScaleFactor();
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

void ScaleFormToFactor(TForm* form) {
  if (!form) return;
  ScaleListItemHeights(form);
  if (form->IsPlainFormDescendant()) form->ChangeScale(GetFormScaleFactor(), 100);
}

void SetScaledHeight(TForm* form, int height) {
  if (form && form->IsPlainFormDescendant()) form->SetClientHeight(ScaleRound(height, GetFormScaleFactor()));
}

void SetScaledWidth(TForm* form, int width) {
  if (form && form->IsPlainFormDescendant()) form->SetClientWidth(ScaleRound(width, GetFormScaleFactor()));
}

}  // namespace zelk
