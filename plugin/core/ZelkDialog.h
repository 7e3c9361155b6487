#pragma once
// What every dialog of the plug-in does besides its controls: the numeric
// field builder (the plug-in's own control, beside the generic builders of
// platform/ui/FormBuilders.h), the preparation right after creation, the
// builders of the small wait and progress windows, and the painters of the
// owner-drawn list items.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/canvas/Canvas.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// A numeric field with spin buttons, 21 pixels high; a length follows the
// dialog's unit (SetSpinEditUnits).
//   Width = MakeSpinEdit(this, TabMain, "Width", 130, 40, vtFloat, 2, 0, 2000, 100, true);
TZelkSpinEdit* MakeSpinEdit(TForm* form, TWinControl* parent, const char* name, int left, int top,
                            TZelkValueType type, uint8_t decimals, double minValue, double maxValue, double value,
                            bool length, int width = 80);

// How PrepareDialog prepares a dialog; the defaults are the usual ones.
struct DialogPrep {
  // Runs after the scaling and before the translation: lists and values
  // that the translation should see.
  std::function<void()> fill;
  // Off for a dialog that translates itself when created, or never.
  bool translate = true;
  // Off for a dialog whose values come from elsewhere (a preset, a
  // printer's section).
  bool restore = true;
};

// What every dialog gets right after it is created: the common form scale
// (ScaleFormToFactor), its translation with the tool's title appended to
// its caption (TranslateForm) and the control values of the last run from
// its settings file (StoreFormControls mode 2).
//   auto form = std::make_unique<TDXFFm>();
//   PrepareDialog(*form, "DXF export");
//   PrepareDialog(*window, {}, {.translate = false, .restore = false});  // scaled only
void PrepareDialog(TForm& form, std::string_view title, const DialogPrep& prep = {});

// The small "Wait..." window of a tool that works while it is shown: the
// plug-in's frame with a 200 x 50 client area, the label with "Wait..."
// centred in it, and the timer (off, 10 ms) that calls onTimer.
// The label's place is given, or with no width it fills the client area.
struct WaitLabelPlace {
  int left = 0, top = 0, width = 0, height = 0;
};
//   MakeWaitWindow(*this, "ShapeClassFm", Label1, Timer1, [this](TObject* s) { Timer1Timer(s); });
void MakeWaitWindow(TForm& form, const char* name, TLabel*& label, TTimer*& timer, TNotifyEvent onTimer,
                    const WaitLabelPlace& labelPlace = {});

// A wait window's bar and Stop for long runs: hidden until the first report
// of a run of more than offerAbove steps, then shown below the window's
// text (which keeps its height). Stop is for the run to take itself back.
class TWaitProgress {
 public:
  // Made on form, below its label (a MakeWaitWindow label).
  void Make(TForm& form, TLabel* label, int64_t offerAbove);
  // done of total steps: moves the bar (of a long run) and lets the window
  // answer the user; false once Stop was pressed.
  bool Report(int64_t done, int64_t total);
  bool Stopped() const { return stopped_; }

  TProgressBar* ProgressBar1 = nullptr;
  TButton* ButtonStop = nullptr;

 private:
  TForm* form_ = nullptr;
  TLabel* label_ = nullptr;
  int64_t offerAbove_ = 0;
  bool stopped_ = false;
};

// The small progress window of a tool: the plug-in's tool-window frame with
// a 300 x 35 client area scaled with the screen's font, and the bar across
// it.
TProgressBar* MakeProgressWindow(TForm& form, const char* name);

// The background of a chosen item in the dialogs' owner-drawn lists.
inline constexpr ColorValue kChosenItemColor = 0xD77800;

// A control's font on a canvas: its name, height, boldness and slant; or
// its name and height only, bold or not.
TextFont CanvasFontOf(const TFont& font);
TextFont CanvasFontOf(const TFont& font, bool bold);

// The background of an owner-drawn list item: kChosenItemColor when it is
// chosen, white otherwise. Answers the item's canvas.
Canvas& FillListItem(Bitmap& item, bool chosen);

// An owner-drawn list item's caption with its name in bold below, in the
// list's font, white on a chosen item and black otherwise. Each text is
// clipped to the item right and below its top left: (left, 2) for the
// caption, (left, nameTop) for the name.
//   DrawCaptionOverName(item, Box->Font(), chosen, 5, item.Height() / 2, TranslateText("Preset"), name);
void DrawCaptionOverName(Bitmap& item, const TFont& font, bool chosen, int left, int nameTop, std::string_view caption,
                         std::string_view name);

}  // namespace zelk
