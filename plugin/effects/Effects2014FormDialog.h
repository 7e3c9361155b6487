#pragma once
// What the effect dialogs of tool 31 share. Each effect is started by a
// launcher that checks the selection, takes the source shape and shows the
// effect's dialog modally; the dialog's Apply edits the document in one
// named undo step and can be clicked again and again:
//
//   Apply    takes back the dialog's previous application (one undo step)
//            and applies the effect anew, so that the document holds only
//            the last result;
//   Cancel   takes back the last application; the dialog stays open;
//   closing  (Esc, the close box) keeps what was applied.
//
// The launch groups the selected shapes into one group, the source, which
// stays the source for every Apply of the dialog (several effects change the
// selection while they work). That grouping is a step of its own before the
// dialog's, and stays when the applications are taken back.
//
// An effect's dialog derives from TFXEffectFm and names its row of the
// pattern table; its constructor builds its own controls, the common ones
// (MakeUnitsRow, MakeApplyButtons) and ends with DoCreate():
//
//   class TFXShadowFm : public TFXEffectFm {
//     ZELK_COMPONENT(TFXShadowFm, TFXEffectFm)
//    public:
//     static constexpr int Effect = 1;
//     ...
//    protected:
//     void ApplyWork(const HostDocumentRef& document) override;
//   };
//   void RunFXShadow() { RunEffectDialog<TFXShadowFm>(); }

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk {

// How one effect follows the common pattern.
struct TEffectPattern {
  int Number = 0;                 // the effect, 1..11
  const char* Group = "";         // the command group: the name of the undo step
  int MinSelected = 1;            // the launch needs this many shapes selected, else "Select shapes."
  bool KeepsSource = true;        // the launch groups the selection into the source
  int ReferencePoint = 0;         // HostRefPoint code the work runs with; 0 leaves the document's own
  bool Optimize = true;           // the host's optimisation on for the work, the view refreshed after it
  bool ApplyCloses = false;       // Apply closes the dialog (OK) and Button2 is "Close" (Cancel)
  const char* Title = "Effects";  // appended to the caption; empty: the caption stays "Zelk 6"
};

// The pattern of effects 1 to 8; throws std::out_of_range for another
// number.
const TEffectPattern& EffectPattern(int effect);

// The launch condition of an effect: GetHostState, and at least minSelected
// shapes selected; otherwise the error box "Select shapes." (no owner) and
// false. Host errors pass on.
bool CheckEffectSelection(int minSelected);

class TFXEffectFm : public TForm {
  ZELK_COMPONENT(TFXEffectFm, TForm)
 public:
  TFXEffectFm(const TEffectPattern& pattern, TComponent* owner);

  const TEffectPattern& Pattern() const { return pattern_; }

  TLabel* UnitsLabel = nullptr;
  TComboBox* esUnits = nullptr;  // "mm", "M", "inch"
  TButton* Button1 = nullptr;    // "Apply", bottom right
  TButton* Button2 = nullptr;    // "Cancel" (or "Close"), bottom left

  // The source taken at launch (KeepsSource), the same for every Apply.
  HostShapeRef Source;
  // Set once an Apply has opened its command group: that step is the one the
  // next Apply or Cancel takes back.
  bool Applied = false;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormActivate(TObject* sender);
  void esUnitsChange(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);

  // The common Apply: reads the values (ReadValues), takes back the previous
  // application, then in the effect's command group, in millimetres, with
  // its reference point and optimisation, runs ApplyWork. A failure is told
  // ("Unable to proceed." and the reason); what it left stays in the step,
  // which the next Apply or Cancel takes back. Answers whether the work ran
  // to its end.
  bool ApplyEffect();
  // The common Cancel: takes back the last application, if any.
  void CancelEffect();

 protected:
  // The label "Units" and esUnits at (left, top) of parent, the label
  // labelWidth wide and the list beside it.
  void MakeUnitsRow(TWinControl* parent, int left, int top, int labelWidth = 110, int listWidth = 80);
  // Button2 at the bottom left (left) and Button1 right of it at applyLeft.
  void MakeApplyButtons(int left, int applyLeft, int top);

  // The rows of an effect's group box: a label at the left, its field at
  // kRowFieldLeft.
  static constexpr int kRowLabelLeft = 10, kRowLabelWidth = 140, kRowFieldLeft = 150, kRowFieldWidth = 110;
  // A row of a group box at top: the label (indented under a heading, or
  // not) and its numeric field. A length follows the unit; other values
  // keep theirs.
  struct FieldRow {
    const char* labelName;
    const char* caption;
    const char* name;
    double minValue, maxValue, value;
    bool length;
    bool indented = false;
    TZelkValueType type = vtFloat;
    uint8_t decimals = 2;
  };
  TZelkSpinEdit* MakeFieldRow(TWinControl* parent, int top, const FieldRow& row, TLabel*& label);
  // Ends the frame of a dialog of one group box: the units row at unitsTop
  // of the group box, which ends below it, Cancel and Apply below the
  // group box, and the client area's height.
  void FinishEffectFrame(TGroupBox* group, int unitsTop, int clientWidth);

  // The decimals of the lengths in millimetres (3 more in metres, 2 more in
  // inches). A field keeps the value it shows, so they are the finest
  // length the dialog takes: hundredths of a millimetre unless a dialog
  // needs finer.
  int BaseDecimals = 2;

  // The dialog's values as Apply starts, before anything is taken back.
  virtual void ReadValues() {}
  // The effect's edit of the document: inside the effect's command group,
  // in millimetres, with its reference point. Host errors pass on.
  virtual void ApplyWork(const HostDocumentRef& document) = 0;
  // The pictures and the enabled controls as the values have them
  // (FormActivate and the effect's own events).
  virtual void UpdateControls() {}

 private:
  const TEffectPattern& pattern_;
};

// The dialog of the effect running now, or null.
TFXEffectFm* FXEffectDialog();

// The common launcher: the launch condition, the source taken (the
// selection grouped) when the pattern keeps one, the dialog made by make,
// scaled, translated with the pattern's title and restored, the unit
// applied, shown modally and freed. Host errors pass on.
void RunEffectDialog(const TEffectPattern& pattern, const std::function<std::unique_ptr<TFXEffectFm>()>& make);

template <class Form>
void RunEffectDialog() {
  RunEffectDialog(EffectPattern(Form::Effect), [] { return std::make_unique<Form>(); });
}

}  // namespace zelk
