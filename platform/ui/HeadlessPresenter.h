#pragma once
// A presenter without windows. It runs forms deterministically: it fires
// the events in the order a real presenter would, runs timers, records
// every message box and takes the user's actions from a script.
//
// Script: one action per line, "#" starts a comment. Controls are named
// NAME or FORM.NAME; a name is looked up in the modal form on top, or in
// the open windows, newest first. A part of a control is named after it:
// NAME.PART or FORM.NAME.PART (the up arrow of a spin edit: Edit1.SpinUp).
//   set NAME VALUE        type into an edit, pick a list item (text or #index),
//                         check a box (1/0), move a track bar, choose a page
//   click NAME            click a button, box, menu item or tool button
//   arrow NAME            open a tool button's drop-down menu
//   type NAME TEXT        type text at the caret
//   key NAME KEY          press Enter, Esc, Tab, Up, Down, Left, Right, Home,
//                         End, Delete, Backspace, PageUp, PageDown or a letter
//   mouse NAME down|move|up X Y [left|right|middle] [shift] [ctrl]
//   mouse NAME enter|leave     the mouse comes over the control or leaves it
//   wheel NAME DELTA X Y
//   close [ok|cancel|yes|no]   close the active window (modal: with that result)
//   wait MS               let MS milliseconds of timers pass
//   answer ok|cancel|yes|no|abort|retry|ignore   the next message box
//   input TEXT | input-cancel                    the next input box
//   file PATH | file-cancel                      the next file dialog
//   color R G B | color-cancel                   the next colour dialog
//   point X Y             the next click in the document (document units)
//   drag X1 Y1 X2 Y2      the next drag in the document
//   esc                   the next request for a document click is cancelled
//   select all|none|NAME,...   changes the document's selection (through
//                         OnSelect, which the host's player provides)
//   select-text NAME START END  selects the text shape NAME and its
//                         characters START up to END, as a user editing the
//                         text does (through OnSelectText)
//   nodes NAME I,J,...|none  selects nodes I, J, ... of the curve NAME
//                         (counted through the curve from 1), as a user
//                         editing its nodes does, or none of them (through
//                         OnSelectNodes)
//   cell NAME COL ROW [COL2 ROW2]  selects a cell of a grid, or the range
//                         from the first cell to the second (the current one)
//   edit NAME COL ROW TEXT  types TEXT over a grid cell in its in-place editor
//   print NAME            writes what the control shows to Out, a line
//                         "NAME: TEXT" for each of its rows (a list's rows
//                         as drawn, cells apart by " | "; a status bar's
//                         panels)
//   print selection       writes "selection: " and the names of the
//                         selected shapes (through OnPrintSelection)
//   print clipboard       writes "clipboard: " and the clipboard's text
// A modal form with no action of its own left is closed with its default
// button, or cancelled when it has none.

#include <deque>
#include <functional>
#include <iosfwd>
#include <stdexcept>

#include "platform/base/TickCount.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Presenter.h"

namespace zelk {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptAction {
  enum class Kind {
    Set, Click, Arrow, Type, Key, Mouse, Wheel, Close, Wait, Answer, Input, File, Color, Point, Drag, Esc, Select,
    SelectText, Cell, EditCell, Print, DblClick, SelectNodes
  };
  Kind kind;
  std::string target;         // control name, or empty
  std::string value;          // text argument
  std::vector<double> numbers;
  bool cancel = false;        // input-cancel, file-cancel, color-cancel
  int line = 0;
  std::string source;         // the script line, for messages
};

class HeadlessPresenter : public Presenter {
 public:
  HeadlessPresenter();
  ~HeadlessPresenter() override;

  // Parses a script and appends its actions; a bad line raises ScriptError.
  void LoadScript(std::string_view text);
  void LoadScriptFile(const std::string& nativePath);
  void AddAction(ScriptAction a) { actions_.push_back(std::move(a)); }
  size_t PendingActions() const { return actions_.size(); }
  // Forgets the actions not used so far (a run that stopped early leaves
  // them), so that the next script starts afresh.
  void ClearScript() { actions_.clear(); }
  // The script lines not used so far.
  std::vector<std::string> UnusedActions() const;

