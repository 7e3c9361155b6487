/*
 * Builds dialogs in code from fixed pixel positions. Most builders go through PlaceControl for
 * owner, parent, name and bounds, then set the caption or value and return the control; menu items
 * and timers have no bounds and are made by the form directly. Sizes are worked out once, at the
 * call, so a frame or container has to have its final size before anything is derived from it.
 */
#include "platform/ui/FormBuilders.h"

#include <utility>

namespace zelk {

void SetDialogFrame(TForm& form, const DialogFrame& frame) {
  form.SetName(frame.name);
  form.SetCaption(frame.caption);
  // Must come before the client size, because SetClientWidth and SetClientHeight add the frame of
  // the current border. With bsSingle a client area of 380 by 400 makes a window of 386 by 429.
  form.BorderStyle = frame.border;
  form.BorderIcons = frame.icons;
  form.SetFormStyle(frame.stayOnTop ? TFormStyle::fsStayOnTop : TFormStyle::fsNormal);
  form.Position = frame.position;
  form.Scaled = frame.scaled;
  if (frame.clientWidth > 0) form.SetClientWidth(frame.clientWidth);
  if (frame.clientHeight > 0) form.SetClientHeight(frame.clientHeight);
}

TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left, int top,
                  int width) {
  auto* l = PlaceControl<TLabel>(form, parent, name, left, top, width, 13);
  l->SetCaption(caption);
  return l;
}

TLabel* MakeRowLabel(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                     int rowTop, int width) {
  return MakeLabel(form, parent, name, caption, left, rowTop + 4, width);
}

TTabSheet* MakeTabSheet(TForm* form, TPageControl* pages, const char* name, std::string_view caption) {
  // The page control needs its bounds first, as they are read only here. One of 364 by 350 gets a
  // sheet of 356 by 322, leaving 4 pixels free at the left, right and bottom.
  auto* t = PlaceControl<TTabSheet>(form, pages, name, 4, 24, pages->Width() - 8, pages->Height() - 28);
  t->SetCaption(caption);
  t->SetPageControl(pages);
  return t;
}

TGroupBox* MakeGroupBox(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                        int top, int width, int height) {
  auto* g = PlaceControl<TGroupBox>(form, parent, name, left, top, width, height);
  g->SetCaption(caption);
  return g;
}

TButton* MakeButton(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left, int top,
                    int width) {
  auto* b = PlaceControl<TButton>(form, parent, name, left, top, width, 25);
  b->SetCaption(caption);
  return b;
}

void MakeButtonRow(TForm* form, TWinControl* parent, int left, int top, std::initializer_list<RowButton> buttons) {
  for (const RowButton& r : buttons) {
    // The entry is const, but its button member is a reference, so this assignment reaches the
    // caller's field.
    r.button = MakeButton(form, parent, r.name, r.caption, left, top, r.width);
    r.button->ModalResult = r.modalResult;
    // From left 216, a button 75 wide puts the next one at 216 + 75 + 6 = 297.
    left += r.width + 6;
  }
}

TCheckBox* MakeCheckBox(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                        int top, bool checked, int width) {
  auto* c = PlaceControl<TCheckBox>(form, parent, name, left, top, width, 17);
  c->SetCaption(caption);
  c->SetChecked(checked);
  return c;
}

TComboBox* MakeComboBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                        std::initializer_list<const char*> items, int index) {
  auto* c = PlaceControl<TComboBox>(form, parent, name, left, top, width, 21);
  c->Style = TComboBoxStyle::csDropDownList;
  // Items go in before the index is set, so that it has an entry to select.
  for (const char* s : items) c->Items().Add(s);
  c->SetItemIndex(index);
  return c;
}

TEdit* MakeEdit(TForm* form, TWinControl* parent, const char* name, int left, int top, std::string_view text,
                int width) {
  auto* e = PlaceControl<TEdit>(form, parent, name, left, top, width, 21);
  e->SetText(text);
  return e;
}

TMenuItem* MakeMenuItem(TForm* form, TMenuItem& parent, const char* name, std::string_view caption) {
  auto* item = form->Make<TMenuItem>();
  item->SetName(name);
  item->SetCaption(caption);
  parent.Add(item);
  return item;
}

void PopupAtCursor(TPopupMenu& menu) {
  int x = 0, y = 0;
  TMouse::CursorPos(x, y);
  menu.Popup(x, y);
}

TTimer* MakeTimer(TForm* form, const char* name, uint32_t interval, TNotifyEvent onTimer) {
  auto* t = form->Make<TTimer>();
  t->SetName(name);
  // Switched off before the interval and handler are set, so the timer cannot run half set up.
  t->SetEnabled(false);
  t->SetInterval(interval);
  t->OnTimer = std::move(onTimer);
  return t;
}

void SetToolWindowStyle(TForm& form, ToolWindowHeight height) {
  // The client height is read before the style changes the frame: after
  // it, the same outer height holds a higher client area.
  const int designed = form.ClientHeight();
  form.ToolWindowStyle = true;
  // Take a bsSingle form with client height 100, so 129 outside. The style cuts the frame from 29
  // to 23, and the client area becomes 106. KeepWindow stops there, KeepWindowGrowOne gives 107
  // inside and 130 outside, and KeepClientGrowOne gives 101 inside and 124 outside.
  if (height == ToolWindowHeight::KeepWindowGrowOne) form.SetClientHeight(form.ClientHeight() + 1);
  if (height == ToolWindowHeight::KeepClientGrowOne) form.SetClientHeight(designed + 1);
  form.KeyPreview = true;
}

}  // namespace zelk
