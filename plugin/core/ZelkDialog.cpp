/*
 * Builds and prepares the plug-in's dialogs and paints their owner-drawn list items. A form is
 * constructed first and then handed to PrepareDialog, which scales, fills, translates and restores
 * it in that order. TWaitProgress adds a bar and a Stop button to a wait window, and the running
 * tool calls Report as it goes, which reveals them when the run is long and tells the tool whether
 * to go on. An item is painted background first, then its text.
 */
#include "plugin/core/ZelkDialog.h"

#include <algorithm>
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
  // Restored last, so that stored values meet lists that fill has already populated.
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

void TWaitProgress::Make(TForm& form, TLabel* label, int64_t offerAbove) {
  form_ = &form;
  label_ = label;
  offerAbove_ = offerAbove;
  ProgressBar1 = PlaceControl<TProgressBar>(&form, &form, "ProgressBar1", 9, 50, 182, 16);
  ButtonStop = MakeButton(&form, &form, "ButtonStop", "Stop", 62, 74);
  ProgressBar1->SetVisible(false);
  ButtonStop->SetVisible(false);
  // The click only sets a flag, which the run learns of from Report or Stopped. The handler holds
  // this, so the object must stay at its address while the button can be clicked.
  ButtonStop->OnClick = [this](TObject*) { stopped_ = true; };
}

bool TWaitProgress::Report(int64_t done, int64_t total) {
  // With offerAbove 100, a total of 100 keeps the bar hidden and 101 shows it. Once ButtonStop is
  // visible the layout is not done again.
  if (total > offerAbove_ && !ButtonStop->Visible()) {
    // Measured on the controls, which carry the form's scale.
    label_->SetAlign(TAlign::alNone);
    // The alignment had to go first, since a client-aligned label would spread over the enlarged
    // area and ignore these bounds.
    label_->SetBounds(0, 0, form_->ClientWidth(), ProgressBar1->Top());
    form_->SetClientHeight(ButtonStop->Top() + ButtonStop->Height() + ButtonStop->Height() / 3);
    ProgressBar1->SetVisible(true);
    ButtonStop->SetVisible(true);
  }
  // 50 of 200 gives 25. The cap keeps a done beyond total at 100, and a total of zero shows a full
  // bar instead of dividing by it.
  if (ButtonStop->Visible())
    ProgressBar1->SetPosition(static_cast<int>(total > 0 ? std::min(done, total) * 100 / total : 100));
  // A waiting click on Stop reaches its handler here, so this same call can already answer false.
  ProcessMessages();
  return !stopped_;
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

TextFont CanvasFontOf(const TFont& font) {
  TextFont t;
  t.Name = font.Name;
  t.Height = font.Height;
  t.Bold = (font.Style & fsBold) != 0;
  t.Italic = (font.Style & fsItalic) != 0;
  return t;
}

TextFont CanvasFontOf(const TFont& font, bool bold) {
  TextFont t;
  t.Name = font.Name;
  t.Height = font.Height;
  t.Bold = bold;
  return t;
}

Canvas& FillListItem(Bitmap& item, bool chosen) {
  Canvas& c = item.GetCanvas();
  c.Brush = {chosen ? kChosenItemColor : ColorWhite, BrushStyle::Solid};
  c.FillRect({0, 0, item.Width(), item.Height()});
  return c;
}

void DrawCaptionOverName(Bitmap& item, const TFont& font, bool chosen, int left, int nameTop, std::string_view caption,
                         std::string_view name) {
  Canvas& c = item.GetCanvas();
  // Without a clear brush the text would paint its own background over the item's fill.
  c.Brush.Style = BrushStyle::Clear;
  c.Font = CanvasFontOf(font, false);
  c.Font.Color = chosen ? ColorWhite : ColorBlack;
  c.TextRect({left, 2, item.Width(), item.Height()}, caption, {.Clip = true});
  c.Font.Bold = true;
  c.TextRect({left, nameTop, item.Width(), item.Height()}, name, {.Clip = true});
}

}  // namespace zelk