  // Runs the actions that apply to the open non-modal windows, until the
  // script ends or its next action waits for a box or dialog. An action
  // that cannot be carried out raises ScriptError; one that failed inside
  // a modal dialog has cancelled the dialogs and dropped the rest of the
  // script, and is raised by the next call.
  void RunScript();

  // A tool asks for a click or a drag in the document: the script's next
  // point, drag or esc; an exhausted script (or another action next)
  // answers Esc.
  DocumentPick NextDocumentPick();
  // Changes the document's selection for the script's select action; it
  // throws for a name that no shape has.
  std::function<void(const std::string&)> OnSelect;
  // Selects characters start up to end of the text shape of that name for
  // the script's select-text action; it throws for a name no text shape has.
  std::function<void(const std::string& name, int start, int end)> OnSelectText;
  // Makes nodes (counted from 1; none when empty) the selected nodes of the
  // curve of that name for the script's nodes action; it throws for a name
  // no curve has or a node it does not have.
  std::function<void(const std::string& name, const std::vector<int>& nodes)> OnSelectNodes;

  struct BoxRecord {
    std::string caption, text;
    unsigned flags = 0;
    int answer = 0;
  };
  std::vector<BoxRecord> Boxes;
  // Also writes every box as "caption: text" on one line to this stream.
  std::ostream* Echo = nullptr;
  // The lines of the print actions, also written to this stream when set.
  std::vector<std::string> Printed;
  std::ostream* Out = nullptr;
  // The names of the selected shapes, for "print selection" (the host's
  // player provides them).
  std::function<std::vector<std::string>()> OnPrintSelection;
  // Input, file and colour dialogs shown, as "kind: title" lines.
  std::vector<std::string> DialogLog;
  std::vector<std::string> PopupLog;  // names of the menus popped up
  int Beeps = 0;                      // default sounds played
  std::string Clipboard;              // the text last put on the clipboard

  // Timers advance this clock when it is set (tests); otherwise a due timer
  // fires as soon as the loop is idle.
  ManualClock* Clock = nullptr;
  int Width = 1920, Height = 1080;
  double PixelRatio = 1;  // device pixels to a screen pixel

  // Presenter
  int RunModal(TForm& form) override;
  void ShowForm(TForm& form) override;
  void HideForm(TForm& form) override;
  void ReleaseForm(TForm& form) override;
  int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override;
  bool InputQuery(std::string_view caption, std::string_view prompt, std::string& value) override;
  bool ExecuteFileDialog(TOpenDialog& dialog, bool save) override;
  bool ExecuteColorDialog(TColorDialog& dialog) override;
  void PopupMenu(TPopupMenu& menu, int x, int y) override;
  void ProcessMessages() override;
  void Beep() override;
  void SetClipboardText(std::string_view text) override { Clipboard = std::string(text); }
  std::string ClipboardText() const override { return Clipboard; }
  // A click gets a drag's first corner, an area a point as both corners.
  DocumentPick PickInDocument(bool area) override;
  int ScreenWidth() const override { return Width; }
  int ScreenHeight() const override { return Height; }
  double ScreenPixelRatio() const override { return PixelRatio; }
  TForm* ActiveForm() const override;
  void ComponentDestroyed(TComponent& c) override;

  // The forms shown now, newest first.
  const std::vector<TForm*>& OpenForms() const { return open_; }

 private:
  bool IsUiAction(const ScriptAction& a) const;
  TComponent* Resolve(const std::string& name, TForm* only) const;
  // Runs one action; exceptions of event handlers are shown as error boxes,
  // as the window system's message loop does.
  void Execute(const ScriptAction& a, TForm* scope);
  void Perform(const ScriptAction& a, TForm* scope);
  bool RunDueTimers();
  bool AdvanceToNextTimer();
  void FreeReleased();
  void ShowError(const std::exception& e);
  void Print(const ScriptAction& a, TForm* scope);
  std::deque<ScriptAction> actions_;
  std::string pendingFailure_;      // a failed action inside a dialog, not yet raised
  std::vector<TForm*> open_;        // newest first
  std::vector<TForm*> modalStack_;
  std::vector<TForm*> released_;
};

}  // namespace zelk
