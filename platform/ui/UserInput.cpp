// What a user does to set a control's value, for presenters that drive
// controls from a script or from a real window.

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/ui/StdCtrls.h"

namespace zelk {
namespace {

// "#3" picks the fourth item; any other text picks the item with that text.
int PickIndex(const TStrings& items, std::string_view value) {
  // The index comes back unchecked, so "#99" on a short list returns 99 and the caller has to test
  // the range. A lone "#", or "#" before something that is no number, is looked up as item text.
  if (value.size() > 1 && value[0] == '#') {
    if (auto n = TryStrToInt(value.substr(1))) return *n;
  }
  return items.IndexOf(value);
}

bool ParseBool(std::string_view v, bool& out) {
  if (v == "1" || SameText(v, "true") || SameText(v, "on") || SameText(v, "yes")) return out = true, true;
  if (v == "0" || SameText(v, "false") || SameText(v, "off") || SameText(v, "no")) return out = false, true;
  return false;
}

// Letter keys carry the code of the capital, so 'a' (97) gives 65, the same key as 'A'. A
// character without an entry gives 0; its text still reaches PressKey beside the code.
uint16_t VirtualKeyOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 32);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
  switch (c) {
    case ' ': return VK_SPACE;
    case '.': return 190;
    case ',': return 188;
    case '-': return 189;
    case '+': return 187;
    default: return 0;
  }
}

}  // namespace

bool TControl::UserSetValue(std::string_view) { return false; }

bool TCustomEdit::UserSetValue(std::string_view value) {
  if (CanFocus()) SetFocus();
  SelectAll();
  // Deleting the selection first makes an empty value clear the field, since the loop below then
  // has nothing to type.
  uint16_t del = VK_DELETE;
  KeyDown(del, 0);
  for (char32_t c : Utf8ToUtf32(value)) PressKey(VirtualKeyOf(c), c);
  return true;
}

bool TButtonControl::UserSetValue(std::string_view value) {
  bool want = false;
  // Parsing comes before the focus change, so text that is no yes or no leaves the focus where it
  // was.
  if (!ParseBool(value, want)) return false;
  if (CanFocus()) SetFocus();
  // A click flips the state, so it is sent only when the state differs; "on" for a checked box
  // just takes the focus.
  if (want != Checked()) Click();
  return true;
}

bool TComboBox::UserSetValue(std::string_view value) {
  if (CanFocus()) SetFocus();
  int i = PickIndex(Items(), value);
  if (i < 0 || i >= Items().Count()) {
    // The two styles with an edit field take text that is not in the list. With three items, "#7"
    // is out of range and so becomes the literal text "#7".
    if (Style == TComboBoxStyle::csDropDown || Style == TComboBoxStyle::csSimple) {
      SetText(value);
      return true;
    }
    return false;
  }
  UserSelect(i);
  return true;
}

bool TListBox::UserSetValue(std::string_view value) {
  if (CanFocus()) SetFocus();
  int i = PickIndex(Items(), value);
  if (i < 0 || i >= Items().Count()) return false;
  UserSelect(i);
  return true;
}

bool TRadioGroup::UserSetValue(std::string_view value) {
  int i = PickIndex(Items(), value);
  if (i < 0 || i >= Items().Count()) return false;
  SetItemIndex(i);
  return true;
}

bool TTrackBar::UserSetValue(std::string_view value) {
  auto v = TryStrToInt(value);
  if (!v) return false;
  if (CanFocus()) SetFocus();
  SetPosition(*v);
  return true;
}

bool TPageControl::UserSetValue(std::string_view value) {
  int i = -1;
  // Unlike PickIndex, a "#" with no number behind it is not tried as a caption; i stays -1 and the
  // call fails.
  if (value.size() > 1 && value[0] == '#') {
    if (auto n = TryStrToInt(value.substr(1))) i = *n;
  } else {
    for (int k = 0; k < PageCount(); ++k)
      if (SameText(Pages(k)->Caption(), value) || SameText(Pages(k)->Name(), value)) i = k;
  }
  if (i < 0 || i >= PageCount()) return false;
  UserSelectPage(i);
  return true;
}

}  // namespace zelk
