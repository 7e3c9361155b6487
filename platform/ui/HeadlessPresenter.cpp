/*
 * Runs forms, message boxes and dialogs without a window system, taking the user's part from a
 * text script. LoadScript checks each line and queues it in actions_; RunScript, and the nested
 * loop of RunModal while a form is modal, pop actions from the front and pass them to Execute.
 * Boxes, dialogs and document picks take their replies from the front of the same queue when a
 * tool asks, so a reply has to stand right after the action that provokes the question. A script
 * fault inside a modal form waits in pendingFailure_ until RunScript can throw it.
 */
#include "platform/ui/HeadlessPresenter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ValueListEditor.h"

namespace zelk {
namespace {

using Kind = ScriptAction::Kind;

// Idle timer firings a modal form may take without any other progress
// before it is closed with its default button.
constexpr int kIdleTimerLimit = 10000;

// Splits at blanks into at most maxWords words, the last of which takes the rest of the line with
// its inner blanks. Words("type Edit1  a b ", 2) gives "type" and "Edit1  a b".
std::vector<std::string> Words(std::string_view s, size_t maxWords) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size() && out.size() + 1 < maxWords) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size()) out.push_back(TrimRight(s.substr(i)));
  return out;
}

// Strips one surrounding pair of quotes and nothing else. Quoting lets a script give a text with
// blanks at its ends, or an empty one as "".
std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// Gives -1 for an unknown name, which LoadScript tests to reject the line early. MessageBox
// compares the result with button ids, so the mr values and the ID values have to agree.
int ResultByName(std::string_view n) {
  static const std::pair<const char*, int> names[] = {{"ok", mrOk},       {"cancel", mrCancel}, {"abort", mrAbort},
                                                      {"retry", mrRetry}, {"ignore", mrIgnore}, {"yes", mrYes},
                                                      {"no", mrNo}};
  for (auto& [name, r] : names)
    if (SameText(n, name)) return r;
  return -1;
}

// A named key a script can press; ch is 0 where the key produces no character.
struct KeyName {
  const char* name;
  uint16_t vk;
  char32_t ch;
};
// Every vk here has to be nonzero, because Perform takes 0 to mean that no name matched.
const KeyName kKeys[] = {{"enter", VK_RETURN, 13},  {"esc", VK_ESCAPE, 27},    {"escape", VK_ESCAPE, 27},
                         {"tab", VK_TAB, 9},        {"backspace", VK_BACK, 8}, {"delete", VK_DELETE, 0},
                         {"up", VK_UP, 0},          {"down", VK_DOWN, 0},      {"left", VK_LEFT, 0},
                         {"right", VK_RIGHT, 0},    {"home", VK_HOME, 0},      {"end", VK_END, 0},
                         {"pageup", VK_PRIOR, 0},   {"pagedown", VK_NEXT, 0},  {"space", VK_SPACE, ' '}};

bool IsSelectionPrint(const ScriptAction& a) { return a.kind == Kind::Print && SameText(a.target, "selection"); }
bool IsClipboardPrint(const ScriptAction& a) { return a.kind == Kind::Print && SameText(a.target, "clipboard"); }
// Prints that need no window.
bool IsFreePrint(const ScriptAction& a) { return IsSelectionPrint(a) || IsClipboardPrint(a); }

std::string JoinCells(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) out += (i > 0 ? " | " : "") + cells[i];
  return out;
}

// What a control shows, one entry per row: a list's rows as drawn, a
// check box's state and caption, an edit's or a label's text.
std::vector<std::string> ShownLines(TComponent* c) {
  // The branches run from special to general: the TControl test has to stay last, or it would
  // catch the controls above it and show only their Text.
  std::vector<std::string> lines;
  if (auto* lb = As<TListBox>(c)) {
    for (int i = 0; i < lb->Items().Count(); ++i) lines.push_back(JoinCells(lb->ItemTexts(i)));
  } else if (auto* lv = As<TListView>(c)) {
    for (int i = 0; i < lv->ItemCount(); ++i) {
      const TListItem* item = lv->Items(i);
      std::vector<std::string> cells{item->Caption()};
      cells.insert(cells.end(), item->SubItems().begin(), item->SubItems().end());
      lines.push_back((lv->Checkboxes ? (item->Checked() ? "[x] " : "[ ] ") : "") + JoinCells(cells));
    }
  } else if (auto* vl = As<TValueListEditor>(c)) {
    for (int r = 0; r < vl->RowCount(); ++r) lines.push_back(JoinCells({vl->Cells(0, r), vl->Cells(1, r)}));
  } else if (auto* memo = As<TMemo>(c)) {
    lines = memo->Lines().Lines();
  } else if (auto* box = As<TButtonControl>(c)) {
    lines.push_back((box->Checked() ? "[x] " : "[ ] ") + box->Caption());
  } else if (auto* rg = As<TRadioGroup>(c)) {
    // A group with nothing chosen has index -1 and still gives one line, an empty one.
    lines.push_back(rg->ItemIndex() >= 0 ? rg->Items()[rg->ItemIndex()] : "");
  } else if (auto* tb = As<TTrackBar>(c)) {
    lines.push_back(IntToStr(tb->Position()));
  } else if (auto* pb = As<TProgressBar>(c)) {
    lines.push_back(IntToStr(pb->Position()));
  } else if (auto* pc = As<TPageControl>(c)) {
    lines.push_back(pc->ActivePage() ? pc->ActivePage()->Caption() : "");
  } else if (auto* sb = As<TStatusBar>(c)) {
    if (sb->SimplePanel()) lines.push_back(sb->SimpleText());
    else
      for (int i = 0; i < sb->PanelCount(); ++i) lines.push_back(sb->PanelText(i));
  } else if (auto* ctl = As<TControl>(c)) {
    lines.push_back(ctl->Text());
  } else {
    // Print catches this type and turns it into a script error that carries the line number.
    throw std::invalid_argument("shows nothing");
  }
  return lines;
}

}  // namespace

