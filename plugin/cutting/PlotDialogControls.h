/*
 * Places labels, fields, check boxes, lists and buttons through PlaceControl with a fixed height
 * for each kind, sets their starting values and returns the pointer for the caller to keep. The
 * caller chooses the position and, except for the edit box, the width. No events are connected
 * here.
 */
#pragma once
// Builders for the controls of the cut/plot dialogs: each creates a control
// owned by the form, placed on its parent with its designed values.

#include <initializer_list>

#include "platform/ui/Forms.h"
#include "plugin/core/ZelkNumericEditSpin.h"

namespace zelk::plotdialog {

inline TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                         int width = 120) {
  auto* l = PlaceControl<TLabel>(form, parent, name, left, top, width, 13);
  l->SetCaption(caption);
  return l;
}

// A numeric field; lengths follow the dialog's unit.
inline TZelkSpinEdit* Spin(TForm* form, TWinControl* parent, const char* name, int left, int top, TZelkValueType type,
                           uint8_t decimals, double minValue, double maxValue, double value, bool length,
                           int width = 80) {
  auto* e = PlaceControl<TZelkSpinEdit>(form, parent, name, left, top, width, 21);
  // Type, decimals and limits go in before SetValue, so that the first value is already taken
  // under them.
  e->ValueType = type;
  e->Decimal = decimals;
  e->MinValue = minValue;
  e->MaxValue = maxValue;
  // Counts and percentages pass false for length, so their numbers do not change with the unit.
  e->EnableConvert = length;
  e->MinKoef = e->MaxKoef = 1000;
  e->SetValue(value);
  return e;
}

inline TCheckBox* Check(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                        bool checked, int width = 150) {
  auto* c = PlaceControl<TCheckBox>(form, parent, name, left, top, width, 17);
  c->SetCaption(caption);
  c->SetChecked(checked);
  return c;
}

inline TComboBox* Combo(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                        std::initializer_list<const char*> items, int index) {
  auto* c = PlaceControl<TComboBox>(form, parent, name, left, top, width, 21);
  // A drop-down list takes no typed text, so the choice is one of the items or nothing.
  c->Style = TComboBoxStyle::csDropDownList;
  for (const char* s : items) c->Items().Add(s);
  // The index refers to the items just added and must therefore be set after them; it counts from
  // 0, and -1 selects nothing.
  c->SetItemIndex(index);
  return c;
}

inline TButton* Button(TForm* form, TWinControl* parent, const char* name, const char* caption, int left, int top,
                       int width = 75) {
  auto* b = PlaceControl<TButton>(form, parent, name, left, top, width, 25);
  b->SetCaption(caption);
  return b;
}

inline TEdit* Edit(TForm* form, TWinControl* parent, const char* name, int left, int top, const char* text) {
  auto* e = PlaceControl<TEdit>(form, parent, name, left, top, 120, 21);
  e->SetText(text);
  return e;
}

}  // namespace zelk::plotdialog
