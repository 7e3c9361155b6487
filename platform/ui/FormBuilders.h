#pragma once
// Builders for a dialog, one way for every form: SetDialogFrame gives the
// form its frame, then each builder creates a control owned by the form,
// named, placed on its parent at its designed pixels and set up as a form
// designer would. Controls are built in their tab order. PlaceControl
// (Forms.h) places any other control.
//
//   SetDialogFrame(*this, {.name = "DXFFm", .caption = "Zelk 6", .clientWidth = 380, .clientHeight = 400});
//   Pages = PlaceControl<TPageControl>(this, this, "Pages", 8, 8, 364, 350);
//   TabMain = MakeTabSheet(this, Pages, "TabMain", "Main");
//   Label1 = MakeRowLabel(this, TabMain, "Label1", "Tolerance", 8, 8);  // the row's fields have top 8
//   Aligning = MakeComboBox(this, TabMain, "Aligning", 130, 8, 120, {"left", "centre"}, 0);
//   MakeButtonRow(this, this, 216, 368, {{Button1, "Button1", "OK", mrOk}, {Button2, "Button2", "Cancel", mrCancel}});

#include <initializer_list>
#include <string_view>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace zelk {

// The frame of a dialog; the defaults are those of the plug-in's dialogs.
struct DialogFrame {
  const char* name = "";      // the form's component name
  const char* caption = "";
  int clientWidth = 0;        // designed client size; 0 leaves it
  int clientHeight = 0;
  TBorderStyle border = TBorderStyle::bsSingle;
  uint8_t icons = biSystemMenu;
  bool stayOnTop = true;
  TPosition position = TPosition::poScreenCenter;
  bool scaled = false;  // scaled with the screen's font by the window system
};
void SetDialogFrame(TForm& form, const DialogFrame& frame);

// A text label, 13 pixels high.
TLabel* MakeLabel(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left, int top,
                  int width = 120);
// The label of a row whose fields have their top at rowTop: its text sits
// 4 pixels lower, level with theirs.
TLabel* MakeRowLabel(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                     int rowTop, int width = 120);

// A page of a page control, filling it below its tabs.
TTabSheet* MakeTabSheet(TForm* form, TPageControl* pages, const char* name, std::string_view caption);
TGroupBox* MakeGroupBox(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                        int top, int width, int height);

// A push button, 25 pixels high.
TButton* MakeButton(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left, int top,
                    int width = 75);
// Buttons side by side from left, 6 pixels apart; each is stored in its
// button field.
struct RowButton {
  TButton*& button;
  const char* name;
  const char* caption;
  int modalResult = mrNone;
  int width = 75;
};
void MakeButtonRow(TForm* form, TWinControl* parent, int left, int top, std::initializer_list<RowButton> buttons);

// A check box, 17 pixels high.
TCheckBox* MakeCheckBox(TForm* form, TWinControl* parent, const char* name, std::string_view caption, int left,
                        int top, bool checked, int width = 150);
// A fixed list to choose from, 21 pixels high, with its items and choice.
TComboBox* MakeComboBox(TForm* form, TWinControl* parent, const char* name, int left, int top, int width,
                        std::initializer_list<const char*> items, int index);
// A one-line text field, 21 pixels high.
TEdit* MakeEdit(TForm* form, TWinControl* parent, const char* name, int left, int top, std::string_view text,
                int width = 120);

// An item of a menu, owned by the form, added at the end of parent's items.
TMenuItem* MakeMenuItem(TForm* form, TMenuItem& parent, const char* name, std::string_view caption);
// Shows the menu where the mouse pointer is (the menu of a "..." button).
void PopupAtCursor(TPopupMenu& menu);

// A timer owned by the form, off until the form starts it, that calls
// onTimer every interval milliseconds.
TTimer* MakeTimer(TForm* form, const char* name, uint32_t interval, TNotifyEvent onTimer);

// The tool-window style a small window takes when it is created: its
// caption is 6 pixels lower and the form sees the keys first. The height
// either stays with the window (the client area gains those pixels) or
// with the client area (the window loses them).
enum class ToolWindowHeight {
  KeepWindow,
  KeepWindowGrowOne,  // and the window grows by one pixel
  KeepClientGrowOne,  // and the client area grows by one pixel
};
void SetToolWindowStyle(TForm& form, ToolWindowHeight height);

}  // namespace zelk