HeadlessPresenter::HeadlessPresenter() = default;
HeadlessPresenter::~HeadlessPresenter() = default;

// Appends to the queue, so several scripts can be loaded one after another. The checks made here
// are what lets Perform index numbers without testing its size. When a line fails, the actions of
// the lines before it stay queued.
void HeadlessPresenter::LoadScript(std::string_view text) {
  int lineNo = 0;
  for (const std::string& raw : SplitLines(text)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Throws on each call, and the code below counts on that: after a failed check it goes on to
    // use the value that was tested.
    auto fail = [&](const std::string& why) {
      throw ScriptError("script line " + std::to_string(lineNo) + ": " + why + ": " + line);
    };
    std::vector<std::string> w = Words(line, 2);
    std::string verb = FoldCase(w[0]);
    std::string rest = w.size() > 1 ? w[1] : "";
    ScriptAction a{};
    a.line = lineNo;
    a.source = line;
    // Reads count numbers starting at word from, with a point as decimal separator whatever the
    // system uses, and ignores words after them. For "wheel Box 120 5 6" the call numbers(1, p, 3)
    // stores 120, 5 and 6.
    auto numbers = [&](size_t from, std::vector<std::string> parts, size_t count) {
      if (parts.size() < from + count) fail("expected " + std::to_string(count) + " numbers");
      for (size_t k = from; k < from + count; ++k) {
        auto v = TryStrToFloat(parts[k], '.');
        if (!v) fail("not a number '" + parts[k] + "'");
        a.numbers.push_back(*v);
      }
    };
    // With valueNeeded false a missing value leaves an empty text, so "set Edit1" passes an empty
    // text to the control.
    auto targetAndValue = [&](bool valueNeeded) {
      std::vector<std::string> p = Words(rest, 2);
      if (p.empty()) fail("a control name is missing");
      a.target = p[0];
      if (p.size() > 1) a.value = Unquote(p[1]);
      else if (valueNeeded) fail("a value is missing");
    };
    if (verb == "set") {
      a.kind = Kind::Set;
      targetAndValue(false);
    } else if (verb == "click") {
      a.kind = Kind::Click;
      targetAndValue(false);
    } else if (verb == "dblclick") {
      a.kind = Kind::DblClick;
      targetAndValue(false);
    } else if (verb == "arrow") {
      a.kind = Kind::Arrow;
      targetAndValue(false);
    } else if (verb == "type") {
      a.kind = Kind::Type;
      targetAndValue(true);
    } else if (verb == "key") {
      a.kind = Kind::Key;
      targetAndValue(true);
      // The size counts bytes, so a single character outside ASCII is not accepted as a key;
      // "type" decodes UTF-8 and is the way to enter one.
      bool known = a.value.size() == 1;
      for (const KeyName& k : kKeys) known = known || SameText(a.value, k.name);
      if (!known) fail("unknown key '" + a.value + "'");
    } else if (verb == "mouse") {
      a.kind = Kind::Mouse;
      std::vector<std::string> p = Words(rest, 100);
      if (p.size() < 2) fail("expected: mouse NAME down|move|up X Y, or mouse NAME enter|leave");
      a.target = p[0];
      a.value = FoldCase(p[1]);
      if (a.value == "enter" || a.value == "leave") {
        if (p.size() > 2) fail("enter and leave take no position");
        // Perform reads two numbers for each mouse action, so enter and leave need these
        // placeholders. They are queued here because the position check below does not apply to
        // them.
        a.numbers = {0, 0};
        actions_.push_back(std::move(a));
        continue;
      }
      if (a.value != "down" && a.value != "move" && a.value != "up") fail("expected down, move, up, enter or leave");
      if (p.size() < 4) fail("expected: mouse NAME down|move|up X Y");
      numbers(2, p, 2);
      // Button and modifier words travel in the value behind the event: "mouse Box down 5 6 right
      // ctrl" gives the value "down right ctrl" and the numbers 5 and 6.
      for (size_t k = 4; k < p.size(); ++k) a.value += " " + FoldCase(p[k]);
    } else if (verb == "wheel") {
      a.kind = Kind::Wheel;
      std::vector<std::string> p = Words(rest, 100);
      if (p.size() < 4) fail("expected: wheel NAME DELTA X Y");
      a.target = p[0];
      numbers(1, p, 3);
    } else if (verb == "close") {
      a.kind = Kind::Close;
      // A bare "close" answers as Cancel would.
      a.value = rest.empty() ? "cancel" : rest;
      if (ResultByName(a.value) < 0) fail("unknown result '" + a.value + "'");
    } else if (verb == "wait") {
      a.kind = Kind::Wait;
      numbers(0, Words(rest, 100), 1);
    } else if (verb == "answer") {
      a.kind = Kind::Answer;
      a.value = rest;
      if (ResultByName(rest) < 0) fail("unknown answer '" + rest + "'");
    } else if (verb == "input" || verb == "input-cancel") {
      a.kind = Kind::Input;
      a.cancel = verb == "input-cancel";
      a.value = Unquote(rest);
    } else if (verb == "file" || verb == "file-cancel") {
      a.kind = Kind::File;
      a.cancel = verb == "file-cancel";
      a.value = Unquote(rest);
      if (!a.cancel && a.value.empty()) fail("a file name is missing");
    } else if (verb == "color" || verb == "color-cancel") {
      a.kind = Kind::Color;
      a.cancel = verb == "color-cancel";
      if (!a.cancel) numbers(0, Words(rest, 100), 3);
    } else if (verb == "point") {
      a.kind = Kind::Point;
      numbers(0, Words(rest, 100), 2);
    } else if (verb == "drag") {
      a.kind = Kind::Drag;
      numbers(0, Words(rest, 100), 4);
    } else if (verb == "esc") {
      a.kind = Kind::Esc;
    } else if (verb == "select") {
      a.kind = Kind::Select;
      a.value = rest;
      if (a.value.empty()) fail("expected: select all|none|NAME,...");
    } else if (verb == "select-text") {
      a.kind = Kind::SelectText;
      std::vector<std::string> p = Words(rest, 100);
      if (p.size() != 3) fail("expected: select-text NAME START END");
      a.target = p[0];
      numbers(1, p, 2);
    } else if (verb == "nodes") {
      a.kind = Kind::SelectNodes;
      std::vector<std::string> p = Words(rest, 2);
      if (p.size() != 2) fail("expected: nodes NAME I,J,... or nodes NAME none");
      a.target = p[0];
      // "none" leaves numbers empty, which reaches OnSelectNodes as an empty list.
      if (!SameText(Trim(p[1]), "none")) {
        size_t start = 0;
        // The test is <= so that the text after a final comma is looked at too: "1," yields an
        // empty second item and fails instead of being taken as "1".
        while (start <= p[1].size()) {
          const size_t comma = p[1].find(',', start);
          const std::string item =
              Trim(p[1].substr(start, comma == std::string::npos ? std::string::npos : comma - start));
          char* end = nullptr;
          const long k = std::strtol(item.c_str(), &end, 10);
          // The upper limit keeps each number within int for the cast in Perform, and also catches
          // strtol's clamped result when the digits overflow.
          if (item.empty() || *end != '\0' || k < 1 || k > 1000000000)
            fail("'" + item + "' is no node number (from 1)");
          a.numbers.push_back(static_cast<double>(k));
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    } else if (verb == "cell") {
      a.kind = Kind::Cell;
      std::vector<std::string> p = Words(rest, 100);
      // Two numbers name one cell, four a range; Perform tells them apart by the size of numbers.
      if (p.size() != 3 && p.size() != 5) fail("expected: cell NAME COL ROW [COL2 ROW2]");
      a.target = p[0];
      numbers(1, p, p.size() - 1);
    } else if (verb == "edit") {
      a.kind = Kind::EditCell;
      // Splitting into four words at most keeps the blanks inside the new text. With no fourth
      // word the cell is set to an empty text.
      std::vector<std::string> p = Words(rest, 4);
      if (p.size() < 3) fail("expected: edit NAME COL ROW TEXT");
      a.target = p[0];
      numbers(1, p, 2);
      if (p.size() > 3) a.value = Unquote(p[3]);
    } else if (verb == "print") {
      a.kind = Kind::Print;
      a.target = rest;
      if (a.target.empty()) fail("expected: print NAME, print selection or print clipboard");
    } else {
      fail("unknown action '" + w[0] + "'");
    }
    actions_.push_back(std::move(a));
  }
}

void HeadlessPresenter::LoadScriptFile(const std::string& nativePath) {
  auto text = ReadTextFile(nativePath);
  if (!text) throw ScriptError("cannot read the script " + nativePath);
  LoadScript(*text);
}

std::vector<std::string> HeadlessPresenter::UnusedActions() const {
  std::vector<std::string> out;
  for (const ScriptAction& a : actions_) out.push_back("line " + std::to_string(a.line) + ": " + a.source);
  return out;
}

// False for the replies that a box, a dialog or a document pick takes for itself. RunScript and
// RunModal do not execute these; one at the front holds up the actions behind it until something
// asks for it.
bool HeadlessPresenter::IsUiAction(const ScriptAction& a) const {
  switch (a.kind) {
    case Kind::Answer: case Kind::Input: case Kind::File: case Kind::Color:
    case Kind::Point: case Kind::Drag: case Kind::Esc:
      return false;
    default:
      return true;
  }
}

// Finds a component by a name or a dotted path, on the form only when one is given, else on the
// open forms from front to back. Returns null when nothing matches.
TComponent* HeadlessPresenter::Resolve(const std::string& name, TForm* only) const {
  std::vector<std::string> parts;
  for (size_t i = 0;;) {
    const size_t dot = name.find('.', i);
    parts.push_back(name.substr(i, dot == std::string::npos ? std::string::npos : dot - i));
    if (dot == std::string::npos) break;
    i = dot + 1;
  }
  // Each later part of a path is looked up among what the previous one owns.
  auto walk = [&](TComponent* from, size_t first) {
    for (size_t i = first; from && i < parts.size(); ++i) from = from->FindComponentDeep(parts[i]);
    return from;
  };
  auto search = [&](TForm* f) -> TComponent* {
    if (parts.size() == 1) return SameText(f->Name(), parts[0]) ? f : f->FindComponentDeep(parts[0]);
    // A path may start with the form, by name or by class, or directly inside it:
    // "Form1.Panel1.OK" skips its first part on a form called Form1, while "Panel1.OK" is walked
    // from the form itself.
    if (SameText(f->Name(), parts[0]) || SameText(f->ClassName(), parts[0])) return walk(f, 1);
    return walk(f, 0);
  };
  if (only) return search(only);
  for (TForm* f : open_)
    if (TComponent* c = search(f)) return c;
  return nullptr;
}

// The box goes through the ordinary MessageBox, so it is recorded in Boxes and uses up an "answer"
// action waiting at the front of the queue.
void HeadlessPresenter::ShowError(const std::exception& e) {
  MessageBox(e.what(), "Error", MB_OK | MB_ICONERROR);
}

// Separates script faults from exceptions a tool's handler throws: the latter are shown in an
// error box and the script goes on. The action has to be a copy already taken off the queue, since
// handlers running below may pop further actions and the failure path clears them all.
void HeadlessPresenter::Execute(const ScriptAction& a, TForm* scope) {
  try {
    Perform(a, scope);
  } catch (const ScriptError& e) {
    if (modalStack_.empty()) throw;
    // Inside a tool's dialog the failure must not pass through the tool,
    // which would take it for one of its own, report it and go on: the
    // script ends here, the dialogs are cancelled and RunScript raises it
    // once the tool has returned.
    pendingFailure_ = e.what();
    actions_.clear();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

// Carries out one action. Kinds that need no control are dealt with first and return; the others
// look up their target, inside scope only when a modal form is running.
void HeadlessPresenter::Perform(const ScriptAction& a, TForm* scope) {
  auto fail = [&](const std::string& why) {
    throw ScriptError("script line " + std::to_string(a.line) + ": " + why + ": " + a.source);
  };
  if (a.kind == Kind::Wait) {
    // The sum starts from GetTickCount64 and is then compared with timer and Clock times, so all
    // of them have to share one time base. A negative wait counts as 0.
    uint64_t until = GetTickCount64() + static_cast<uint64_t>(std::max(0.0, a.numbers[0]));
    if (Clock) {
      while (true) {
        // With no timer running, next keeps this maximum and the loop ends at once. Otherwise the
        // clock steps from one due time to the next: from 0, "wait 100" with timers due at 40 and
        // 130 fires the first at 40, and the second stays pending when the clock reaches 100.
        uint64_t next = std::numeric_limits<uint64_t>::max();
        for (TTimer* t : LiveTimers())
          if (t->Enabled() && t->OnTimer) next = std::min(next, t->DueAt());
        if (next > until) break;
        // An overdue timer has a due time in the past; the maximum keeps the clock from running
        // backwards.
        Clock->Set(std::max(next, Clock->Now()));
        RunDueTimers();
      }
      Clock->Set(until);
    }
    RunDueTimers();
    return;
  }
  if (a.kind == Kind::Select) {
    if (!OnSelect) fail("there is no document to select in");
    try {
      OnSelect(a.value);
    } catch (const std::exception& e) {
      // What the host throws for a bad selection becomes a script error here; left alone, Execute
      // would show it in a box and carry on.
      fail(e.what());
    }
    return;
  }
  if (a.kind == Kind::SelectText) {
    if (!OnSelectText) fail("there is no document to select in");
    try {
      OnSelectText(a.target, static_cast<int>(a.numbers[0]), static_cast<int>(a.numbers[1]));
    } catch (const std::exception& e) {
      fail(e.what());
    }
    return;
  }
  if (a.kind == Kind::SelectNodes) {
    if (!OnSelectNodes) fail("there is no document to select in");
    std::vector<int> nodes;
    for (double k : a.numbers) nodes.push_back(static_cast<int>(k));
    try {
      OnSelectNodes(a.target, nodes);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    return;
  }
  if (a.kind == Kind::Print) {
    Print(a, scope);
    return;
  }
  if (a.kind == Kind::Close) {
    TForm* f = scope ? scope : ActiveForm();
    if (!f) fail("no window is open");
    // A modal form only gets its result set, and the loop in RunModal then runs the close
    // sequence. For other forms the named result plays no part.
    if (f->Modal()) f->SetModalResult(ResultByName(a.value));
    else f->Close();
    return;
  }
  TComponent* c = Resolve(a.target, scope);
  if (!c) fail("no control named '" + a.target + "' on the open windows");
  auto* ctl = As<TControl>(c);
  auto* win = As<TWinControl>(c);
  switch (a.kind) {
    case Kind::Set:
      if (ctl && !ctl->Enabled()) fail("'" + a.target + "' is disabled");
      if (!ctl || !ctl->UserSetValue(a.value)) fail("cannot set '" + a.target + "'");
      break;
    case Kind::Click:
      // Menu items are tried first and clicked without the checks and the focus change that
      // controls get.
      if (auto* item = As<TMenuItem>(c)) {
        item->Click();
      } else if (ctl) {
        if (!ctl->Enabled()) fail("'" + a.target + "' is disabled");
        // Focus moves before the click, as it does under a real mouse. Controls that are not tab
        // stops are clicked without taking it.
        if (win && win->TabStop && win->CanFocus()) win->SetFocus();
        ctl->Click();
      } else {
        fail("'" + a.target + "' cannot be clicked");
      }
      break;
    case Kind::DblClick:
      if (!ctl) fail("'" + a.target + "' cannot be clicked");
      if (!ctl->Enabled()) fail("'" + a.target + "' is disabled");
      ctl->DblClick();
      break;
    case Kind::Arrow:
      if (auto* tb = As<TToolButton>(c)) tb->ClickArrow();
      else fail("'" + a.target + "' is not a tool button");
      break;
    case Kind::Type:
      if (!win) fail("'" + a.target + "' takes no keys");
      if (win->CanFocus()) win->SetFocus();
      // Each code point goes as a character with key code 0, so a handler that looks for virtual
      // keys sees none.
      for (char32_t ch : Utf8ToUtf32(a.value)) win->PressKey(0, ch);
      break;
    case Kind::Key: {
      if (!win) fail("'" + a.target + "' takes no keys");
      if (win->CanFocus()) win->SetFocus();
      uint16_t vk = 0;
      char32_t ch = 0;
      for (const KeyName& k : kKeys)
        if (SameText(a.value, k.name)) vk = k.vk, ch = k.ch;
      // A single character serves as its own key. Letters take the key code of their capital: "a"
      // sends vk 65 with ch 97, and "5" sends 53 for both.
      if (vk == 0) {
        ch = static_cast<unsigned char>(a.value[0]);
        vk = static_cast<uint16_t>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
      }
      win->PressKey(vk, ch);
      break;
    }
    case Kind::Mouse: {
      if (!ctl) fail("'" + a.target + "' takes no mouse");
      std::vector<std::string> p = Words(a.value, 100);
      TMouseButton b = TMouseButton::mbLeft;
      TShiftState s = 0;
      // Word 0 is the event, so modifiers start at 1. Of several button words the last one counts,
      // and words not listed here have no effect.
      for (size_t k = 1; k < p.size(); ++k) {
        if (p[k] == "right") b = TMouseButton::mbRight;
        if (p[k] == "middle") b = TMouseButton::mbMiddle;
        if (p[k] == "shift") s |= ssShift;
        if (p[k] == "ctrl") s |= ssCtrl;
      }
      const int x = static_cast<int>(a.numbers[0]), y = static_cast<int>(a.numbers[1]);
      if (p[0] == "enter") {
        ctl->MouseEnter();
      } else if (p[0] == "leave") {
        ctl->MouseLeave();
      } else if (p[0] == "down") {
        // Only a press adds the state bit of its own button; a release names the button in b
        // alone.
        s |= b == TMouseButton::mbLeft ? ssLeft : b == TMouseButton::mbRight ? ssRight : ssMiddle;
        ctl->MouseDown(b, s, x, y);
      } else if (p[0] == "move") {
        ctl->MouseMove(s, x, y);
      } else {
        ctl->MouseUp(b, s, x, y);
      }
      break;
    }
    case Kind::Cell:
    case Kind::EditCell: {
      auto* grid = As<TStringGrid>(c);
      if (!grid) fail("'" + a.target + "' is not a grid");
      if (!grid->Enabled()) fail("'" + a.target + "' is disabled");
      if (grid->CanFocus()) grid->SetFocus();
      const int col = static_cast<int>(a.numbers[0]), row = static_cast<int>(a.numbers[1]);
      bool done = false;
      if (a.kind == Kind::EditCell) {
        done = grid->UserEditCell(col, row, a.value);
      } else {
        const bool range = a.numbers.size() == 4;
        // The first pair is the anchor and the second the current cell, so "cell Grid 1 1 3 2"
        // selects columns 1 to 3 of rows 1 and 2 and leaves (3, 2) current. With one pair both are
        // the same cell.
        done = grid->UserSelect(col, row, range ? static_cast<int>(a.numbers[2]) : col,
                                range ? static_cast<int>(a.numbers[3]) : row);
      }
      if (!done) fail("cannot " + std::string(a.kind == Kind::EditCell ? "edit" : "select") + " that cell");
      break;
    }
    case Kind::Wheel:
      if (!ctl) fail("'" + a.target + "' takes no mouse");
      ctl->MouseWheel(0, static_cast<int>(a.numbers[0]), static_cast<int>(a.numbers[1]),
                      static_cast<int>(a.numbers[2]));
      break;
    default:
      break;
  }
}

// Fires each due timer at most once and tells whether one fired. An exception from a handler is
// shown and does not keep the other timers from running.
bool HeadlessPresenter::RunDueTimers() {
  bool fired = false;
  const uint64_t now = GetTickCount64();
  // Walks a copy, because a handler may create or free timers and so change the live list. That is
  // also why each pointer is looked up in the live list before it is used.
  for (TTimer* t : std::vector<TTimer*>(LiveTimers())) {
    auto& live = LiveTimers();
    if (std::find(live.begin(), live.end(), t) == live.end()) continue;  // freed by an earlier timer
    if (t->Enabled() && t->OnTimer && t->DueAt() <= now) {
      fired = true;
      try {
        t->Fire();
      } catch (const std::exception& e) {
        ShowError(e);
      }
    }
  }
  FreeReleased();
  return fired;
}

// Brings the earliest enabled timer to fire, for a form that has nothing else to do. With a Clock,
// time jumps to the due moment and all timers due by then run; without one, the timer fires
// straight away, however far off it is. False when no timer is waiting.
bool HeadlessPresenter::AdvanceToNextTimer() {
  TTimer* next = nullptr;
  for (TTimer* t : LiveTimers())
    if (t->Enabled() && t->OnTimer && (!next || t->DueAt() < next->DueAt())) next = t;
  if (!next) return false;
  if (Clock) {
    if (next->DueAt() > Clock->Now()) Clock->Set(next->DueAt());
    RunDueTimers();
  } else {
    try {
      next->Fire();
    } catch (const std::exception& e) {
      ShowError(e);
    }
    FreeReleased();
  }
  return true;
}

// Runs the form until it closes and returns its result. Each pass of the loop does one thing and
// starts over, so a result set by a timer or an action is noticed before anything else happens.
// The order is: a failed script, a set result, a hidden form, due timers, the next action, the
// next timer to come, and last the default button or Cancel.
int HeadlessPresenter::RunModal(TForm& form) {
  TForm* previous = ActiveForm();
  if (previous) previous->Deactivate();
  form.SetModal(true);
  // Clears the result of an earlier run, which would otherwise close the form on the first pass.
  form.SetModalResult(mrNone);
  modalStack_.push_back(&form);
  // Removing the form first keeps it listed once when it was already open, and puts it in front.
  std::erase(open_, &form);
  open_.insert(open_.begin(), &form);
  form.SetVisible(true);
  try {
    if (form.OnShow) form.OnShow(&form);
    form.Activate();
  } catch (const std::exception& e) {
    ShowError(e);
  }
  int idleTimers = 0, defaultTries = 0, refusals = 0;
  while (true) {
    // After a script failure each nested modal form is cancelled in turn, which lets the tool's
    // calls return down to RunScript.
    if (!pendingFailure_.empty() && form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
    if (form.ModalResult() != mrNone) {
      bool closed = false;
      try {
        closed = form.CloseRequested();
      } catch (const std::exception& e) {
        ShowError(e);
      }
      // A refused closing clears the result and the loop goes on. The first three refusals are
      // accepted; at the fourth the form is taken down anyway, with its result still set. An
      // exception while closing counts as a refusal.
      if (closed || ++refusals > 3) break;
      form.SetModalResult(mrNone);
      continue;
    }
    // A form hidden by its own code with no result set ends as cancelled.
    if (!form.Visible()) {
      form.SetModalResult(mrCancel);
      break;
    }
    if (RunDueTimers()) continue;
    // An action naming a control is taken only if this form has it. One meant for another window
    // stays queued, and the form then drifts on to its default button, so the window below gets
    // the action after the dialog has closed.
    if (!actions_.empty() && IsUiAction(actions_.front()) &&
        (actions_.front().kind == Kind::Wait || actions_.front().kind == Kind::Close ||
         actions_.front().kind == Kind::Select || actions_.front().kind == Kind::SelectText ||
         actions_.front().kind == Kind::SelectNodes || IsFreePrint(actions_.front()) ||
         Resolve(actions_.front().target, &form))) {
      // Copied and popped before it runs, because the action may open a box or a further modal
      // form that reads the same queue.
      ScriptAction a = actions_.front();
      actions_.pop_front();
      Execute(a, &form);
      // A refused closing counts against giving up only while the script
      // has nothing more to do with the form.
      idleTimers = 0;
      refusals = 0;
      continue;
    }
    // The limit stops a repeating timer from holding the form open for ever; a script action sets
    // the count back to 0.
    if (idleTimers < kIdleTimerLimit && AdvanceToNextTimer()) {
      ++idleTimers;
      continue;
    }
    // Nothing left for this form: its default button answers, else Cancel.
    if (defaultTries++ == 0) {
      // Tried once in a run. If the click leaves the result at mrNone, or the button is hidden or
      // disabled, the form is cancelled instead.
      if (TButton* b = form.DefaultButton(); b && b->Showing() && b->Enabled()) {
        try {
          b->Click();
        } catch (const std::exception& e) {
          ShowError(e);
        }
        if (form.ModalResult() != mrNone) continue;
      }
    }
    form.SetModalResult(mrCancel);
  }
  // Read before the cleanup, because FreeReleased below may free the form.
  const int result = form.ModalResult();
  form.Deactivate();
  form.SetVisible(false);
  if (form.OnHide) form.OnHide(&form);
  form.SetModal(false);
  std::erase(modalStack_, &form);
  std::erase(open_, &form);
  // The form that was active before may have been closed or freed meanwhile. ComponentDestroyed
  // takes freed forms out of open_, so finding the pointer there shows that it can still be used.
  if (previous && std::find(open_.begin(), open_.end(), previous) != open_.end()) previous->Activate();
  FreeReleased();
  return result;
}

// Brings the form to the front and activates it. OnShow fires only when the form was closed or
// hidden, so showing an open form again just reorders the windows.
void HeadlessPresenter::ShowForm(TForm& form) {
  // Has to be read before open_ changes, or the new form would be taken for the previous one.
  TForm* previous = ActiveForm();
  const bool wasOpen = std::find(open_.begin(), open_.end(), &form) != open_.end();
  std::erase(open_, &form);
  open_.insert(open_.begin(), &form);
  if (!wasOpen || !form.Visible()) {
    form.SetVisible(true);
    if (form.OnShow) form.OnShow(&form);
  }
  if (previous && previous != &form) previous->Deactivate();
  form.Activate();
}

void HeadlessPresenter::HideForm(TForm& form) {
  form.Deactivate();
  form.SetVisible(false);
  // The form leaves the list before OnHide fires and before the next form is chosen, otherwise
  // ActiveForm could pick it again.
  std::erase(open_, &form);
  if (form.OnHide) form.OnHide(&form);
  if (TForm* next = ActiveForm()) next->Activate();
}

// Queues the form once, however often it is released. RunScript calls RunDueTimers after each
// action, so a form released by a click there is freed when the click has returned.
void HeadlessPresenter::ReleaseForm(TForm& form) {
  if (std::find(released_.begin(), released_.end(), &form) == released_.end()) released_.push_back(&form);
}

void HeadlessPresenter::FreeReleased() {
  while (!released_.empty()) {
    TForm* f = released_.back();
    // Taken off the list before anything is done with it: hiding and freeing can run handlers that
    // release more forms, and the loop picks those up.
    released_.pop_back();
    if (f->Modal()) continue;  // freed once its modal run is over
    if (f->Visible()) HideForm(*f);
    // Only an owner can free a form; a form held by its creator just hides.
    if (TComponent* owner = f->Owner()) owner->FreeComponent(f);
  }
}

// Takes the form out of all three lists, so that none keeps a pointer to a freed form.
void HeadlessPresenter::ComponentDestroyed(TComponent& c) {
  if (auto* f = As<TForm>(&c)) {
    std::erase(open_, f);
    std::erase(modalStack_, f);
    std::erase(released_, f);
  }
}

// The innermost modal form wins even when a modeless form was shown later and stands first in
// open_.
TForm* HeadlessPresenter::ActiveForm() const {
  if (!modalStack_.empty()) return modalStack_.back();
  return open_.empty() ? nullptr : open_.front();
}

int HeadlessPresenter::MessageBox(std::string_view text, std::string_view caption, unsigned flags) {
  // The default holds unless a failed script or a scripted answer below replaces it.
  int answer = MessageBoxDefault(flags);
  if (!pendingFailure_.empty()) {
    // The script has failed: a question now stops the tool rather than
    // letting it go on.
    const std::vector<int> buttons = MessageBoxButtons(flags);
    // Looks for the most cautious button the box has: a yes/no/cancel box gives IDCANCEL, a yes/no
    // box IDNO. A box with OK alone has none of these and keeps its default.
    for (int stop : {IDCANCEL, IDNO, IDABORT})
      if (std::find(buttons.begin(), buttons.end(), stop) != buttons.end()) {
        answer = stop;
        break;
      }
  }
  if (!actions_.empty() && actions_.front().kind == Kind::Answer) {
    const int want = ResultByName(actions_.front().value);
    std::vector<int> buttons = MessageBoxButtons(flags);
    // An answer the box has no button for is still used up, and the answer chosen before stands.
    if (std::find(buttons.begin(), buttons.end(), want) != buttons.end()) answer = want;
    actions_.pop_front();
  }
  Boxes.push_back({std::string(caption), std::string(text), flags, answer});
  if (Echo) {
    std::string line(text);
    // Line breaks become blanks so that a box takes one line of the echo; Boxes keeps the text as
    // it was.
    for (char& ch : line)
      if (ch == '\r' || ch == '\n') ch = ' ';
    *Echo << caption << ": " << line << std::endl;
  }
  return answer;
}

bool HeadlessPresenter::InputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  DialogLog.push_back("input: " + std::string(caption) + ": " + std::string(prompt));
  // Only an action at the very front counts. Any other action stays where it is, and the question
  // is settled without the script.
  if (!actions_.empty() && actions_.front().kind == Kind::Input) {
    ScriptAction a = actions_.front();
    actions_.pop_front();
    if (a.cancel) return false;
    value = a.value;
    return true;
  }
  return true;  // the default button keeps the proposed value
}

// Without a "file" action the dialog counts as cancelled, unlike InputQuery, which accepts what is
// proposed. The save flag changes only the log entry.
bool HeadlessPresenter::ExecuteFileDialog(TOpenDialog& dialog, bool save) {
  DialogLog.push_back(std::string(save ? "save: " : "open: ") + dialog.Title);
  if (!actions_.empty() && actions_.front().kind == Kind::File) {
    ScriptAction a = actions_.front();
    actions_.pop_front();
    if (a.cancel) return false;
    dialog.FileName = a.value;
    // A single choice fills both fields, so code that reads the list of files finds the same name.
    dialog.Files = {a.value};
    return true;
  }
  return false;  // nobody chose a file
}

bool HeadlessPresenter::ExecuteColorDialog(TColorDialog& dialog) {
  DialogLog.push_back("color: " + dialog.Title);
  if (!actions_.empty() && actions_.front().kind == Kind::Color) {
    ScriptAction a = actions_.front();
    actions_.pop_front();
    if (a.cancel) return false;
    auto comp = [&](size_t i) { return std::clamp(static_cast<int>(a.numbers[i]), 0, 255); };
    // The first number lands in the lowest byte: 255, 128, 0 gives 255 + 128 * 256 = 33023.
    // Numbers outside 0 to 255 are clamped, so 300 counts as 255.
    dialog.Color = comp(0) | (comp(1) << 8) | (comp(2) << 16);
    return true;
  }
  return false;
}

// Nothing opens: the name is logged and the call returns. A script picks an entry by clicking the
// menu item by name.
void HeadlessPresenter::PopupMenu(TPopupMenu& menu, int, int) { PopupLog.push_back(menu.Name()); }

// Takes no script actions, so a tool that calls this in a long loop sees its timers run but no
// scripted clicks.
void HeadlessPresenter::ProcessMessages() { RunDueTimers(); }

void HeadlessPresenter::Beep() { ++Beeps; }

// Runs actions until the queue is empty or the front one cannot run now, which is left queued for
// a dialog, a pick or a later call.
void HeadlessPresenter::RunScript() {
  auto raisePending = [this] {
    if (pendingFailure_.empty()) return;
    // The exchange empties pendingFailure_ before the throw, so the same failure is not raised
    // again by the next call.
    const std::string why = std::exchange(pendingFailure_, {});
    throw ScriptError(why);
  };
  raisePending();
  RunDueTimers();
  // Actions for windows run while windows are open; the rest stay unused.
  while (!actions_.empty() && IsUiAction(actions_.front()) &&
         (!open_.empty() || actions_.front().kind == Kind::Wait || IsFreePrint(actions_.front()))) {
    ScriptAction a = actions_.front();
    actions_.pop_front();
    Execute(a, nullptr);
    // A failure inside a modal form comes out here, once the tool's handler has returned through
    // Execute.
    raisePending();
    RunDueTimers();
  }
  raisePending();
}

// Records what a control shows in Printed, one entry a row, and writes it to Out when that is set.
// The selection becomes a single row of names, such as "selection: A, B".
void HeadlessPresenter::Print(const ScriptAction& a, TForm* scope) {
  auto fail = [&](const std::string& why) {
    throw ScriptError("script line " + std::to_string(a.line) + ": " + why + ": " + a.source);
  };
  std::vector<std::string> lines;
  if (IsSelectionPrint(a)) {
    if (!OnPrintSelection) fail("there is no document to print the selection of");
    std::string names;
    for (const std::string& n : OnPrintSelection()) names += (names.empty() ? "" : ", ") + n;
    lines.push_back(names);
  } else if (IsClipboardPrint(a)) {
    lines.push_back(Clipboard);
  } else {
    TComponent* c = Resolve(a.target, scope);
    if (!c) fail("no control named '" + a.target + "' on the open windows");
    try {
      lines = ShownLines(c);
    } catch (const std::invalid_argument&) {
      fail("'" + a.target + "' shows nothing to print");
    }
  }
  for (const std::string& line : lines) {
    // An empty row is written as the target and a colon, without a blank at the end.
    Printed.push_back(a.target + ":" + (line.empty() ? "" : " " + line));
    if (Out) *Out << Printed.back() << std::endl;
  }
}

DocumentPick HeadlessPresenter::PickInDocument(bool area) {
  DocumentPick pick = NextDocumentPick();
  // A single point given where an area was asked for becomes an area of no size at that point.
  if (area && !pick.cancelled && !pick.drag) {
    pick.x2 = pick.x1;
    pick.y2 = pick.y1;
  }
  return pick;
}

// Starts out cancelled, so an empty queue or an action of another kind ends the picking; that
// other action stays queued. "esc" gives the same result but is used up.
DocumentPick HeadlessPresenter::NextDocumentPick() {
  DocumentPick pick;
  pick.cancelled = true;
  if (actions_.empty()) return pick;
  const ScriptAction& a = actions_.front();
  if (a.kind == Kind::Point) {
    pick = {false, false, a.numbers[0], a.numbers[1], a.numbers[0], a.numbers[1]};
  } else if (a.kind == Kind::Drag) {
    pick = {false, true, a.numbers[0], a.numbers[1], a.numbers[2], a.numbers[3]};
  } else if (a.kind != Kind::Esc) {
    return pick;
  }
  // The pop comes last because a refers into the queue and its numbers are read above.
  actions_.pop_front();
  return pick;
}

// --- the current presenter ---

namespace {
// Null means that the built-in headless presenter is used.
Presenter* g_presenter = nullptr;
}

Presenter& CurrentPresenter() {
  if (g_presenter) return *g_presenter;
  // Never destroyed: components freed during shutdown still report to it.
  static HeadlessPresenter& fallback = *new HeadlessPresenter;
  return fallback;
}

// Keeps the pointer without owning it: the presenter has to outlive its use here, and passing null
// goes back to the fallback.
void SetPresenter(Presenter* presenter) { g_presenter = presenter; }

namespace {
int g_dialogScale = 100;
}

int DialogScale() { return g_dialogScale; }
// Zero or a negative percentage resets the scale to 100, so DialogScale stays positive and can be
// divided by.
void SetDialogScale(int percent) { g_dialogScale = percent > 0 ? percent : 100; }

}  // namespace zelk
